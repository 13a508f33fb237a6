#include <gtest/gtest.h>

#include "platform/vcl/FormReader.h"
#include "platform/vcl/SysUtils.h"

TEST(FormReader, ReadsNestedObjectsAndEveryKindOfValue)
{
    FormObject o = ParseDescription(
        "object Form1: TForm1\n"
        "  Caption = 'It''s a ' +\n"
        "    'test'\n"
        "  Font.Height = -13\n"
        "  BorderIcons = [biSystemMenu, biMinimize]\n"
        "  Empty = []\n"
        "  ShowHint = True\n"
        "  Position = poScreenCenter\n"
        "  object Image3: TImage\n"
        "    OnClick = FormZephlorDoubleClick1\n"
        "  end\n"
        "end\n",
        "t.form");
    EXPECT_EQ(o.name, "Form1");
    EXPECT_EQ(o.className, "TForm1");
    ASSERT_EQ(o.properties.size(), 6u);
    EXPECT_EQ(o.properties[0].value.AsString(), "It's a test");
    EXPECT_EQ(o.properties[1].name, "Font.Height");
    EXPECT_EQ(o.properties[1].value.AsInt(), -13);
    EXPECT_EQ(o.properties[2].value.AsSet(), (std::vector<std::string>{"biSystemMenu", "biMinimize"}));
    EXPECT_TRUE(o.properties[3].value.AsSet().empty());
    EXPECT_TRUE(o.properties[4].value.AsBool());
    EXPECT_EQ(o.properties[5].value.AsIdent(), "poScreenCenter");
    ASSERT_EQ(o.children.size(), 1u);
    EXPECT_EQ(o.children[0].line, 9);
    EXPECT_EQ(o.children[0].properties[0].line, 10);
}

TEST(FormReader, BadSyntaxNamesFileAndLine)
{
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"object A: TForm\n  Caption = 'open\nend\n", "line 2: unterminated text"},
        {"object A: TForm\n  Width = \nend\n", "line 3: value expected"},
        {"object A: TForm\n  Width = 1\n", "'end' expected"},
        {"object A TForm\nend\n", "line 1: ':' expected"},
        {"object A: TForm\nend\nend\n", "line 3: text after the final end"},
        {"object A: TForm\n  Width = 99999999999999999999999\nend\n", "line 2: bad number"},
        {"", "line 1: 'object' expected"},
    };
    for (const Case& c : cases) {
        try {
            ParseDescription(c.text, "broken.form");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const EReadError& e) {
            std::string m = e.Message();
            EXPECT_NE(m.find("broken.form"), std::string::npos) << m;
            EXPECT_NE(m.find(c.expected), std::string::npos) << m;
        }
    }
}
