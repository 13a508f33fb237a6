/*
 * Sets up the splash window and keeps the flag that tells whether it is still running.
 * SplashActive becomes 1 once construction ends, and the timer's tick clears it and closes the
 * window; the main window's Exit command reads it.
 */
#include "windows/SplashScreen.h"

TSplashScreen* SplashScreen = nullptr;

TSplashScreen::TSplashScreen(TComponent* AOwner) : TForm(AOwner)
{
    // Reading the description arms the timer: it runs from here, not from the showing.
    ReadDescription("SplashScreen",
                    {
                        Field("Image1", Image1),
                        Field("Timer1", Timer1),
                        Field("Label2", Label2),
                        Field("Image2", Image2),
                        Field("Image3", Image3),
                        Field("Image4", Image4),
                    },
                    {Handler("Timer1Timer", this, &TSplashScreen::Timer1Timer)});
    SplashActive = 1;
}

void TSplashScreen::Timer1Timer(TObject*)
{
    SplashActive = 0;
    SplashScreen->Close();
}
