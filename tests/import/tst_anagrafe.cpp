/*
 * Tests the import routines that load operators, components and occasional seats from text files
 * into database tables, in both the update (Agg…) and install (Installa…) variants. Each test
 * builds a fresh Ambiente and may seed rows through its db. It writes the input file with scrivi,
 * runs the imports with the context from contesto, checks the ui's expectations with allDone and
 * reads results through valore and conta. The helpers operatore and componente fill in defaults,
 * so each line states only the fields a test cares about. Legal-seat tests run operators, then
 * components, then AggiornaCorrispondenzaInstallazione, which sets Corrispondenza from each
 * operator's legal seat.
 */
#include "Fixture.h"
#include "TestRegistry.h"
#include "data/SedeLegale.h"
#include "import/Anagrafe.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace importtest;

namespace {

// An oper.tx1 line: group, number, name, type, tax code, then fields 6..14.
QString operatore(const QString& g, const QString& n, const QString& nome, const QStringList& resto = {}) {
    // The type is fixed at PR and the tax code is CF followed by the number, so number 13 gives
    // CF13, which the party-copy check expects.
    QStringList c{g, n, nome, u"PR"_s, u"CF"_s + n};
    // The extra fields follow the tax code, so resto[0] is field 6 and resto[8] is field 14.
    c += resto;
    return riga(c);
}

// A compo.tx1 line of 16 fields; the map overrides fields by number.
QString componente(const QString& g, const QString& n, const QString& comp,
                   const QMap<int, QString>& campi = {}) {
    // By default the line is a legal seat (type SL in field 4), with telephone 02/1234567 in field
    // 10, fax 02/7654321 in field 12, district 3 in field 13 and 851 in field 16.
    QStringList c{g,
                  n,
                  comp,
                  u"SL"_s,
                  u"Sede "_s + comp,
                  u"015146"_s,
                  u"20100"_s,
                  u"Via Roma 1"_s,
                  u"02"_s,
                  u"02/1234567"_s,
                  u"02"_s,
                  u"02/7654321"_s,
                  u"3"_s,
                  u""_s,
                  u""_s,
                  u"851"_s};
    // Keys are 1-based field numbers, so {16, "26.5"} replaces c[15], the 851. Keys must lie in
    // 1..16.
    for (auto it = campi.begin(); it != campi.end(); ++it)
        c[it.key() - 1] = it.value();
    return riga(c);
}

} // namespace

class AnagrafeTest final : public QObject {
    Q_OBJECT

private slots:
    // On update, an existing operator is refreshed field by field and a new one is inserted, and
    // both lines get a row in PromotoriSostenitori_Oper.
    void operatorUpdateAddsAndRefreshes() {
        Ambiente a;
        // Every column checked below is seeded, so the test can tell which ones were blanked and
        // which were kept.
        QVERIFY(a.db.insert(u"CorsiOper", {{u"GrupOpe", u"D"},
                                           {u"Operatore", 12},
                                           {u"Denominazione", u"Vecchio"},
                                           {u"LegNome", u"Rossi Mario"},
                                           {u"AttEcono", 5},
                                           {u"PIVA", u"0123"},
                                           {u"Corrispondenza", 2}}));
        // The line for 12 has an empty name and no fields past the tax code. The line for 13 uses
        // group DX to test the cut to one letter and pads the name with spaces. Its four extra
        // fields reach field 9, where 05031960 becomes day 05, month 03 and year 1960.
        QVERIFY(a.scrivi(u"oper.tx1"_s, {operatore(u"D"_s, u"12"_s, u""_s),
                                         operatore(u"DX"_s, u"13"_s, u"  Nuovo ente  "_s,
                                                   {u"Bianchi"_s, u"Milano"_s, u"MI"_s, u"05031960"_s})}));
        QVERIFY(import::AggCorsiOper(a.contesto(), a.percorso(u"oper.tx1"_s), u"CorsiOper"_s));
        // No box is expected here, so any box shown or other mismatch fails the test, and
        // failures() supplies the text.
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Empty fields 3..5 blank the stored values, empty fields 6..14 keep them.
        QCOMPARE(a.valore(u"SELECT Denominazione FROM CorsiOper WHERE Operatore=12"_s).toString(), u""_s);
        QCOMPARE(a.valore(u"SELECT LegNome FROM CorsiOper WHERE Operatore=12"_s).toString(),
                 u"Rossi Mario"_s);
        QCOMPARE(a.valore(u"SELECT AttEcono FROM CorsiOper WHERE Operatore=12"_s).toInt(), 5);
        QCOMPARE(a.valore(u"SELECT PIVA FROM CorsiOper WHERE Operatore=12"_s).toString(), u"0123"_s);
        QCOMPARE(a.valore(u"SELECT Corrispondenza FROM CorsiOper WHERE Operatore=12"_s).toInt(), 2);
        // A new operator: group cut to one letter, name trimmed, birth date split, AttEcono Null, PIVA empty.
        QCOMPARE(
            a.valore(u"SELECT GrupOpe || '|' || Denominazione || '|' || LegGGNasc || LegMMNasc || '|' || "
                     u"LegAAAANasc FROM CorsiOper WHERE Operatore=13"_s)
                .toString(),
            u"D|Nuovo ente|0503|1960"_s);
        // Field 13 is absent for the new operator, so AttEcono is stored as Null rather than 0.
        QVERIFY(a.valore(u"SELECT AttEcono FROM CorsiOper WHERE Operatore=13"_s).isNull());
        // The expression yields 1 only when PIVA is a non-null empty string, which tells the empty
        // string apart from Null.
        QCOMPARE(
            a.valore(u"SELECT PIVA IS NOT NULL AND PIVA = '' FROM CorsiOper WHERE Operatore=13"_s).toInt(),
            1);
        // Both operators have their party copy.
        QCOMPARE(a.conta(u"PromotoriSostenitori_Oper"_s), 2);
        // The party copy takes its tax code from the line, here CF13.
        QCOMPARE(a.valore(u"SELECT CodFisc FROM PromotoriSostenitori_Oper WHERE Operatore=13"_s).toString(),
                 u"CF13"_s);
    }

    // Install writes every column of the line. contesto(true) is used here, and the progress
    // record is checked afterwards.
    void operatorInstallWritesEveryColumnAndShowsProgress() {
        Ambiente a;
        // Seven empty strings fill fields 6..12, so 12 lands in field 13 (AttEcono) and the
        // 11-digit VAT number in field 14 (PIVA).
        QVERIFY(a.scrivi(u"oper.tx1"_s, {operatore(u"D"_s, u"7"_s, u"Ente"_s,
                                                   {u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"12"_s,
                                                    u"01234567890"_s})}));
        QVERIFY(import::InstallaCorsiOper(a.contesto(true), a.percorso(u"oper.tx1"_s), u"CorsiOper"_s));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT PIVA FROM CorsiOper"_s).toString(), u"01234567890"_s);
        // With no legal-seat pass run, Corrispondenza stays 0.
        QCOMPARE(a.valore(u"SELECT Corrispondenza FROM CorsiOper"_s).toInt(), 0);
        QCOMPARE(a.valore(u"SELECT ContABI || ContNumCC || ContIntCC FROM CorsiOper"_s).toString(), u""_s);
        QCOMPARE(a.valore(u"SELECT AttEcono FROM CorsiOper"_s).toInt(), 12);
        // One table was loaded, and the counters go from 0 before the single line to 1 after it.
        QCOMPARE(a.avanzamento.tabelle, QStringList{u"CorsiOper"_s});
        QCOMPARE(a.avanzamento.numeri.first(), 0);
        QCOMPARE(a.avanzamento.numeri.last(), 1);
    }

    // Each row gives the mode, the file lines, the box text and the box title expected when the
    // import fails.
    void operatorFailuresLeaveTheTablesAsTheyWere_data() {
        QTest::addColumn<bool>("installa");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("titolo");
        // The update variant prefixes this text, so the rows only rely on the text containing it.
        const QString durante = u"\n\rdurante il caricamento dei dati anagrafici dell' OPERATORE/I"_s;
        // The first line is valid and the second has the non-numeric number x, so the test also
        // proves that the valid line is not kept.
        const QStringList bad{operatore(u"D"_s, u"1"_s, u"Uno"_s), operatore(u"D"_s, u"x"_s, u"Due"_s)};
        QTest::newRow("update, number")
            << false << bad << durante << u"Aggiornamento Base Dati - AggCorsiOper"_s;
        QTest::newRow("install, number") << true << bad << durante << u"Installazione Base Dati"_s;
        // An empty file gives a different message in each mode, and both messages are checked.
        QTest::newRow("update, empty") << false << QStringList{}
                                       << u"ATTENZIONE: il file Oper.TX1 contenente le anagrafiche degli "
                                          u"Operatori da aggiornare risulta vuoto. "
                                          u"Impossibile continuare l'operazione di aggiornamento."_s
                                       << u"Aggiornamento Base Dati"_s;
        QTest::newRow("install, empty") << true << QStringList{}
                                        << u"ATTENZIONE: non è presente alcun OPERATORE da caricare nella "
                                           u"base dati.\n\rImpossibile utilizzare il "
                                           u"programma."_s
                                        << u"Installazione Base Dati"_s;
        // Eight empty strings put the 17-digit value in field 14, the PIVA field, which install
        // rejects.
        QTest::newRow("install, VAT number too long")
            << true
            << QStringList{operatore(u"D"_s, u"1"_s, u"Uno"_s,
                                     QStringList(8, QString()) << u"12345678901234567"_s)}
            << durante << u"Installazione Base Dati"_s;
    }

    // On every failure the import returns false, shows a Critical box first and leaves both
    // CorsiOper and PromotoriSostenitori_Oper without rows.
    void operatorFailuresLeaveTheTablesAsTheyWere() {
        QFETCH(bool, installa);
        QFETCH(QStringList, righe);
        QFETCH(QString, testo);
        QFETCH(QString, titolo);
        Ambiente a;
        QVERIFY(a.scrivi(u"oper.tx1"_s, righe));
        a.ui.expectBoxContaining(testo, titolo, ui::Answer::Ok);
        const auto ctx = a.contesto();
        const bool esito = installa
                               ? import::InstallaCorsiOper(ctx, a.percorso(u"oper.tx1"_s), u"CorsiOper"_s)
                               : import::AggCorsiOper(ctx, a.percorso(u"oper.tx1"_s), u"CorsiOper"_s);
        QVERIFY(!esito);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.ui.shownBoxes().first().icon, ui::Icon::Critical);
        QCOMPARE(a.conta(u"CorsiOper"_s), 0);
        QCOMPARE(a.conta(u"PromotoriSostenitori_Oper"_s), 0);
    }

    // Update on components: empty fields keep some stored values and blank others. Telephone
    // numbers keep only the part after the last slash. Field 16 is rounded half to even and
    // becomes 0 when it is not a number.
    void componentUpdateRules() {
        Ambiente a;
        // Component 1 is seeded with values for fields the file leaves empty and for columns the
        // file has no field for.
        QVERIFY(a.db.insert(u"CorsiCompo", {{u"GrupOpe", u"D"},
                                            {u"Operatore", 1},
                                            {u"Componente", 1},
                                            {u"Cap", u"10100"},
                                            {u"CodComune", u"001272"},
                                            {u"Indirizzo", u"Via Po"},
                                            {u"Tel", u"111"},
                                            {u"Cod_Quartiere", 4},
                                            {u"StatoEstero", u"Francia"},
                                            {u"Email", u"a@b.it"},
                                            {u"Riferimento", u"Verdi"},
                                            {u"PEC", u"p@pec.it"},
                                            {u"Sez22_Acc_A", true},
                                            {u"ID_ATECO_2002", 9}}));
        // Component 1 uses group DX, which still matches GrupOpe D, and empties fields 6, 7, 13
        // and 14. Component 2 is new, has type UO and a spaced, 12-digit number part. Component 3
        // has a non-numeric field 16.
        QVERIFY(a.scrivi(
            u"compo.tx1"_s,
            {componente(u"DX"_s, u"1"_s, u"1"_s,
                        {{6, u""_s},
                         {7, u""_s},
                         {10, u"0039/011/123456789012"_s},
                         {13, u""_s},
                         {14, u""_s},
                         {16, u"26.5"_s}}),
             componente(u"D"_s, u"1"_s, u"2"_s,
                        {{4, u"UO"_s}, {10, u" 011 / 123456789012 "_s}, {13, u""_s}, {16, u"27.5"_s}}),
             componente(u"D"_s, u"1"_s, u"3"_s, {{16, u"abc"_s}})}));
        QVERIFY(import::AggCorsiCompo(a.contesto(), a.percorso(u"compo.tx1"_s), u"CorsiCompo"_s));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // arg(col, tab) fills %1 and %2, then arg(comp) fills %3, always within group D and
        // operator 1.
        const auto v = [&](const QString& col, int comp, const QString& tab = u"CorsiCompo"_s) {
            return a.valore(
                u"SELECT %1 FROM %2 WHERE GrupOpe='D' AND Operatore=1 AND Componente=%3"_s.arg(col, tab).arg(
                    comp));
        };
        // Existing row: Cap kept on an empty field, CodComune emptied, number part written whole.
        QCOMPARE(v(u"Cap"_s, 1).toString(), u"10100"_s);
        QCOMPARE(v(u"CodComune"_s, 1).toString(), u""_s);
        QCOMPARE(v(u"Tel"_s, 1).toString(), u"123456789012"_s);
        // Fax comes from the default 02/7654321, keeping only 7654321.
        QCOMPARE(v(u"Fax"_s, 1).toString(), u"7654321"_s);
        QCOMPARE(v(u"Cod_Quartiere"_s, 1).toInt(), 4);
        QCOMPARE(v(u"StatoEstero"_s, 1).toString(), u"Francia"_s);
        // 26.5 rounds half to even, to 26.
        QCOMPARE(v(u"ID_ATECO_2002"_s, 1).toInt(), 26);
        QCOMPARE(v(u"Email || Riferimento || PEC"_s, 1).toString(), u"a@b.itVerdip@pec.it"_s);
        // The seeded true reads back as -1, and the update leaves it as it was.
        QCOMPARE(v(u"Sez22_Acc_A"_s, 1).toInt(), -1);
        // Added row: number part cut to 10, empty district 0, half to even.
        QCOMPARE(v(u"Tel"_s, 2).toString(), u"1234567890"_s);
        QCOMPARE(v(u"Cod_Quartiere"_s, 2).toInt(), 0);
        // 27.5 rounds half to even, to 28, and abc for component 3 gives 0.
        QCOMPARE(v(u"ID_ATECO_2002"_s, 2).toInt(), 28);
        QCOMPARE(v(u"ID_ATECO_2002"_s, 3).toInt(), 0);
        QCOMPARE(v(u"Email"_s, 2).toString(), u""_s);
        // The party copy takes the line in full: empty Cap, number part cut to 10.
        QCOMPARE(a.conta(u"PromotoriSostenitori_Compo"_s), 3);
        // The party copy is rewritten from the line alone, so the empty field 7 gives an empty Cap
        // and seeded columns such as Email are not carried over.
        QCOMPARE(v(u"Cap"_s, 1, u"PromotoriSostenitori_Compo"_s).toString(), u""_s);
        QCOMPARE(v(u"Tel"_s, 1, u"PromotoriSostenitori_Compo"_s).toString(), u"1234567890"_s);
        QCOMPARE(v(u"Email"_s, 1, u"PromotoriSostenitori_Compo"_s).toString(), u""_s);
    }

    // Install plus the legal-seat pass. Operator 1 has a UO component 1 and an SL component 5, so
    // its legal seat is 5. Operator 2 has only SL component 3.
    void componentInstallAndTheLegalSeat() {
        Ambiente a;
        QVERIFY(a.scrivi(u"oper.tx1"_s,
                         {operatore(u"D"_s, u"1"_s, u"Uno"_s), operatore(u"D"_s, u"2"_s, u"Due"_s)}));
        // Component 5 has the non-numeric prefix 0XX, yet install still stores the number part
        // 1234567.
        QVERIFY(a.scrivi(u"compo.tx1"_s, {componente(u"D"_s, u"1"_s, u"1"_s, {{4, u"UO"_s}}),
                                          componente(u"D"_s, u"1"_s, u"5"_s, {{10, u"0XX/1234567"_s}}),
                                          componente(u"D"_s, u"2"_s, u"3"_s)}));
        const auto ctx = a.contesto(true);
        QVERIFY(import::InstallaCorsiOper(ctx, a.percorso(u"oper.tx1"_s), u"CorsiOper"_s));
        QVERIFY(import::InstallaCorsiCompo(ctx, a.percorso(u"compo.tx1"_s), u"CorsiCompo"_s));
        QVERIFY(import::AggiornaCorrispondenzaInstallazione(ctx));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT Tel FROM CorsiCompo WHERE Componente=5"_s).toString(), u"1234567"_s);
        QCOMPARE(a.valore(u"SELECT Corrispondenza FROM CorsiOper WHERE Operatore=1"_s).toInt(), 5);
        // The party copy of operator 2 gets Corrispondenza 3 as well.
        QCOMPARE(
            a.valore(u"SELECT Corrispondenza FROM PromotoriSostenitori_Oper WHERE Operatore=2"_s).toInt(), 3);
    }

    // Of two legal seats the lowest-numbered one is the legal seat, whatever the order of the file:
    // the installation and the legal-seat look-up apply the same rule.
    void twoLegalSeatsTheLowestIsTheLegalOne() {
        Ambiente a;
        QVERIFY(a.scrivi(u"oper.tx1"_s, {operatore(u"D"_s, u"1"_s, u"Uno"_s)}));
        // The file lists component 7 before 2, so the result cannot come from file order.
        QVERIFY(a.scrivi(u"compo.tx1"_s,
                         {componente(u"D"_s, u"1"_s, u"7"_s), componente(u"D"_s, u"1"_s, u"2"_s)}));
        const auto ctx = a.contesto();
        QVERIFY(import::InstallaCorsiOper(ctx, a.percorso(u"oper.tx1"_s), u"CorsiOper"_s));
        QVERIFY(import::InstallaCorsiCompo(ctx, a.percorso(u"compo.tx1"_s), u"CorsiCompo"_s));
        QVERIFY(import::AggiornaCorrispondenzaInstallazione(ctx));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT Corrispondenza FROM CorsiOper"_s).toInt(), 2);
        QCOMPARE(a.valore(u"SELECT Corrispondenza FROM PromotoriSostenitori_Oper"_s).toInt(), 2);
        // RecuperaSedeLegale returns the component number as a string, 2, matching the number
        // stored by the installation.
        QCOMPARE(data::RecuperaSedeLegale(a.ui, a.conn, u"D"_s, 1, u"aggiornamento"_s), u"2"_s);
    }

    // An operator whose only component is UO has no legal seat. The pass shows a Critical box
    // naming group and number and returns false.
    void operatorWithoutLegalSeat() {
        Ambiente a;
        QVERIFY(a.db.insert(u"CorsiOper", {{u"GrupOpe", u"D"}, {u"Operatore", 44}}));
        QVERIFY(
            a.db.insert(u"CorsiCompo",
                        {{u"GrupOpe", u"D"}, {u"Operatore", 44}, {u"Componente", 1}, {u"TipoCompo", u"UO"}}));
        a.ui.expectBox(u"Manca la sede legale dell'Operatore D - 44. Impossibile utilizzare il programma."_s,
                       u"Installazione/Aggiornamento Base Dati"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Critical);
        QVERIFY(!import::AggiornaCorrispondenzaInstallazione(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The second line has an empty operator number, so the update fails. Neither table keeps the
    // valid first line.
    void componentFailureKeepsTheTable() {
        Ambiente a;
        QVERIFY(a.scrivi(u"compo.tx1"_s,
                         {componente(u"D"_s, u"1"_s, u"1"_s), componente(u"D"_s, u""_s, u"2"_s)}));
        a.ui.expectBoxContaining(u"\n\rdurante il caricamento dei dati anagrafici del COMPONENTE/I"_s,
                                 u"Aggiornamento Base Dati - AggCorsiCompo"_s, ui::Answer::Ok);
        QVERIFY(!import::AggCorsiCompo(a.contesto(), a.percorso(u"compo.tx1"_s), u"CorsiCompo"_s));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"CorsiCompo"_s) + a.conta(u"PromotoriSostenitori_Compo"_s), 0);
    }

    // The seats file and the uses file must be both empty or both non-empty. A mismatch fails with
    // a mode-specific message, and two empty files are not an error.
    void occasionalSeatsFilesMustAgree_data() {
        QTest::addColumn<bool>("installa");
        QTest::addColumn<bool>("sedi");
        QTest::addColumn<bool>("usi");
        QTest::addColumn<QString>("messaggio"); // empty: loads
        QTest::newRow("update, both") << false << true << true << QString();
        QTest::newRow("update, neither") << false << false << false << QString();
        QTest::newRow("update, seats only")
            << false << true << false
            << u"ATTENZIONE: il file con i dati di utilizzo delle sedi occasionali da parte degli operatori è vuoto"_s;
        QTest::newRow("update, uses only")
            << false << false << true
            << u"ATTENZIONE: il file con i dati anagrafici delle sedi occasionali è vuoto, "
               u"mentre non lo è quello"_s;
        QTest::newRow("install, both") << true << true << true << QString();
        QTest::newRow("install, neither") << true << false << false << QString();
        QTest::newRow("install, seats only") << true << true << false
                                             << u"ATTENZIONE: il file con i dati di utilizzo delle sedi "
                                                u"occasionali è vuoto. La base dati è incompleta."
                                                u"\n\rImpossibile continuare l'installazione."_s;
        QTest::newRow("install, uses only")
            << true << false << true
            << u"ATTENZIONE: il file con i dati anagrafici delle sedi occasionali è vuoto, "
               u"ma non lo è quello"_s;
    }

    void occasionalSeatsFilesMustAgree() {
        QFETCH(bool, installa);
        QFETCH(bool, sedi);
        QFETCH(bool, usi);
        QFETCH(QString, messaggio);
        Ambiente a;
        // Only the seats file's path is passed, yet the outcome depends on SEDIUTIL.TX1 too, so
        // the import reads that file by itself.
        QVERIFY(a.scrivi(u"sediocc.tx1"_s, sedi ? QStringList{riga({u"9"_s, u"Sala"_s})} : QStringList{}));
        QVERIFY(
            a.scrivi(u"SEDIUTIL.TX1"_s, usi ? QStringList{riga({u"D"_s, u"1"_s, u"9"_s})} : QStringList{}));
        if (!messaggio.isEmpty())
            a.ui.expectBoxContaining(messaggio,
                                     installa ? u"Installazione Base Dati"_s : u"Aggiornamento Base Dati"_s,
                                     ui::Answer::Ok);
        const auto ctx = a.contesto();
        const QString f = a.percorso(u"sediocc.tx1"_s);
        const bool esito = installa ? import::InstallaCorsiSediOcc(ctx, f, u"CorsiSediOcc"_s)
                                    : import::AggCorsiSediOcc(ctx, f, u"CorsiSediOcc"_s);
        // The import succeeds exactly in the rows that expect no message.
        QCOMPARE(esito, messaggio.isEmpty());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // One row is loaded only on success with a non-empty seats file. Two empty files succeed
        // with no rows.
        QCOMPARE(a.conta(u"CorsiSediOcc"_s), esito && sedi ? 1 : 0);
    }

    // For an existing seat, the update keeps Tel, Cod_Quartiere and TipoCompo, and keeps the
    // address on an empty field. It replaces Fax with the number part of field 9. A new seat gets
    // the number part of field 7 and type UO.
    void occasionalSeatValues() {
        Ambiente a;
        QVERIFY(a.db.insert(u"CorsiSediOcc", {{u"SedeOcc", 1},
                                              {u"Denominazione", u"Vecchia"},
                                              {u"Indirizzo", u"Via A"},
                                              {u"Tel", u"555"},
                                              {u"Cod_Quartiere", 7},
                                              {u"TipoCompo", u"XX"}}));
        QVERIFY(a.db.insert(u"CorsiSediOccUtil",
                            {{u"GrupOpe", u"D"}, {u"Operatore", 1}, {u"SedeOcc", 1}, {u"Email", u"u@x.it"}}));
        // Seat 1 has an empty address (field 3) with telephone 02/999 and fax 02/888. Seat 2 is
        // new, with telephone 011/1234567.
        QVERIFY(a.scrivi(u"sediocc.tx1"_s,
                         {riga({u"1"_s, u"Nuova"_s, u""_s, u"015146"_s, u""_s, u"02"_s, u"02/999"_s, u"02"_s,
                                u"02/888"_s}),
                          riga({u"2"_s, u"Aula"_s, u"Via B"_s, u""_s, u""_s, u"011"_s, u"011/1234567"_s})}));
        QVERIFY(
            a.scrivi(u"sediutil.tx1"_s, {riga({u"D"_s, u"1"_s, u"1"_s}), riga({u"D"_s, u"1"_s, u"2"_s})}));
        const auto ctx = a.contesto();
        QVERIFY(import::AggCorsiSediOcc(ctx, a.percorso(u"sediocc.tx1"_s), u"CorsiSediOcc"_s));
        QVERIFY(import::AggCorsiSediOccUtil(ctx, a.percorso(u"sediutil.tx1"_s), u"CorsiSediOccUtil"_s));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT Denominazione || '|' || Indirizzo || '|' || Tel || '|' || Fax || '|' || "
                          u"Cod_Quartiere || '|' || TipoCompo FROM CorsiSediOcc WHERE SedeOcc=1"_s)
                     .toString(),
                 u"Nuova|Via A|555|888|7|XX"_s);
        QCOMPARE(a.valore(u"SELECT Tel || '|' || TipoCompo FROM CorsiSediOcc WHERE SedeOcc=2"_s).toString(),
                 u"1234567|UO"_s);
        // The use row already stored for seat 1 keeps its Email, and the use line for seat 2 adds
        // a second row.
        QCOMPARE(a.valore(u"SELECT Email FROM CorsiSediOccUtil WHERE SedeOcc=1"_s).toString(), u"u@x.it"_s);
        QCOMPARE(a.conta(u"CorsiSediOccUtil"_s), 2);

        // The installation keeps the number part as well, and the district.
        Ambiente b;
        // Install reads district 12 from field 10, which the update kept from the stored row.
        QVERIFY(b.scrivi(u"sediocc.tx1"_s, {riga({u"3"_s, u"Sala"_s, u""_s, u""_s, u""_s, u"011"_s,
                                                  u"011/1234567"_s, u""_s, u""_s, u"12"_s})}));
        QVERIFY(b.scrivi(u"sediutil.tx1"_s, {riga({u"D"_s, u"1"_s, u"3"_s})}));
        QVERIFY(import::InstallaCorsiSediOcc(b.contesto(), b.percorso(u"sediocc.tx1"_s), u"CorsiSediOcc"_s));
        QCOMPARE(b.valore(u"SELECT Tel || '|' || Cod_Quartiere FROM CorsiSediOcc"_s).toString(),
                 u"1234567|12"_s);
    }
};
QD_TEST(AnagrafeTest)

#include "tst_anagrafe.moc"
