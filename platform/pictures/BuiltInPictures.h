#pragma once
// The pictures built into the program, by file name in one resource folder: its size, its
// pixels whole or a band of rows at a time, an icon's images. Bitmaps of 24 bits per pixel
// and icons of colour-table images are read in place by the program itself; any other
// picture by Qt's image reader.
#include <QImage>
#include <QSize>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The resource folder that the names below are looked up in, such as ":/pictures/".
void SetPictureFolder(std::string folder);

// The size of the built-in picture of that name, from its header alone; an invalid size
// when there is no such picture.
QSize BuiltInPictureSize(std::string_view name);

// Its pixels, decoded now; a null image when there is no such picture.
QImage DecodeBuiltInPicture(std::string_view name);

// The picture over that many pixels, its own or a stretch of it in which each pixel is
// the nearest of its own, for one painting: decoded a band of rows at a time, each handed
// to `draw` with the row it starts at, the pages of the picture it was read from given
// back as the decoding moves on. A picture then never lies whole in memory to be drawn
// once. False, drawing nothing, for a picture that is not a bitmap read in place.
bool DecodeBuiltInPictureInBands(std::string_view name, QSize pixels,
                                 const std::function<void(const QImage& band, int top)>& draw);

// Every image of the built-in icon of that name; none when there is no such icon.
std::vector<QImage> DecodeBuiltInIcon(std::string_view name);
