#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// Starts this test executable again as `child`, running only the disabled tests that `filter` names, with
// `variables` added to its environment, and waits until the child prints "changing": from then on it holds
// what it was asked to hold (a write lock, an open transaction) until it is killed.
inline void startChildTest(QProcess &child, const QString &filter, const std::vector<std::pair<QString, QString>> &variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : variables)
        environment.insert(name, value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + filter});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    while (!output.contains("changing\n") && child.waitForReadyRead(30000))
        output += child.readAllStandardOutput();
    ASSERT_TRUE(output.contains("changing\n")) << output.toStdString();
}

inline void killChildTest(QProcess &child)
{
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
}
