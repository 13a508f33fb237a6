// Compiles a window description into the header its window class derives from: the
// controls as members of their declared classes, their binding to the components the
// description creates, and each handler it names as a pure virtual function. A control
// the code uses that the description lacks, or a handler one side names and the other
// does not, then fails the build instead of the start.
//
//   form-compiler windows/SplashScreen.form SplashScreen.form.h
//
// A description it cannot read fails with the reader's error: file, line and name.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/vcl/ComponentClasses.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/SysUtils.h"

namespace {

struct ComponentClass {
    std::string_view name;
    std::string_view header;
};

#define VCL_CLASS_ENTRY(name, header) {#name, header},
constexpr ComponentClass componentClasses[] = {VCL_COMPONENT_CLASSES(VCL_CLASS_ENTRY)};
#undef VCL_CLASS_ENTRY

const ComponentClass* FindClass(const std::string& name)
{
    for (const ComponentClass& c : componentClasses)
        if (c.name == name)
            return &c;
    return nullptr;
}

struct Control {
    std::string name;
    std::string className;
};

// What the header declares, gathered from the description's tree.
class Window {
public:
    Window(const FormObject& root, std::string file) : file_(std::move(file)), root_(root)
    {
        Events(root);
        for (const FormObject& child : root.children)
            Components(child);
        for (const auto& [name, line] : handlerLines_)
            if (names_.count(name))
                throw EReadError(ReadErrorPlace(file_, line, name) + "names both a component and a handler");
    }

    std::string Header(const std::string& module) const
    {
        std::set<std::string> includes = {"platform/vcl/Forms.h"};
        for (const Control& c : controls_)
            includes.insert(std::string(FindClass(c.className)->header));
        const std::string base = root_.className + "Base";

        std::ostringstream out;
        out << "// Made by the build from " << module << ".form, which declares the window's controls and\n"
            << "// names its handlers: a change belongs there.\n"
            << "#pragma once\n";
        for (const std::string& header : includes)
            out << "#include \"" << header << "\"\n";
        out << "\n// The controls of " << root_.className << " and the handlers it defines.\n"
            << "class " << base << " : public TForm {\npublic:\n";
        for (const Control& c : controls_)
            out << "    " << c.className << "* " << c.name << " = nullptr;\n";
        if (!controls_.empty() && !handlers_.empty())
            out << "\n";
        for (const std::string& h : handlers_)
            out << "    virtual void " << h << "(TObject* Sender) = 0;\n";
        out << "\nprotected:\n"
            << "    explicit " << base << "(TComponent* AOwner) : TForm(AOwner) {}\n\n"
            << "    // Builds the window from its description and binds the controls and handlers\n"
            << "    // above. The window class calls it from its constructor, where the handlers are\n"
            << "    // its own.\n"
            << "    void ReadDescription(const DescriptionSource& own)\n    {\n"
            << "        TForm::ReadDescription(\"" << module << "\", own, {";
        for (const Control& c : controls_)
            out << "\n            Field(\"" << c.name << "\", " << c.name << "),";
        out << (controls_.empty() ? "}, {" : "\n        }, {");
        for (const std::string& h : handlers_)
            out << "\n            Handler(\"" << h << "\", this, &" << base << "::" << h << "),";
        out << (handlers_.empty() ? "});\n" : "\n        });\n");
        out << "    }\n};\n";
        return out.str();
    }

private:
    void Components(const FormObject& object)
    {
        if (!FindClass(object.className))
            throw EReadError(ReadErrorPlace(file_, object.line, object.name) + "unknown class " + object.className);
        if (!names_.insert(object.name).second)
            throw EReadError(ReadErrorPlace(file_, object.line, object.name)
                             + "a component of that name exists already");
        controls_.push_back({object.name, object.className});
        Events(object);
        for (const FormObject& child : object.children)
            Components(child);
    }

    // An event is a property On<Name> given a name: the handler's. Any other value is
    // the reader's to refuse when the window is made.
    void Events(const FormObject& object)
    {
        for (const FormProperty& p : object.properties) {
            bool event = p.name.size() > 2 && p.name.compare(0, 2, "On") == 0 && std::isupper((unsigned char)p.name[2])
                         && p.value.kind == FormValue::Kind::Identifier;
            if (event && handlerLines_.emplace(p.value.text, p.line).second)
                handlers_.push_back(p.value.text);
        }
    }

    std::string file_;
    const FormObject& root_;
    std::vector<Control> controls_;
    std::set<std::string> names_;
    std::vector<std::string> handlers_;        // in the order first named
    std::map<std::string, int> handlerLines_;  // where each is first named
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in)
        throw EReadError("Error reading " + path + ": the window description cannot be read");
    return text.str();
}

// Written beside and then moved in place: a build stopped midway leaves no half header.
void WriteText(const std::string& path, const std::string& text)
{
    const std::string part = path + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush())
            throw EReadError("cannot write " + part);
    }
    std::filesystem::rename(part, path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: form-compiler DESCRIPTION HEADER\n";
        return 2;
    }
    const std::string description = argv[1];
    try {
        FormObject root = ParseDescription(ReadText(description), description);
        const std::string module = std::filesystem::path(description).stem().string();
        WriteText(argv[2], Window(root, description).Header(module));
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
