/*
 * Data-driven Qt tests fix how the core helpers behave. They cover turning a db::Value into text
 * or an int, splitting, counting, replacing, padding and quote-doubling text, the self-inverting
 * XOR scrambling, and the debug-only message box. Each _data slot fills a table whose rows the
 * slot of the same name fetches with QFETCH and checks against one helper call. MsgDebug is
 * checked through a RecordingUi, whose boxes list holds the text, title, icon and buttons of each
 * box shown.
 */
#include "RecordingUi.h"
#include "TestRegistry.h"
#include "core/AppState.h"
#include "core/General.h"

#include <QTest>

using namespace Qt::StringLiterals;
using db::Value;

class TestGeneral : public QObject {
    Q_OBJECT
private slots:
    // A null Value gives a null string and text passes through with its blanks. Doubles print with
    // a full stop as the decimal sign, and an integral double drops its fraction, so 3.0 gives
    // "3".
    void stringaDaCampo_data() {
        QTest::addColumn<Value>("campo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << Value() << QString();
        QTest::newRow("text keeps blanks") << Value(u"  Roma "_s) << u"  Roma "_s;
        QTest::newRow("double with full stop") << Value(12.5) << u"12.5"_s;
        QTest::newRow("negative double") << Value(-0.25) << u"-0.25"_s;
        QTest::newRow("integer") << Value(42) << u"42"_s;
        QTest::newRow("integral double") << Value(3.0) << u"3"_s;
    }
    void stringaDaCampo() {
        QFETCH(Value, campo);
        QFETCH(QString, expected);
        QCOMPARE(core::StringaDaCampo(campo), expected);
    }

    // Halves round to even: 2.5 gives 2 and 3.5 gives 4. Numeric text is parsed, and "2,5" with a
    // comma also reads as 2. Text that is not a number gives 0, and true gives -1. 1e12 lies
    // outside the int range and gives 0 rather than a wrapped value.
    void numeroDaCampo_data() {
        QTest::addColumn<Value>("campo");
        QTest::addColumn<int>("expected");
        QTest::newRow("null") << Value() << 0;
        QTest::newRow("2.5 to even") << Value(2.5) << 2;
        QTest::newRow("3.5 to even") << Value(3.5) << 4;
        QTest::newRow("numeric text") << Value(u"17"_s) << 17;
        QTest::newRow("italian text") << Value(u"2,5"_s) << 2;
        QTest::newRow("not a number") << Value(u"abc"_s) << 0;
        QTest::newRow("true is -1") << Value(true) << -1;
        QTest::newRow("out of range") << Value(1e12) << 0;
    }
    void numeroDaCampo() {
        QFETCH(Value, campo);
        QFETCH(int, expected);
        QCOMPARE(core::NumeroDaCampo(campo), expected);
    }

    // The index counts from zero, and each piece comes back trimmed. An index past the last piece,
    // or empty text, gives a null string. The separator is matched with case, so "x" does not
    // split "aXb".
    void elementoLista_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("separatore");
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("expected");
        QTest::newRow("town after code") << u"058091 - Roma"_s << u" - "_s << 1 << u"Roma"_s;
        QTest::newRow("code") << u"058091 - Roma"_s << u" - "_s << 0 << u"058091"_s;
        QTest::newRow("action key part") << u"3.1.2"_s << u"."_s << 2 << u"2"_s;
        QTest::newRow("trimmed") << u"a ;  b  "_s << u";"_s << 1 << u"b"_s;
        QTest::newRow("empty text") << QString() << u" - "_s << 3 << QString();
        QTest::newRow("beyond the last") << u"a - b"_s << u" - "_s << 2 << QString();
        QTest::newRow("separator case matters") << u"aXb"_s << u"x"_s << 1 << QString();
    }
    void elementoLista() {
        QFETCH(QString, testo);
        QFETCH(QString, separatore);
        QFETCH(int, indice);
        QFETCH(QString, expected);
        QCOMPARE(core::ElementoLista(testo, separatore, indice), expected);
    }

    // The expected values fix the results without blanks too: "A-123" gives "23", and with no dash
    // at all "X123" gives "123". A dash with nothing after it gives a null string.
    void testoDopoTrattino_data() {
        QTest::addColumn<QString>("voce");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with blanks") << u"A - 123"_s << u"123"_s;
        QTest::newRow("without blanks") << u"A-123"_s << u"23"_s;
        QTest::newRow("no dash") << u"X123"_s << u"123"_s;
        QTest::newRow("padded list item") << u"B      -     42"_s << u"42"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("dash at the end") << u"A -"_s << QString();
    }
    void testoDopoTrattino() {
        QFETCH(QString, voce);
        QFETCH(QString, expected);
        QCOMPARE(core::TestoDopoTrattino(voce), expected);
    }

    void textHelpers() {
        // Every occurrence is replaced, and matching keeps case, so "b" leaves "aBc" alone.
        QCOMPARE(core::SostituisciTesto(u"a#b#"_s, u"#"_s, u"SHARP"_s), u"aSHARPbSHARP"_s);
        QCOMPARE(core::SostituisciTesto(u"abc"_s, u"#"_s, u"SHARP"_s), u"abc"_s);
        QCOMPARE(core::SostituisciTesto(u"aBc"_s, u"b"_s, u"x"_s), u"aBc"_s);

        // The third argument turns case-sensitive matching on: ".tx1" is found twice without it
        // and once with it. Matches do not overlap, and an empty pattern counts 0.
        QCOMPARE(core::ContaOccorrenze(u"a.tx1 b.TX1"_s, u".tx1"_s, false), 2);
        QCOMPARE(core::ContaOccorrenze(u"a.tx1 b.TX1"_s, u".tx1"_s, true), 1);
        QCOMPARE(core::ContaOccorrenze(u"aaaa"_s, u"aa"_s, true), 2); // no overlap
        QCOMPARE(core::ContaOccorrenze(u"EOF\r\neof"_s, u"EOF"_s, false), 2);
        QCOMPARE(core::ContaOccorrenze(u"abc"_s, QString(), false), 0);

        // Each single quote is doubled, as SQL literals need. A non-text Value is first turned
        // into text, and a null Value gives an empty string.
        QCOMPARE(core::RaddoppiaApici(Value(u"Sant'Angelo d'Alife"_s)), u"Sant''Angelo d''Alife"_s);
        QCOMPARE(core::RaddoppiaApici(Value(u"Roma"_s)), u"Roma"_s);
        QCOMPARE(core::RaddoppiaApici(Value(12)), u"12"_s);
        QCOMPARE(core::RaddoppiaApici(Value()), QString());
        QCOMPARE(core::RaddoppiaApiciStr(u"''"_s), u"''''"_s);

        // Padding adds blanks on the right up to the width and never cuts a longer text; a leading
        // blank is kept. SegnoTroncamento gives " " when the text fits the width (10 characters in
        // 10) and "." when it would be cut (10 in 9).
        QCOMPARE(core::CompletaSpazi(Value(12), 5), u"12   "_s);
        QCOMPARE(core::CompletaSpazi(Value(u"123456"_s), 5), u"123456"_s);
        QCOMPARE(core::AllineaTesto(u" 12"_s, 5), u" 12   "_s);
        QCOMPARE(core::AllineaTesto(u"123456"_s, 5), u"123456"_s);
        QCOMPARE(core::SegnoTroncamento(u"0123456789"_s, 10), u" "_s);
        QCOMPARE(core::SegnoTroncamento(u"0123456789"_s, 9), u"."_s);
    }

    void cifraXor_data() {
        QTest::addColumn<QString>("testo");
        QTest::newRow("ascii") << u"Segreto123"_s;
        QTest::newRow("accents and euro") << u"più €"_s;
        QTest::newRow("empty") << QString();
    }
    // CifraXor empties the QString it is handed and returns text of the same length. A second call
    // with the same key gives the original back, which works for non-ASCII text and for empty text
    // too.
    void cifraXor() {
        QFETCH(QString, testo);
        QString argomento = testo;
        const QString cifrato = core::CifraXor(argomento, core::ChiaveCifra);
        QVERIFY(argomento.isEmpty());
        QCOMPARE(cifrato.size(), testo.size());
        if (!testo.isEmpty())
            QVERIFY(cifrato != testo);
        QString ancora = cifrato;
        QCOMPARE(core::CifraXor(ancora, core::ChiaveCifra), testo);
        QVERIFY(ancora.isEmpty());
    }
    void cifraXorCombinesCodePageCodes() {
        QString a = u"A€"_s; // 0x41 and 0x80 in the code page
        // Traced with key 0x01: 0x41 ^ 0x01 = 0x40, which is '@', and 0x80 ^ 0x01 = 0x81, which
        // the expected text holds as U+0081.
        QCOMPARE(core::CifraXor(a, 0x01), u"@\u0081"_s);
        QString b = u"è"_s; // 0xE8 ^ 0x0F = 0xE7
        QCOMPARE(core::CifraXor(b, 0x0F), u"ç"_s);
    }

    void msgDebugOnlyInDebug() {
        RecordingUi ui;
        core::AppState stato;
        // A default-built AppState has Debug off, so no box is recorded. Once Debug is set, the
        // same call shows one Information box with an Ok button.
        core::MsgDebug(ui, stato, u"valore"_s);
        QVERIFY(ui.boxes.isEmpty());
        stato.Debug = true;
        core::MsgDebug(ui, stato, u"valore"_s);
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text, u"valore"_s);
        QCOMPARE(ui.boxes[0].title, u"Messaggio visibile solo in debug"_s);
        QCOMPARE(ui.boxes[0].icon, ui::Icon::Information);
        QCOMPARE(ui.boxes[0].buttons, ui::Buttons::Ok);
    }
};
QD_TEST(TestGeneral)

#include "tst_general.moc"
