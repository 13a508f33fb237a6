// A slow medium for the cold-start benchmark: serves the disc's tree read-only, each
// file's data read from its place in the disc's ISO image, and charges every read what
// a drive of the given speed would take for it: the transfer at its bandwidth, and a
// seek whenever the read does not start where the last one ended. Requests are served
// one at a time (run it with -s), each only after its charged time has passed, as a
// drive with one head serves them; a fresh mount starts with nothing cached.
//
//   medium-fs --image=ISO --extents=FILE --tree=DISC --rate=MB/s --seek=ms
//             [--stats=FILE] [--trace=FILE] MOUNTPOINT [fuse options]
//
// FILE of --extents holds one line per file, "<byte offset in the image> <path>", the
// path as in the image, from its root ("/runtime/lib/libQt6Core.so.6"). --stats is
// rewritten after every read with "reads N bytes N seeks N charged_ms N"; --trace gets
// one line per read, "<image offset> <offset in the file> <length> <seek 0|1> <path>".
#define FUSE_USE_VERSION 31
#include <dirent.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>

namespace {

struct Options {
    const char* image = nullptr;
    const char* extents = nullptr;
    const char* tree = nullptr;
    const char* stats = nullptr;
    const char* trace = nullptr;
    double rate = 0;  // MB/s, 10^6 bytes a second
    double seek = 0;  // ms a jump
};

Options options;
const fuse_opt optionSpec[] = {
    {"--image=%s", offsetof(Options, image), 0}, {"--extents=%s", offsetof(Options, extents), 0},
    {"--tree=%s", offsetof(Options, tree), 0},   {"--stats=%s", offsetof(Options, stats), 0},
    {"--trace=%s", offsetof(Options, trace), 0}, {"--rate=%lf", offsetof(Options, rate), 0},
    {"--seek=%lf", offsetof(Options, seek), 0},  FUSE_OPT_END,
};

// Each file's byte offset in the image, by its path from the image's root.
std::map<std::string, std::uint64_t> extents;
int imageFd = -1;
int statsFd = -1;
FILE* trace = nullptr;

// Where the drive's head is (the end of the last read), and what it was charged so far.
constexpr std::uint64_t sector = 2048;
std::uint64_t head = UINT64_MAX;
std::uint64_t reads = 0, bytes = 0, seeks = 0;
double chargedMs = 0;

bool ReadExtents()
{
    std::ifstream in(options.extents);
    if (!in)
        return false;
    std::uint64_t offset;
    std::string path;
    while (in >> offset && in.get() == ' ' && std::getline(in, path))
        extents[path] = offset;
    return true;
}

// The file in the tree that a path of the mount names.
std::string InTree(const char* path)
{
    return std::string(options.tree) + path;
}

void WriteStats()
{
    if (statsFd < 0)
        return;
    char text[120];
    int n = std::snprintf(text, sizeof text, "reads %llu bytes %llu seeks %llu charged_ms %.1f",
                          static_cast<unsigned long long>(reads), static_cast<unsigned long long>(bytes),
                          static_cast<unsigned long long>(seeks), chargedMs);
    // Padded to a fixed length, so that a reader never sees the tail of a longer line.
    std::memset(text + n, ' ', sizeof text - n - 1);
    text[sizeof text - 1] = '\n';
    if (pwrite(statsFd, text, sizeof text, 0) < 0)
        std::perror(options.stats);
}

// Holds the request for the time the drive would take to serve it.
void Charge(std::uint64_t at, off_t offset, std::size_t length, const char* path)
{
    // The drive reads whole sectors: reading on from the sector where the last read
    // ended, or from the next one, is no jump (each file starts on a sector of its own).
    std::uint64_t last = (head - 1) / sector;
    bool jumped = head == UINT64_MAX || at / sector < last || at / sector > last + 1;
    double ms = length / (options.rate * 1e3) + (jumped ? options.seek : 0);
    head = at + length;
    reads++;
    bytes += length;
    seeks += jumped;
    chargedMs += ms;
    auto ns = static_cast<long long>(ms * 1e6);
    timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    while (nanosleep(&wait, &wait) < 0 && errno == EINTR) {
    }
    WriteStats();
    if (trace) {
        std::fprintf(trace, "%llu %lld %zu %d %s\n", static_cast<unsigned long long>(at),
                     static_cast<long long>(offset), length, jumped, path);
        std::fflush(trace);
    }
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*)
{
    if (lstat(InTree(path).c_str(), st) < 0)
        return -errno;
    // Read-only, as the disc is.
    st->st_mode &= ~(S_IWUSR | S_IWGRP | S_IWOTH);
    return 0;
}

int ReadLink(const char* path, char* buffer, std::size_t size)
{
    ssize_t n = readlink(InTree(path).c_str(), buffer, size - 1);
    if (n < 0)
        return -errno;
    buffer[n] = 0;
    return 0;
}

int Open(const char* path, fuse_file_info* fi)
{
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    auto extent = extents.find(path);
    if (extent == extents.end())
        return -ENOENT;
    fi->fh = extent->second;
    // What was read stays in the page cache for the mount's life, as on a real medium.
    fi->keep_cache = 1;
    return 0;
}

int Read(const char* path, char* buffer, std::size_t size, off_t offset, fuse_file_info* fi)
{
    struct stat st;
    if (lstat(InTree(path).c_str(), &st) < 0)
        return -errno;
    if (offset >= st.st_size)
        return 0;
    if (static_cast<off_t>(size) > st.st_size - offset)
        size = st.st_size - offset;
    std::uint64_t at = fi->fh + offset;
    Charge(at, offset, size, path);
    ssize_t n = pread(imageFd, buffer, size, static_cast<off_t>(at));
    return n < 0 ? -errno : static_cast<int>(n);
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*, fuse_readdir_flags)
{
    DIR* dir = opendir(InTree(path).c_str());
    if (!dir)
        return -errno;
    while (dirent* entry = readdir(dir))
        fill(buffer, entry->d_name, nullptr, 0, fuse_fill_dir_flags{});
    closedir(dir);
    return 0;
}

void* Init(fuse_conn_info*, fuse_config* config)
{
    // The tree does not change while mounted: the kernel may keep what it learnt.
    config->entry_timeout = config->attr_timeout = 3600;
    config->kernel_cache = 1;
    return nullptr;
}

}  // namespace

int main(int argc, char* argv[])
{
    fuse_args args = FUSE_ARGS_INIT(argc, argv);
    if (fuse_opt_parse(&args, &options, optionSpec, nullptr) < 0)
        return 1;
    if (!options.image || !options.extents || !options.tree || options.rate <= 0 || options.seek < 0) {
        std::fprintf(stderr,
                     "usage: %s --image=ISO --extents=FILE --tree=DISC --rate=MB/s --seek=ms "
                     "[--stats=FILE] [--trace=FILE] MOUNTPOINT [fuse options]\n",
                     argv[0]);
        return 2;
    }
    if (!ReadExtents()) {
        std::perror(options.extents);
        return 1;
    }
    if ((imageFd = open(options.image, O_RDONLY)) < 0) {
        std::perror(options.image);
        return 1;
    }
    if (options.stats && (statsFd = open(options.stats, O_WRONLY | O_CREAT | O_TRUNC, 0644)) < 0) {
        std::perror(options.stats);
        return 1;
    }
    WriteStats();
    if (options.trace && !(trace = std::fopen(options.trace, "w"))) {
        std::perror(options.trace);
        return 1;
    }
    fuse_operations operations{};
    operations.getattr = GetAttr;
    operations.readlink = ReadLink;
    operations.open = Open;
    operations.read = Read;
    operations.readdir = ReadDir;
    operations.init = Init;
    int status = fuse_main(args.argc, args.argv, &operations, nullptr);
    fuse_opt_free_args(&args);
    return status;
}
