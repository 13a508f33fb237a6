#include "platform/vcl/StdCtrls.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "platform/vcl/Application.h"
#include "platform/vcl/Forms.h"

void TLabel::SetCaption(std::string caption)
{
    caption_ = std::move(caption);
    AdjustBounds();
    Invalidate();
}

int TLabel::TextFlags() const
{
    int flags = Qt::AlignTop | (wordWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine);
    switch (alignment_) {
    case TAlignment::taCenter:
        return flags | Qt::AlignHCenter;
    case TAlignment::taRightJustify:
        return flags | Qt::AlignRight;
    default:
        return flags | Qt::AlignLeft;
    }
}

void TLabel::AdjustBounds()
{
    if (!autoSize_ || !loaded_)
        return;
    QFontMetrics metrics(Font().ToQFont());
    QString text = QString::fromStdString(caption_);
    if (wordWrap_) {
        QRect r = metrics.boundingRect(QRect(0, 0, std::max(1, Width()), 100000), TextFlags(), text);
        SetBounds(Left(), Top(), Width(), r.height());
    } else {
        SetBounds(Left(), Top(), metrics.horizontalAdvance(text), metrics.height());
    }
}

void TLabel::Loaded()
{
    loaded_ = true;
    AdjustBounds();
}

void TLabel::Paint(QPainter& painter)
{
    QRect r(0, 0, Width(), Height());
    if (!transparent_)
        painter.fillRect(r, ToQColor(Color()));
    painter.setFont(Font().ToQFont());
    painter.setPen(ToQColor(Font().Color));
    painter.drawText(r, TextFlags(), QString::fromStdString(caption_));
}

bool TLabel::SetProperty(std::string_view name, const FormValue& value, FormBinder& binder)
{
    if (name == "Caption") {
        SetCaption(value.AsString());
    } else if (name == "AutoSize") {
        autoSize_ = value.AsBool();
    } else if (name == "WordWrap") {
        wordWrap_ = value.AsBool();
    } else if (name == "Transparent") {
        transparent_ = value.AsBool();
    } else if (name == "Alignment") {
        const std::string& a = value.AsIdent();
        if (a == "taLeftJustify")
            alignment_ = TAlignment::taLeftJustify;
        else if (a == "taRightJustify")
            alignment_ = TAlignment::taRightJustify;
        else if (a == "taCenter")
            alignment_ = TAlignment::taCenter;
        else
            throw FormValueError("unknown alignment " + a);
    } else {
        return TGraphicControl::SetProperty(name, value, binder);
    }
    return true;
}

namespace {

class ButtonWidget : public QPushButton {
public:
    explicit ButtonWidget(TButton* button) : button_(button)
    {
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

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner, new ButtonWidget(this)) {}

void TButton::SetCaption(std::string caption)
{
    caption_ = std::move(caption);
    static_cast<QPushButton*>(Widget())->setText(QString::fromStdString(caption_));
    Widget()->setAccessibleName(QString::fromStdString(caption_).remove('&'));
}

void TButton::Click()
{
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
    if (name == "Caption")
        SetCaption(value.AsString());
    else if (name == "ModalResult")
        SetModalResult(value.AsInt());
    else
        return TWinControl::SetProperty(name, value, binder);
    return true;
}

void TButton::Loaded()
{
    Widget()->setFont(Font().ToQFont());
}
