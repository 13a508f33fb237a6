// Measures how long it takes from LaunchInstaller("quarvellademo.qvx") to the started
// program running, against a bare posix_spawn of the same file, taking turns.
// Usage: launch-bench [rounds]
#include "launch/LaunchInstaller.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Series {
    std::vector<double> total;     // until the program runs
    std::vector<double> blocking;  // until the call returns to the caller

    double Percentile(const std::vector<double>& v, double p) const
    {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s[static_cast<std::size_t>(p * (s.size() - 1))];
    }
};

void AwaitPing(int fifo)
{
    char byte;
    while (read(fifo, &byte, 1) != 1) {
    }
}

void TimeLaunchInstaller(int fifo, Series& out)
{
    char line[] = "quarvellademo.qvx";
    auto start = Clock::now();
    LaunchInstaller(line);
    auto returned = Clock::now();
    AwaitPing(fifo);
    auto running = Clock::now();
    out.blocking.push_back(Micros(returned - start));
    out.total.push_back(Micros(running - start));
}

// A bare spawn, or one that only adds a session of its own: with scheduler autogroups
// the kernel gives each new session a group of its own, which costs time under load.
void TimeBareSpawn(int fifo, const std::string& program, bool newSession, Series& out)
{
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (newSession)
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid;
    auto start = Clock::now();
    if (posix_spawn(&pid, program.c_str(), nullptr, &attr, argv, environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    auto returned = Clock::now();
    AwaitPing(fifo);
    auto running = Clock::now();
    waitpid(pid, nullptr, 0);
    posix_spawnattr_destroy(&attr);
    out.blocking.push_back(Micros(returned - start));
    out.total.push_back(Micros(running - start));
}

std::string OwnFolder()
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
    return path.substr(0, path.rfind('/'));
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 400;
    char folder[] = "/tmp/launch-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string fifoPath = std::string(folder) + "/ping";
    mkfifo(fifoPath.c_str(), 0600);
    setenv("QUARVELLA_PING", fifoPath.c_str(), 1);
    // Open for reading and writing, so neither the open nor a read ever sees no writer.
    const int fifo = open(fifoPath.c_str(), O_RDWR | O_CLOEXEC);
    const std::string program = OwnFolder() + "/quarvellademo.qvx";

    Series launch, bare, session, warmUp;
    for (int i = 0; i < 20; ++i) {
        TimeLaunchInstaller(fifo, warmUp);
        TimeBareSpawn(fifo, program, false, warmUp);
    }
    // The order turns every round, so none gains from coming after another.
    for (int i = 0; i < rounds; ++i) {
        for (int k = 0; k < 3; ++k) {
            switch ((i + k) % 3) {
            case 0:
                TimeLaunchInstaller(fifo, launch);
                break;
            case 1:
                TimeBareSpawn(fifo, program, false, bare);
                break;
            default:
                TimeBareSpawn(fifo, program, true, session);
                break;
            }
        }
    }
    close(fifo);
    unlink(fifoPath.c_str());
    rmdir(folder);

    std::printf("%d rounds, times in microseconds     median     p90\n", rounds);
    std::printf("LaunchInstaller to program running  %7.1f %7.1f\n", launch.Percentile(launch.total, 0.5),
                launch.Percentile(launch.total, 0.9));
    std::printf("posix_spawn to program running      %7.1f %7.1f\n", bare.Percentile(bare.total, 0.5),
                bare.Percentile(bare.total, 0.9));
    std::printf("posix_spawn, new session, running   %7.1f %7.1f\n", session.Percentile(session.total, 0.5),
                session.Percentile(session.total, 0.9));
    std::printf("LaunchInstaller returned after      %7.1f %7.1f\n", launch.Percentile(launch.blocking, 0.5),
                launch.Percentile(launch.blocking, 0.9));
    std::printf("posix_spawn returned after          %7.1f %7.1f\n", bare.Percentile(bare.blocking, 0.5),
                bare.Percentile(bare.blocking, 0.9));
    const double median = launch.Percentile(launch.total, 0.5);
    std::printf(
        "ratio of medians, to program running: %.2f against posix_spawn, "
        "%.2f against posix_spawn with a new session\n",
        median / bare.Percentile(bare.total, 0.5), median / session.Percentile(session.total, 0.5));
    return 0;
}
