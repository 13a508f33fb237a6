#pragma once
// Qt ends the process with an abort, a core dump and lines of its own when the platform
// it is asked for cannot be loaded (no such platform, a plugin missing or broken). The
// user deserves one clear line, as for a display that cannot be opened.
#include <string>

// While it lives, a fatal message of Qt ends the process with one line on standard error
// naming the platform, and exit code 1. Qt's other messages of that while are held and
// written when it goes, so that they do not precede that line. Made around the building
// of Qt's application object, where the platform is loaded.
class PlatformLoadGuard {
public:
    // platform: the one Qt is asked for; empty when Qt chooses.
    explicit PlatformLoadGuard(std::string platform);
    ~PlatformLoadGuard();
    PlatformLoadGuard(const PlatformLoadGuard&) = delete;
    PlatformLoadGuard& operator=(const PlatformLoadGuard&) = delete;
};
