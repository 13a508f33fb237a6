/*
 * Turns a class name into a new component through a table of creating functions, built at the
 * first call.
 */
#include "platform/vcl/ComponentClasses.h"

#include <functional>
#include <map>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace {

// Gives the constructors one common signature so that a single table can hold them, since C++
// cannot take a constructor's address.
template <class T>
TComponent* Make(TComponent* owner)
{
    return new T(owner);
}

}  // namespace

TComponent* CreateComponent(const std::string& className, TComponent* owner)
{
    static const std::map<std::string, TComponent* (*)(TComponent*)> classes = {
        {"TImage", Make<TImage>},       {"TLabel", Make<TLabel>},           {"TPanel", Make<TPanel>},
        {"TButton", Make<TButton>},     {"TTimer", Make<TTimer>},           {"TMainMenu", Make<TMainMenu>},
        {"TMenuItem", Make<TMenuItem>}, {"TOpenDialog", Make<TOpenDialog>},
    };
    auto it = classes.find(className);
    return it == classes.end() ? nullptr : it->second(owner);
}
