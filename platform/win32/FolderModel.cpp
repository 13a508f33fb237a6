#include "platform/win32/FolderModel.h"

#include <QDateTime>
#include <algorithm>
#include <utility>

#include "platform/win32/FolderListing.h"
#include "platform/win32/OpenFileName.h"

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

void FolderModel::List(const std::string& folder, std::vector<std::string> masks)
{
    beginResetModel();
    // Drops the listing of the folder before, which ends on its own; nothing of it
    // arrives any more.
    delete listing_;
    listing_ = nullptr;
    rows_ = {};
    rowOfRank_ = {};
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
    // A listing only grows: the new rows are added at the end, then all rows take their
    // places, with the current and selected rows following their entries. The old rows
    // are kept aside meanwhile, so that no row is copied on this thread.
    Arrange(byName);
    std::vector<FolderEntry> old;
    int count = static_cast<int>(byName.size()), before = rowCount();
    if (count > before)
        beginInsertRows(QModelIndex(), before, count - 1);
    old = std::exchange(rows_, std::move(byName));
    if (count > before)
        endInsertRows();
    if (before == 0)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    QModelIndexList moved;
    for (const QModelIndex& index : persistent) {
        int row = index.row() < before ? RowOf(old[index.row()]) : -1;
        moved << (row < 0 ? QModelIndex() : this->index(row, index.column()));
    }
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FolderModel::sort(int column, Qt::SortOrder order)
{
    column_ = column;
    order_ = order;
    if (rows_.empty())
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    std::vector<std::uint32_t> ranks;
    for (const QModelIndex& index : persistent)
        ranks.push_back(rows_[index.row()].rank);
    Arrange(rows_);
    QModelIndexList moved;
    for (std::size_t i = 0; i < ranks.size(); ++i)
        moved << index(rowOfRank_[ranks[i]], persistent[i].column());
    changePersistentIndexList(persistent, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FolderModel::Arrange(std::vector<FolderEntry>& rows)
{
    ColumnOrder order{column_, order_ == Qt::AscendingOrder};
    // A listing arrives in name order, the usual one.
    if (!std::is_sorted(rows.begin(), rows.end(), order))
        std::sort(rows.begin(), rows.end(), order);
    rowOfRank_.resize(rows.size());
    for (std::size_t row = 0; row < rows.size(); ++row)
        rowOfRank_[rows[row].rank] = static_cast<int>(row);
}

int FolderModel::RowOf(const FolderEntry& entry) const
{
    // A search in name order, through the rank of each place.
    std::size_t low = 0, high = rows_.size();
    while (low < high) {
        std::size_t middle = (low + high) / 2;
        if (openfile::NameBefore(rows_[rowOfRank_[middle]], entry))
            low = middle + 1;
        else
            high = middle;
    }
    if (low == rows_.size())
        return -1;
    const FolderEntry& found = rows_[rowOfRank_[low]];
    return found.name == entry.name && found.folder == entry.folder ? rowOfRank_[low] : -1;
}

QString FolderModel::Name(int row) const
{
    return QString::fromStdString(openfile::ReadableName(rows_[row].name));
}

std::string FolderModel::Path(int row) const
{
    return openfile::InFolder(folder_, rows_[row].name);
}

bool FolderModel::IsFolder(int row) const
{
    return rows_[row].folder;
}

int FolderModel::Find(const std::string& name) const
{
    auto at = std::find_if(rows_.begin(), rows_.end(), [&](const FolderEntry& e) { return e.name == name; });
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
