/*
 * Turns QImage pictures into BMP, ICO and PNG files. The BMP and ICO writers collect their output
 * in Bytes and take row lengths from rowBytes and the 40-byte header from infoHeader. The icon
 * writer first sends each picture through quantize, which gathers the opaque colours in Box
 * objects, splits these into a palette and returns indices with transparency flags. The PNG writer
 * leaves the encoding to Qt. All three hand a finished byte array to save, so the target file is
 * not opened until its content is complete.
 */
#include "BitmapFiles.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <stdexcept>

namespace {

// Both formats are little-endian, so the low byte goes first whatever the host's byte order:
// u16(0x1234) appends 34 and then 12.
class Bytes {
public:
    void u8(unsigned v) { data_.push_back(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v)
    {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v)
    {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void s32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void pad(int n) { data_.append(n, '\0'); }
    const QByteArray& data() const { return data_; }

private:
    QByteArray data_;
};

// Rows must fill whole 32-bit units. Five pixels at 24 bits make 120 bits; (120 + 31) / 32 gives 4
// units, so 16 bytes hold the 15 bytes of colour.
int rowBytes(int width, int bitsPerPixel)
{
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

void infoHeader(Bytes& out, int width, int height, int bitsPerPixel, std::uint32_t imageSize)
{
    out.u32(40);
    out.s32(width);
    // A positive height declares the rows bottom-up, which is why the writers loop from h - 1 down
    // to 0.
    out.s32(height);
    out.u16(1);
    out.u16(bitsPerPixel);
    out.u32(0);  // BI_RGB: no compression
    out.u32(imageSize);
    out.s32(2835);  // 72 dots per inch, as most paint programs store it
    out.s32(2835);
    // Zero colours used means the full table for the bit depth, so an 8-bit image must be followed
    // by all 256 entries.
    out.u32(0);
    out.u32(0);
}

void save(const QByteArray& bytes, const QString& path)
{
    QFile file(path);
    // A short write counts as a failure too. The destructor closes the file, also when the
    // exception leaves.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

struct Box {
    std::vector<std::pair<QRgb, int>> colours;  // colour and how many pixels have it

    // An empty box would give 0 - 255 = -255; quantize skips boxes with fewer than two colours
    // before asking.
    int range(int channel) const
    {
        int lo = 255, hi = 0;
        for (auto [c, n] : colours) {
            int v = channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return hi - lo;
    }
    long weight() const
    {
        long w = 0;
        for (auto [c, n] : colours)
            w += n;
        return w;
    }
    // Averages by pixel count, so 10 pixels at 100 and 30 at 200 give 175. The box must not be
    // empty, since the sum of counts is the divisor.
    QRgb mean() const
    {
        double r = 0, g = 0, b = 0, w = 0;
        for (auto [c, n] : colours) {
            r += qRed(c) * double(n);
            g += qGreen(c) * double(n);
            b += qBlue(c) * double(n);
            w += n;
        }
        return qRgb(int(r / w + 0.5), int(g / w + 0.5), int(b / w + 0.5));
    }
};

int channelOf(QRgb c, int channel)
{
    return channel == 0 ? qRed(c) : channel == 1 ? qGreen(c) : qBlue(c);
}

}  // namespace

// Indices are stored as unsigned char, so colours must not exceed 256.
IndexedImage quantize(const QImage& source, int colours)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    std::map<QRgb, int> histogram;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = image.pixel(x, y);
            if (qAlpha(p) >= 128)
                ++histogram[qRgb(qRed(p), qGreen(p), qBlue(p))];
        }

    std::vector<Box> boxes(1);
    boxes[0].colours.assign(histogram.begin(), histogram.end());
    // Split the box whose widest channel, scaled by its pixel count, is largest, at the
    // median pixel of that channel, until the palette is full or nothing can be split.
    while (int(boxes.size()) < colours) {
        int best = -1, bestChannel = 0;
        double bestScore = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[i].colours.size() < 2)
                continue;
            for (int ch = 0; ch < 3; ++ch) {
                // The square root damps the pixel count: a range of 100 over 400 pixels scores
                // 2000, a range of 200 over 25 pixels 1000.
                double score = boxes[i].range(ch) * std::sqrt(double(boxes[i].weight()));
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                    bestChannel = ch;
                }
            }
        }
        // Two different colours differ in at least one channel and so score above 0; best stays -1
        // only when no box holds two colours.
        if (best < 0)
            break;
        auto& list = boxes[best].colours;
        std::sort(list.begin(), list.end(), [&](auto a, auto b) {
            int va = channelOf(a.first, bestChannel), vb = channelOf(b.first, bestChannel);
            return va != vb ? va < vb : a.first < b.first;
        });
        long half = boxes[best].weight() / 2, seen = 0;
        size_t cut = 1;
        for (; cut < list.size(); ++cut) {
            seen += list[cut - 1].second;
            if (seen >= half)
                break;
        }
        // Both halves must keep a colour. With counts 1, 1 and 6, half is 4 and the loop runs out
        // at cut 3; the clamp brings it back to 2.
        cut = std::clamp<size_t>(cut, 1, list.size() - 1);
        Box upper;
        upper.colours.assign(list.begin() + long(cut), list.end());
        // The list refers into boxes, so it has to be shortened before push_back, which may move
        // the boxes elsewhere.
        list.resize(cut);
        boxes.push_back(std::move(upper));
    }

    IndexedImage out;
    for (const Box& b : boxes)
        if (!b.colours.empty())
            out.palette.push_back(b.mean());
    // A fully transparent or empty image yields no colours; one black entry keeps index 0 valid.
    if (out.palette.empty())
        out.palette.push_back(qRgb(0, 0, 0));

    // Remembers the answer for each colour, so the palette is searched once per distinct colour
    // and not once per pixel.
    std::map<QRgb, unsigned char> nearest;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb p = image.pixel(x, y);
            bool clear = qAlpha(p) < 128;
            out.transparent.push_back(clear);
            if (clear) {
                // The filler index keeps indices and transparent the same length, so one position
                // serves both.
                out.indices.push_back(0);
                continue;
            }
            QRgb key = qRgb(qRed(p), qGreen(p), qBlue(p));
            auto found = nearest.find(key);
            if (found == nearest.end()) {
                int bestIndex = 0;
                long bestDistance = -1;
                for (int i = 0; i < int(out.palette.size()); ++i) {
                    long dr = qRed(key) - qRed(out.palette[i]);
                    long dg = qGreen(key) - qGreen(out.palette[i]);
                    long db = qBlue(key) - qBlue(out.palette[i]);
                    long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                    // The strict comparison lets the lower index win a tie.
                    if (bestDistance < 0 || d < bestDistance) {
                        bestDistance = d;
                        bestIndex = i;
                    }
                }
                found = nearest.emplace(key, static_cast<unsigned char>(bestIndex)).first;
            }
            out.indices.push_back(found->second);
        }
    return out;
}

void writeBmp24(const QImage& source, const QString& path)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const int stride = rowBytes(w, 24);
    const std::uint32_t imageSize = std::uint32_t(stride) * std::uint32_t(h);

    Bytes out;
    out.u8('B');
    out.u8('M');
    out.u32(14 + 40 + imageSize);
    out.u32(0);
    out.u32(14 + 40);
    infoHeader(out, w, h, 24, imageSize);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            QRgb p = image.pixel(x, y);
            out.u8(qBlue(p));
            out.u8(qGreen(p));
            out.u8(qRed(p));
        }
        // For a width of 349 the stride is 1048 and the colours take 1047 bytes, leaving one byte
        // of padding.
        out.pad(stride - w * 3);
    }
    save(out.data(), path);
}

void writePng(const QImage& image, const QString& path)
{
    // Encoding into memory first means that a failed encode leaves an existing file at the path
    // untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG", 0))
        throw std::runtime_error("cannot encode " + path.toStdString());
    save(bytes, path);
}

void writeIco8(const std::vector<QImage>& images, const QString& path)
{
    std::vector<QByteArray> entries;
    for (const QImage& image : images) {
        const int w = image.width(), h = image.height();
        const IndexedImage indexed = quantize(image, 256);
        const int xorStride = rowBytes(w, 8), andStride = rowBytes(w, 1);
        // A 16 by 16 image has colour rows of 16 bytes and mask rows of 4, so size is 20 * 16 =
        // 320.
        const std::uint32_t size = std::uint32_t(xorStride + andStride) * std::uint32_t(h);

        Bytes e;
        // Inside an icon the height counts the colour rows and the mask rows together.
        infoHeader(e, w, h * 2, 8, size);
        for (int i = 0; i < 256; ++i) {
            QRgb c = i < int(indexed.palette.size()) ? indexed.palette[size_t(i)] : qRgb(0, 0, 0);
            e.u8(qBlue(c));
            e.u8(qGreen(c));
            e.u8(qRed(c));
            e.u8(0);
        }
        for (int y = h - 1; y >= 0; --y) {
            for (int x = 0; x < w; ++x)
                e.u8(indexed.indices[size_t(y * w + x)]);
            e.pad(xorStride - w);
        }
        for (int y = h - 1; y >= 0; --y) {
            QByteArray row(andStride, '\0');
            // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. A set bit marks a
            // transparent pixel.
            for (int x = 0; x < w; ++x)
                if (indexed.transparent[size_t(y * w + x)])
                    row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
            for (char c : row)
                e.u8(static_cast<unsigned char>(c));
        }
        entries.push_back(e.data());
    }

    Bytes out;
    out.u16(0);
    out.u16(1);  // an icon, not a cursor
    out.u16(unsigned(images.size()));
    // Offsets count from the start of the file: 6 bytes of header and 16 per directory entry. With
    // two images the first starts at 38.
    std::uint32_t offset = 6 + 16 * std::uint32_t(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        // The field is one byte wide, and the format writes 256 as 0.
        out.u8(images[i].width() >= 256 ? 0 : unsigned(images[i].width()));
        out.u8(images[i].height() >= 256 ? 0 : unsigned(images[i].height()));
        out.u8(0);  // 256 colours are written as 0
        out.u8(0);
        out.u16(1);
        out.u16(8);
        out.u32(std::uint32_t(entries[i].size()));
        out.u32(offset);
        offset += std::uint32_t(entries[i].size());
    }
    // The entries must follow in directory order, because the offsets above were summed in that
    // order.
    QByteArray bytes = out.data();
    for (const QByteArray& e : entries)
        bytes += e;
    save(bytes, path);
}
