#pragma once

#include "model/StoredValues.h"
#include "model/settings/ApplicationDefaults.h"
#include "platform/UserDefaults.h"
#include "support/TemporaryFolder.h"
#include "support/TestSettings.h"

#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

namespace prefstest {

// Application preferences in a file of the test's own, with the defaults registered as at launch.
class ApplicationPreferencesTest : public ::testing::Test
{
protected:
    qw::UserDefaults &user() { return defaults->userDefaults(); }

    // The keys that reached the preferences file.
    QStringList writtenKeys()
    {
        user().sync();
        QSettings file(folder.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat);
        return file.allKeys();
    }

    template<typename T>
    void store(const QString &key, const T &value, const char *transformer)
    {
        user().setValue(key, qw::storedvalues::encode(value, transformer));
    }

    TemporaryFolder folder;
    qw::test::TestApplicationDefaults defaults{folder.filePath(QStringLiteral("preferences.ini"))};
};

} // namespace prefstest
