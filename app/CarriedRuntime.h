#pragma once
// The Qt plugins and fonts the disc carries beside its own copy of the libraries.

// When the launcher runs on the libraries its disc carries (found through its runpath),
// makes Qt take its plugins only from the disc and fontconfig its fonts and settings only
// from the disc's configuration, and gives the process the launcher's name, which a
// start through a loader would have replaced with the loader's. On the system's libraries
// (an installed copy) it does nothing. Needs no variable, so nothing reaches the packages
// the launcher starts; must run before the application object is made, which loads the
// platform plugin. False, with one line on standard error, when the disc's runtime folder
// cannot be named to Qt (its path is no text in the system's encoding).
bool UseCarriedRuntime();
