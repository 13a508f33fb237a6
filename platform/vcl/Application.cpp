#include "platform/vcl/Application.h"

#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QScreen>

#include "platform/desktop/ModalScope.h"
#include "platform/pictures/BuiltInPictures.h"
#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/LayoutScaling.h"
#include "platform/vcl/StyleIcons.h"

TApplication* Application = nullptr;

namespace {

// Qt must never see a C++ exception leave an event handler: whatever escapes one of
// ours is handled here like an exception of a dispatched handler.
class GuardedQApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            if (Application)
                Application->HandleException();
            return false;
        }
    }
};

// The faces the windows were drawn with, and the installed faces that stand in for them.
void SubstituteFonts()
{
    QFont::insertSubstitutions("MS Sans Serif", {"DejaVu Sans", "Liberation Sans", "Sans Serif"});
    QFont::insertSubstitutions("System", {"DejaVu Sans", "Liberation Sans", "Sans Serif"});
    QFont::insertSubstitutions("Terminal", {"DejaVu Sans Mono", "Liberation Mono", "Monospace"});
    QFont::insertSubstitutions("Dauphin-Normal", {"DejaVu Serif", "Serif"});
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : TComponent(nullptr), qt_(std::make_unique<GuardedQApplication>(argc, argv))
{
    Application = this;
    // The menu bar is the window's own. A desktop's shared menu bar would be found on
    // the session bus, and the start would wait on that bus, or have one launched.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    SubstituteFonts();
    DeferStandardIcons();
    // Windows close only when the program says so, never because the last one closed.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallAccessibility();
}

TApplication::~TApplication()
{
    DoneApplication();
    Application = nullptr;
}

void TApplication::Initialize(const TProgramSettings& settings)
{
    QGuiApplication::setDesktopFileName(QString::fromStdString(settings.AppId));
    iconName_ = settings.IconName;
    SetPictureFolder(settings.PictureFolder);
}

int TApplication::ScreenDensity() const
{
    if (density_ == 0) {
        QScreen* screen = QGuiApplication::primaryScreen();
        density_ = LayoutDensity(screen ? screen->devicePixelRatio() : 1, ServerDensity());
    }
    return density_;
}

void TApplication::SetTitle(std::string title)
{
    // Only kept: Qt would append a display name to every window's caption, and each
    // window here has a caption of its own.
    title_ = std::move(title);
}

void TApplication::FormCreated(TForm* form, std::function<void()> clearReference)
{
    // Destroying the window clears its global reference, so nothing dangles.
    TNotifyEvent onDestroy = form->OnDestroy;
    form->OnDestroy = [onDestroy, clearReference](TObject* sender) {
        if (onDestroy)
            onDestroy(sender);
        clearReference();
    };
    if (!mainForm_)
        mainForm_ = form;
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    // The icon is read here, inside the guarded start-up and before any window shows,
    // not in the constructor: a picture that cannot be read (an image plugin missing)
    // then ends in the error box, under the title, like any other failure of the start.
    if (!iconName_.empty())
        QApplication::setWindowIcon(LoadIcon(iconName_));
    terminated_ = false;
    mainForm_->Show();
    QApplication::exec();
    terminated_ = true;
}

void TApplication::Terminate()
{
    terminated_ = true;
    // exit, not quit: quit would first ask every window to close, and ours refuse.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void TApplication::HandleException()
{
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& e) {
        ShowException(e);
    } catch (const std::exception& e) {
        ShowException(Exception(e.what()));
    } catch (...) {
        ShowException(Exception("An unknown error occurred"));
    }
}

std::string ExceptionBoxText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + ".";
    return message;
}

void TApplication::ShowException(const Exception& e)
{
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(ExceptionBoxText(e.Message())), QMessageBox::Ok);
    hints_.Cancel();
    ModalScope scope(&box);
    box.exec();
}

void TApplication::DoneApplication()
{
    // Every window goes from the screen at once, then they are destroyed one by one.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* form = dynamic_cast<TForm*>(Components(i)))
            if (form->Widget())
                form->Widget()->hide();
    hints_.SetEnabled(false);
    DestroyComponents();
    mainForm_ = nullptr;
    hints_.SetEnabled(true);
}

void TApplication::Reset()
{
    DoneApplication();
    title_.clear();
    terminated_ = false;
}

void DispatchEvent(const TNotifyEvent& handler, TObject* sender)
{
    if (!handler)
        return;
    try {
        handler(sender);
    } catch (...) {
        if (!Application)
            throw;
        Application->HandleException();
    }
}
