#pragma once
// The Qt plugins and fonts the disc carries beside its own copy of the libraries.

// When the launcher runs on the libraries its disc carries (found through its runpath),
// makes Qt take its plugins only from the disc and fontconfig its fonts and settings only
// from the disc's configuration. On the system's libraries (an installed copy) it does
// nothing. Needs no variable, so nothing reaches the packages the launcher starts; must
// run before the application object is made, which loads the platform plugin.
void UseCarriedRuntime();
