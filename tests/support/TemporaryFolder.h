#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A fresh folder per test, removed with everything in it when the test ends.
class TemporaryFolder
{
public:
    TemporaryFolder() { EXPECT_TRUE(folder_.isValid()) << "Could not create a temporary folder."; }

    QString path() const { return folder_.path(); }
    QString filePath(const QString &name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
};
