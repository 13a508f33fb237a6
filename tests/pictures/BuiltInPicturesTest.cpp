/*
 * Holds the program's own bitmap and icon decoders to Qt's QImageReader, which serves as the
 * reference for pixels and sizes. The fixture sets the picture folder before each test; bitmaps
 * come from the resources under :/assets, icons from there or from MadeIcon, which builds small
 * files in memory. Both sides are brought to one pixel format before they are compared, because
 * QImage counts images of different formats as unequal. Stretching is checked against arithmetic
 * instead, after the bands have been joined again.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <cstring>

#include "app/Startup.h"
#include "platform/pictures/BuiltInPictures.h"
#include "platform/pictures/IconFile.h"

namespace {

// The launcher's own pictures, looked up where the launcher looks for them.
class BuiltInPictures : public testing::Test {
protected:
    // The folder is state that outlives a test, and one test below leaves it at ":/windows/", so
    // it has to be set anew each time.
    void SetUp() override { SetPictureFolder(LauncherSettings().PictureFolder); }
};

}  // namespace

TEST_F(BuiltInPictures, NamesOfNoPictureGiveNone)
{
    // None there, a folder, and a file that is no picture.
    for (const char* name : {"none.bmp", "", "../windows/AboutVX.form"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(BuiltInPictureSize(name).isValid());
        EXPECT_TRUE(DecodeBuiltInPicture(name).isNull());
        // A refused picture must not hand over a single band first, so the callback itself is a
        // failure.
        EXPECT_FALSE(DecodeBuiltInPictureInBands(name, {10, 10}, [](const QImage&, int) { ADD_FAILURE(); }));
        EXPECT_TRUE(DecodeBuiltInIcon(name).empty());
    }
    // A picture is looked up in the folder given, and nowhere else.
    SetPictureFolder(":/windows/");
    // The stretching test decodes this same name from the launcher's folder, so here only the
    // changed folder can make it unknown.
    EXPECT_FALSE(BuiltInPictureSize("deck-image4.bmp").isValid());
}

TEST_F(BuiltInPictures, UncompressedTwentyFourBitBitmapsOfTheirSizes)
{
    struct {
        const char* name;
        QSize size;
    } cases[] = {
        {"splash-title.bmp", {379, 115}}, {"quarvella-scene.bmp", {320, 240}}, {"splash-banner.bmp", {468, 60}},
        {"splash-tower.bmp", {106, 256}}, {"corner-badge.bmp", {86, 57}},      {"deck-image1.bmp", {120, 85}},
        {"deck-image2.bmp", {120, 120}},  {"deck-image3.bmp", {120, 120}},     {"deck-image4.bmp", {120, 185}},
        {"deck-image6.bmp", {102, 120}},  {"deck-image7.bmp", {120, 168}},     {"deck-image8.bmp", {120, 119}},
        {"deck-image9.bmp", {120, 160}},  {"deck-image10.bmp", {120, 95}},     {"deck-image11.bmp", {120, 78}},
        {"deck-image12.bmp", {120, 160}},
    };
    std::vector<QImage> gallery;
    for (const auto& c : cases) {
        QFile file(QString(":/assets/") + c.name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name;
        // 34 bytes reach just to the end of the compression field: 14 of the file header and the
        // first 20 of the info header.
        QByteArray header = file.read(34);
        ASSERT_EQ(header.size(), 34) << c.name;
        // Reads a little-endian number from its highest byte down: 78 00 00 00 at offset 18 gives
        // 120. Without the cast to unsigned char, a byte of 0x80 or more could spread its sign
        // over the bytes above it.
        auto field = [&header](int at, int bytes) {
            qint64 v = 0;
            for (int i = bytes - 1; i >= 0; --i)
                v = (v << 8) | static_cast<unsigned char>(header[at + i]);
            return v;
        };
        EXPECT_TRUE(header.startsWith("BM")) << c.name;
        // The height has to be positive too, which in a bitmap means that the rows are stored from
        // the bottom up.
        EXPECT_EQ(QSize(int(field(18, 4)), int(field(22, 4))), c.size) << c.name;
        EXPECT_EQ(field(28, 2), 24) << c.name << ": bits per pixel";
        EXPECT_EQ(field(30, 4), 0) << c.name << ": compression";
        if (std::string(c.name).starts_with("deck") || std::string(c.name).starts_with("corner"))
            gallery.push_back(DecodeBuiltInPicture(c.name));
    }
    // Eleven deck pictures and the corner badge. The loops below then compare each pair once, 66
    // in all.
    ASSERT_EQ(gallery.size(), 12u);
    for (size_t i = 0; i < gallery.size(); ++i)
        for (size_t j = i + 1; j < gallery.size(); ++j)
            EXPECT_NE(gallery[i], gallery[j]) << "pictures " << i << " and " << j << " are the same";
}

TEST_F(BuiltInPictures, ReadAsTheGeneralImageReaderReadsThem)
{
    // The program reads its bitmaps itself; every one must come out pixel for pixel as
    // the general reader decodes the same file, the right way up.
    QStringList names = QDir(":/assets").entryList({"*.bmp"});
    // Without a lower limit, an empty listing would let the loop pass with nothing compared.
    ASSERT_GE(names.size(), 18);
    for (const QString& name : names) {
        QImageReader reader(":/assets/" + name);
        QImage expected = reader.read();
        ASSERT_FALSE(expected.isNull()) << name.toStdString();
        EXPECT_EQ(DecodeBuiltInPicture(name.toStdString()), expected.convertToFormat(QImage::Format_RGB32))
            << name.toStdString();
        EXPECT_EQ(BuiltInPictureSize(name.toStdString()), expected.size()) << name.toStdString();
    }
}

TEST_F(BuiltInPictures, StretchedEachPixelTheNearestOfThePictures)
{
    const QImage own = DecodeBuiltInPicture("deck-image4.bmp");
    ASSERT_EQ(own.size(), QSize(120, 185));
    // The picture's own size, slightly larger, smaller, wide but flat, a single pixel, and narrow
    // but tall: each direction is enlarged and reduced independently of the other.
    for (QSize over : {QSize(120, 185), QSize(121, 190), QSize(37, 50), QSize(240, 3), QSize(1, 1), QSize(60, 300)}) {
        // Put together from its bands, which must follow one another down the picture.
        QImage stretched(over, QImage::Format_RGB32);
        // The row where the next band has to start. It ends at the full height only if the bands
        // leave no gap at the bottom and do not run past it.
        int next = 0;
        const bool inBands = DecodeBuiltInPictureInBands("deck-image4.bmp", over, [&](const QImage& band, int top) {
            EXPECT_EQ(top, next);
            EXPECT_EQ(band.width(), over.width());
            // The second condition keeps a band that is too tall from being copied past the end of
            // the image; the check of the final height reports it instead.
            for (int y = 0; y < band.height() && top + y < over.height(); ++y)
                std::memcpy(stretched.scanLine(top + y), band.constScanLine(y), size_t(over.width()) * 4);
            next = top + band.height();
        });
        EXPECT_TRUE(inBands);
        EXPECT_EQ(next, over.height());
        // Differences are counted, so that a wrong stretch gives one message per size and not one
        // per pixel.
        int wrong = 0;
        // Each target pixel takes the source pixel under its centre, in whole numbers. At width
        // 37, x = 0 gives 1 * 120 / 74 = 1 and x = 36 gives 73 * 120 / 74 = 118; the 1 x 1 picture
        // takes pixel (60, 92).
        for (int y = 0; y < over.height(); ++y)
            for (int x = 0; x < over.width(); ++x)
                wrong += stretched.pixel(x, y)
                         != own.pixel((2 * x + 1) * 120 / (2 * over.width()), (2 * y + 1) * 185 / (2 * over.height()));
        EXPECT_EQ(wrong, 0) << over.width() << "x" << over.height();
    }
}

// An icon file of one colour-table image, width x 3, every pixel's index and mask
// bit taken from the position, so that rows, padding and bit order all show.
QByteArray MadeIcon(int bits, int width)
{
    const int height = 3, colours = 1 << bits;
    // Rows of both bitmaps are padded to whole groups of four bytes. At 4 bits and width 33 a
    // colour row has 132 bits and takes 20 bytes, a mask row has 33 bits and takes 8.
    const int stride = (width * bits + 31) / 32 * 4, maskStride = (width + 31) / 32 * 4;
    // The parts in file order: a 40-byte header, four bytes per colour, the colour rows, the mask
    // rows. The zero fill matters, as the pixels and mask bits are only OR-ed in.
    QByteArray image(40 + colours * 4 + (stride + maskStride) * height, '\0');
    auto put = [](QByteArray& b, int at, quint32 v, int size) {
        for (int i = 0; i < size; ++i)
            b[at + i] = char(v >> (8 * i));
    };
    put(image, 0, 40, 4);
    put(image, 4, width, 4);
    // An icon's header counts the colour rows and the mask rows together, hence twice the height.
    put(image, 8, 2 * height, 4);
    put(image, 12, 1, 2);
    put(image, 14, bits, 2);
    // Even entry 255 stays below 0xFFFFFF, so no two entries share a colour and a wrongly read
    // index shows as a wrong pixel.
    for (int i = 0; i < colours; ++i)
        put(image, 40 + 4 * i, quint32(i * 0x2B17 + 0x40) & 0xFFFFFF, 4);
    const int pixels = 40 + colours * 4, mask = pixels + stride * height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 5 and y = 1
            // give index 38 % 16 = 6 and bit 20, which is byte 2 with a shift of 0, the low half.
            const int index = (x * 7 + y * 3) % colours, bit = x * bits;
            image[pixels + y * stride + bit / 8] =
                char(image[pixels + y * stride + bit / 8] | index << (8 - bits - bit % 8));
            // A set mask bit makes the pixel transparent.
            if ((x + y) % 5 == 0)
                image[mask + y * maskStride + x / 8] = char(image[mask + y * maskStride + x / 8] | 0x80 >> (x % 8));
        }
    QByteArray file(6 + 16, '\0');
    put(file, 2, 1, 2);
    put(file, 4, 1, 2);
    file[6] = char(width);
    file[7] = char(height);
    put(file, 6 + 6, bits, 2);
    put(file, 6 + 8, quint32(image.size()), 4);
    // The image starts right behind the directory and its one entry. The size is still 22 here, as
    // the image is appended only on return.
    put(file, 6 + 12, quint32(file.size()), 4);
    return file + image;
}

TEST_F(BuiltInPictures, IconOfEachDepthReadAsTheGeneralImageReaderReadsIt)
{
    // Width 1 leaves a row almost all padding, 5 ends inside a byte at 1 and 4 bits, and 33 pushes
    // the mask row into a second group of four bytes.
    for (int bits : {1, 4, 8})
        for (int width : {1, 5, 33}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << width << " wide");
            QByteArray file = MadeIcon(bits, width);
            std::optional<std::vector<QImage>> images = DecodeIconFile(file);
            ASSERT_TRUE(images);
            ASSERT_EQ(images->size(), 1u);
            QBuffer buffer(&file);
            QImageReader reader(&buffer, "ico");
            // Premultiplied, every fully transparent pixel becomes zero, so a colour left under
            // the mask cannot make the images differ. A null image stays null when converted, so
            // the check below still catches a failed read.
            QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_FALSE(expected.isNull()) << reader.errorString().toStdString();
            EXPECT_EQ(images->front().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
        }
}

TEST_F(BuiltInPictures, IconReadAsTheGeneralImageReaderReadsIt)
{
    QFile file(":/assets/quarvella.ico");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    std::optional<std::vector<QImage>> images = DecodeIconFile(bytes);
    ASSERT_TRUE(images);
    EXPECT_EQ(DecodeBuiltInIcon("quarvella.ico"), *images);
    QImageReader reader(":/assets/quarvella.ico");
    ASSERT_EQ(int(images->size()), reader.imageCount());
    for (int i = 0; i < reader.imageCount(); ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ((*images)[size_t(i)].convertToFormat(QImage::Format_ARGB32_Premultiplied), expected) << "image " << i;
    }

    // What is not a whole icon of colour-table bitmaps is left to the general reader.
    auto changed = [&bytes](int at, char value) {
        // Works on a copy, so each refused file differs from the good one in a single byte.
        QByteArray b = bytes;
        b[at] = value;
        return b;
    };
    // The offsets rely on the first image's header starting at byte 38, behind a directory of two
    // entries (6 + 2 * 16). An icon with another number of images would move it, and these changes
    // would hit other fields.
    const struct {
        const char* name;
        QByteArray file;
    } refused[] = {
        {"empty", {}},
        {"directory cut short", bytes.left(20)},
        {"last image cut short", bytes.left(bytes.size() - 1)},
        {"not an icon (a cursor)", changed(2, 2)},
        {"no images", changed(4, 0)},
        {"image beyond the file", changed(6 + 12 + 3, 0x7F)},
        {"24 bits per pixel", changed(38 + 14, 24)},
        {"compressed", changed(38 + 16, 1)},
        {"odd doubled height", changed(38 + 8, 63)},
        {"a PNG image", changed(38, char(0x89))},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(DecodeIconFile(c.file)) << c.name;
}
