#pragma once
// The rows of the file-open dialog's list: one folder's folders and matching files, with
// name, size and time of change, filled while the folder is read and sorted by a
// column, folders always first.
//
// A row is a few numbers (ListedRow) and its name lies in the listing's one store of
// names; rows are kept in the order they arrived, and the order shown is an index of
// them. Each arrival brings only the new rows, with their places in name order, so
// taking it moves indexes and compares no names; the rows are announced at the end and
// then moved to their places in one change of layout.
#include <QAbstractTableModel>
#include <QIcon>
#include <QLocale>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/filedialog/FolderListing.h"
#include "platform/filedialog/MappedMemory.h"

class FolderModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, ModifiedColumn, ColumnCount };

    FolderModel(const QIcon& folderIcon, const QIcon& fileIcon, QObject* parent = nullptr);
    ~FolderModel() override;

    // Lists a folder anew, given in its own bytes, dropping the listing before. Rows
    // follow as they are read, each arrival announced by Changed.
    void List(const std::string& folder, std::vector<std::string> masks);
    bool Listing() const { return listing_ != nullptr; }
    // Why the folder could not be read (an errno value), 0 when it could.
    int Error() const { return error_; }

    // The name as shown; NameBytes and Path as the file system holds them.
    QString Name(int row) const;
    std::string_view NameBytes(int row) const;
    std::string Path(int row) const;
    bool IsFolder(int row) const;
    // The row of the entry with this name, -1 when there is none (yet).
    int Find(const std::string& name) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

signals:
    // Rows arrived or the listing ended.
    void Changed();

private:
    using RowStore = Blocks<ListedRow, 1 << 16>;

    void Take();
    void Add(const FolderListing::Progress& progress);
    const ListedRow& RowAt(int row) const { return (*rows_)[IdAt(row)]; }
    // The arrival number of the row shown at this place, and back.
    std::uint32_t IdAt(int row) const;
    int RowOf(std::uint32_t id) const;
    // The row shown for a place in name order, and back: the same function.
    int RowOfPlace(std::size_t place) const;
    // The arrival numbers of the rows a view holds on to, and the rows follow them to
    // where they are now shown.
    std::vector<std::uint32_t> IdsOf(const QModelIndexList& indexes) const;
    void Follow(const QModelIndexList& held, const std::vector<std::uint32_t>& ids);
    // Orders shown_ by the chosen column, when it is not the name.
    void ArrangeShown();
    // The place in name order of each row, by arrival number.
    MappedVector<std::uint32_t> PlacesByName() const;

    std::string folder_;
    std::shared_ptr<const ListedNames> names_;
    std::unique_ptr<RowStore> rows_;      // in the order they arrived
    MappedVector<std::uint32_t> byName_;  // arrival numbers in name order, folders first
    std::size_t folders_ = 0;
    MappedVector<std::uint32_t> shown_;  // arrival numbers in the chosen column's order, when not by name
    std::size_t arriving_ = 0;           // rows announced at the end, not yet in their places
    FolderListing* listing_ = nullptr;   // a child, while the folder is read
    int error_ = 0;
    int column_ = NameColumn;
    Qt::SortOrder order_ = Qt::AscendingOrder;
    QIcon folderIcon_;
    QIcon fileIcon_;
    QLocale locale_;
};
