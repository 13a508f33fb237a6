#pragma once
// The frame a window manager puts around a top-level window.
#include <QMargins>

class QWidget;

// The frame that the window manager will put around `window`, learnt before the window
// first shows, so that it can be placed by its outer size without a visible jump. Zero
// on an X server without a window manager and wherever none answers; on Wayland the
// compositor places windows itself and the question does not arise.
QMargins ExpectedFrame(QWidget* window);
