#include "platform/vcl/Graphics.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <map>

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

QImage LoadAsset(const std::string& name)
{
    // Several windows show the same picture: it is decoded once and shared.
    static std::map<std::string, QImage, std::less<>> decoded;
    auto it = decoded.find(name);
    if (it != decoded.end())
        return it->second;
    QImage image(":/assets/" + QString::fromStdString(name));
    if (image.isNull())
        throw FormValueError("no picture named " + name);
    decoded.emplace(name, image);
    return image;
}
