#pragma once
// A disc in a temporary folder, made the current directory while a test runs, and a
// file-open component set up as the More Games command sets its dialog.
#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <string>

#include "platform/vcl/Dialogs.h"

class DiscFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(disc_.isValid());
        previous_ = QDir::currentPath();
        QDir::setCurrent(disc_.path());
        dialog_.SetFilter("Self Installable Games (*.qvx, *.exe, *.url)|*.QVX|*.exe|*.url");
        dialog_.SetDefaultExt("*.qvx");
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    QString Path(const QString& relative) const { return QDir(disc_.path()).filePath(relative); }
    std::string PathS(const QString& relative) const { return Path(relative).toStdString(); }

    QTemporaryDir disc_;
    QString previous_;
    TOpenDialog dialog_{nullptr};
};
