#pragma once
// The sizes of the bitmaps built into the program, listed by the build from their
// headers, so that naming a picture never reads its data.
#include <QSize>
#include <string_view>

// The size of the built-in bitmap of that asset name ("cover.bmp"), or an
// invalid size when the list has no such picture.
QSize BuiltInPictureSize(std::string_view name);
