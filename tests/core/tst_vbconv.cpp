/*
 * Pins down the conversion helpers in core with data-driven Qt tests. Covered are Val's lenient
 * prefix parsing, half-to-even rounding with range flags in CLng and CInt, the stricter
 * numeroDaTesto, and the pattern formatters formatNumber and formatDate. Each *_data slot lists
 * inputs with expected results, and its partner slot fetches one row and compares. A new case
 * therefore needs only a newRow line. Expected number strings use a comma for decimals and a point
 * for grouping.
 */
#include "TestRegistry.h"
#include "core/VbConv.h"

#include <QTest>
#include <cmath>

using namespace Qt::StringLiterals;

class TestVbConv : public QObject {
    Q_OBJECT
private slots:
    void val_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        // Val skips blanks anywhere and stops at the first character that cannot extend the
        // number, so "42abc7" gives 42. A comma is not a decimal mark, and text with no leading
        // number gives 0.
        QTest::newRow("integer") << u"123"_s << 123.0;
        QTest::newRow("decimal point") << u"12.5"_s << 12.5;
        QTest::newRow("comma stops") << u"12,5"_s << 12.0;
        QTest::newRow("blanks anywhere skipped") << u"  1 2 3"_s << 123.0;
        QTest::newRow("stops at first other character") << u"42abc7"_s << 42.0;
        QTest::newRow("sign") << u"-7.25"_s << -7.25;
        QTest::newRow("plus sign") << u"+3"_s << 3.0;
        QTest::newRow("exponent") << u"1.5E3"_s << 1500.0;
        QTest::newRow("D exponent") << u"2d2"_s << 200.0;
        // An exponent marker with no digits after it is dropped, leaving 7.
        QTest::newRow("exponent without digits ignored") << u"7e"_s << 7.0;
        QTest::newRow("second point stops") << u"1.2.3"_s << 1.2;
        QTest::newRow("leading point") << u".5"_s << 0.5;
        QTest::newRow("no number") << u"abc"_s << 0.0;
        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("hex") << u"&HFF"_s << 255.0;
        // 0xFFFF is 65535, which as a signed 16-bit value is 65535 − 65536 = −1, whereas &HFF
        // gives a plain 255.
        QTest::newRow("hex 16-bit negative") << u"&HFFFF"_s << -1.0;
        QTest::newRow("octal") << u"&O17"_s << 15.0;
        QTest::newRow("leading zeros") << u"007"_s << 7.0;
    }
    void val() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(core::Val(text), expected);
    }

    void rounding_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("lng");
        QTest::addColumn<bool>("lngOk");
        QTest::addColumn<int>("intValue");
        QTest::addColumn<bool>("intOk");
        // Exact halves go to the nearest even integer: 2.5 gives 2, 3.5 gives 4, −2.5 gives −2,
        // 0.5 gives 0. Anything past the half, as 2.51, rounds normally.
        QTest::newRow("2.5 to even") << 2.5 << 2 << true << 2 << true;
        QTest::newRow("3.5 to even") << 3.5 << 4 << true << 4 << true;
        QTest::newRow("-2.5 to even") << -2.5 << -2 << true << -2 << true;
        QTest::newRow("0.5 to 0") << 0.5 << 0 << true << 0 << true;
        QTest::newRow("2.51 up") << 2.51 << 3 << true << 3 << true;
        QTest::newRow("-1.4") << -1.4 << -1 << true << -1 << true;
        // 32767.5 rounds to the even 32768. That fits CLng but exceeds the 16-bit maximum of
        // 32767, so CInt must report failure.
        QTest::newRow("32767.5 overflows 16 bit") << 32767.5 << 32768 << true << 0 << false;
        QTest::newRow("-32768 fits") << -32768.0 << -32768 << true << -32768 << true;
        // The even neighbour here is 2147483648, one past the 32-bit maximum, so both conversions
        // fail.
        QTest::newRow("2147483647.5 overflows") << 2147483647.5 << 0 << false << 0 << false;
        QTest::newRow("nan") << std::nan("") << 0 << false << 0 << false;
    }
    void rounding() {
        QFETCH(double, value);
        QFETCH(int, lng);
        QFETCH(bool, lngOk);
        QFETCH(int, intValue);
        QFETCH(bool, intOk);
        // The flag starts as the opposite of the expected value, so the check proves the function
        // actually wrote it.
        bool ok = !lngOk;
        QCOMPARE(core::CLng(value, &ok), lng);
        QCOMPARE(ok, lngOk);
        ok = !intOk;
        QCOMPARE(int(core::CInt(value, &ok)), intValue);
        QCOMPARE(ok, intOk);
    }

    void numeroDaTesto_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<double>("value");
        // Unlike Val, numeroDaTesto accepts a number only if the whole text is one, apart from
        // surrounding blanks. "12abc", "NULL" and "inf" yield no value. Both a point-decimal and a
        // comma-decimal form with point grouping are read.
        QTest::newRow("c form") << u"12.5"_s << true << 12.5;
        QTest::newRow("italian decimal") << u"12,5"_s << true << 12.5;
        QTest::newRow("italian grouped") << u"1.234,5"_s << true << 1234.5;
        QTest::newRow("blanks round") << u" 7 "_s << true << 7.0;
        QTest::newRow("negative") << u"-3"_s << true << -3.0;
        QTest::newRow("text") << u"abc"_s << false << 0.0;
        QTest::newRow("number then text") << u"12abc"_s << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("NULL") << u"NULL"_s << false << 0.0;
        QTest::newRow("infinity is not a number here") << u"inf"_s << false << 0.0;
    }
    void numeroDaTesto() {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QFETCH(double, value);
        const auto n = core::numeroDaTesto(text);
        QCOMPARE(n.has_value(), numeric);
        if (numeric)
            QCOMPARE(*n, value);
    }

    void formatNumber_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // In the pattern, 0 forces a digit, # shows one only when needed, a comma marks grouping
        // and a point the decimals. The output swaps to comma decimals and point grouping.
        QTest::newRow("grouped two decimals") << 1234.5 << u"##,##0.00"_s << u"1.234,50"_s;
        QTest::newRow("grouped zero") << 0.0 << u"##,##0.00"_s << u"0,00"_s;
        QTest::newRow("millions") << 1234567.891 << u"#,###,###,##0.00"_s << u"1.234.567,89"_s;
        QTest::newRow("negative grouped") << -1234.5 << u"###,##0.00"_s << u"-1.234,50"_s;
        // With no 0 before the decimal mark, a zero integer part prints nothing, giving ",00".
        QTest::newRow("no leading digit") << 0.0 << u"##,##.00"_s << u",00"_s;
        QTest::newRow("no leading digit below 1") << 0.5 << u"##,##.00"_s << u",50"_s;
        QTest::newRow("no grouping") << 1234.5 << u"###########0.00"_s << u"1234,50"_s;
        // The double nearest 2.675 lies just below it, yet the row expects 2,68.
        QTest::newRow("half away from zero") << 2.675 << u"0.00"_s << u"2,68"_s;
        QTest::newRow("negative half away") << -0.125 << u"0.00"_s << u"-0,13"_s;
        QTest::newRow("carry into integer") << 9.999 << u"0.00"_s << u"10,00"_s;
        // 999999.996 rounds to 1000000.00, so the carry adds a digit and a whole new group.
        QTest::newRow("carry into grouping") << 999999.996 << u"#,##0.00"_s << u"1.000.000,00"_s;
        QTest::newRow("integer pattern rounds") << 1234.5 << u"#,###,##0"_s << u"1.235"_s;
        QTest::newRow("integer pattern half") << 0.5 << u"0"_s << u"1"_s;
        QTest::newRow("two digits") << 5.0 << u"00"_s << u"05"_s;
        // A value that rounds to zero loses its minus sign.
        QTest::newRow("negative rounds to zero") << -0.001 << u"0.00"_s << u"0,00"_s;
        QTest::newRow("optional decimals") << 5.1 << u"0.##"_s << u"5,1"_s;
        // Optional decimals that all vanish still leave the decimal comma.
        QTest::newRow("optional decimals none left") << 5.0 << u"0.##"_s << u"5,"_s;
        // A trailing comma with no digit after it divides by 1000, so 12345 prints as 12.
        QTest::newRow("thousands scaling") << 12345.0 << u"#,"_s << u"12"_s;
        QTest::newRow("literal prefix and suffix") << 3.0 << u"€ 0.00 x"_s << u"€ 3,00 x"_s;
        QTest::newRow("large value") << 123456789012.0 << u"#,##0"_s << u"123.456.789.012"_s;
        QTest::newRow("tiny value") << 0.0001 << u"0.00"_s << u"0,00"_s;
    }
    void formatNumber() {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(core::formatNumber(value, pattern), expected);
    }

    void formatDate_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // Letters match in either case, and mm stands for the month. Doubled letters pad to two
        // digits, single ones do not, and yy keeps the last two year digits. An invalid date gives
        // an empty string.
        QTest::newRow("dd/mm/yyyy") << QDate(2026, 3, 7) << u"dd/mm/yyyy"_s << u"07/03/2026"_s;
        QTest::newRow("yyyymmdd") << QDate(2026, 3, 7) << u"yyyymmdd"_s << u"20260307"_s;
        QTest::newRow("capitals") << QDate(2026, 12, 25) << u"DD/MM/YYYY"_s << u"25/12/2026"_s;
        QTest::newRow("short forms") << QDate(2026, 3, 7) << u"d-m-yy"_s << u"7-3-26"_s;
        QTest::newRow("invalid date") << QDate() << u"dd/mm/yyyy"_s << QString();
    }
    void formatDate() {
        QFETCH(QDate, date);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(core::formatDate(date, pattern), expected);
    }
};
QD_TEST(TestVbConv)

#include "tst_vbconv.moc"
