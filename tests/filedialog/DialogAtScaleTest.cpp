// The dialog on folders people really have: large ones, deep ones, unreadable ones, and
// on small or scaled screens.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

#include "filedialog/DialogDriver.h"
#include "filedialog/DiscFixture.h"
#include "platform/filedialog/FolderModel.h"

namespace {

// Folders and files of a given size and age on the test's disc.
class DialogAtScale : public DiscFixture {
protected:
    void MakeFolder(const QString& relative) { ASSERT_TRUE(QDir().mkpath(Path(relative))); }
    // Makes a file with the given size, changed the given number of days ago.
    void MakeFile(const QString& relative, int size = 0, int daysOld = 0)
    {
        std::string path = Path(relative).toStdString();
        int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(ftruncate(fd, size), 0);
        ::close(fd);
        Age(relative, daysOld);
    }
    void Age(const QString& relative, int daysOld)
    {
        timespec times[2] = {{time(nullptr) - daysOld * 86400, 0}, {time(nullptr) - daysOld * 86400, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, Path(relative).toStdString().c_str(), times, 0), 0);
    }
};

// What the list held when the dialog first showed.
class ShowProbe : public QObject {
public:
    ShowProbe() { qApp->installEventFilter(this); }
    ~ShowProbe() override { qApp->removeEventFilter(this); }
    int rows = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dialog = qobject_cast<FileOpenDialog*>(watched);
        if (dialog && event->type() == QEvent::Show && rows < 0)
            rows = dialog->findChild<QTableView*>("list")->model()->rowCount();
        return false;
    }
};

TEST_F(DialogAtScale, LargeFolderFillsWhileTheDialogAnswers)
{
    constexpr int kPackages = 30000, kNotes = 3000;
    MakeFolder("big/more");
    for (int i = 0; i < kPackages; ++i)
        MakeFile(QString("big/%1.qvx").arg(i, 5, 10, QChar('0')));
    for (int i = 0; i < kNotes; ++i)
        MakeFile(QString("big/%1.txt").arg(i, 5, 10, QChar('0')));
    dialog_.SetInitialDir("big");
    ShowProbe probe;
    WhenDialogOpens([&](FileOpenDialog& d) {
        EXPECT_GE(probe.rows, 0);
        EXPECT_LT(probe.rows, kPackages) << "the whole list was built before the dialog showed";
        QStringList names = Listed(d);
        ASSERT_EQ(names.size(), kPackages + 1);
        EXPECT_EQ(names.first(), "more");
        // Every row in its place, however the hand-overs cut the folder.
        for (int i = 0; i < kPackages; ++i)
            if (names[i + 1] != QString("%1.qvx").arg(i, 5, 10, QChar('0'))) {
                ADD_FAILURE() << "row " << i + 1 << " is " << names[i + 1].toStdString();
                break;
            }

        // A typed mask lists the folder anew; the keys and buttons answer meanwhile.
        // (The reading may be over by the time the typed mask is acted on; that the
        // dialog answers while a folder is still read, the slow-medium test shows.)
        TypeName(d, "*.TXT");
        QTest::keyClick(Part<QLineEdit>(d, "fileName"), Qt::Key_End);
        QTest::keyClicks(Part<QLineEdit>(d, "fileName"), "0");
        EXPECT_EQ(TypedName(d), "*.TXT0");
        // A file chosen among the first rows stays chosen as the others arrive around it.
        auto* list = Part<QTableView>(d, "list");
        ASSERT_TRUE(WaitFor([&] { return list->model()->rowCount() > 2; })) << "no rows arrived";
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
        QString chosen = TypedName(d);
        EXPECT_TRUE(chosen.endsWith(".txt")) << chosen.toStdString();
        EXPECT_EQ(Listed(d).size(), kNotes + 1);
        EXPECT_EQ(CurrentName(d), chosen);
        list->scrollToTop();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());

        QTest::keyClick(list, Qt::Key_Return);  // into "more", out again
        EXPECT_EQ(d.Folder(), Path("big/more"));
        QTest::mouseClick(Part<QToolButton>(d, "up"), Qt::LeftButton);
        EXPECT_TRUE(d.Listing());
        QTest::mouseClick(Part<QToolButton>(d, "up"), Qt::LeftButton);
        EXPECT_EQ(d.Folder(), disc_.path());
        EXPECT_EQ(CurrentName(d), "big");

        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_EQ(d.Folder(), Path("big"));
        EXPECT_TRUE(d.Listing());
        ClickCancel(d);  // the reading stops with the dialog
    });
    EXPECT_FALSE(dialog_.Execute());
}

// Clicks the column's header until it shows the wanted order.
void SortBy(QTableView* list, int column, Qt::SortOrder order)
{
    QHeaderView* header = list->horizontalHeader();
    QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    for (int i = 0; i < 2 && (header->sortIndicatorSection() != column || header->sortIndicatorOrder() != order); ++i)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
}

TEST_F(DialogAtScale, HeaderClicksSortFoldersFirst)
{
    MakeFolder("games/alpha");
    MakeFolder("games/Zeta");
    Age("games/alpha", 5);
    Age("games/Zeta", 3);
    MakeFile("games/b.qvx", 300, 1);
    MakeFile("games/a10.qvx", 10, 0);
    MakeFile("games/a9.qvx", 2000, 2);
    dialog_.SetInitialDir("games");
    struct {
        int column;
        Qt::SortOrder order;
        QStringList names;
    } cases[] = {
        {1, Qt::AscendingOrder, {"alpha", "Zeta", "a10.qvx", "b.qvx", "a9.qvx"}},
        {1, Qt::DescendingOrder, {"alpha", "Zeta", "a9.qvx", "b.qvx", "a10.qvx"}},
        {2, Qt::AscendingOrder, {"alpha", "Zeta", "a9.qvx", "b.qvx", "a10.qvx"}},
        {2, Qt::DescendingOrder, {"Zeta", "alpha", "a10.qvx", "b.qvx", "a9.qvx"}},
        {0, Qt::DescendingOrder, {"Zeta", "alpha", "b.qvx", "a10.qvx", "a9.qvx"}},
        {0, Qt::AscendingOrder, {"alpha", "Zeta", "a9.qvx", "a10.qvx", "b.qvx"}},
    };
    WhenDialogOpens([&](FileOpenDialog& d) {
        auto* list = Part<QTableView>(d, "list");
        EXPECT_EQ(Listed(d), cases[5].names);
        // The chosen file stays chosen, wherever the order puts it.
        QModelIndex chosen = list->model()->index(4, 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(chosen).center());
        EXPECT_EQ(TypedName(d), "b.qvx");
        for (const auto& c : cases) {
            SortBy(list, c.column, c.order);
            EXPECT_EQ(Listed(d), c.names) << "column " << c.column << ", order " << c.order;
            EXPECT_EQ(CurrentName(d), "b.qvx") << "column " << c.column << ", order " << c.order;
            EXPECT_TRUE(list->selectionModel()->isRowSelected(list->currentIndex().row()));
        }
        ClickCancel(d);
    });
    dialog_.Execute();
}

// Rows that arrive while the list is in another column's order take their places in it,
// equal values in name order, and are found where they are shown.
TEST_F(DialogAtScale, RowsArrivingInAColumnOrderTakeTheirPlaces)
{
    constexpr int kFiles = 6000;
    MakeFolder("sized");
    for (int i = 0; i < kFiles; ++i)
        MakeFile(QString("sized/%1.qvx").arg(i), i % 7);
    FolderModel model({}, {});
    model.List(PathS("sized"), {"*.qvx"});
    model.sort(FolderModel::SizeColumn, Qt::DescendingOrder);
    ASSERT_TRUE(WaitFor([&] { return !model.Listing(); }, 20000));
    ASSERT_EQ(model.rowCount(), kFiles);
    std::vector<std::pair<int, int>> shown;  // size, number
    for (int row = 0; row < kFiles; ++row)
        shown.emplace_back(-model.index(row, 0).data().toString().split('.')[0].toInt() % 7,
                           model.index(row, 0).data().toString().split('.')[0].toInt());
    for (int row = 1; row < kFiles; ++row)
        if (shown[row] < shown[row - 1]) {
            ADD_FAILURE() << "row " << row << " (" << shown[row].second << ") after " << shown[row - 1].second;
            break;
        }
    for (const char* name : {"0.qvx", "5999.qvx", "3001.qvx"}) {
        int row = model.Find(name);
        EXPECT_EQ(row >= 0 ? model.Name(row) : QString(), name);
    }
}

TEST_F(DialogAtScale, UnreadableFolderSaysSoAndTheDialogStaysUsable)
{
    struct {
        const char* how;
        std::function<void(const QString&)> spoil;
    } cases[] = {
        {"no right to read it", [](const QString& path) { ASSERT_EQ(chmod(path.toLocal8Bit(), 0), 0); }},
        {"gone", [](const QString& path) { ASSERT_TRUE(QDir(path).removeRecursively()); }},
    };
    for (const auto& c : cases) {
        // The superuser reads any folder.
        if (geteuid() == 0 && std::string(c.how) == "no right to read it")
            continue;
        MakeFolder("spoilt");
        MakeFile("spoilt/game.qvx");
        dialog_.SetInitialDir("spoilt");
        WhenDialogOpens([&](FileOpenDialog& d) {
            auto* message = Part<QLabel>(d, "listMessage");
            EXPECT_EQ(Listed(d), QStringList{"game.qvx"}) << c.how;
            EXPECT_FALSE(message->isVisible());
            c.spoil(Path("spoilt"));
            SelectType(d, 1);  // reads the folder again
            EXPECT_EQ(Listed(d), QStringList{}) << c.how;
            EXPECT_TRUE(message->isVisible()) << c.how;
            EXPECT_TRUE(message->text().startsWith("This folder cannot be read")) << c.how;

            QTest::mouseClick(Part<QToolButton>(d, "up"), Qt::LeftButton);
            EXPECT_EQ(d.Folder(), disc_.path()) << c.how;
            EXPECT_FALSE(message->isVisible()) << c.how;
            ClickCancel(d);
        });
        EXPECT_FALSE(dialog_.Execute());
        chmod(Path("spoilt").toLocal8Bit(), 0700);
        QDir(Path("spoilt")).removeRecursively();
    }
}

// Run on the default screen, and again by the build on small and scaled ones.
TEST_F(DialogAtScale, FitsTheScreenWhateverThePath)
{
    QString deep = "Free Games";
    for (int level = 1; level <= 6; ++level)
        deep += QString("/A folder with a rather long name, level %1").arg(level);
    MakeFolder(deep);
    dialog_.SetInitialDir(deep.toStdString());
    WhenDialogOpens([&](FileOpenDialog& d) {
        QRect area = d.screen()->availableGeometry();
        EXPECT_TRUE(area.contains(d.frameGeometry()))
            << "dialog " << d.frameGeometry().width() << "x" << d.frameGeometry().height() << " at "
            << d.frameGeometry().x() << "," << d.frameGeometry().y() << ", screen " << area.width() << "x"
            << area.height();
        for (const char* part : {"lookIn", "up", "list", "fileName", "fileType", "open", "cancel"}) {
            auto* widget = Part<QWidget>(d, part);
            QRect inDialog(widget->mapTo(&d, QPoint()), widget->size());
            EXPECT_TRUE(d.rect().contains(inDialog)) << part;
        }
        ClickCancel(d);
    });
    dialog_.Execute();
}

}  // namespace
