#pragma once
// Window descriptions: the text that declares a window, its properties and its
// controls. Reading builds a small tree; applying it to components is the loader's job.
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/Classes.h"

// A value that does not fit the property it was given to. The loader turns it into an
// EReadError that names the file, the line and the property.
class FormValueError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

struct FormValue {
    enum class Kind { String, Integer, Identifier, Set, Boolean };
    Kind kind = Kind::Integer;
    std::string text;                // String and Identifier
    long long number = 0;            // Integer
    bool boolean = false;            // Boolean
    std::vector<std::string> items;  // Set

    const std::string& AsString() const;
    int AsInt() const;
    bool AsBool() const;
    const std::string& AsIdent() const;
    const std::vector<std::string>& AsSet() const;
};

struct FormProperty {
    std::string name;  // may be dotted: Font.Height
    FormValue value;
    int line = 0;
};

struct FormObject {
    std::string name;
    std::string className;
    int line = 0;
    std::vector<FormProperty> properties;
    std::vector<FormObject> children;
};

// Where a read error lies, as its message begins: "Error reading F, line N, name: ".
std::string ReadErrorPlace(const std::string& file, int line, const std::string& name);

// Parses a description; throws EReadError naming file and line on bad syntax.
FormObject ParseDescription(std::string_view text, const std::string& fileName);

// Resolves what a description refers to by name: the window's handlers.
class FormBinder {
public:
    using Handlers = std::map<std::string, TNotifyEvent, std::less<>>;
    explicit FormBinder(Handlers handlers) : handlers_(std::move(handlers)) {}
    // The handler bound to an event property; throws FormValueError when there is none.
    TNotifyEvent Handler(const FormValue& value) const;

private:
    Handlers handlers_;
};
