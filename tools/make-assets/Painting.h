#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

#include <cstdint>

// A small generator of our own, so that the pictures come out the same on every machine
// and with every standard library.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
    std::uint32_t next();
    double uniform(double lo, double hi);
    int below(int n);

private:
    std::uint32_t state_;
};

// Pictures are painted with this many image pixels to each pixel of their stated size:
// 1 for the bitmaps the windows describe, 2 for the ones drawn on screens scaled by two.
// Painters work in stated pixels either way, so every drawing comes out sharp at both.
void setPaintScale(int scale);
int paintScale();

// A blank image for painting, fully transparent or filled with one colour, `width` by
// `height` stated pixels at the paint scale.
QImage canvas(int width, int height, QColor fill = Qt::transparent);

// Starts a painter with antialiasing and smooth scaling on.
void beginSmooth(QPainter& p, QImage& image);

// Box blur applied three times, which comes close to a Gaussian; used for glows and mist.
// The radius is in stated pixels.
void blur(QImage& image, int radius);

// One of the DejaVu faces, by pixel height. family is "Sans", "Serif" or "Mono".
QFont dejaVu(const char* family, double pixelSize, bool bold, double letterSpacing = 100);

// The outline of a text, centred on `centre`.
QPainterPath textPath(const QString& text, const QFont& font, QPointF centre);

// Draws the game's word mark: a soft outer glow, a dark rim and a gradient face with a
// highlight. `top` and `bottom` colour the face from its top to its bottom.
struct LogoStyle {
    QColor top{255, 248, 220};
    QColor middle{255, 205, 100};
    QColor bottom{196, 92, 36};
    QColor rim{40, 14, 52};
    QColor glow{120, 200, 255};
    double glowRadius = 6;
    double rimWidth = 3;
};
void drawLogo(QPainter& p, const QPainterPath& path, const LogoStyle& style);

// A four-pointed twinkle of light.
void drawGlint(QPainter& p, QPointF centre, double radius, QColor colour);

// Suit symbols in a box of the given size centred on `centre`. suit: 0 spades, 1 hearts,
// 2 diamonds, 3 clubs.
QPainterPath suitPath(int suit, QPointF centre, double size);

QColor mix(QColor a, QColor b, double t);
