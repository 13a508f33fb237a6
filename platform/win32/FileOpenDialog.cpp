/*
 * Runs a modal dialog for choosing a file, built from Qt widgets, and answers GetOpenFileNameA
 * with its result. The call turns the caller's structure into a request, ShowFileOpenDialog runs
 * the dialog on it, and Deliver gets the choice together with the structure. Inside the dialog
 * folder_ is the folder on show, and Navigate is where it changes, refilling the folder box and
 * the list. Opening a row or a typed name ends in Navigate or in Confirm, which stores the choice
 * and accepts; typed masks only filter the list anew.
 */
#include "platform/win32/FileOpenDialog.h"

#include "platform/win32/ModalScope.h"

#include <algorithm>
#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

namespace {

// Kept on column 0 of each row: the absolute path and whether it is a folder, so that opening a
// row need not ask the file system again.
enum Role { PathRole = Qt::UserRole, FolderRole };

// QFileInfo follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).isDir();
}

bool IsFile(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).isFile();
}

// The row has no owner until FillList adds it to the list, which then deletes it when cleared.
QTreeWidgetItem* MakeItem(const QFileInfo& info, const QStyle* style)
{
    auto* item = new QTreeWidgetItem;
    bool folder = info.isDir();
    item->setText(0, info.fileName());
    item->setIcon(0, style->standardIcon(folder ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    if (!folder) {
        item->setText(1, QLocale().formattedDataSize(info.size()));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    item->setText(2, QLocale().toString(info.lastModified(), QLocale::ShortFormat));
    item->setData(0, PathRole, info.absoluteFilePath());
    item->setData(0, FolderRole, folder);
    return item;
}

}  // namespace

FileOpenDialog::FileOpenDialog(const openfile::Request& request, QWidget* parent) : QDialog(parent), request_(request)
{
    setWindowTitle(request_.title.empty() ? QStringLiteral("Open") : QString::fromStdString(request_.title));
    BuildWidgets();
    BuildLayout();
    // Connected only after BuildWidgets has filled the type box: setting the starting type earlier
    // would run FillList while folder_ is still empty.
    Connect();
    // Set before Navigate, because FillList looks for a row of this name to select.
    name_->setText(QString::fromStdString(request_.start.name));
    Navigate(QString::fromStdString(request_.start.folder));
    name_->setFocus();
}

void FileOpenDialog::BuildWidgets()
{
    lookIn_ = new QComboBox(this);
    lookIn_->setObjectName("lookIn");
    lookIn_->setMinimumContentsLength(24);
    up_ = new QToolButton(this);
    up_->setObjectName("up");
    up_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up_->setToolTip(tr("Up one level (Alt+Up)"));
    up_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    up_->setAutoRaise(true);

    list_ = new QTreeWidget(this);
    list_->setObjectName("list");
    list_->setHeaderLabels({tr("Name"), tr("Size"), tr("Modified")});
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    list_->installEventFilter(this);

    name_ = new QLineEdit(this);
    name_->setObjectName("fileName");
    types_ = new QComboBox(this);
    types_->setObjectName("fileType");
    for (const openfile::FilterEntry& entry : request_.entries)
        types_->addItem(QString::fromStdString(entry.label));
    types_->setCurrentIndex(request_.entry);

    open_ = new QPushButton(tr("&Open"), this);
    open_->setObjectName("open");
    // Return in the name field presses this button; Return in the list is caught by eventFilter.
    open_->setDefault(true);
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("cancel");
}

void FileOpenDialog::BuildLayout()
{
    auto* lookInLabel = new QLabel(tr("Look &in:"), this);
    lookInLabel->setBuddy(lookIn_);
    auto* top = new QHBoxLayout;
    top->addWidget(lookInLabel);
    top->addWidget(lookIn_, 1);
    top->addWidget(up_);

    auto* nameLabel = new QLabel(tr("File &name:"), this);
    nameLabel->setBuddy(name_);
    auto* typeLabel = new QLabel(tr("Files of &type:"), this);
    typeLabel->setBuddy(types_);
    auto* bottom = new QGridLayout;
    bottom->addWidget(nameLabel, 0, 0);
    bottom->addWidget(name_, 0, 1);
    bottom->addWidget(open_, 0, 2);
    bottom->addWidget(typeLabel, 1, 0);
    bottom->addWidget(types_, 1, 1);
    bottom->addWidget(cancel_, 1, 2);
    bottom->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(list_, 1);
    layout->addLayout(bottom);

    setTabOrder(list_, name_);
    setTabOrder(name_, types_);
    setTabOrder(types_, open_);
    setTabOrder(open_, cancel_);
    setTabOrder(cancel_, lookIn_);
    setTabOrder(lookIn_, up_);
}

void FileOpenDialog::Connect()
{
    connect(up_, &QToolButton::clicked, this, &FileOpenDialog::GoUp);
    // activated comes only from the user's choice, so refilling the box does not navigate again.
    // The path is copied out of the item before Navigate clears the box.
    connect(lookIn_, &QComboBox::activated, this, [this](int index) { Navigate(lookIn_->itemData(index).toString()); });
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { ActivateItem(item); });
    // Moving onto a file puts its name in the field, ready for Open; moving onto a folder leaves
    // the text alone.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && !item->data(0, FolderRole).toBool())
            name_->setText(item->text(0));
    });
    // Masks typed earlier are dropped, as Masks() would go on preferring them to the type just
    // chosen.
    connect(types_, &QComboBox::currentIndexChanged, this, [this] {
        typedMasks_.reset();
        FillList(QString());
    });
    connect(open_, &QPushButton::clicked, this, &FileOpenDialog::OpenTyped);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// The list's keys come here before the list sees them. Return is used up even when no row is
// current, so in an empty folder it does not press Open.
bool FileOpenDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Handled here so that the default button does not act on it as well.
            if (list_->currentItem())
                ActivateItem(list_->currentItem());
            return true;
        }
        if (key == Qt::Key_Backspace) {
            GoUp();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FileOpenDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without a window manager nothing activates a new window but the program itself.
    raise();
    activateWindow();
}

// select names the row to mark once the folder is listed; GoUp passes the folder just left.
// folder_ is set first because both fills read it.
void FileOpenDialog::Navigate(const QString& folder, const QString& select)
{
    folder_ = QDir::cleanPath(folder);
    FillLookIn();
    FillList(select);
    up_->setEnabled(!QDir(folder_).isRoot());
}

void FileOpenDialog::FillLookIn()
{
    QSignalBlocker block(lookIn_);
    lookIn_->clear();
    QStringList chain;
    // Walks up to the root, prepending each folder: /usr/share/doc gives /, /usr, /usr/share and
    // /usr/share/doc, the last being current. A parent that cannot be entered ends the walk too.
    for (QDir dir(folder_);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    for (const QString& folder : chain)
        lookIn_->addItem(style()->standardIcon(QStyle::SP_DirIcon), QDir::toNativeSeparators(folder), folder);
    lookIn_->setCurrentIndex(chain.size() - 1);
}

void FileOpenDialog::FillList(const QString& select)
{
    // Clearing the list and setting its current row would otherwise reach the currentItemChanged
    // handler and overwrite the name field.
    QSignalBlocker block(list_);
    list_->clear();
    const std::vector<std::string> masks = Masks();
    // Hidden entries stay out, since QDir::Hidden is not asked for.
    const QFileInfoList entries =
        QDir(folder_).entryInfoList(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot,
                                    QDir::DirsFirst | QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    QTreeWidgetItem* wanted = nullptr;
    // With no row asked for, the one matching the name field is marked, so a named file stays
    // chosen when a new type still lets it through.
    QString wantedName = select.isEmpty() ? name_->text() : select;
    for (const QFileInfo& info : entries) {
        // Folders pass whatever the masks are, so that the user can still move through them.
        if (!info.isDir() && !openfile::MatchesAny(info.fileName().toStdString(), masks))
            continue;
        QTreeWidgetItem* item = MakeItem(info, style());
        list_->addTopLevelItem(item);
        if (!wanted && item->text(0) == wantedName)
            wanted = item;
    }
    // The keys start at the first row, but only a named item is shown as chosen.
    if (wanted)
        list_->setCurrentItem(wanted);
    else if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

std::vector<std::string> FileOpenDialog::Masks() const
{
    // Typed masks outrank the type box, and they outlast a change of folder until others are typed
    // or another type is chosen.
    if (typedMasks_)
        return *typedMasks_;
    int index = types_->currentIndex();
    // The index is -1 when the request brought no types.
    if (index < 0 || index >= static_cast<int>(request_.entries.size()))
        return {};
    return request_.entries[index].masks;
}

void FileOpenDialog::ActivateItem(QTreeWidgetItem* item)
{
    // Copied out first: Navigate clears the list, which deletes the item.
    QString path = item->data(0, PathRole).toString();
    if (item->data(0, FolderRole).toBool())
        Navigate(path);
    else
        Confirm(path);
}

void FileOpenDialog::OpenTyped()
{
    // InterpretTyped judges the text from the folder on show, the default extension and the two
    // file checks; the cases below carry out its answer.
    openfile::Typed typed = openfile::InterpretTyped(name_->text().toStdString(), folder_.toStdString(),
                                                     request_.defaultExt, IsFolder, IsFile);
    switch (typed.kind) {
    case openfile::TypedKind::Nothing:
        // Open enters a folder here only when its row is selected. The first row that FillList
        // makes current with NoUpdate is not selected, so it does not count.
        if (QTreeWidgetItem* item = list_->currentItem();
            item && item->isSelected() && item->data(0, FolderRole).toBool())
            ActivateItem(item);
        break;
    case openfile::TypedKind::Folder:
        // Cleared before Navigate, or FillList would look in the new folder for a row named like
        // the typed text.
        name_->clear();
        Navigate(QString::fromStdString(typed.path));
        break;
    case openfile::TypedKind::Masks:
        // Stored before FillList, which reads them through Masks(). The text is then selected so
        // that further typing replaces it.
        typedMasks_ = typed.masks;
        FillList(QString());
        name_->selectAll();
        break;
    case openfile::TypedKind::File:
        Confirm(QString::fromStdString(typed.path));
        break;
    }
}

void FileOpenDialog::Confirm(const QString& path)
{
    // Without any types the box's index is -1, and the choice carries 0 instead.
    choice_ = {path.toStdString(), std::max(types_->currentIndex(), 0)};
    accept();
}

void FileOpenDialog::GoUp()
{
    QDir dir(folder_);
    // Taken before cdUp changes dir: going up from /usr/share lists /usr with "share" selected.
    // Backspace comes here even when the Up button is disabled; at the root cdUp fails and nothing
    // changes.
    QString from = dir.dirName();
    if (dir.cdUp())
        Navigate(dir.absolutePath(), from);
}

namespace {

void Place(QDialog& dialog, const QWidget* parent)
{
    // Each side is at least the minimum: a hint of 450 by 420 gives 600 by 420. The size is
    // settled first because the placement is worked out from it.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(600, 380)));
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect area = screen->geometry();
    openfile::Placement at =
        openfile::DialogPlacement(area.x(), area.y(), area.width(), area.height(), dialog.width(), dialog.height());
    dialog.move(at.left, at.top);
}

}  // namespace

std::optional<openfile::Choice> ShowFileOpenDialog(const openfile::Request& request, HWND owner)
{
    // Widgets need a QApplication; without one the answer is the same as for a cancelled dialog.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    // The owner handle is taken as a QWidget pointer, so it must point to a live widget; its
    // top-level window is used. With no owner the active window stands in, if there is one.
    QWidget* parent = owner ? static_cast<QWidget*>(owner)->window() : QApplication::activeWindow();
    // Not a child widget of the window, which would hand it the window's font, colours
    // and style; the window system still learns which window it belongs to.
    FileOpenDialog dialog(request);
    ModalScope scope(&dialog);
    if (parent && parent->windowHandle()) {
        // Creates the native window now; until then windowHandle() would be null, as the dialog
        // has not been shown.
        dialog.winId();
        dialog.windowHandle()->setTransientParent(parent->windowHandle());
    }
    Place(dialog, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Chosen();
}

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn)
{
    // Without a buffer for the path there is nowhere to put an answer, so no dialog opens.
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0)
        return FALSE;
    // With an error code, a working directory that no longer exists does not throw; "/" is used in
    // its place.
    std::error_code error;
    std::string cwd = std::filesystem::current_path(error).string();
    auto isFolder = [](const std::string& path) {
        std::error_code e;
        return std::filesystem::is_directory(path, e);
    };
    openfile::Request request = openfile::RequestFrom(*ofn, error ? "/" : cwd, isFolder);
    std::optional<openfile::Choice> choice = ShowFileOpenDialog(request, ofn->hwndOwner);
    // Cancelling gives FALSE and does not call Deliver; otherwise its result is the caller's
    // answer.
    return choice ? openfile::Deliver(*choice, *ofn) : FALSE;
}
