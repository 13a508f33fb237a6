#pragma once
// Helpers for tests that drive real windows on the offscreen platform.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>

#include "platform/vcl/Application.h"
#include "support/Wait.h"
#include "windows/Descriptions.h"

// What an error box said, read when it appears and then dismissed with OK.
struct BoxSeen {
    bool shown = false;
    std::string title;
    std::string text;
    bool stopIcon = false;
};

// Watches for the next message box and answers it with OK.
inline void AnswerNextBox(BoxSeen& seen)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &seen] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen.shown = true;
            seen.title = box->windowTitle().toStdString();
            seen.text = box->text().toStdString();
            seen.stopIcon = box->icon() == QMessageBox::Critical;
            poll->deleteLater();
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll->start(10);
}

// Puts a text in place of one window's description while it lives; every other window
// reads the description built into the program.
class ReplacedDescriptions {
public:
    ReplacedDescriptions(std::string module, std::string text)
    {
        Application->SetDescriptions([module = std::move(module), text = std::move(text)](const std::string& name) {
            return name == module ? text : BuiltInDescription(name);
        });
    }
    ~ReplacedDescriptions() { Application->SetDescriptions({}); }
    ReplacedDescriptions(const ReplacedDescriptions&) = delete;
    ReplacedDescriptions& operator=(const ReplacedDescriptions&) = delete;
};
