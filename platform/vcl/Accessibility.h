#pragma once
// What assistive technology (a screen reader, a switch device) sees of the forms and
// their controls, through Qt's accessibility interfaces: a form is a frame, or a dialog
// when it has a dialog's border; a picture that carries a command is a push button with
// a Press action that gives the command as the mouse does; other pictures and labels
// are images and text. Names and descriptions come from the window descriptions.
class ControlSurface;
class QAccessibleInterface;
class TGraphicControl;

// Puts the interfaces of forms and their client areas in place of the ones Qt gives
// plain widgets. Called once the Qt application object exists.
void InstallAccessibility();

// The interface of a picture or label, which has no widget of its own.
QAccessibleInterface* NewGraphicAccessible(ControlSurface* surface, TGraphicControl* control);
