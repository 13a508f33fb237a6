#include "app/PlatformLoad.h"

#include <unistd.h>

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QtMessageHandler previous = nullptr;
std::string platformName;
std::vector<QString> held;

void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg) {
        // The runtime folder is hidden from Qt while it starts (QtStartEnvironment), and
        // Qt says so.
        if (!message.startsWith(QStringLiteral("QStandardPaths: ")))
            held.push_back(qFormatLogMessage(type, context, message));
        return;
    }
    std::string line = platformName.empty()
                           ? "quarvella-demo: the display platform cannot be loaded\n"
                           : "quarvella-demo: the display platform \"" + platformName + "\" cannot be loaded\n";
    // Nothing of the program has started yet, and it writes no files: ending here loses
    // nothing, where returning would let Qt abort.
    std::fputs(line.c_str(), stderr);
    _exit(1);
}

}  // namespace

PlatformLoadGuard::PlatformLoadGuard(std::string platform)
{
    // With QT_QPA_PLATFORM=offscreen, ChooseDisplay leaves the platform empty and the line names
    // "offscreen". Set before the handler that reads it is installed.
    platformName = platform.empty() ? qEnvironmentVariable("QT_QPA_PLATFORM").toStdString() : std::move(platform);
    previous = qInstallMessageHandler(Handle);
}

PlatformLoadGuard::~PlatformLoadGuard()
{
    // Restored first; the held texts, already formatted, then go straight to stderr in arrival
    // order.
    qInstallMessageHandler(previous);
    for (const QString& text : held)
        std::fprintf(stderr, "%s\n", qPrintable(text));
    held.clear();
}
