#pragma once
// The top-level window of a form: internal to the form and control layer, which the
// windows reach only through TForm.
#include <QWidget>

class ControlSurface;
class TForm;

// An optional menu bar over the client area.
class FormWindow : public QWidget {
public:
    explicit FormWindow(TForm* form);

    TForm* Form() const { return form_; }
    ControlSurface* Client() const { return client_; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TForm* form_;
    ControlSurface* client_;
};
