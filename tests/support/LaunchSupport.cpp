#include "support/LaunchSupport.h"

#include "support/Wait.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir()
{
    std::string pattern = (fs::temp_directory_path() / "launch-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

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

StderrCapture::StderrCapture()
{
    char name[] = "/tmp/stderr-XXXXXX";
    file_ = mkstemp(name);
    if (file_ < 0)
        throw std::runtime_error("cannot make a file for standard error");
    unlink(name);
    saved_ = dup(2);
    dup2(file_, 2);
}

StderrCapture::~StderrCapture()
{
    dup2(saved_, 2);
    close(saved_);
    close(file_);
}

std::string StderrCapture::Take()
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    for (off_t at = 0; (n = pread(file_, buffer, sizeof buffer, at)) > 0; at += n)
        text.append(buffer, static_cast<std::size_t>(n));
    if (ftruncate(file_, 0) != 0 || lseek(file_, 0, SEEK_SET) != 0)
        throw std::runtime_error("cannot empty the file for standard error");
    return text;
}

NoExecMount::NoExecMount(const fs::path& folder) : folder_(folder)
{
    if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        error_ = std::string("bind mount refused: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
    if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_NOEXEC, nullptr) != 0)
        error_ = std::string("remount noexec refused: ") + std::strerror(errno);
}

NoExecMount::~NoExecMount()
{
    if (mounted_)
        umount2(folder_.c_str(), MNT_DETACH);
}

std::string ElfImage(int bits, bool bigEndian, unsigned type, const std::optional<std::string>& interpreterField)
{
    const bool wide = bits == 64;
    const std::size_t headerSize = wide ? 64 : 52, entrySize = wide ? 56 : 32;
    const std::size_t entries = interpreterField ? 2 : 1;
    const std::size_t interpAt = headerSize + entries * entrySize;
    std::string image(interpAt, '\0');
    auto put = [&](std::size_t at, std::uint64_t value, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i)
            image[at + (bigEndian ? size - 1 - i : i)] = static_cast<char>(value >> (8 * i) & 0xff);
    };
    image.replace(0, 4,
                  "\x7f"
                  "ELF");
    image[4] = static_cast<char>(wide ? 2 : 1);
    image[5] = static_cast<char>(bigEndian ? 2 : 1);
    image[6] = 1;
    put(16, type, 2);
    put(wide ? 32 : 28, headerSize, wide ? 8 : 4);  // e_phoff
    put(wide ? 54 : 42, entrySize, 2);              // e_phentsize
    put(wide ? 56 : 44, entries, 2);                // e_phnum
    put(headerSize, 1, 4);                          // a PT_LOAD entry first
    if (interpreterField) {
        const std::size_t entry = headerSize + entrySize;
        put(entry, 3, 4);                                                       // PT_INTERP
        put(entry + (wide ? 8 : 4), interpAt, wide ? 8 : 4);                    // p_offset
        put(entry + (wide ? 32 : 16), interpreterField->size(), wide ? 8 : 4);  // p_filesz
        image += *interpreterField;
    }
    return image;
}

void WriteFile(const fs::path& path, const std::string& text, bool executable)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    fs::permissions(path, executable ? fs::perms(0755) : fs::perms(0644));
}

void CopyProgram(const fs::path& from, const fs::path& to, bool executable)
{
    fs::create_directories(to.parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, executable ? fs::perms(0755) : fs::perms(0644));
}

namespace {

std::map<pid_t, Record> ReadRecords(const fs::path& folder)
{
    std::map<pid_t, Record> records;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".rec")
            continue;
        Record r;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::size_t eq = line.find('=');
            if (eq != std::string::npos)
                r.values[line.substr(0, eq)].push_back(line.substr(eq + 1));
        }
        records[std::stoi(entry.path().stem().string())] = r;
    }
    return records;
}

}  // namespace

std::map<pid_t, Record> WaitForRecords(const fs::path& folder, std::size_t count)
{
    std::map<pid_t, Record> records;
    WaitFor([&] { return (records = ReadRecords(folder)).size() >= count; }, 10000);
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
