#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QVBoxLayout>
#include <map>

#include "platform/vcl/Application.h"
#include "platform/vcl/ComponentClasses.h"
#include "platform/vcl/Menus.h"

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
        DispatchEvent(form_->OnResize, form_);
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            form_->ApplyFrame();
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
    // A fixed frame keeps the client area at its size; maximised, the client area grows
    // and the controls keep their places.
    QSize client = window_->client->size();
    bool fixed = borderStyle_ != TFormBorderStyle::bsSizeable;
    if (!bounds_.isEmpty() && client.isEmpty())
        client = bounds_.size();
    window_->client->setMinimumSize(client);
    window_->layout()->activate();
    QSize outer = window_->sizeHint().expandedTo(window_->minimumSizeHint());
    if (fixed && !(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        window_->setMinimumSize(outer);
        window_->setMaximumSize(outer);
    } else {
        window_->setMinimumSize(outer);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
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
        for (const std::string& icon : value.AsSet())
            if (icon != "biSystemMenu" && icon != "biMinimize" && icon != "biMaximize" && icon != "biHelp")
                throw FormValueError("unknown border icon " + icon);
        borderIcons_ = value.AsSet();
    } else if (name == "FormStyle") {
        formStyle_ = lookup(std::map<std::string, TFormStyle, std::less<>>{{"fsNormal", TFormStyle::fsNormal},
                                                                           {"fsStayOnTop", TFormStyle::fsStayOnTop}});
    } else if (name == "Position") {
        position_ = lookup(std::map<std::string, TPosition, std::less<>>{
            {"poDesigned", TPosition::poDesigned}, {"poScreenCenter", TPosition::poScreenCenter}});
    } else if (name == "Icon") {
        iconName_ = value.AsString();
        LoadIcon(iconName_);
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
    if (!menuName_.empty()) {
        menu_ = dynamic_cast<TMainMenu*>(FindComponent(menuName_));
        if (!menu_)
            throw FormValueError("Menu: no main menu named " + menuName_);
        auto* bar = new QMenuBar(window_);
        menu_->Build(bar);
        static_cast<QVBoxLayout*>(window_->layout())->setMenuBar(bar);
    }
    if (!activeControlName_.empty()) {
        activeControl_ = dynamic_cast<TControl*>(FindComponent(activeControlName_));
        if (!activeControl_)
            throw FormValueError("ActiveControl: no control named " + activeControlName_);
    }
    window_->client->UpdateKeyboardAccess();
    if (!iconName_.empty())
        window_->setWindowIcon(LoadIcon(iconName_));

    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    auto has = [this](const char* icon) {
        return std::find(borderIcons_.begin(), borderIcons_.end(), icon) != borderIcons_.end();
    };
    switch (borderStyle_) {
    case TFormBorderStyle::bsNone:
        flags |= Qt::FramelessWindowHint;
        break;
    case TFormBorderStyle::bsDialog:
        flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                | Qt::WindowCloseButtonHint;
        break;
    default:
        flags |= Qt::WindowTitleHint;
        if (has("biSystemMenu"))
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (has("biMinimize"))
            flags |= Qt::WindowMinimizeButtonHint;
        if (has("biMaximize"))
            flags |= Qt::WindowMaximizeButtonHint;
    }
    if (formStyle_ == TFormStyle::fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    window_->setWindowFlags(flags);
    ApplyFrame();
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
        window_->hide();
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
    QSize outer = window_->size().expandedTo(window_->minimumSize());
    QRect area = screen->geometry();
    int left = std::max(0, (area.width() - outer.width()) / 2);
    int top = std::max(0, (area.height() - outer.height()) / 2);
    bounds_.moveTo(left, top);
    window_->move(area.x() + left, area.y() + top);
}

int TForm::ShowModal()
{
    if (Visible() || Modal())
        throw Exception("Cannot make a visible window modal");
    QWidget* previous = QApplication::activeWindow();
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
    modalLoop_ = nullptr;

    Hide();
    window_->setWindowModality(Qt::NonModal);
    window_->setWindowFlag(Qt::WindowStaysOnTopHint, hadOnTop);
    if (previous)
        previous->activateWindow();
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
