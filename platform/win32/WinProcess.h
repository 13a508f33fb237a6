#pragma once
// The process-start call of the system layer and the records it takes, carried over to
// a POSIX system. Only what the launcher relies on is here.
#include "platform/win32/WinTypes.h"

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr WORD SW_SHOW = 5;

// How the new process is to show its first window. The caller fills in cb with the
// size the record has in the 32-bit system layer (68), whatever sizeof says here.
struct STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};

// What a successful start reports. No handle is ever opened for the caller: both stay
// null, so nothing needs closing, and the thread id is the process id, as the first
// thread of a process has it here.
struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};

// Starts the program that the command line (or lpApplicationName, when given) names,
// as a process of its own, and returns at once without waiting for it.
//
// The program is the first token of the command line; a bare name without extension
// gets ".exe", and a name without folder part is looked for in the folder of this
// program's own file, then the current directory, then PATH. It starts by content, as
// PlanProcess tells: a Windows program image through "wine" found on PATH, a file with
// an execute bit through the kernel, a script or ELF program without any execute bit
// through its interpreter or loader; nothing from a file system mounted noexec, nothing
// whose execute bits leave this user out, and nothing but a regular file. The new
// process gets the environment this program was started with (StartingEnvironment),
// this process's current directory, stdin from /dev/null, no descriptor beyond 0 to 2
// (an interpreter or the runner gets the checked program file too, as /dev/fd/3), and a
// session of its own. No shell is ever involved.
// Ended processes are reaped in the background.
//
// Returns FALSE and starts nothing when the command line is ambiguous (see
// ParseCommandLine), no file is found, the file cannot be started, a record is missing,
// or an environment block or a directory is asked for, which nothing here needs; then it
// writes one line naming the command line and the reason on standard error.
// lpProcessInformation is written only on success. The security attributes,
// bInheritHandles and dwCreationFlags have no meaning here: descriptors beyond 0 to 2
// are never inherited.
BOOL CreateProcessA(const char* lpApplicationName, char* lpCommandLine, void* lpProcessAttributes,
                    void* lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags, void* lpEnvironment,
                    const char* lpCurrentDirectory, STARTUPINFOA* lpStartupInfo,
                    PROCESS_INFORMATION* lpProcessInformation);
