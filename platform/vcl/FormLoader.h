#pragma once
// Builds a window from its description: reads the text, creates the components it
// declares, applies their properties, binds the named components to the window's fields
// and the events to its handlers, and runs the window's OnCreate.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/FormReader.h"

class TComponent;
class TForm;

// Where descriptions come from, by window module: "SplashScreen" gives the text of
// SplashScreen.form. Throws EReadError when there is none. The program's windows say
// where theirs are kept; the form layer knows no place of its own.
using DescriptionSource = std::function<std::string(const std::string& module)>;

// Binds a component that the description names to a member of the window class.
struct FormField {
    std::string name;
    std::function<bool(TComponent*)> bind;  // false when the component has the wrong type
};

template <class T>
FormField Field(std::string name, T*& member)
{
    return {std::move(name), [&member](TComponent* c) { return (member = dynamic_cast<T*>(c)) != nullptr; }};
}

// Binds a handler name of the description to a member function of the window class.
template <class Form>
std::pair<const std::string, TNotifyEvent> Handler(std::string name, Form* form, void (Form::*method)(TObject*))
{
    return {std::move(name), [form, method](TObject* sender) { (form->*method)(sender); }};
}

class FormLoader {
public:
    explicit FormLoader(DescriptionSource source) : source_(std::move(source)) {}

    // Builds the form from its module's description. Throws EReadError naming the
    // file, the line and the component or property at fault; the form is then left
    // without components and raises none of its events.
    void Load(TForm& form, const std::string& module, const std::vector<FormField>& fields,
              FormBinder::Handlers handlers) const;

private:
    struct Reading;
    static void Apply(Reading& reading, const FormObject& object, TComponent* target);
    static void Bind(const Reading& reading, const std::vector<FormField>& fields);

    DescriptionSource source_;
};
