// The file-open component's own settings, as code and window descriptions give them.
#include <gtest/gtest.h>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/FormReader.h"

namespace {

TEST(TOpenDialog, StartsWithFirstEntryAndHiddenReadOnlyBox)
{
    TOpenDialog dialog(nullptr);
    // Entries count from 1, so this is the first one.
    EXPECT_EQ(dialog.FilterIndex(), 1);
    EXPECT_EQ(dialog.Options(), TOpenOptions{ofHideReadOnly});
    EXPECT_EQ(dialog.FileName(), "");
}

TEST(TOpenDialog, InitialDirDropsOneTrailingSeparator)
{
    // A separator of either kind is dropped, but just one: two backslashes after "a" leave one. A
    // root keeps its own, since "C:" alone would mean the current directory of that drive.
    struct {
        const char* given;
        const char* kept;
    } cases[] = {
        {"Free Games\\", "Free Games"},
        {"fightinggames/", "fightinggames"},
        {"a\\\\", "a\\"},
        {"C:\\", "C:\\"},
        {"\\", "\\"},
        {"/", "/"},
        {"", ""},
        {"racinggames", "racinggames"},
    };
    for (auto c : cases) {
        TOpenDialog dialog(nullptr);
        dialog.SetInitialDir(c.given);
        EXPECT_EQ(dialog.InitialDir(), c.kept) << c.given;
    }
}

// SetProperty answers false for a name the dialog does not know; turning that into FormValueError
// lets a test expect one exception for unknown names and ill-fitting values alike.
void Apply(TOpenDialog& dialog, const char* description)
{
    FormObject object = ParseDescription(description, "test.form");
    FormBinder binder({});
    for (const FormProperty& p : object.properties)
        if (!dialog.SetProperty(p.name, p.value, binder))
            throw FormValueError("no property " + p.name);
}

TEST(TOpenDialog, TakesItsPropertiesFromADescription)
{
    TOpenDialog dialog(nullptr);
    // Tag has no expectation below, but Apply would throw if the dialog refused it.
    Apply(dialog, R"(object OpenDialog1: TOpenDialog
  DefaultExt = '*.qvx'
  FileName = 'last.qvx'
  Filter = 'Racing Games (*.qvx)|*.QVX'
  FilterIndex = 2
  InitialDir = 'racinggames\'
  Options = [ofHideReadOnly, ofNoChangeDir]
  Title = 'Select a racing game to Install'
  Tag = 3
end)");
    EXPECT_EQ(dialog.DefaultExt(), "*.qvx");
    EXPECT_EQ(dialog.FileName(), "last.qvx");
    EXPECT_EQ(dialog.Filter(), "Racing Games (*.qvx)|*.QVX");
    EXPECT_EQ(dialog.FilterIndex(), 2);
    EXPECT_EQ(dialog.InitialDir(), "racinggames");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(dialog.Options(), (TOpenOptions{ofHideReadOnly, ofNoChangeDir}));
    EXPECT_EQ(dialog.Title(), "Select a racing game to Install");

    // The same dialog again: an empty set must replace the two options set before, not add to
    // them.
    Apply(dialog, "object OpenDialog1: TOpenDialog\n  Options = []\nend");
    EXPECT_EQ(dialog.Options(), TOpenOptions{});
}

TEST(TOpenDialog, RefusesValuesThatDoNotFit)
{
    // One flaw per line, in order: number for text, text for number, set without brackets, unknown
    // member, set for text, unknown property.
    const char* bad[] = {
        "Title = 3",           "FilterIndex = '2'", "Options = ofHideReadOnly",
        "Options = [ofBogus]", "Filter = [a]",      "Colour = 'red'",
    };
    for (const char* line : bad) {
        TOpenDialog dialog(nullptr);
        std::string text = std::string("object OpenDialog1: TOpenDialog\n  ") + line + "\nend";
        EXPECT_THROW(Apply(dialog, text.c_str()), FormValueError) << line;
    }
}

}  // namespace
