/*
 * Inline helpers that turn a name, a type and a width into a Column, a list of names into a key
 * list, and these into a Table, so that each table in declareTables is stated in one expression.
 * Every column helper goes through col, the one place that makes Boolean columns NOT NULL with
 * default 0; ynNull then takes both back.
 */
#pragma once

#include "data/Schema.h"

// Short builders used only by the declaration files of the schema.
namespace data::schema::build {

inline Column col(const char16_t* name, ColType type, int width = 0) {
    Column c;
    c.name = QString::fromUtf16(name);
    c.type = type;
    c.width = width;
    // A yes/no column written without a value therefore reads as 0, not Null; the width stays 0
    // because it counts only for VarChar.
    if (type == ColType::Boolean) {
        c.notNull = true;
        c.defaultSql = QStringLiteral("0");
    }
    return c;
}

inline Column txt(const char16_t* name, int width) {
    return col(name, ColType::VarChar, width);
}
inline Column memo(const char16_t* name) {
    return col(name, ColType::Memo);
}
inline Column i8(const char16_t* name) {
    return col(name, ColType::TinyInt);
}
inline Column i16(const char16_t* name) {
    return col(name, ColType::SmallInt);
}
inline Column i32(const char16_t* name) {
    return col(name, ColType::Integer);
}
inline Column dbl(const char16_t* name) {
    return col(name, ColType::Double);
}
inline Column yn(const char16_t* name) {
    return col(name, ColType::Boolean);
}
// A yes/no column whose Null means something of its own.
inline Column ynNull(const char16_t* name) {
    // Built through col and then stripped, so it keeps the Boolean type and its SQL type while
    // allowing Null and having no default.
    Column c = col(name, ColType::Boolean);
    c.notNull = false;
    c.defaultSql.clear();
    return c;
}
inline Column date(const char16_t* name) {
    return col(name, ColType::DateText);
}
inline Column blob(const char16_t* name) {
    return col(name, ColType::Blob);
}

// Converts each literal in turn, so the list keeps the given order; for a key that order is the
// order of its columns.
inline QStringList keys(std::initializer_list<const char16_t*> names) {
    QStringList out;
    for (const char16_t* n : names)
        out << QString::fromUtf16(n);
    return out;
}

// The fields left out here keep their defaults, so workTable is false; work copies set it on the
// returned Table.
inline Table table(const char16_t* name, QList<Column> columns, QStringList primaryKey,
                   QList<QStringList> uniqueKeys = {}, QList<QStringList> indexes = {}) {
    Table t;
    t.name = QString::fromUtf16(name);
    t.columns = std::move(columns);
    t.primaryKey = std::move(primaryKey);
    t.uniqueKeys = std::move(uniqueKeys);
    t.indexes = std::move(indexes);
    return t;
}

// Declared in SchemaTables.cpp and SchemaViews.cpp.
QList<Table> declareTables();
QList<View> declareViews();

} // namespace data::schema::build
