#pragma once
// The frame a window manager puts around a top-level window, and what it is told of a
// window's place among the program's others.
#include <QMargins>
#include <QPoint>
#include <QSize>
#include <functional>

class QWidget;

// The frame that the window manager will put around `window`, learnt before the window
// first shows, so that it can be placed by its outer size without a visible jump: what
// the window system already knows of it, else what the window manager answers. Zero on
// an X server without a window manager and wherever none answers; on Wayland the
// compositor places windows itself and the question does not arise.
QMargins ExpectedFrame(QWidget* window);

// Moves a window that has not shown yet so that the outer corner of `frame`, as
// ExpectedFrame gave it, is at `at`.
void MoveFrameTo(QWidget* window, QPoint at, const QMargins& frame);

// For a window placed without its frame, where the manager tells the frame only once it
// has put it around the window (one that does not answer the request ExpectedFrame
// makes): places the window once more, at the outer corner `place` gives for the frame,
// as soon as it is known, as the manager moves the window into its frame and before it
// has drawn it there; for a second after, asked again wherever the manager left it.
void PlaceAgainWhenFramed(QWidget* window, std::function<QPoint(const QMargins&)> place);

// The client size at which the window system shows `window`. Qt takes a size it asked
// for as given, but a window manager ignores what a window asks while the user drags
// its frame; on X11 the server is asked. Elsewhere the size Qt knows.
QSize ShownSize(QWidget* window);

// Tells an X11 window manager that a shown window belongs to `owner` (its transient-for
// window). Qt tells it only of dialogs and the like, and takes it back from any other
// window each time it shows; the window's transient parent says it on Wayland.
void NameOwner(QWidget* window, QWidget* owner);
