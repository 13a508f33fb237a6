#pragma once
// Labels and push buttons.
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"

class QFontMetrics;
class QObject;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

// A text drawn onto its parent. With AutoSize it takes the size of its text; with
// WordWrap the text is broken at word boundaries to fit the label's width. A label whose
// window is not on screen takes that size when the window first shows: measuring loads
// its font, the dearest part of building a window that nobody sees yet.
class TLabel : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    ~TLabel() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    bool AutoSize() const { return autoSize_; }
    bool WordWrap() const { return wordWrap_; }

    // The caption as it is drawn, one entry per line: with WordWrap it is broken at
    // blanks so that each line fits the width, and the blanks at a break are dropped.
    std::vector<std::string> Lines() const;

    void Paint(QPainter& painter) override;
    bool SetProperty(std::string_view name, const FormValue& value, FormBinder& binder) override;
    void Loaded() override;

private:
    QStringList WrappedLines(const QFontMetrics& metrics) const;
    void AdjustBounds();
    void MeasureWhenShown(QWidget* surface);

    std::string caption_;
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool transparent_ = false;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    bool loaded_ = false;
    bool measurePending_ = false;
    std::unique_ptr<QObject> showWatch_;
};

// A push button. Pressing it first gives its window the button's ModalResult, then
// runs OnClick.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption);
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }

    void Click() override;
    bool SetProperty(std::string_view name, const FormValue& value, FormBinder& binder) override;
    void Loaded() override;

private:
    std::string caption_;
    int modalResult_ = 0;
};
