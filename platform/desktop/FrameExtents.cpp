#include "platform/desktop/FrameExtents.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// The atoms of the names, asked for together: one wait for the server instead of one
// for each, which a remote display makes tens of milliseconds.
template <std::size_t N>
std::array<xcb_atom_t, N> Atoms(xcb_connection_t* c, const std::array<const char*, N>& names)
{
    std::array<xcb_intern_atom_cookie_t, N> asked;
    for (std::size_t i = 0; i < N; ++i)
        asked[i] = xcb_intern_atom(c, 0, std::strlen(names[i]), names[i]);
    std::array<xcb_atom_t, N> atoms;
    for (std::size_t i = 0; i < N; ++i) {
        ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, asked[i], nullptr), &std::free);
        atoms[i] = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    return atoms;
}

// A property that holds a list of 32-bit values; empty when the window has none.
std::vector<std::uint32_t> Values(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr), &std::free);
    if (!reply || reply->format != 32)
        return {};
    auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

// The frame a manager announces in _NET_FRAME_EXTENTS (left, right, top, bottom), or
// none while the window has no such property.
QMargins FrameOf(QWidget* window, xcb_connection_t* c, xcb_atom_t extents)
{
    std::vector<std::uint32_t> v = Values(c, static_cast<xcb_window_t>(window->winId()), extents, XCB_ATOM_CARDINAL);
    if (v.size() != 4)
        return {};
    // The manager counts device pixels; the widgets count scaled ones.
    const qreal ratio = window->devicePixelRatioF();
    auto scaled = [ratio](std::uint32_t n) { return qRound(n / ratio); };
    return QMargins(scaled(v[0]), scaled(v[2]), scaled(v[1]), scaled(v[3]));
}

xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Waits for the manager to announce the frame it has put around a window, and places the
// window by it then: the property comes as the manager takes the window on, before it
// draws the frame. Read from the event itself, since Qt learns the frame only after.
// A manager still placing the window as the request comes may leave it where it first
// was (kwin does on a busy machine): for a moment after, the window is asked again
// wherever it is not in place.
class FramedWatch : public QObject, public QAbstractNativeEventFilter {
public:
    FramedWatch(QWidget* window, xcb_connection_t* c, std::function<QPoint(const QMargins&)> place)
        : QObject(window),
          window_(window),
          connection_(c),
          extents_(Atoms<1>(c, {"_NET_FRAME_EXTENTS"})[0]),
          place_(std::move(place))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
        check_.setInterval(50);
        QObject::connect(&check_, &QTimer::timeout, this, [this] { Check(); });
    }
    ~FramedWatch() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (!frame_.isNull() || type != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (change->window != static_cast<xcb_window_t>(window_->winId()) || change->atom != extents_)
            return false;
        frame_ = FrameOf(window_, connection_, extents_);
        if (frame_.isNull())
            return false;
        at_ = place_(frame_);
        MoveFrameTo(window_, at_, frame_);
        check_.start();
        return false;
    }

private:
    void Check()
    {
        if (OuterCorner() == at_ || ++checks_ > 20) {
            check_.stop();
            deleteLater();
            return;
        }
        MoveFrameTo(window_, at_, frame_);
    }
    QPoint OuterCorner() const
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        ReplyPtr<xcb_translate_coordinates_reply_t> reply(
            xcb_translate_coordinates_reply(
                connection_,
                xcb_translate_coordinates(connection_, static_cast<xcb_window_t>(window_->winId()), root, 0, 0),
                nullptr),
            &std::free);
        if (!reply)
            return at_;
        const qreal ratio = window_->devicePixelRatioF();
        return QPoint(qRound(reply->dst_x / ratio), qRound(reply->dst_y / ratio)) - QPoint(frame_.left(), frame_.top());
    }

    QWidget* window_;
    xcb_connection_t* connection_;
    xcb_atom_t extents_;
    std::function<QPoint(const QMargins&)> place_;
    QMargins frame_;
    QPoint at_;
    QTimer check_;
    int checks_ = 0;
};

}  // namespace

QMargins ExpectedFrame(QWidget* window)
{
    window->winId();
    // A window that asks for no frame gets none; some managers would still answer the
    // request below with the frame of a decorated window.
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (QMargins known = window->windowHandle()->frameMargins(); !known.isNull())
        return known;
    xcb_connection_t* c = X11Connection();
    if (!c)
        return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto [request, extents, supportedAtom] =
        Atoms<3>(c, {"_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS", "_NET_SUPPORTED"});
    // Only a running window manager announces what it supports; on a bare server nobody
    // would answer, and the window has no frame.
    std::vector<std::uint32_t> supported = Values(c, root, supportedAtom, XCB_ATOM_ATOM);
    if (request == XCB_ATOM_NONE || std::find(supported.begin(), supported.end(), request) == supported.end())
        return {};

    // The window must exist, with its type and size hints, for the manager to work out
    // the frame it would give it.
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    // The answer is a property on the window; a manager that announces the request but
    // never answers costs half a second once per window, and the window is placed as if
    // it had no frame.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (QMargins frame = FrameOf(window, c, extents); !frame.isNull())
            return frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

void MoveFrameTo(QWidget* window, QPoint at, const QMargins& frame)
{
    // Qt counts the frame of a window it knows one of; one learnt from the window
    // manager alone is counted here, or the window would land by its client area.
    if (window->windowHandle()->frameMargins().isNull())
        at += QPoint(frame.left(), frame.top());
    window->move(at);
}

QSize ShownSize(QWidget* window)
{
    xcb_connection_t* c = X11Connection();
    if (!c || !window->internalWinId())
        return window->size();
    ReplyPtr<xcb_get_geometry_reply_t> reply(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, static_cast<xcb_window_t>(window->internalWinId())), nullptr),
        &std::free);
    if (!reply)
        return window->size();
    const qreal ratio = window->devicePixelRatioF();
    return QSize(qRound(reply->width / ratio), qRound(reply->height / ratio));
}

void PlaceAgainWhenFramed(QWidget* window, std::function<QPoint(const QMargins&)> place)
{
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return;
    if (xcb_connection_t* c = X11Connection())
        new FramedWatch(window, c, std::move(place));
}

void NameOwner(QWidget* window, QWidget* owner)
{
    xcb_connection_t* c = X11Connection();
    if (!c || !window->internalWinId() || !owner->internalWinId())
        return;
    const auto ownerId = static_cast<xcb_window_t>(owner->internalWinId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->internalWinId()),
                        XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 32, 1, &ownerId);
    xcb_flush(c);
}
