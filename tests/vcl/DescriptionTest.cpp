#include <gtest/gtest.h>

#include "platform/vcl/Application.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "support/GuiTest.h"

namespace {

// A window of the tests, read from whatever text the case puts in its place.
class TProbe : public TForm {
public:
    explicit TProbe(TComponent* owner) : TForm(owner)
    {
        ReadDescription("Probe", BuiltInDescription, {Field("Image1", Image1)},
                        {Handler("Clicked", this, &TProbe::Clicked)});
    }
    void Clicked(TObject*) {}
    TImage* Image1 = nullptr;
};

std::string Wrap(const std::string& inner)
{
    return "object Probe: TProbe\n" + inner + "end\n";
}

}  // namespace

TEST(Description, ErrorsNameFileLineAndWhatWasWrong)
{
    const std::string image = "  object Image1: TImage\n    Picture = 'gallery-strip.bmp'\n  end\n";
    struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {Wrap("  Caption = 12\n" + image), "Probe.form, line 2, Probe.Caption: a quoted text is expected"},
        {Wrap(image + "  object Image2: TImagine\n  end\n"), "Probe.form, line 5, Image2: unknown class TImagine"},
        {Wrap("  object Image1: TImage\n    OnClick = Clickd\n  end\n"),
         "line 3, Image1.OnClick: no handler named Clickd"},
        {Wrap("  object Image1: TImage\n    Picture = 'nothing.bmp'\n  end\n"),
         "line 3, Image1.Picture: no picture named nothing.bmp"},
        {Wrap("  object Image1: TTimer\n  end\n"), "Probe.form: Image1 is of the wrong class"},
        {Wrap(""), "Probe.form: no component named Image1"},
        {Wrap("  BorderStyle = bsRound\n" + image), "line 2, Probe.BorderStyle: unknown value bsRound"},
        {Wrap("  Font.Style = [fsBlink]\n" + image), "line 2, Probe.Font.Style: unknown font style fsBlink"},
        {Wrap("  Menu = MainMenu9\n" + image), "line 1, Probe: Menu: no main menu named MainMenu9"},
        {Wrap(image + "  object Timer1: TTimer\n    object Image3: TImage\n    end\n  end\n"),
         "line 6, Image3: Timer1 cannot hold a TImage"},
        {"object Probe: TProbe\n  Caption = 'x'\n", "Probe.form, line 3: 'end' expected"},
    };
    for (const auto& c : cases) {
        ReplacedDescriptions replaced("Probe", c.text);
        try {
            TProbe probe(Application);
            ADD_FAILURE() << "accepted:\n" << c.text;
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find(c.expected), std::string::npos) << e.Message();
        }
        EXPECT_EQ(Application->ComponentCount(), 0) << "a failed window leaves nothing behind";
    }
    ReplacedDescriptions replaced("Probe", Wrap(image + "  OnClick = Clicked\n"));
    TProbe probe(Application);
    ASSERT_NE(probe.Image1, nullptr);
    EXPECT_EQ(probe.Image1->Picture().size(), QSize(349, 21));
}
