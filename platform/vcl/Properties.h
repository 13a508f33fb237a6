#pragma once
// How the properties of a window description reach components: each component class
// declares the properties it reads once, as a table of names and setters, and every
// enumerated value is looked up by name in a table of its own.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/vcl/FormReader.h"

// One name of an enumeration as descriptions spell it, with the value it stands for.
template <class E>
using Named = std::pair<std::string_view, E>;

// The value a name stands for. Throws FormValueError saying what kind of value was
// expected ("unknown bevel bvDeep") when the table has no such name.
template <class E, std::size_t N>
E FromName(const Named<E> (&names)[N], std::string_view name, std::string_view what)
{
    auto it = std::find_if(std::begin(names), std::end(names), [name](const Named<E>& n) { return n.first == name; });
    if (it == std::end(names))
        throw FormValueError("unknown " + std::string(what) + " " + std::string(name));
    return it->second;
}

// The properties that one component class reads. A class applies what its table has
// and hands any other name on to its base class.
template <class C>
class PropertyTable {
public:
    using Setter = void (*)(C& target, const FormValue& value, FormBinder& binder);

    PropertyTable(std::initializer_list<std::pair<std::string_view, Setter>> rows) : rows_(rows) {}

    // Applies the property to the target; false when the class has no property of that name.
    bool Set(C& target, std::string_view name, const FormValue& value, FormBinder& binder) const
    {
        auto it = std::find_if(rows_.begin(), rows_.end(), [name](const auto& row) { return row.first == name; });
        if (it == rows_.end())
            return false;
        it->second(target, value, binder);
        return true;
    }

private:
    std::vector<std::pair<std::string_view, Setter>> rows_;
};
