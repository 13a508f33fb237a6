#include "platform/process/ProcessImage.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <climits>

namespace {

// The kernel looks at this many first bytes of a file to tell its format, and reads a
// "#!" line only within them.
constexpr std::size_t kernelHeadSize = 256;

bool SpaceTab(char c)
{
    return c == ' ' || c == '\t';
}

bool Terminator(char c)
{
    return SpaceTab(c) || c == '\0';
}

// First index in [first, last] whose character passes test, or npos.
template <typename Test>
std::size_t FindIn(const std::string& s, std::size_t first, std::size_t last, Test test)
{
    for (; first <= last; ++first)
        if (test(s[first]))
            return first;
    return std::string::npos;
}

std::string CString(const std::string& s, std::size_t from)
{
    return std::string(s.c_str() + from);
}

// Cuts the "#!" line as the kernel does: the interpreter runs up to the first blank, tab
// or NUL; everything after it up to the line's end, trailing blanks and tabs trimmed, is
// one argument. A line that does not end within the head is taken only when the name of
// the interpreter does, so a cut-off name is never run.
void ReadScriptLine(std::string_view head, ProgramImage& image)
{
    std::string buf(head.substr(0, kernelHeadSize));
    buf.resize(kernelHeadSize, '\0');  // the kernel reads into a zeroed buffer
    constexpr std::size_t bufEnd = kernelHeadSize - 1;
    constexpr std::size_t npos = std::string::npos;
    auto notSpaceTab = [](char c) { return !SpaceTab(c); };

    std::size_t lineEnd = buf.find('\n');
    if (lineEnd == npos) {
        std::size_t name = FindIn(buf, 2, bufEnd, notSpaceTab);
        if (name == npos || FindIn(buf, name, bufEnd, Terminator) == npos)
            return;
        lineEnd = bufEnd;
    }
    while (SpaceTab(buf[lineEnd - 1]))
        --lineEnd;
    std::size_t name = FindIn(buf, 2, lineEnd, notSpaceTab);
    if (name == npos || name == lineEnd)
        return;
    std::size_t separator = FindIn(buf, name, lineEnd, Terminator);
    std::size_t argument = npos;
    if (separator != npos && buf[separator] != '\0')
        argument = FindIn(buf, separator, lineEnd, notSpaceTab);
    buf[lineEnd] = '\0';
    if (separator != npos)
        buf[separator] = '\0';
    image.interpreter = CString(buf, name);
    if (argument != npos)
        image.argument = CString(buf, argument);
}

// Fixed-size fields of an ELF file in its own byte order.
class ElfFields {
public:
    ElfFields(std::string bytes, bool bigEndian) : bytes_(std::move(bytes)), bigEndian_(bigEndian) {}

    bool Has(std::size_t offset, std::size_t size) const { return offset + size <= bytes_.size(); }

    std::uint64_t Get(std::size_t offset, std::size_t size) const
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i) {
            auto byte = static_cast<unsigned char>(bytes_[offset + (bigEndian_ ? i : size - 1 - i)]);
            value = value << 8 | byte;
        }
        return value;
    }

private:
    std::string bytes_;
    bool bigEndian_;
};

// Where the fields that lead to the loader's name lie, for 32- and 64-bit files.
struct ElfLayout {
    std::size_t headerSize, phoff, phentsizeAt, phnumAt, wordSize;
    std::size_t phentsize, pOffsetAt, pFileszAt;
};
constexpr ElfLayout elf32{52, 28, 42, 44, 4, 32, 4, 16};
constexpr ElfLayout elf64{64, 32, 54, 56, 8, 56, 8, 32};

// The loader that a program file names in its PT_INTERP entry, with the checks the
// kernel makes before it runs one. Only executables and position-independent programs
// are programs; a relocatable object or a core file is not.
void ReadElfInterpreter(const ReadAt& read, std::string_view ident, ProgramImage& image)
{
    constexpr std::uint64_t execType = 2, dynType = 3, interpType = 3;
    constexpr std::uint64_t maxHeaderTable = 65536;
    const ElfLayout* layout = ident[4] == 1 ? &elf32 : ident[4] == 2 ? &elf64 : nullptr;
    if (!layout || (ident[5] != 1 && ident[5] != 2))
        return;
    const bool bigEndian = ident[5] == 2;
    ElfFields header(read(0, layout->headerSize), bigEndian);
    if (!header.Has(0, layout->headerSize))
        return;
    std::uint64_t type = header.Get(16, 2);
    std::uint64_t count = header.Get(layout->phnumAt, 2);
    if ((type != execType && type != dynType) || header.Get(layout->phentsizeAt, 2) != layout->phentsize || count == 0
        || count * layout->phentsize > maxHeaderTable)
        return;
    const std::size_t tableSize = static_cast<std::size_t>(count) * layout->phentsize;
    ElfFields table(read(header.Get(layout->phoff, layout->wordSize), tableSize), bigEndian);
    if (!table.Has(0, tableSize))
        return;
    image.kind = ImageKind::Elf;
    for (std::size_t entry = 0; entry < tableSize; entry += layout->phentsize) {
        if (table.Get(entry, 4) != interpType)
            continue;
        std::uint64_t size = table.Get(entry + layout->pFileszAt, layout->wordSize);
        if (size < 2 || size > PATH_MAX) {
            image.kind = ImageKind::Other;
            return;
        }
        std::string name = read(table.Get(entry + layout->pOffsetAt, layout->wordSize), size);
        if (name.size() != size || name.back() != '\0') {
            image.kind = ImageKind::Other;
            return;
        }
        image.interpreter = name.c_str();
        return;
    }
}

}  // namespace

ImageKind ClassifyImage(std::string_view head)
{
    if (head.starts_with("MZ"))
        return ImageKind::Windows;
    if (head.starts_with("\x7f"
                         "ELF"))
        return ImageKind::Elf;
    if (head.starts_with("#!"))
        return ImageKind::Script;
    return ImageKind::Other;
}

ProgramImage InspectImage(const ReadAt& read)
{
    const std::string head = read(0, kernelHeadSize);
    ProgramImage image;
    switch (ClassifyImage(head)) {
    case ImageKind::Windows:
        image.kind = ImageKind::Windows;
        break;
    case ImageKind::Elf:
        if (head.size() > 5)
            ReadElfInterpreter(read, head, image);
        break;
    case ImageKind::Script:
        image.kind = ImageKind::Script;
        ReadScriptLine(head, image);
        break;
    case ImageKind::Other:
        break;
    }
    return image;
}

ProgramImage ReadProgramImage(int fd)
{
    return InspectImage([fd](std::uint64_t offset, std::size_t length) {
        std::string bytes(length, '\0');
        std::size_t got = 0;
        while (got < length) {
            ssize_t n = pread(fd, bytes.data() + got, length - got, static_cast<off_t>(offset + got));
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
        return bytes;
    });
}

std::optional<ProgramImage> ReadProgramImage(const std::string& path)
{
    // Non-blocking, so that a pipe swapped in for the file cannot hold the caller.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    ProgramImage image = ReadProgramImage(fd);
    close(fd);
    return image;
}

bool LoaderTakesArgv0(const std::string& loader)
{
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Nothing of the launcher's environment may change what the loader says.
    std::string file = loader;
    char help[] = "--help";
    char* argv[] = {file.data(), help, nullptr};
    char* envp[] = {nullptr};
    pid_t pid = -1;
    const bool started = posix_spawn(&pid, loader.c_str(), &actions, nullptr, argv, envp) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; started && (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    while (started && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return said.find("--argv0") != std::string::npos;
}
