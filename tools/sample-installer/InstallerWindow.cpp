/*
 * Shows a small fixed-size window that acts out an installation. The constructor styles and builds
 * the widgets, then starts a repeating timer, and each timeout moves the progress bar one step.
 * The bar's own value is the only record of progress, so there is no separate counter to keep in
 * step. Once the bar is full, the timer stops and the hidden button appears.
 */
#include "InstallerWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// About four seconds from empty to full.
constexpr int stepMs = 40;
// Also the bar's maximum, so one tick is one percent: 100 ticks of 40 ms make 4000 ms.
constexpr int steps = 100;

// The #title and #status rules match the object names set in BuildLayout; change both together or
// the style silently stops applying.
const char* const installerStyle = R"(
    QWidget { background: #14161f; color: #e6e8f0; font-family: "DejaVu Sans"; }
    QLabel#title { font-size: 18px; font-weight: bold; color: #f2c14e; }
    QLabel#status { font-size: 12px; color: #9aa0b4; }
    QProgressBar { border: 1px solid #3a3f55; border-radius: 6px; background: #1e2130;
                   height: 18px; text-align: center; color: #e6e8f0; }
    QProgressBar::chunk { border-radius: 5px;
                          background: qlineargradient(x1:0, y1:0, x2:1, y2:0,
                                                      stop:0 #d9822b, stop:1 #f2c14e); }
    QPushButton { background: #2a2f45; border: 1px solid #f2c14e; border-radius: 5px;
                  padding: 6px 22px; color: #f2c14e; font-weight: bold; }
    QPushButton:hover { background: #3a4060; }
)";

}  // namespace

InstallerWindow::InstallerWindow(const QString& packageName)
{
    setWindowTitle(packageName);
    setStyleSheet(installerStyle);
    // Sets status_, progress_ and close_, which hold no valid pointer before this and which Step
    // dereferences.
    BuildLayout(packageName);
    connect(&ticker_, &QTimer::timeout, this, [this] { Step(); });
    ticker_.start(stepMs);
}

void InstallerWindow::BuildLayout(const QString& packageName)
{
    // Every widget here gets the window as parent, so Qt deletes them with it.
    auto* title = new QLabel(QStringLiteral("Installing %1...").arg(packageName), this);
    title->setObjectName("title");
    title->setWordWrap(true);
    status_ = new QLabel(QStringLiteral("Copying game files"), this);
    status_->setObjectName("status");
    progress_ = new QProgressBar(this);
    progress_->setRange(0, steps);
    progress_->setValue(0);
    close_ = new QPushButton(QStringLiteral("Close"), this);
    // Its room is kept while hidden, so nothing moves when it shows up.
    QSizePolicy policy = close_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    close_->setSizePolicy(policy);
    close_->setVisible(false);
    connect(close_, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 24);
    layout->setSpacing(14);
    layout->addWidget(title);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addWidget(close_, 0, Qt::AlignRight);
    setFixedSize(440, 190);
}

void InstallerWindow::Step()
{
    progress_->setValue(progress_->value() + 1);
    // The tick that moves 99 to 100 is the first to get past this test.
    if (progress_->value() < steps)
        return;
    // Finished: stop ticking so the idle window wakes nobody.
    ticker_.stop();
    status_->setText(QStringLiteral("Done. This sample package installs nothing."));
    close_->setVisible(true);
    close_->setDefault(true);
    close_->setFocus();
}
