// A bare Qt window the size of the launcher's main window, with nothing in it.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare Window");
    window.setFixedSize(393, 569 + 22);
    window.setStyleSheet("background: black");
    window.show();
    return app.exec();
}
