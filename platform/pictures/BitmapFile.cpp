#include "platform/pictures/BitmapFile.h"

#include <QtEndian>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <cstring>
#include <vector>

namespace {

#if defined(__x86_64__)
// Four pixels at a time where the processor can place any byte of a 16-byte register
// anywhere in another (almost every x86-64 processor in use): one load, one shuffle and
// one store where a byte at a time takes a dozen steps. Returns how many it turned; it
// reads 16 bytes for 12, so it stops where fewer than that are left (six pixels).
__attribute__((target("ssse3"))) qsizetype ConvertPixelsFourAtOnce(const uchar* in, QRgb* out, qsizetype count)
{
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000));
    auto four = [ spread, opaque ](const uchar* from, QRgb* to) __attribute__((target("ssse3")))
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_or_si128(_mm_shuffle_epi8(bytes, spread), opaque));
    };
    // Each load reads 16 bytes for 12: the last four pixels of a row are left to the
    // caller. Sixteen pixels a round while a whole round fits, so that the loop's own
    // count and jump are paid once for four shuffles.
    qsizetype x = 0;
    for (; x + 18 <= count; x += 16, in += 48) {
        four(in, out + x);
        four(in + 12, out + x + 4);
        four(in + 24, out + x + 8);
        four(in + 36, out + x + 12);
    }
    for (; x + 6 <= count; x += 4, in += 12)
        four(in, out + x);
    return x;
}
#endif

// Turns `count` pixels of blue, green and red bytes into opaque 32-bit ones.
void ConvertPixels(const uchar* in, QRgb* out, qsizetype count)
{
    qsizetype x = 0;
#if defined(__x86_64__)
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles) {
        x = ConvertPixelsFourAtOnce(in, out, count);
        in += x * 3;
    }
#endif
    for (; x < count; ++x, in += 3)
        out[x] = qRgb(in[2], in[1], in[0]);
}

}  // namespace

std::optional<BitmapLayout> BitmapLayoutOf(QByteArrayView file)
{
    constexpr qsizetype headers = 14 + 40;
    if (file.size() < headers || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    auto u16 = [&file](qsizetype at) { return qFromLittleEndian<quint16>(file.data() + at); };
    auto u32 = [&file](qsizetype at) { return qFromLittleEndian<quint32>(file.data() + at); };
    auto s32 = [&file](qsizetype at) { return qFromLittleEndian<qint32>(file.data() + at); };
    const qint64 pixels = u32(10), width = s32(18), height = s32(22);
    if (u32(14) < 40 || u16(26) != 1 || u16(28) != 24 || u32(30) != 0)
        return std::nullopt;
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return std::nullopt;
    const qint64 stride = (width * 3 + 3) & ~qint64(3);
    if (pixels < headers || pixels + stride * height > file.size())
        return std::nullopt;
    return BitmapLayout{QSize(int(width), int(height)), qsizetype(pixels), qsizetype(stride)};
}

// Stretched as it is decoded: a stretched copy of the decoded picture would cost a second
// picture's memory, and the painter's stretching more than the decoding. A row is made of
// runs of neighbouring pixels, each converted as a whole, and a row that repeats the one
// above is copied.
std::pair<qsizetype, qsizetype> DecodeBitmapRows(QByteArrayView file, const BitmapLayout& layout, QSize pixels, int top,
                                                 QImage& into)
{
    const qint64 w = layout.size.width(), h = layout.size.height(), W = pixels.width(), H = pixels.height();
    struct Run {
        qsizetype to, from, count;
    };
    std::vector<Run> runs;
    for (qint64 x = 0; x < W; ++x) {
        const qsizetype from = qsizetype((2 * x + 1) * w / (2 * W)) * 3;
        if (!runs.empty() && runs.back().from + runs.back().count * 3 == from)
            ++runs.back().count;
        else
            runs.push_back({qsizetype(x), from, 1});
    }
    const uchar* bottom = reinterpret_cast<const uchar*>(file.data()) + layout.bottomRow;
    auto sourceRow = [&](qint64 y) { return (2 * y + 1) * h / (2 * H); };
    qint64 previous = -1;
    for (int y = 0; y < into.height(); ++y) {
        const qint64 from = sourceRow(top + y);
        auto* out = reinterpret_cast<QRgb*>(into.scanLine(y));
        if (from == previous) {
            std::memcpy(out, into.constScanLine(y - 1), size_t(W) * 4);
            continue;
        }
        const uchar* row = bottom + (h - 1 - from) * layout.stride;
        for (const Run& run : runs)
            ConvertPixels(row + run.from, out + run.to, run.count);
        previous = from;
    }
    // Bottom-up: the last row drawn lies first in the file.
    const qsizetype first = layout.bottomRow + qsizetype(h - 1 - sourceRow(top + into.height() - 1)) * layout.stride;
    const qsizetype end = layout.bottomRow + qsizetype(h - sourceRow(top)) * layout.stride;
    return {first, end};
}
