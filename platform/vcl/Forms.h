#pragma once
// Forms: top-level windows built from their window descriptions.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/FormFrame.h"
#include "platform/vcl/FormLoader.h"

class QEventLoop;
class QTimer;
class TMainMenu;
class FormWindow;

enum class TPosition { poDesigned, poScreenCenter };

constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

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

protected:
    // Builds the window from its module's description, as its own source gives it
    // unless the application has texts in their place (see FormLoader), and then runs
    // OnCreate.
    void ReadDescription(const std::string& module, const DescriptionSource& own, const std::vector<FormField>& fields,
                         FormBinder::Handlers handlers);

private:
    friend class FormWindow;
    friend class FormLoader;
    // The description was applied: the window is whole and raises OnCreate.
    void Created();
    // The description could not be applied: the components go, and the window, whose
    // class never finished its construction, raises no event from now on.
    void Abandon();
    void Raise(const TNotifyEvent& event);
    // Scales the layout read so far to the screen's density (LayoutScaling), before the
    // components are told they are loaded.
    void ScaleToScreen();
    void BuildMenuBar();
    void FindActiveControl();
    void ApplyIcon();
    void ApplyFrame();
    // The client size the description has given so far, the present one where it gave none.
    QSize LoadedClientSize() const;
    void HoldSize();
    void ReturnToOwnSize();
    void StateChanged();
    // The main window, which every other window belongs to; none for the main window.
    QWidget* Owner() const;
    void TieToMainWindow();
    void PlaceAtFirstShowing();
    void Activated();
    void CloseRequested();

    FormWindow* window_;
    bool destroying_ = false;
    bool abandoned_ = false;
    std::string caption_;
    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    TBorderIcons borderIcons_ = {TBorderIcon::biSystemMenu, TBorderIcon::biMinimize, TBorderIcon::biMaximize};
    TFormStyle formStyle_ = TFormStyle::fsNormal;
    TPosition position_ = TPosition::poDesigned;
    QSize clientSize_;
    int designedDensity_ = 0;  // PixelsPerInch; 0: laid out for whatever screen it is on
    TMainMenu* menu_ = nullptr;
    std::string menuName_;
    TControl* activeControl_ = nullptr;
    std::string activeControlName_;
    std::string iconName_;
    bool shownBefore_ = false;
    std::optional<QPoint> shownAt_;  // the client area's corner when it last hid
    int modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
    QTimer* sizeHold_ = nullptr;
    int sizeAsks_ = 0;
};
