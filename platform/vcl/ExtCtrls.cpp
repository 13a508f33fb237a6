#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/ControlSurface.h"

#include <QPainter>
#include <QTimer>
#include <cmath>

#include "platform/vcl/Application.h"
#include "platform/vcl/Properties.h"

void TImage::SetPicture(TPicture picture)
{
    picture_ = std::move(picture);
    Update();
}

void TImage::ChangeScale(const LayoutScale& scale)
{
    TGraphicControl::ChangeScale(scale);
    grown_ = scale.measured > scale.designed;
    Update();
}

void TImage::Update()
{
    // Only the size is needed now; the pixels wait for the first painting.
    if (autoSize_ && !picture_.Empty())
        SetBounds(Left(), Top(), picture_.Size().width(), picture_.Size().height());
    Invalidate();
}

namespace {

// The picture with its transparent colour, that of its bottom-left pixel, left out.
QImage WithoutTransparentColour(const QImage& picture)
{
    if (picture.isNull())
        return picture;
    QRgb key = picture.pixel(0, picture.height() - 1);
    QImage keyed = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF))
                line[x] = 0;
    }
    return keyed;
}

// Whether a picture of that many pixels, stretched over that many, shows the stretch.
// Smoothing blends every pixel with its neighbours: worth it where the stretch is plain,
// as for a strip of lettering four rows taller than drawn, but over a picture a few rows
// short of its place it would only soften all of it to spread those rows, and cost more
// than the rest of the window's first painting.
bool StretchShows(QSize pixels, QSizeF over)
{
    constexpr qreal unseen = 0.05;
    return std::abs(over.width() / pixels.width() - 1) > unseen
           || std::abs(over.height() / pixels.height() - 1) > unseen;
}

}  // namespace

void TImage::Paint(QPainter& painter)
{
    if (picture_.Empty())
        return;
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize over = (QSizeF(Width(), Height()) * scale).toSize();
    const QSize own = picture_.Pixels();
    // Drawn pixel for pixel, at its own size or stretched sharp, a picture is decoded a
    // band at a time as it is drawn; the backing store keeps what is on screen.
    const bool pixelForPixel = stretch_ ? !StretchShows(own, over) : own == (QSizeF(picture_.Size()) * scale).toSize();
    if (pixelForPixel && !transparent_) {
        const QSize size = picture_.Size();
        painter.save();
        if (center_ && !stretch_)
            painter.translate((Width() - size.width()) / 2, (Height() - size.height()) / 2);
        painter.scale(1 / scale, 1 / scale);
        picture_.DecodeInBands(stretch_ ? over : own,
                               [&painter](const QImage& band, int top) { painter.drawImage(0, top, band); });
        painter.restore();
        return;
    }
    // Stretched over more pixels than its own (its window's layout grown with the
    // screen's density), a picture is drawn from the one painted at twice its size,
    // which keeps the detail a stretch of its own pixels would blur.
    const bool enlarged = stretch_ && grown_ && (over.width() > own.width() || over.height() > own.height());
    const TPicture source = enlarged ? picture_.AtTwiceTheSize() : picture_;
    QImage drawn = source.Image();
    if (transparent_)
        drawn = WithoutTransparentColour(drawn);
    if (stretch_) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, StretchShows(source.Pixels(), over));
        painter.drawImage(QRect(0, 0, Width(), Height()), drawn);
    } else if (center_) {
        QSize size = drawn.deviceIndependentSize().toSize();
        painter.drawImage((Width() - size.width()) / 2, (Height() - size.height()) / 2, drawn);
    } else {
        painter.drawImage(0, 0, drawn);
    }
    // The window's backing store keeps what is on screen; the decoded pixels would only
    // double it. A later painting, which is rare (a window shown again, a focus ring),
    // decodes them again.
    source.Release();
}

bool TImage::SetProperty(std::string_view name, const FormValue& value, FormBinder& binder)
{
    static const PropertyTable<TImage> properties = {
        {"Picture", [](auto& i, auto& v, auto&) { i.SetPicture(TPicture(v.AsString())); }},
        {"Stretch", [](auto& i, auto& v, auto&) { i.stretch_ = v.AsBool(); }},
        {"Center", [](auto& i, auto& v, auto&) { i.center_ = v.AsBool(); }},
        {"AutoSize", [](auto& i, auto& v, auto&) { i.autoSize_ = v.AsBool(); }},
        {"Transparent", [](auto& i, auto& v, auto&) { i.transparent_ = v.AsBool(); }},
    };
    if (!properties.Set(*this, name, value, binder))
        return TGraphicControl::SetProperty(name, value, binder);
    Update();
    return true;
}

TPanel::TPanel(TComponent* AOwner) : TWinControl(AOwner, new ControlSurface(this)) {}

void TPanel::SetCaption(std::string caption)
{
    caption_ = std::move(caption);
    Invalidate();
}

bool TPanel::SetProperty(std::string_view name, const FormValue& value, FormBinder& binder)
{
    static constexpr Named<TBevelCut> bevels[] = {
        {"bvNone", TBevelCut::bvNone},
        {"bvLowered", TBevelCut::bvLowered},
        {"bvRaised", TBevelCut::bvRaised},
    };
    static const PropertyTable<TPanel> properties = {
        {"Caption", [](auto& p, auto& v, auto&) { p.SetCaption(v.AsString()); }},
        {"BevelOuter", [](auto& p, auto& v, auto&) { p.bevelOuter_ = FromName(bevels, v.AsIdent(), "bevel"); }},
        {"BevelInner", [](auto& p, auto& v, auto&) { p.bevelInner_ = FromName(bevels, v.AsIdent(), "bevel"); }},
        {"BevelWidth", [](auto& p, auto& v, auto&) { p.bevelWidth_ = v.AsInt(); }},
    };
    if (!properties.Set(*this, name, value, binder))
        return TWinControl::SetProperty(name, value, binder);
    Invalidate();
    return true;
}

void TPanel::PaintBackground(QPainter& painter)
{
    QRect r(0, 0, Width(), Height());
    painter.fillRect(r, ToQColor(Color()));
    const QColor light(255, 255, 255), shadow(128, 128, 128);
    auto frame = [&](TBevelCut cut) {
        if (cut == TBevelCut::bvNone)
            return;
        const QColor& topLeft = cut == TBevelCut::bvRaised ? light : shadow;
        const QColor& bottomRight = cut == TBevelCut::bvRaised ? shadow : light;
        for (int i = 0; i < bevelWidth_; ++i) {
            painter.fillRect(r.left(), r.top(), r.width(), 1, topLeft);
            painter.fillRect(r.left(), r.top(), 1, r.height(), topLeft);
            painter.fillRect(r.left(), r.bottom(), r.width(), 1, bottomRight);
            painter.fillRect(r.right(), r.top(), 1, r.height(), bottomRight);
            r.adjust(1, 1, -1, -1);
        }
    };
    frame(bevelOuter_);
    frame(bevelInner_);
    if (!caption_.empty()) {
        painter.setFont(Font().ToQFont());
        painter.setPen(ToQColor(Font().Color));
        painter.drawText(r, Qt::AlignCenter, QString::fromStdString(caption_));
    }
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner), timer_(std::make_unique<QTimer>())
{
    // A coarse timer may fire up to a twentieth of its interval early; a tick must never
    // come before its interval has passed.
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Tick(); });
}

TTimer::~TTimer() = default;

void TTimer::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(int interval)
{
    interval_ = interval;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
    onTimer_ = std::move(handler);
    UpdateTimer();
}

bool TTimer::Running() const
{
    return timer_->isActive();
}

void TTimer::Tick()
{
    DispatchEvent(onTimer_, this);
}

void TTimer::UpdateTimer()
{
    timer_->stop();
    if (enabled_ && interval_ > 0 && onTimer_)
        timer_->start(interval_);
}

bool TTimer::SetProperty(std::string_view name, const FormValue& value, FormBinder& binder)
{
    static const PropertyTable<TTimer> properties = {
        {"Enabled", [](auto& t, auto& v, auto&) { t.SetEnabled(v.AsBool()); }},
        {"Interval", [](auto& t, auto& v, auto&) { t.SetInterval(v.AsInt()); }},
        {"OnTimer", [](auto& t, auto& v, auto& binder) { t.SetOnTimer(binder.Handler(v)); }},
    };
    return properties.Set(*this, name, value, binder) || TComponent::SetProperty(name, value, binder);
}
