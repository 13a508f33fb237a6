#include "platform/filedialog/FileOpenDialog.h"

#include "platform/desktop/FrameExtents.h"
#include "platform/desktop/ModalScope.h"
#include "platform/desktop/Placement.h"

#include <malloc.h>
#include <sys/stat.h>
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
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
#include <QStylePainter>
#include <QTableView>
#include <QToolButton>
#include <QWindow>

#include "platform/desktop/ReturnAddress.h"
#include "platform/filedialog/FolderModel.h"
#include "platform/names/NameCase.h"

namespace {

bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

QString Readable(const std::string& name)
{
    return QString::fromStdString(openfile::ReadableName(name));
}

// Runs work on a thread of its own, where it may wait for the medium as long as it takes,
// and hands its result to then on the dialog's thread, unless the dialog has gone.
template <typename Work, typename Then>
void AwayFromTheScreen(std::shared_ptr<ReturnAddress> address, Work work, Then then)
{
    std::thread([address = std::move(address), work = std::move(work), then = std::move(then)] {
        address->Post([then, result = work()] { then(result); });
    }).detach();
}

// A drop-down list whose closed box shortens a long text instead of growing with it, so
// a deep folder or a long type label cannot push the dialog past the screen.
class ElidedComboBox : public QComboBox {
public:
    ElidedComboBox(Qt::TextElideMode mode, int minimumLength, QWidget* parent) : QComboBox(parent), mode_(mode)
    {
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        setMinimumContentsLength(minimumLength);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        int room = field.width() - (option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4);
        option.currentText = fontMetrics().elidedText(option.currentText, mode_, std::max(room, 0));
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }

private:
    Qt::TextElideMode mode_;
};

// The list of a folder's entries: a table of rows of one height, which keeps nothing per
// row but the height of its header's sections, so a folder of a million files costs
// no more in the view than a few bytes a row. Rows are picked whole; the keys move from
// row to row and leave the columns alone, as in a list.
class RowList : public QTableView {
public:
    explicit RowList(QWidget* parent) : QTableView(parent)
    {
        setShowGrid(false);
        setWordWrap(false);
        setTabKeyNavigation(false);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        verticalHeader()->hide();
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        if (action == MoveLeft || action == MoveRight || action == MoveNext || action == MovePrevious)
            return currentIndex();
        // Home and End go to the first and last row, as a table does only with Ctrl.
        if (action == MoveHome || action == MoveEnd)
            modifiers |= Qt::ControlModifier;
        QModelIndex to = QTableView::moveCursor(action, modifiers);
        return to.isValid() ? to.siblingAtColumn(0) : to;
    }
};

// Room for a column's widest usual text, its margins and the sort mark.
int ColumnWidth(const QFontMetrics& metrics, const QString& sample)
{
    return metrics.horizontalAdvance(sample) + 3 * metrics.height();
}

}  // namespace

FileOpenDialog::FileOpenDialog(const openfile::Request& request, QWidget* parent)
    : QDialog(parent), request_(request), address_(ReturnAddress::Of(this))
{
    setWindowTitle(request_.title.empty() ? QStringLiteral("Open") : QString::fromStdString(request_.title));
    // A dialog's title bar: a close button and nothing else.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    BuildWidgets();
    BuildLayout();
    Connect();
    std::string name = openfile::StartName(request_.fileName);
    name_->setText(Readable(name));
    if (!name.empty())
        given_ = name;
    Start();
    name_->setFocus();
}

void FileOpenDialog::Start()
{
    // Finding the folder in any case may read the one above it, which on a slow medium
    // takes its time: the dialog shows meanwhile, and looks in once it is known.
    starting_ = true;
    up_->setEnabled(false);
    AwayFromTheScreen(
        address_,
        [request = request_] {
            return openfile::StartingPoint(request.fileName, request.initialDir, request.currentDir, IsFolder).folder;
        },
        [this](const std::string& folder) {
            bool open = std::exchange(openOnStart_, false);
            starting_ = false;
            Navigate(folder);
            if (open)
                OpenTyped();
        });
}

FileOpenDialog::~FileOpenDialog()
{
    // A look-up still under way finds nobody to tell.
    address_->Drop();
}

QString FileOpenDialog::Folder() const
{
    return Readable(folder_);
}

void FileOpenDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The dialog that every window of the program waits for stays as it was.
    if (event->type() == QEvent::WindowStateChange)
        BringBackFrom(this, Qt::WindowMinimized | Qt::WindowMaximized);
}

bool FileOpenDialog::Listing() const
{
    return starting_ || model_->Listing();
}

void FileOpenDialog::BuildWidgets()
{
    // The end of a path names the folder, so that is the part kept in sight.
    lookIn_ = new ElidedComboBox(Qt::ElideLeft, 24, this);
    lookIn_->setObjectName("lookIn");
    up_ = new QToolButton(this);
    up_->setObjectName("up");
    up_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up_->setToolTip(tr("Up one level (Alt+Up)"));
    up_->setAccessibleName(tr("Up one level"));
    up_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Up));
    up_->setAutoRaise(true);

    model_ =
        new FolderModel(style()->standardIcon(QStyle::SP_DirIcon), style()->standardIcon(QStyle::SP_FileIcon), this);
    list_ = new RowList(this);
    list_->setObjectName("list");
    // A screen reader names the list by what it holds; the look-in box names the folder.
    list_->setAccessibleName(tr("Files and folders"));
    list_->setModel(model_);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSortingEnabled(true);
    list_->sortByColumn(FolderModel::NameColumn, Qt::AscendingOrder);
    QHeaderView* header = list_->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(FolderModel::NameColumn, QHeaderView::Stretch);
    // Fixed widths: measuring every row's text would cost as much as the rows.
    QFontMetrics metrics = list_->fontMetrics();
    QLocale locale;
    header->resizeSection(FolderModel::SizeColumn, ColumnWidth(metrics, locale.formattedDataSize(999'900'000'000)));
    header->resizeSection(
        FolderModel::ModifiedColumn,
        ColumnWidth(metrics, locale.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)), QLocale::ShortFormat)));
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);

    message_ = new QLabel(list_->viewport());
    message_->setObjectName("listMessage");
    message_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    message_->setWordWrap(true);
    message_->hide();

    name_ = new QLineEdit(this);
    name_->setObjectName("fileName");
    types_ = new ElidedComboBox(Qt::ElideRight, 16, this);
    types_->setObjectName("fileType");
    for (const openfile::FilterEntry& entry : request_.entries)
        types_->addItem(QString::fromStdString(entry.label));
    types_->setCurrentIndex(request_.entry);

    open_ = new QPushButton(tr("&Open"), this);
    open_->setObjectName("open");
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
    connect(lookIn_, &QComboBox::activated, this,
            [this](int index) { Navigate(lookIn_->itemData(index).toByteArray().toStdString()); });
    connect(list_, &QTableView::activated, this, &FileOpenDialog::ActivateItem);
    // A row the keys move to, and a row clicked, even the one that is current already.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!settingCurrent_)
            TakeRow(current);
    });
    connect(list_, &QTableView::pressed, this, &FileOpenDialog::TakeRow);
    connect(name_, &QLineEdit::textEdited, this, [this] {
        given_.reset();
        ForgetLookUp();
    });
    connect(model_, &FolderModel::Changed, this, &FileOpenDialog::ShowArrived);
    connect(types_, &QComboBox::currentIndexChanged, this, [this] {
        typedMasks_.reset();
        FillList({});
    });
    connect(open_, &QPushButton::clicked, this, &FileOpenDialog::OpenTyped);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

bool FileOpenDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Handled here so that the default button does not act on it as well.
            if (list_->currentIndex().isValid())
                ActivateItem(list_->currentIndex());
            return true;
        }
        if (key == Qt::Key_Backspace) {
            GoUp();
            return true;
        }
    }
    if (watched == list_->viewport() && event->type() == QEvent::Resize)
        PlaceMessage();
    return QDialog::eventFilter(watched, event);
}

void FileOpenDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Without a window manager nothing activates a new window but the program itself.
    raise();
    activateWindow();
}

void FileOpenDialog::Navigate(const std::string& folder, const std::string& select)
{
    // Paths are taken apart as text: nothing here waits for the medium.
    folder_ = openfile::Absolute(folder, "/");
    ForgetLookUp();
    FillLookIn();
    FillList(select);
    up_->setEnabled(folder_ != "/");
}

void FileOpenDialog::FillLookIn()
{
    QSignalBlocker block(lookIn_);
    lookIn_->clear();
    std::vector<std::string> chain = openfile::FolderChain(folder_);
    for (const std::string& folder : chain)
        lookIn_->addItem(style()->standardIcon(QStyle::SP_DirIcon), Readable(folder),
                         QByteArray::fromStdString(folder));
    lookIn_->setCurrentIndex(static_cast<int>(chain.size()) - 1);
}

void FileOpenDialog::FillList(const std::string& select)
{
    if (starting_)
        return;  // the folder, once known, is listed as the type is then
    wanted_ = !select.empty() ? select : given_ ? *given_ : name_->text().toStdString();
    autoCurrent_ = true;
    settingCurrent_ = true;
    model_->List(folder_, Masks());
    settingCurrent_ = false;
    ShowArrived();
}

void FileOpenDialog::ShowArrived()
{
    if (int error = model_->Error()) {
        message_->setText(
            tr("This folder cannot be read: %1.").arg(QString::fromStdString(std::generic_category().message(error))));
        PlaceMessage();
    }
    message_->setVisible(model_->Error() != 0);
    if (!autoCurrent_ || model_->rowCount() == 0)
        return;
    // The keys start at the first row, but only a named item is shown as chosen.
    int wanted = wanted_.empty() ? -1 : model_->Find(wanted_);
    if (wanted >= 0) {
        SetCurrent(model_->index(wanted, 0), true);
        autoCurrent_ = false;
    } else if (list_->currentIndex().row() != 0) {
        SetCurrent(model_->index(0, 0), false);
    }
}

void FileOpenDialog::SetCurrent(const QModelIndex& index, bool select)
{
    settingCurrent_ = true;
    if (select) {
        list_->setCurrentIndex(index);
    } else {
        // A row that is only where the keys start gives no reason to scroll the list.
        list_->setAutoScroll(false);
        list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        list_->setAutoScroll(true);
    }
    settingCurrent_ = false;
}

void FileOpenDialog::PlaceMessage()
{
    QRect area = list_->viewport()->rect().adjusted(12, 12, -12, -12);
    message_->setGeometry(area.x(), area.y(), area.width(), message_->heightForWidth(area.width()));
}

std::vector<std::string> FileOpenDialog::Masks() const
{
    if (typedMasks_)
        return *typedMasks_;
    int index = types_->currentIndex();
    if (index < 0 || index >= static_cast<int>(request_.entries.size()))
        return {};
    return request_.entries[index].masks;
}

void FileOpenDialog::ActivateItem(const QModelIndex& index)
{
    std::string path = model_->Path(index.row());
    if (model_->IsFolder(index.row()))
        Navigate(path);
    else
        Confirm(path);
}

void FileOpenDialog::TakeRow(const QModelIndex& index)
{
    autoCurrent_ = false;
    if (!index.isValid() || model_->IsFolder(index.row()))
        return;
    given_ = std::string(model_->NameBytes(index.row()));
    name_->setText(model_->Name(index.row()));
    ForgetLookUp();
}

void FileOpenDialog::ForgetLookUp()
{
    ++lookUp_;
    lookingUp_ = false;
    openOnStart_ = false;
}

void FileOpenDialog::OpenTyped()
{
    // Names mean something in the shown folder only: until it is known, Open waits.
    if (starting_) {
        ForgetLookUp();
        lookingUp_ = openOnStart_ = true;
        return;
    }
    // A name from a row, or the last choice, is that very file: nothing to interpret.
    if (given_) {
        Confirm(openfile::InFolder(folder_, *given_));
        return;
    }
    // Finding a typed name in any case may read the whole folder, which in a huge one or
    // on a slow medium takes its time; the dialog answers meanwhile, and acts on the
    // answer unless the user went on to something else.
    ForgetLookUp();
    lookingUp_ = true;
    AwayFromTheScreen(
        address_,
        [text = name_->text().toStdString(), folder = folder_, defExt = request_.defaultExt] {
            return openfile::InterpretTyped(text, folder, defExt, IsFolder, IsFile);
        },
        [this, lookUp = lookUp_](const openfile::Typed& typed) {
            if (lookUp != lookUp_)
                return;
            lookingUp_ = false;
            ActOn(typed);
        });
}

void FileOpenDialog::ActOn(const openfile::Typed& typed)
{
    switch (typed.kind) {
    case openfile::TypedKind::Nothing:
        if (QModelIndex current = list_->currentIndex(); current.isValid()
                                                         && list_->selectionModel()->isRowSelected(current.row())
                                                         && model_->IsFolder(current.row()))
            ActivateItem(current);
        break;
    case openfile::TypedKind::Folder:
        name_->clear();
        given_.reset();
        Navigate(typed.path);
        break;
    case openfile::TypedKind::Masks:
        typedMasks_ = typed.masks;
        FillList({});
        name_->selectAll();
        break;
    case openfile::TypedKind::File:
        Confirm(typed.path);
        break;
    }
}

void FileOpenDialog::Confirm(const std::string& path)
{
    choice_ = {path, std::max(types_->currentIndex(), 0)};
    accept();
}

void FileOpenDialog::GoUp()
{
    if (starting_ || folder_ == "/")
        return;
    std::size_t slash = folder_.rfind('/');
    Navigate(slash == 0 ? "/" : folder_.substr(0, slash), folder_.substr(slash + 1));
}

namespace {

// At least the usual size, at most the screen's available area, where the rule puts it
// as long as that keeps it on the screen.
void Place(QDialog& dialog, const QWidget* parent)
{
    QSize size = dialog.sizeHint().expandedTo(QSize(600, 380));
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        dialog.resize(size);
        return;
    }
    QRect area = screen->availableGeometry();
    // The outer frame counts too, where the window manager tells its size before the
    // window shows.
    QMargins frame = ExpectedFrame(&dialog);
    size = size.boundedTo(area.size().shrunkBy(frame)).expandedTo(dialog.minimumSizeHint());
    dialog.resize(size);
    auto place = [&dialog, whole = screen->geometry(), area](const QMargins& frame) {
        QSize outer = dialog.size().grownBy(frame);
        return KeptInside(QRect(CentredWithAThirdAbove(outer, whole), outer), area);
    };
    MoveFrameTo(&dialog, place(frame), frame);
    if (frame.isNull())
        PlaceAgainWhenFramed(&dialog, place);
}

std::optional<openfile::Choice> ShowAndWait(const openfile::Request& request, HWND owner)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    QWidget* parent = owner ? static_cast<QWidget*>(owner)->window() : QApplication::activeWindow();
    // Not a child widget of the window, which would hand it the window's font, colours
    // and style; the window system still learns which window it belongs to.
    FileOpenDialog dialog(request);
    ModalScope scope(&dialog);
    if (parent && parent->windowHandle()) {
        dialog.winId();
        dialog.windowHandle()->setTransientParent(parent->windowHandle());
    }
    Place(dialog, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Chosen();
}

}  // namespace

std::optional<openfile::Choice> ShowFileOpenDialog(const openfile::Request& request, HWND owner)
{
    std::optional<openfile::Choice> choice = ShowAndWait(request, owner);
    // The names its look-ups read are of no more use: the start that follows needs only
    // their answers. A large folder's list was built partly on the listing's thread,
    // whose allocator keeps what it freed for that thread: give back to the system what
    // the dialog no longer holds.
    ForgetFolderNames();
    malloc_trim(0);
    return choice;
}

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn)
{
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0)
        return FALSE;
    // The current directory is the process's own record: taking it waits for no medium.
    std::error_code error;
    std::string cwd = std::filesystem::current_path(error).string();
    openfile::Request request = openfile::RequestFrom(*ofn, error ? "/" : cwd);
    std::optional<openfile::Choice> choice = ShowFileOpenDialog(request, ofn->hwndOwner);
    return choice ? openfile::Deliver(*choice, *ofn) : FALSE;
}
