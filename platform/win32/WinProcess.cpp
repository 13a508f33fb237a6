#include "platform/win32/WinProcess.h"

#include "platform/win32/ProcessPlan.h"
#include "platform/win32/ProcessReaper.h"
#include "platform/win32/ProcessSpawn.h"

#include <unistd.h>

BOOL CreateProcessA(const char* lpApplicationName, char* lpCommandLine, void* /*lpProcessAttributes*/,
                    void* /*lpThreadAttributes*/, BOOL /*bInheritHandles*/, DWORD /*dwCreationFlags*/,
                    void* lpEnvironment, const char* lpCurrentDirectory, STARTUPINFOA* lpStartupInfo,
                    PROCESS_INFORMATION* lpProcessInformation)
{
    if (!lpStartupInfo || !lpProcessInformation || lpEnvironment || lpCurrentDirectory)
        return FALSE;
    std::optional<ProcessPlan> plan = PlanProcess(lpApplicationName, lpCommandLine);
    if (!plan)
        return FALSE;
    pid_t pid = SpawnDetached(plan->file, plan->argv, environ);
    if (pid < 0)
        return FALSE;
    ReapWhenEnded(pid);
    const auto id = static_cast<DWORD>(pid);
    *lpProcessInformation = PROCESS_INFORMATION{nullptr, nullptr, id, id};
    return TRUE;
}
