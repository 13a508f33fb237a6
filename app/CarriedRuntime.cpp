#include "app/CarriedRuntime.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>

namespace {

bool Exists(const QByteArray& path)
{
    struct stat st;
    return stat(path.constData(), &st) == 0;
}

// The folder of the carried runtime whose Qt this process loaded, as the bytes the file
// system names it by, or nothing. Qt's own library tells where it came from, whatever way
// the launcher was started: run through a dynamic loader, the process's program (and so
// Qt's application folder) is the loader, not the launcher.
QByteArray LoadedRuntime()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&qVersion), &info) == 0 || info.dli_fname == nullptr)
        return {};
    // <disc>/runtime/lib/libQt6Core.so.6; the system's Qt lies elsewhere.
    QByteArray root(info.dli_fname);
    for (int i = 0; i < 2; ++i)
        root.truncate(qMax(0, static_cast<int>(root.lastIndexOf('/'))));
    if (!root.endsWith("/runtime") || !Exists(root + "/plugins") || !Exists(root + "/fonts/fonts.conf"))
        return {};
    return root;
}

// The name Qt finds the carried plugins by, or an empty string. Qt names files by text
// in the system's encoding, and resolves every name it loads a plugin by to the file's
// own path: a folder whose bytes are no such text (a disc path that is not valid UTF-8)
// cannot be named to it in any way.
QString PluginFolder(const QByteArray& runtime)
{
    const QByteArray plugins = runtime + "/plugins";
    const QString name = QFile::decodeName(plugins);
    return QFile::encodeName(name) == plugins ? name : QString();
}

QStringList& CarriedPlugins()
{
    static QStringList paths;
    return paths;
}

// Replaces every other place, the system's plugin folder included: a plugin built for
// another copy of Qt must never be loaded into this one. The application object adds
// the folder of the process's program once it exists (the runtime folder, or a loader's
// folder), after the carried plugins, so the platform comes from the disc, and this runs
// again at the end of its making, before any other plugin is looked for.
void KeepCarriedPlugins()
{
    QCoreApplication::setLibraryPaths(CarriedPlugins());
}

// The bytes of a path as XML text: fontconfig reads them back as the same bytes.
QByteArray XmlText(const QByteArray& path)
{
    QByteArray text;
    for (char c : path) {
        switch (c) {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        case '"':
            text += "&quot;";
            break;
        default:
            text += c;
        }
    }
    return text;
}

// Whether the fonts' cache made with the disc holds the carried fonts as they are here,
// for fontconfig to take instead of scanning them. The cache names the folder by a fixed
// path, which the folder is mapped to wherever the disc is mounted (collect.cmake).
bool UseFontCache(FcConfig* config, const QByteArray& runtime)
{
    const QByteArray cache = "<fontconfig><cachedir>" + XmlText(runtime) + "/fontcache</cachedir>"
                             "<remap-dir as-path=\"/quarvella-demo/runtime/fonts\">" + XmlText(runtime)
                             + "/fonts</remap-dir></fontconfig>";
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(cache.constData()), FcTrue))
        return false;
    const QByteArray fonts = runtime + "/fonts";
    FcCache* valid = FcDirCacheLoad(reinterpret_cast<const FcChar8*>(fonts.constData()), config, nullptr);
    if (valid == nullptr)
        return false;
    FcDirCacheUnload(valid);
    return FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(fonts.constData()));
}

// Each carried face added to the configuration as it is, read in place.
bool AddFontFiles(FcConfig* config, const QByteArray& fonts)
{
    DIR* folder = opendir(fonts.constData());
    if (folder == nullptr)
        return false;
    bool added = true;
    while (const dirent* entry = readdir(folder)) {
        const QByteArray name(entry->d_name);
        const QByteArray path = fonts + '/' + name;
        if (name.endsWith(".ttf"))
            added = added && FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.constData()));
    }
    closedir(folder);
    return added;
}

// Made current before Qt's font database asks for one, so fontconfig never looks for the
// system's configuration: on a system without any it would complain on standard error,
// and on one with it the windows would draw with other fonts or settings. Paths go to
// fontconfig as the bytes they are.
void UseCarriedFonts(const QByteArray& runtime)
{
    const QByteArray fonts = runtime + "/fonts";
    const QByteArray file = fonts + "/fonts.conf";
    FcConfig* config = FcConfigCreate();
    if (config == nullptr)
        return;
    // A new configuration takes FONTCONFIG_SYSROOT from the environment and would look for
    // the disc's files under that folder, finding none: they are named from the root.
    FcConfigSetSysRoot(config, nullptr);
    bool ready = FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.constData()), FcTrue)
                 && FcConfigBuildFonts(config);
    // Added as the application's fonts, from the cache when it is good, else read in
    // place: a font folder in the configuration would have fontconfig write a cache of
    // the folder's fonts, and the cache is only ever read, as its folder is.
    ready = ready && (UseFontCache(config, runtime) || AddFontFiles(config, fonts));
    if (ready)
        FcConfigSetCurrent(config);  // takes a reference of its own
    FcConfigDestroy(config);
}

}  // namespace

bool UseCarriedRuntime()
{
    const QByteArray runtime = LoadedRuntime();
    if (runtime.isEmpty())
        return true;
    const QString plugins = PluginFolder(runtime);
    if (plugins.isEmpty()) {
        // Never the system's plugins instead, which are built for another copy of Qt.
        std::fprintf(stderr,
                     "quarvella-demo: the disc's folder name is not valid in this system's encoding, so its "
                     "plugins cannot be loaded: copy the disc to a folder named in plain letters\n");
        return false;
    }
    CarriedPlugins() = {plugins};
    KeepCarriedPlugins();
    qAddPreRoutine(KeepCarriedPlugins);
    UseCarriedFonts(runtime);
    // Started through a loader the process bears the loader's name, or a memory file's,
    // in ps and top.
    prctl(PR_SET_NAME, "quarvella-demo");
    return true;
}
