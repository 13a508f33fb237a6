/*
 * Pairs the form's description with three controls and one handler, which closes the box through
 * the global AboutVORIX pointer.
 */
#include "windows/AboutVX.h"

TAboutVORIX* AboutVORIX = nullptr;

TAboutVORIX::TAboutVORIX(TComponent* AOwner) : TForm(AOwner)
{
    ReadDescription("AboutVX", {Field("Panel1", Panel1), Field("Button1", Button1), Field("Image1", Image1)},
                    {Handler("LesBreakOnOut", this, &TAboutVORIX::LesBreakOnOut)});
}

void TAboutVORIX::LesBreakOnOut(TObject*)
{
    AboutVORIX->Close();
}
