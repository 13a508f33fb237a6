// The dialog's list model as any view or proxy meets it, while a folder of a few thousand
// entries is read in batches: Qt's model tester checks every signal against what the
// model then says, and a row a view holds on to keeps its entry.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QPersistentModelIndex>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/filedialog/FolderModel.h"
#include "platform/filedialog/FolderReader.h"
#include "support/Wait.h"

namespace {

namespace fs = std::filesystem;

// The tester reports through warnings of its own category; they are gathered here.
QStringList modelFaults;

void GatherModelFaults(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && context.category && QLatin1String(context.category) == QLatin1String("qt.modeltest"))
        modelFaults << text;
}

class FolderModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // Made in a shuffled order, with sizes and times in others, so that neither the
        // disk's order nor the size's or the time's is the name order.
        std::vector<int> numbers(kFiles);
        for (int i = 0; i < kFiles; ++i)
            numbers[i] = i;
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(33));
        for (int i = 0; i < kFiles; ++i) {
            fs::path file = Path("game " + std::to_string(numbers[i]) + ".qvx");
            std::ofstream(file).put('x');
            fs::resize_file(file, (numbers[i] * 7919) % 10007);
            fs::last_write_time(file, fs::file_time_type() + std::chrono::hours(24 * 365 * 55)
                                          + std::chrono::seconds((numbers[i] * 4099) % kFiles));
        }
        for (int i = 0; i < kFolders; ++i)
            fs::create_directory(Path("folder " + std::to_string(numbers[i])));
        std::ofstream(Path("notes.txt")).put('x');
        previous_ = qInstallMessageHandler(GatherModelFaults);
        modelFaults.clear();
    }
    void TearDown() override { qInstallMessageHandler(previous_); }

    fs::path Path(const std::string& name) const { return fs::path(dir_.path().toStdString()) / name; }

    static constexpr int kFiles = 4000, kFolders = 300;
    QTemporaryDir dir_;
    QtMessageHandler previous_ = nullptr;
};

TEST_F(FolderModelTest, EveryArrivalIsAnnouncedAsItIsShownInEachOrder)
{
    struct {
        const char* name;
        int column;
        Qt::SortOrder order;
    } cases[] = {
        {"by name", FolderModel::NameColumn, Qt::AscendingOrder},
        {"by name, descending", FolderModel::NameColumn, Qt::DescendingOrder},
        {"by size", FolderModel::SizeColumn, Qt::AscendingOrder},
        {"by time, descending", FolderModel::ModifiedColumn, Qt::DescendingOrder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FolderModel model{QIcon(), QIcon()};
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.sort(c.column, c.order);
        // As the dialog does, a row is made current once the first ones are in; it must
        // stay on its entry wherever later arrivals move it.
        QPersistentModelIndex held;
        std::string heldName;
        int batches = 0;
        QObject::connect(&model, &FolderModel::Changed, [&] {
            ++batches;
            if (!held.isValid() && model.rowCount() > 0) {
                held = model.index(model.rowCount() / 2, FolderModel::NameColumn);
                heldName = std::string(model.NameBytes(held.row()));
            }
            if (held.isValid()) {
                EXPECT_EQ(model.NameBytes(held.row()), heldName);
            }
        });
        model.List(dir_.path().toStdString(), {"*.qvx"});
        ASSERT_TRUE(WaitFor([&] { return !model.Listing(); }, 30000));
        EXPECT_GT(batches, 3) << "the folder came in too few batches to move rows";
        EXPECT_TRUE(modelFaults.isEmpty()) << modelFaults.join('\n').toStdString();
        modelFaults.clear();

        ASSERT_EQ(model.rowCount(), kFiles + kFolders);
        EXPECT_EQ(model.NameBytes(held.row()), heldName);
        EXPECT_EQ(model.Find(heldName), held.row());
        for (int row = 1; row < model.rowCount(); ++row) {
            if (model.IsFolder(row - 1) != model.IsFolder(row)) {
                EXPECT_TRUE(model.IsFolder(row - 1)) << "folders come first";
                continue;
            }
            const std::string a(model.NameBytes(row - 1)), b(model.NameBytes(row));
            const bool ascending = c.order == Qt::AscendingOrder, byName = openfile::CompareNames(a, b) < 0;
            // By another column, entries of the same value keep the name order.
            auto inOrder = [&](auto key) {
                auto x = key(Path(a)), y = key(Path(b));
                return x == y ? byName : (x < y) == ascending;
            };
            if (c.column == FolderModel::NameColumn)
                EXPECT_EQ(byName, ascending) << a << " / " << b;
            else if (model.IsFolder(row))
                continue;  // a folder's own size and time are not the files' to check here
            else if (c.column == FolderModel::SizeColumn)
                EXPECT_TRUE(inOrder([](const fs::path& p) { return fs::file_size(p); })) << a << " / " << b;
            else
                EXPECT_TRUE(inOrder([](const fs::path& p) { return fs::last_write_time(p); })) << a << " / " << b;
        }
    }
}

}  // namespace
