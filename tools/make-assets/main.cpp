// Draws every picture of the launcher, at its stated size and at twice that, the icon and
// the icon theme's pictures into the folder given on the command line. The output is deterministic, so running it
// again changes no file unless the drawing code changed.

#include "BitmapFiles.h"
#include "Cards.h"
#include "Painting.h"
#include "Scenery.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: make-assets <output folder>\n");
        return 2;
    }
    const QDir out(args[1]);
    if (!out.exists() && !QDir().mkpath(out.path())) {
        std::fprintf(stderr, "make-assets: cannot create %s\n", qPrintable(out.path()));
        return 1;
    }
    try {
        // Each picture at its stated size, then at twice that for screens scaled by two;
        // the windows take the second where they are drawn at that scale.
        std::vector<std::pair<QString, std::function<QImage()>>> pictures = {
            {"quarvella-cover", makeCover},    {"gallery-strip", makeGalleryStrip}, {"splash-title", makeSplashTitle},
            {"quarvella-scene", makeKeyScene}, {"splash-banner", makeBanner},       {"splash-tower", makeTowerPanel},
            {"corner-badge", makeCornerBadge},
        };
        for (int n : deckNumbers())
            pictures.push_back({QString("deck-image%1").arg(n), [n] { return makeDeck(n); }});
        for (int scale : {1, 2}) {
            setPaintScale(scale);
            const QString suffix = scale == 1 ? ".bmp" : "@2x.bmp";
            for (const auto& [name, make] : pictures)
                writeBmp24(make(), out.filePath(name + suffix));
        }
        setPaintScale(1);
        // The window's icon, built into the program, holds the sizes a title bar and a
        // task switcher draw. A desktop's menu and a software centre draw from the icon
        // theme, up to 256 pixels, with soft edges an icon file's mask cannot give.
        writeIco8({makeIconImage(32), makeIconImage(48)}, out.filePath("quarvella.ico"));
        for (int size : {32, 48, 64, 128, 256})
            writePng(makeIconImage(size), out.filePath(QString("quarvella-icon-%1.png").arg(size)));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
