/*
 * Draws labels straight onto their parent and wraps Qt's push button as a component. One wrapping
 * routine serves a label's measuring, painting and line listing, so all three break the text alike
 * for the same font and width. Loaded takes the first measurement once the properties are in, or
 * leaves it to the parent surface's show event while that surface is hidden. A click travels from
 * the Qt widget to the button component, which hands its result to the form before the handler
 * runs.
 */
#include "platform/vcl/StdCtrls.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <functional>

#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Properties.h"

namespace {

// Runs a step each time a widget is shown, just before it is drawn.
class ShowWatch : public QObject {
public:
    ShowWatch(QWidget* widget, std::function<void()> step) : step_(std::move(step))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            step_();
        // False lets the event travel on, so the widget still handles its own showing.
        return false;
    }

private:
    std::function<void()> step_;
};

}  // namespace

// Defined here because the header only declares QObject, and unique_ptr needs the complete type to
// delete it.
TLabel::~TLabel() = default;

void TLabel::SetCaption(std::string caption)
{
    caption_ = std::move(caption);
    AdjustBounds();
    Invalidate();
}

// Each newline starts a new paragraph, and an empty one still yields a line, so an empty caption
// is one line high. With room for "one two" but not for more, "one two three" gives "one two" and
// "three".
QStringList TLabel::WrappedLines(const QFontMetrics& metrics) const
{
    QStringList lines;
    for (const QString& paragraph : QString::fromStdString(caption_).split('\n')) {
        if (!wordWrap_) {
            lines << paragraph;
            continue;
        }
        // Greedy: each line takes words while they fit. A word wider than the label
        // stands on a line of its own and is clipped, never split.
        QString line;
        int pos = 0;
        while (pos < paragraph.size()) {
            int wordStart = pos;
            while (wordStart < paragraph.size() && paragraph[wordStart] == ' ')
                ++wordStart;
            int wordEnd = paragraph.indexOf(' ', wordStart);
            if (wordEnd < 0)
                wordEnd = paragraph.size();
            if (wordStart == wordEnd)
                break;  // only blanks are left; a line does not end in them
            // Taken from pos, not wordStart, so the blanks between words are kept and measured;
            // after a break the new line starts at the word itself.
            QString candidate = line + paragraph.mid(pos, wordEnd - pos);
            if (line.isEmpty() || metrics.horizontalAdvance(candidate) <= Width()) {
                line = candidate;
            } else {
                lines << line;
                line = paragraph.mid(wordStart, wordEnd - wordStart);
            }
            pos = wordEnd;
        }
        lines << line;
    }
    return lines;
}

std::vector<std::string> TLabel::Lines() const
{
    std::vector<std::string> lines;
    for (const QString& line : WrappedLines(QFontMetrics(Font().ToQFont())))
        lines.push_back(line.toStdString());
    return lines;
}

void TLabel::AdjustBounds()
{
    if (!autoSize_ || !loaded_)
        return;
    QWidget* surface = Parent() ? Parent()->ClientWidget() : nullptr;
    if (surface && !surface->isVisible()) {
        MeasureWhenShown(surface);
        return;
    }
    measurePending_ = false;
    QFontMetrics metrics(Font().ToQFont());
    QStringList lines = WrappedLines(metrics);
    // When wrapping, the width decides the breaks and must stay, so only the height follows the
    // text: three lines of height 15 give 45.
    if (wordWrap_) {
        SetBounds(Left(), Top(), Width(), metrics.height() * lines.size());
    } else {
        int width = 0;
        for (const QString& line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        SetBounds(Left(), Top(), width, metrics.height() * lines.size());
    }
}

void TLabel::MeasureWhenShown(QWidget* surface)
{
    // One watch serves the label for life, and this flag tells it whether a showing has work to
    // do. The label owns the watch, so the captured pointer cannot outlive it.
    measurePending_ = true;
    if (!showWatch_)
        showWatch_ = std::make_unique<ShowWatch>(surface, [this] {
            // Qt marks a widget visible before sending its show event, so this call passes the
            // visibility test and measures instead of deferring again.
            if (measurePending_)
                AdjustBounds();
        });
}

void TLabel::Loaded()
{
    loaded_ = true;
    AdjustBounds();
}

void TLabel::Paint(QPainter& painter)
{
    if (!transparent_)
        painter.fillRect(QRect(0, 0, Width(), Height()), ToQColor(Color()));
    QFont font = Font().ToQFont();
    QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(ToQColor(Font().Color));
    int y = 0;
    for (const QString& line : WrappedLines(metrics)) {
        // A line wider than the label gets a negative x: centred, 120 in a width of 100 starts at
        // -10 and overhangs both sides equally.
        int x = 0;
        if (alignment_ == TAlignment::taCenter)
            x = (Width() - metrics.horizontalAdvance(line)) / 2;
        else if (alignment_ == TAlignment::taRightJustify)
            x = Width() - metrics.horizontalAdvance(line);
        // drawText places the baseline, so the ascent is added to the line's top.
        painter.drawText(x, y + metrics.ascent(), line);
        y += metrics.height();
    }
}

bool TLabel::SetProperty(std::string_view name, const FormValue& value, FormBinder& binder)
{
    static constexpr Named<TAlignment> alignments[] = {
        {"taLeftJustify", TAlignment::taLeftJustify},
        {"taRightJustify", TAlignment::taRightJustify},
        {"taCenter", TAlignment::taCenter},
    };
    static const PropertyTable<TLabel> properties = {
        {"Caption", [](auto& l, auto& v, auto&) { l.SetCaption(v.AsString()); }},
        {"AutoSize", [](auto& l, auto& v, auto&) { l.autoSize_ = v.AsBool(); }},
        {"WordWrap", [](auto& l, auto& v, auto&) { l.wordWrap_ = v.AsBool(); }},
        {"Transparent", [](auto& l, auto& v, auto&) { l.transparent_ = v.AsBool(); }},
        {"Alignment", [](auto& l, auto& v, auto&) { l.alignment_ = FromName(alignments, v.AsIdent(), "alignment"); }},
    };
    return properties.Set(*this, name, value, binder) || TGraphicControl::SetProperty(name, value, binder);
}

namespace {

class ButtonWidget : public QPushButton {
public:
    explicit ButtonWidget(TButton* button) : button_(button)
    {
        // Without tracking, Qt reports moves only while a mouse button is held, and hints need
        // plain hovering.
        setMouseTracking(true);
        // Enter presses the button that has the focus; Escape is left alone.
        setAutoDefault(true);
        connect(this, &QPushButton::clicked, [this] { button_->Click(); });
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        Application->Hints().MouseOver(button_, event->globalPosition().toPoint());
        QPushButton::mouseMoveEvent(event);
    }

private:
    TButton* button_;
};

}  // namespace

// The widget receives this before the button is fully built, so its constructor may only store the
// pointer.
TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, new ButtonWidget(this)) {}

void TButton::SetCaption(std::string caption)
{
    caption_ = std::move(caption);
    static_cast<QPushButton*>(Widget())->setText(QString::fromStdString(caption_));
}

void TButton::Click()
{
    // Zero leaves the form's result alone. Otherwise the nearest form up the parent chain gets it,
    // however deeply the button is nested; with no form above, only the handler runs.
    if (modalResult_ != 0) {
        TWinControl* p = Parent();
        while (p && !dynamic_cast<TForm*>(p))
            p = p->Parent();
        if (p)
            static_cast<TForm*>(p)->SetModalResult(modalResult_);
    }
    TControl::Click();
}

bool TButton::SetProperty(std::string_view name, const FormValue& value, FormBinder& binder)
{
    static const PropertyTable<TButton> properties = {
        {"Caption", [](auto& b, auto& v, auto&) { b.SetCaption(v.AsString()); }},
        {"ModalResult", [](auto& b, auto& v, auto&) { b.SetModalResult(v.AsInt()); }},
    };
    return properties.Set(*this, name, value, binder) || TWinControl::SetProperty(name, value, binder);
}

void TButton::Loaded()
{
    Widget()->setFont(Font().ToQFont());
}
