#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "app/Display.h"
#include "support/ScopedEnvironment.h"

namespace {

// A listening socket where a Wayland compositor would have its own.
class FakeCompositor {
public:
    FakeCompositor() : folder_(std::filesystem::temp_directory_path() / ("display-test-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(folder_);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string path = (folder_ / "wayland-test").string();
        std::strcpy(address.sun_path, path.c_str());
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(fd_, 4);
    }
    ~FakeCompositor()
    {
        close(fd_);
        std::filesystem::remove_all(folder_);
    }
    std::string Folder() const { return folder_.string(); }

private:
    std::filesystem::path folder_;
    int fd_;
};

const std::nullopt_t unset = std::nullopt;

}  // namespace

TEST(Display, ADisplayThatCannotBeOpenedIsNamedInOneLine)
{
    struct Case {
        const char* what;
        std::map<std::string, std::optional<std::string>> env;
        const char* error;
    } cases[] = {
        {"nothing set",
         {{"DISPLAY", unset}, {"WAYLAND_DISPLAY", unset}, {"WAYLAND_SOCKET", unset}, {"QT_QPA_PLATFORM", unset}},
         "no display found (set DISPLAY or WAYLAND_DISPLAY)"},
        {"an X display nobody serves",
         {{"DISPLAY", ":4711"}, {"WAYLAND_DISPLAY", unset}, {"WAYLAND_SOCKET", unset}, {"QT_QPA_PLATFORM", unset}},
         "cannot open the display (DISPLAY=:4711)"},
        {"a dead compositor",
         {{"DISPLAY", unset},
          {"WAYLAND_DISPLAY", "/nonexistent/wayland-9"},
          {"WAYLAND_SOCKET", unset},
          {"QT_QPA_PLATFORM", unset}},
         "cannot open the display (WAYLAND_DISPLAY=/nonexistent/wayland-9)"},
        {"both dead, named in the order tried",
         {{"DISPLAY", ":4711"},
          {"WAYLAND_DISPLAY", "/nonexistent/wayland-9"},
          {"WAYLAND_SOCKET", unset},
          {"XDG_SESSION_TYPE", "wayland"},
          {"QT_QPA_PLATFORM", unset}},
         "cannot open the display (WAYLAND_DISPLAY=/nonexistent/wayland-9, DISPLAY=:4711)"},
        {"X11 asked for by name, only X11 counts",
         {{"DISPLAY", ":4711"}, {"WAYLAND_DISPLAY", "/nonexistent/wayland-9"}, {"QT_QPA_PLATFORM", "xcb"}},
         "cannot open the display (DISPLAY=:4711)"},
        {"a list, each tried in its order",
         {{"DISPLAY", ":4711"},
          {"WAYLAND_DISPLAY", "/nonexistent/wayland-9"},
          {"WAYLAND_SOCKET", unset},
          {"QT_QPA_PLATFORM", "wayland;xcb"}},
         "cannot open the display (WAYLAND_DISPLAY=/nonexistent/wayland-9, DISPLAY=:4711)"},
        {"a list of which only one is named",
         {{"DISPLAY", unset},
          {"WAYLAND_DISPLAY", "/nonexistent/wayland-9"},
          {"WAYLAND_SOCKET", unset},
          {"QT_QPA_PLATFORM", "xcb:nograb;wayland-egl"}},
         "cannot open the display (WAYLAND_DISPLAY=/nonexistent/wayland-9)"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment env(c.env);
        DisplayChoice choice = ChooseDisplay();
        EXPECT_EQ(choice.error, c.error) << c.what;
        EXPECT_EQ(choice.platform, "") << c.what;
    }
}

TEST(Display, TheDisplayThatOpensIsTheOneQtIsGiven)
{
    FakeCompositor compositor;
    {
        ScopedEnvironment env({{"DISPLAY", ":4711"},
                               {"WAYLAND_DISPLAY", "wayland-test"},
                               {"WAYLAND_SOCKET", unset},
                               {"XDG_RUNTIME_DIR", compositor.Folder()},
                               {"XDG_SESSION_TYPE", unset},
                               {"QT_QPA_PLATFORM", unset}});
        DisplayChoice choice = ChooseDisplay();
        EXPECT_EQ(choice.error, "");
        EXPECT_EQ(choice.platform, "wayland") << "a dead X display must not be tried first";
    }
    struct {
        const char* asked;
        const char* platform;  // what Qt is given; empty: Qt's own choice
    } lists[] = {
        // The dead X display is passed over for the compositor, which Qt is given with
        // its options.
        {"xcb;wayland", "wayland"},
        {"xcb;wayland:option", "wayland:option"},
        {"wayland;xcb", "wayland"},
        // A platform without a display is Qt's business, and so is what follows it.
        {"offscreen", ""},
        {"offscreen;wayland", ""},
        {"xcb;offscreen;wayland", ""},
    };
    for (const auto& l : lists) {
        ScopedEnvironment env({{"DISPLAY", ":4711"},
                               {"WAYLAND_DISPLAY", "wayland-test"},
                               {"WAYLAND_SOCKET", unset},
                               {"XDG_RUNTIME_DIR", compositor.Folder()},
                               {"QT_QPA_PLATFORM", l.asked}});
        DisplayChoice choice = ChooseDisplay();
        EXPECT_EQ(choice.error, "") << l.asked;
        EXPECT_EQ(choice.platform, l.platform) << l.asked;
    }
}
