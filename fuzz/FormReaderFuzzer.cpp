// Feeds arbitrary text to the window-description reader. Text it cannot read must end in
// its own read error; whatever it reads must come back the same when written out again.
#include <charconv>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Doubles each quote inside the text so that it does not close the literal early: it's becomes
// 'it''s', and empty text becomes ''.
std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// Gives the value in the syntax the reader takes. The forms must stay distinct, because SameValue
// compares the kind too: True has to come back as a Boolean, not as an Identifier.
std::string Written(const FormValue& value)
{
    switch (value.kind) {
    case FormValue::Kind::String:
        return Quoted(value.text);
    case FormValue::Kind::Integer:
        return std::to_string(value.number);
    case FormValue::Kind::Identifier:
        return value.text;
    case FormValue::Kind::Boolean:
        return value.boolean ? "True" : "False";
    case FormValue::Kind::Set: {
        std::string out = "[";
        // The separator goes before every item but the first, so two items give [a, b] and an
        // empty set gives [].
        for (std::size_t i = 0; i < value.items.size(); ++i)
            out += (i ? ", " : "") + value.items[i];
        return out + "]";
    }
    }
    return {};
}

// Writes the object depth first: header, properties, nested objects, then its own end line. Each
// property goes on a line of its own without indentation, so the layout may differ from the input
// while the content does not.
std::string Written(const FormObject& object)
{
    std::string out = "object " + object.name + ": " + object.className + "\n";
    for (const FormProperty& p : object.properties)
        out += p.name + " = " + Written(p.value) + "\n";
    for (const FormObject& child : object.children)
        out += Written(child);
    return out + "end\n";
}

// Compares every field, including those the kind does not use, so the reader must leave the unused
// ones alike on both passes.
bool SameValue(const FormValue& a, const FormValue& b)
{
    return a.kind == b.kind && a.text == b.text && a.number == b.number && a.boolean == b.boolean && a.items == b.items;
}

// Order counts for properties and children. Line numbers are left out, since Written lays the text
// out anew. The sizes are compared first, which keeps the indexes into b within range.
bool SameTree(const FormObject& a, const FormObject& b)
{
    if (a.name != b.name || a.className != b.className || a.properties.size() != b.properties.size()
        || a.children.size() != b.children.size())
        return false;
    for (std::size_t i = 0; i < a.properties.size(); ++i)
        if (a.properties[i].name != b.properties[i].name || !SameValue(a.properties[i].value, b.properties[i].value))
            return false;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!SameTree(a.children[i], b.children[i]))
            return false;
    return true;
}

void CheckLines(const FormObject& object, int lines)
{
    Require(object.line >= 1 && object.line <= lines, "an object's line lies within the text");
    Require(!object.name.empty() && !object.className.empty(), "an object has a name and a class");
    for (const FormProperty& p : object.properties)
        Require(p.line >= object.line && p.line <= lines, "a property's line lies within its object");
    for (const FormObject& child : object.children)
        CheckLines(child, lines);
}

// A read error names the file and a line of the text: "Error reading F, line N: ...".
void CheckErrorLine(std::string_view message, int lines)
{
    constexpr std::string_view prefix = "Error reading fuzz.form, line ";
    Require(message.starts_with(prefix), "a read error names the file and the line");
    message.remove_prefix(prefix.size());
    int line = 0;
    auto [end, ec] = std::from_chars(message.data(), message.data() + message.size(), line);
    // The end of the message is ruled out before *end is read, since a view has no character there
    // to look at.
    Require(ec == std::errc() && end != message.data() + message.size() && *end == ':',
            "a read error gives the line as a number");
    Require(line >= 1 && line <= lines, "a read error names a line of the text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text = AsText(data, size);
    // Counting starts at 1, so text without a break, even empty text, has one line, and "a\n" has
    // two.
    int lines = 1;
    for (char c : text)
        lines += c == '\n';
    FormObject root;
    try {
        root = ParseDescription(text, "fuzz.form");
    } catch (const EReadError& e) {
        // Only EReadError counts as a proper refusal. Any other exception leaves the function and
        // ends the run as a failure.
        CheckErrorLine(e.what(), lines);
        return 0;
    }
    CheckLines(root, lines);

    std::string again = Written(root);
    FormObject reread;
    try {
        reread = ParseDescription(again, "rewritten.form");
    } catch (const EReadError&) {
        Require(false, "a description that was read can be read again once written out");
    }
    Require(SameTree(root, reread), "writing a description out and reading it back keeps it");
    return 0;
}
