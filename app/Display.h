#pragma once
// Which display the launcher opens, decided before Qt starts: Qt ends the process with
// a core dump when its platform cannot connect, and the user deserves one clear line.
#include <string>

struct DisplayChoice {
    std::string platform;  // the Qt platform to ask for; empty: Qt's own choice
    std::string error;     // why no display can be opened; empty when one can
};

// Reads DISPLAY, WAYLAND_DISPLAY, XDG_SESSION_TYPE and QT_QPA_PLATFORM, and tries to
// connect to each display named, in the order Qt would try them.
DisplayChoice ChooseDisplay();
