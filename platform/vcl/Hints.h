#pragma once
// The hint under the mouse: which control's hint, which text, and when it shows.
#include <QPoint>
#include <QTimer>
#include <string>

class TControl;

class THintManager {
public:
    static constexpr int HintPause = 500;       // before a hint shows
    static constexpr int HintShortPause = 50;   // when another hint was showing just now
    static constexpr int HintHidePause = 2500;  // how long a hint stays

    THintManager();

    // The mouse is over control (null: over nothing of ours) at a screen position.
    void MouseOver(TControl* control, QPoint globalPos);
    // Hides the hint and forgets the control, as a click or a closing window does.
    void Cancel();
    void SetEnabled(bool enabled);

    // The control whose hint applies under the mouse: the innermost one with ShowHint.
    static TControl* HintControl(TControl* control);

    // What is waiting to be shown, for tests and for the next engineer's debugging.
    const std::string& PendingText() const { return text_; }
    int PendingDelay() const { return showTimer_.isActive() ? showTimer_.interval() : -1; }
    bool Showing() const { return hideTimer_.isActive(); }

private:
    void ShowNow();

    bool enabled_ = true;
    TControl* current_ = nullptr;
    std::string text_;
    QPoint pos_;
    QTimer showTimer_;
    QTimer hideTimer_;
};
