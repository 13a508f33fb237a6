#pragma once
// Drives the file-open dialog from inside its own modal loop, as a user would.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>

#include "platform/filedialog/FileOpenDialog.h"
#include "support/Wait.h"

// Failure messages show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Runs act on the dialog as soon as it is up and knows its folder (or at once, when told
// not to wait for that). Act is expected to close it.
inline void WhenDialogOpens(std::function<void(FileOpenDialog&)> act, bool awaitFolder = true)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act, awaitFolder, tries = 0]() mutable {
        auto* dialog = qobject_cast<FileOpenDialog*>(QApplication::activeModalWidget());
        if (!dialog && ++tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (!dialog) {
            ADD_FAILURE() << "the file-open dialog did not open";
            return;
        }
        EXPECT_TRUE(WaitFor([dialog] { return QApplication::activeWindow() == dialog; }))
            << "the dialog did not become active";
        if (awaitFolder) {
            EXPECT_TRUE(WaitFor([dialog] { return !dialog->Folder().isEmpty(); }, 20000))
                << "the dialog did not find its folder";
        }
        act(*dialog);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the test left the dialog open";
            dialog->reject();
        }
    });
    timer->start();
}

template <typename W>
W* Part(FileOpenDialog& dialog, const char* name)
{
    W* w = dialog.findChild<W*>(name);
    if (!w)
        ADD_FAILURE() << "no " << name << " in the dialog";
    return w;
}

// Waits, handling events, until the shown folder is read through.
inline void AwaitListing(FileOpenDialog& dialog)
{
    EXPECT_TRUE(WaitFor([&] { return !dialog.Listing(); }, 20000)) << "the folder was not read through";
}

// The texts of one column of the list, top to bottom, once the folder is read through.
inline QStringList Listed(FileOpenDialog& dialog, int column = 0)
{
    AwaitListing(dialog);
    QStringList texts;
    auto* list = Part<QTableView>(dialog, "list");
    for (int row = 0; list && row < list->model()->rowCount(); ++row)
        texts << list->model()->index(row, column).data().toString();
    return texts;
}

inline QString CurrentName(FileOpenDialog& dialog)
{
    AwaitListing(dialog);
    return Part<QTableView>(dialog, "list")->currentIndex().siblingAtColumn(0).data().toString();
}

inline QString TypedName(FileOpenDialog& dialog)
{
    return Part<QLineEdit>(dialog, "fileName")->text();
}

inline int SelectedType(FileOpenDialog& dialog)
{
    return Part<QComboBox>(dialog, "fileType")->currentIndex();
}

inline QStringList TypeLabels(FileOpenDialog& dialog)
{
    QStringList labels;
    auto* types = Part<QComboBox>(dialog, "fileType");
    for (int i = 0; i < types->count(); ++i)
        labels << types->itemText(i);
    return labels;
}

// Picks a file type with the keyboard, as a user would.
inline void SelectType(FileOpenDialog& dialog, int index)
{
    auto* types = Part<QComboBox>(dialog, "fileType");
    types->setFocus();
    while (types->currentIndex() < index)
        QTest::keyClick(types, Qt::Key_Down);
    while (types->currentIndex() > index)
        QTest::keyClick(types, Qt::Key_Up);
}

// Types into the file-name field, presses Enter and waits while the name is looked up.
inline void TypeName(FileOpenDialog& dialog, const QString& text)
{
    auto* name = Part<QLineEdit>(dialog, "fileName");
    name->setFocus();
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClicks(name, text);
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return !dialog.LookingUp(); })) << "the typed name was not looked up";
}

// Clicks the row whose name reads so, once the folder is read through.
inline void ClickRow(FileOpenDialog& dialog, const QString& name)
{
    AwaitListing(dialog);
    auto* list = Part<QTableView>(dialog, "list");
    QAbstractItemModel* model = list->model();
    QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
    if (found.isEmpty()) {
        ADD_FAILURE() << "no row " << name.toStdString();
        return;
    }
    list->scrollTo(found[0]);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found[0]).center());
}

inline void ClickOpen(FileOpenDialog& dialog)
{
    QTest::mouseClick(Part<QPushButton>(dialog, "open"), Qt::LeftButton);
}

inline void ClickCancel(FileOpenDialog& dialog)
{
    QTest::mouseClick(Part<QPushButton>(dialog, "cancel"), Qt::LeftButton);
}
