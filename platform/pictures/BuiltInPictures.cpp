/*
 * Joins a picture's name to the folder, tries the program's own decoders on the resource's bytes,
 * and hands the path to Qt's reader when they decline. The banded drawing has no such fallback and
 * reports false instead. The folder is the only state kept between calls, so it has to be set
 * before the first lookup.
 */
#include "platform/pictures/BuiltInPictures.h"

#include <QImageReader>
#include <algorithm>
#include <optional>

#include "platform/pictures/BitmapFile.h"
#include "platform/pictures/BuiltInFile.h"
#include "platform/pictures/IconFile.h"

namespace {

QString& PictureFolder()
{
    static QString folder;
    return folder;
}

QString PathOf(std::string_view name)
{
    // Nothing is put between the two, so the folder has to end in its own slash.
    return PictureFolder() + QString::fromUtf8(name.data(), qsizetype(name.size()));
}

}  // namespace

void SetPictureFolder(std::string folder)
{
    PictureFolder() = QString::fromStdString(folder);
}

QSize BuiltInPictureSize(std::string_view name)
{
    BuiltInFile file(PathOf(name));
    if (!file.Exists())
        return {};
    if (auto layout = BitmapLayoutOf(file.Bytes()))
        return layout->size;
    QImageReader reader(PathOf(name));
    return reader.canRead() ? reader.size() : QSize();
}

QImage DecodeBuiltInPicture(std::string_view name)
{
    {
        // The block ends this file's life before Qt opens the same resource.
        BuiltInFile file(PathOf(name));
        if (auto layout = BitmapLayoutOf(file.Bytes())) {
            QImage image(layout->size, QImage::Format_RGB32);
            DecodeBitmapRows(file.Bytes(), *layout, layout->size, 0, image);
            return image;
        }
    }
    return QImage(PathOf(name));
}

bool DecodeBuiltInPictureInBands(std::string_view name, QSize pixels,
                                 const std::function<void(const QImage& band, int top)>& draw)
{
    BuiltInFile file(PathOf(name));
    std::optional<BitmapLayout> layout = BitmapLayoutOf(file.Bytes());
    if (!layout)
        return false;
    // Still true: the picture can be read here, there is just nothing to draw.
    if (pixels.isEmpty())
        return true;
    // Rows enough that handing a band over costs little beside decoding it.
    constexpr int bandRows = 64;
    // Each band is a view of this one buffer, overwritten in the next round, so `draw` has to use
    // or deep-copy the rows before it returns.
    QImage buffer(pixels.width(), std::min(bandRows, pixels.height()), QImage::Format_RGB32);
    // The rows read are given back a quarter megabyte at a time: each giving back has the
    // other processors drop the pages too, by an interrupt that a virtual machine makes
    // slow (60 us here, against 0.1 ms for decoding a band).
    constexpr qsizetype forgetBytes = 256 * 1024;
    // An empty range, so that the first band's bounds replace both.
    qsizetype readFirst = file.Bytes().size(), readEnd = 0;
    for (int top = 0; top < pixels.height(); top += bandRows) {
        QImage band(buffer.bits(), buffer.width(), std::min(bandRows, pixels.height() - top), buffer.bytesPerLine(),
                    buffer.format());
        auto [first, end] = DecodeBitmapRows(file.Bytes(), *layout, pixels, top, band);
        draw(band, top);
        readFirst = std::min(readFirst, first);
        readEnd = std::max(readEnd, end);
        // With rows of 3000 bytes drawn unstretched, a band reads 192000 bytes and two reach the
        // limit; the last band gives back whatever remains.
        if (readEnd - readFirst >= forgetBytes || top + bandRows >= pixels.height()) {
            file.Forget(readFirst, readEnd);
            readFirst = file.Bytes().size();
            readEnd = 0;
        }
    }
    return true;
}

std::vector<QImage> DecodeBuiltInIcon(std::string_view name)
{
    {
        BuiltInFile file(PathOf(name));
        // One image that cannot be decoded refuses the whole icon, so the two readers' images
        // never mix.
        if (std::optional<std::vector<QImage>> images = DecodeIconFile(file.Bytes()))
            return std::move(*images);
    }
    std::vector<QImage> images;
    QImageReader reader(PathOf(name));
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        QImage image;
        // The first image needs no jump, which some formats refuse; one that fails to read is left
        // out.
        if ((i == 0 || reader.jumpToImage(i)) && reader.read(&image))
            images.push_back(std::move(image));
    }
    return images;
}
