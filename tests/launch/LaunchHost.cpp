// A stand-in launcher for the launch tests: it launches each argument the way the main
// window does, prints the process id that each launch left in the records (0 when it
// was refused) and ends at once, leaving what it started running.
#include "launch/LaunchInstaller.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        LaunchRecords.ProcessInfo = {};
        std::vector<char> line(argv[i], argv[i] + std::string(argv[i]).size() + 1);
        LaunchInstaller(line.data());
        std::printf("%u\n", LaunchRecords.ProcessInfo.dwProcessId);
    }
    return 0;
}
