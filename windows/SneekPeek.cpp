/*
 * Builds the gallery form by pairing names in its description with members, and closes it from a
 * single handler. That handler works through the global SneekPeek pointer, which the main window
 * also uses to show the form, so the pointer must be set before either runs.
 */
#include "windows/SneekPeek.h"

TSneekPeek* SneekPeek = nullptr;

TSneekPeek::TSneekPeek(TComponent* AOwner) : TForm(AOwner)
{
    // The names are plain strings to the compiler, so a misspelled one still builds.
    ReadDescription("SneekPeek",
                    {
                        Field("Panel1", Panel1),   Field("Copyright", Copyright), Field("Button1", Button1),
                        Field("Label3", Label3),   Field("Label1", Label1),       Field("Label14", Label14),
                        Field("Label15", Label15), Field("Image1", Image1),       Field("Image2", Image2),
                        Field("Image3", Image3),   Field("Image4", Image4),       Field("Image5", Image5),
                        Field("Label2", Label2),   Field("Label4", Label4),       Field("Image6", Image6),
                        Field("Image7", Image7),   Field("Image8", Image8),       Field("Image9", Image9),
                        Field("Image10", Image10), Field("Image11", Image11),     Field("Image12", Image12),
                        Field("Image13", Image13), Field("Label5", Label5),
                    },
                    {Handler("LesBreakOnOut", this, &TSneekPeek::LesBreakOnOut)});
}

void TSneekPeek::LesBreakOnOut(TObject*)
{
    SneekPeek->Close();
}
