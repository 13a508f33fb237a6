#include "app/QtEnvironment.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A healthy bus answers in well under a millisecond; one that takes longer than this is
// not worth the start's wait.
constexpr int BusAnswerMs = 250;

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The value of one key of an address entry ("unix:path=/run/bus,guid=..."), its escapes
// ("%2f") undone; empty when the entry has no such key.
std::string AddressValue(const std::string& entry, const std::string& key)
{
    std::size_t at = entry.find(':');
    while (at != std::string::npos) {
        std::size_t start = at + 1, end = std::min(entry.find(',', start), entry.size());
        std::string pair = entry.substr(start, end - start);
        if (pair.rfind(key + "=", 0) == 0) {
            std::string raw = pair.substr(key.size() + 1), value;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '%' && i + 2 < raw.size()) {
                    value += static_cast<char>(std::strtol(raw.substr(i + 1, 2).c_str(), nullptr, 16));
                    i += 2;
                } else {
                    value += raw[i];
                }
            }
            return value;
        }
        at = end < entry.size() ? end : std::string::npos;
    }
    return {};
}

// Sends the first line of a connection (a credentials byte, then the request to log in
// as this user) and waits for any answer.
bool Answers(int fd, int withinMs)
{
    char uid[16];
    std::snprintf(uid, sizeof uid, "%u", static_cast<unsigned>(getuid()));
    std::string hex;
    for (const char* c = uid; *c; ++c) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(*c));
        hex += two;
    }
    std::string hello = std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(withinMs);
    std::size_t sent = 0;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{fd, static_cast<short>(sent < hello.size() ? POLLOUT : POLLIN), 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            return false;
        if (sent < hello.size()) {
            if (!(p.revents & POLLOUT))
                return false;
            ssize_t n = send(fd, hello.data() + sent, hello.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
            continue;
        }
        char answer[64];
        return (p.revents & POLLIN) && recv(fd, answer, sizeof answer, 0) > 0;
    }
}

}  // namespace

std::string SessionBusAddress()
{
    std::string given = Env("DBUS_SESSION_BUS_ADDRESS");
    if (!given.empty())
        return given;
    std::string runtime = Env("XDG_RUNTIME_DIR");
    struct stat st {};
    std::string bus = runtime + "/bus";
    if (!runtime.empty() && stat(bus.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid())
        return "unix:path=" + bus;
    return {};
}

bool BusAnswers(const std::string& address, int withinMs)
{
    // The first entry of a list is the one the bus library tries first.
    std::string entry = address.substr(0, address.find(';'));
    if (entry.rfind("unix:", 0) != 0)
        return true;
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::string path = AddressValue(entry, "path");
    std::string abstract = AddressValue(entry, "abstract");
    std::string name = !path.empty() ? path : abstract;
    if (name.empty() || name.size() >= sizeof(where.sun_path) - 1)
        return false;
    std::size_t offset = path.empty() ? 1 : 0;  // an abstract name begins with a NUL
    std::memcpy(where.sun_path + offset, name.data(), name.size());
    socklen_t length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (offset ? 0 : 1));
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&where), length) == 0 && Answers(fd, withinMs);
    close(fd);
    return answers;
}

bool UsableScaleFactor(const std::string& value)
{
    char* end = nullptr;
    double factor = std::strtod(value.c_str(), &end);
    return !value.empty() && end && *end == '\0' && std::isfinite(factor) && factor > 0;
}

QtStartEnvironment::QtStartEnvironment()
{
    std::string scale = Env("QT_SCALE_FACTOR");
    if (!scale.empty() && !UsableScaleFactor(scale)) {
        std::fprintf(stderr, "quarvella-demo: QT_SCALE_FACTOR=%s is no scale factor; the windows are drawn at 1\n",
                     scale.c_str());
        unsetenv("QT_SCALE_FACTOR");
    }
    // An address that names no way to a bus: the library gives up on it at once.
    std::string bus = SessionBusAddress();
    if (bus.empty() || !BusAnswers(bus, BusAnswerMs))
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    if (IsFolder(Env("XDG_RUNTIME_DIR")))
        return;
    // Neither the runtime folder nor the temporary one Qt falls back on can hold a folder
    // while Qt starts: it makes none and complains of it (PlatformLoadGuard drops that).
    for (Saved* saved : {&runtime_, &temp_}) {
        const char* value = std::getenv(saved->name);
        saved->set = value != nullptr;
        saved->value = value ? value : "";
        setenv(saved->name, "/dev/null", 1);
    }
    hidden_ = true;
}

QtStartEnvironment::~QtStartEnvironment()
{
    if (!hidden_)
        return;
    for (const Saved* saved : {&runtime_, &temp_}) {
        if (saved->set)
            setenv(saved->name, saved->value.c_str(), 1);
        else
            unsetenv(saved->name);
    }
}
