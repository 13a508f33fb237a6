// Writes down what this process was started with, for the launch tests. It is stored
// under the names the launcher uses; each run leaves <pid>.rec in the folder that
// QUARVELLA_RECORD_DIR names, and does nothing when that is unset.
#include <dirent.h>
#include <limits.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Link(const char* path)
{
    char target[PATH_MAX];
    ssize_t n = readlink(path, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

void ListOpenDescriptors(std::ostream& out)
{
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    while (dirent* e = readdir(dir))
        if (e->d_name[0] != '.' && std::atoi(e->d_name) != dirfd(dir))
            out << "fd=" << e->d_name << '\n';
    closedir(dir);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* folder = std::getenv("QUARVELLA_RECORD_DIR");
    if (!folder)
        return 0;
    // Asked to, it records only once the named file exists, so that a test can show
    // it is still running after its launcher has ended.
    if (const char* signal = std::getenv("QUARVELLA_RECORD_WHEN")) {
        for (int i = 0; i < 2000 && access(signal, F_OK) != 0; ++i)
            usleep(5000);
    }

    std::ostringstream out;
    char cwd[PATH_MAX];
    out << "pid=" << getpid() << "\nppid=" << getppid() << "\nsid=" << getsid(0) << '\n'
        << "exe=" << Link("/proc/self/exe") << "\ncwd=" << (getcwd(cwd, sizeof cwd) ? cwd : "")
        << "\nstdin=" << Link("/proc/self/fd/0") << '\n';
    const char* probe = std::getenv("QUARVELLA_PROBE");
    out << "probe=" << (probe ? probe : "<unset>") << '\n';
    for (int i = 0; i < argc; ++i)
        out << "arg=" << argv[i] << '\n';
    for (char** entry = environ; *entry != nullptr; ++entry)
        out << "env=" << *entry << '\n';
    ListOpenDescriptors(out);

    // Written aside and renamed, so a reader never sees half a record.
    std::string base = std::string(folder) + "/" + std::to_string(getpid());
    std::ofstream(base + ".part") << out.str();
    std::rename((base + ".part").c_str(), (base + ".rec").c_str());
    return 0;
}
