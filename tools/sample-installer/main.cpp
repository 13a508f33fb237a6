// The sample installer stored on the disc under package names. It takes its title from
// the name it was started under, so every copy shows its own package.
#include "InstallerWindow.h"
#include "app/CarriedRuntime.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv)
{
    if (!UseCarriedRuntime())
        return 1;
    QApplication app(argc, argv);
    QString name = QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "")).fileName();
    if (name.isEmpty())
        name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    InstallerWindow window(name);
    window.show();
    window.activateWindow();
    return app.exec();
}
