/*
 * Paints the game's artwork from code: the cover, a landscape scene, a tall tower panel, a splash
 * title, a banner and the icon. Each make function opens a canvas at the current paint scale,
 * calls the helpers from the farthest layer to the nearest, ends the painter and returns the
 * image. Helpers paint over what is there, so the order of calls decides what hides what. Those
 * that scatter things take a fixed seed and run a generator of their own, so a change inside one
 * helper leaves the others' shapes alone. Coordinates are stated pixels with y growing downwards,
 * and many helpers leave their pen and brush set on the painter.
 */
#include "Scenery.h"

#include "Painting.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

namespace {

// Shapes are painted in this colour first and then again in a darker one, slightly shifted; the
// strip left uncovered reads as light on the edge.
const QColor kRimLight(255, 170, 110);
const QColor kCrystalLight(236, 252, 255);
const QColor kCrystalMid(120, 214, 255);
const QColor kCrystalDeep(92, 70, 200);
const QColor kWindow(255, 216, 140);

// Paints with `draw` on a transparent layer the size of the painter's device, softens the
// layer and lays it over what is there.
void softLayer(QPainter& p, int radius, const std::function<void(QPainter&)>& draw)
{
    // The device reports its size in image pixels while canvas() wants stated ones: at ratio 2 a
    // device 212 wide asks for a layer of 106.
    const qreal ratio = p.device()->devicePixelRatio();
    QImage layer = canvas(int(p.device()->width() / ratio), int(p.device()->height() / ratio));
    QPainter l;
    beginSmooth(l, layer);
    // With the same transform, `draw` can use the coordinates it would use on `p` itself.
    l.setTransform(p.transform());
    draw(l);
    // The painter has to let go of the layer before blur() replaces and rewrites its pixels.
    l.end();
    blur(layer, radius);
    p.save();
    // The transform is already in the layer's content; leaving it on here would apply it twice.
    p.resetTransform();
    p.drawImage(0, 0, layer);
    p.restore();
}

// The colours run from the top of `r` to `horizon`. Below the horizon the gradient goes on with
// its last colour, so the rest of `r` is filled too and later layers may leave gaps there.
void drawSky(QPainter& p, const QRectF& r, double horizon)
{
    QLinearGradient sky(0, r.top(), 0, horizon);
    sky.setColorAt(0, QColor(7, 7, 28));
    sky.setColorAt(0.33, QColor(34, 24, 84));
    sky.setColorAt(0.6, QColor(104, 48, 124));
    sky.setColorAt(0.82, QColor(222, 104, 100));
    sky.setColorAt(1, QColor(255, 200, 128));
    p.fillRect(r, sky);
}

void drawSunGlow(QPainter& p, QPointF c, double radius)
{
    QRadialGradient glow(c, radius);
    glow.setColorAt(0, QColor(255, 244, 200, 240));
    glow.setColorAt(0.12, QColor(255, 214, 140, 200));
    glow.setColorAt(0.45, QColor(255, 140, 110, 70));
    // Ending at alpha 0 hides the edge of the circle.
    glow.setColorAt(1, QColor(255, 120, 120, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(c, radius, radius);
}

// Scatters `count` stars between the top of `r` and `lowest`, thinner and dimmer towards the
// bottom. `lowest` must differ from the top of `r`, since their distance is a divisor.
void drawStars(QPainter& p, const QRectF& r, double lowest, int count, std::uint32_t seed)
{
    Rng rng(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        double x = rng.uniform(r.left(), r.right());
        double t = rng.uniform(0, 1);
        // Squaring t crowds the stars towards the top. With a top of 0 and `lowest` at 230, t =
        // 0.5 gives y = 57.5 and a fade of 0.75.
        double y = r.top() + (lowest - r.top()) * t * t;
        double fade = 1 - (y - r.top()) / (lowest - r.top());
        int alpha = int(255 * fade * rng.uniform(0.35, 1));
        double size = rng.uniform(0.35, 0.9);
        p.setBrush(QColor(255, 250, 235, alpha));
        p.drawEllipse(QPointF(x, y), size, size);
        // About one star in fourteen also twinkles. The twinkle draws one more random number, so
        // changing the odds moves the stars that follow.
        if (rng.below(14) == 0)
            drawGlint(p, QPointF(x, y), rng.uniform(2.5, 4.5), QColor(255, 255, 255, alpha));
    }
}

// Makes a crescent by cutting a slightly smaller disc out of the full one. The cut sits to the
// right and a little up, which leaves the lit edge on the left.
void drawMoon(QPainter& p, QPointF c, double r)
{
    QRadialGradient halo(c, r * 3);
    halo.setColorAt(0, QColor(220, 220, 255, 70));
    halo.setColorAt(1, QColor(220, 220, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, r * 3, r * 3);
    QPainterPath disc, bite;
    disc.addEllipse(c, r, r);
    bite.addEllipse(c + QPointF(r * 0.45, -r * 0.2), r * 0.9, r * 0.9);
    QLinearGradient face(c - QPointF(r, 0), c + QPointF(r, 0));
    face.setColorAt(0, QColor(255, 250, 230));
    face.setColorAt(1, QColor(210, 200, 240));
    p.setBrush(face);
    p.drawPath(disc.subtracted(bite));
}

// A mountain range by midpoint displacement between `left` and `right`.
void drawRange(QPainter& p, double left, double right, double base, double height, QColor top, QColor foot,
               std::uint32_t seed, double bottom)
{
    Rng rng(seed);
    // Has to be a power of two, so that halving the step lands on whole midpoints until every
    // point is set.
    const int n = 64;
    std::vector<double> h(n + 1, 0);
    h[0] = rng.uniform(0.2, 0.6);
    h[n] = rng.uniform(0.2, 0.6);
    // Each round sets the points halfway between known ones to their average plus a random shift,
    // and the shift halves with the step. Step 64 sets point 32 within 1 of the average, step 32
    // sets points 16 and 48 within 0.5, and so on down to step 2.
    for (int step = n; step > 1; step /= 2) {
        double spread = double(step) / n;
        for (int i = step / 2; i < n; i += step)
            h[size_t(i)] = (h[size_t(i - step / 2)] + h[size_t(i + step / 2)]) / 2 + rng.uniform(-spread, spread);
    }
    QPainterPath range;
    range.moveTo(left, bottom);
    // Clamping keeps the ridge between `base` and 1.2 times `height` above it. With a base of 340
    // and a height of 55 no peak gets above y = 274.
    for (int i = 0; i <= n; ++i)
        range.lineTo(left + (right - left) * i / n, base - height * std::clamp(h[size_t(i)], 0.0, 1.2));
    range.lineTo(right, bottom);
    range.closeSubpath();
    // Fixed to the nominal height and not to the peaks, so ranges with different seeds are shaded
    // alike; below `base` the foot colour carries on to `bottom`.
    QLinearGradient fill(0, base - height, 0, base);
    fill.setColorAt(0, top);
    fill.setColorAt(1, foot);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(range);
}

// A heap of rounded puffs, lit from below by the low sun.
void drawCloud(QPainter& p, QPointF c, double w, double h, QColor lit, QColor shade, std::uint32_t seed)
{
    Rng rng(seed);
    QPainterPath cloud;
    // A flat ellipse as wide as the cloud ties the puffs together at the bottom.
    cloud.addEllipse(c, w / 2, h * 0.3);
    // Gives 5, 6 or 7 puffs.
    const int puffs = 5 + rng.below(3);
    for (int i = 0; i < puffs; ++i) {
        double t = (i + 0.5) / puffs;
        double x = c.x() - w * 0.42 + w * 0.84 * t;
        // Puffs shrink towards the ends: with five of them the middle one keeps its full radius,
        // while the first, at t = 0.1, is cut to 0.64 of it.
        double r = h * rng.uniform(0.3, 0.55) * (1 - std::abs(t - 0.5) * 0.9);
        cloud.addEllipse(QPointF(x, c.y() - r * 0.6), r * 1.2, r);
    }
    // Winding fill makes overlapping puffs count as solid, and simplified() below merges them into
    // one outline, so a translucent colour is laid down evenly.
    cloud.setFillRule(Qt::WindingFill);
    // The shade is at the top and the lit colour at the bottom, because the sun stands lower than
    // the clouds.
    QLinearGradient fill(0, c.y() - h * 0.8, 0, c.y() + h * 0.3);
    fill.setColorAt(0, shade);
    fill.setColorAt(0.65, mix(shade, lit, 0.6));
    fill.setColorAt(1, lit);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(cloud.simplified());
}

// Rows of clouds from the horizon towards the viewer; nearer rows are larger and, lit from
// behind, darker.
void drawCloudBank(QPainter& p, double left, double right, double y, double h, int rows, std::uint32_t seed,
                   double nearFrom = 0, double nearTo = 1)
{
    Rng rng(seed);
    double rowY = y, rowH = h;
    for (int row = 0; row < rows; ++row) {
        // t runs from `nearFrom` to `nearTo` over the rows and sets how dark they are: three rows
        // from 0.45 to 1 get 0.45, 0.725 and 1. A single row stays at `nearFrom`, which also
        // avoids dividing by zero.
        const double t = nearFrom + (nearTo - nearFrom) * (rows > 1 ? double(row) / (rows - 1) : 0);
        QColor lit = mix(QColor(255, 180, 140), QColor(236, 120, 130), t);
        QColor shade = mix(QColor(136, 74, 134), QColor(46, 22, 66), t);
        // Starts and stops one row height outside the picture, so that no gap shows at the sides.
        // The step is at least rowH, so `h` must be above zero for the loop to end.
        for (double x = left - rowH; x < right + rowH; x += rng.uniform(rowH * 1.0, rowH * 1.6))
            drawCloud(p, QPointF(x, rowY + rng.uniform(-rowH * 0.1, rowH * 0.1)), rowH * rng.uniform(1.8, 2.8),
                      rowH * rng.uniform(0.6, 0.9), lit, shade, rng.next());
        // Each row sits half a row height lower and the next is 1.35 times as tall. From y = 396
        // and h = 40 the rows lie at 396, 416 and 443 with heights of 40, 54 and about 73.
        rowY += rowH * 0.5;
        rowH *= 1.35;
    }
}

// Builds the outline clockwise: a slightly arched top, the right flank down to the tip, then the
// left flank back up. Both flanks narrow with depth and get a random shift at each step, which
// makes the rock ragged.
QPainterPath islandOutline(double cx, double top, double w, double depth, std::uint32_t seed)
{
    Rng rng(seed);
    QPainterPath path;
    path.moveTo(cx - w / 2, top);
    path.cubicTo(cx - w * 0.2, top - depth * 0.06, cx + w * 0.2, top - depth * 0.06, cx + w / 2, top);
    const int steps = 16;
    for (int i = 1; i <= steps; ++i) {
        double t = double(i) / steps;
        // The power shapes the flank. Halfway down, 0.9 leaves the right side at about 0.54 of its
        // half width, while 0.75 on the left leaves about 0.60, so the island isn't symmetrical.
        // The 0.03 term moves the tip a little to the right.
        double x = cx + w / 2 * std::pow(1 - t, 0.9) + w * 0.03 * t + rng.uniform(-w, w) * 0.025;
        double y = top + depth * t + rng.uniform(-depth, depth) * 0.03;
        path.lineTo(x, y);
    }
    // Starts one step above the tip, which the right flank has already placed, and stops before
    // the top corner, which closing the path reaches.
    for (int i = steps - 1; i >= 1; --i) {
        double t = double(i) / steps;
        double x = cx - w / 2 * std::pow(1 - t, 0.75) + w * 0.03 * t + rng.uniform(-w, w) * 0.03;
        double y = top + depth * t * 0.92 + rng.uniform(-depth, depth) * 0.035;
        path.lineTo(x, y);
    }
    path.closeSubpath();
    return path;
}

// Draws a crystal that hangs down from `base`: widest at a quarter of its length, then narrowing
// to a point. A light left half and a dark right half suggest two faces. `angle` is in degrees and
// turns the shard about its base.
void drawCrystalShard(QPainter& p, QPointF base, double length, double width, double angle)
{
    p.save();
    p.translate(base);
    p.rotate(angle);
    QPainterPath left, right;
    left.moveTo(0, 0);
    left.lineTo(-width / 2, length * 0.25);
    left.lineTo(0, length);
    left.closeSubpath();
    right.moveTo(0, 0);
    right.lineTo(width / 2, length * 0.25);
    right.lineTo(0, length);
    right.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kCrystalMid);
    p.drawPath(left);
    p.setBrush(kCrystalDeep);
    p.drawPath(right);
    p.restore();
}

// The island with grass on top, layered rock below, hanging crystals and a waterfall.
void drawIsland(QPainter& p, double cx, double top, double w, double depth, std::uint32_t seed, bool waterfall = true)
{
    // The outline runs its own generator from the same seed, so the details below don't depend on
    // how many numbers the outline uses.
    Rng rng(seed);
    const QPainterPath rock = islandOutline(cx, top, w, depth, seed);

    // A glow of crystal light around the underside, as if the island floats on it.
    QRadialGradient aura(QPointF(cx, top + depth * 0.6), w * 0.6);
    aura.setColorAt(0, QColor(120, 220, 255, 60));
    aura.setColorAt(1, QColor(120, 220, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(aura);
    p.drawEllipse(QPointF(cx, top + depth * 0.6), w * 0.6, w * 0.6);

    p.setBrush(kRimLight);
    p.drawPath(rock);
    p.save();
    // Keeps the shifted stone, the facets and the seams inside the outline, so none of them spills
    // into the sky.
    p.setClipPath(rock);
    QLinearGradient stone(cx - w / 2, 0, cx + w / 2, 0);
    stone.setColorAt(0, QColor(150, 92, 100));
    stone.setColorAt(0.45, QColor(78, 48, 84));
    stone.setColorAt(1, QColor(26, 18, 44));
    p.setBrush(stone);
    // The shift to the right bares the rim colour along the left edge. It grows with the island,
    // 1.7 pixels for a width of 214, but stays at least 1.2 so that small islands keep a visible
    // rim.
    p.drawPath(rock.translated(std::max(1.2, w * 0.008), 0));
    // Darkens the rock towards its tip, whatever the stone colour beneath.
    QLinearGradient dark(0, top, 0, top + depth);
    dark.setColorAt(0, QColor(10, 5, 20, 0));
    dark.setColorAt(1, QColor(10, 5, 20, 200));
    p.setBrush(dark);
    p.drawRect(QRectF(cx - w, top - 2, w * 2, depth + 4));
    // Crags: long narrow facets, lit on the sunward side and shaded on the other, give the
    // rock its broken surface.
    for (int i = 0; i < 20; ++i) {
        const double x = cx + rng.uniform(-0.5, 0.5) * w;
        const double y = top + rng.uniform(0.05, 0.8) * depth;
        const double len = depth * rng.uniform(0.15, 0.35), half = w * rng.uniform(0.02, 0.05);
        QPolygonF facet;
        facet << QPointF(x - half, y) << QPointF(x + half, y + len * 0.15) << QPointF(x + half * 0.3, y + len);
        // Left of the centre a facet is lit, right of it shaded. The random shift of the limit
        // mixes the two around the middle, where a straight border would show.
        const bool lit = x < cx + rng.uniform(-0.15, 0.1) * w;
        p.setPen(Qt::NoPen);
        p.setBrush(lit ? QColor(255, 170, 140, 32) : QColor(10, 4, 24, 60));
        p.drawPolygon(facet);
    }
    for (int i = 0; i < 4; ++i) {
        // The seams lie at 0.18, 0.34, 0.50 and 0.66 of the depth.
        double y = top + depth * (0.18 + i * 0.16);
        QPainterPath seam;
        seam.moveTo(cx - w / 2, y);
        for (double x = cx - w / 2; x <= cx + w / 2; x += w / 10)
            seam.lineTo(x, y + rng.uniform(-depth, depth) * 0.03);
        p.setPen(QPen(QColor(20, 10, 30, 70), std::max(0.7, w * 0.005)));
        p.setBrush(Qt::NoBrush);
        p.drawPath(seam);
    }
    // Ends the clip, because grass, roots, crystals and water have to reach past the rock.
    p.restore();

    // Grass cap and tufts hanging over the rim.
    QPainterPath grass;
    grass.moveTo(cx - w / 2 - w * 0.01, top + 1);
    grass.cubicTo(cx - w * 0.2, top - depth * 0.06 - 1, cx + w * 0.2, top - depth * 0.06 - 1, cx + w / 2 + w * 0.01,
                  top + 1);
    // Walks back from right to left below the arch, with a new depth every twentieth of the width;
    // that gives the turf its ragged lower edge.
    for (double x = cx + w / 2; x >= cx - w / 2; x -= w / 20)
        grass.lineTo(x, top + rng.uniform(w * 0.015, w * 0.045));
    grass.closeSubpath();
    QLinearGradient green(cx - w / 2, 0, cx + w / 2, 0);
    green.setColorAt(0, QColor(120, 150, 70));
    green.setColorAt(0.5, QColor(46, 84, 52));
    green.setColorAt(1, QColor(16, 38, 34));
    p.setPen(Qt::NoPen);
    p.setBrush(green);
    p.drawPath(grass);

    // Roots and vines hanging from under the turf.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 9; ++i) {
        const double x = cx + rng.uniform(-0.45, 0.45) * w;
        // Is 0 at the centre and at most 0.9 for the outermost roots, so the factor 1.2 - t below
        // stays at 0.3 or more and the roots get shorter towards the sides.
        const double t = std::abs(x - cx) / (w / 2);
        const double y = top + w * 0.03, len = depth * rng.uniform(0.1, 0.28) * (1.2 - t);
        QPainterPath root;
        root.moveTo(x, y);
        root.cubicTo(x + rng.uniform(-3, 3), y + len * 0.4, x + rng.uniform(-4, 4), y + len * 0.7,
                     x + rng.uniform(-3, 3), y + len);
        p.setPen(QPen(QColor(30, 50, 36, 200), std::max(0.6, w * 0.006), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(root);
    }

    for (int i = 0; i < 7; ++i) {
        double x = cx - w * 0.4 + w * 0.8 * rng.uniform(0, 1);
        double t = (x - cx) / (w / 2);
        // Follows the taper of the rock: shards near the centre may start as deep as 0.9 of the
        // depth, those farthest out no deeper than 0.62. The call below then lifts them by a tenth
        // of the depth, to set their bases into the stone.
        double y = top + depth * (0.55 + 0.35 * (1 - std::abs(t))) * rng.uniform(0.6, 1.0);
        drawCrystalShard(p, QPointF(x, y - depth * 0.1), depth * rng.uniform(0.12, 0.22), w * 0.035,
                         rng.uniform(-12, 12));
    }

    if (waterfall) {
        const double x = cx + w * 0.3, y = top + 1;
        // The water falls farther than the island is deep, 1.35 times, and fades to nothing on the
        // way, so it dissolves in the air or in clouds painted later.
        QLinearGradient water(0, y, 0, y + depth * 1.35);
        water.setColorAt(0, QColor(200, 236, 255, 230));
        water.setColorAt(0.5, QColor(170, 200, 255, 120));
        water.setColorAt(1, QColor(170, 200, 255, 0));
        QPainterPath fall;
        fall.moveTo(x - w * 0.015, y);
        fall.cubicTo(x + w * 0.03, y + depth * 0.1, x + w * 0.035, y + depth * 0.5, x + w * 0.03, y + depth * 1.35);
        fall.lineTo(x + w * 0.075, y + depth * 1.35);
        fall.cubicTo(x + w * 0.06, y + depth * 0.5, x + w * 0.05, y + depth * 0.1, x + w * 0.02, y);
        fall.closeSubpath();
        p.setBrush(water);
        p.drawPath(fall);
    }
}

// Measures of one tower before scaling: `dx` is its offset from the centre of the group, and a
// `spire` of 0 leaves the crystal out. drawTower() multiplies them by its `s`.
struct TowerSpec {
    double dx, width, height, spire;
};

// Paints one tower upwards from `base`: tapered body, stone courses, crown, windows and spire.
// Small scales would make details thinner than a pixel, so many of them have a least size; when
// `s` is small they look coarser but don't vanish.
void drawTower(QPainter& p, double cx, double base, const TowerSpec& t, double s, std::uint32_t seed)
{
    Rng rng(seed);
    const double x = cx + t.dx * s, w = t.width * s, h = t.height * s, top = base - h;
    QPainterPath body;
    body.moveTo(x - w / 2, base);
    // The body narrows from the full width at the base to 0.84 of it at the top.
    body.lineTo(x - w * 0.42, top);
    body.lineTo(x + w * 0.42, top);
    body.lineTo(x + w / 2, base);
    body.closeSubpath();
    QLinearGradient stone(x - w / 2, 0, x + w / 2, 0);
    stone.setColorAt(0, QColor(178, 140, 170));
    stone.setColorAt(0.3, QColor(92, 78, 140));
    stone.setColorAt(1, QColor(28, 22, 58));
    p.setPen(Qt::NoPen);
    p.setBrush(stone);
    p.drawPath(body);

    // Courses of stone every few storeys, lit on their upper edge.
    for (double y = top + h * 0.3; y < base - 3; y += std::max(6.0, 22 * s)) {
        p.fillRect(QRectF(x - w / 2, y, w, std::max(0.6, s * 0.9)), QColor(16, 10, 34, 150));
        p.fillRect(QRectF(x - w / 2, y - std::max(0.5, s * 0.6), w * 0.45, std::max(0.5, s * 0.6)),
                   QColor(230, 180, 190, 70));
    }

    // Crown: a wider ring with battlements.
    const double cw = w * 1.15, ch = std::max(1.5, w * 0.22);
    QLinearGradient crown(x - cw / 2, 0, x + cw / 2, 0);
    crown.setColorAt(0, QColor(200, 160, 180));
    crown.setColorAt(0.35, QColor(100, 84, 150));
    crown.setColorAt(1, QColor(24, 18, 50));
    p.setBrush(crown);
    p.drawRect(QRectF(x - cw / 2, top - ch, cw, ch));
    // Four merlons and the three gaps between them make seven equal slots; merlon i takes slot 2 *
    // i, so the outer ones end flush with the crown. They reach 1.8 crown heights above the body
    // and overlap the crown by 0.2, which hides the joint.
    const int merlons = 4;
    for (int i = 0; i < merlons; ++i)
        p.drawRect(QRectF(x - cw / 2 + cw * (i * 2) / (merlons * 2 - 1), top - ch * 1.8, cw / (merlons * 2 - 1), ch));

    // Lit windows, a few per storey, brighter towards the sun.
    const double storey = std::max(4.0, 9 * s);
    for (double y = top + storey * 0.7; y < base - storey * 0.5; y += storey) {
        // Leaves about one storey in three dark, so the windows don't form an even ladder.
        if (rng.below(3) == 0)
            continue;
        // The range leans to the left, towards the lit side of the tower.
        double wx = x + rng.uniform(-w * 0.22, w * 0.1);
        double ww = std::max(1.0, w * 0.14), wh = std::max(1.5, storey * 0.42);
        QRadialGradient glow(QPointF(wx, y), wh * 1.5);
        glow.setColorAt(0, QColor(255, 200, 120, 120));
        glow.setColorAt(1, QColor(255, 200, 120, 0));
        p.setBrush(glow);
        p.drawEllipse(QPointF(wx, y), wh * 1.5, wh * 1.5);
        p.setBrush(kWindow);
        QPainterPath arch;
        arch.addRoundedRect(QRectF(wx - ww / 2, y - wh / 2, ww, wh), ww / 2, ww / 2);
        p.drawPath(arch);
    }

    // The crystal spire, faceted: a lit face and a shaded face.
    if (t.spire > 0) {
        // The spire stands on the tops of the merlons, hence the same 1.8 as above. drawCitadel()
        // and makeTowerPanel() repeat this sum to place their glints, so a change here has to be
        // carried over there.
        const double sw = w * 0.9, sh = t.spire * s, sTop = top - ch * 1.8;
        QRadialGradient halo(QPointF(x, sTop - sh * 0.45), sh * 0.9);
        halo.setColorAt(0, QColor(140, 230, 255, 110));
        halo.setColorAt(1, QColor(140, 230, 255, 0));
        p.setBrush(halo);
        p.drawEllipse(QPointF(x, sTop - sh * 0.45), sh * 0.9, sh * 0.9);
        QPainterPath lit, shade;
        lit.moveTo(x - sw / 2, sTop);
        lit.lineTo(x - sw * 0.18, sTop - sh * 0.55);
        lit.lineTo(x, sTop - sh);
        // The lit and the shaded face share the edge from the tip to this point; moving it in one
        // path without the other opens a gap.
        lit.lineTo(x + sw * 0.05, sTop);
        lit.closeSubpath();
        shade.moveTo(x + sw * 0.05, sTop);
        shade.lineTo(x, sTop - sh);
        shade.lineTo(x + sw * 0.22, sTop - sh * 0.5);
        shade.lineTo(x + sw / 2, sTop);
        shade.closeSubpath();
        QLinearGradient litFill(0, sTop - sh, 0, sTop);
        litFill.setColorAt(0, kCrystalLight);
        litFill.setColorAt(1, kCrystalMid);
        QLinearGradient shadeFill(0, sTop - sh, 0, sTop);
        shadeFill.setColorAt(0, QColor(150, 160, 255));
        shadeFill.setColorAt(1, kCrystalDeep);
        p.setBrush(litFill);
        p.drawPath(lit);
        p.setBrush(shadeFill);
        p.drawPath(shade);
    }
}

// The citadel: towers of several heights joined by a wall; s = 1 makes it about 130 pixels tall.
void drawCitadel(QPainter& p, double cx, double base, double s, std::uint32_t seed)
{
    // The shorter towers are painted first; the wall and then the main tower go over them, which
    // sets these four back.
    const std::vector<TowerSpec> back = {{-46, 9, 30, 16}, {44, 8, 34, 18}, {-30, 10, 48, 24}, {28, 11, 56, 28}};
    const TowerSpec main{0, 17, 80, 48};

    // Each tower gets a seed of its own, otherwise their windows would light up in the same
    // pattern.
    for (size_t i = 0; i < back.size(); ++i)
        drawTower(p, cx, base, back[i], s, seed + std::uint32_t(i));

    // Curtain wall with battlements between the outer towers.
    const double wallTop = base - 16 * s;
    QLinearGradient wall(cx - 50 * s, 0, cx + 50 * s, 0);
    wall.setColorAt(0, QColor(150, 112, 150));
    wall.setColorAt(0.4, QColor(70, 56, 110));
    wall.setColorAt(1, QColor(22, 16, 44));
    p.setPen(Qt::NoPen);
    p.setBrush(wall);
    // One extra pixel sinks the wall below `base`, so no sky shows between it and the ground.
    p.drawRect(QRectF(cx - 48 * s, wallTop, 96 * s, 16 * s + 1));
    // Merlons are half as wide as their spacing, which makes the gaps the same size.
    for (double x = cx - 48 * s; x < cx + 48 * s; x += 5 * s)
        p.drawRect(QRectF(x, wallTop - 2.5 * s, 2.5 * s, 2.5 * s));
    // A gate with warm light behind it.
    QPainterPath gate;
    gate.addRoundedRect(QRectF(cx - 4 * s, base - 9 * s, 8 * s, 9 * s), 4 * s, 4 * s);
    p.setBrush(QColor(255, 190, 110));
    p.drawPath(gate);

    drawTower(p, cx, base, main, s, seed + 99);
    // Puts the glint on the tip of the main spire: 80 for the tower, about 6.7 for crown and
    // merlons and 48 for the spire, roughly 134.7 times s above `base`. The 17 is the main tower's
    // width, so it has to follow `main`.
    drawGlint(p, QPointF(cx, base - (main.height + 17 * 0.22 * 1.8 + main.spire) * s), 10 * s,
              QColor(235, 250, 255, 240));
}

// The hero, seen from behind, sword raised towards the citadel. `feet` is where the feet
// stand and `h` the figure's height without the sword.
void drawHero(QPainter& p, QPointF feet, double h, bool swordRight = true)
{
    auto shape = [](std::initializer_list<QPointF> points) {
        QPainterPath path;
        path.addPolygon(QPolygonF(points));
        path.closeSubpath();
        return path;
    };
    p.save();
    p.translate(feet);
    // From here on the figure is one unit tall with its feet at the origin, and up is negative. A
    // negative x scale mirrors everything, so the sword changes hands without a second set of
    // points.
    p.scale(swordRight ? h : -h, h);
    auto ellipse = [](QPointF c, double rx, double ry) {
        QPainterPath path;
        path.addEllipse(c, rx, ry);
        return path;
    };
    // Parts are united one by one so that where they overlap no seam or hole is left.
    QPainterPath figure;
    for (const QPainterPath& part : {
             ellipse({0, -0.9}, 0.065, 0.075),
             shape(
                 {{-0.03, -0.97}, {-0.16, -0.95}, {-0.1, -0.915}, {-0.17, -0.88}, {-0.04, -0.85}}),  // hair in the wind
             shape({{-0.15, -0.8}, {0.15, -0.8}, {0.1, -0.5}, {-0.1, -0.5}}),
             ellipse({-0.13, -0.78}, 0.055, 0.045),
             ellipse({0.13, -0.78}, 0.055, 0.045),
             shape({{-0.11, -0.53}, {0.11, -0.53}, {0.11, -0.42}, {0.0, -0.33}, {-0.11, -0.42}}),
             shape({{-0.11, -0.46}, {-0.17, -0.03}, {-0.2, 0}, {-0.08, 0}, {-0.08, -0.05}, {-0.01, -0.36}}),
             shape({{0.01, -0.36}, {0.07, -0.05}, {0.06, 0}, {0.17, 0}, {0.14, -0.03}, {0.11, -0.46}}),
             shape({{0.09, -0.8}, {0.2, -0.99}, {0.25, -1.04}, {0.28, -1.0}, {0.17, -0.74}}),
             shape({{-0.11, -0.78}, {-0.2, -0.56}, {-0.17, -0.5}, {-0.09, -0.7}}),
         })
        figure = figure.united(part);

    QPainterPath cape;
    cape.moveTo(-0.15, -0.8);
    cape.cubicTo(-0.3, -0.62, -0.36, -0.4, -0.5, -0.16);
    cape.lineTo(-0.42, -0.19);
    cape.lineTo(-0.38, -0.08);
    cape.lineTo(-0.3, -0.17);
    cape.lineTo(-0.22, -0.12);
    cape.cubicTo(-0.16, -0.3, -0.08, -0.52, 0.04, -0.78);
    cape.closeSubpath();

    p.setPen(Qt::NoPen);
    p.setBrush(kRimLight);
    // The rim is painted for figure and cape together, so no bright line runs between the two.
    p.drawPath(figure.united(cape));
    p.setBrush(QColor(12, 7, 22));
    // The shift is in units of the figure: at a height of 74 it bares about one pixel of rim.
    p.drawPath(figure.translated(0.014, 0.004));
    QLinearGradient cloth(-0.5, -0.8, 0.0, -0.1);
    cloth.setColorAt(0, QColor(90, 14, 36));
    cloth.setColorAt(1, QColor(30, 4, 16));
    p.setBrush(cloth);
    p.drawPath(cape.translated(0.014, 0.004));

    // The sword: a blade of crystal catching the light.
    p.setBrush(QColor(200, 245, 255));
    // The blade is painted after the body and has no rim, which keeps it the brightest part.
    p.drawPath(shape({{0.23, -1.04}, {0.31, -1.54}, {0.275, -1.03}}));
    p.setPen(QPen(QColor(40, 24, 40), 0.03));
    p.drawLine(QPointF(0.2, -1.05), QPointF(0.31, -1.02));
    p.restore();
    // The mirroring ended with restore(), so the sign has to be applied by hand to find the
    // blade's tip. For a height of 74 it lies about 23 pixels to the side of the feet and 114
    // above them.
    const double sx = swordRight ? 1 : -1;
    drawGlint(p, feet + QPointF(sx * 0.31 * h, -1.54 * h), h * 0.28, QColor(220, 250, 255, 230));
}

// A dark rock ledge rising from the bottom edge, with a lit rim; returns the top of the ledge.
QPointF drawLedge(QPainter& p, double left, double right, double bottom, double top, std::uint32_t seed)
{
    Rng rng(seed);
    QPainterPath ledge;
    ledge.moveTo(left, bottom);
    ledge.lineTo(left, top + (bottom - top) * 0.25);
    // The crest lies at 55 percent of the width. For a ledge from -4 to 196 that is x = 106, and
    // the point returned is x = 110, one pixel below `top`, so a figure sinks in slightly and
    // doesn't hover.
    const double peakX = left + (right - left) * 0.55;
    // The ground climbs evenly from a quarter of the ledge's height below `top` to the crest, with
    // up to 1.5 pixels of roughness. `right` must be greater than `left`, or the step wouldn't
    // move x towards the crest.
    for (double x = left; x <= peakX; x += (right - left) / 10)
        ledge.lineTo(x, top + (peakX - x) / (peakX - left) * (bottom - top) * 0.25 + rng.uniform(-1.5, 1.5));
    ledge.lineTo(peakX + (right - left) * 0.12, top + 1);
    ledge.lineTo(right, bottom);
    ledge.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kRimLight);
    p.drawPath(ledge);
    QLinearGradient fill(0, top, 0, bottom);
    fill.setColorAt(0, QColor(30, 18, 40));
    fill.setColorAt(1, QColor(6, 3, 12));
    p.setBrush(fill);
    // Moved down as well as right, so that the rim shows along the upper edge too.
    p.drawPath(ledge.translated(1.2, 1.2));
    return QPointF(peakX + (right - left) * 0.02, top + 1);
}

// A pennant on a thin pole, blowing away from the sun.
void drawPennant(QPainter& p, QPointF foot, double h, QColor colour)
{
    p.setPen(QPen(QColor(40, 30, 50), std::max(0.7, h * 0.05)));
    p.drawLine(foot, foot - QPointF(0, h));
    QPainterPath flag;
    const QPointF top = foot - QPointF(0, h);
    // The cloth hangs on the top third of the pole and its point flies to the right, away from a
    // sun on the left.
    flag.moveTo(top);
    flag.cubicTo(top + QPointF(h * 0.3, -h * 0.1), top + QPointF(h * 0.5, h * 0.2), top + QPointF(h * 0.8, h * 0.12));
    flag.cubicTo(top + QPointF(h * 0.5, h * 0.3), top + QPointF(h * 0.3, h * 0.2), top + QPointF(0, h * 0.32));
    flag.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(flag);
}

void drawSmallIsland(QPainter& p, double cx, double top, double w, std::uint32_t seed)
{
    // The depth follows the width, so small islands keep one proportion; they go without the
    // waterfall.
    drawIsland(p, cx, top, w, w * 0.7, seed, false);
}

// Soft shafts of light fanning out from the low sun.
void drawRays(QPainter& p, QPointF c, double length, int count, std::uint32_t seed)
{
    Rng rng(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        // Negative angles point up, since y grows downwards. The rays cover 0.08 to 0.92 of the
        // half circle, one per equal slice, with a random shift of up to 0.6 of a slice, so they
        // are uneven but keep their order.
        double a = -M_PI * (0.08 + 0.84 * (i + rng.uniform(0, 0.6)) / count);
        double spread = rng.uniform(0.02, 0.05);
        QPolygonF ray;
        ray << c << c + QPointF(std::cos(a - spread), std::sin(a - spread)) * length
            << c + QPointF(std::cos(a + spread), std::sin(a + spread)) * length;
        // Centred on the sun and as long as the ray, so each ray has faded out where its polygon
        // ends.
        QRadialGradient fade(c, length);
        fade.setColorAt(0, QColor(255, 220, 170, 46));
        fade.setColorAt(1, QColor(255, 220, 170, 0));
        p.setBrush(fade);
        p.drawPolygon(ray);
    }
}

void drawVignette(QPainter& p, const QRectF& r, int strength)
{
    // The radius is 0.6 of the diagonal while the corners are only 0.5 away, so the corners don't
    // get the full strength: with 150 they reach an alpha of about 94. Up to 0.55 of the radius
    // the picture stays as it is.
    QRadialGradient v(r.center(), std::hypot(r.width(), r.height()) * 0.6);
    v.setColorAt(0.55, QColor(0, 0, 0, 0));
    v.setColorAt(1, QColor(0, 0, 0, strength));
    p.setPen(Qt::NoPen);
    p.setBrush(v);
    p.drawRect(r);
}

void drawBirds(QPainter& p, QPointF c, double size, int count, std::uint32_t seed)
{
    Rng rng(seed);
    p.setPen(QPen(QColor(30, 16, 40, 200), std::max(0.8, size * 0.18), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        // Spreads the flock twice as wide as it is high; `b` is the point where the two wings of a
        // bird meet.
        QPointF b = c + QPointF(rng.uniform(-size * 4, size * 4), rng.uniform(-size * 2, size * 2));
        double s = size * rng.uniform(0.6, 1.1);
        QPainterPath wing;
        wing.moveTo(b - QPointF(s, s * 0.3));
        wing.quadTo(b - QPointF(s * 0.4, s * 0.5), b);
        wing.quadTo(b + QPointF(s * 0.4, -s * 0.5), b + QPointF(s, -s * 0.3));
        p.drawPath(wing);
    }
}

// A dragon in flight, seen from the side with its wings raised; `span` is its length.
void drawDragon(QPainter& p, QPointF c, double span, bool facingLeft = true)
{
    p.save();
    p.translate(c);
    // The shapes below are drawn in units of a hundredth of the span, with the head at x = 0. A
    // negative x scale turns the dragon to face right.
    p.scale(facingLeft ? span / 100 : -span / 100, span / 100);
    // Puts the point (50, 30) of the drawing on `c`, so mirroring flips the dragon about its
    // middle and doesn't move it aside.
    p.translate(-50, -30);
    auto shape = [](std::initializer_list<QPointF> points) {
        QPainterPath path;
        path.addPolygon(QPolygonF(points));
        path.closeSubpath();
        return path;
    };
    const QPainterPath farWing = shape({{42, 44}, {52, 26}, {50, 8}, {58, 18}, {66, 12}, {66, 26}, {76, 28}, {60, 44}});
    const QPainterPath body = shape({{0, 40},
                                     {8, 44},
                                     {18, 46},
                                     {30, 50},
                                     {50, 52},
                                     {70, 50},
                                     {86, 44},
                                     {100, 36},
                                     {92, 39},
                                     {70, 46},
                                     {50, 46},
                                     {32, 44},
                                     {18, 40},
                                     {9, 37},
                                     {7, 31},
                                     {4, 37}});
    const QPainterPath legs = shape({{30, 48}, {34, 56}, {38, 55}, {36, 49}, {52, 50}, {56, 57}, {60, 56}, {58, 49}});
    const QPainterPath nearWing =
        shape({{34, 45}, {40, 22}, {26, 0}, {40, 12}, {48, 2}, {52, 16}, {64, 10}, {62, 26}, {72, 28}, {54, 46}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 34, 74, 230));
    // The far wing is lighter and goes first, so the body covers its root and it seems to lie
    // behind.
    p.drawPath(farWing);
    p.setBrush(QColor(26, 12, 38, 240));
    p.drawPath(body.united(legs));
    p.drawPath(nearWing);
    p.restore();
}

// Spells the name in capitals for the cover and the banner. `spacing` is a percentage, so 106 sets
// the letters slightly wider than the font does.
QPainterPath logoPath(double pixelSize, QPointF centre, double spacing = 106)
{
    return textPath("QUARVELLA", dejaVu("Serif", pixelSize, true, spacing), centre);
}

// A faceted gem, the game's emblem, centred on `c` with height h.
void drawGem(QPainter& p, QPointF c, double h)
{
    const double w = h * 0.62;
    // Eight facets would share the same few points; here six do, three above the widest line and
    // three below. As neighbours use identical corners, changing the shape by moving a point
    // leaves no gaps.
    QPointF top(c.x(), c.y() - h / 2), bottom(c.x(), c.y() + h / 2);
    QPointF l(c.x() - w / 2, c.y() - h * 0.08), r(c.x() + w / 2, c.y() - h * 0.08);
    QPointF il(c.x() - w * 0.18, c.y() - h * 0.12), ir(c.x() + w * 0.18, c.y() - h * 0.12);
    auto face = [&](std::initializer_list<QPointF> pts, QColor colour) {
        QPolygonF poly(pts);
        p.setBrush(colour);
        p.drawPolygon(poly);
    };
    // The dark outline marks the edges between facets; rounded joins keep it from growing spikes
    // at the sharp top and bottom.
    p.setPen(QPen(QColor(30, 20, 70), std::max(0.6, h * 0.02), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    face({top, l, il}, QColor(236, 252, 255));
    face({top, il, ir}, QColor(170, 236, 255));
    face({top, ir, r}, QColor(110, 150, 240));
    face({l, il, bottom}, QColor(120, 214, 255));
    face({il, ir, bottom}, QColor(92, 160, 250));
    face({ir, r, bottom}, QColor(70, 56, 180));
}

}  // namespace

QImage makeCover()
{
    const int W = 376, H = 484;
    QImage image = canvas(W, H, Qt::black);
    QPainter p;
    beginSmooth(p, image);
    const QRectF all(0, 0, W, H);
    const double horizon = 340;
    drawSky(p, all, horizon);
    drawStars(p, all, 230, 170, 11);
    drawMoon(p, QPointF(318, 128), 15);
    drawSunGlow(p, QPointF(170, 330), 210);
    softLayer(p, 3, [](QPainter& l) { drawRays(l, QPointF(190, 300), 360, 9, 20); });
    // The nearer range is lower, darker and set 12 pixels further down, so the first one shows
    // above it as haze in the distance.
    drawRange(p, 0, W, horizon, 55, QColor(170, 90, 140), QColor(240, 150, 120), 21, H);
    drawRange(p, 0, W, horizon + 12, 38, QColor(110, 56, 110), QColor(190, 100, 120), 22, H);
    // Distant clouds use the light end of the colour range, 0 to 0.3. The bank after the citadel
    // goes on from 0.45 to 1, so the two read as one sea of clouds around the island.
    softLayer(p, 2, [](QPainter& l) { drawCloudBank(l, 0, 376, 350, 24, 2, 31, 0, 0.3); });
    drawSmallIsland(p, 52, 262, 46, 41);
    drawSmallIsland(p, 330, 214, 34, 42);
    drawIsland(p, 192, 262, 214, 150, 43);
    // Same centre and same height as the island above, so the towers stand on its turf; move both
    // together.
    drawCitadel(p, 192, 262, 1.22, 44);
    // Painted after the island to hide its tip, which reaches down to about y = 412, and the lower
    // end of the waterfall.
    softLayer(p, 2, [](QPainter& l) { drawCloudBank(l, 0, 376, 396, 40, 3, 32, 0.45, 1); });
    drawBirds(p, QPointF(80, 190), 3.5, 4, 45);
    drawDragon(p, QPointF(296, 170), 46);
    softLayer(p, 3, [](QPainter& l) {
        l.setPen(Qt::NoPen);
        drawCloud(l, QPointF(300, 300), 120, 34, QColor(255, 170, 150, 200), QColor(120, 60, 120, 160), 46);
        drawCloud(l, QPointF(60, 330), 110, 30, QColor(255, 170, 150, 200), QColor(120, 60, 120, 160), 47);
    });
    // The ledge says where its crest is and the hero is placed there, so the ledge can be moved
    // without working out new feet.
    const QPointF stand = drawLedge(p, -4, 196, H, 398, 48);
    drawHero(p, stand, 74);
    // Comes before the lettering, which would otherwise be dimmed as well.
    drawVignette(p, all, 150);

    // Word mark at the top and a tagline at the foot.
    QLinearGradient band(0, 0, 0, 110);
    // Darkens the sky behind the word mark so the pale letters stand out; it fades out by y = 110
    // without an edge.
    band.setColorAt(0, QColor(0, 0, 0, 150));
    band.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, 0, W, 110), band);
    LogoStyle style;
    style.glowRadius = 7;
    style.rimWidth = 3.5;
    drawLogo(p, logoPath(43, QPointF(W / 2.0, 58), 102), style);
    drawGem(p, QPointF(W / 2.0, 20), 22);
    QLinearGradient foot(0, H - 60, 0, H);
    foot.setColorAt(0, QColor(0, 0, 0, 0));
    foot.setColorAt(1, QColor(0, 0, 0, 180));
    p.fillRect(QRectF(0, H - 60, W, 60), foot);
    const QPainterPath tagline =
        textPath("THE CRYSTAL CITADEL AWAITS", dejaVu("Serif", 13, true, 116), QPointF(W / 2.0, 468));
    LogoStyle small;
    small.glowRadius = 3;
    small.rimWidth = 2;
    // A nearly black glow acts as a soft shadow here and separates the small letters from the
    // rocks and clouds.
    small.glow = QColor(0, 0, 0, 220);
    drawLogo(p, tagline, small);
    p.end();
    return image;
}

// Builds a scene like the cover's in landscape format, with other seeds and no lettering.
// makeBanner() uses it too, so a change here also shows there.
QImage makeKeyScene()
{
    const int W = 320, H = 240;
    QImage image = canvas(W, H, Qt::black);
    QPainter p;
    beginSmooth(p, image);
    const QRectF all(0, 0, W, H);
    const double horizon = 170;
    drawSky(p, all, horizon);
    drawStars(p, all, 110, 110, 51);
    drawMoon(p, QPointF(52, 40), 11);
    drawSunGlow(p, QPointF(215, 165), 160);
    drawRange(p, 0, W, horizon, 40, QColor(170, 90, 140), QColor(240, 150, 120), 52, H);
    drawRange(p, 0, W, horizon + 8, 26, QColor(110, 56, 110), QColor(190, 100, 120), 53, H);
    softLayer(p, 2, [](QPainter& l) { drawCloudBank(l, 0, 320, 178, 18, 2, 54, 0, 0.3); });
    drawSmallIsland(p, 112, 118, 30, 55);
    drawSmallIsland(p, 300, 96, 24, 56);
    drawIsland(p, 218, 132, 150, 100, 57);
    // At this scale the main spire is about 110 pixels tall from a base at y = 132, which leaves
    // some 20 pixels of sky above its tip.
    drawCitadel(p, 218, 132, 0.82, 58);
    softLayer(p, 2, [](QPainter& l) { drawCloudBank(l, 0, 320, 214, 24, 2, 50, 0.5, 1); });
    drawBirds(p, QPointF(140, 70), 2.8, 3, 59);
    // This dragon faces right, towards the citadel.
    drawDragon(p, QPointF(150, 50), 30, false);
    const QPointF stand = drawLedge(p, -4, 118, H, 176, 60);
    drawHero(p, stand, 50);
    drawVignette(p, all, 140);
    p.end();
    return image;
}

QImage makeTowerPanel()
{
    const int W = 106, H = 256;
    QImage image = canvas(W, H, Qt::black);
    QPainter p;
    beginSmooth(p, image);
    const QRectF all(0, 0, W, H);
    drawSky(p, all, 250);
    drawStars(p, all, 150, 60, 61);
    drawMoon(p, QPointF(82, 30), 9);
    drawSunGlow(p, QPointF(40, 250), 120);
    // Runs ten pixels past both sides of the 106 wide panel, and its two rows use the whole colour
    // range from light to dark.
    softLayer(p, 2, [](QPainter& l) { drawCloudBank(l, -10, 116, 236, 14, 2, 62); });
    // The main tower seen close, rising from the island's edge.
    drawIsland(p, 53, 226, 130, 80, 63, false);
    drawTower(p, 22, 226, {0, 14, 54, 26}, 1.0, 64);
    drawTower(p, 88, 226, {0, 12, 64, 30}, 1.0, 65);
    // Arched bridges join the side towers to the keep.
    for (auto [from, to, y] : {std::tuple{26.0, 42.0, 188.0}, std::tuple{64.0, 84.0, 176.0}}) {
        QPainterPath bridge;
        bridge.moveTo(from, y);
        bridge.lineTo(to, y);
        bridge.lineTo(to, y + 9);
        // The raised control point lifts the lower edge into an arch, leaving the bridge thick at
        // its ends and thin in the middle.
        bridge.quadTo((from + to) / 2, y + 1, from, y + 9);
        bridge.closeSubpath();
        QLinearGradient stone(0, y, 0, y + 9);
        stone.setColorAt(0, QColor(120, 96, 150));
        stone.setColorAt(1, QColor(40, 28, 70));
        p.setPen(Qt::NoPen);
        p.setBrush(stone);
        p.drawPath(bridge);
        p.fillRect(QRectF(from, y - 1.5, to - from, 1.5), QColor(190, 150, 170));
    }
    drawTower(p, 53, 226, {0, 24, 128, 70}, 1.0, 66);
    // Repeats the keep's measures to find the tip of its spire: 226 - 128 - 9.5 - 70 is about y =
    // 18.5. The numbers have to change with the tower's.
    drawGlint(p, QPointF(53, 226 - 128 - 24 * 0.22 * 1.8 - 70), 14, QColor(235, 250, 255, 240));
    // Both pennants are placed from their side tower's height and crown in the same way, beside
    // the spire and 4 pixels above the merlons.
    drawPennant(p, QPointF(84, 226 - 64 - 12 * 0.22 * 1.8 - 4), 16, QColor(200, 40, 60));
    drawPennant(p, QPointF(19, 226 - 54 - 14 * 0.22 * 1.8 - 4), 14, QColor(230, 180, 70));
    drawBirds(p, QPointF(24, 140), 2.6, 3, 67);
    drawVignette(p, all, 120);
    p.end();
    return image;
}

QImage makeSplashTitle()
{
    const int W = 379, H = 115;
    QImage image = canvas(W, H, Qt::black);
    QPainter p;
    beginSmooth(p, image);
    // A thin horizon of light behind the letters.
    QRadialGradient flare(QPointF(W / 2.0, 62), W / 2.0);
    flare.setColorAt(0, QColor(90, 60, 160, 160));
    flare.setColorAt(1, QColor(0, 0, 0, 0));
    p.save();
    // Moving to the centre, scaling and moving back squashes the circle about y = 62 and leaves
    // its middle in place. A radius of 189.5 becomes a half height of about 42, and the gradient
    // flattens with it.
    p.translate(W / 2.0, 62);
    p.scale(1, 0.22);
    p.translate(-W / 2.0, -62);
    p.setPen(Qt::NoPen);
    p.setBrush(flare);
    p.drawEllipse(QPointF(W / 2.0, 62), W / 2.0, W / 2.0);
    p.restore();
    QLinearGradient line(0, 0, W, 0);
    line.setColorAt(0, QColor(120, 220, 255, 0));
    line.setColorAt(0.5, QColor(200, 240, 255, 230));
    line.setColorAt(1, QColor(120, 220, 255, 0));
    p.fillRect(QRectF(8, 61, W - 16, 1.5), line);

    LogoStyle crystal;
    crystal.top = QColor(255, 255, 255);
    crystal.middle = QColor(150, 226, 255);
    crystal.bottom = QColor(96, 70, 210);
    crystal.rim = QColor(20, 10, 50);
    crystal.glow = QColor(110, 160, 255);
    crystal.glowRadius = 8;
    crystal.rimWidth = 3;
    // The words sit 18 pixels right of the middle to make room for the gem on the left; the
    // subtitle below uses the same offset to stay centred under them.
    drawLogo(p, textPath("Quarvella", dejaVu("Serif", 54, true, 102), QPointF(W / 2.0 + 18, 54)), crystal);
    drawGem(p, QPointF(30, 54), 48);
    drawGlint(p, QPointF(37, 33), 11, QColor(255, 255, 255, 230));
    drawGlint(p, QPointF(338, 28), 9, QColor(200, 240, 255, 220));

    LogoStyle gold;
    // Zero makes drawLogo() skip the glow layer; at this letter size just the thin rim is wanted.
    gold.glowRadius = 0;
    gold.rimWidth = 1.5;
    gold.rim = QColor(50, 20, 10);
    drawLogo(p, textPath("A  CRYSTAL  CITADEL  ADVENTURE", dejaVu("Serif", 12, true, 112), QPointF(W / 2.0 + 18, 100)),
             gold);
    p.end();
    return image;
}

QImage makeBanner()
{
    const int W = 468, H = 60;
    QImage image = canvas(W, H, Qt::black);
    QPainter p;
    beginSmooth(p, image);
    // A small panorama at the left that fades into the black.
    {
        // scaled() counts image pixels, hence the paint scale: 280 x 210 at scale 2. The factor
        // keeps the scene's 4:3 shape.
        QImage scene = makeKeyScene().scaled(140 * paintScale(), 105 * paintScale(), Qt::IgnoreAspectRatio,
                                             Qt::SmoothTransformation);
        // Sets the ratio to match, so that the scene measures 140 x 105 stated pixels when it is
        // drawn.
        scene.setDevicePixelRatio(paintScale());
        QImage fade = canvas(140, H);
        QPainter f;
        beginSmooth(f, fade);
        // The banner is lower than the scene, so this shows its rows 28 to 88 and cuts off the
        // rest.
        f.drawImage(QPointF(0, -28), scene);
        // Keeps the scene's colours and multiplies its alpha by that of the gradient, whose black
        // therefore doesn't show. The scene stays solid up to x = 77 and is gone at 140.
        f.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        QLinearGradient edge(0, 0, 140, 0);
        edge.setColorAt(0, QColor(0, 0, 0, 255));
        edge.setColorAt(0.55, QColor(0, 0, 0, 255));
        edge.setColorAt(1, QColor(0, 0, 0, 0));
        // rect() is in image pixels, so at scale 2 this covers more than the layer needs and the
        // excess is clipped.
        f.fillRect(fade.rect(), edge);
        f.end();
        // Drawn through a layer because DestinationIn directly on the banner would also cut holes
        // into its black ground.
        p.drawImage(0, 0, fade);
    }
    QLinearGradient rule(0, 0, W, 0);
    rule.setColorAt(0, QColor(255, 200, 110, 0));
    rule.setColorAt(0.3, QColor(255, 200, 110, 220));
    rule.setColorAt(1, QColor(255, 200, 110, 0));
    p.fillRect(QRectF(110, 1, W - 110, 1), rule);
    p.fillRect(QRectF(110, H - 2, W - 110, 1), rule);

    p.setPen(QColor(200, 225, 255));
    p.setFont(dejaVu("Sans", 11, false, 112));
    p.drawText(QRectF(130, 4, W - 140, 16), Qt::AlignHCenter | Qt::AlignVCenter, "COMING SOON TO YOUR DESKTOP");
    LogoStyle style;
    style.glowRadius = 5;
    style.rimWidth = 2.5;
    // Centred at x = 294, which is also the middle of the text box above, so both lines share one
    // axis.
    drawLogo(p, logoPath(30, QPointF(130 + (W - 140) / 2.0, 38), 110), style);
    drawGem(p, QPointF(W - 20, 36), 24);
    drawGlint(p, QPointF(W - 14, 22), 7, QColor(255, 255, 255, 220));
    p.end();
    return image;
}

// Draws the emblem on a transparent square. The measures are fractions of `size`, so the same code
// serves large and small icons.
QImage makeIconImage(int size)
{
    QImage image = canvas(size, size);
    QPainter p;
    beginSmooth(p, image);
    const double s = size;
    const QPointF c(s / 2, s / 2);
    QRadialGradient disc(c - QPointF(s * 0.1, s * 0.12), s * 0.62);
    disc.setColorAt(0, QColor(90, 52, 150));
    disc.setColorAt(0.6, QColor(34, 18, 70));
    disc.setColorAt(1, QColor(8, 4, 20));
    // From a size of 25 up the ring is 0.06 of it wide, below that a fixed 1.5 so that it stays
    // visible. At the larger sizes its outer edge is at 0.46 + 0.03 = 0.49 of the size, just
    // inside the picture.
    p.setPen(QPen(QColor(230, 180, 80), std::max(1.5, s * 0.06)));
    p.setBrush(disc);
    p.drawEllipse(c, s * 0.46, s * 0.46);
    // A hint of sunset at the bottom of the disc, under the gem.
    QRadialGradient sun(QPointF(s / 2, s * 0.85), s * 0.4);
    sun.setColorAt(0, QColor(255, 170, 100, 200));
    sun.setColorAt(1, QColor(255, 120, 100, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    // Stops at the inner edge of the ring, 0.46 - 0.03, so the sunset doesn't tint the gold.
    p.drawEllipse(c, s * 0.43, s * 0.43);
    drawGem(p, QPointF(s / 2, s * 0.5), s * 0.76);
    drawGlint(p, QPointF(s * 0.38, s * 0.3), s * 0.1, QColor(255, 255, 255, 240));
    p.end();
    return image;
}
