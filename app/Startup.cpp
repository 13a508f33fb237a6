#include "app/Startup.h"

#include "platform/vcl/Application.h"
#include "windows/AboutVX.h"
#include "windows/OKBottomDlg.h"
#include "windows/OtherProducts.h"
#include "windows/SneekPeek.h"
#include "windows/SplashScreen.h"
#include "windows/textedit.h"

TProgramSettings LauncherSettings()
{
    // The id is the build's (QUARVELLA_APP_ID), the one the installed desktop entry,
    // metainfo and icons are named by.
    return {QUARVELLA_APP_ID, "quarvella.ico", ":/assets/"};
}

int LauncherMain()
{
    try {
        Application->Initialize(LauncherSettings());
        Application->SetTitle("Quarvella Demo Version");
        Application->CreateForm(Form1);
        Application->CreateForm(OKBottomDlg);
        Application->CreateForm(AboutVORIX);
        Application->CreateForm(OtherProducts);
        Application->CreateForm(SplashScreen);
        Application->CreateForm(SneekPeek);
        Application->Run();
    } catch (...) {
        // Whatever the failure, the box tells the user; the exit code tells whoever
        // started the program, and a start that failed is no success.
        Application->HandleException();
        return 1;
    }
    return 0;
}
