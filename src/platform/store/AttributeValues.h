#pragma once

#include "platform/store/AttributeDescription.h"

#include <QVariant>

namespace qw {

class SqliteStatement;

// Conversions of attribute values between the generic API, memory and the SQLite file.

// Converts a value handed to setValue into the attribute's canonical form (see AttributeType). An
// invalid or null QVariant means "absent". Integers are clamped to their type's range and Int16,
// Int32 and Int64 truncate fractions toward zero; strings get lone surrogates replaced, as the file holds
// UTF-8 (withLoneSurrogatesReplaced). Returns false (and leaves `converted` alone) when the
// value cannot become that type.
bool coerceAttributeValue(AttributeType type, const QVariant &value, QVariant *converted);

// The value as bound into SQLite: qint64, double, QString, QByteArray, or invalid for NULL.
QVariant storageValue(AttributeType type, const QVariant &value);

// Reads column `column` of the current row as an attribute value. Values of the wrong kind (a damaged
// or foreign file) read as absent or are converted by sqlite's own rules; they never fail.
QVariant readAttributeColumn(const SqliteStatement &row, int column, AttributeType type);

// Whether two canonical values are the same (absent equals only absent).
bool sameAttributeValue(const QVariant &a, const QVariant &b);

} // namespace qw
