#include "LaunchSupport.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "launch-XXXXXX").string();
    // Replaces the six X characters in the string's own buffer and creates the folder in the same
    // step, so two tests running at once get different ones.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The form with an error code does not throw for a file it cannot remove, which matters in a
    // destructor.
    fs::remove_all(path_, ignored);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name)
{
    // Copied at once, since setenv may invalidate the pointer that getenv returned. A variable
    // that was unset leaves old_ empty, so the destructor can tell unset from set to nothing.
    if (const char* old = std::getenv(name))
        old_ = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (old_)
        setenv(name_.c_str(), old_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

// A missing or repeated key gives a marker instead of an error, so a failed comparison shows the
// cause: without a line for exe the result is "<not one exe>".
std::string Record::One(const std::string& key) const
{
    auto it = values.find(key);
    return it == values.end() || it->second.size() != 1 ? "<not one " + key + ">" : it->second[0];
}

std::vector<std::string> Record::All(const std::string& key) const
{
    auto it = values.find(key);
    return it == values.end() ? std::vector<std::string>{} : it->second;
}

void WriteFile(const fs::path& path, const std::string& text, bool executable)
{
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the contents are written
    // before the mode is set.
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, executable ? fs::perms(0755) : fs::perms(0644));
}

void CopyProgram(const fs::path& from, const fs::path& to, bool executable)
{
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    // Needed in both cases, since copy_file brings the mode of the source along.
    fs::permissions(to, executable ? fs::perms(0755) : fs::perms(0644));
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

namespace {

std::map<pid_t, Record> ReadRecords(const fs::path& folder)
{
    std::map<pid_t, Record> records;
    std::error_code ec;
    // A folder that cannot be opened yields no entries and so an empty map.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".rec")
            continue;
        Record r;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::size_t eq = line.find('=');
            // Splits at the first equals sign, so a value may contain more of them. Repeated keys
            // pile up in file order, which keeps arguments in sequence.
            if (eq != std::string::npos)
                r.values[line.substr(0, eq)].push_back(line.substr(eq + 1));
        }
        // The file name gives the process id: 1234.rec is stored under 1234.
        records[std::stoi(entry.path().stem().string())] = r;
    }
    return records;
}

}  // namespace

std::map<pid_t, Record> WaitForRecords(const fs::path& folder, std::size_t count)
{
    std::map<pid_t, Record> records;
    WaitUntil([&] { return (records = ReadRecords(folder)).size() >= count; });
    return records;
}

int CountOpenDescriptors()
{
    DIR* dir = opendir("/proc/self/fd");
    int count = 0;
    while (dirent* e = readdir(dir))
        if (e->d_name[0] != '.' && std::atoi(e->d_name) != dirfd(dir))
            ++count;
    closedir(dir);
    return count;
}

// Includes children that have ended but were not waited for, as /proc lists them until then.
int CountChildren()
{
    int count = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may end while it is looked at: whatever cannot be read is skipped.
        std::string stat;
        int fd = open((entry.path() / "stat").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char buffer[1024];
        ssize_t n = read(fd, buffer, sizeof buffer);
        close(fd);
        if (n <= 0)
            continue;
        stat.assign(buffer, static_cast<std::size_t>(n));
        // The command name may hold blanks and parentheses; the fields after it do not.
        std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(stat.substr(close + 1));
        char state;
        pid_t parent;
        if (rest >> state >> parent && parent == getpid())
            ++count;
    }
    return count;
}
