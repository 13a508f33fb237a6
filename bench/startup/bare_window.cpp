// A bare Qt window of the launcher's main window's outer size: a black client area under
// a menu bar with the launcher's menus and commands, which do nothing, and nothing else.
// Started on the disc's runtime (by a runpath into it) it takes that runtime's plugins and
// fonts, as the launcher does.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QVBoxLayout>
#include <QWidget>

#include "app/CarriedRuntime.h"

int main(int argc, char** argv)
{
    UseCarriedRuntime();
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare Window");
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(&window);
    QMenu* file = bar->addMenu("&File");
    for (const char* command : {"Arcade Games", "Card and Puzzle Games", "Fighting Games", "Racing Games",
                                "Sports Games", "Strategy Games", "More &Games", "E&xit"})
        file->addAction(command);
    bar->addMenu("&Help")->addAction("&About....");
    layout->setMenuBar(bar);
    // A black client area under the menu bar, in the cheapest way: a style sheet would
    // cost half a million instructions more and flatter every ratio against this window.
    auto* client = new QWidget(&window);
    QPalette black = client->palette();
    black.setColor(QPalette::Window, Qt::black);
    client->setPalette(black);
    client->setAutoFillBackground(true);
    layout->addWidget(client);
    window.setFixedSize(393, 569 + bar->sizeHint().height());
    window.show();
    return app.exec();
}
