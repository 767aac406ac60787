#pragma once

#include <QDate>
#include <QDateTime>
#include <QStringView>
#include <optional>

// The one place that turns text into numbers and dates. Every layer (values, filters, the
// recordset's columns, the loaders, the date box) converts through here, so "1.234" means the
// same everywhere.
namespace db::conv {

// Numbers: leading and trailing blanks are ignored, then the Italian form is tried first and the
// C form second.
//   Italian: optional sign, digits with '.' between groups of exactly three ("1.234.567", the first
//            group 1-3 digits not starting with 0) or plain digits, then optionally ',' and digits.
//   C:       optional sign, digits with an optional '.' fraction, optional exponent ("1234.5",
//            "1e3", ".5").
// So "1.234" is 1234 (Italian thousands), "1.23" and "0.500" are 1.23 and 0.5 (not a grouping),
// "1,5" is 1.5, "1.234,5" is 1234.5; "1,234.5", "1.2.3", "12,", "" and non-finite results are
// not numbers.
std::optional<double> parseNumber(QStringView text);

// Dates: blanks ignored; Italian day-first forms first ("31/1/2024", "31/01/2024 10:30[:15]",
// also with '-' or '.' between the parts when the year comes last; a two-digit year is 19xx
// from 30 up, 20xx below), then ISO ("2024-01-31", "2024-01-31 10:30:15", with 'T') and
// "20240131". Invalid days ("31/02/2024") are not dates. A date without a time is at midnight.
QDateTime parseDateTime(QStringView text);
// The same, as a day and a time of day, without going through the time zone: quicker, and a
// time inside a daylight-saving change stays as written. False when the text is no date.
bool parseDateParts(QStringView text, QDate* date, QTime* time);
inline QDate parseDate(QStringView text) {
    QDate date;
    QTime time;
    return parseDateParts(text, &date, &time) ? date : QDate();
}

} // namespace db::conv
