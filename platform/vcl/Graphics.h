#pragma once
// Colours, fonts and pictures as window descriptions give them.
#include <QColor>
#include <QFont>
#include <QImage>
#include <cstdint>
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

// The pictures built into the program, by asset name ("quarvella-cover.bmp").
// Throws FormValueError when there is no such picture.
QImage LoadAsset(const std::string& name);
