// The launcher's entry point. Its arguments are ignored: the disc is always the same.
#include <cstdio>
#include <cstdlib>

#include "app/Startup.h"
#include "platform/vcl/Application.h"

namespace {

// Without any display Qt would abort with a core dump; say so in one line instead.
bool DisplayAvailable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform)
        return true;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv)
{
    if (!DisplayAvailable()) {
        std::fputs("quarvella-demo: no display found (set DISPLAY or WAYLAND_DISPLAY)\n", stderr);
        return 1;
    }
    int qtArgc = 1;  // the launcher takes no arguments: none reach Qt either
    TApplication app(qtArgc, argv);
    (void)argc;
    return LauncherMain();
}
