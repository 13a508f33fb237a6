#pragma once
// What every modal window of the program does around its wait (the error box, a window
// shown with ShowModal, the file-open dialog): while it lives, the window blocks input
// to every other window of the program and, when some window that stays on top is up
// (the splash), it stays on top too, so that what everything waits for is never hidden.
// When the scope ends, the window that was active before is activated again, or another
// of the program's windows where that one has gone from the screen meanwhile.
#include <QPointer>
#include <QWidget>

// Window managers offer minimise and maximise to dialogs whatever their hints. A window
// that the given states take away from the user comes straight back, and active, once
// the event that changed its state is done: a box that everything waits for is never
// out of reach.
void BringBackFrom(QWidget* window, Qt::WindowStates away);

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

// Makes `previous` the active window again if it is still on screen, else an ordinary
// window of the program that is (not one that stays on top, as the splash does). Called
// when a window that may hold the keyboard goes: without a window manager nothing else
// would choose, and the keyboard would go to no window at all.
void ActivateAfter(QWidget* previous);
