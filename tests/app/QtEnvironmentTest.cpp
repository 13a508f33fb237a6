#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "app/QtEnvironment.h"
#include "support/ScopedEnvironment.h"

namespace {

const std::nullopt_t unset = std::nullopt;

// A bus socket in a folder of its own: it takes connections and, if told to, answers
// the first line of each as a bus does; otherwise it never answers.
class FakeBus {
public:
    explicit FakeBus(bool answers)
        : folder_(std::filesystem::temp_directory_path() / ("bus-test-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(folder_);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, Path().c_str());
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(fd_, 4);
        if (answers)
            server_ = std::thread([fd = fd_] {
                int client = accept(fd, nullptr, nullptr);
                char line[256];
                if (client >= 0 && recv(client, line, sizeof line, 0) > 0)
                    send(client, "OK 0123456789abcdef\r\n", 21, MSG_NOSIGNAL);
                if (client >= 0)
                    close(client);
            });
    }
    ~FakeBus()
    {
        shutdown(fd_, SHUT_RDWR);
        if (server_.joinable())
            server_.join();
        close(fd_);
        std::filesystem::remove_all(folder_);
    }
    std::string Folder() const { return folder_.string(); }
    std::string Path() const { return (folder_ / "bus").string(); }

private:
    std::filesystem::path folder_;
    int fd_;
    std::thread server_;
};

}  // namespace

TEST(QtEnvironment, OnlyAPositiveNumberIsAScaleFactor)
{
    struct {
        const char* value;
        bool usable;
    } cases[] = {
        {"1", true},     {"2", true},    {"1.5", true},  {"0.5", true},  {"-1", false}, {"0", false},
        {"-0.5", false}, {"nan", false}, {"inf", false}, {"abc", false}, {"2x", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UsableScaleFactor(c.value), c.usable) << '"' << c.value << '"';
}

TEST(QtEnvironment, TheSessionBusIsFoundWithoutLaunchingOne)
{
    FakeBus bus(false);
    struct {
        const char* what;
        std::optional<std::string> address, runtime;
        std::string found;
    } cases[] = {
        {"named", "unix:path=/run/user/1000/bus", unset, "unix:path=/run/user/1000/bus"},
        {"the user's bus in the runtime folder", unset, bus.Folder(), "unix:path=" + bus.Path()},
        {"no socket in the runtime folder", unset, "/nonexistent", ""},
        {"nothing", unset, unset, ""},
    };
    for (const auto& c : cases) {
        ScopedEnvironment env({{"DBUS_SESSION_BUS_ADDRESS", c.address}, {"XDG_RUNTIME_DIR", c.runtime}});
        EXPECT_EQ(SessionBusAddress(), c.found) << c.what;
    }
}

TEST(QtEnvironment, ABusCountsOnlyWhenItAnswers)
{
    {
        FakeBus bus(true);
        EXPECT_TRUE(BusAnswers("unix:path=" + bus.Path() + ",guid=0123", 5000));
    }
    {
        FakeBus bus(false);
        EXPECT_FALSE(BusAnswers("unix:path=" + bus.Path(), 100)) << "takes the connection, never answers";
        std::string escaped = "unix:path=" + bus.Path();
        escaped.replace(escaped.rfind('/'), 1, "%2f");
        EXPECT_FALSE(BusAnswers(escaped, 100)) << "the same, its name escaped";
    }
    EXPECT_FALSE(BusAnswers("unix:path=/nonexistent/bus", 100));
    EXPECT_FALSE(BusAnswers("unix:abstract=/tmp/dbus-nobody-listens", 100));
    EXPECT_TRUE(BusAnswers("tcp:host=localhost,port=1", 100)) << "not asked: taken to answer";
}

TEST(QtEnvironment, QtStartsWithNothingToLaunchOrMake)
{
    ScopedEnvironment env({{"QT_SCALE_FACTOR", "-1"},
                           {"DBUS_SESSION_BUS_ADDRESS", unset},
                           {"XDG_RUNTIME_DIR", "/nonexistent/runtime"},
                           {"TMPDIR", unset}});
    {
        QtStartEnvironment starting;
        EXPECT_EQ(std::getenv("QT_SCALE_FACTOR"), nullptr);
        EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
        EXPECT_STREQ(std::getenv("XDG_RUNTIME_DIR"), "/dev/null");
        EXPECT_STREQ(std::getenv("TMPDIR"), "/dev/null");
    }
    EXPECT_STREQ(std::getenv("XDG_RUNTIME_DIR"), "/nonexistent/runtime") << "as it was once Qt has started";
    EXPECT_EQ(std::getenv("TMPDIR"), nullptr);

    // A bus that answers and a runtime folder that exists are left to Qt.
    FakeBus bus(true);
    ScopedEnvironment usable(
        {{"QT_SCALE_FACTOR", "2"}, {"DBUS_SESSION_BUS_ADDRESS", unset}, {"XDG_RUNTIME_DIR", bus.Folder()}});
    QtStartEnvironment starting;
    EXPECT_STREQ(std::getenv("QT_SCALE_FACTOR"), "2");
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), bus.Folder());
}
