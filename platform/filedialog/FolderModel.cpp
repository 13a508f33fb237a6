#include "platform/filedialog/FolderModel.h"

#include <QDateTime>
#include <algorithm>
#include <utility>

#include "platform/filedialog/OpenFileRules.h"

namespace {

// The order of a column other than the name: folders first, then the column's value,
// entries of equal value in name order, given as each one's place in it.
struct ColumnOrder {
    const Blocks<ListedRow, 1 << 16>& rows;
    const MappedVector<std::uint32_t>& place;
    int column;
    bool ascending;

    std::int64_t Key(const ListedRow& r) const { return column == FolderModel::SizeColumn ? r.size : r.modified; }
    bool operator()(std::uint32_t x, std::uint32_t y) const
    {
        const ListedRow &a = rows[x], &b = rows[y];
        if (a.folder != b.folder)
            return a.folder;
        if (Key(a) != Key(b))
            return ascending ? Key(a) < Key(b) : Key(a) > Key(b);
        return place[x] < place[y];
    }
};

}  // namespace

FolderModel::FolderModel(const QIcon& folderIcon, const QIcon& fileIcon, QObject* parent)
    : QAbstractTableModel(parent), rows_(std::make_unique<RowStore>()), folderIcon_(folderIcon), fileIcon_(fileIcon)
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
    rows_ = std::make_unique<RowStore>();
    byName_ = {};
    shown_ = {};
    folders_ = 0;
    names_.reset();
    error_ = 0;
    folder_ = folder;
    endResetModel();
    listing_ = new FolderListing(folder, std::move(masks), this);
    names_ = listing_->Names();
    connect(listing_, &FolderListing::Arrived, this, &FolderModel::Take);
    Take();
}

void FolderModel::Take()
{
    if (!listing_)
        return;
    FolderListing::Progress progress = listing_->Take();
    if (!progress.rows.empty())
        Add(progress);
    error_ = progress.error;
    if (progress.finished) {
        // Its thread has ended or is about to; it goes once this call is over.
        listing_->disconnect(this);
        listing_->deleteLater();
        listing_ = nullptr;
    }
    emit Changed();
}

void FolderModel::Add(const FolderListing::Progress& progress)
{
    // The new rows are announced where no row moves for them: at the end, in the order
    // they came. Then, as one change of layout, they go to their places in name order,
    // and whatever a view holds on to (its current and selected rows) follows its entry.
    // A row per place would cost a view a signal per row of a folder read in the disk's
    // order, which is no order at all.
    const std::size_t before = byName_.size(), count = progress.rows.size();
    beginInsertRows(QModelIndex(), static_cast<int>(before), static_cast<int>(before + count - 1));
    for (const ListedRow& row : progress.rows)
        (*rows_)[rows_->Extend(1)] = row;
    arriving_ = count;
    endInsertRows();

    // Rows whose places are the ones they were announced at leave the layout as it is.
    const bool inPlace = column_ == NameColumn && order_ == Qt::AscendingOrder && progress.places[0] == before;
    if (!inPlace)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList held = inPlace ? QModelIndexList() : persistentIndexList();
    const std::vector<std::uint32_t> heldIds = IdsOf(held);
    for (const ListedRow& row : progress.rows)
        folders_ += row.folder;
    // The new rows, numbered on from the old ones, go to their places in name order;
    // the old ones close up behind them, from the back, each moved once.
    byName_.resize(before + count);
    for (std::size_t k = byName_.size(), j = count, old = before; j > 0;) {
        --k;
        if (k == progress.places[j - 1]) {
            --j;
            byName_[k] = static_cast<std::uint32_t>(before + j);
        } else {
            byName_[k] = byName_[--old];
        }
    }
    if (column_ != NameColumn) {
        std::size_t sorted = shown_.size();
        for (std::size_t id = before; id < before + count; ++id)
            shown_.push_back(static_cast<std::uint32_t>(id));
        const MappedVector<std::uint32_t> place = PlacesByName();
        ColumnOrder order{*rows_, place, column_, order_ == Qt::AscendingOrder};
        std::sort(shown_.begin() + sorted, shown_.end(), order);
        std::inplace_merge(shown_.begin(), shown_.begin() + sorted, shown_.end(), order);
    }
    arriving_ = 0;
    if (inPlace)
        return;
    Follow(held, heldIds);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void FolderModel::sort(int column, Qt::SortOrder order)
{
    // Asked for after the signal: whoever hears it may take indexes of its own to keep.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList held = persistentIndexList();
    const std::vector<std::uint32_t> heldIds = IdsOf(held);
    column_ = column;
    order_ = order;
    ArrangeShown();
    Follow(held, heldIds);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<std::uint32_t> FolderModel::IdsOf(const QModelIndexList& indexes) const
{
    std::vector<std::uint32_t> ids;
    for (const QModelIndex& index : indexes)
        ids.push_back(IdAt(index.row()));
    return ids;
}

void FolderModel::Follow(const QModelIndexList& held, const std::vector<std::uint32_t>& ids)
{
    QModelIndexList moved;
    for (std::size_t i = 0; i < ids.size(); ++i)
        moved << index(RowOf(ids[i]), held[i].column());
    changePersistentIndexList(held, moved);
}

void FolderModel::ArrangeShown()
{
    shown_ = {};
    if (column_ == NameColumn)
        return;  // the name order is kept anyway
    shown_.assign(byName_.begin(), byName_.end());
    const MappedVector<std::uint32_t> place = PlacesByName();
    std::sort(shown_.begin(), shown_.end(), ColumnOrder{*rows_, place, column_, order_ == Qt::AscendingOrder});
}

MappedVector<std::uint32_t> FolderModel::PlacesByName() const
{
    MappedVector<std::uint32_t> place(byName_.size());
    for (std::size_t p = 0; p < byName_.size(); ++p)
        place[byName_[p]] = static_cast<std::uint32_t>(p);
    return place;
}

int FolderModel::RowOfPlace(std::size_t place) const
{
    // Descending by name, folders still come first: each group is read backwards.
    if (order_ == Qt::AscendingOrder)
        return static_cast<int>(place);
    std::size_t all = byName_.size();
    return static_cast<int>(place < folders_ ? folders_ - 1 - place : folders_ + all - 1 - place);
}

std::uint32_t FolderModel::IdAt(int row) const
{
    // A row announced but not yet in order is shown at its arrival number.
    if (static_cast<std::size_t>(row) >= byName_.size())
        return static_cast<std::uint32_t>(row);
    return column_ == NameColumn ? byName_[RowOfPlace(row)] : shown_[row];
}

int FolderModel::RowOf(std::uint32_t id) const
{
    // Asked for the few rows a view holds on to only, so a search will do.
    if (column_ != NameColumn)
        return static_cast<int>(std::find(shown_.begin(), shown_.end(), id) - shown_.begin());
    return RowOfPlace(std::find(byName_.begin(), byName_.end(), id) - byName_.begin());
}

QString FolderModel::Name(int row) const
{
    return QString::fromStdString(openfile::ReadableName(NameBytes(row)));
}

std::string_view FolderModel::NameBytes(int row) const
{
    return names_->Name(RowAt(row).text);
}

std::string FolderModel::Path(int row) const
{
    return openfile::InFolder(folder_, NameBytes(row));
}

bool FolderModel::IsFolder(int row) const
{
    return RowAt(row).folder;
}

int FolderModel::Find(const std::string& name) const
{
    // A search in name order, among the folders and among the files.
    for (bool folder : {false, true}) {
        std::string text;
        openfile::AppendSortText(text, folder, name);
        auto first = byName_.begin() + (folder ? 0 : folders_),
             last = folder ? byName_.begin() + folders_ : byName_.end();
        auto at = std::lower_bound(first, last, text, [&](std::uint32_t id, const std::string& wanted) {
            return openfile::CompareSortTexts(names_->At((*rows_)[id].text), wanted.c_str()) < 0;
        });
        if (at != last && names_->Name((*rows_)[*at].text) == name)
            return column_ == NameColumn ? RowOfPlace(at - byName_.begin()) : RowOf(*at);
    }
    return -1;
}

int FolderModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(byName_.size() + arriving_);
}

int FolderModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FolderModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ListedRow& entry = RowAt(index.row());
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
