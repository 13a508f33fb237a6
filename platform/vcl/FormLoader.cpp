/*
 * Turns a parsed description into live components in a fixed order: parse, create and set
 * properties, bind fields, scale, then the Loaded calls and finally Created. Apply walks the
 * object tree recursively, and Bind runs after it because it looks components up by name. A
 * failure before Created abandons the form and is passed on to the caller.
 */
#include "platform/vcl/FormLoader.h"

#include "platform/vcl/ComponentClasses.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SysUtils.h"

// What one load works on: the form, the file name that errors give, the handlers.
struct FormLoader::Reading {
    TForm& form;
    std::string file;
    FormBinder binder;
};

void FormLoader::Load(TForm& form, const std::string& module, const std::vector<FormField>& fields,
                      FormBinder::Handlers handlers) const
{
    Reading reading{form, module + ".form", FormBinder(std::move(handlers))};
    try {
        FormObject root = ParseDescription(source_(module), reading.file);
        form.SetName(root.name);
        Apply(reading, root, &form);
        Bind(reading, fields);
        form.ScaleToScreen();
        for (int i = 0; i < form.ComponentCount(); ++i)
            form.Components(i)->Loaded();
        try {
            form.Loaded();
        } catch (const FormValueError& e) {
            // The form checks itself as a whole here, so the error is placed at the root object's
            // line, not at a property's.
            throw EReadError(ReadErrorPlace(reading.file, root.line, root.name) + e.what());
        }
    } catch (...) {
        // The window class's construction ends here: none of its handlers may run on
        // the part of it that exists.
        form.Abandon();
        throw;
    }
    form.Created();
}

void FormLoader::Apply(Reading& reading, const FormObject& object, TComponent* target)
{
    // An object's own properties are set before its children exist, whatever order the text mixes
    // them in.
    for (const FormProperty& p : object.properties) {
        try {
            if (!target->SetProperty(p.name, p.value, reading.binder))
                throw FormValueError("unknown property");
        } catch (const FormValueError& e) {
            throw EReadError(ReadErrorPlace(reading.file, p.line, object.name + "." + p.name) + e.what());
        }
    }
    TForm& form = reading.form;
    for (const FormObject& child : object.children) {
        auto fail = [&](const std::string& why) {
            return EReadError(ReadErrorPlace(reading.file, child.line, child.name) + why);
        };
        // All components belong to the form, however deeply nested, so a name must be unique in
        // the whole description. FindComponent and Bind rely on that.
        if (form.FindComponent(child.name))
            throw fail("a component of that name exists already");
        TComponent* c = CreateComponent(child.className, &form);
        if (!c)
            throw fail("unknown class " + child.className);
        c->SetName(child.name);
        // The form may decline a direct child and still keep it as a component; under another
        // parent a refusal is an error.
        if (!target->AdoptChild(c) && target != &form)
            throw fail(object.name + " cannot hold a " + child.className);
        Apply(reading, child, c);
    }
}

void FormLoader::Bind(const Reading& reading, const std::vector<FormField>& fields)
{
    for (const FormField& field : fields) {
        TComponent* c = reading.form.FindComponent(field.name);
        if (!c)
            throw EReadError("Error reading " + reading.file + ": no component named " + field.name);
        if (!field.bind(c))
            throw EReadError("Error reading " + reading.file + ": " + field.name + " is of the wrong class");
    }
}
