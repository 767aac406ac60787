#pragma once

#include <QString>

namespace db {

enum class ErrorCode {
    None,
    NotOpen,             // the connection or recordset is closed
    NoCurrentRow,        // BOF or EOF, or the current row was deleted
    RowDeletedElsewhere, // an update or delete found no row to change
    RowChangedElsewhere, // the row was changed by another program since it was read
    DuplicateKey,        // a primary or unique key refused the row
    BadValue,            // text too long, a value of the wrong type, a required value missing
    Locked,              // another program holds the database
    UnknownField,        // no column of that name
    Sql,                 // any other database or syntax error
};

// The outcome of a database call. `number` is the error number the program shows to the user
// (the classic one where the program's messages rely on it), `text` its description.
struct [[nodiscard]] Status {
    ErrorCode code = ErrorCode::None;
    int number = 0;
    QString text;

    bool ok() const { return code == ErrorCode::None; }
    explicit operator bool() const { return ok(); }

    static Status success() { return {}; }
    static Status error(ErrorCode code, QString text);
    static Status error(ErrorCode code, int number, QString text) { return {code, number, std::move(text)}; }
};

// The numbers shown for each kind of failure.
namespace errnum {
inline constexpr int RowDeletedElsewhere = -2147217864; // 0x80040E38
inline constexpr int DuplicateKey = -2147467259;        // 0x80004005
inline constexpr int Generic = -2147467259;             // 0x80004005
inline constexpr int BadValue = -2147217887;            // 0x80040E21
inline constexpr int NoCurrentRow = 3021;
inline constexpr int NotOpen = 3704;
inline constexpr int UnknownField = 3265;
inline constexpr int BadArgument = 3001;
} // namespace errnum

} // namespace db
