#pragma once

#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>

// The number and date conversions of the classic runtime that the program's rules rely on.
namespace core {

// Reads the leading number of a text: blanks anywhere are skipped, "." is the decimal point,
// an exponent (E or D) and the prefixes &H / &O are understood; reading stops at the first
// other character. No number gives 0.
double Val(QStringView text);

// Rounds to the nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
// Outside the type's range, or for NaN, the result is 0 and *ok is false.
qint32 CLng(double value, bool* ok = nullptr);
qint16 CInt(double value, bool* ok = nullptr);

// A text that reads as a number by the program's one rule (db::conv::parseNumber: Italian
// "1.234,5" first, then C "1234.5"); nothing for any other text.
std::optional<double> numeroDaTesto(QStringView text);

// Formats a number with a pattern of "#" and "0" placeholders, "," (thousands grouping, or
// a division by 1000 when it stands right before the decimal point or at the end) and "."
// (decimal point). The output is always Italian: "##,##0.00" shows 1234.5 as 1.234,50,
// "##,##.00" shows 0 as ",00". Rounding is half away from zero on the value's 15 significant
// digits. Other characters before or after the placeholders are copied.
QString formatNumber(double value, QStringView pattern);

// Formats a date with d, dd, m, mm, yy, yyyy (any case); other characters are copied.
// An invalid date gives the empty text.
QString formatDate(QDate date, QStringView pattern);

} // namespace core
