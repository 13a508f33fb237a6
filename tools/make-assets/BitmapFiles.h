#pragma once

#include <QImage>
#include <QString>

#include <vector>

// Writers for the two picture formats the launcher embeds. Both are written byte by byte
// so that the files have exactly the layout the window descriptions promise, whatever the
// image plugins of the installed Qt would choose. The icon theme's PNGs are installed, not
// embedded, and only need to be PNGs.

// An uncompressed 24-bit bitmap: file header, 40-byte info header, bottom-up rows padded
// to four bytes. Throws std::runtime_error when the file cannot be written.
void writeBmp24(const QImage& image, const QString& path);

// An icon file holding one 8-bit image per entry of `images`, each with its own 256-colour
// palette and a 1-bit mask made from the alpha channel (alpha below half is transparent).
void writeIco8(const std::vector<QImage>& images, const QString& path);

// A 32-bit PNG with its alpha channel, compressed as far as the format goes. Throws
// std::runtime_error when the file cannot be written.
void writePng(const QImage& image, const QString& path);

// Reduces an image to at most `colours` colours by median cut. The opaque pixels decide
// the palette; the result maps every pixel to its nearest palette entry.
struct IndexedImage {
    std::vector<QRgb> palette;
    std::vector<unsigned char> indices;  // row-major, top row first
    std::vector<bool> transparent;       // same layout as indices
};
IndexedImage quantize(const QImage& image, int colours);
