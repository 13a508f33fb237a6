// A bare Qt window of the launcher's main window's outer size: a black client area under
// a menu bar with two empty menus, and nothing else. Started on the disc's runtime (by a
// runpath into it) it takes that runtime's plugins and fonts, as the launcher does.
#include <QApplication>
#include <QMenuBar>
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
    auto* bar = new QMenuBar(&window);
    bar->addMenu("&File");
    bar->addMenu("&Help");
    layout->setMenuBar(bar);
    window.setFixedSize(393, 569 + bar->sizeHint().height());
    window.setStyleSheet("background: black");
    window.show();
    return app.exec();
}
