#include "platform/vcl/Forms.h"
#include "platform/vcl/FormWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/desktop/FrameExtents.h"
#include "platform/desktop/ModalScope.h"
#include "platform/desktop/Placement.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/ControlSurface.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Properties.h"

FormWindow::FormWindow(TForm* form) : form_(form)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    client_ = new ControlSurface(form, this);
    layout->addWidget(client_);
}

bool FormWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        form_->Activated();
    return QWidget::event(event);
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    // The window decides for itself what a close request means.
    event->ignore();
    form_->CloseRequested();
}

void FormWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    form_->HoldSize();
    form_->Raise(form_->OnResize);
}

void FormWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
        form_->StateChanged();
    QWidget::changeEvent(event);
}

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner, new FormWindow(this))
{
    window_ = static_cast<FormWindow*>(Widget());
    TControl::SetVisible(false);
    SetColor(clBtnFace);
}

TForm::~TForm()
{
    BeforeDestruction();
    DestroyComponents();
}

void TForm::BeforeDestruction()
{
    if (destroying_)
        return;
    destroying_ = true;
    if (window_->isVisible())
        window_->hide();
    Raise(OnDestroy);
}

QWidget* TForm::ClientWidget() const
{
    return window_->Client();
}

void TForm::SetCaption(std::string caption)
{
    caption_ = std::move(caption);
    window_->setWindowTitle(QString::fromStdString(caption_));
}

int TForm::ClientWidth() const
{
    return window_->Client()->width();
}

int TForm::ClientHeight() const
{
    return window_->Client()->height();
}

void TForm::SetClientSize(int width, int height)
{
    clientSize_ = QSize(width, height);
    window_->Client()->resize(width, height);
    ApplyFrame();
    // The layout may have stretched the client area to the window's earlier, larger
    // size; the window takes the size the client area asks for, so that the next read
    // of ClientWidth or ClientHeight gives what was set.
    window_->resize(window_->minimumSize());
    window_->Client()->resize(width, height);
}

void TForm::SetBounds(int left, int top, int width, int height)
{
    TControl::SetBounds(left, top, width, height);
    window_->move(left, top);
}

void TForm::ApplyFrame()
{
    // The client area keeps the size the description gave (not the present one, which
    // is the whole screen's while the window is maximised); maximised, it grows and the
    // controls keep their places. A window the user may maximise but not drag to another
    // size tells the window manager it can grow, since managers offer maximise only to
    // windows that can, and holds its size itself (HoldSize).
    QSize client = clientSize_.isEmpty() ? window_->Client()->size() : clientSize_;
    if (!bounds_.isEmpty() && client.isEmpty())
        client = bounds_.size();
    window_->Client()->setMinimumSize(client);
    window_->layout()->activate();
    QSize outer = window_->sizeHint().expandedTo(window_->minimumSizeHint());
    bool fixed = FrameFor(borderStyle_, borderIcons_, formStyle_).sizing == FrameSizing::Fixed;
    bool enlarged = window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    window_->setMinimumSize(outer);
    if (fixed && !enlarged)
        window_->setMaximumSize(outer);
    else
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TForm::HoldSize()
{
    // A window manager lets the user drag the frame of a window that may be maximised;
    // whatever size the drag leaves, the window goes back to its own.
    if (FrameFor(borderStyle_, borderIcons_, formStyle_).sizing != FrameSizing::Maximisable)
        return;
    if (window_->windowState() != Qt::WindowNoState || window_->size() == window_->minimumSize())
        return;
    QMetaObject::invokeMethod(
        window_, [this] { ReturnToOwnSize(); }, Qt::QueuedConnection);
    // Most managers ignore what the window asks until the drag ends, and tell it nothing
    // when it does: the window asks again until it is shown at its own size.
    if (!sizeHold_) {
        sizeHold_ = new QTimer(window_);
        sizeHold_->setInterval(200);
        QObject::connect(sizeHold_, &QTimer::timeout, [this] { ReturnToOwnSize(); });
    }
    sizeAsks_ = 0;
    sizeHold_->start();
}

void TForm::ReturnToOwnSize()
{
    const QSize own = window_->minimumSize();
    // Five seconds after the last change of size at most: a window system that never
    // shows that very size is not asked for ever.
    if (window_->windowState() != Qt::WindowNoState || ShownSize(window_) == own || ++sizeAsks_ > 25) {
        if (sizeHold_)
            sizeHold_->stop();
        return;
    }
    // The window's own resize asks the window system even where Qt takes the size to be
    // the one it asked for last.
    window_->windowHandle()->resize(own);
}

void TForm::StateChanged()
{
    ApplyFrame();
    // A window whose frame has no minimise button is not to be minimised.
    if (!(window_->windowFlags() & Qt::WindowMinimizeButtonHint))
        BringBackFrom(window_, Qt::WindowMinimized);
}

bool TForm::SetProperty(std::string_view name, const FormValue& value, FormBinder& binder)
{
    static constexpr Named<TFormBorderStyle> borderStyles[] = {
        {"bsNone", TFormBorderStyle::bsNone},
        {"bsSingle", TFormBorderStyle::bsSingle},
        {"bsSizeable", TFormBorderStyle::bsSizeable},
        {"bsDialog", TFormBorderStyle::bsDialog},
    };
    static constexpr Named<TFormStyle> formStyles[] = {
        {"fsNormal", TFormStyle::fsNormal},
        {"fsStayOnTop", TFormStyle::fsStayOnTop},
    };
    static constexpr Named<TPosition> positions[] = {
        {"poDesigned", TPosition::poDesigned},
        {"poScreenCenter", TPosition::poScreenCenter},
    };
    static constexpr Named<TBorderIcon> borderIcons[] = {
        {"biSystemMenu", TBorderIcon::biSystemMenu},
        {"biMinimize", TBorderIcon::biMinimize},
        {"biMaximize", TBorderIcon::biMaximize},
        {"biHelp", TBorderIcon::biHelp},
    };
    static const PropertyTable<TForm> properties = {
        {"Caption", [](auto& f, auto& v, auto&) { f.SetCaption(v.AsString()); }},
        // Kept until the window is loaded, which sizes it once for both.
        {"ClientWidth",
         [](auto& f, auto& v, auto&) { f.clientSize_ = QSize(v.AsInt(), f.LoadedClientSize().height()); }},
        {"ClientHeight",
         [](auto& f, auto& v, auto&) { f.clientSize_ = QSize(f.LoadedClientSize().width(), v.AsInt()); }},
        // The outer size follows from the client size and the frame.
        {"Width", [](auto&, auto& v, auto&) { v.AsInt(); }},
        {"Height", [](auto&, auto& v, auto&) { v.AsInt(); }},
        {"BorderStyle", [](auto& f, auto& v, auto&) { f.borderStyle_ = FromName(borderStyles, v.AsIdent(), "value"); }},
        {"BorderIcons",
         [](auto& f, auto& v, auto&) {
             TBorderIcons icons;
             for (const std::string& icon : v.AsSet())
                 icons.insert(FromName(borderIcons, icon, "border icon"));
             f.borderIcons_ = icons;
         }},
        {"FormStyle", [](auto& f, auto& v, auto&) { f.formStyle_ = FromName(formStyles, v.AsIdent(), "value"); }},
        {"Position", [](auto& f, auto& v, auto&) { f.position_ = FromName(positions, v.AsIdent(), "value"); }},
        {"Icon",
         [](auto& f, auto& v, auto&) {
             f.iconName_ = v.AsString();
             LoadIcon(f.iconName_);
         }},
        {"Menu", [](auto& f, auto& v, auto&) { f.menuName_ = v.AsIdent(); }},
        {"ActiveControl", [](auto& f, auto& v, auto&) { f.activeControlName_ = v.AsIdent(); }},
        // The density the layout was made for. The text height its font gave there is
        // that of the face that stands in for the designer's, measured (ScaleToScreen).
        {"PixelsPerInch", [](auto& f, auto& v, auto&) { f.designedDensity_ = v.AsInt(); }},
        {"TextHeight", [](auto&, auto& v, auto&) { v.AsInt(); }},
        // The client area never scrolls: its controls always fit.
        {"OldCreateOrder", [](auto&, auto& v, auto&) { v.AsBool(); }},
        {"Scaled", [](auto&, auto& v, auto&) { v.AsBool(); }},
        {"VertScrollBar.Visible", [](auto&, auto& v, auto&) { v.AsBool(); }},
        {"HorzScrollBar.Visible", [](auto&, auto& v, auto&) { v.AsBool(); }},
        {"HorzScrollBar.Tracking", [](auto&, auto& v, auto&) { v.AsBool(); }},
        {"OnActivate", [](auto& f, auto& v, auto& binder) { f.OnActivate = binder.Handler(v); }},
        {"OnCreate", [](auto& f, auto& v, auto& binder) { f.OnCreate = binder.Handler(v); }},
        {"OnDestroy", [](auto& f, auto& v, auto& binder) { f.OnDestroy = binder.Handler(v); }},
        {"OnResize", [](auto& f, auto& v, auto& binder) { f.OnResize = binder.Handler(v); }},
    };
    // Left and Top place the window's outer corner, as they do any control.
    return properties.Set(*this, name, value, binder) || TWinControl::SetProperty(name, value, binder);
}

void TForm::Loaded()
{
    BuildMenuBar();
    FindActiveControl();
    window_->Client()->UpdateKeyboardAccess();
    ApplyIcon();
    window_->setWindowFlags(FrameFor(borderStyle_, borderIcons_, formStyle_).flags);
    if (clientSize_.isValid())
        SetClientSize(clientSize_.width(), clientSize_.height());
    else
        ApplyFrame();
}

QSize TForm::LoadedClientSize() const
{
    return clientSize_.isValid() ? clientSize_ : window_->Client()->size();
}

void TForm::ScaleToScreen()
{
    int density = Application ? Application->ScreenDensity() : designedDensity_;
    if (designedDensity_ <= 0 || density == designedDensity_)
        return;
    TFont designed = Font();
    OwnFont() = FontAtDensity(designed, density, designedDensity_);
    LayoutScale scale = ScaleFor(designed, Font());
    if (scale.Unchanged())
        return;
    if (clientSize_.isValid())
        clientSize_ = QSize(scale.Of(clientSize_.width()), scale.Of(clientSize_.height()));
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TControl*>(Components(i)))
            control->ChangeScale(scale);
}

void TForm::BuildMenuBar()
{
    if (menuName_.empty())
        return;
    menu_ = dynamic_cast<TMainMenu*>(FindComponent(menuName_));
    if (!menu_)
        throw FormValueError("Menu: no main menu named " + menuName_);
    auto* bar = new QMenuBar(window_);
    menu_->Build(bar);
    static_cast<QVBoxLayout*>(window_->layout())->setMenuBar(bar);
}

void TForm::FindActiveControl()
{
    if (activeControlName_.empty())
        return;
    activeControl_ = dynamic_cast<TControl*>(FindComponent(activeControlName_));
    if (!activeControl_)
        throw FormValueError("ActiveControl: no control named " + activeControlName_);
}

void TForm::ApplyIcon()
{
    if (!iconName_.empty())
        window_->setWindowIcon(LoadIcon(iconName_));
}

void TForm::ReadDescription(const std::string& module, const DescriptionSource& own,
                            const std::vector<FormField>& fields, FormBinder::Handlers handlers)
{
    const bool replaced = Application && Application->Descriptions();
    FormLoader(replaced ? Application->Descriptions() : own).Load(*this, module, fields, std::move(handlers));
}

void TForm::Created()
{
    Raise(OnCreate);
}

void TForm::Abandon()
{
    abandoned_ = true;
    DestroyComponents();
}

void TForm::Raise(const TNotifyEvent& event)
{
    if (!abandoned_)
        DispatchEvent(event, this);
}

void TForm::SetVisible(bool visible)
{
    TControl::SetVisible(visible);
    if (!visible) {
        // Hiding a hidden window changes nothing, and costs nothing: the splash's timer
        // closes its window every few seconds for as long as the program runs.
        if (!window_->isVisible())
            return;
        bool active = window_->isActiveWindow();
        if (window_->isVisible())
            shownAt_ = window_->geometry().topLeft();
        window_->hide();
        if (active && !Modal())
            ActivateAfter(nullptr);
        return;
    }
    if (!shownBefore_) {
        shownBefore_ = true;
        TieToMainWindow();
        PlaceAtFirstShowing();
    } else if (shownAt_ && window_->windowState() == Qt::WindowNoState) {
        // Shown again where it was. A manager that hands a window back to the root when
        // it hides (mutter does) leaves it at its frame's corner, a title bar higher.
        window_->setGeometry(QRect(*shownAt_, window_->size()));
    }
    window_->show();
    if (QWidget* owner = Owner())
        NameOwner(window_, owner);
    window_->raise();
    // Without a window manager nothing else makes a shown window active.
    window_->activateWindow();
    if (auto* w = dynamic_cast<TWinControl*>(activeControl_))
        w->Widget()->setFocus();
}

QWidget* TForm::Owner() const
{
    TForm* main = Application ? Application->MainForm() : nullptr;
    return main && main != this ? main->window_ : nullptr;
}

void TForm::TieToMainWindow()
{
    // Every other window of the program belongs to the main window, and tells the window
    // system so (the transient-for window on X11, the parent on Wayland): managers keep
    // it above the main window and minimise the two together, and a compositor that
    // places windows itself may put it over the main window. Without it, X11 names Qt's
    // hidden leader of the program's windows and Wayland names none.
    QWidget* owner = Owner();
    if (!owner)
        return;
    window_->winId();
    owner->winId();
    window_->windowHandle()->setTransientParent(owner->windowHandle());
}

void TForm::PlaceAtFirstShowing()
{
    if (position_ != TPosition::poScreenCenter)
        return;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window_->layout()->activate();
    // Centred by its outer size: the frame the window manager will put around it, where
    // one does, asked for before the window shows so that it never jumps.
    auto centred = [this, whole = screen->geometry(), area = screen->availableGeometry()](const QMargins& frame) {
        QSize outer = window_->size().expandedTo(window_->minimumSize()).grownBy(frame);
        QPoint at = KeptInside(QRect(CentredOn(outer, whole), outer), area);
        bounds_.moveTo(at);
        return at;
    };
    QMargins frame = ExpectedFrame(window_);
    MoveFrameTo(window_, centred(frame), frame);
    if (frame.isNull())
        PlaceAgainWhenFramed(window_, centred);
}

int TForm::ShowModal()
{
    if (Visible() || Modal())
        throw Exception("Cannot make a visible window modal");
    Application->Hints().Cancel();
    modalResult_ = mrNone;
    ModalScope scope(window_);
    QEventLoop loop;
    modalLoop_ = &loop;
    Show();
    while (modalResult_ == mrNone && !Application->Terminated())
        loop.exec();
    // Still modal while it hides: the scope gives the activation back to the window that
    // had it, and Hide must not choose another first.
    Hide();
    modalLoop_ = nullptr;
    return modalResult_;
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    if (modalLoop_ && result != mrNone)
        modalLoop_->quit();
}

void TForm::Close()
{
    if (Modal())
        SetModalResult(mrCancel);
    else if (Application->MainForm() == this)
        Application->Terminate();
    else
        Hide();
}

void TForm::CloseRequested()
{
    // A window behind a modal one waits for it: a compositor may still offer its close
    // button, or a click on it may have raised it over the box.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window_)
        return;
    DispatchEvent([this](TObject*) { Close(); }, this);
}

void TForm::Activated()
{
    // A window manager may give the keyboard to a window that a modal one blocks, as a
    // click on it does; the modal window takes it back at once, since it is what
    // everything waits for, and the blocked window was never really active.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window_) {
        QMetaObject::invokeMethod(
            modal,
            [modal] {
                // Unless the box has gone meanwhile.
                if (modal != QApplication::activeModalWidget() || !modal->isVisible())
                    return;
                modal->raise();
                modal->activateWindow();
            },
            Qt::QueuedConnection);
        return;
    }
    Raise(OnActivate);
}
