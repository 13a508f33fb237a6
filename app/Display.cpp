#include "app/Display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <xcb/xcb.h>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool X11Opens()
{
    // The library reads DISPLAY and the authority file as Qt's platform will.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    bool ok = !xcb_connection_has_error(c);
    xcb_disconnect(c);
    return ok;
}

bool WaylandOpens()
{
    if (!Env("WAYLAND_SOCKET").empty())
        return true;  // a connection handed over by whoever started us
    std::string path = Env("WAYLAND_DISPLAY");
    if (path.empty())
        return false;
    if (path.front() != '/') {
        std::string runtime = Env("XDG_RUNTIME_DIR");
        if (runtime.empty())
            return false;
        path = runtime + "/" + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    close(fd);
    return ok;
}

// A display Qt may use: the platform to ask for, the variable that names it
// ("DISPLAY=:0"; empty when nothing names one) and the test whether it opens.
struct Candidate {
    std::string platform;
    std::string named;
    bool (*opens)();
};

Candidate X11(std::string platform = "xcb")
{
    std::string name = Env("DISPLAY");
    return {std::move(platform), name.empty() ? "" : "DISPLAY=" + name, X11Opens};
}

Candidate Wayland(std::string platform = "wayland")
{
    std::string name = Env("WAYLAND_DISPLAY");
    std::string named = !Env("WAYLAND_SOCKET").empty() ? "WAYLAND_SOCKET"
                        : name.empty()                 ? ""
                                                       : "WAYLAND_DISPLAY=" + name;
    return {std::move(platform), named, WaylandOpens};
}

}  // namespace

DisplayChoice ChooseDisplay()
{
    std::vector<Candidate> candidates;
    std::string asked = Env("QT_QPA_PLATFORM");
    if (asked.empty()) {
        if (Env("XDG_SESSION_TYPE") == "wayland")
            candidates = {Wayland(), X11()};
        else
            candidates = {X11(), Wayland()};
    }
    // Qt tries the platforms of a list such as "wayland;xcb" in their order, each with
    // its options ("xcb:nograb"); so does the choice, as far as it can tell whether a
    // platform's display opens.
    for (std::size_t from = 0; !asked.empty() && from <= asked.size();) {
        std::size_t end = std::min(asked.find(';', from), asked.size());
        std::string entry = asked.substr(from, end - from);
        from = end + 1;
        std::string name = entry.substr(0, entry.find(':'));
        if (name == "xcb")
            candidates.push_back(X11(entry));
        else if (name.rfind("wayland", 0) == 0)
            candidates.push_back(Wayland(entry));
        else if (!name.empty())
            candidates.push_back({entry, "", nullptr});  // offscreen, a frame buffer: Qt's business
    }

    std::string tried;
    for (const Candidate& c : candidates) {
        if (!c.opens)
            return {};
        if (c.named.empty())
            continue;
        if (c.opens())
            return {c.platform, ""};
        tried += (tried.empty() ? "" : ", ") + c.named;
    }
    if (tried.empty())
        return {"", "no display found (set DISPLAY or WAYLAND_DISPLAY)"};
    return {"", "cannot open the display (" + tried + ")"};
}
