/*
 * Gives the painters their shared tools: repeatable random numbers, blank images, blur, letter
 * outlines and a few motifs. The paint scale is state shared by the whole program; canvas() reads
 * it and stores it in the image as its pixel ratio, so it has to be set before an image is made.
 * From then on painters use stated pixels, and blur() takes the ratio back from the image.
 * drawLogo() brings these together: a canvas for its glow, a blur, then the letters on top.
 */
#include "Painting.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <vector>

// Zero would repeat for ever, as its shifts and xors stay zero; the constructor's + 1 turns seed 0
// into state 1, whose first result is 270369.
std::uint32_t Rng::next()
{
    // xorshift32: tiny, fast and identical everywhere.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Dividing by 2^32 gives a fraction from 0 to just under 1. Each call uses up one number, so an
// extra call changes what later ones get.
double Rng::uniform(double lo, double hi)
{
    return lo + (hi - lo) * (next() / 4294967296.0);
}

// n must be above zero, as it is the divisor; below(3) gives 0, 1 or 2.
int Rng::below(int n)
{
    return int(next() % std::uint32_t(n));
}

namespace {
int scale = 1;
}  // namespace

void setPaintScale(int s)
{
    scale = s;
}

int paintScale()
{
    return scale;
}

// At scale 2 a 106 x 256 picture gets 212 x 512 image pixels, and the ratio lets painters go on
// using 106 x 256.
QImage canvas(int width, int height, QColor fill)
{
    QImage image(width * scale, height * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // A new QImage holds undefined pixels, so even a transparent canvas has to be filled.
    image.fill(fill);
    return image;
}

void beginSmooth(QPainter& p, QImage& image)
{
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::TextAntialiasing);
}

namespace {

// Averages 2 * r + 1 neighbours along rows or columns with a running sum, so a wide blur costs
// hardly more than a narrow one. For 0, 3, 6 and r = 1 the sums are 3, 9 and 15, which give 1, 3
// and 5.
void blurPass(std::vector<double>& channel, int w, int h, int r, bool horizontal)
{
    // The sum still has to subtract old values, so results go to a second buffer.
    std::vector<double> out(channel.size());
    const int n = horizontal ? w : h, lines = horizontal ? h : w;
    for (int line = 0; line < lines; ++line) {
        auto at = [&](int i) -> double& {
            // Past either end the edge pixel repeats, which keeps borders from fading.
            int c = std::clamp(i, 0, n - 1);
            return horizontal ? channel[size_t(line * w + c)] : channel[size_t(c * w + line)];
        };
        double sum = 0;
        for (int i = -r; i <= r; ++i)
            sum += at(i);
        for (int i = 0; i < n; ++i) {
            (horizontal ? out[size_t(line * w + i)] : out[size_t(i * w + line)]) = sum / (2 * r + 1);
            sum += at(i + r + 1) - at(i - r);
        }
    }
    channel.swap(out);
}

}  // namespace

void blur(QImage& image, int radius)
{
    // The ratio turns stated pixels into image pixels, so a glow looks equally wide at both
    // scales.
    radius = int(radius * image.devicePixelRatio());
    if (radius <= 0)
        return;
    // Premultiplied colour keeps clear pixels from tinting their neighbours, and the format fits
    // the QRgb casts below.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = image.width(), h = image.height();
    std::vector<double> ch[4];
    for (auto& c : ch)
        c.resize(size_t(w * h));
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            size_t i = size_t(y * w + x);
            ch[0][i] = qRed(line[x]);
            ch[1][i] = qGreen(line[x]);
            ch[2][i] = qBlue(line[x]);
            ch[3][i] = qAlpha(line[x]);
        }
    }
    for (auto& c : ch)
        for (int pass = 0; pass < 3; ++pass) {
            blurPass(c, w, h, radius, true);
            blurPass(c, w, h, radius, false);
        }
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            size_t i = size_t(y * w + x);
            int a = std::clamp(int(ch[3][i] + 0.5), 0, 255);
            // Premultiplied colour may not exceed its alpha, hence the limit a and not 255.
            auto v = [&](int k) { return std::clamp(int(ch[k][i] + 0.5), 0, a); };
            line[x] = qRgba(v(0), v(1), v(2), a);
        }
    }
}

QFont dejaVu(const char* family, double pixelSize, bool bold, double letterSpacing)
{
    QFont font(QString("DejaVu ") + family);
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setLetterSpacing(QFont::PercentageSpacing, letterSpacing);
    return font;
}

QPainterPath textPath(const QString& text, const QFont& font, QPointF centre)
{
    QPainterPath path;
    path.addText(0, 0, font, text);
    QRectF box = path.boundingRect();
    // Centres the inked outline, not the baseline or the advance width.
    path.translate(centre - box.center());
    return path;
}

void drawLogo(QPainter& p, const QPainterPath& path, const LogoStyle& style)
{
    const QRectF box = path.boundingRect();
    if (style.glowRadius > 0) {
        // The glow is painted on a layer of its own and blurred, then laid under the letters.
        const int margin = int(style.glowRadius * 4);
        // With a glow of 6 the margin is 24: three blurs of 6 spread 18 and half the pen adds 3,
        // so the glow isn't cut off.
        QImage layer = canvas(int(box.width()) + 2 * margin, int(box.height()) + 2 * margin);
        QPainter g;
        beginSmooth(g, layer);
        g.translate(margin - box.left(), margin - box.top());
        g.setPen(QPen(style.glow, style.glowRadius, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.setBrush(style.glow);
        g.drawPath(path);
        g.end();
        blur(layer, int(style.glowRadius));
        p.drawImage(QPointF(box.left() - margin, box.top() - margin), layer);
    }
    p.save();
    // Half of the pen lies inside the letters and is covered by the face later; the lowered copy
    // thickens the rim underneath.
    p.setPen(QPen(style.rim, style.rimWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path.translated(0, style.rimWidth * 0.5));
    p.drawPath(path);
    QLinearGradient face(box.topLeft(), box.bottomLeft());
    face.setColorAt(0, style.top);
    face.setColorAt(0.48, style.middle);
    // Two stops close together make a sharp break across the middle of the letters.
    face.setColorAt(0.52, mix(style.middle, style.bottom, 0.35));
    face.setColorAt(1, style.bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawPath(path);
    // A thin light line inside the top edge makes the letters read as bevelled metal.
    p.setClipPath(path);
    p.setPen(QPen(QColor(255, 255, 255, 150), std::max(1.0, style.rimWidth * 0.4)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path.translated(0, std::max(1.0, style.rimWidth * 0.5)));
    // Also lifts the clip to the letters.
    p.restore();
}

void drawGlint(QPainter& p, QPointF c, double r, QColor colour)
{
    p.save();
    QRadialGradient halo(c, r);
    QColor soft = colour;
    soft.setAlpha(colour.alpha() / 3);
    halo.setColorAt(0, soft);
    halo.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, r, r);
    QPainterPath star;
    const double t = r * 0.14;
    star.moveTo(c.x(), c.y() - r);
    star.quadTo(c.x() + t, c.y() - t, c.x() + r, c.y());
    star.quadTo(c.x() + t, c.y() + t, c.x(), c.y() + r);
    star.quadTo(c.x() - t, c.y() + t, c.x() - r, c.y());
    star.quadTo(c.x() - t, c.y() - t, c.x(), c.y() - r);
    p.setBrush(colour);
    p.drawPath(star);
    p.restore();
}

QPainterPath suitPath(int suit, QPointF c, double s)
{
    QPainterPath path;
    const double x = c.x(), y = c.y(), h = s / 2;
    switch (suit) {
    case 1: {  // heart
        path.moveTo(x, y + h);
        path.cubicTo(x - h * 0.3, y + h * 0.55, x - h, y + h * 0.1, x - h, y - h * 0.35);
        path.cubicTo(x - h, y - h * 0.95, x - h * 0.15, y - h * 1.0, x, y - h * 0.45);
        path.cubicTo(x + h * 0.15, y - h * 1.0, x + h, y - h * 0.95, x + h, y - h * 0.35);
        path.cubicTo(x + h, y + h * 0.1, x + h * 0.3, y + h * 0.55, x, y + h);
        break;
    }
    case 2:  // diamond
        path.moveTo(x, y - h);
        path.quadTo(x + h * 0.35, y - h * 0.35, x + h * 0.78, y);
        path.quadTo(x + h * 0.35, y + h * 0.35, x, y + h);
        path.quadTo(x - h * 0.35, y + h * 0.35, x - h * 0.78, y);
        path.quadTo(x - h * 0.35, y - h * 0.35, x, y - h);
        break;
    case 3: {  // club
        const double r = h * 0.42;
        path.addEllipse(QPointF(x, y - h * 0.48), r, r);
        path.addEllipse(QPointF(x - h * 0.5, y + h * 0.1), r, r);
        path.addEllipse(QPointF(x + h * 0.5, y + h * 0.1), r, r);
        path.addRect(QRectF(x - h * 0.2, y - h * 0.3, h * 0.4, h * 0.5));
        QPainterPath stem;
        stem.moveTo(x - h * 0.1, y);
        stem.quadTo(x - h * 0.1, y + h * 0.8, x - h * 0.45, y + h);
        stem.lineTo(x + h * 0.45, y + h);
        stem.quadTo(x + h * 0.1, y + h * 0.8, x + h * 0.1, y);
        stem.closeSubpath();
        path = path.united(stem);
        break;
    }
    default: {  // spade
        QPainterPath leaf;
        leaf.moveTo(x, y - h);
        leaf.cubicTo(x + h * 0.3, y - h * 0.55, x + h, y - h * 0.2, x + h, y + h * 0.25);
        leaf.cubicTo(x + h, y + h * 0.75, x + h * 0.25, y + h * 0.75, x + h * 0.05, y + h * 0.4);
        leaf.quadTo(x + h * 0.1, y + h * 0.8, x + h * 0.45, y + h);
        leaf.lineTo(x - h * 0.45, y + h);
        leaf.quadTo(x - h * 0.1, y + h * 0.8, x - h * 0.05, y + h * 0.4);
        leaf.cubicTo(x - h * 0.25, y + h * 0.75, x - h, y + h * 0.75, x - h, y + h * 0.25);
        leaf.cubicTo(x - h, y - h * 0.2, x - h * 0.3, y - h * 0.55, x, y - h);
        path = leaf;
        break;
    }
    }
    // With the default odd-even rule the overlaps of the club's parts would become holes.
    path.setFillRule(Qt::WindingFill);
    return path.simplified();
}

// t = 0 gives a and t = 1 gives b; t isn't clamped, so keep it in that range.
QColor mix(QColor a, QColor b, double t)
{
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}
