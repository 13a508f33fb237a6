#pragma once

#include <QImage>

// The card-deck samples of the gallery, its corner badge and the main window's strip that
// invites to the gallery.

#include <vector>

// The numbers of the gallery pictures that show a deck (1 to 4 and 6 to 12).
std::vector<int> deckNumbers();

// Deck pictures by the number of the gallery picture that shows them, at the size that
// picture needs.
QImage makeDeck(int number);

// 86 x 57 on a flat key colour that the gallery leaves out; no pixel of the motif has it.
QImage makeCornerBadge();
QColor cornerBadgeKey();

// 349 x 21: a row of small cards and the words that lead to the gallery.
QImage makeGalleryStrip();
