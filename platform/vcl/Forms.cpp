#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <map>

#include "platform/vcl/Application.h"
#include "platform/vcl/ComponentClasses.h"
#include "platform/vcl/FrameExtents.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/ScreenPlacement.h"

// The top-level window of a form: an optional menu bar over the client area.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form) : form_(form)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        client = new ControlSurface(form, this);
        layout->addWidget(client);
    }

    ControlSurface* client;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            form_->Activated();
        return QWidget::event(event);
    }
    void closeEvent(QCloseEvent* event) override
    {
        // The window decides for itself what a close request means.
        event->ignore();
        form_->CloseRequested();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        form_->HoldSize();
        DispatchEvent(form_->OnResize, form_);
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            form_->StateChanged();
        QWidget::changeEvent(event);
    }

private:
    TForm* form_;
};

namespace {

std::map<std::string, std::string>& Overrides()
{
    static std::map<std::string, std::string> overrides;
    return overrides;
}

std::string Where(const std::string& file, int line, const std::string& name)
{
    return "Error reading " + file + ", line " + std::to_string(line) + ", " + name + ": ";
}

}  // namespace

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
    DispatchEvent(OnDestroy, this);
}

QWidget* TForm::ClientWidget() const
{
    return window_->client;
}

void TForm::SetCaption(std::string caption)
{
    caption_ = std::move(caption);
    window_->setWindowTitle(QString::fromStdString(caption_));
}

int TForm::ClientWidth() const
{
    return window_->client->width();
}

int TForm::ClientHeight() const
{
    return window_->client->height();
}

void TForm::SetClientSize(int width, int height)
{
    clientSize_ = QSize(width, height);
    window_->client->resize(width, height);
    ApplyFrame();
    // The layout may have stretched the client area to the window's earlier, larger
    // size; the window takes the size the client area asks for, so that the next read
    // of ClientWidth or ClientHeight gives what was set.
    window_->resize(window_->minimumSize());
    window_->client->resize(width, height);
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
    QSize client = clientSize_.isEmpty() ? window_->client->size() : clientSize_;
    if (!bounds_.isEmpty() && client.isEmpty())
        client = bounds_.size();
    window_->client->setMinimumSize(client);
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
        window_,
        [window = window_] {
            if (window->windowState() == Qt::WindowNoState)
                window->resize(window->minimumSize());
        },
        Qt::QueuedConnection);
}

void TForm::StateChanged()
{
    ApplyFrame();
    // Window managers offer minimise to dialogs too; a window whose frame has no
    // minimise button comes straight back, so that a modal box is never out of reach
    // while everything waits for it.
    bool minimisable = window_->windowFlags() & Qt::WindowMinimizeButtonHint;
    if ((window_->windowState() & Qt::WindowMinimized) && !minimisable)
        QMetaObject::invokeMethod(
            window_,
            [window = window_] {
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                window->activateWindow();
            },
            Qt::QueuedConnection);
}

bool TForm::SetProperty(std::string_view name, const FormValue& value, FormBinder& binder)
{
    static const std::map<std::string, TFormBorderStyle, std::less<>> borderStyles = {
        {"bsNone", TFormBorderStyle::bsNone},
        {"bsSingle", TFormBorderStyle::bsSingle},
        {"bsSizeable", TFormBorderStyle::bsSizeable},
        {"bsDialog", TFormBorderStyle::bsDialog},
    };
    auto lookup = [&value](const auto& table) {
        auto it = table.find(value.AsIdent());
        if (it == table.end())
            throw FormValueError("unknown value " + value.text);
        return it->second;
    };
    if (name == "Caption") {
        SetCaption(value.AsString());
    } else if (name == "ClientWidth") {
        SetClientSize(value.AsInt(), ClientHeight());
    } else if (name == "ClientHeight") {
        SetClientSize(ClientWidth(), value.AsInt());
    } else if (name == "Left" || name == "Top") {
        return TControl::SetProperty(name, value, binder);
    } else if (name == "Width" || name == "Height") {
        value.AsInt();  // the outer size follows from the client size and the frame
    } else if (name == "BorderStyle") {
        borderStyle_ = lookup(borderStyles);
    } else if (name == "BorderIcons") {
        static const std::map<std::string, TBorderIcon, std::less<>> icons = {
            {"biSystemMenu", TBorderIcon::biSystemMenu},
            {"biMinimize", TBorderIcon::biMinimize},
            {"biMaximize", TBorderIcon::biMaximize},
            {"biHelp", TBorderIcon::biHelp},
        };
        TBorderIcons set;
        for (const std::string& icon : value.AsSet()) {
            auto it = icons.find(icon);
            if (it == icons.end())
                throw FormValueError("unknown border icon " + icon);
            set.insert(it->second);
        }
        borderIcons_ = set;
    } else if (name == "FormStyle") {
        formStyle_ = lookup(std::map<std::string, TFormStyle, std::less<>>{{"fsNormal", TFormStyle::fsNormal},
                                                                           {"fsStayOnTop", TFormStyle::fsStayOnTop}});
    } else if (name == "Position") {
        position_ = lookup(std::map<std::string, TPosition, std::less<>>{
            {"poDesigned", TPosition::poDesigned}, {"poScreenCenter", TPosition::poScreenCenter}});
    } else if (name == "Icon") {
        iconName_ = value.AsString();
        LoadAsset(iconName_);
    } else if (name == "Menu") {
        menuName_ = value.AsIdent();
    } else if (name == "ActiveControl") {
        activeControlName_ = value.AsIdent();
    } else if (name == "PixelsPerInch" || name == "TextHeight") {
        // The layout is kept in pixels as stored, whatever face stands in for the
        // designer's font; high-density screens scale the whole window instead.
        value.AsInt();
    } else if (name == "OldCreateOrder" || name == "Scaled" || name == "VertScrollBar.Visible"
               || name == "HorzScrollBar.Visible" || name == "HorzScrollBar.Tracking") {
        value.AsBool();  // the client area never scrolls: its controls always fit
    } else if (name == "OnActivate") {
        OnActivate = binder.Handler(value);
    } else if (name == "OnCreate") {
        OnCreate = binder.Handler(value);
    } else if (name == "OnDestroy") {
        OnDestroy = binder.Handler(value);
    } else if (name == "OnResize") {
        OnResize = binder.Handler(value);
    } else {
        return TWinControl::SetProperty(name, value, binder);
    }
    return true;
}

void TForm::Loaded()
{
    BuildMenuBar();
    FindActiveControl();
    window_->client->UpdateKeyboardAccess();
    ApplyIcon();
    window_->setWindowFlags(FrameFor(borderStyle_, borderIcons_, formStyle_).flags);
    ApplyFrame();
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
        window_->setWindowIcon(QIcon(QString::fromStdString(":/assets/" + iconName_)));
}

std::string TForm::DescriptionText(const std::string& module)
{
    auto it = Overrides().find(module);
    if (it != Overrides().end())
        return it->second;
    QFile file(QString::fromStdString(":/windows/" + module + ".form"));
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError("Error reading " + module + ".form: the window description is missing");
    return file.readAll().toStdString();
}

void TForm::OverrideDescription(const std::string& module, std::string text)
{
    Overrides()[module] = std::move(text);
}

void TForm::ClearDescriptionOverrides()
{
    Overrides().clear();
}

void TForm::ReadDescription(const std::string& module, const std::vector<FormField>& fields,
                            FormBinder::Handlers handlers)
{
    const std::string file = module + ".form";
    try {
        FormObject root = ParseDescription(DescriptionText(module), file);
        FormBinder binder(std::move(handlers));
        SetName(root.name);
        ApplyObject(root, this, binder, file);
        for (const FormField& field : fields) {
            TComponent* c = FindComponent(field.name);
            if (!c)
                throw EReadError("Error reading " + file + ": no component named " + field.name);
            if (!field.bind(c))
                throw EReadError("Error reading " + file + ": " + field.name + " is of the wrong class");
        }
        for (int i = 0; i < ComponentCount(); ++i)
            Components(i)->Loaded();
        try {
            Loaded();
        } catch (const FormValueError& e) {
            throw EReadError(Where(file, root.line, root.name) + e.what());
        }
    } catch (...) {
        DestroyComponents();
        throw;
    }
    DispatchEvent(OnCreate, this);
}

void TForm::ApplyObject(const FormObject& object, TComponent* target, FormBinder& binder, const std::string& file)
{
    for (const FormProperty& p : object.properties) {
        try {
            if (!target->SetProperty(p.name, p.value, binder))
                throw FormValueError("unknown property");
        } catch (const FormValueError& e) {
            throw EReadError(Where(file, p.line, object.name + "." + p.name) + e.what());
        }
    }
    for (const FormObject& child : object.children) {
        if (FindComponent(child.name))
            throw EReadError(Where(file, child.line, child.name) + "a component of that name exists already");
        TComponent* c = CreateComponent(child.className, this);
        if (!c)
            throw EReadError(Where(file, child.line, child.name) + "unknown class " + child.className);
        c->SetName(child.name);
        if (!target->AdoptChild(c) && target != this)
            throw EReadError(Where(file, child.line, child.name) + object.name + " cannot hold a " + child.className);
        ApplyObject(child, c, binder, file);
    }
}

void TForm::SetVisible(bool visible)
{
    TControl::SetVisible(visible);
    if (!visible) {
        bool active = window_->isActiveWindow();
        window_->hide();
        if (active && !Modal())
            ActivateAfter(nullptr);
        return;
    }
    if (!shownBefore_) {
        shownBefore_ = true;
        PlaceAtFirstShowing();
    }
    window_->show();
    window_->raise();
    // Without a window manager nothing else makes a shown window active.
    window_->activateWindow();
    if (auto* w = dynamic_cast<TWinControl*>(activeControl_))
        w->Widget()->setFocus();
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
    QMargins frame = ExpectedFrame(window_);
    QSize outer = window_->size().expandedTo(window_->minimumSize()).grownBy(frame);
    QPoint at = KeptInside(QRect(CentredOn(outer, screen->geometry()), outer), screen->availableGeometry());
    bounds_.moveTo(at);
    // Asking for the frame made the window exist, and Qt places a window that exists,
    // but has no frame yet, by its client area.
    window_->move(at + QPoint(frame.left(), frame.top()));
}

int TForm::ShowModal()
{
    if (Visible() || Modal())
        throw Exception("Cannot make a visible window modal");
    QPointer<QWidget> previous = QApplication::activeWindow();
    // A stay-on-top window must not hide the modal one that everything waits for.
    bool onTop = false;
    for (QWidget* w : QApplication::topLevelWidgets())
        onTop |= w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint);
    bool hadOnTop = window_->windowFlags() & Qt::WindowStaysOnTopHint;
    if (onTop)
        window_->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    window_->setWindowModality(Qt::ApplicationModal);
    Application->Hints().Cancel();

    modalResult_ = mrNone;
    QEventLoop loop;
    modalLoop_ = &loop;
    Show();
    while (modalResult_ == mrNone && !Application->Terminated())
        loop.exec();
    // Still modal while it hides: the activation goes back to the previous window below,
    // not to whichever window Hide would choose.
    Hide();
    modalLoop_ = nullptr;
    window_->setWindowModality(Qt::NonModal);
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, hadOnTop);
    ActivateAfter(previous);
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
    DispatchEvent([this](TObject*) { Close(); }, this);
}

void TForm::Activated()
{
    DispatchEvent(OnActivate, this);
}

void ActivateAfter(QWidget* previous)
{
    QWidget* next = previous;
    if (!next || !next->isVisible()) {
        TForm* main = Application ? Application->MainForm() : nullptr;
        next = main ? main->Widget() : nullptr;
    }
    if (next && next->isVisible())
        next->activateWindow();
}
