#include "platform/vcl/Graphics.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>
#include <algorithm>
#include <map>
#include <vector>

#include "platform/pictures/BuiltInPictures.h"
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

struct TPicture::Asset {
    std::string name;  // empty for a picture that the program made
    QSize size;
    QImage image;
    bool decoded = false;
};

namespace {

// The file a picture is drawn from, and how many of the screen's pixels each of its
// pixels is: on a screen scaled by two, a picture painted at twice the size
// ("cover@2x.bmp" beside "cover.bmp") is drawn in its place, pixel for pixel, rather than
// the stated one stretched.
struct Source {
    std::string name;
    int ratio;
};

// The name of the picture painted at twice the size, where there is one; else empty.
std::string TwiceTheSize(const std::string& name, QSize size)
{
    auto dot = name.rfind('.');
    std::string twiceName = name.substr(0, dot) + "@2x" + (dot == std::string::npos ? "" : name.substr(dot));
    return BuiltInPictureSize(twiceName) == size * 2 ? twiceName : std::string();
}

Source SourceOf(const std::string& name, QSize size)
{
    if (qGuiApp && qGuiApp->devicePixelRatio() >= 2)
        if (std::string twiceName = TwiceTheSize(name, size); !twiceName.empty())
            return {twiceName, 2};
    return {name, 1};
}

// The picture's pixels; its device pixel ratio keeps its size on the window the same
// whichever file it came from.
QImage DecodePicture(const std::string& name, QSize size)
{
    Source source = SourceOf(name, size);
    QImage image = DecodeBuiltInPicture(source.name);
    image.setDevicePixelRatio(source.ratio);
    return image;
}

}  // namespace

TPicture::TPicture(const std::string& assetName)
{
    // Several windows show the same picture: while one of them holds it, the others get
    // the same one and it is decoded once.
    static std::map<std::string, std::weak_ptr<Asset>, std::less<>> inUse;
    if ((asset_ = inUse[assetName].lock()))
        return;
    // The size tells that the picture is there, without decoding it.
    QSize size = BuiltInPictureSize(assetName);
    if (!size.isValid())
        throw FormValueError("no picture named " + assetName);
    asset_ = std::make_shared<Asset>(Asset{assetName, size, {}, false});
    inUse[assetName] = asset_;
}

TPicture::TPicture(QImage image)
{
    if (!image.isNull())
        asset_ = std::make_shared<Asset>(Asset{{}, image.size(), std::move(image), true});
}

QSize TPicture::Size() const
{
    return asset_ ? asset_->size : QSize();
}

const QImage& TPicture::Image() const
{
    static const QImage none;
    if (!asset_)
        return none;
    if (!asset_->decoded) {
        asset_->decoded = true;
        asset_->image = DecodePicture(asset_->name, asset_->size);
    }
    return asset_->image;
}

QSize TPicture::Pixels() const
{
    if (!asset_ || asset_->name.empty())
        return asset_ ? asset_->image.size() : QSize();
    return asset_->size * SourceOf(asset_->name, asset_->size).ratio;
}

void TPicture::DecodeInBands(QSize pixels, const std::function<void(const QImage& band, int top)>& draw) const
{
    if (!asset_ || pixels.isEmpty())
        return;
    if (!asset_->name.empty() && DecodeBuiltInPictureInBands(SourceOf(asset_->name, asset_->size).name, pixels, draw))
        return;
    const QImage& whole = Image();
    draw(whole.size() == pixels ? whole : whole.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation), 0);
}

void TPicture::Release() const
{
    if (!asset_ || asset_->name.empty())
        return;
    asset_->image = QImage();
    asset_->decoded = false;
}

TPicture TPicture::AtTwiceTheSize() const
{
    if (!asset_ || asset_->name.empty())
        return *this;
    std::string twiceName = TwiceTheSize(asset_->name, asset_->size);
    return twiceName.empty() ? *this : TPicture(twiceName);
}

QImage LoadAsset(const std::string& name)
{
    TPicture picture(name);
    return picture.Image();
}

QIcon LoadIcon(const std::string& name)
{
    // Each window that shows the icon, and the application for the windows that have
    // none of their own, takes this one: an icon file read again would be decoded again.
    static std::map<std::string, QIcon, std::less<>> decoded;
    auto it = decoded.find(name);
    if (it != decoded.end())
        return it->second;
    QIcon icon;
    for (const QImage& image : DecodeBuiltInIcon(name))
        icon.addPixmap(QPixmap::fromImage(image));
    if (icon.isNull())
        throw FormValueError("no picture named " + name);
    decoded.emplace(name, icon);
    return icon;
}
