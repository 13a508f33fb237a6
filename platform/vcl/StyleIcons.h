#pragma once
// The style's own icons (a menu bar's overflow arrow, a dialog's folder and file icons)
// are read when one is first drawn or measured, not when a widget that might show it is
// made. Each menu bar makes an overflow button with its arrow icon at once, and reading
// that icon's images means starting the image reader and its format plugins, about as
// much work as the rest of the main window's menu; the button shows only when the menus
// do not fit, which they do.

// Installs the application's style with its standard icons read on first use. Call once,
// after the application object is made and before any widget is.
void DeferStandardIcons();
