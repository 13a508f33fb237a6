#pragma once
// Pictures, panels and timers.
#include <QImage>
#include <memory>
#include <string>

#include "platform/vcl/Controls.h"

class QTimer;

enum class TBevelCut { bvNone, bvLowered, bvRaised };

// A picture: stretched to its rectangle, centred in it, or at natural size from its
// top-left corner and clipped. Transparent leaves out the pixels that have the colour
// of the bitmap's bottom-left pixel.
class TImage : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

    // The bitmap, decoded when asked for.
    const QImage& Picture() const { return picture_.Image(); }
    void SetPicture(TPicture picture);
    bool Stretch() const { return stretch_; }
    bool AutoSize() const { return autoSize_; }
    bool Transparent() const { return transparent_; }

    void Paint(QPainter& painter) override;
    bool SetProperty(std::string_view name, const FormValue& value, FormBinder& binder) override;
    // A picture sized to its bitmap keeps that size, drawn pixel for pixel.
    void ChangeScale(const LayoutScale& scale) override;

private:
    void Update();

    TPicture picture_;
    bool grown_ = false;  // its window's layout grew with the screen's density
    bool stretch_ = false;
    bool center_ = false;
    bool autoSize_ = false;
    bool transparent_ = false;
};

// A bevelled panel with a caption centred in it; it covers the pictures and labels of
// its parent beneath it.
class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* AOwner);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool SetProperty(std::string_view name, const FormValue& value, FormBinder& binder) override;

protected:
    void PaintBackground(QPainter& painter) override;

private:
    std::string caption_;
    TBevelCut bevelOuter_ = TBevelCut::bvRaised;
    TBevelCut bevelInner_ = TBevelCut::bvNone;
    int bevelWidth_ = 1;
};

// Calls OnTimer every Interval milliseconds on the UI thread while enabled. Every
// change of Enabled, Interval or OnTimer starts the count again.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    void SetInterval(int interval);
    void SetOnTimer(TNotifyEvent handler);
    bool Running() const;
    // Delivers one tick: every timeout of the timer calls it, and tests call it instead
    // of waiting.
    void Tick();

    bool SetProperty(std::string_view name, const FormValue& value, FormBinder& binder) override;

private:
    void UpdateTimer();

    std::unique_ptr<QTimer> timer_;
    bool enabled_ = true;
    int interval_ = 1000;
    TNotifyEvent onTimer_;
};
