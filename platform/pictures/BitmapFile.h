#pragma once
// The rows of an uncompressed bitmap of 24 bits per pixel, read without Qt's image
// plugins: the general image reader looks for the format's handler among its plugins for
// every picture it opens, which costs more than reading a whole bitmap.
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <optional>
#include <utility>

// Where the rows of such a bitmap lie in its file.
struct BitmapLayout {
    QSize size;
    qsizetype bottomRow;  // offset of the first row stored, the one drawn at the bottom
    qsizetype stride;
};

// The layout of a bottom-up, uncompressed bitmap of 24 bits per pixel whose rows all lie
// within the file; nothing for any other file, which the general reader is left to read.
std::optional<BitmapLayout> BitmapLayoutOf(QByteArrayView file);

// Rows `top` onwards of the bitmap over `pixels`, its own size or a stretch of it in
// which each pixel is the nearest of the bitmap's own, into the rows of `into`, a 32-bit
// image as wide as `pixels`. Returns where in the file the rows read lie, [first, end).
std::pair<qsizetype, qsizetype> DecodeBitmapRows(QByteArrayView file, const BitmapLayout& layout, QSize pixels, int top,
                                                 QImage& into);
