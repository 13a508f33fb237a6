#pragma once
// The rows of the file-open dialog's list: one folder's folders and matching files, with
// name, size and time of change, filled while the folder is read and sorted by a
// column, folders always first.
#include <QAbstractTableModel>
#include <QIcon>
#include <QLocale>
#include <string>
#include <vector>

#include "platform/win32/FolderReader.h"

class FolderListing;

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
    const std::string& NameBytes(int row) const { return rows_[row].name; }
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
    void Take();
    void Replace(std::vector<openfile::FolderEntry> byName);
    // Puts rows in the order of the chosen column and notes where each rank went.
    void Arrange(std::vector<openfile::FolderEntry>& rows);
    // The row of an entry with this name and kind, -1 when there is none.
    int RowOf(const openfile::FolderEntry& entry) const;

    std::string folder_;
    std::vector<openfile::FolderEntry> rows_;  // in the order shown
    std::vector<int> rowOfRank_;               // the row of each place in name order
    FolderListing* listing_ = nullptr;         // a child, while the folder is read
    int error_ = 0;
    int column_ = NameColumn;
    Qt::SortOrder order_ = Qt::AscendingOrder;
    QIcon folderIcon_;
    QIcon fileIcon_;
    QLocale locale_;
};
