#pragma once
// The classes a window description may name, by class name.
#include <string>

class TComponent;

// Each class a description may name, with the header that declares it, as X(class,
// header). One list for the component factory and for the build's description compiler,
// which declares the controls of each window with these classes.
#define VCL_COMPONENT_CLASSES(X)          \
    X(TImage, "platform/vcl/ExtCtrls.h")  \
    X(TLabel, "platform/vcl/StdCtrls.h")  \
    X(TPanel, "platform/vcl/ExtCtrls.h")  \
    X(TButton, "platform/vcl/StdCtrls.h") \
    X(TTimer, "platform/vcl/ExtCtrls.h")  \
    X(TMainMenu, "platform/vcl/Menus.h")  \
    X(TMenuItem, "platform/vcl/Menus.h")  \
    X(TOpenDialog, "platform/vcl/Dialogs.h")

// Creates a component of the named class owned by owner; null for an unknown class.
TComponent* CreateComponent(const std::string& className, TComponent* owner);
