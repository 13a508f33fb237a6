#pragma once
// What this process's own environment tells Qt while Qt starts. The packages the launcher
// starts get the environment it was started with, kept before any of this, never these
// changes.
#include <string>

// The session bus the desktop runs, as the bus library would find it without launching
// one: DBUS_SESSION_BUS_ADDRESS, else the user's bus in the runtime folder. Empty when
// there is none.
std::string SessionBusAddress();

// Whether the bus at a "unix:" address answers the first line of a connection within the
// given time. Other transports cannot be asked as cheaply and are taken to answer.
bool BusAnswers(const std::string& address, int withinMs);

// Whether a scale factor is one Qt can draw at: a positive finite number.
bool UsableScaleFactor(const std::string& value);

// Made around the building of Qt's application object. While it lives:
// - a scale factor Qt cannot draw at (QT_SCALE_FACTOR=-1 crashes its windows) is dropped,
//   with one line on standard error;
// - where no session bus answers at once, the bus library is told of none, so that
//   nothing in Qt launches one (a bus daemon that outlives the launcher, a file in the
//   home folder) or waits for one (a bus that accepts and never answers);
// - Qt finds no runtime folder to make: it looks in it for a sandbox's marker as it
//   starts, and makes the folder, or /tmp/runtime-<user>, when it is missing.
// When it goes, the runtime folder's variables are as they were.
class QtStartEnvironment {
public:
    QtStartEnvironment();
    ~QtStartEnvironment();
    QtStartEnvironment(const QtStartEnvironment&) = delete;
    QtStartEnvironment& operator=(const QtStartEnvironment&) = delete;

private:
    struct Saved {
        const char* name;
        bool set;
        std::string value;
    };
    Saved runtime_{"XDG_RUNTIME_DIR", false, {}};
    Saved temp_{"TMPDIR", false, {}};
    bool hidden_ = false;
};
