#include "platform/process/ProcessReaper.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Child {
    pid_t pid;
    int pidfd;  // becomes readable when the child ends
};

// One thread that sleeps in poll on the descriptors of the running children and on a
// wake-up counter for newly started ones, and waits for each child as it ends.
class Reaper {
public:
    bool Start()
    {
        wake_ = eventfd(0, EFD_CLOEXEC);
        if (wake_ < 0)
            return false;
        // The thread takes no signals, so they keep reaching the threads that handle them.
        sigset_t all, old;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &old);
        bool started = true;
        try {
            std::thread([this] { Run(); }).detach();
        } catch (...) {
            started = false;
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
        return started;
    }

    void Add(Child child)
    {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(child);
        }
        std::uint64_t one = 1;
        while (write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

private:
    void Run()
    {
        std::vector<Child> watched;
        std::vector<pollfd> fds;
        for (;;) {
            fds.assign(1, pollfd{wake_, POLLIN, 0});
            for (const Child& c : watched)
                fds.push_back(pollfd{c.pidfd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0)
                continue;
            for (std::size_t i = watched.size(); i-- > 0;)
                if (fds[i + 1].revents != 0 && Collect(watched[i]))
                    watched.erase(watched.begin() + static_cast<std::ptrdiff_t>(i));
            if (fds[0].revents != 0)
                TakeIncoming(watched);
        }
    }

    static bool Collect(const Child& c)
    {
        pid_t r;
        while ((r = waitpid(c.pid, nullptr, WNOHANG)) < 0 && errno == EINTR) {
        }
        if (r == 0)
            return false;
        close(c.pidfd);
        return true;
    }

    void TakeIncoming(std::vector<Child>& watched)
    {
        std::uint64_t count;
        while (read(wake_, &count, sizeof count) < 0 && errno == EINTR) {
        }
        std::lock_guard lock(mutex_);
        watched.insert(watched.end(), incoming_.begin(), incoming_.end());
        incoming_.clear();
    }

    int wake_ = -1;
    std::mutex mutex_;
    std::vector<Child> incoming_;
};

// Called through syscall: the C library's own declaration lacks C linkage in some
// versions, so C++ code cannot link against it.
int OpenProcessDescriptor(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// Never destroyed: its thread may still be in poll when the program ends.
Reaper* TheReaper()
{
    static Reaper* reaper = [] {
        auto* r = new Reaper;
        return r->Start() ? r : nullptr;
    }();
    return reaper;
}

}  // namespace

void ReapWhenEnded(pid_t pid)
{
    Reaper* reaper = TheReaper();
    int pidfd = reaper ? OpenProcessDescriptor(pid) : -1;
    if (pidfd >= 0) {
        reaper->Add(Child{pid, pidfd});
        return;
    }
    // Without process descriptors a thread of its own waits for this one child.
    try {
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    } catch (...) {
    }
}
