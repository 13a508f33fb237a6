#include "platform/win32/WinProcess.h"

#include "platform/process/ProcessPlan.h"
#include "platform/process/ProcessReaper.h"
#include "platform/process/ProcessSpawn.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// A control character in a file name would break the line or drive the terminal that
// shows it; it is written as an escape instead.
std::string Printable(const char* text)
{
    std::string out;
    for (const char* p = text; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7f) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        } else {
            out += *p;
        }
    }
    return out;
}

// The windows say nothing about a start that did not happen; this one line is the trace
// for whoever runs the launcher from a terminal or reads the session's log.
BOOL Refuse(const char* applicationName, const char* commandLine, const std::string& reason)
{
    const char* request = commandLine ? commandLine : applicationName ? applicationName : "";
    std::string line = std::string(program_invocation_short_name) + ": not started: " + Printable(request) + ": "
                       + Printable(reason.c_str()) + "\n";
    std::fputs(line.c_str(), stderr);
    return FALSE;
}

}  // namespace

BOOL CreateProcessA(const char* lpApplicationName, char* lpCommandLine, void* /*lpProcessAttributes*/,
                    void* /*lpThreadAttributes*/, BOOL /*bInheritHandles*/, DWORD /*dwCreationFlags*/,
                    void* lpEnvironment, const char* lpCurrentDirectory, STARTUPINFOA* lpStartupInfo,
                    PROCESS_INFORMATION* lpProcessInformation)
{
    if (!lpStartupInfo || !lpProcessInformation || lpEnvironment || lpCurrentDirectory)
        return Refuse(lpApplicationName, lpCommandLine, "the call asks for what this system does not offer");
    std::variant<ProcessPlan, Refusal> planned = PlanProcess(lpApplicationName, lpCommandLine);
    if (const Refusal* refusal = std::get_if<Refusal>(&planned))
        return Refuse(lpApplicationName, lpCommandLine, refusal->reason);
    const ProcessPlan& plan = std::get<ProcessPlan>(planned);
    int error = 0;
    pid_t pid = SpawnDetached(plan.file, plan.argv, StartingEnvironment(), error, plan.handed.Get(), kHandedDescriptor);
    if (pid < 0)
        return Refuse(lpApplicationName, lpCommandLine, SpawnRefusal(plan, error).reason);
    ReapWhenEnded(pid);
    const auto id = static_cast<DWORD>(pid);
    *lpProcessInformation = PROCESS_INFORMATION{nullptr, nullptr, id, id};
    return TRUE;
}
