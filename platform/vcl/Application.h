#pragma once
// The application object: the title, the windows it owns, the message loop, the one
// dispatch point of every handler and the error box.
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/FormLoader.h"
#include "platform/vcl/Hints.h"
#include "platform/vcl/SysUtils.h"

class QApplication;
class TForm;

// What a program tells the form layer of itself before it makes its windows: the layer
// names no program of its own.
struct TProgramSettings {
    // The application id, a reverse-DNS name: it names the installed desktop entry, by
    // which docks on Wayland match the program's windows to its icon.
    std::string AppId;
    // The built-in icon of the windows that show none of their own.
    std::string IconName;
    // The resource folder that built-in pictures and icons are named in, such as
    // ":/pictures/".
    std::string PictureFolder;
};

class TApplication : public TComponent {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Takes the program's settings; they hold until the program ends, through Reset().
    void Initialize(const TProgramSettings& settings);
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);

    // Creates a window owned by the application. The reference is set before the
    // window's construction runs, so code run during it finds the window there, and set
    // back to null if construction fails or when the window is destroyed. The first
    // window created becomes the main window.
    template <class T>
    void CreateForm(T*& reference)
    {
        void* memory = ::operator new(sizeof(T));
        reference = static_cast<T*>(memory);
        try {
            new (memory) T(this);
        } catch (...) {
            reference = nullptr;
            ::operator delete(memory);
            throw;
        }
        FormCreated(reference, [&reference] { reference = nullptr; });
    }

    TForm* MainForm() const { return mainForm_; }
    // Sets the application's icon, shows the main window and handles messages until the
    // application is terminated.
    void Run();
    // Posts the quit message: the loop ends when it reaches it.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Handles the exception being thrown now: EAbort silently, the rest in the box.
    void HandleException();
    void ShowException(const Exception& e);

    // The shutdown clean-up: hides every window at once, switches hints off and destroys
    // the windows in reverse order of creation. Runs once; the destructor calls it too.
    void DoneApplication();
    // Back to the application as it was made: no windows, no title, not terminated. The
    // program starts once; the tests start it many times in one process, each from here.
    void Reset();

    THintManager& Hints() { return hints_; }

    // The density, in pixels per inch, that windows scale their layouts to as they are
    // made (LayoutScaling): the screen's, unless a test puts another in its place.
    int ScreenDensity() const;
    void SetScreenDensity(int density) { density_ = density; }

    // Texts that windows read in place of their own descriptions, as a test puts them
    // there; none (the default) leaves each window its own.
    const DescriptionSource& Descriptions() const { return descriptions_; }
    void SetDescriptions(DescriptionSource source) { descriptions_ = std::move(source); }

private:
    void FormCreated(TForm* form, std::function<void()> clearReference);

    std::unique_ptr<QApplication> qt_;
    std::string title_;
    std::string iconName_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    mutable int density_ = 0;  // 0: not yet asked
    THintManager hints_;
    DescriptionSource descriptions_;
};

extern TApplication* Application;

// Calls a handler through the application's dispatch point: an exception that leaves it
// is handled there and never reaches the event loop.
void DispatchEvent(const TNotifyEvent& handler, TObject* sender);

// The text of the error box for an exception message: a full stop is added when the
// last character sorts above ".".
std::string ExceptionBoxText(const std::string& message);
