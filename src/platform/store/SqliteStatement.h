#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace qw {

// Owns one prepared sqlite3 statement (finalized on destruction). Parameters are always bound, never
// spliced into SQL text. Parameter and column indexes follow sqlite: parameters from 1, columns from 0.
class SqliteStatement
{
public:
    SqliteStatement() = default;
    explicit SqliteStatement(sqlite3_stmt *statement) : statement_(statement) {}
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const { return statement_ != nullptr; }

    // Binds a storage value: an invalid QVariant binds NULL; integers and booleans bind as integers,
    // doubles as reals, QString as text and QByteArray as a blob.
    void bind(int parameter, const QVariant &value);
    void bindInt64(int parameter, qint64 value);
    void bindText(int parameter, const QString &value);

    // Returns SQLITE_ROW, SQLITE_DONE or an sqlite error code.
    int step();
    // Makes the statement ready to run again with new bindings.
    void reset();

    bool columnIsNull(int column) const;
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    QString columnText(int column) const;
    QByteArray columnBlob(int column) const;
    // The column's bytes without a copy; valid until the statement steps or resets.
    QByteArrayView columnBytes(int column) const;

private:
    sqlite3_stmt *statement_ = nullptr;
};

} // namespace qw
