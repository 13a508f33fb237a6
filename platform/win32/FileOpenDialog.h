#pragma once
// The window of the file-open call: a folder to look in, its folders and matching
// files, a file-name field and the list of file types.
#include <QDialog>
#include <optional>

#include "platform/win32/OpenFileName.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class FileOpenDialog : public QDialog {
    Q_OBJECT
public:
    explicit FileOpenDialog(const openfile::Request& request, QWidget* parent = nullptr);

    const QString& Folder() const { return folder_; }
    // Valid once the dialog was accepted.
    const openfile::Choice& Chosen() const { return choice_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildWidgets();
    void BuildLayout();
    void Connect();
    // Shows a folder with the item named select current, else the typed name's item.
    void Navigate(const QString& folder, const QString& select = QString());
    void FillLookIn();
    void FillList(const QString& select);
    void ActivateItem(QTreeWidgetItem* item);
    void OpenTyped();
    void Confirm(const QString& path);
    void GoUp();
    std::vector<std::string> Masks() const;

    openfile::Request request_;
    openfile::Choice choice_;
    QString folder_;
    std::optional<std::vector<std::string>> typedMasks_;  // a typed wildcard overrides the type

    QComboBox* lookIn_ = nullptr;
    QToolButton* up_ = nullptr;
    QTreeWidget* list_ = nullptr;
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
