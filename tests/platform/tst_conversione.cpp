/*
 * Checks one rule for reading numbers and dates from text, approached three ways:
 * db::conv::parseNumber, parseDateTime and parseDate called directly; a db::Value built from the
 * same text and converted; and db::detail::compareValues setting that text against a number. Each
 * data row gives a text and its expected result. A refused number is marked by a false flag, and a
 * refused date by an invalid QDateTime. The test functions check that all three ways agree with
 * that row.
 */
#include "TestRegistry.h"
#include "platform/db/Conversione.h"
#include "platform/db/Criteria.h"
#include "platform/db/Value.h"

#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;
using db::Value;

// The one number and date rule, seen through every door that uses it: the parser itself, a
// Value's conversion and a filter's comparison of a text with a number.
class TestConversione : public QObject {
    Q_OBJECT
private slots:
    void numbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("number");
        QTest::newRow("plain") << u"42"_s << true << 42.0;
        QTest::newRow("blanks around") << u"  7 "_s << true << 7.0;
        QTest::newRow("negative") << u"-3"_s << true << -3.0;
        QTest::newRow("leading zeros, plus sign") << u"+007"_s << true << 7.0;
        // Fifteen digits still fit a double exactly, so the exact QCOMPARE holds.
        QTest::newRow("fifteen digits") << u"-999999999999999"_s << true << -999999999999999.0;
        // Twenty digits go past the exact range of a double. The row expects the same rounding
        // that the literal itself gets.
        QTest::newRow("twenty digits") << u"12345678901234567890"_s << true << 12345678901234567890.0;
        QTest::newRow("sign alone") << u"-"_s << false << 0.0;
        // A comma is the decimal separator and a dot groups thousands: 1.234,5 is 1234.5 and
        // -1.234.567 is -1234567.
        QTest::newRow("italian decimal") << u"1,5"_s << true << 1.5;
        QTest::newRow("italian grouped") << u"1.234,5"_s << true << 1234.5;
        QTest::newRow("italian two groups") << u"-1.234.567"_s << true << -1234567.0;
        // The ambiguous ones: a dot before exactly three digits is Italian thousands.
        QTest::newRow("ambiguous 1.234") << u"1.234"_s << true << 1234.0;
        QTest::newRow("ambiguous 12.500") << u"12.500"_s << true << 12500.0;
        // Two or four digits after the dot cannot form a thousands group, so the dot is a decimal
        // point: 1.23 stays 1.23.
        QTest::newRow("not a group 1.23") << u"1.23"_s << true << 1.23;
        QTest::newRow("not a group 1.2345") << u"1.2345"_s << true << 1.2345;
        // A leading zero rules out grouping, so 0.500 is one half, not five hundred.
        QTest::newRow("leading zero 0.500") << u"0.500"_s << true << 0.5;
        // A first group of four digits is not Italian grouping, so the dot in 1234.567 is decimal.
        QTest::newRow("four digits first 1234.567") << u"1234.567"_s << true << 1234.567;
        QTest::newRow("c decimal") << u"1234.5"_s << true << 1234.5;
        QTest::newRow("c leading dot") << u".5"_s << true << 0.5;
        QTest::newRow("c exponent") << u"1e3"_s << true << 1000.0;
        // C grouping (a comma for thousands, a dot for decimals) is refused rather than guessed.
        QTest::newRow("mixed c grouping") << u"1,234.5"_s << false << 0.0;
        QTest::newRow("two dots not groups") << u"1.2.3"_s << false << 0.0;
        QTest::newRow("comma without digits") << u"12,"_s << false << 0.0;
        QTest::newRow("two commas") << u"1,2,3"_s << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("blank") << u"   "_s << false << 0.0;
        QTest::newRow("word") << u"abc"_s << false << 0.0;
        // inf and 1e999, which overflows a double, are refused even though a C-style parser would
        // accept them.
        QTest::newRow("inf") << u"inf"_s << false << 0.0;
        QTest::newRow("overflow") << u"1e999"_s << false << 0.0;
        // Any text after the digits makes the whole text no number.
        QTest::newRow("trailing text") << u"12 kg"_s << false << 0.0;
    }
    void numbers() {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, number);
        // The parser returns an empty optional for a refused text, so has_value() is compared with
        // the flag before the value is read.
        const std::optional<double> d = db::conv::parseNumber(text);
        QCOMPARE(d.has_value(), isNumber);
        if (isNumber)
            QCOMPARE(*d, number);
        // A Value and a filter read the text the same way.
        QCOMPARE(Value(text).toDouble(), isNumber ? number : 0.0);
        // Only readable texts are compared. A result of 0 means compareValues found the text equal
        // to the number it parses to.
        if (isNumber)
            QCOMPARE(db::detail::compareValues(Value(text), Value(number)), 0);
    }

    // Each row holds a text and the date-time it should give. An invalid QDateTime means the text
    // must be refused.
    void dates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: not a date
        // Builds a local date-time whose time parts default to midnight, so rows without a time
        // compare at 00:00:00.
        const auto d = [](int y, int m, int day, int h = 0, int mi = 0, int s = 0) {
            return QDateTime(QDate(y, m, day), QTime(h, mi, s));
        };
        QTest::newRow("italian") << u"31/01/2024"_s << d(2024, 1, 31);
        QTest::newRow("italian short parts") << u"1/2/2024"_s << d(2024, 2, 1);
        // Day first wins where both orders would make a date.
        QTest::newRow("ambiguous 02/03") << u"02/03/2024"_s << d(2024, 3, 2);
        // Fifteen is no month, and month-first reading is never tried, so this text is refused.
        QTest::newRow("month-first only is no date") << u"01/15/2020"_s << QDateTime();
        QTest::newRow("italian with dashes") << u"31-01-2024"_s << d(2024, 1, 31);
        QTest::newRow("italian with dots") << u"31.01.2024"_s << d(2024, 1, 31);
        // A two-digit year is widened: 07 goes into the 2000s and 75 into the 1900s.
        QTest::newRow("two-digit year 2000s") << u"5/6/07"_s << d(2007, 6, 5);
        QTest::newRow("two-digit year 1900s") << u"5/6/75"_s << d(1975, 6, 5);
        QTest::newRow("italian with time") << u"31/01/2024 10:30"_s << d(2024, 1, 31, 10, 30);
        QTest::newRow("italian with seconds") << u"31/01/2024 10:30:15"_s << d(2024, 1, 31, 10, 30, 15);
        QTest::newRow("iso") << u"2024-01-31"_s << d(2024, 1, 31);
        QTest::newRow("iso with time") << u"2024-01-31 08:05:00"_s << d(2024, 1, 31, 8, 5);
        QTest::newRow("iso with T") << u"2024-01-31T08:05:09"_s << d(2024, 1, 31, 8, 5, 9);
        QTest::newRow("compact") << u"20240131"_s << d(2024, 1, 31);
        QTest::newRow("blanks around") << u" 31/01/2024 "_s << d(2024, 1, 31);
        QTest::newRow("no such day") << u"31/02/2024"_s << QDateTime();
        QTest::newRow("leap day") << u"29/02/2024"_s << d(2024, 2, 29);
        QTest::newRow("no leap day") << u"29/02/2023"_s << QDateTime();
        // The two separators must match, so a slash followed by a dash is refused.
        QTest::newRow("mixed separators") << u"31/01-2024"_s << QDateTime();
        QTest::newRow("three-digit year") << u"31/01/202"_s << QDateTime();
        QTest::newRow("bad time") << u"31/01/2024 25:00"_s << QDateTime();
        // An input mask whose digits are all blanks is refused like empty text.
        QTest::newRow("empty mask") << u"  /  /    "_s << QDateTime();
        QTest::newRow("word") << u"ieri"_s << QDateTime();
        // A four-digit number is not read as a compact date, unlike the eight-digit row above.
        QTest::newRow("number") << u"1234"_s << QDateTime();
    }
    void dates() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        // parseDate returns the date part only. For refused rows, expected.date() is an invalid
        // QDate, so refusal is checked there too.
        QCOMPARE(db::conv::parseDateTime(text), expected);
        QCOMPARE(Value(text).toDateTime(), expected);
        QCOMPARE(db::conv::parseDate(text), expected.date());
    }
};

// The class is passed to QD_TEST. The .moc include is needed because a Q_OBJECT class is declared
// in this .cpp file.
QD_TEST(TestConversione)
#include "tst_conversione.moc"
