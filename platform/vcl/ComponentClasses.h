#pragma once
// The classes a window description may name, by class name.
#include <string>

class TComponent;

// Creates a component of the named class owned by owner; null for an unknown class.
TComponent* CreateComponent(const std::string& className, TComponent* owner);
