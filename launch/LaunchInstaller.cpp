#include "launch/LaunchInstaller.h"

LaunchRecordsT LaunchRecords{};

void LaunchInstaller(char* commandLine)
{
    // The size the record has in the 32-bit system layer, which the call expects.
    constexpr DWORD startupInfoSize = 68;
    STARTUPINFOA& si = LaunchRecords.StartupInfo;
    si.cb = startupInfoSize;
    si.lpReserved = nullptr;
    si.lpDesktop = nullptr;
    si.lpTitle = nullptr;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.cbReserved2 = 0;
    si.lpReserved2 = nullptr;
    si.wShowWindow = SW_SHOW;
    CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &LaunchRecords.ProcessInfo);
}
