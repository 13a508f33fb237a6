#pragma once
// The window of the sample installer: the package's name, a progress bar that fills
// over a few seconds, then a button that closes it. Nothing is installed or written.
#include <QString>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class InstallerWindow : public QWidget {
public:
    explicit InstallerWindow(const QString& packageName);

private:
    void BuildLayout(const QString& packageName);
    void Step();

    QLabel* status_;
    QProgressBar* progress_;
    QPushButton* close_;
    QTimer ticker_;
};
