// Lists a folder as the file-open dialog does, in a process whose address space is held
// to what it uses at that moment and some mebibytes more, and prints how the listing
// ended: the rows it handed over and the reason, an errno value, 0 when it read all.
// With "no-files" after the room, it may open no descriptor beyond those it holds.
// Usage: listing-host <folder> <mebibytes of room> [no-files]
#include <sys/resource.h>
#include <unistd.h>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/filedialog/FolderListing.h"

namespace {

std::size_t AddressSpaceInUse()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmSize:"))
            return std::stoul(line.substr(7)) * 1024;
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4)
        return 2;
    QCoreApplication app(argc, argv);
    const rlim_t limit = AddressSpaceInUse() + (std::strtoul(argv[2], nullptr, 10) << 20);
    const rlimit held{limit, limit};
    if (setrlimit(RLIMIT_AS, &held) != 0)
        return 2;
    if (argc == 4) {
        const rlim_t next = static_cast<rlim_t>(dup(0));
        close(static_cast<int>(next));
        const rlimit none{next, next};
        if (setrlimit(RLIMIT_NOFILE, &none) != 0)
            return 2;
    }
    std::size_t rows = 0;
    int error = -1;
    FolderListing listing(argv[1], {"*.qvx"});
    auto take = [&] {
        FolderListing::Progress progress = listing.Take();
        rows += progress.rows.size();
        if (progress.finished) {
            error = progress.error;
            app.quit();
        }
    };
    QObject::connect(&listing, &FolderListing::Arrived, take);
    take();
    if (error < 0)
        app.exec();
    std::printf("%zu %d\n", rows, error);
    return 0;
}
