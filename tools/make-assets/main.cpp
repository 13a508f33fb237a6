// Draws every picture and the icon of the launcher into the folder given on the command
// line. The output is deterministic, so running it again changes no file unless the
// drawing code changed.

#include "BitmapFiles.h"
#include "Cards.h"
#include "Scenery.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <exception>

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
        auto bmp = [&](const char* name, const QImage& image) { writeBmp24(image, out.filePath(name)); };
        bmp("quarvella-cover.bmp", makeCover());
        bmp("gallery-strip.bmp", makeGalleryStrip());
        bmp("splash-title.bmp", makeSplashTitle());
        bmp("quarvella-scene.bmp", makeKeyScene());
        bmp("splash-banner.bmp", makeBanner());
        bmp("splash-tower.bmp", makeTowerPanel());
        for (int n : {1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12})
            bmp(qPrintable(QString("deck-image%1.bmp").arg(n)), makeDeck(n));
        bmp("corner-badge.bmp", makeCornerBadge());
        writeIco8({makeIconImage(32), makeIconImage(48)}, out.filePath("quarvella.ico"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
