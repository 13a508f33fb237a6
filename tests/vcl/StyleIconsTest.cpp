#include <gtest/gtest.h>

#include <QMenuBar>
#include <QProxyStyle>
#include <QToolButton>
#include <set>

#include "support/GuiTest.h"

namespace {

QImage Drawn(const QIcon& icon, int size, qreal scale)
{
    return icon.pixmap(QSize(size, size), scale).toImage();
}

// The application's style hands out its standard icons unread; once drawn or measured,
// each is the icon the style underneath gives.
TEST(StyleIcons, AreTheUnderlyingStylesOnceUsed)
{
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    for (QStyle::StandardPixmap which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_DirIcon,
                                         QStyle::SP_FileIcon, QStyle::SP_MessageBoxCritical, QStyle::SP_ArrowUp}) {
        SCOPED_TRACE(which);
        QIcon deferred = style->standardIcon(which);
        QIcon own = style->baseStyle()->standardIcon(which);
        EXPECT_FALSE(deferred.isNull());
        EXPECT_EQ(deferred.availableSizes(), own.availableSizes());
        EXPECT_EQ(deferred.actualSize(QSize(24, 24)), own.actualSize(QSize(24, 24)));
        for (qreal scale : {1.0, 2.0}) {
            EXPECT_FALSE(Drawn(deferred, 16, scale).isNull());
            EXPECT_EQ(Drawn(deferred, 16, scale), Drawn(own, 16, scale));
        }
    }
}

// A menu bar too narrow for its menus shows its overflow arrow, drawn.
TEST(StyleIcons, AMenuBarThatDoesNotFitShowsItsOverflowArrow)
{
    QMenuBar bar;
    for (const char* title : {"Arcade Games", "Card and Puzzle Games", "Fighting Games", "Racing Games"})
        bar.addMenu(title);
    bar.setFixedWidth(120);
    bar.show();
    auto* arrow = bar.findChild<QToolButton*>("qt_menubar_ext_button");
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(WaitFor([arrow] { return arrow->isVisible(); }));
    QImage shown = arrow->grab().toImage();
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    QImage expected =
        style->baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage();
    EXPECT_EQ(Drawn(arrow->icon(), 16, 1.0), expected);
    // Something of the arrow is drawn on the button: not every pixel is the button's own.
    std::set<QRgb> colours;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            colours.insert(shown.pixel(x, y));
    EXPECT_GT(colours.size(), 2u);
}

}  // namespace
