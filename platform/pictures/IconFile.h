#pragma once
// The images of an icon file, read without Qt's image plugins: an icon of images with a
// colour table, as the program's own is, is a few thousand pixels that a plugin lookup
// and a general reader would cost far more to decode than the pixels themselves.
#include <QByteArrayView>
#include <QImage>
#include <optional>
#include <vector>

// Every image of the icon file, as 32-bit images whose alpha comes from the file's mask;
// nothing when the file is not one or holds an image that is not a bitmap of 1, 4 or 8
// bits per pixel with its colour table (such as a compressed one), which the general
// reader is left to read.
std::optional<std::vector<QImage>> DecodeIconFile(QByteArrayView file);
