#include "windows/AboutVX.h"

#include "windows/Descriptions.h"

TAboutVORIX* AboutVORIX = nullptr;

TAboutVORIX::TAboutVORIX(TComponent* AOwner) : TAboutVORIXBase(AOwner)
{
    ReadDescription(BuiltInDescription);
}

void TAboutVORIX::LesBreakOnOut(TObject*)
{
    AboutVORIX->Close();
}
