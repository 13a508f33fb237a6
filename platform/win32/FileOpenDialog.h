#pragma once
// The window of the file-open call: a folder to look in, its folders and matching
// files, a file-name field and the list of file types. The list fills while the folder
// is read, so a folder of any size leaves the window answering.
#include <QDialog>
#include <optional>

#include "platform/win32/OpenFileName.h"

class FolderModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QToolButton;
class QTreeView;

class FileOpenDialog : public QDialog {
    Q_OBJECT
public:
    explicit FileOpenDialog(const openfile::Request& request, QWidget* parent = nullptr);

    const QString& Folder() const { return folder_; }
    // Whether the shown folder is still being read.
    bool Listing() const;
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
    // Shows a folder with the item named select current, else the typed name's item.
    void Navigate(const QString& folder, const QString& select = QString());
    void FillLookIn();
    void FillList(const QString& select);
    // Rows arrived: the item to select may be among them, or the folder was unreadable.
    void ShowArrived();
    void SetCurrent(const QModelIndex& index, bool select);
    void ActivateItem(const QModelIndex& index);
    void PlaceMessage();
    void OpenTyped();
    void Confirm(const QString& path);
    void GoUp();
    std::vector<std::string> Masks() const;

    openfile::Request request_;
    openfile::Choice choice_;
    QString folder_;
    std::optional<std::vector<std::string>> typedMasks_;  // a typed wildcard overrides the type
    QString wanted_;                                      // the name to select once its row arrives
    bool autoCurrent_ = false;                            // the current row is ours to move, not the user's choice
    bool settingCurrent_ = false;

    QComboBox* lookIn_ = nullptr;
    QToolButton* up_ = nullptr;
    FolderModel* model_ = nullptr;
    QTreeView* list_ = nullptr;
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
