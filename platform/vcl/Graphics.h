#pragma once
// Colours, fonts and pictures as window descriptions give them.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct FormValue;
class FormBinder;

// 0x00BBGGRR for plain colours; system colours have the top bit set.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clWindowText = 0x80000008;

// Reads a colour from a description: a name such as clSilver or a number.
TColor ColorFromValue(const FormValue& value);
QColor ToQColor(TColor color);

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

struct TFont {
    std::string Name = "MS Sans Serif";
    int Height = -11;  // negative: the character height in pixels
    std::string Charset = "DEFAULT_CHARSET";
    TColor Color = clWindowText;
    std::vector<TFontStyle> Style;

    bool HasStyle(TFontStyle s) const;
    // Applies Font.Name, Font.Height, Font.Charset, Font.Color or Font.Style; false for others.
    bool SetProperty(std::string_view name, const FormValue& value, FormBinder& binder);
    QFont ToQFont() const;
};

// A picture built into the program, by file name ("cover.bmp"). Naming one checks that
// it exists and takes its size from its header, without decoding it; its pixels are
// decoded when it is drawn or its pixels are asked for, so the pictures of windows that
// are not on screen yet cost neither time nor memory at start-up. Pictures of the same
// name share one decoded image while any of them lives.
class TPicture {
public:
    TPicture() = default;
    // Throws FormValueError when there is no such picture.
    explicit TPicture(const std::string& assetName);
    // A picture made by the program rather than read from the assets.
    explicit TPicture(QImage image);

    bool Empty() const { return !asset_; }
    QSize Size() const;
    // How many pixels of the screen's own the picture's pixels are: Size() unless the
    // screen is scaled and a picture painted for that scale is drawn in its place.
    QSize Pixels() const;
    const QImage& Image() const;
    // The picture over that many pixels, its own or a stretch of it in which each pixel is
    // the nearest of its own, for one painting: decoded a band of rows at a time, each
    // handed to `draw` with the row it starts at (BuiltInPictures.h). A picture never
    // lies whole in memory to be drawn once.
    void DecodeInBands(QSize pixels, const std::function<void(const QImage& band, int top)>& draw) const;
    // Gives the decoded pixels of a built-in picture back; the next Image() decodes
    // them again, the same. A picture the program made has nothing to decode from and
    // keeps them.
    void Release() const;
    // The same picture painted at twice its size ("cover@2x.bmp" beside "cover.bmp"),
    // or this one where there is none.
    TPicture AtTwiceTheSize() const;

private:
    struct Asset;
    std::shared_ptr<Asset> asset_;
};

// The picture decoded now; throws FormValueError when there is no such picture.
QImage LoadAsset(const std::string& name);

// An icon built into the program, with every size it holds. It is decoded once and the
// same icon serves every window that shows it. Throws FormValueError when there is none.
QIcon LoadIcon(const std::string& name);
