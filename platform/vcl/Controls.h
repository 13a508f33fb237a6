#pragma once
// Controls: things with a place in a window. Graphic controls (pictures, labels) have no
// window of their own and are painted by their parent in creation order; windowed
// controls (panels, buttons, forms) are Qt widgets and cover the graphic ones beneath.
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/LayoutScaling.h"

class QPainter;
class TWinControl;

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return bounds_.x(); }
    int Top() const { return bounds_.y(); }
    int Width() const { return bounds_.width(); }
    int Height() const { return bounds_.height(); }
    QRect BoundsRect() const { return bounds_; }
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    virtual void SetBounds(int left, int top, int width, int height);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool visible);

    // Hints: ShowHint follows the parent's while ParentShowHint is set; an empty Hint
    // is taken from the nearest parent that has one.
    const std::string& Hint() const { return hint_; }
    void SetHint(std::string hint) { hint_ = std::move(hint); }
    bool ShowHint() const;
    void SetShowHint(bool show);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool v) { parentShowHint_ = v; }
    std::string EffectiveHint() const;

    // What assistive technology calls the control and says of it, for what its caption
    // or picture cannot say in words: the name of the command a picture carries, the
    // words a picture shows.
    const std::string& AccessibleName() const { return accessibleName_; }
    virtual void SetAccessibleName(std::string name) { accessibleName_ = std::move(name); }
    const std::string& AccessibleDescription() const { return accessibleDescription_; }
    virtual void SetAccessibleDescription(std::string text) { accessibleDescription_ = std::move(text); }

    // Colour and font follow the parent's until the control is given its own.
    TColor Color() const;
    void SetColor(TColor color);
    const TFont& Font() const;
    TFont& OwnFont();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    virtual void Click();
    virtual void DblClick();
    // Whether the control carries a command of the mouse.
    bool HasCommand() const { return OnClick || OnDblClick; }
    // Gives the control's command as the mouse gives it: a click where the control
    // handles clicks, otherwise a double click, which begins with a click. The keyboard
    // and assistive technology press a control through here.
    void Press();

    virtual void Invalidate();
    bool SetProperty(std::string_view name, const FormValue& value, FormBinder& binder) override;
    // Scales the control's place and size, and its own font, as its window's layout
    // grows with the screen's density (LayoutScaling). Right and bottom edges are scaled
    // as the left and top ones, so that controls that met still meet.
    virtual void ChangeScale(const LayoutScale& scale);

protected:
    QRect bounds_;

private:
    TWinControl* parent_ = nullptr;
    bool visible_ = true;
    std::string hint_;
    std::string accessibleName_;
    std::string accessibleDescription_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
    TFont font_;
    bool parentFont_ = true;
};

class TGraphicControl : public TControl {
public:
    using TControl::TControl;
    // Paints the control; the painter's origin is the control's top-left corner and it
    // is clipped to the control's rectangle.
    virtual void Paint(QPainter& painter) = 0;
    void Invalidate() override;
};

class TWinControl : public TControl {
public:
    // widget: the control's own window, made by the derived class.
    TWinControl(TComponent* AOwner, QWidget* widget);
    ~TWinControl() override;

    QWidget* Widget() const { return widget_; }
    // The widget that the control's children live in (a form's client area).
    virtual QWidget* ClientWidget() const { return widget_; }

    const std::vector<TControl*>& Controls() const { return controls_; }
    // The topmost visible graphic child at a point of the client area, or null.
    TGraphicControl* GraphicControlAt(QPoint point) const;

    void SetParent(TWinControl* parent) override;
    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void SetAccessibleName(std::string name) override;
    void SetAccessibleDescription(std::string text) override;
    void Invalidate() override;
    bool AdoptChild(TComponent* child) override;

    // Paints the background and then the graphic children, in creation order.
    virtual void PaintClient(QPainter& painter);

protected:
    // Draws what lies under the graphic children: by default the control's colour.
    virtual void PaintBackground(QPainter& painter);

private:
    friend class TControl;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);

    QPointer<QWidget> widget_;
    std::vector<TControl*> controls_;
};
