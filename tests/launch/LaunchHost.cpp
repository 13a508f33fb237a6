// A stand-in launcher for the launch tests: it launches each argument the way the main
// window does, prints the process id that each launch left in the records (0 when it
// was refused) and ends at once, leaving what it started running. With
// LAUNCH_HOST_FEW_FILES set it launches holding no descriptor beyond 0 to 2 and may
// open no other, as a launcher that the system holds to a few open files, all in use.
#include "launch/LaunchInstaller.h"

#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (std::getenv("LAUNCH_HOST_FEW_FILES")) {
        const rlimit few{3, 3};
        if (setrlimit(RLIMIT_NOFILE, &few) != 0)
            return 2;
    }
    for (int i = 1; i < argc; ++i) {
        LaunchRecords.ProcessInfo = {};
        std::vector<char> line(argv[i], argv[i] + std::string(argv[i]).size() + 1);
        LaunchInstaller(line.data());
        std::printf("%u\n", LaunchRecords.ProcessInfo.dwProcessId);
    }
    return 0;
}
