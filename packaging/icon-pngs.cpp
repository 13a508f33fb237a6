// Writes the images of a Windows icon file as PNGs into an icon theme folder, one per
// size the desktop asks for: <theme>/<N>x<N>/apps/<name>.png. A size the icon file
// does not hold is an error, so a theme never gets a blurry scaled copy by accident.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QMap>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fputs("usage: icon-pngs <file.ico> <theme folder> <name> <size>...\n", stderr);
        return 2;
    }
    QImageReader reader(args[1]);
    QMap<int, QImage> bySize;
    for (int i = 0; i < reader.imageCount(); ++i) {
        if (!reader.jumpToImage(i))
            break;
        QImage image = reader.read();
        if (image.isNull() || image.width() != image.height())
            continue;
        if (!bySize.contains(image.width()))
            bySize[image.width()] = image.convertToFormat(QImage::Format_ARGB32);
    }
    if (bySize.isEmpty()) {
        std::fprintf(stderr, "icon-pngs: cannot read %s: %s\n", qPrintable(args[1]), qPrintable(reader.errorString()));
        return 1;
    }
    for (const QString& sizeText : args.mid(4)) {
        const int size = sizeText.toInt();
        if (!bySize.contains(size)) {
            std::fprintf(stderr, "icon-pngs: %s holds no %dx%d image\n", qPrintable(args[1]), size, size);
            return 1;
        }
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[2]).arg(size);
        const QString file = folder + QLatin1Char('/') + args[3] + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !bySize[size].save(file, "PNG")) {
            std::fprintf(stderr, "icon-pngs: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
