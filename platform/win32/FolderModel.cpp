#include "platform/win32/FolderModel.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>

#include "platform/win32/FolderListing.h"

using openfile::FolderEntry;

namespace {

// The order of a column: folders first, then the column's value, entries of equal value
// by name. Ranks are each entry's place in name order, so no name is compared here.
struct ColumnOrder {
    int column;
    bool ascending;

    std::int64_t Key(const FolderEntry& e) const
    {
        return column == FolderModel::SizeColumn ? e.size : column == FolderModel::ModifiedColumn ? e.modified : 0;
    }
    bool operator()(const FolderEntry& a, const FolderEntry& b) const
    {
        if (a.folder != b.folder)
            return a.folder;
        if (column != FolderModel::NameColumn && Key(a) != Key(b))
            return ascending ? Key(a) < Key(b) : Key(a) > Key(b);
        if (column == FolderModel::NameColumn && !ascending)
            return a.rank > b.rank;
        return a.rank < b.rank;
    }
};

}  // namespace

FolderModel::FolderModel(const QIcon& folderIcon, const QIcon& fileIcon, QObject* parent)
    : QAbstractTableModel(parent), folderIcon_(folderIcon), fileIcon_(fileIcon)
{
}

FolderModel::~FolderModel() = default;

void FolderModel::List(const QString& folder, std::vector<std::string> masks)
{
    beginResetModel();
    // Stops the reading of the folder before, so nothing of it arrives any more.
    delete listing_;
    listing_ = nullptr;
    rows_ = {};
    error_ = 0;
    folder_ = folder;
    endResetModel();
    listing_ = new FolderListing(folder, std::move(masks), this);
    connect(listing_, &FolderListing::Arrived, this, &FolderModel::Take);
    Take();
}

void FolderModel::Take()
{
    if (!listing_)
        return;
    FolderListing::Progress progress = listing_->Take();
    if (progress.entries)
        Replace(std::move(*progress.entries));
    error_ = progress.error;
    if (progress.finished) {
        // Its thread has ended or is about to; it goes once this call is over.
        listing_->disconnect(this);
        listing_->deleteLater();
        listing_ = nullptr;
    }
    emit Changed();
}

void FolderModel::Replace(std::vector<FolderEntry> byName)
{
    int count = static_cast<int>(byName.size());
    int old = rowCount();
    if (old == 0) {
        ColumnOrder order{column_, order_ == Qt::AscendingOrder};
        std::sort(byName.begin(), byName.end(), order);
        if (count == 0)
            return;
        beginInsertRows(QModelIndex(), 0, count - 1);
        rows_ = std::move(byName);
        endInsertRows();
        return;
    }
    // A listing only grows: the new rows are added at the end, then all rows take their
    // places, with the current and selected rows following their entries.
    if (count > old) {
        beginInsertRows(QModelIndex(), old, count - 1);
        rows_.resize(count);
        endInsertRows();
    }
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    std::vector<std::int64_t> ranks;
    for (const QModelIndex& index : persistent) {
        std::int64_t rank = -1;
        if (index.row() < old) {
            const FolderEntry& entry = rows_[index.row()];
            auto at = std::lower_bound(byName.begin(), byName.end(), entry, openfile::NameBefore);
            if (at != byName.end() && at->name == entry.name && at->folder == entry.folder)
                rank = at - byName.begin();
        }
        ranks.push_back(rank);
    }
    Rearrange(std::move(byName), persistent, ranks);
}

void FolderModel::sort(int column, Qt::SortOrder order)
{
    column_ = column;
    order_ = order;
    if (rows_.empty())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    std::vector<std::int64_t> ranks;
    for (const QModelIndex& index : persistent)
        ranks.push_back(rows_[index.row()].rank);
    Rearrange(std::move(rows_), persistent, ranks);
}

void FolderModel::Rearrange(std::vector<FolderEntry> rows, const QModelIndexList& persistent,
                            const std::vector<std::int64_t>& ranks)
{
    std::sort(rows.begin(), rows.end(), ColumnOrder{column_, order_ == Qt::AscendingOrder});
    rows_ = std::move(rows);
    std::vector<int> rowOfRank(rows_.size());
    for (std::size_t row = 0; row < rows_.size(); ++row)
        rowOfRank[rows_[row].rank] = static_cast<int>(row);
    QModelIndexList moved;
    for (qsizetype i = 0; i < persistent.size(); ++i)
        moved << (ranks[i] < 0 ? QModelIndex() : index(rowOfRank[ranks[i]], persistent[i].column()));
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QString FolderModel::Name(int row) const
{
    return QFile::decodeName(rows_[row].name.c_str());
}

QString FolderModel::Path(int row) const
{
    return QDir(folder_).absoluteFilePath(Name(row));
}

bool FolderModel::IsFolder(int row) const
{
    return rows_[row].folder;
}

int FolderModel::Find(const QString& name) const
{
    const std::string wanted = QFile::encodeName(name).toStdString();
    auto at = std::find_if(rows_.begin(), rows_.end(), [&](const FolderEntry& e) { return e.name == wanted; });
    return at == rows_.end() ? -1 : static_cast<int>(at - rows_.begin());
}

int FolderModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FolderModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FolderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const FolderEntry& entry = rows_[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == NameColumn)
            return Name(index.row());
        if (index.column() == SizeColumn)
            return entry.folder ? QVariant() : locale_.formattedDataSize(entry.size);
        return locale_.toString(QDateTime::fromMSecsSinceEpoch(entry.modified), QLocale::ShortFormat);
    case Qt::DecorationRole:
        // One icon for each kind, shared by every row.
        if (index.column() == NameColumn)
            return entry.folder ? folderIcon_ : fileIcon_;
        return {};
    case Qt::TextAlignmentRole:
        if (index.column() == SizeColumn)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant FolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return tr("Name");
    case SizeColumn:
        return tr("Size");
    case ModifiedColumn:
        return tr("Modified");
    default:
        return {};
    }
}
