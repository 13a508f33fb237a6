#pragma once
// The window of the file-open call: a folder to look in, its folders and matching
// files, a file-name field and the list of file types. The list fills while the folder
// is read, so a folder of any size leaves the window answering.
#include <QDialog>
#include <memory>
#include <optional>
#include <string>

#include "platform/filedialog/OpenFileRules.h"

class FolderModel;
class ReturnAddress;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QToolButton;
class QTableView;

class FileOpenDialog : public QDialog {
    Q_OBJECT
public:
    explicit FileOpenDialog(const openfile::Request& request, QWidget* parent = nullptr);
    ~FileOpenDialog() override;

    // The shown folder, as shown; empty while the folder to start in is still sought.
    QString Folder() const;
    // Whether the folder to show is still being sought or read.
    bool Listing() const;
    // Whether a typed name is still being looked up.
    bool LookingUp() const { return lookingUp_; }
    // Valid once the dialog was accepted.
    const openfile::Choice& Chosen() const { return choice_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildWidgets();
    void BuildLayout();
    void Connect();
    // Seeks the folder to start in away from the user interface, then shows it.
    void Start();
    // Shows a folder with the item named select current, else the file name's item.
    void Navigate(const std::string& folder, const std::string& select = {});
    void FillLookIn();
    void FillList(const std::string& select);
    // Rows arrived: the item to select may be among them, or the folder was unreadable.
    void ShowArrived();
    void SetCurrent(const QModelIndex& index, bool select);
    void ActivateItem(const QModelIndex& index);
    // A file's row was picked: its name goes into the file-name field.
    void TakeRow(const QModelIndex& index);
    void ForgetLookUp();
    void PlaceMessage();
    void OpenTyped();
    void ActOn(const openfile::Typed& typed);
    void Confirm(const std::string& path);
    void GoUp();
    std::vector<std::string> Masks() const;

    openfile::Request request_;
    openfile::Choice choice_;
    std::string folder_;                                  // as the file system holds it
    std::optional<std::vector<std::string>> typedMasks_;  // a typed wildcard overrides the type
    // The name behind the file-name field's text when a row or the last choice put it
    // there, as the file system holds it; none once the user edits the text.
    std::optional<std::string> given_;
    std::string wanted_;  // the name to select once its row arrives
    std::shared_ptr<ReturnAddress> address_;
    int lookUp_ = 0;  // numbers the look-ups of typed names; only the latest one acts
    bool lookingUp_ = false;
    bool starting_ = false;     // the folder to start in is still sought
    bool openOnStart_ = false;  // Open was asked for meanwhile
    bool autoCurrent_ = false;  // the current row is ours to move, not the user's choice
    bool settingCurrent_ = false;

    QComboBox* lookIn_ = nullptr;
    QToolButton* up_ = nullptr;
    FolderModel* model_ = nullptr;
    QTableView* list_ = nullptr;
    QLabel* message_ = nullptr;  // over the list, when the folder cannot be read
    QLineEdit* name_ = nullptr;
    QComboBox* types_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Shows the dialog for the whole application and waits for it. Windows that stay on
// top make it stay on top too; the window active before is activated again afterwards.
std::optional<openfile::Choice> ShowFileOpenDialog(const openfile::Request& request, HWND owner);

// The file-open call: shows the dialog modally. TRUE when the user confirmed a file whose
// full path fits lpstrFile; FALSE when cancelled, closed, or the path does not fit.
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
