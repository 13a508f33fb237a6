#pragma once
// What every modal window of the program does around its wait (the error box, a window
// shown with ShowModal, the file-open dialog): while it lives, the window blocks input
// to every other window of the program and, when some window that stays on top is up
// (the splash), it stays on top too, so that what everything waits for is never hidden.
// When the scope ends, the window that was active before is activated again.
#include <QPointer>
#include <QWidget>

class ModalScope {
public:
    // Takes effect before the window is shown; the window outlives the scope.
    explicit ModalScope(QWidget* window);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    QWidget* window_;
    QPointer<QWidget> previous_;
    bool hadOnTop_;
};
