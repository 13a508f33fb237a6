/*
 * Keeps the tree of controls and turns changes to it into repaints and Qt widget updates. Setters
 * of place, visibility and colour store the value and call the virtual Invalidate, which marks a
 * graphic control's rectangle on its parent's client widget, or updates a windowed control's own
 * widget. Parent and child point at each other, and SetParent and the destructors keep both sides
 * in step through InsertControl and RemoveControl. Inherited colour, font and hints are looked up
 * through the parents at each read.
 */
#include "platform/vcl/Controls.h"
#include "platform/vcl/ControlSurface.h"

#include <QPainter>
#include <algorithm>

#include "platform/vcl/Application.h"
#include "platform/vcl/Properties.h"

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl()
{
    if (parent_)
        parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == parent_)
        return;
    if (parent_)
        parent_->RemoveControl(this);
    parent_ = parent;
    if (parent_)
        parent_->InsertControl(this);
    Invalidate();
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // Called on both sides of the change, so that the old rectangle and the new one are both
    // repainted.
    Invalidate();
    bounds_ = QRect(left, top, std::max(0, width), std::max(0, height));
    Invalidate();
}

void TControl::SetVisible(bool visible)
{
    visible_ = visible;
    Invalidate();
}

bool TControl::ShowHint() const
{
    if (parentShowHint_ && parent_)
        return parent_->ShowHint();
    return showHint_;
}

void TControl::SetShowHint(bool show)
{
    showHint_ = show;
    parentShowHint_ = false;
}

std::string TControl::EffectiveHint() const
{
    for (const TControl* c = this; c; c = c->parent_)
        if (!c->hint_.empty())
            return c->hint_;
    return {};
}

TColor TControl::Color() const
{
    if (parentColor_ && parent_)
        return parent_->Color();
    return color_;
}

void TControl::SetColor(TColor color)
{
    color_ = color;
    parentColor_ = false;
    Invalidate();
}

const TFont& TControl::Font() const
{
    if (parentFont_ && parent_)
        return parent_->Font();
    return font_;
}

TFont& TControl::OwnFont()
{
    if (parentFont_) {
        // The font in effect is copied while parentFont_ is still set, as Font() would otherwise
        // return font_ itself. A caller that then changes one attribute keeps the rest of the
        // inherited look.
        font_ = Font();
        parentFont_ = false;
    }
    return font_;
}

void TControl::Click()
{
    DispatchEvent(OnClick, this);
}

void TControl::DblClick()
{
    DispatchEvent(OnDblClick, this);
}

void TControl::Press()
{
    Click();
    if (!OnClick)
        DblClick();
}

void TControl::Invalidate() {}

void TControl::ChangeScale(const LayoutScale& scale)
{
    // The width comes from the two scaled edges. Were Of to turn 5 into 8 and 10 into 15, a
    // control at Left 5 with Width 5 would become 7 wide and still end where a neighbour at 10
    // starts.
    int left = scale.Of(Left()), top = scale.Of(Top());
    SetBounds(left, top, scale.Of(Left() + Width()) - left, scale.Of(Top() + Height()) - top);
    // An inherited font is left alone, because Font() reads it from the parent.
    if (!parentFont_)
        font_.Height = scale.Of(font_.Height);
}

bool TControl::SetProperty(std::string_view name, const FormValue& value, FormBinder& binder)
{
    static const PropertyTable<TControl> properties = {
        {"Left", [](auto& c, auto& v, auto&) { c.SetLeft(v.AsInt()); }},
        {"Top", [](auto& c, auto& v, auto&) { c.SetTop(v.AsInt()); }},
        {"Width", [](auto& c, auto& v, auto&) { c.SetWidth(v.AsInt()); }},
        {"Height", [](auto& c, auto& v, auto&) { c.SetHeight(v.AsInt()); }},
        {"Visible", [](auto& c, auto& v, auto&) { c.SetVisible(v.AsBool()); }},
        {"Hint", [](auto& c, auto& v, auto&) { c.SetHint(v.AsString()); }},
        {"ShowHint", [](auto& c, auto& v, auto&) { c.SetShowHint(v.AsBool()); }},
        {"AccessibleName", [](auto& c, auto& v, auto&) { c.SetAccessibleName(v.AsString()); }},
        {"AccessibleDescription", [](auto& c, auto& v, auto&) { c.SetAccessibleDescription(v.AsString()); }},
        {"ParentShowHint", [](auto& c, auto& v, auto&) { c.SetParentShowHint(v.AsBool()); }},
        {"Color", [](auto& c, auto& v, auto&) { c.SetColor(ColorFromValue(v)); }},
        {"ParentColor", [](auto& c, auto& v, auto&) { c.parentColor_ = v.AsBool(); }},
        {"ParentFont", [](auto& c, auto& v, auto&) { c.parentFont_ = v.AsBool(); }},
        {"OnClick", [](auto& c, auto& v, auto& binder) { c.OnClick = binder.Handler(v); }},
        {"OnDblClick", [](auto& c, auto& v, auto& binder) { c.OnDblClick = binder.Handler(v); }},
        // The pointer shape, tab order and tab stop are left to the platform.
        {"Cursor", [](auto&, auto&, auto&) {}},
        {"TabOrder", [](auto&, auto&, auto&) {}},
        {"TabStop", [](auto&, auto&, auto&) {}},
    };
    // "Font.Height" reaches the font as "Height". OwnFont() detaches the font from the parent's
    // even before the name is looked up.
    if (name.starts_with("Font."))
        return OwnFont().SetProperty(name.substr(5), value, binder);
    return properties.Set(*this, name, value, binder) || TComponent::SetProperty(name, value, binder);
}

void TGraphicControl::Invalidate()
{
    // The bounds are already in the coordinates of the parent's client area.
    if (Parent() && Parent()->ClientWidget())
        Parent()->ClientWidget()->update(BoundsRect());
}

TWinControl::TWinControl(TComponent* AOwner, QWidget* widget) : TControl(AOwner), widget_(widget) {}

TWinControl::~TWinControl()
{
    // Controls that outlive their parent (owned elsewhere) are left without one.
    for (TControl* c : std::vector<TControl*>(controls_))
        c->SetParent(nullptr);
    // Qt may have deleted the widget already, along with its parent widget; the QPointer is then
    // null and delete does nothing.
    delete widget_.data();
}

TGraphicControl* TWinControl::GraphicControlAt(QPoint point) const
{
    // Back to front, since the last one painted lies on top.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        auto* g = dynamic_cast<TGraphicControl*>(*it);
        if (g && g->Visible() && g->BoundsRect().contains(point))
            return g;
    }
    return nullptr;
}

void TWinControl::SetParent(TWinControl* parent)
{
    TControl::SetParent(parent);
    if (widget_ && parent && parent->ClientWidget()) {
        // Qt hides a widget that is given a new parent, so visibility is set last. Bounds stored
        // before there was a parent reach the widget here.
        widget_->setParent(parent->ClientWidget());
        widget_->setGeometry(BoundsRect());
        widget_->setVisible(Visible());
    }
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    TControl::SetBounds(left, top, width, height);
    if (widget_ && Parent())
        widget_->setGeometry(BoundsRect());
}

void TWinControl::SetVisible(bool visible)
{
    TControl::SetVisible(visible);
    if (widget_ && Parent())
        widget_->setVisible(visible);
}

void TWinControl::SetAccessibleName(std::string name)
{
    TControl::SetAccessibleName(std::move(name));
    // The argument has been moved from, so the stored text is read back.
    if (widget_)
        widget_->setAccessibleName(QString::fromStdString(AccessibleName()));
}

void TWinControl::SetAccessibleDescription(std::string text)
{
    TControl::SetAccessibleDescription(std::move(text));
    if (widget_)
        widget_->setAccessibleDescription(QString::fromStdString(AccessibleDescription()));
}

void TWinControl::Invalidate()
{
    if (widget_)
        widget_->update();
}

bool TWinControl::AdoptChild(TComponent* child)
{
    auto* control = dynamic_cast<TControl*>(child);
    if (!control)
        return false;
    control->SetParent(this);
    return true;
}

void TWinControl::InsertControl(TControl* control)
{
    // This order is the painting order, so a graphic control that changes parent lands above those
    // already there.
    controls_.push_back(control);
}

void TWinControl::RemoveControl(TControl* control)
{
    // The surface holds plain pointers to children, such as the focused one, so it is told before
    // the control goes. When ~TControl is the caller, the derived parts of the control are already
    // destroyed.
    if (auto* surface = dynamic_cast<ControlSurface*>(ClientWidget()))
        surface->Forget(control);
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

void TWinControl::PaintBackground(QPainter& painter)
{
    painter.fillRect(ClientWidget()->rect(), ToQColor(Color()));
}

void TWinControl::PaintClient(QPainter& painter)
{
    PaintBackground(painter);
    for (TControl* c : controls_) {
        auto* g = dynamic_cast<TGraphicControl*>(c);
        if (!g || !g->Visible() || g->Width() == 0 || g->Height() == 0)
            continue;
        painter.save();
        painter.translate(g->Left(), g->Top());
        // Set after the translation, so the clip is in the control's own coordinates; restore
        // undoes both before the next child.
        painter.setClipRect(0, 0, g->Width(), g->Height());
        g->Paint(painter);
        painter.restore();
    }
}
