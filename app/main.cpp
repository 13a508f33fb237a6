// The launcher's entry point. Its arguments are ignored: the disc is always the same.
#include <sys/resource.h>
#include <QThreadPool>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "app/CarriedRuntime.h"
#include "app/Display.h"
#include "app/PlatformLoad.h"
#include "app/QtEnvironment.h"
#include "app/Startup.h"
#include "platform/process/ProcessSpawn.h"
#include "platform/vcl/Application.h"

namespace {

// Whether the launcher is held to so few open files that it may run out of them: it holds
// some ten of its own, and another for each package while it runs. The two measures
// below cost a little at start and matter only then.
bool FewFilesAllowed()
{
    rlimit files{};
    return getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 64;
}

// On X, Qt shares each window's pixels with the server through a descriptor of its own,
// and when it gets none it waits for the server forever: the pixels go over the display
// connection instead, which needs none. The packages the launcher starts get the
// environment as it was before this.
void ShareNoMemoryWithTheDisplay()
{
    setenv("QT_XCB_NO_MITSHM", "1", 0);
}

// Qt spreads a large fill over the threads of its global pool, and each new thread makes
// an event loop of its own, which ends the program when no descriptor is left for it.
// A pool of one thread, made now while descriptors are at hand and never let go, makes
// no thread later.
void KeepOnePaintingThread()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
    pool->start([] {});
}

}  // namespace

int main(int, char** argv)
{
    // The packages the launcher starts get the environment it was started with, not one
    // that anything in this process changed since.
    KeepStartingEnvironment();
    DisplayChoice display = ChooseDisplay();
    if (!display.error.empty()) {
        std::fprintf(stderr, "quarvella-demo: %s\n", display.error.c_str());
        return 1;
    }
    // The launcher takes no arguments, so none of the caller's reach Qt; the platform is
    // the one whose display opened, so that Qt never tries one that cannot. It is passed
    // here, not through the environment, which the installers started later inherit.
    char platformOption[] = "-platform";
    std::vector<char*> qtArgv = {argv[0]};
    if (!display.platform.empty()) {
        qtArgv.push_back(platformOption);
        qtArgv.push_back(display.platform.data());
    }
    qtArgv.push_back(nullptr);
    int qtArgc = static_cast<int>(qtArgv.size()) - 1;
    if (!UseCarriedRuntime())
        return 1;
    const bool fewFiles = FewFilesAllowed();
    if (fewFiles)
        ShareNoMemoryWithTheDisplay();
    std::optional<PlatformLoadGuard> guard(std::in_place, display.platform);
    std::optional<QtStartEnvironment> environment(std::in_place);
    TApplication app(qtArgc, qtArgv.data());
    environment.reset();
    guard.reset();
    if (fewFiles)
        KeepOnePaintingThread();
    return LauncherMain();
}
