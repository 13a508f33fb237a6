#pragma once
// Forms: top-level windows built from their window descriptions.
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/FormFrame.h"
#include "platform/vcl/FormReader.h"

class QEventLoop;
class TMainMenu;
class FormWindow;

enum class TPosition { poDesigned, poScreenCenter };

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// Binds a component that the description names to a member of the window class.
struct FormField {
    std::string name;
    std::function<bool(TComponent*)> bind;  // false when the component has the wrong type
};

template <class T>
FormField Field(std::string name, T*& member)
{
    return {std::move(name), [&member](TComponent* c) { return (member = dynamic_cast<T*>(c)) != nullptr; }};
}

// Binds a handler name of the description to a member function of the window class.
template <class Form>
std::pair<const std::string, TNotifyEvent> Handler(std::string name, Form* form, void (Form::*method)(TObject*))
{
    return {std::move(name), [form, method](TObject* sender) { (form->*method)(sender); }};
}

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientSize(int width, int height);
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    TFormStyle FormStyle() const { return formStyle_; }
    TPosition Position() const { return position_; }
    TMainMenu* Menu() const { return menu_; }
    TControl* ActiveControl() const { return activeControl_; }

    // Screen position of the window's outer top-left corner.
    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Shows the window modally and returns its modal result once it is not 0.
    int ShowModal();
    // Closes the window: the main window ends the program, a modal one ends its wait
    // with mrCancel, any other is hidden.
    void Close();
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);
    bool Modal() const { return modalLoop_ != nullptr; }

    QWidget* ClientWidget() const override;

    TNotifyEvent OnActivate;
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnResize;

    bool SetProperty(std::string_view name, const FormValue& value, FormBinder& binder) override;
    void Loaded() override;
    // Hides the window and raises OnDestroy, once; the destructor does it for a window
    // that no owner deletes.
    void BeforeDestruction() override;

    // The description that a window module reads, by module name; tests may put another
    // text in its place to see how start-up meets a broken one.
    static std::string DescriptionText(const std::string& module);
    static void OverrideDescription(const std::string& module, std::string text);
    static void ClearDescriptionOverrides();

protected:
    // Reads the module's description, builds the components it declares, binds the
    // named ones to fields and the events to handlers, then runs OnCreate. Throws
    // EReadError naming the file, the line and the component or property at fault.
    void ReadDescription(const std::string& module, const std::vector<FormField>& fields,
                         FormBinder::Handlers handlers);

private:
    friend class FormWindow;
    void ApplyObject(const FormObject& object, TComponent* target, FormBinder& binder, const std::string& file);
    void BuildMenuBar();
    void FindActiveControl();
    void ApplyIcon();
    void ApplyFrame();
    void HoldSize();
    void StateChanged();
    void PlaceAtFirstShowing();
    void Activated();
    void CloseRequested();

    FormWindow* window_;
    bool destroying_ = false;
    std::string caption_;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    TBorderIcons borderIcons_ = {TBorderIcon::biSystemMenu, TBorderIcon::biMinimize, TBorderIcon::biMaximize};
    TFormStyle formStyle_ = TFormStyle::fsNormal;
    TPosition position_ = TPosition::poDesigned;
    QSize clientSize_;
    TMainMenu* menu_ = nullptr;
    std::string menuName_;
    TControl* activeControl_ = nullptr;
    std::string activeControlName_;
    std::string iconName_;
    bool shownBefore_ = false;
    int modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
};

// Makes `previous` the active window again if it is still on screen, else the main
// window. Called when a window that may hold the keyboard goes from the screen: without
// a window manager nothing else would choose, and the keyboard would go to no window.
void ActivateAfter(QWidget* previous);
