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

    // Lists a folder anew, dropping the listing before. The entries read at once are rows
    // on return; the rest follow, each arrival announced by Changed.
    void List(const QString& folder, std::vector<std::string> masks);
    bool Listing() const { return listing_ != nullptr; }
    // Why the folder could not be read (an errno value), 0 when it could.
    int Error() const { return error_; }

    QString Name(int row) const;
    QString Path(int row) const;
    bool IsFolder(int row) const;
    // The row of the entry with this name, -1 when there is none (yet).
    int Find(const QString& name) const;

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

    QString folder_;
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
