/*
 * Paints the card-themed pictures of a deck gallery: one picture per deck, a corner badge and a
 * title strip. A table built on first use describes each deck by its style, its card positions and
 * the area left in view. makeDeck looks a deck up by number, paints the table surface, then the
 * cards in list order, then the name on top. Backs and faces are drawn upright into a rectangle,
 * and the caller turns the painter beforehand. The badge and the strip reuse the same card
 * painting and styles, so changing a deck's style can change them too.
 */
#include "Cards.h"

#include "Painting.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

// Each value has its own case in drawBackPattern and no default catches the rest, so a new back
// needs a case there or it shows only the plain ground.
enum class Back { Lattice, Diamonds, Rosette, Sunburst, Dots, Scales, Stars, Waves, Tartan, Crystal, Rings };
enum class Table { Felt, Wood, Velvet, Silk };

// The look of one deck: its back, its faces and the table it lies on.
struct DeckStyle {
    // The deck table fills this struct by position. A field added or moved here shifts the values
    // after it in each entry.
    Back back;
    QColor base;    // back's ground
    QColor accent;  // back's pattern
    QColor trim;    // back's frame lines and the face cards' panels
    QColor margin;  // the border around the back's pattern
    QColor face;    // paper of the faces
    // Suits 1 and 2 are painted in the first colour and the others in the second, see suitColour.
    QColor red, black;
    Table table;
    QColor tableLight, tableDark;
};

// Positions are in the picture's own units. Positive angles are degrees clockwise, as
// QPainter::rotate counts them with y pointing down.
struct Placed {
    double x, y;  // centre
    double angle;
    int rank;  // 0 for a back, 1 (ace) to 13 (king)
    // Runs from 0 to 3 and is ignored for a back.
    int suit;
    // A card at (70, 64) with pivot 32 and angle -14 turns about (70, 96), so its centre swings
    // left to about (62, 65). Cards sharing a pivot depth spread like a held hand. With 0 the card
    // turns about its own centre.
    double pivot = 0;  // how far below the centre the card turns, as a hand fans cards
};

// The rank is used directly as the index, so it must lie between 0 and 13; the empty first string
// keeps the ace at 1.
const char* rankText(int rank)
{
    static const char* const names[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    return names[rank];
}

QPainterPath cardOutline(const QRectF& r)
{
    QPainterPath path;
    // Rounding by a share of the width keeps small and large cards the same shape.
    const double radius = r.width() * 0.08;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// Fills the rectangle with the deck's pattern and lets most shapes run past its edges, so the
// caller has to set a clip first. The pen and brush are left changed, which drawCardBack undoes
// with its own restore. The seed matters to the star pattern alone.
void drawBackPattern(QPainter& p, const QRectF& r, const DeckStyle& s, std::uint32_t seed)
{
    const QPointF c = r.center();
    // Nearly all sizes derive from this eighth of the width, so a pattern scales with its card.
    // The lower limits on pen widths keep the lines visible on small cards.
    const double unit = r.width() / 8;
    p.setBrush(Qt::NoBrush);
    QPen pen(s.accent, std::max(0.7, unit * 0.16));
    p.setPen(pen);
    switch (s.back) {
    case Back::Lattice:
        // Each step draws two lines that lean opposite ways. Both move sideways by the full height
        // while falling by it, so they run at 45 degrees, and the range of d has to extend past
        // the width by the height to fill the far corners.
        for (double d = -r.height(); d < r.width() + r.height(); d += unit) {
            p.drawLine(QPointF(r.left() + d, r.top()), QPointF(r.left() + d - r.height(), r.bottom()));
            p.drawLine(QPointF(r.left() + d - r.height(), r.top()), QPointF(r.left() + d, r.bottom()));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(s.trim);
        for (double y = r.top(); y <= r.bottom() + unit; y += unit)
            for (double x = r.left(); x <= r.right() + unit; x += unit) {
                // Shifts alternate rows by half a step: row 2 leaves a remainder of 0 and stays,
                // row 3 leaves 1 and moves.
                double off = std::fmod((y - r.top()) / unit, 2.0) < 1 ? 0 : unit / 2;
                p.drawEllipse(QPointF(x + off, y), unit * 0.14, unit * 0.14);
            }
        break;
    case Back::Diamonds:
        // The largest diamond goes first, since each smaller one is painted over it and leaves
        // only a ring visible. Odd steps take the accent colour, so the innermost diamond, step 1,
        // is accented.
        for (double k = 12; k >= 1; --k) {
            QPolygonF d;
            double rx = r.width() * 0.08 * k, ry = r.height() * 0.08 * k;
            d << QPointF(c.x(), c.y() - ry) << QPointF(c.x() + rx, c.y()) << QPointF(c.x(), c.y() + ry)
              << QPointF(c.x() - rx, c.y());
            p.setPen(Qt::NoPen);
            p.setBrush(int(k) % 2 ? s.accent : s.base);
            p.drawPolygon(d);
        }
        break;
    case Back::Rosette: {
        // Rotated ellipses traced on top of each other, like an engraved guilloche.
        pen.setWidthF(std::max(0.5, unit * 0.09));
        p.setPen(pen);
        // Eighteen steps of 10 degrees cover half a turn, which is enough because an ellipse looks
        // the same after 180 degrees.
        for (int i = 0; i < 18; ++i) {
            p.save();
            p.translate(c);
            p.rotate(i * 10.0);
            p.drawEllipse(QPointF(0, 0), r.width() * 0.42, r.width() * 0.14);
            p.restore();
        }
        p.setPen(QPen(s.trim, std::max(0.6, unit * 0.12)));
        p.drawEllipse(c, r.width() * 0.44, r.width() * 0.44);
        for (double y = r.top() + unit * 0.6; y < r.bottom(); y += unit * 1.2) {
            // Leaves out rows that would run into the rosette. A small circle reaches 0.35 of a
            // unit, about 0.044 of the width, so from 0.5 of the width it stays clear of the ring
            // at 0.44.
            if (std::abs(y - c.y()) < r.width() * 0.5)
                continue;
            for (double x = r.left() + unit * 0.6; x < r.right(); x += unit * 1.2)
                p.drawEllipse(QPointF(x, y), unit * 0.35, unit * 0.35);
        }
        break;
    }
    case Back::Sunburst: {
        p.setPen(Qt::NoPen);
        const int rays = 24;
        // The full diagonal is about twice the distance from centre to corner, so the straight
        // outer edge of each ray lies well outside the card.
        const double far = std::hypot(r.width(), r.height());
        // Taking every second of the 24 sectors gives 12 rays of 15 degrees with equally wide gaps
        // of ground between them.
        for (int i = 0; i < rays; i += 2) {
            double a0 = 2 * M_PI * i / rays, a1 = 2 * M_PI * (i + 1) / rays;
            QPolygonF ray;
            ray << c << c + QPointF(std::cos(a0), std::sin(a0)) * far << c + QPointF(std::cos(a1), std::sin(a1)) * far;
            p.setBrush(s.accent);
            p.drawPolygon(ray);
        }
        // The disc comes after the rays to cover the point where they meet, and the emblem goes on
        // top of it.
        p.setBrush(s.base);
        p.setPen(QPen(s.trim, std::max(0.8, unit * 0.2)));
        p.drawEllipse(c, r.width() * 0.22, r.width() * 0.22);
        p.setBrush(s.trim);
        p.setPen(Qt::NoPen);
        p.drawPath(suitPath(0, c, r.width() * 0.24));
        break;
    }
    case Back::Dots:
        p.setPen(Qt::NoPen);
        for (double y = r.top() + unit * 0.5; y < r.bottom() + unit; y += unit)
            for (double x = r.left() + unit * 0.5; x < r.right() + unit; x += unit) {
                // Rows start half a unit down, so the quotients are near 0.5, 1.5 and 2.5.
                // Truncating them gives the row number without small rounding errors tipping it
                // into the next row.
                bool odd = int((y - r.top()) / unit) % 2;
                p.setBrush(odd ? s.accent : s.trim);
                p.drawEllipse(QPointF(x + (odd ? unit / 2 : 0), y), unit * 0.28, unit * 0.28);
            }
        break;
    case Back::Scales:
        pen.setWidthF(std::max(0.6, unit * 0.14));
        p.setPen(pen);
        for (double y = r.top() - unit; y < r.bottom() + unit; y += unit * 0.5) {
            // Rows are half a unit apart, so the division counts rows from the first one above the
            // card, and odd rows move sideways by half a scale.
            double off = std::fmod((y - r.top() + unit) / (unit * 0.5), 2.0) < 1 ? 0 : unit / 2;
            for (double x = r.left() - unit; x < r.right() + unit; x += unit)
                p.drawArc(QRectF(x + off - unit / 2, y - unit / 2, unit, unit), 180 * 16, 180 * 16);
        }
        break;
    case Back::Stars: {
        // A generator created here from the card's seed makes the scatter independent of whatever
        // was drawn before.
        Rng rng(seed);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 40; ++i) {
            QPointF at(rng.uniform(r.left(), r.right()), rng.uniform(r.top(), r.bottom()));
            p.setBrush(s.accent);
            p.drawEllipse(at, unit * 0.08, unit * 0.08);
        }
        QPainterPath moon, bite;
        moon.addEllipse(c, r.width() * 0.28, r.width() * 0.28);
        // The circle to cut away is slightly smaller and sits up and to the right, so what remains
        // of the moon is a crescent thickest at the lower left.
        bite.addEllipse(c + QPointF(r.width() * 0.12, -r.width() * 0.06), r.width() * 0.24, r.width() * 0.24);
        p.setBrush(s.trim);
        p.drawPath(moon.subtracted(bite));
        drawGlint(p, c + QPointF(r.width() * 0.12, r.height() * 0.02), unit * 1.2, s.accent);
        drawGlint(p, QPointF(r.left() + unit * 1.3, r.top() + unit * 1.6), unit, s.accent);
        drawGlint(p, QPointF(r.right() - unit * 1.2, r.bottom() - unit * 1.8), unit, s.accent);
        break;
    }
    case Back::Waves:
        pen.setWidthF(std::max(0.7, unit * 0.2));
        p.setPen(pen);
        for (double y = r.top(); y < r.bottom() + unit; y += unit * 0.7) {
            QPainterPath wave;
            wave.moveTo(r.left() - unit, y);
            // One pass adds a crest over the first half unit and a trough over the second. The
            // comma joins both curves into the single statement of the loop; a semicolon there
            // would leave the trough outside it.
            for (double x = r.left() - unit; x < r.right() + unit; x += unit)
                wave.quadTo(x + unit / 4, y - unit * 0.35, x + unit / 2, y),
                    wave.quadTo(x + unit * 0.75, y + unit * 0.35, x + unit, y);
            p.drawPath(wave);
        }
        break;
    case Back::Tartan:
        p.setPen(Qt::NoPen);
        for (double x = r.left(); x < r.right(); x += unit * 2) {
            // The stripes are translucent so that crossings look woven. One stripe at alpha 130
            // covers about 51 percent of the ground, and two crossing ones about 76 percent.
            p.fillRect(QRectF(x, r.top(), unit * 0.7, r.height()),
                       QColor(s.accent.red(), s.accent.green(), s.accent.blue(), 130));
            p.fillRect(QRectF(x + unit * 1.2, r.top(), unit * 0.15, r.height()),
                       QColor(s.trim.red(), s.trim.green(), s.trim.blue(), 170));
        }
        for (double y = r.top(); y < r.bottom(); y += unit * 2) {
            p.fillRect(QRectF(r.left(), y, r.width(), unit * 0.7),
                       QColor(s.accent.red(), s.accent.green(), s.accent.blue(), 130));
            p.fillRect(QRectF(r.left(), y + unit * 1.2, r.width(), unit * 0.15),
                       QColor(s.trim.red(), s.trim.green(), s.trim.blue(), 170));
        }
        break;
    case Back::Crystal: {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 16; ++i) {
            double a = 2 * M_PI * i / 16;
            QPolygonF ray;
            // Each ray spreads 0.06 radians, about 3.4 degrees, to either side of its direction,
            // and a length of the full card height carries it past the corners.
            ray << c << c + QPointF(std::cos(a - 0.06), std::sin(a - 0.06)) * r.height()
                << c + QPointF(std::cos(a + 0.06), std::sin(a + 0.06)) * r.height();
            p.setBrush(QColor(s.accent.red(), s.accent.green(), s.accent.blue(), 120));
            p.drawPolygon(ray);
        }
        const double h = r.height() * 0.5, w = h * 0.6;
        // The gem is two triangles sharing the vertical edge from top to bottom. Different colours
        // on the two sides make it look faceted.
        QPolygonF gemL, gemR;
        gemL << QPointF(c.x(), c.y() - h / 2) << QPointF(c.x() - w / 2, c.y() - h * 0.1)
             << QPointF(c.x(), c.y() + h / 2);
        gemR << QPointF(c.x(), c.y() - h / 2) << QPointF(c.x() + w / 2, c.y() - h * 0.1)
             << QPointF(c.x(), c.y() + h / 2);
        p.setBrush(s.trim);
        p.drawPolygon(gemL);
        p.setBrush(s.accent);
        p.drawPolygon(gemR);
        drawGlint(p, QPointF(c.x() - w * 0.15, c.y() - h * 0.25), unit * 1.1, QColor(255, 255, 255, 230));
        break;
    }
    case Back::Rings:
        pen.setWidthF(std::max(0.6, unit * 0.13));
        p.setPen(pen);
        // Circles of radius 0.62 on a grid of 1 overlap their neighbours by 0.24 units, which
        // links them like chain mail.
        for (double y = r.top(); y < r.bottom() + unit; y += unit)
            for (double x = r.left(); x < r.right() + unit; x += unit)
                p.drawEllipse(QPointF(x, y), unit * 0.62, unit * 0.62);
        p.setPen(QPen(s.trim, std::max(0.6, unit * 0.13)));
        // Half a unit of offset puts the small rings in the middle between four large ones.
        for (double y = r.top() + unit / 2; y < r.bottom() + unit; y += unit)
            for (double x = r.left() + unit / 2; x < r.right() + unit; x += unit)
                p.drawEllipse(QPointF(x, y), unit * 0.2, unit * 0.2);
        break;
    }
}

// Must run before the card is painted, since the card covers most of it. The painter is already
// turned, so the offset follows the card's own axes and not those of the picture.
void drawShadow(QPainter& p, const QRectF& r)
{
    p.setPen(Qt::NoPen);
    // Three faint layers add up to a soft edge: one covers about 13 percent, all three together
    // about 35. The widest, i = 3, reaches 3.3 past the right side and 4.2 past the bottom.
    for (int i = 3; i >= 1; --i) {
        p.setBrush(QColor(0, 0, 0, 34));
        p.drawPath(cardOutline(r.adjusted(-i * 0.4, -i * 0.2, i * 0.6, i * 0.8).translated(i * 0.5, i * 0.6)));
    }
}

void drawCardBack(QPainter& p, const QRectF& r, const DeckStyle& s, std::uint32_t seed)
{
    drawShadow(p, r);
    const QPainterPath outline = cardOutline(r);
    p.setPen(QPen(QColor(60, 60, 60, 160), 0.6));
    p.setBrush(s.margin);
    p.drawPath(outline);
    // The margin is taken from the width on all four sides. A card 50 wide gets 4 all round,
    // leaving a pattern 42 wide.
    const double m = r.width() * 0.08;
    const QRectF inner = r.adjusted(m, m, -m, -m);
    QPainterPath innerPath;
    innerPath.addRoundedRect(inner, m * 0.6, m * 0.6);
    p.save();
    p.setClipPath(innerPath);
    QRadialGradient ground(inner.center(), inner.height() * 0.7);
    ground.setColorAt(0, s.base.lighter(125));
    ground.setColorAt(1, s.base.darker(115));
    p.fillRect(inner, ground);
    drawBackPattern(p, inner, s, seed);
    // The clip has to go before the frame is drawn. The line is centred on the clip's edge, so its
    // outer half would otherwise be cut off.
    p.restore();
    p.setPen(QPen(s.trim, std::max(0.6, r.width() * 0.025)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(innerPath);
}

QColor suitColour(int suit, const DeckStyle& s)
{
    return suit == 1 || suit == 2 ? s.red : s.black;
}

// Moving the origin to the pip first makes the half turn happen around the pip itself. The save
// and restore also give the caller its pen and brush back.
void drawPip(QPainter& p, int suit, QPointF at, double size, bool flipped, const DeckStyle& s)
{
    p.save();
    p.translate(at);
    if (flipped)
        p.rotate(180);
    p.setPen(Qt::NoPen);
    p.setBrush(suitColour(suit, s));
    p.drawPath(suitPath(suit, QPointF(0, 0), size));
    p.restore();
}

// Draws only the upper left corner. drawCardFace calls it a second time with the painter turned
// for the opposite one.
void drawIndex(QPainter& p, const QRectF& r, int rank, int suit, const DeckStyle& s)
{
    const double w = r.width();
    p.setPen(suitColour(suit, s));
    // A 10 has two characters but gets the same box as the others, hence its own typeface and the
    // condensed stretch set below.
    QFont font = dejaVu(rank == 10 ? "Sans" : "Serif", w * 0.2, true, rank == 10 ? 80 : 100);
    if (rank == 10)
        font.setStretch(QFont::Condensed);
    p.setFont(font);
    const QRectF box(r.left() + w * 0.02, r.top() + w * 0.03, w * 0.22, w * 0.22);
    p.drawText(box, Qt::AlignCenter, rankText(rank));
    // The pip is placed relative to the text box, so moving the box moves both.
    drawPip(p, suit, QPointF(box.center().x(), box.bottom() + w * 0.08), w * 0.13, false, s);
}

// One half of a double-headed court card: crown or cap, face and robe in the suit colour.
void drawCourtHalf(QPainter& p, const QRectF& half, int rank, int suit, const DeckStyle& s)
{
    // All coordinates are shares of the half's width and height, so the figure follows the panel
    // it is given. The order of drawing matters: robe, trimming, face, headgear, each covering
    // part of the one before.
    const double w = half.width(), h = half.height(), cx = half.center().x(), top = half.top();
    const QColor robe = suitColour(suit, s);
    QPainterPath body;
    // The robe ends exactly on the lower edge of the half, where the turned copy begins, so the
    // two figures join without a gap.
    body.moveTo(half.left() + w * 0.08, half.bottom());
    body.cubicTo(half.left() + w * 0.1, top + h * 0.62, cx - w * 0.3, top + h * 0.6, cx, top + h * 0.6);
    body.cubicTo(cx + w * 0.3, top + h * 0.6, half.right() - w * 0.1, top + h * 0.62, half.right() - w * 0.08,
                 half.bottom());
    body.closeSubpath();
    p.setPen(QPen(QColor(90, 60, 10), std::max(0.4, w * 0.03)));
    p.setBrush(robe);
    p.drawPath(body);
    p.setPen(QPen(QColor(246, 200, 70), std::max(0.5, w * 0.06)));
    p.drawLine(QPointF(cx, top + h * 0.62), QPointF(cx, half.bottom()));
    p.setPen(QPen(QColor(90, 60, 10), std::max(0.4, w * 0.03)));
    p.setBrush(QColor(250, 218, 186));
    p.drawEllipse(QPointF(cx, top + h * 0.45), w * 0.17, h * 0.15);
    QPolygonF crown;
    const double cy = top + h * 0.3;
    // The jack gets a slanted cap in a lighter robe colour. Queen and king share the gold crown,
    // and only the letter in the card's corners tells them apart.
    if (rank == 11) {
        crown << QPointF(cx - w * 0.22, cy) << QPointF(cx - w * 0.12, top + h * 0.14)
              << QPointF(cx + w * 0.26, top + h * 0.16) << QPointF(cx + w * 0.22, cy);
    } else {
        crown << QPointF(cx - w * 0.2, cy) << QPointF(cx - w * 0.24, top + h * 0.08)
              << QPointF(cx - w * 0.08, top + h * 0.2) << QPointF(cx, top + h * 0.04)
              << QPointF(cx + w * 0.08, top + h * 0.2) << QPointF(cx + w * 0.24, top + h * 0.08)
              << QPointF(cx + w * 0.2, cy);
    }
    p.setBrush(rank == 11 ? robe.lighter(150) : QColor(246, 200, 70));
    p.drawPolygon(crown);
    drawPip(p, suit, QPointF(half.left() + w * 0.2, top + h * 0.2), w * 0.2, false, s);
}

void drawCourt(QPainter& p, const QRectF& area, int rank, int suit, const DeckStyle& s)
{
    QLinearGradient fill(area.topLeft(), area.bottomRight());
    fill.setColorAt(0, s.trim.lighter(130));
    fill.setColorAt(1, s.trim);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRect(area);
    p.save();
    p.setClipRect(area);
    // Only the upper half is described. Turning the painter by 180 degrees about the middle of the
    // panel maps the same rectangle onto the lower half.
    const QRectF half(area.left(), area.top(), area.width(), area.height() / 2);
    drawCourtHalf(p, half, rank, suit, s);
    p.translate(area.center());
    p.rotate(180);
    p.translate(-area.center());
    drawCourtHalf(p, half, rank, suit, s);
    // Removes both the half turn and the clip, so the border can be drawn at its full width.
    p.restore();
    p.setPen(QPen(suitColour(suit, s), std::max(0.6, area.width() * 0.04)));
    p.setBrush(Qt::NoBrush);
    p.drawRect(area);
}

// Expects a rank from 1 to 13. The ace and the court cards return early, and ranks 2 to 10 take
// their pips from the layout table.
void drawCardFace(QPainter& p, const QRectF& r, int rank, int suit, const DeckStyle& s)
{
    drawShadow(p, r);
    const QPainterPath outline = cardOutline(r);
    p.setPen(QPen(QColor(70, 70, 70), 0.6));
    p.setBrush(s.face);
    p.drawPath(outline);

    const double w = r.width(), h = r.height();
    drawIndex(p, r, rank, suit, s);
    p.save();
    // Moving the centre to the origin, turning and moving back rotates about the middle of the
    // card, which carries the upper left index to the lower right.
    p.translate(r.center());
    p.rotate(180);
    p.translate(-r.center());
    drawIndex(p, r, rank, suit, s);
    p.restore();

    // Leaves 27 percent of the width free on each side for the corner indices. On a card 50 wide
    // the area runs from 13.5 to 36.5.
    const QRectF area(r.left() + w * 0.27, r.top() + h * 0.14, w * 0.46, h * 0.72);
    if (rank == 1) {
        drawPip(p, suit, r.center(), w * 0.42, false, s);
        return;
    }
    if (rank > 10) {
        drawCourt(p, area, rank, suit, s);
        return;
    }
    struct Spot {
        double x, y;
    };
    // Indexed by rank, with empty lists holding the places of 0 and 1. Positions are fractions of
    // the pip area, so one table serves all card sizes, and the row for a rank must have as many
    // spots as the rank says.
    static const std::vector<std::vector<Spot>> layouts = {
        {},
        {},
        {{0.5, 0}, {0.5, 1}},
        {{0.5, 0}, {0.5, 0.5}, {0.5, 1}},
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0.5, 0.5}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0.5, 0.25}, {0, 0.5}, {1, 0.5}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0.5, 0.25}, {0, 0.5}, {1, 0.5}, {0.5, 0.75}, {0, 1}, {1, 1}},
        {{0, 0}, {1, 0}, {0, 1.0 / 3}, {1, 1.0 / 3}, {0.5, 0.5}, {0, 2.0 / 3}, {1, 2.0 / 3}, {0, 1}, {1, 1}},
        {{0, 0},
         {1, 0},
         {0.5, 1.0 / 6},
         {0, 1.0 / 3},
         {1, 1.0 / 3},
         {0, 2.0 / 3},
         {1, 2.0 / 3},
         {0.5, 5.0 / 6},
         {0, 1},
         {1, 1}},
    };
    const double pip = w * 0.17;
    // Spots are pip centres, so the area shrinks by about half a pip to keep those at 0 and 1
    // inside. With a card 50 wide the pip is 8.5, and the centres run from 17.75 to 32.25.
    const QRectF spots = area.adjusted(pip * 0.5, pip * 0.55, -pip * 0.5, -pip * 0.55);
    // Pips below the middle stand on their heads as on real cards. The limit of 0.55 leaves those
    // at exactly half height upright.
    for (const Spot& spot : layouts[size_t(rank)])
        drawPip(p, suit, QPointF(spots.left() + spots.width() * spot.x, spots.top() + spots.height() * spot.y), pip,
                spot.y > 0.55, s);
}

// Covers the whole rectangle, so it must come before the cards. The seed fixes the grain of felt
// and wood; velvet and silk are plain gradients and draw no random numbers.
void drawTable(QPainter& p, const QRectF& r, const DeckStyle& s, std::uint32_t seed)
{
    Rng rng(seed);
    switch (s.table) {
    case Table::Felt: {
        QRadialGradient light(r.center() - QPointF(0, r.height() * 0.15), std::max(r.width(), r.height()) * 0.8);
        light.setColorAt(0, s.tableLight);
        light.setColorAt(1, s.tableDark);
        p.fillRect(r, light);
        p.setPen(Qt::NoPen);
        // One speck for every 6 square units, so the density does not depend on the picture's
        // size: 120 by 85 gives 1700. The low alpha values leave the light from the gradient
        // visible.
        for (int i = 0; i < int(r.width() * r.height() / 6); ++i) {
            p.setBrush(rng.below(2) ? QColor(255, 255, 255, 10) : QColor(0, 0, 0, 14));
            p.drawRect(QRectF(rng.uniform(r.left(), r.right()), rng.uniform(r.top(), r.bottom()), 1, 1));
        }
        break;
    }
    case Table::Wood: {
        QLinearGradient grain(r.topLeft(), r.topRight());
        grain.setColorAt(0, s.tableDark);
        grain.setColorAt(0.5, s.tableLight);
        grain.setColorAt(1, s.tableDark);
        p.fillRect(r, grain);
        // Each streak runs from top to bottom with small random bends, so it stays close to
        // vertical.
        for (int i = 0; i < 26; ++i) {
            double x = rng.uniform(r.left(), r.right());
            QPainterPath line;
            line.moveTo(x, r.top());
            line.cubicTo(x + rng.uniform(-6, 6), r.top() + r.height() * 0.3, x + rng.uniform(-6, 6),
                         r.top() + r.height() * 0.7, x + rng.uniform(-3, 3), r.bottom());
            p.setPen(QPen(QColor(40, 20, 5, rng.below(40) + 20), rng.uniform(0.5, 1.4)));
            p.setBrush(Qt::NoBrush);
            p.drawPath(line);
        }
        // The dark joints at one and two thirds of the width divide the table into three planks.
        for (double x = r.left() + r.width() / 3; x < r.right(); x += r.width() / 3)
            p.fillRect(QRectF(x, r.top(), 1, r.height()), QColor(30, 12, 0, 120));
        break;
    }
    case Table::Velvet: {
        QRadialGradient light(r.topLeft() + QPointF(r.width() * 0.3, r.height() * 0.25),
                              std::max(r.width(), r.height()));
        light.setColorAt(0, s.tableLight);
        light.setColorAt(1, s.tableDark);
        p.fillRect(r, light);
        break;
    }
    case Table::Silk: {
        QLinearGradient sheen(r.topLeft(), r.bottomRight());
        // Alternating dark and light stops make two diagonal bands of shine.
        sheen.setColorAt(0, s.tableDark);
        sheen.setColorAt(0.35, s.tableLight);
        sheen.setColorAt(0.55, s.tableDark);
        sheen.setColorAt(0.8, s.tableLight);
        sheen.setColorAt(1, s.tableDark);
        p.fillRect(r, sheen);
        break;
    }
    }
}

// One deck of the gallery: the number of the gallery picture that shows it, its name, the
// picture's size, the cards on it, and the part of the picture that the gallery leaves in
// view after its clipping and the neighbours that overlap it; the name sits at the foot
// of that part.
struct Deck {
    // A key for lookup and not a position: the numbers have gaps, 5 being absent, and they must be
    // unique because deck() returns the first match.
    int number;
    const char* name;
    int width, height;
    // The height is not stored; makeDeck uses 1.4 times the width.
    double cardWidth;
    DeckStyle style;
    // Painted in this order, so a later card lies on top of an earlier one.
    std::vector<Placed> cards;
    int shownWidth, shownHeight;
};

// The first is the paper of every deck below. The table copies the values, so entries can also use
// colours of their own in the same places.
const QColor ivory(252, 249, 240), white(255, 255, 255), red(200, 20, 34), ink(20, 20, 30);

const std::vector<Deck>& decks()
{
    // Built on the first call and constant afterwards, so references into it stay valid while the
    // program runs. The first entry also lends its style to the corner badge.
    static const std::vector<Deck> all = {
        // Royal Lattice: red lattice backs on green felt, a fan of aces and a king.
        {1,
         "ROYAL LATTICE",
         120,
         85,
         32,
         {Back::Lattice, QColor(170, 20, 30), QColor(240, 200, 200), QColor(255, 230, 150), white, ivory, red, ink,
          Table::Felt, QColor(40, 140, 70), QColor(8, 50, 24)},
         {{30, 40, -18, 0, 0}, {50, 36, -6, 1, 0}, {70, 36, 6, 13, 1}, {90, 40, 18, 1, 2}},
         120,
         80},
        // Harbour Blue: navy guilloche on silk, a back with a queen across it.
        {2,
         "HARBOUR BLUE",
         120,
         120,
         46,
         {Back::Rosette, QColor(24, 54, 130), QColor(150, 190, 255), QColor(230, 240, 255), white, ivory, red, ink,
          Table::Silk, QColor(120, 140, 170), QColor(50, 60, 90)},
         {{36, 52, -10, 0, 0}, {58, 58, 2, 0, 0}, {80, 66, 14, 12, 1}},
         113,
         120},
        // Amethyst: a crystal back beside a fanned hand, on violet velvet.
        {3,
         "AMETHYST",
         120,
         120,
         36,
         {Back::Crystal, QColor(70, 30, 120), QColor(150, 220, 255), QColor(230, 250, 255), QColor(210, 200, 240),
          ivory, QColor(150, 30, 140), QColor(40, 20, 80), Table::Velvet, QColor(110, 60, 150), QColor(25, 10, 45)},
         {{27, 56, -10, 0, 0}, {70, 64, -14, 7, 1, 32}, {78, 62, 0, 12, 2, 32}, {86, 64, 14, 1, 1, 32}},
         120,
         120},
        // Oakwood: a solitaire column cascading down a wooden table.
        {4,
         "OAKWOOD",
         120,
         185,
         52,
         {Back::Scales, QColor(120, 60, 20), QColor(230, 170, 90), QColor(250, 220, 150), ivory, ivory, red, ink,
          Table::Wood, QColor(170, 110, 60), QColor(90, 50, 20)},
         {{40, 40, 0, 0, 0},
          {46, 48, 0, 0, 0},
          {52, 68, 0, 13, 3},
          {52, 92, 0, 12, 1},
          {52, 116, 0, 11, 0},
          {52, 140, 0, 10, 2}},
         120,
         185},
        // Emerald Rings: two cards crossed on dark felt.
        {6,
         "EMERALD",
         102,
         120,
         44,
         {Back::Rings, QColor(10, 100, 70), QColor(170, 240, 200), QColor(240, 210, 120), white, ivory, red, ink,
          Table::Felt, QColor(30, 80, 100), QColor(6, 22, 30)},
         {{40, 56, -14, 0, 0}, {62, 64, 12, 9, 1}},
         96,
         120},
        // Rose Garden: a back and a hand of hearts, all in the visible top part.
        {7,
         "ROSE GARDEN",
         120,
         168,
         36,
         {Back::Diamonds, QColor(200, 60, 110), QColor(250, 190, 210), QColor(255, 240, 200), white, ivory,
          QColor(210, 30, 80), ink, Table::Velvet, QColor(120, 30, 60), QColor(30, 4, 14)},
         {{27, 54, -10, 0, 0}, {70, 62, -14, 10, 1, 32}, {78, 60, 0, 1, 1, 32}, {86, 62, 14, 12, 1, 32}},
         120,
         120},
        // Gilded Noir: black and gold sunburst backs and the ace of spades on dark silk.
        {8,
         "GILDED NOIR",
         120,
         119,
         42,
         {Back::Sunburst, QColor(20, 20, 24), QColor(200, 160, 60), QColor(240, 210, 110), QColor(30, 30, 30), ivory,
          QColor(190, 30, 30), ink, Table::Silk, QColor(70, 60, 50), QColor(15, 12, 10)},
         {{32, 56, -12, 0, 0}, {46, 58, -3, 0, 0}, {82, 64, 12, 1, 0}},
         120,
         119},
        // Lagoon: a squared stack of teal wave backs and one card turned over.
        {9,
         "LAGOON",
         120,
         160,
         50,
         {Back::Waves, QColor(0, 110, 120), QColor(140, 230, 230), QColor(255, 240, 190), white, ivory, red, ink,
          Table::Felt, QColor(60, 120, 160), QColor(10, 30, 50)},
         {{44, 50, -3, 0, 0}, {45, 48, -3, 0, 0}, {46, 46, -3, 0, 0}, {47, 44, -3, 0, 0}, {74, 104, 16, 8, 3}},
         120,
         153},
        // Harvest: tartan backs and a row of clubs on a wooden table.
        {10,
         "HARVEST",
         120,
         95,
         36,
         {Back::Tartan, QColor(170, 80, 20), QColor(90, 30, 10), QColor(250, 220, 120), ivory, ivory, red,
          QColor(40, 30, 10), Table::Wood, QColor(130, 80, 40), QColor(60, 30, 10)},
         {{22, 50, -12, 0, 0}, {44, 47, -4, 5, 3}, {66, 47, 4, 11, 3}, {88, 50, 12, 1, 3}},
         113,
         95},
        // Meadow: polka-dot backs on sunny felt, two cards side by side.
        {11,
         "MEADOW",
         120,
         78,
         32,
         {Back::Dots, QColor(40, 130, 60), QColor(250, 230, 120), QColor(255, 255, 255), white, ivory, red, ink,
          Table::Felt, QColor(200, 170, 60), QColor(110, 70, 10)},
         {{34, 40, -10, 0, 0}, {60, 38, 0, 4, 2}, {86, 40, 10, 13, 3}},
         120,
         78},
        // Midnight: a fanned hand with a starry back laid in front, kept to the visible top left.
        {12,
         "MIDNIGHT",
         120,
         160,
         38,
         {Back::Stars, QColor(16, 20, 70), QColor(255, 240, 180), QColor(250, 220, 120), QColor(200, 190, 150), ivory,
          red, ink, Table::Velvet, QColor(40, 60, 130), QColor(5, 6, 25)},
         {{60, 48, -16, 13, 2, 34}, {67, 46, -1, 12, 0, 34}, {74, 48, 14, 1, 0, 34}, {32, 94, -12, 0, 0}},
         113,
         137},
    };
    return all;
}

const Deck& deck(int number)
{
    for (const Deck& d : decks())
        if (d.number == number)
            return d;
    // Callers can avoid this by taking their numbers from deckNumbers(); 5, for example, ends up
    // here.
    throw std::invalid_argument("no deck picture with that number");
}

void drawDeckLabel(QPainter& p, const Deck& deck)
{
    const DeckStyle& s = deck.style;
    // Measured from the foot of the part in view, not of the picture. For deck 9 that is 141 to
    // 153 in a picture 160 high.
    const QRectF band(0, deck.shownHeight - 12, deck.shownWidth, 12);
    QLinearGradient shade(band.topLeft(), band.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(0.45, QColor(0, 0, 0, 130));
    shade.setColorAt(1, QColor(0, 0, 0, 170));
    p.fillRect(band, shade);
    // The local name hides the file's constant of the same name. Lightness is the mean of the
    // largest and smallest channel, so a trim of (240, 210, 110) has 175 and is used as it is,
    // while darker trims are brightened for contrast with the band.
    QColor ink = s.trim;
    if (ink.lightness() < 150)
        ink = ink.lighter(200);
    p.setPen(ink);
    p.setFont(dejaVu("Sans", 7.5, true, 116));
    // Lowering the top edge by 2 moves the centred text down by 1, further into the dark part of
    // the shade.
    p.drawText(band.adjusted(0, 2, 0, 0), Qt::AlignCenter, deck.name);
}

}  // namespace

// Keeps the table's order, and each number returned is one that makeDeck accepts.
std::vector<int> deckNumbers()
{
    std::vector<int> numbers;
    for (const Deck& d : decks())
        numbers.push_back(d.number);
    return numbers;
}

QImage makeDeck(int number)
{
    // The leading colons are needed because the variable being declared already hides the function
    // of the same name.
    const Deck& deck = ::deck(number);
    QImage image = canvas(deck.width, deck.height, Qt::black);
    QPainter p;
    beginSmooth(p, image);
    // Seeding from the deck number gives each table its own grain without any state carried
    // between calls.
    drawTable(p, QRectF(0, 0, deck.width, deck.height), deck.style, std::uint32_t(number) * 7 + 1);
    const double cw = deck.cardWidth, ch = cw * 1.4;
    for (size_t i = 0; i < deck.cards.size(); ++i) {
        const Placed& c = deck.cards[i];
        p.save();
        // Turns the card about a point below its centre. The rectangle further down is still given
        // unrotated, since the painter does the turning.
        const QPointF pivot(c.x, c.y + c.pivot);
        p.translate(pivot);
        p.rotate(c.angle);
        p.translate(-pivot);
        const QRectF r(c.x - cw / 2, c.y - ch / 2, cw, ch);
        // The seed combines deck and card position, so two backs in one picture get different
        // values: deck 12's fourth card gets 1203.
        if (c.rank == 0)
            drawCardBack(p, r, deck.style, std::uint32_t(number * 100 + int(i)));
        else
            drawCardFace(p, r, c.rank, c.suit, deck.style);
        // Without this the next card, and in the end the label, would inherit the turn.
        p.restore();
    }
    drawDeckLabel(p, deck);
    // The painter must let go of the image before it is returned, because it is still active on it
    // until then.
    p.end();
    return image;
}

// Whoever treats this colour as transparent should ask here, so that the value cannot drift from
// the one makeCornerBadge paints.
QColor cornerBadgeKey()
{
    return QColor(255, 0, 255);
}

QImage makeCornerBadge()
{
    const int W = 86, H = 57;
    QImage art = canvas(W, H);
    QPainter p;
    beginSmooth(p, art);
    // The aces are the first deck's.
    const DeckStyle& style = decks().front().style;
    // Two aces fanned behind a shield that carries the series' emblem.
    for (auto [x, angle, suit] : {std::tuple{26.0, -18.0, 0}, std::tuple{60.0, 18.0, 1}}) {
        p.save();
        p.translate(x, 46);
        p.rotate(angle);
        // The lower edge lies at -0.4, just above the origin, so each card turns about the middle
        // of its foot and the tops lean apart. The sides keep the 1 to 1.4 proportion of the
        // gallery's cards.
        drawCardFace(p, QRectF(-12, -34, 24, 33.6), 1, suit, style);
        p.restore();
    }
    QPainterPath shield;
    // Symmetrical about x = 43, half of the badge's width, and drawn after the cards so that it
    // covers their inner corners.
    shield.moveTo(43 - 20, 4);
    shield.lineTo(43 + 20, 4);
    shield.lineTo(43 + 20, 24);
    shield.cubicTo(43 + 20, 40, 43 + 6, 48, 43, 52);
    shield.cubicTo(43 - 6, 48, 43 - 20, 40, 43 - 20, 24);
    shield.closeSubpath();
    QLinearGradient metal(0, 4, 0, 52);
    metal.setColorAt(0, QColor(150, 20, 30));
    metal.setColorAt(1, QColor(70, 6, 16));
    p.setPen(QPen(QColor(230, 180, 70), 2.5));
    p.setBrush(metal);
    p.drawPath(shield);
    LogoStyle gold;
    gold.glowRadius = 0;
    gold.rimWidth = 1.6;
    gold.rim = QColor(40, 6, 10);
    // The series' emblem, a spade, and no age mark: nothing in the gallery needs one.
    drawLogo(p, suitPath(0, QPointF(43, 20), 19), gold);
    p.setPen(QColor(255, 230, 170));
    p.setFont(dejaVu("Sans", 7, true, 105));
    p.drawText(QRectF(23, 31, 40, 9), Qt::AlignCenter, "DECKS");
    p.end();

    // Lay the motif on the key colour. Edge pixels are blended towards a light grey like the
    // dialog's face rather than towards the key, so no pink fringe shows, and no pixel of the
    // motif may end up exactly on the key.
    const QColor key = cornerBadgeKey();
    const QColor edge(214, 211, 206);
    // The blend below multiplies by alpha itself, so it needs colours that are not already
    // premultiplied.
    const QImage straight = art.convertToFormat(QImage::Format_ARGB32);
    // Sized in real pixels, with the pixel ratio copied over, so the loops visit each pixel while
    // the logical size stays that of the drawing.
    QImage out(art.size(), QImage::Format_RGB32);
    out.setDevicePixelRatio(art.devicePixelRatio());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            const QRgb a = straight.pixel(x, y);
            const int alpha = qAlpha(a);
            // Pixels under about 39 percent coverage become plain key; the rest become fully
            // opaque, because a key colour allows no partial transparency.
            if (alpha < 100) {
                out.setPixel(x, y, key.rgb());
                continue;
            }
            const double t = alpha / 255.0;
            // At alpha 128 a channel of 200 over the edge's 214 gives 207; at 255 it stays 200.
            // Adding 0.5 rounds to the nearest value.
            auto ch = [&](int c, int e) { return std::clamp(int(c * t + e * (1 - t) + 0.5), 0, 255); };
            QRgb px = qRgb(ch(qRed(a), edge.red()), ch(qGreen(a), edge.green()), ch(qBlue(a), edge.blue()));
            // One step off the key looks the same but is not taken for background. Both values
            // carry full alpha, so the comparison depends on the colour alone.
            if (px == key.rgb())
                px = qRgb(254, 0, 254);
            out.setPixel(x, y, px);
        }
    // Sets the lower left corner to the key whatever was drawn there. In a bottom-up bitmap this
    // is the first pixel stored.
    out.setPixel(0, out.height() - 1, key.rgb());
    return out;
}

QImage makeGalleryStrip()
{
    const int W = 349, H = 21;
    QImage image = canvas(W, H, Qt::black);
    QPainter p;
    beginSmooth(p, image);
    QLinearGradient band(0, 0, 0, H);
    band.setColorAt(0, QColor(60, 30, 90));
    band.setColorAt(0.5, QColor(24, 10, 44));
    band.setColorAt(1, QColor(10, 4, 20));
    p.fillRect(QRectF(0, 0, W, H), band);
    p.fillRect(QRectF(0, 0, W, 1), QColor(230, 180, 80));
    p.fillRect(QRectF(0, H - 1, W, 1), QColor(150, 100, 40));

    // The backs of four of the gallery's decks.
    const std::vector<DeckStyle> styles = {deck(1).style, deck(2).style, deck(3).style, deck(8).style};
    // Small fanned hands at both ends.
    for (int side = 0; side < 2; ++side) {
        // Puts the card origins at 20, 30 and 40 on the left and at 307, 317 and 327 on the right.
        const double baseX = side == 0 ? 14 : W - 48;
        for (int i = 0; i < 3; ++i) {
            p.save();
            p.translate(baseX + i * 10 + 6, 11);
            p.rotate((i - 1) * 10);
            // The index gives decks 1, 2 and 3 on the left and 3, 8 and 1 on the right, the
            // remainder wrapping the last one round.
            drawCardBack(p, QRectF(-6, -8, 11.5, 16), styles[size_t((i + side * 2) % 4)], std::uint32_t(i));
            p.restore();
        }
    }
    // The words become an outline so that drawLogo can give them the same kind of finish as the
    // badge's emblem. Dividing by 2.0 keeps the half units, placing the reference point at (174.5,
    // 11).
    const QPainterPath words = textPath("SNEAK PEEK  \u2666  double-click here", dejaVu("Sans", 11, true, 104),
                                        QPointF(W / 2.0, H / 2.0 + 0.5));
    LogoStyle gold;
    gold.glowRadius = 0;
    gold.rimWidth = 1.2;
    gold.rim = QColor(20, 6, 30);
    drawLogo(p, words, gold);
    p.end();
    return image;
}
