#pragma once
// The splash window: shown once at start, it hides itself on its timer's tick.
#include <cstdint>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

class TSplashScreen : public TForm {
public:
    explicit TSplashScreen(TComponent* AOwner);

    TImage* Image1 = nullptr;
    TTimer* Timer1 = nullptr;
    TLabel* Label2 = nullptr;
    TImage* Image2 = nullptr;
    TImage* Image3 = nullptr;
    TImage* Image4 = nullptr;
    // 1 from the end of construction until the timer's first tick, 0 from then on.
    std::uint8_t SplashActive = 0;

    void Timer1Timer(TObject* Sender);
};

extern TSplashScreen* SplashScreen;
