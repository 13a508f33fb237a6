#include "platform/process/ProcessSpawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <cerrno>
#include <csignal>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

// The spawn attributes and file actions, released however the start goes.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawnattr_init(&attr_);
        posix_spawn_file_actions_init(&actions_);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attr_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    bool Prepare(int handed, int handedAs)
    {
        // The handed file goes first, before the descriptor it is now is given other work.
        if (handed >= 0 && posix_spawn_file_actions_adddup2(&actions_, handed, handedAs) != 0)
            return false;
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        // A new session keeps the process alive and apart when the launcher's terminal
        // or process group goes; signals the launcher ignores or blocks are not passed on.
        return posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)
                   == 0
               && posix_spawnattr_setsigmask(&attr_, &none) == 0 && posix_spawnattr_setsigdefault(&attr_, &all) == 0
               && posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) == 0
               && posix_spawn_file_actions_addclosefrom_np(&actions_, handed >= 0 ? handedAs + 1 : 3) == 0;
    }

    const posix_spawnattr_t* Attr() const { return &attr_; }
    const posix_spawn_file_actions_t* Actions() const { return &actions_; }

private:
    posix_spawnattr_t attr_;
    posix_spawn_file_actions_t actions_;
};

// The environment this program was started with, once kept: its strings, and the block
// of pointers to them that a spawn takes.
struct KeptEnvironment {
    std::vector<std::string> strings;
    std::vector<char*> block;
};

KeptEnvironment& Kept()
{
    static KeptEnvironment kept;
    return kept;
}

// Handed to this process alone, and used up by it: the display connection's descriptor
// (never passed on: only descriptors 0 to 2 are) and the desktop's start-up token for
// this program's first window. The libraries that take them remove them; a started
// program that found them would reach for a connection that is not its own.
bool HandedToThisProcessAlone(std::string_view entry)
{
    for (std::string_view name : {"WAYLAND_SOCKET=", "DESKTOP_STARTUP_ID=", "XDG_ACTIVATION_TOKEN="})
        if (entry.starts_with(name))
            return true;
    return false;
}

}  // namespace

void KeepStartingEnvironment()
{
    KeptEnvironment& kept = Kept();
    kept.strings.clear();
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!HandedToThisProcessAlone(*entry))
            kept.strings.emplace_back(*entry);
    kept.block.clear();
    for (std::string& s : kept.strings)
        kept.block.push_back(s.data());
    kept.block.push_back(nullptr);
}

void ForgetStartingEnvironment()
{
    Kept() = {};
}

char* const* StartingEnvironment()
{
    const KeptEnvironment& kept = Kept();
    return kept.block.empty() ? environ : kept.block.data();
}

pid_t SpawnDetached(const std::string& file, const std::vector<std::string>& argv, char* const* envp, int& error,
                    int handed, int handedAs)
{
    SpawnSetup setup;
    if (!setup.Prepare(handed, handedAs)) {
        error = ENOMEM;
        return -1;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    error = posix_spawn(&pid, file.c_str(), setup.Actions(), setup.Attr(), args.data(), envp);
    return error == 0 ? pid : -1;
}
