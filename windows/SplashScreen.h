#pragma once
// The splash window: shown once at start, it hides itself on its timer's tick.
#include <cstdint>

#include "windows/SplashScreen.form.h"

class TSplashScreen : public TSplashScreenBase {
public:
    explicit TSplashScreen(TComponent* AOwner);

    // 1 from the end of construction until the timer's first tick, 0 from then on.
    std::uint8_t SplashActive = 0;

    void Timer1Timer(TObject* Sender) override;
};

extern TSplashScreen* SplashScreen;
