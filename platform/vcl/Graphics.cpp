#include "platform/vcl/Graphics.h"

#include <sys/mman.h>

#include <QApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QPalette>
#include <QPixmap>
#include <QtEndian>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/vcl/BuiltInFile.h"
#include "platform/vcl/IconFile.h"
#include "platform/vcl/PictureSizes.h"
#include "platform/vcl/Properties.h"

TColor ColorFromValue(const FormValue& value)
{
    static constexpr Named<TColor> names[] = {
        {"clBlack", clBlack},           {"clRed", clRed},     {"clGray", clGray},
        {"clSilver", clSilver},         {"clWhite", clWhite}, {"clBtnFace", clBtnFace},
        {"clWindowText", clWindowText},
    };
    if (value.kind == FormValue::Kind::Integer)
        return static_cast<TColor>(value.number);
    return FromName(names, value.AsIdent(), "colour");
}

QColor ToQColor(TColor color)
{
    if (color == clBtnFace)
        return QApplication::palette().color(QPalette::Window);
    if (color == clWindowText)
        return QApplication::palette().color(QPalette::WindowText);
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

bool TFont::HasStyle(TFontStyle s) const
{
    return std::find(Style.begin(), Style.end(), s) != Style.end();
}

bool TFont::SetProperty(std::string_view name, const FormValue& value, FormBinder& binder)
{
    static constexpr Named<TFontStyle> styles[] = {
        {"fsBold", TFontStyle::fsBold},
        {"fsItalic", TFontStyle::fsItalic},
        {"fsUnderline", TFontStyle::fsUnderline},
        {"fsStrikeOut", TFontStyle::fsStrikeOut},
    };
    static const PropertyTable<TFont> properties = {
        {"Name", [](auto& f, auto& v, auto&) { f.Name = v.AsString(); }},
        {"Height", [](auto& f, auto& v, auto&) { f.Height = v.AsInt(); }},
        {"Charset", [](auto& f, auto& v, auto&) { f.Charset = v.AsIdent(); }},
        {"Color", [](auto& f, auto& v, auto&) { f.Color = ColorFromValue(v); }},
        {"Style",
         [](auto& f, auto& v, auto&) {
             f.Style.clear();
             for (const std::string& item : v.AsSet())
                 f.Style.push_back(FromName(styles, item, "font style"));
         }},
    };
    return properties.Set(*this, name, value, binder);
}

QFont TFont::ToQFont() const
{
    // The faces the windows were drawn with are not on a Linux desktop; the application
    // maps each to an installed face of the same kind when it starts (Application.cpp).
    QFont font(QString::fromStdString(Name));
    // A negative height is the character height in pixels; a positive one includes the
    // internal leading, which is roughly a fifth of it.
    font.setPixelSize(std::max(1, Height < 0 ? -Height : Height * 4 / 5));
    font.setBold(HasStyle(TFontStyle::fsBold));
    font.setItalic(HasStyle(TFontStyle::fsItalic));
    font.setUnderline(HasStyle(TFontStyle::fsUnderline));
    font.setStrikeOut(HasStyle(TFontStyle::fsStrikeOut));
    return font;
}

struct TPicture::Asset {
    std::string name;  // empty for a picture that the program made
    QSize size;
    QImage image;
    bool decoded = false;
};

namespace {

// Where the rows of an uncompressed bitmap of 24 bits per pixel lie in its file.
struct BitmapLayout {
    QSize size;
    qsizetype bottomRow;  // offset of the first row stored, the one drawn at the bottom
    qsizetype stride;
};

// The pictures are uncompressed bitmaps of 24 bits per pixel, stored bottom-up, and are
// read here from the program's own data. The general image reader looks for the format's
// handler among its plugins for every picture it opens, which costs more than reading a
// whole bitmap; it still reads any other kind of picture.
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

// A 32-bit image whose pixels lie in pages of their own, mapped for it and unmapped when
// it goes: a picture is decoded for a painting and given back after it, and from the
// allocator's heap it would be given back to the allocator, not to the system.
QImage MappedImage(QSize size)
{
    const size_t bytes = size_t(size.width()) * size_t(size.height()) * 4;
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pixels == MAP_FAILED)
        return QImage(size, QImage::Format_RGB32);
    auto unmap = [](void* info) {
        auto* mapping = static_cast<std::pair<void*, size_t>*>(info);
        munmap(mapping->first, mapping->second);
        delete mapping;
    };
    return QImage(static_cast<uchar*>(pixels), size.width(), size.height(), size.width() * 4, QImage::Format_RGB32,
                  unmap, new std::pair<void*, size_t>(pixels, bytes));
}

#if defined(__x86_64__)
// Four pixels at a time where the processor can place any byte of a 16-byte register
// anywhere in another (almost every x86-64 processor in use): one load, one shuffle and
// one store where the words below take a dozen steps. Returns how many it turned; it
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
    // Four pixels are three words of the file: read a word at a time and set the opaque
    // top byte, rather than a byte at a time.
    for (; x + 4 <= count; x += 4, in += 12) {
        const quint32 a = qFromLittleEndian<quint32>(in);
        const quint32 b = qFromLittleEndian<quint32>(in + 4);
        const quint32 c = qFromLittleEndian<quint32>(in + 8);
        out[x] = 0xFF000000 | a;
        out[x + 1] = 0xFF000000 | (a >> 24) | (b << 8);
        out[x + 2] = 0xFF000000 | (b >> 16) | (c << 16);
        out[x + 3] = 0xFF000000 | (c >> 8);
    }
    for (; x < count; ++x, in += 3)
        out[x] = qRgb(in[2], in[1], in[0]);
}

// Rows `top` onwards of the bitmap over `pixels`, its own size or a stretch of it in
// which each pixel is the nearest of the bitmap's own, into the rows of `into`. Stretched
// as it is decoded: a stretched copy of the decoded picture would cost a second picture's
// memory, and the painter's stretching more than the decoding. A row is made of runs of
// neighbouring pixels, each converted as a whole, and a row that repeats the one above
// is copied. Returns where in the file the rows read lie.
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

QImage DecodeBitmap(QByteArrayView file, const BitmapLayout& layout)
{
    QImage image = MappedImage(layout.size);
    DecodeBitmapRows(file, layout, layout.size, 0, image);
    return image;
}

QString& PictureFolder()
{
    static QString folder;
    return folder;
}

QString AssetPath(std::string_view name)
{
    return PictureFolder() + QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// The size that a built-in picture has: from the list the build made, or else from its
// header.
QSize PictureSize(const std::string& name)
{
    QSize listed = BuiltInPictureSize(name);
    if (listed.isValid())
        return listed;
    BuiltInFile file(AssetPath(name));
    if (!file.Exists())
        return {};
    if (auto layout = BitmapLayoutOf(file.Bytes()))
        return layout->size;
    QImageReader reader(AssetPath(name));
    return reader.canRead() ? reader.size() : QSize();
}

// The file a picture is drawn from, and how many of the screen's pixels each of its
// pixels is: on a screen scaled by two, a picture painted at twice the size
// ("cover@2x.bmp" beside "cover.bmp") is drawn in its place, pixel for pixel, rather than
// the stated one stretched.
struct Source {
    std::string name;
    int ratio;
};

// The name of the picture painted at twice the size, where there is one; else empty.
std::string TwiceTheSize(const std::string& name, QSize size)
{
    auto dot = name.rfind('.');
    std::string twiceName = name.substr(0, dot) + "@2x" + (dot == std::string::npos ? "" : name.substr(dot));
    return PictureSize(twiceName) == size * 2 ? twiceName : std::string();
}

Source SourceOf(const std::string& name, QSize size)
{
    if (qGuiApp && qGuiApp->devicePixelRatio() >= 2)
        if (std::string twiceName = TwiceTheSize(name, size); !twiceName.empty())
            return {twiceName, 2};
    return {name, 1};
}

// The picture's pixels; its device pixel ratio keeps its size on the window the same
// whichever file it came from.
QImage DecodePicture(const std::string& name, QSize size)
{
    Source source = SourceOf(name, size);
    QImage image;
    {
        BuiltInFile file(AssetPath(source.name));
        if (auto layout = BitmapLayoutOf(file.Bytes()))
            image = DecodeBitmap(file.Bytes(), *layout);
    }
    if (image.isNull())
        image = QImage(AssetPath(source.name));
    image.setDevicePixelRatio(source.ratio);
    return image;
}

}  // namespace

TPicture::TPicture(const std::string& assetName)
{
    // Several windows show the same picture: while one of them holds it, the others get
    // the same one and it is decoded once.
    static std::map<std::string, std::weak_ptr<Asset>, std::less<>> inUse;
    if ((asset_ = inUse[assetName].lock()))
        return;
    // The size tells that the picture is there, without decoding it.
    QSize size = PictureSize(assetName);
    if (!size.isValid())
        throw FormValueError("no picture named " + assetName);
    asset_ = std::make_shared<Asset>(Asset{assetName, size, {}, false});
    inUse[assetName] = asset_;
}

TPicture::TPicture(QImage image)
{
    if (!image.isNull())
        asset_ = std::make_shared<Asset>(Asset{{}, image.size(), std::move(image), true});
}

QSize TPicture::Size() const
{
    return asset_ ? asset_->size : QSize();
}

const QImage& TPicture::Image() const
{
    static const QImage none;
    if (!asset_)
        return none;
    if (!asset_->decoded) {
        asset_->decoded = true;
        asset_->image = DecodePicture(asset_->name, asset_->size);
    }
    return asset_->image;
}

QSize TPicture::Pixels() const
{
    if (!asset_ || asset_->name.empty())
        return asset_ ? asset_->image.size() : QSize();
    return asset_->size * SourceOf(asset_->name, asset_->size).ratio;
}

void TPicture::DecodeInBands(QSize pixels, const std::function<void(const QImage& band, int top)>& draw) const
{
    if (!asset_ || pixels.isEmpty())
        return;
    if (!asset_->name.empty()) {
        BuiltInFile file(AssetPath(SourceOf(asset_->name, asset_->size).name));
        if (auto layout = BitmapLayoutOf(file.Bytes())) {
            // Rows enough that handing a band over costs little beside decoding it.
            constexpr int bandRows = 64;
            QImage buffer = MappedImage(QSize(pixels.width(), std::min(bandRows, pixels.height())));
            // The rows read are given back a quarter megabyte at a time: each giving back
            // has the other processors drop the pages too, by an interrupt that a virtual
            // machine makes slow (60 us here, against 0.1 ms for decoding a band).
            constexpr qsizetype forgetBytes = 256 * 1024;
            qsizetype readFirst = file.Bytes().size(), readEnd = 0;
            for (int top = 0; top < pixels.height(); top += bandRows) {
                QImage band(buffer.bits(), buffer.width(), std::min(bandRows, pixels.height() - top),
                            buffer.bytesPerLine(), buffer.format());
                auto [first, end] = DecodeBitmapRows(file.Bytes(), *layout, pixels, top, band);
                draw(band, top);
                readFirst = std::min(readFirst, first);
                readEnd = std::max(readEnd, end);
                if (readEnd - readFirst >= forgetBytes || top + bandRows >= pixels.height()) {
                    file.Forget(readFirst, readEnd);
                    readFirst = file.Bytes().size();
                    readEnd = 0;
                }
            }
            return;
        }
    }
    const QImage& whole = Image();
    draw(whole.size() == pixels ? whole : whole.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation), 0);
}

void TPicture::Release() const
{
    if (!asset_ || asset_->name.empty())
        return;
    asset_->image = QImage();
    asset_->decoded = false;
}

TPicture TPicture::AtTwiceTheSize() const
{
    if (!asset_ || asset_->name.empty())
        return *this;
    std::string twiceName = TwiceTheSize(asset_->name, asset_->size);
    return twiceName.empty() ? *this : TPicture(twiceName);
}

void SetPictureFolder(std::string folder)
{
    PictureFolder() = QString::fromStdString(folder);
}

QImage LoadAsset(const std::string& name)
{
    TPicture picture(name);
    return picture.Image();
}

QIcon LoadIcon(const std::string& name)
{
    // Each window that shows the icon, and the application for the windows that have
    // none of their own, takes this one: an icon file read again would be decoded again.
    static std::map<std::string, QIcon, std::less<>> decoded;
    auto it = decoded.find(name);
    if (it != decoded.end())
        return it->second;
    QIcon icon;
    std::optional<std::vector<QImage>> images;
    {
        BuiltInFile file(AssetPath(name));
        images = DecodeIconFile(file.Bytes());
    }
    if (images) {
        for (const QImage& image : *images)
            icon.addPixmap(QPixmap::fromImage(image));
    } else {
        QImageReader reader(AssetPath(name));
        int count = std::max(1, reader.imageCount());
        for (int i = 0; i < count; ++i) {
            QImage image;
            if ((i == 0 || reader.jumpToImage(i)) && reader.read(&image))
                icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    if (icon.isNull())
        throw FormValueError("no picture named " + name);
    decoded.emplace(name, icon);
    return icon;
}
