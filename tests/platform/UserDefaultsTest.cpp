/*
 * Checks a settings store that keeps values in an INI file, with registered defaults beneath them
 * and a separate set of initial values. The tests write through one UserDefaults, or put raw text
 * in the file, and read through an instance on the same path. Numbers and booleans parsed from the
 * file arrive as strings and are converted by the typed getters, while unsuitable or missing
 * values read as 0, false or nullopt.
 */
#include "platform/UserDefaults.h"

#include "support/TemporaryFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using qw::UserDefaults;

namespace {

class UserDefaultsTest : public ::testing::Test
{
protected:
    QString file() const { return folder.filePath(QStringLiteral("settings.ini")); }

    // Writes, then opens the file again. (QSettings keeps a parsed file cached within the process.)
    std::unique_ptr<UserDefaults> persistedAndReopened(const QVariantMap &values)
    {
        {
            // The inner scope destroys the writer before the file is opened again; QSettings
            // writes pending changes at the latest when it is destroyed.
            UserDefaults writer(file());
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                writer.setValue(it.key(), it.value());
        }
        return std::make_unique<UserDefaults>(file());
    }

    TemporaryFolder folder;
};

TEST_F(UserDefaultsTest, TypedGettersConvertTheStringsOfAnIniFile)
{
    // As an earlier run left it: QSettings writes numbers and booleans as bare text.
    QFile ini(file());
    // The raw file is written before a UserDefaults exists on this path, so the values have to be
    // parsed from text.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nwidth=30\nscale=1.5\nflagOn=true\nflagOff=false\nnumericFlag=1\nname=paper2\n");
    ini.close();

    const UserDefaults defaults(file());
    // The untyped value is still the string 30; conversion is left to the typed getters.
    EXPECT_EQ(defaults.value(QStringLiteral("width")).metaType().id(), QMetaType::QString);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("width")), 30);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey(QStringLiteral("scale")), 1.5);
    // As an integer, 1.5 is cut to 1.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("scale")), 1);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("flagOn")));
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("flagOff")));
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("numericFlag")));
    // The word true counts as 1, and in the next check a nonzero number such as 30 counts as true.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("flagOn")), 1);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("width")));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("name")), QStringLiteral("paper2"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("width")), QStringLiteral("30"));
}

TEST_F(UserDefaultsTest, ValuesSurviveReopeningTheFile)
{
    // The byte value holds a zero and states its length, since the literal would otherwise end at
    // that zero.
    const auto defaults = persistedAndReopened({
        {QStringLiteral("width"), 30},
        {QStringLiteral("flagOn"), true},
        {QStringLiteral("name"), QStringLiteral("paper2")},
        {QStringLiteral("bytes"), QByteArray("\x00\x01\xff", 3)},
    });
    EXPECT_EQ(defaults->integerForKey(QStringLiteral("width")), 30);
    EXPECT_TRUE(defaults->boolForKey(QStringLiteral("flagOn")));
    EXPECT_EQ(defaults->stringForKey(QStringLiteral("name")), QStringLiteral("paper2"));
    EXPECT_EQ(defaults->dataForKey(QStringLiteral("bytes")), QByteArray("\x00\x01\xff", 3));
    EXPECT_TRUE(defaults->isPersisted(QStringLiteral("bytes")));
}

TEST_F(UserDefaultsTest, MissingOrMistypedValuesReadAsTheNeutralValue)
{
    const auto defaults = persistedAndReopened({
        {QStringLiteral("word"), QStringLiteral("wide")},
        {QStringLiteral("bytes"), QByteArray("abc")},
        {QStringLiteral("map"), QVariantMap{{QStringLiteral("a"), 1}}},
    });
    // A missing key, a word and raw bytes must read alike. The trace names the key in a failure,
    // as the three share their checks.
    for (const QString &key : {QStringLiteral("missing"), QStringLiteral("word"), QStringLiteral("bytes")}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(defaults->integerForKey(key), 0);
        EXPECT_FALSE(defaults->boolForKey(key));
        EXPECT_EQ(defaults->doubleForKey(key), 0.0);
    }
    EXPECT_EQ(defaults->stringForKey(QStringLiteral("missing")), std::nullopt);
    // Text and bytes are kept apart: what was stored as bytes is not readable as a string, nor the
    // word as data.
    EXPECT_EQ(defaults->stringForKey(QStringLiteral("bytes")), std::nullopt);
    EXPECT_EQ(defaults->stringForKey(QStringLiteral("map")), std::nullopt);
    EXPECT_EQ(defaults->dataForKey(QStringLiteral("word")), std::nullopt);
    EXPECT_EQ(defaults->dataForKey(QStringLiteral("missing")), std::nullopt);
    EXPECT_FALSE(defaults->contains(QStringLiteral("missing")));
}

TEST_F(UserDefaultsTest, PersistedValuesLieAboveRegisteredDefaultsAndInitialValuesStandApart)
{
    UserDefaults defaults(file());
    const QVariantMap registered{{QStringLiteral("pageBorderWidth"), 30}, {QStringLiteral("textLines"), true}};
    defaults.registerDefaults(registered);
    defaults.setInitialValues({{QStringLiteral("pageBorderWidth"), 99}});

    // The registered 30 is read, not the initial 99: initial values are no layer of the lookup and
    // are asked for through initialValues().
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("pageBorderWidth")), 30);
    // contains() looks at the registered layer too, while isPersisted() leaves it out.
    EXPECT_TRUE(defaults.contains(QStringLiteral("textLines")));
    EXPECT_FALSE(defaults.isPersisted(QStringLiteral("textLines")));
    EXPECT_EQ(defaults.initialValues().value(QStringLiteral("pageBorderWidth")).toInt(), 99);

    defaults.setValue(QStringLiteral("pageBorderWidth"), 12);
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("pageBorderWidth")), 12);
    // Removing the persisted 12 uncovers the registered 30 again.
    defaults.remove(QStringLiteral("pageBorderWidth"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("pageBorderWidth")), 30);

    // Registered defaults and initial values are never written to the file.
    defaults.sync();
    UserDefaults reopened(file());
    EXPECT_FALSE(reopened.contains(QStringLiteral("textLines")));
    EXPECT_TRUE(reopened.initialValues().isEmpty());
}

TEST_F(UserDefaultsTest, ChangeSignalCarriesTheKey)
{
    UserDefaults defaults(file());
    QStringList keys;
    QObject::connect(&defaults, &UserDefaults::valueChanged, [&](const QString &key) { keys.append(key); });

    defaults.setValue(QStringLiteral("colorScheme"), 2);
    defaults.remove(QStringLiteral("colorScheme"));
    defaults.remove(QStringLiteral("colorScheme")); // nothing left to remove: no signal
    defaults.registerDefaults({{QStringLiteral("timeFormat"), QStringLiteral("hh:mm")}});
    defaults.registerDefaults({{QStringLiteral("timeFormat"), QStringLiteral("hh:mm")}}); // unchanged
    // Three signals come from five calls: the write, the first removal and the first registration.
    // A new registered default is announced just like a write.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("colorScheme"), QStringLiteral("colorScheme"), QStringLiteral("timeFormat")}));
}

} // namespace
