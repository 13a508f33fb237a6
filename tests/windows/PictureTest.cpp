/*
 * Compares what three windows draw, the splash, the About box and the gallery, with the bitmaps
 * and colours their controls hold. SetUp shows them together and lets events settle; the tests
 * then grab a client area or a panel and read single pixels or whole regions. Positions are
 * relative to the grabbed widget, so a control's bounds can be used directly as image coordinates.
 * Size checks come before the pixel reads that depend on them.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "WindowTest.h"
#include "platform/vcl/Application.h"
#include "windows/AboutVX.h"
#include "windows/SneekPeek.h"
#include "windows/SplashScreen.h"

namespace {

const QColor silver(192, 192, 192);
const QColor black(0, 0, 0);

// The three windows as they first show; pictures are read from grabs of their client
// areas and panels.
class Pictures : public testing::Test {
protected:
    void SetUp() override
    {
        Application->CreateForm(SplashScreen);
        Application->CreateForm(AboutVORIX);
        Application->CreateForm(SneekPeek);
        // The casts give the braced list a single element type; three different class pointers
        // would not deduce one.
        for (TForm* f :
             {static_cast<TForm*>(SplashScreen), static_cast<TForm*>(AboutVORIX), static_cast<TForm*>(SneekPeek)})
            f->Show();
        Settle();
    }
    void TearDown() override { Application->DoneApplication(); }

    // What shows through the keyed pixels of the gallery's corner pictures, which lie on the form
    // and not on its silver panel.
    static QColor Background() { return ToQColor(clBtnFace); }
};

std::string Where(QPoint p)
{
    return std::to_string(p.x()) + "," + std::to_string(p.y());
}

// How many pixels of a region differ from an image of the same size.
int Differences(const QImage& grab, QPoint at, const QImage& expected)
{
    // The conversion sets alpha to 0xFF, so that opaque pixels of the same colour compare equal as
    // QRgb values. The expected image sets the area read and must fit into the grab from the given
    // point.
    QImage want = expected.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            count += grab.pixel(at.x() + x, at.y() + y) != want.pixel(x, y);
    return count;
}

}  // namespace

// Samples pixels on either side of an edge to pin down stacking and clipping. The panel point
// minus the bitmap point gives an image's place: (240, 60) less (0, 52) puts Image7 at (240, 8).
// Image2 starts at (128, 8), so its column 111 shows at x 239, while column 112 would fall on x
// 240, beneath Image7.
TEST_F(Pictures, GalleryOverlapsAndClippingInThePanel)
{
    QImage panel = Grab(SneekPeek->Panel1->Widget());
    ASSERT_EQ(panel.size(), QSize(497, 425));
    const TSneekPeek& g = *SneekPeek;
    struct {
        const char* name;
        QPoint at;      // in the panel
        TImage* image;  // whose bitmap shows there; null: the panel's silver
        QPoint bitmap;
    } cases[] = {
        {"Image7 covers the last drawn column of Image2", {240, 60}, g.Image7, {0, 52}},
        {"Image2 drawn up to its 113th column", {239, 60}, g.Image2, {111, 52}},
        {"Image9 covers the bottom five rows of Image1", {50, 208}, g.Image9, {42, 0}},
        {"... down to Image1's last row", {50, 212}, g.Image9, {42, 4}},
        {"Image1 above Image9", {50, 207}, g.Image1, {42, 79}},
        {"Image8 covers six columns of Image6", {224, 180}, g.Image8, {0, 52}},
        {"... the sixth", {229, 180}, g.Image8, {5, 52}},
        {"Image6 left of Image8", {223, 180}, g.Image6, {95, 52}},
        {"Image6 over the rows Image2 does not fill", {128, 128}, g.Image6, {0, 0}},
        {"Image8 covers one row of Image7", {300, 128}, g.Image8, {76, 0}},
        {"Image7's last drawn row", {300, 127}, g.Image7, {60, 119}},
        {"Image7 clipped to 121 rows", {350, 140}, nullptr, {}},
        {"Image12 covers Image4's bottom row", {400, 192}, g.Image12, {40, 0}},
        {"... up to Image12's 113th column", {472, 192}, g.Image12, {112, 0}},
        {"Image4's bottom row right of Image12", {473, 192}, g.Image4, {113, 184}},
        {"Image11 covers the top of Image10's last column", {240, 300}, g.Image11, {0, 52}},
        {"Image10's last column below Image11", {240, 335}, g.Image10, {112, 87}},
        {"Image9 clipped to 153 rows", {50, 361}, nullptr, {}},
        {"Image9's last drawn row", {50, 360}, g.Image9, {42, 152}},
        {"Image12 clipped to 113 columns", {473, 250}, nullptr, {}},
        {"Image12 clipped to 137 rows", {400, 329}, nullptr, {}},
        {"Image12's last drawn row", {400, 328}, g.Image12, {40, 136}},
        {"Image4's control beyond its bitmap", {480, 100}, nullptr, {}},
        {"Image8's control beyond its bitmap", {348, 200}, nullptr, {}},
        {"Image11's control beyond its bitmap", {300, 327}, nullptr, {}},
    };
    for (const auto& c : cases) {
        QColor want = c.image ? c.image->Picture().pixelColor(c.bitmap) : silver;
        EXPECT_EQ(panel.pixelColor(c.at), want) << c.name << " at " << Where(c.at);
    }
}

TEST_F(Pictures, HiddenTextNeverShows)
{
    // Taking a text away must change nothing that shows; a visible one is the control.
    struct {
        const char* name;
        // Called with false to take the text away and with true to put it back.
        std::function<void(bool)> present;
        bool shows;
    } cases[] = {
        {"Label1 beneath the panel", [](bool on) { SneekPeek->Label1->SetVisible(on); }, false},
        {"the panel's caption", [](bool on) { SneekPeek->Panel1->SetCaption(on ? "Panel1" : ""); }, false},
        {"Label3 beside the panel", [](bool on) { SneekPeek->Label3->SetVisible(on); }, true},
    };
    for (const auto& c : cases) {
        QImage with = Grab(SneekPeek->ClientWidget());
        c.present(false);
        QImage without = Grab(SneekPeek->ClientWidget());
        // Restores the text, so the next case changes one thing against the full window.
        c.present(true);
        EXPECT_EQ(with != without, c.shows) << c.name;
    }
}

TEST_F(Pictures, CornerPicturesShowTheBackgroundThroughTheirKeyColour)
{
    QImage client = Grab(SneekPeek->ClientWidget());
    QRgb background = Background().rgb();
    for (TImage* image : {SneekPeek->Image5, SneekPeek->Image13}) {
        SCOPED_TRACE(image->Name());
        const QImage& bitmap = image->Picture();
        ASSERT_EQ(bitmap.size(), QSize(86, 57));
        // The bottom-left pixel of the bitmap names the transparent colour, as in the VCL.
        QRgb key = bitmap.pixel(0, bitmap.height() - 1);
        // With key and background alike, a keyed pixel would look the same whether or not it was
        // let through. The mask leaves alpha out of the comparison.
        ASSERT_NE(key & 0xFFFFFF, background & 0xFFFFFF) << "the key would not tell";
        int keyed = 0, wrong = 0;
        for (int y = 0; y < image->Height(); ++y)
            for (int x = 0; x < image->Width(); ++x) {
                QRgb shown = client.pixel(image->Left() + x, image->Top() + y);
                // The control may be larger than its bitmap; the area beyond must show the
                // background. This test also guards the bitmap read in the next line.
                bool inBitmap = x < bitmap.width() && y < bitmap.height();
                bool isKey = inBitmap && bitmap.pixel(x, y) == key;
                keyed += isKey;
                wrong += shown != (inBitmap && !isKey ? bitmap.pixel(x, y) : background);
            }
        // More than 490 of the 4902 pixels must be keyed, or the zero below would say little about
        // transparency.
        EXPECT_GT(keyed, 86 * 57 / 10);
        EXPECT_EQ(wrong, 0);
    }
}

// Walks through the caption with pos while taking the lines in turn. For a caption "ab  cd" split
// into "ab" and "cd", pos goes from 0 to 2, skips two blanks to 4, matches and ends at 6, the
// length. A lost, repeated or reordered word breaks the match.
TEST_F(Pictures, CopyrightWrapsAtBlanksWithEachLineCentred)
{
    TLabel* label = SneekPeek->Copyright;
    std::vector<std::string> lines = label->Lines();
    ASSERT_GE(lines.size(), 2u);
    QFontMetrics metrics(label->Font().ToQFont());
    // The lines are the caption's words in order; only blanks are dropped at a break.
    std::string caption = label->Caption();
    size_t pos = 0;
    for (const std::string& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(line)), 481) << line;
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        while (caption[pos] == ' ')
            ++pos;
        EXPECT_EQ(caption.compare(pos, line.size(), line), 0) << line;
        pos += line.size();
        EXPECT_TRUE(pos == caption.size() || caption[pos] == ' ') << "broken inside a word: " << line;
    }
    EXPECT_EQ(pos, caption.size());
    // The caption holds a double blank; unless it falls on a break, the comparison above requires
    // both blanks to be kept within the line.
    EXPECT_NE(caption.find(".  no chicks"), std::string::npos);

    // Drawn: silver behind dark text, each line's ink as far from the left as the right.
    QImage panel = Grab(SneekPeek->Panel1->Widget());
    QRect r = label->BoundsRect();
    EXPECT_EQ(panel.pixelColor(r.topLeft()), silver);
    EXPECT_EQ(panel.pixelColor(r.right(), r.top()), silver);
    for (size_t i = 0; i < lines.size(); ++i) {
        // Starts with an empty span, so right stays at -1 if the line has no ink.
        int left = r.width(), right = -1;
        // Line i takes the rows from i to i + 1 times the font height, cut off at the label's
        // bottom. Ink is anything darker than grey 96, half of the silver's 192, which leaves out
        // the faint edges of letters.
        for (int y = int(i) * metrics.height(); y < std::min(int(i + 1) * metrics.height(), r.height()); ++y)
            for (int x = 0; x < r.width(); ++x)
                if (qGray(panel.pixel(r.left() + x, r.top() + y)) < 96) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "line " << i << " not drawn";
        // Compares the blank columns on both sides. In a label 100 wide with ink from 10 to 88
        // they are 10 and 11, a difference of 1; up to 3 is allowed for the glyphs' own side
        // space.
        EXPECT_LE(std::abs(left - (r.width() - 1 - right)), 3) << "line " << i << ": " << lines[i];
    }
}

TEST_F(Pictures, AboutPictureAtNaturalSizeOnTheBlackPanel)
{
    QImage panel = Grab(AboutVORIX->Panel1->Widget());
    ASSERT_EQ(panel.size(), QSize(337, 265));
    // No differing pixel at offset (8, 8) rules out scaling as well as a shift.
    EXPECT_EQ(Differences(panel, {8, 8}, AboutVORIX->Image1->Picture()), 0);
    // The outer bevel is dark at the top left and white at the bottom right, the inner one, a
    // pixel further in, the reverse. The corner (336, 264) is the last pixel of the 337 by 265
    // panel.
    struct {
        QPoint at;
        QColor colour;
    } cases[] = {
        {{0, 0}, QColor(128, 128, 128)},
        {{336, 264}, Qt::white},  // outer bevel, lowered
        {{1, 1}, Qt::white},
        {{335, 263}, QColor(128, 128, 128)},  // inner, raised
        {{5, 5}, black},
        {{330, 100}, black},
        {{100, 255}, black},
    };
    for (const auto& c : cases)
        EXPECT_EQ(panel.pixelColor(c.at), c.colour) << Where(c.at);
}

TEST_F(Pictures, SplashPicturesAndWaitingTextOnBlack)
{
    QImage client = Grab(SplashScreen->ClientWidget());
    ASSERT_EQ(client.size(), QSize(495, 502));
    for (TImage* image : {SplashScreen->Image1, SplashScreen->Image2, SplashScreen->Image3, SplashScreen->Image4}) {
        // Equal sizes mean that nothing is stretched or cut, so the whole bitmap can be compared
        // at the control's corner.
        EXPECT_EQ(image->BoundsRect().size(), image->Picture().size()) << image->Name();
        EXPECT_EQ(Differences(client, image->BoundsRect().topLeft(), image->Picture()), 0) << image->Name();
    }
    EXPECT_EQ(SplashScreen->Image2->Picture(), AboutVORIX->Image1->Picture());
    for (QPoint p : {QPoint(5, 5), QPoint(340, 140), QPoint(490, 300), QPoint(10, 470), QPoint(480, 495)})
        EXPECT_EQ(client.pixelColor(p), black) << Where(p);

    // Red on its own black, about 15 pixels from the top of "l" to the foot of "p".
    QRect r = SplashScreen->Label2->BoundsRect();
    // Finds the first and last rows with ink and sorts the inked pixels by colour. Plain smoothing
    // of red on black yields darker reds, with green and blue at 0; colour-fringed smoothing would
    // raise other.
    int top = r.height(), bottom = -1, pureRed = 0, other = 0;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            QColor c = client.pixelColor(r.left() + x, r.top() + y);
            if (c == black)
                continue;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            pureRed += c == QColor(255, 0, 0);
            other += c.green() != 0 || c.blue() != 0;
        }
    // Shows that the text was drawn at all; with no ink, other would be 0 as well.
    EXPECT_GT(pureRed, 100);
    EXPECT_EQ(other, 0);
    // Both rows count, hence the + 1: ink from row 4 to row 18 is 15 high. The range leaves room
    // for differences between fonts.
    EXPECT_GE(bottom - top + 1, 13);
    EXPECT_LE(bottom - top + 1, 18);
    // QRect::bottom() is the last row inside the rectangle, and the client's 502 rows end at 501.
    EXPECT_LE(r.bottom(), 501) << "the text fits the window";
}
