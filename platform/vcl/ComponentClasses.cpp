/*
 * Turns a class name from a window description into a new component, through a map from name to
 * maker function generated from the shared class list.
 */
#include "platform/vcl/ComponentClasses.h"

#include <map>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"

namespace {

template <class T>
TComponent* Make(TComponent* owner)
{
    return new T(owner);
}

}  // namespace

TComponent* CreateComponent(const std::string& className, TComponent* owner)
{
#define VCL_FACTORY(name, header) {#name, Make<name>},
    // Built on the first call and kept.
    static const std::map<std::string, TComponent* (*)(TComponent*)> classes = {VCL_COMPONENT_CLASSES(VCL_FACTORY)};
#undef VCL_FACTORY
    auto it = classes.find(className);
    return it == classes.end() ? nullptr : it->second(owner);
}
