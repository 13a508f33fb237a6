#include "platform/pictures/IconFile.h"

#include <QtEndian>

namespace {

struct Reader {
    QByteArrayView file;

    bool Has(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at + count <= file.size(); }
    const uchar* At(qint64 at) const { return reinterpret_cast<const uchar*>(file.data()) + at; }
    quint16 U16(qint64 at) const { return qFromLittleEndian<quint16>(At(at)); }
    quint32 U32(qint64 at) const { return qFromLittleEndian<quint32>(At(at)); }
    qint32 S32(qint64 at) const { return qFromLittleEndian<qint32>(At(at)); }
};

// One image: a bitmap header, its colour table, the colour indices and the mask, each
// bottom-up in rows of whole 32-bit words; the header states twice the height, the
// indices' and the mask's together.
std::optional<QImage> DecodeImage(const Reader& r, qint64 at, qint64 length)
{
    if (!r.Has(at, length) || length < 40 || r.U32(at) < 40)
        return std::nullopt;
    const qint64 header = r.U32(at), width = r.S32(at + 4), doubled = r.S32(at + 8);
    const int bits = r.U16(at + 14);
    if (r.U16(at + 12) != 1 || r.U32(at + 16) != 0 || (bits != 1 && bits != 4 && bits != 8))
        return std::nullopt;
    if (width <= 0 || width > 256 || doubled <= 0 || doubled % 2 != 0 || doubled / 2 > 256)
        return std::nullopt;
    const qint64 height = doubled / 2;
    const qint64 colours = r.U32(at + 32) ? r.U32(at + 32) : (qint64(1) << bits);
    if (colours > (qint64(1) << bits))
        return std::nullopt;
    const qint64 table = at + header;
    const qint64 pixels = table + colours * 4;
    const qint64 stride = (width * bits + 31) / 32 * 4;
    const qint64 maskStride = (width + 31) / 32 * 4;
    const qint64 mask = pixels + stride * height;
    if (header > length || !r.Has(table, colours * 4) || mask + maskStride * height > at + length)
        return std::nullopt;

    // Indices past the table, like masked pixels, are clear.
    QRgb palette[256] = {};
    for (qint64 i = 0; i < colours; ++i) {
        const uchar* c = r.At(table + i * 4);  // blue, green, red, unused
        palette[i] = qRgba(c[2], c[1], c[0], 0xFF);
    }
    QImage image(int(width), int(height), QImage::Format_ARGB32);
    // One loop for each depth, so that taking an index out of its byte is a shift and a
    // mask the compiler knows.
    auto decode = [&]<int Bits>() {
        constexpr int perByte = 8 / Bits;
        constexpr int lowBits = (1 << Bits) - 1;
        for (qint64 y = 0; y < height; ++y) {
            const uchar* row = r.At(pixels + (height - 1 - y) * stride);
            const uchar* maskRow = r.At(mask + (height - 1 - y) * maskStride);
            auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
            for (int x = 0; x < int(width); ++x) {
                const int index = (row[x / perByte] >> ((perByte - 1 - x % perByte) * Bits)) & lowBits;
                const bool clear = (maskRow[x / 8] >> (7 - x % 8)) & 1;
                out[x] = clear ? 0 : palette[index];
            }
        }
    };
    if (bits == 1)
        decode.operator()<1>();
    else if (bits == 4)
        decode.operator()<4>();
    else
        decode.operator()<8>();
    return image;
}

}  // namespace

std::optional<std::vector<QImage>> DecodeIconFile(QByteArrayView file)
{
    Reader r{file};
    if (!r.Has(0, 6) || r.U16(0) != 0 || r.U16(2) != 1)
        return std::nullopt;
    const int count = r.U16(4);
    if (count == 0 || !r.Has(6, qint64(count) * 16))
        return std::nullopt;
    std::vector<QImage> images;
    for (int i = 0; i < count; ++i) {
        const qint64 entry = 6 + qint64(i) * 16;
        std::optional<QImage> image = DecodeImage(r, r.U32(entry + 12), r.U32(entry + 8));
        if (!image)
            return std::nullopt;
        images.push_back(std::move(*image));
    }
    return images;
}
