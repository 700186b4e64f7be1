#pragma once

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>
#include <sqlite3.h>

// A plain SQLite connection to a store, as another program would have; failures fail the test.
struct PlainSqliteConnection
{
    explicit PlainSqliteConnection(const QString &path, int openFlags = SQLITE_OPEN_READWRITE)
    {
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db, openFlags, nullptr), SQLITE_OK);
    }
    ~PlainSqliteConnection() { sqlite3_close_v2(db); }
    PlainSqliteConnection(const PlainSqliteConnection &) = delete;
    PlainSqliteConnection &operator=(const PlainSqliteConnection &) = delete;

    void run(const QByteArray &sql)
    {
        char *message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
    }

    // The first column of the first row `sql` gives, or "<failed>".
    QString text(const char *sql) const
    {
        sqlite3_stmt *statement = nullptr;
        QString value = QStringLiteral("<failed>");
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return value;
    }

    sqlite3 *db = nullptr;
};
