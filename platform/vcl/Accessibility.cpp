/*
 * Describes forms, their surfaces and the controls painted on them to assistive technology through
 * Qt's accessibility interfaces. Qt asks the installed factory for the interface of a window or
 * surface widget. Painted controls have no widget, so the factory cannot serve them: they get a
 * separate interface, built through NewGraphicAccessible and reached through their surface.
 * Questions about children, focus and presses all go back to the ControlSurface, which holds the
 * list of controls and the focused one.
 */
#include "platform/vcl/Accessibility.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <algorithm>

#include "platform/vcl/ControlSurface.h"
#include "platform/vcl/FormWindow.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

namespace {

QAccessible::Role FormRole(const TForm& form)
{
    return form.BorderStyle() == TFormBorderStyle::bsDialog ? QAccessible::Dialog : QAccessible::Window;
}

// A form's client area or a panel. Its children are its controls, windowed and painted
// alike, in reading order. It takes the keyboard focus only on behalf of the picture
// chosen in it, so it is no focus target of its own and has no action.
class SurfaceAccessible : public QAccessibleWidget {
public:
    // The role is settled here once, so the surface must already have its control: a form's
    // surface is a client area, any other a pane.
    explicit SurfaceAccessible(ControlSurface* surface)
        : QAccessibleWidget(surface, dynamic_cast<TForm*>(surface->Control()) ? QAccessible::Client : QAccessible::Pane)
    {
    }

    // The list is fetched anew for every question, here and in child and indexOfChild, so an index
    // is valid only until the controls change.
    int childCount() const override { return static_cast<int>(Surface()->AccessibleControls().size()); }

    QAccessibleInterface* child(int index) const override
    {
        std::vector<TControl*> controls = Surface()->AccessibleControls();
        if (index < 0 || index >= static_cast<int>(controls.size()))
            return nullptr;
        return InterfaceOf(controls[index]);
    }

    // Matches by pointer, so it relies on InterfaceOf giving the same object for a control each
    // time. An interface that belongs to no listed control gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        std::vector<TControl*> controls = Surface()->AccessibleControls();
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (InterfaceOf(controls[i]) == child)
                return static_cast<int>(i);
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates, while the controls' bounds are relative to the
        // surface.
        QPoint at = Surface()->mapFromGlobal(QPoint(x, y));
        std::vector<TControl*> controls = Surface()->AccessibleControls();
        // Windowed controls cover the painted ones beneath them.
        for (TControl* c : controls)
            if (dynamic_cast<TWinControl*>(c) && c->BoundsRect().contains(at))
                return InterfaceOf(c);
        TGraphicControl* painted = Surface()->Control()->GraphicControlAt(at);
        // A painted control missing from the accessible list is not reported, so childAt never
        // names something that child cannot reach.
        if (painted && std::find(controls.begin(), controls.end(), painted) != controls.end())
            return InterfaceOf(painted);
        return nullptr;
    }

    // While a painted control is the chosen one, the keyboard focus sits on the surface widget
    // itself. Qt's own search looks at widgets and would miss it, so that case is answered first.
    QAccessibleInterface* focusChild() const override
    {
        if (Surface()->hasFocus() && Surface()->Focused())
            return Surface()->AccessibleFor(Surface()->Focused());
        return QAccessibleWidget::focusChild();
    }

    QAccessible::State state() const override
    {
        // The base class derives these two flags from the widget, which does take the focus, so
        // they are cleared to leave the focus to the chosen picture.
        QAccessible::State state = QAccessibleWidget::state();
        state.focusable = false;
        state.focused = false;
        return state;
    }

    QStringList actionNames() const override { return {}; }
    void doAction(const QString&) override {}

private:
    // The cast holds because the constructor accepts nothing but a ControlSurface.
    ControlSurface* Surface() const { return static_cast<ControlSurface*>(widget()); }

    // A windowed control answers through its own widget, a painted one through the surface. The
    // static cast relies on every control in the list being one of these two kinds.
    QAccessibleInterface* InterfaceOf(TControl* control) const
    {
        if (auto* windowed = dynamic_cast<TWinControl*>(control))
            return QAccessible::queryAccessibleInterface(windowed->Widget());
        return Surface()->AccessibleFor(static_cast<TGraphicControl*>(control));
    }
};

// A picture or a label, drawn by the surface it lies on. A picture that carries a
// command is a push button; the others are an image or a text.
class GraphicAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    GraphicAccessible(ControlSurface* surface, TGraphicControl* control) : surface_(surface), control_(control) {}

    // The surface drops this interface with the control, before either goes.
    bool isValid() const override { return !surface_.isNull(); }
    // There is no QObject behind a painted control, so validity hangs on the surface instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return surface_->window()->windowHandle(); }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(surface_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // An explicit accessible name wins, then a label's caption. A picture without a name reports
    // an empty one, and text kinds other than name and description are empty.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Description)
            return QString::fromStdString(control_->AccessibleDescription());
        if (t != QAccessible::Name)
            return {};
        if (!control_->AccessibleName().empty())
            return QString::fromStdString(control_->AccessibleName());
        if (auto* label = dynamic_cast<TLabel*>(control_))
            return QString::fromStdString(label->Caption());
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        QRect bounds = control_->BoundsRect();
        // Only the corner is moved to screen coordinates: bounds at (10, 20) on a surface whose
        // corner is at (100, 200) give (110, 220), with the size unchanged.
        return QRect(surface_->mapToGlobal(bounds.topLeft()), bounds.size());
    }

    QAccessible::Role role() const override
    {
        // The command is tested first, so a label that carries one is a button too.
        if (control_->HasCommand())
            return QAccessible::PushButton;
        return dynamic_cast<TLabel*>(control_) ? QAccessible::StaticText : QAccessible::Graphic;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        // Visibility is taken from the surface alone.
        if (!surface_->isVisible())
            state.invisible = state.offscreen = true;
        if (control_->HasCommand()) {
            state.focusable = true;
            // Both parts are needed: the surface may remember a chosen control while the keyboard
            // focus is elsewhere.
            state.focused = surface_->hasFocus() && surface_->Focused() == control_;
            state.disabled = !surface_->isEnabled() || surface_->Blocked();
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Offered under the same condition as the button role, so a plain image or text never
        // appears to be pressable.
        if (type == QAccessible::ActionInterface && control_->HasCommand())
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        return control_->HasCommand() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& action) override
    {
        // Any other action name, or a control without a command, is ignored.
        if (action == pressAction() && control_->HasCommand())
            surface_->PressLater(control_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<ControlSurface> surface_;
    TGraphicControl* control_;
};

// The class name Qt passes is not used, as the casts decide. A null result lets Qt go on to its
// other factories, so ordinary widgets keep their standard interfaces.
QAccessibleInterface* FormsAccessibleFactory(const QString&, QObject* object)
{
    if (auto* window = dynamic_cast<FormWindow*>(object))
        return new QAccessibleWidget(window, FormRole(*window->Form()));
    if (auto* surface = dynamic_cast<ControlSurface*>(object))
        return new SurfaceAccessible(surface);
    return nullptr;
}

}  // namespace

// Has to run before anything asks for a form's interface, because Qt keeps the first one it makes
// for an object.
void InstallAccessibility()
{
    QAccessible::installFactory(FormsAccessibleFactory);
}

// The way in for code outside, since the class itself is local to this file. The result is newly
// allocated and is the caller's to register and release.
QAccessibleInterface* NewGraphicAccessible(ControlSurface* surface, TGraphicControl* control)
{
    return new GraphicAccessible(surface, control);
}
