#include "platform/vcl/BuiltInFile.h"

#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QResource>
#include <algorithm>

namespace {

struct Span {
    quintptr first = 0;
    quintptr end = 0;
};

// The read-only segment of the loaded program or library that holds an address, or an
// empty span. Its pages are the file's own, never written, so dropping them loses
// nothing; a writable segment's may hold what the loader or the program wrote.
Span ReadOnlySegmentOf(const void* address)
{
    struct Search {
        quintptr at;
        Span found;
    } search{reinterpret_cast<quintptr>(address), {}};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& h = info->dlpi_phdr[i];
                if (h.p_type != PT_LOAD || (h.p_flags & PF_W))
                    continue;
                quintptr first = info->dlpi_addr + h.p_vaddr;
                if (s->at >= first && s->at < first + h.p_memsz) {
                    s->found = {first, first + h.p_memsz};
                    return 1;
                }
            }
            return 0;
        },
        &search);
    return search.found;
}

// Drops the pages around a file read in place. A fault on one page maps its neighbours
// in the system's cache too, up to an aligned 64 KiB around it, so that much on either
// side goes as well, within the read-only segment that holds the file.
void ForgetPages(const QByteArray& bytes)
{
    static const auto page = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
    const quintptr around = std::max<quintptr>(page, 64 * 1024);
    Span segment = ReadOnlySegmentOf(bytes.constData());
    if (segment.first == segment.end)
        return;
    auto start = reinterpret_cast<quintptr>(bytes.constData());
    quintptr first = std::max(start & ~(around - 1), (segment.first + page - 1) & ~(page - 1));
    quintptr end = std::min((start + quintptr(bytes.size()) + around - 1) & ~(around - 1), segment.end & ~(page - 1));
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

}  // namespace

BuiltInFile::BuiltInFile(const QString& path)
{
    QResource resource(path);
    if (!resource.isValid() || resource.data() == nullptr)  // no data: a folder
        return;
    exists_ = true;
    if (resource.compressionAlgorithm() != QResource::NoCompression) {
        bytes_ = resource.uncompressedData();
        return;
    }
    inPlace_ = true;
    bytes_ = QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
}

BuiltInFile::~BuiltInFile()
{
    if (inPlace_ && !bytes_.isEmpty())
        ForgetPages(bytes_);
}
