#pragma once

#include <QImage>

// The pictures of the featured game: a crystal citadel on a floating island at dusk, the
// hero who looks at it, and the game's word mark.
QImage makeCover();              // 376 x 484, the main window's picture
QImage makeKeyScene();           // 320 x 240, the splash's and the About box's picture
QImage makeTowerPanel();         // 106 x 256, the splash's tall picture
QImage makeSplashTitle();        // 379 x 115, the word mark on black
QImage makeBanner();             // 468 x 60, the splash's banner on black
QImage makeIconImage(int size);  // the program icon, with transparent corners
