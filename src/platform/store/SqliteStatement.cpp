/*
 * Wraps a prepared statement so that values go in through the bind methods, step() runs it or
 * moves to the next row, and the column methods read the current row. After reset() the same
 * statement can be bound and run again. Results of sqlite's bind calls are not passed on, so
 * callers learn of errors from step().
 */
#include "platform/store/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

namespace qw {

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(statement_);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : statement_(std::exchange(other.statement_, nullptr))
{
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = std::exchange(other.statement_, nullptr);
    }
    return *this;
}

void SqliteStatement::bind(int parameter, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_bind_null(statement_, parameter);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(statement_, parameter, value.toDouble());
        break;
    case QMetaType::QString:
        bindText(parameter, value.toString());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // A zero-length blob still binds as a blob, not as NULL: an empty value is not an absent one.
        sqlite3_bind_blob64(statement_, parameter, bytes.isNull() ? "" : bytes.constData(),
                            static_cast<sqlite3_uint64>(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        // Integers and booleans arrive here, so true is stored as 1.
        sqlite3_bind_int64(statement_, parameter, value.toLongLong());
        break;
    }
}

void SqliteStatement::bindInt64(int parameter, qint64 value)
{
    sqlite3_bind_int64(statement_, parameter, value);
}

void SqliteStatement::bindText(int parameter, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    // A null pointer would bind NULL, so a null QString is stored as empty text. SQLITE_TRANSIENT
    // makes sqlite copy the bytes, since utf8 is gone when this returns.
    sqlite3_bind_text64(statement_, parameter, utf8.isNull() ? "" : utf8.constData(),
                        static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int SqliteStatement::step()
{
    return sqlite3_step(statement_);
}

void SqliteStatement::reset()
{
    sqlite3_reset(statement_);
    // sqlite's reset keeps the bindings. Clearing them makes a parameter left unbound in the next
    // run NULL rather than the previous run's value.
    sqlite3_clear_bindings(statement_);
}

bool SqliteStatement::columnIsNull(int column) const
{
    // Ask this before reading the column as another type, because sqlite leaves the reported type
    // undefined after a conversion.
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

qint64 SqliteStatement::columnInt64(int column) const
{
    return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::columnDouble(int column) const
{
    return sqlite3_column_double(statement_, column);
}

QString SqliteStatement::columnText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement_, column));
    // Has to follow sqlite3_column_text: the size then counts the UTF-8 bytes of the converted
    // text.
    const int size = sqlite3_column_bytes(statement_, column);
    return text ? QString::fromUtf8(text, size) : QString();
}

QByteArray SqliteStatement::columnBlob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    // sqlite gives a null pointer for NULL and for a zero-length blob; both become an empty,
    // non-null array, and columnIsNull() tells them apart.
    return data ? QByteArray(data, size) : QByteArray("");
}

QByteArrayView SqliteStatement::columnBytes(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(statement_, column));
    return QByteArrayView(data, data ? sqlite3_column_bytes(statement_, column) : 0);
}

} // namespace qw
