/*
 * Checks db::Value's conversions and SQL binding with data-driven Qt tests. Each row of
 * conversions_data pairs a Value with the integer, double, text and Boolean readings it must give,
 * and conversions compares all four. sqlBinding checks the QVariant each value binds as, the
 * reverse conversion, and equality.
 */
#include "TestRegistry.h"
#include "platform/db/Value.h"

#include <QTest>
#include <type_traits>

using db::Value;

// A narrow literal once became the Boolean true; it must not compile at all.
static_assert(!std::is_constructible_v<db::Value, const char*>);
// Only the narrow form is rejected; a UTF-16 literal must still build a Value.
static_assert(std::is_constructible_v<db::Value, const char16_t*>);

class TestValue : public QObject {
    Q_OBJECT
private slots:
    // Integer readings round half to even: 2.5 gives 2, 3.5 gives 4 and 1234.5 gives 1234.
    void conversions_data() {
        QTest::addColumn<Value>("v");
        QTest::addColumn<qint64>("asInt");
        QTest::addColumn<double>("asDouble");
        QTest::addColumn<QString>("asText");
        QTest::addColumn<bool>("asBool");
        QTest::newRow("null") << Value() << qint64(0) << 0.0 << QString() << false;
        // True reads as -1 in both numeric forms and as "True" in text.
        QTest::newRow("true is -1") << Value(true) << qint64(-1) << -1.0 << QStringLiteral("True") << true;
        QTest::newRow("int") << Value(42) << qint64(42) << 42.0 << QStringLiteral("42") << true;
        // Dot as thousands separator and comma as decimal mark parse to 1234.5.
        QTest::newRow("italian text") << Value(QStringLiteral("1.234,5")) << qint64(1234) << 1234.5
                                      << QStringLiteral("1.234,5") << true;
        QTest::newRow("c text") << Value(QStringLiteral("2.5")) << qint64(2) << 2.5 << QStringLiteral("2.5")
                                << true;
        QTest::newRow("half to even") << Value(3.5) << qint64(4) << 3.5 << QStringLiteral("3.5") << true;
        // Text that is not a number still reads back unchanged, but as 0 and false.
        QTest::newRow("not a number")
            << Value(QStringLiteral("abc")) << qint64(0) << 0.0 << QStringLiteral("abc") << false;
    }
    void conversions() {
        QFETCH(Value, v);
        QFETCH(qint64, asInt);
        QFETCH(double, asDouble);
        QFETCH(QString, asText);
        QFETCH(bool, asBool);
        QCOMPARE(v.toInt(), asInt);
        QCOMPARE(v.toDouble(), asDouble);
        QCOMPARE(v.toString(), asText);
        QCOMPARE(v.toBool(), asBool);
    }
    void sqlBinding() {
        QCOMPARE(Value(true).toSql(), QVariant(qint64(-1)));
        QVERIFY(Value().toSql().isNull());
        QCOMPARE(Value(QDate(2026, 3, 1)).toSql(), QVariant(QStringLiteral("2026-03-01")));
        QCOMPARE(Value::fromVariant(QVariant(QStringLiteral("x"))), Value(QStringLiteral("x")));
        // Equality compares numerically across int and double, yet a null never equals zero.
        QVERIFY(Value(1) == Value(1.0));
        QVERIFY(!(Value() == Value(0)));
    }
};

QD_TEST(TestValue)
#include "tst_value.moc"
