#pragma once
// The one operation that starts an installer package from the disc.
#include "platform/win32/WinProcess.h"

struct LaunchRecordsT {
    STARTUPINFOA StartupInfo;
    PROCESS_INFORMATION ProcessInfo;
};

// Shared by every launch of the main window's commands; zero until the first launch.
extern LaunchRecordsT LaunchRecords;

// Asks the system to start the program that the command line names and returns at
// once. Whether it started is neither checked nor reported: a refused start shows
// nothing and leaves the launcher ready for the next command.
void LaunchInstaller(char* commandLine);
