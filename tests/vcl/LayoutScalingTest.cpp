// Windows laid out for 96 pixels per inch, made on screens of other densities.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/vcl/Application.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/LayoutScaling.h"
#include "support/GuiTest.h"
#include "windows/SplashScreen.h"
#include "windows/textedit.h"

namespace {

class LayoutScaling : public testing::Test {
protected:
    void TearDown() override
    {
        Application->DoneApplication();
        Application->SetScreenDensity(0);  // the screen's own again
    }
};

}  // namespace

TEST(LayoutDensity, QtsOwnScalingIsNeverDoubled)
{
    struct {
        qreal devicePixelRatio;
        int server;
        int density;
    } cases[] = {
        {1, 96, 96},     {1, 120, 120}, {1, 144, 144}, {1, 0, 96},  // no X server: Wayland, offscreen
        {1.25, 120, 96},  // a desktop's font DPI of 120: Qt draws everything larger
        {2, 96, 96},      // QT_SCALE_FACTOR=2
        {1.5, 144, 96},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutDensity(c.devicePixelRatio, c.server), c.density)
            << "ratio " << c.devicePixelRatio << ", server " << c.server;
}

TEST_F(LayoutScaling, TheLayoutGrowsWithItsTextAndPicturesSizedToTheirBitmapsKeepTheirSize)
{
    for (int density : {96, 120, 144}) {
        SCOPED_TRACE(density);
        Application->DoneApplication();
        Application->SetScreenDensity(density);
        FirstActivation = 0;
        Application->CreateForm(Form1);
        Application->CreateForm(SplashScreen);
        FirstActivation = 1;
        // The main window: its font, then everything by what its text height became.
        const double growth = Form1->ClientWidth() / 393.0;
        if (density == 96) {
            EXPECT_EQ(Form1->ClientWidth(), 393);
            EXPECT_EQ(Form1->ClientHeight(), 569);
        } else {
            EXPECT_NEAR(growth, density / 96.0, 0.12) << "grows about as the density does";
        }
        EXPECT_EQ(Form1->Font().Height, MulDiv(-13, density, 96));
        auto near = [growth](int scaled, int designed) { return std::abs(scaled - designed * growth) <= 1.5; };
        EXPECT_TRUE(near(Form1->ClientHeight(), 569)) << Form1->ClientHeight();
        const QRect cover = Form1->Image3->BoundsRect(), strip = Form1->Image6->BoundsRect();
        EXPECT_TRUE(near(cover.top(), 40) && near(cover.width(), 377) && near(cover.height(), 489)) << "cover";
        EXPECT_TRUE(near(strip.left(), 16) && near(strip.top(), 544) && near(strip.width(), 361)) << "strip";
        // The strip still ends at the client area's foot, the pictures 16 short of its edge.
        EXPECT_EQ(strip.bottom() + 1, Form1->ClientHeight());
        EXPECT_EQ(cover.right() + 1, strip.right() + 1);
        if (density != 96) {
            // The grown cover is drawn from the one painted at twice its size: closer to
            // it than to its own pixels stretched.
            Form1->Show();
            ASSERT_TRUE(WaitFor([] { return Form1->Widget()->isVisible(); }));
            QImage drawn = Form1->ClientWidget()->grab(cover).toImage().convertToFormat(QImage::Format_RGB32);
            auto distance = [&drawn](const char* asset) {
                QImage from = LoadAsset(asset)
                                  .scaled(drawn.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(QImage::Format_RGB32);
                long sum = 0;
                for (int y = 0; y < drawn.height(); ++y)
                    for (int x = 0; x < drawn.width(); ++x) {
                        QRgb a = drawn.pixel(x, y), b = from.pixel(x, y);
                        sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                               + std::abs(qBlue(a) - qBlue(b));
                    }
                return sum / (drawn.width() * drawn.height());
            };
            EXPECT_LT(distance("quarvella-cover@2x.bmp"), distance("quarvella-cover.bmp"));
        }
        // The splash: its pictures are drawn pixel for pixel, in their places scaled.
        const double splashGrowth = SplashScreen->ClientWidth() / 495.0;
        EXPECT_NEAR(splashGrowth, density / 96.0, 0.15);
        const QRect title = SplashScreen->Image1->BoundsRect();
        EXPECT_EQ(title.size(), QSize(379, 115));
        EXPECT_NEAR(title.left(), 40 * splashGrowth, 1.5);
        EXPECT_NEAR(SplashScreen->Image4->Left(), 344 * splashGrowth, 1.5);
        EXPECT_NEAR(-SplashScreen->Label2->Font().Height, 15 * splashGrowth, 1)
            << "a control's own font grows with the layout";
    }
}
