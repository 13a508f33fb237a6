#include "windows/SplashScreen.h"

#include "windows/Descriptions.h"

TSplashScreen* SplashScreen = nullptr;

TSplashScreen::TSplashScreen(TComponent* AOwner) : TSplashScreenBase(AOwner)
{
    // Reading the description arms the timer: it runs from here, not from the showing.
    ReadDescription(BuiltInDescription);
    SplashActive = 1;
}

void TSplashScreen::Timer1Timer(TObject*)
{
    SplashActive = 0;
    SplashScreen->Close();
}
