#include "platform/pictures/BuiltInFile.h"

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

// Drops the pages of [first, end) that lie within the read-only segment, widened to
// whole pages by `around` on either side.
void Drop(quintptr first, quintptr end, quintptr around, const Span& segment)
{
    static const auto page = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
    first = std::max(first & ~(around - 1), (segment.first + page - 1) & ~(page - 1));
    end = std::min((end + around - 1) & ~(around - 1), segment.end & ~(page - 1));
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
    bytes_ = QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
    Span segment = ReadOnlySegmentOf(resource.data());
    segmentFirst_ = segment.first;
    segmentEnd_ = segment.end;
}

void BuiltInFile::Forget(qsizetype from, qsizetype to) const
{
    // Only pages wholly inside the range: its neighbours may still be read.
    static const auto page = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
    if (segmentFirst_ == segmentEnd_)
        return;
    from = std::clamp<qsizetype>(from, 0, bytes_.size());
    to = std::clamp<qsizetype>(to, from, bytes_.size());
    auto start = reinterpret_cast<quintptr>(bytes_.constData());
    quintptr first = (start + quintptr(from) + page - 1) & ~(page - 1);
    quintptr end = (start + quintptr(to)) & ~(page - 1);
    if (end > first)
        Drop(first, end, page, {segmentFirst_, segmentEnd_});
}

BuiltInFile::~BuiltInFile()
{
    // A fault on one page maps its neighbours in the system's cache too, up to an aligned
    // 64 KiB around it, so that much on either side goes as well.
    static const auto page = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
    if (segmentFirst_ == segmentEnd_ || bytes_.isEmpty())
        return;
    auto start = reinterpret_cast<quintptr>(bytes_.constData());
    Drop(start, start + quintptr(bytes_.size()), std::max<quintptr>(page, 64 * 1024), {segmentFirst_, segmentEnd_});
}
