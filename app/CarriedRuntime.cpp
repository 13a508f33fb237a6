#include "app/CarriedRuntime.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QtGlobal>

namespace {

// The folder of the carried runtime whose Qt this process loaded, or an empty string.
// Qt's own library tells where it came from, whatever way the launcher was started: run
// through the dynamic loader from a medium without execute bits, the process's program
// (and so Qt's application folder) is the loader, not the launcher.
QString LoadedRuntime()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&qVersion), &info) == 0 || info.dli_fname == nullptr)
        return {};
    // <disc>/runtime/lib/libQt6Core.so.6; the system's Qt lies elsewhere.
    QString root = QFileInfo(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath()).absolutePath();
    if (QFileInfo(root).fileName() != QStringLiteral("runtime"))
        return {};
    if (!QFileInfo::exists(root + QStringLiteral("/plugins"))
        || !QFileInfo::exists(root + QStringLiteral("/fonts/fonts.conf")))
        return {};
    return root;
}

// Whether the fonts' cache made with the disc holds the carried fonts as they are here,
// for fontconfig to take instead of scanning them. The cache names the folder by a fixed
// path, which the folder is mapped to wherever the disc is mounted (collect.cmake).
bool UseFontCache(FcConfig* config, const QString& runtime)
{
    QString cache = QStringLiteral(
                        "<fontconfig><cachedir>%1/fontcache</cachedir>"
                        "<remap-dir as-path=\"/quarvella-demo/runtime/fonts\">%1/fonts</remap-dir></fontconfig>")
                        .arg(runtime.toHtmlEscaped());
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(cache.toUtf8().constData()), FcTrue))
        return false;
    QByteArray fonts = (runtime + QStringLiteral("/fonts")).toLocal8Bit();
    FcCache* valid = FcDirCacheLoad(reinterpret_cast<const FcChar8*>(fonts.constData()), config, nullptr);
    if (valid == nullptr)
        return false;
    FcDirCacheUnload(valid);
    return FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(fonts.constData()));
}

// Made current before Qt's font database asks for one, so fontconfig never looks for the
// system's configuration: on a system without any it would complain on standard error,
// and on one with it the windows would draw with other fonts or settings.
void UseCarriedFonts(const QString& runtime)
{
    QByteArray file = (runtime + QStringLiteral("/fonts/fonts.conf")).toLocal8Bit();
    FcConfig* config = FcConfigCreate();
    if (config == nullptr)
        return;
    bool ready = FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.constData()), FcTrue)
                 && FcConfigBuildFonts(config);
    // Added as the application's fonts, from the cache when it is good, else read in
    // place: a font folder in the configuration would have fontconfig write a cache of
    // the folder's fonts, and the cache is only ever read, as its folder is.
    if (ready && !UseFontCache(config, runtime)) {
        const QStringList fonts =
            QDir(runtime + QStringLiteral("/fonts")).entryList({QStringLiteral("*.ttf")}, QDir::Files);
        for (const QString& font : fonts) {
            QByteArray path = (runtime + QStringLiteral("/fonts/") + font).toLocal8Bit();
            ready = ready && FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.constData()));
        }
    }
    if (ready)
        FcConfigSetCurrent(config);  // takes a reference of its own
    FcConfigDestroy(config);
}

}  // namespace

void UseCarriedRuntime()
{
    QString runtime = LoadedRuntime();
    if (runtime.isEmpty())
        return;
    // Replaces every other place, the system's plugin folder included: a plugin built
    // for another copy of Qt must never be loaded into this one.
    QCoreApplication::setLibraryPaths({runtime + QStringLiteral("/plugins")});
    UseCarriedFonts(runtime);
}
