/*
 * Exercises the loaders that import course-project files into the database. Each test fills an
 * Ambiente with table rows and .tx1 files, runs one or more import::Agg... loaders on its
 * contesto(), and then reads the tables back with conta and valore. The tests check that loading a
 * file twice adds no rows and that lines for projects the table does not hold are skipped. They
 * also check that one bad value rolls back the whole file and that state codes are looked up
 * through SpeseViaggi. Each test ends by checking the scripted UI with allDone and printing its
 * failures.
 */
#include "Fixture.h"
#include "TestRegistry.h"
#include "import/Macrocorsi.h"
#include "import/Valori.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace importtest;

namespace {

// A MacrocorsiProp.tx1 line; the map overrides fields by number.
QString progetto(const QString& id, const QMap<int, QString>& campi = {}) {
    // These are the 21 default fields. Each map key is a 1-based field number, so {{9, "7"}}
    // replaces c[8], the first "null", with "7" and leaves the other 20 fields as listed.
    QStringList c{u"D"_s,
                  u"12"_s,
                  id,
                  u"P"_s,
                  u"1"_s,
                  u"0"_s,
                  u"x"_s,
                  u"500"_s,
                  u"null"_s,
                  u"3.10"_s,
                  u"A1"_s,
                  u"01"_s,
                  u"Corso di prova"_s,
                  u"null"_s,
                  u"null"_s,
                  u"1"_s,
                  u"x"_s,
                  u"null"_s,
                  u"x"_s,
                  u"null"_s,
                  u"S"_s};
    for (auto it = campi.begin(); it != campi.end(); ++it)
        c[it.key() - 1] = it.value();
    return riga(c);
}

// Adds the one SpeseViaggi row that the state lookups need, mapping code "7" to FR and Francia.
// QVERIFY returns from this helper when it fails, so the helper must stay void, and the calling
// test goes on with the failure recorded.
void statoFrancia(Ambiente& a) {
    QVERIFY(
        a.db.insert(u"SpeseViaggi", {{u"CodStato", u"FR"}, {u"DesStato", u"Francia"}, {u"CodStato2", u"7"}}));
}

} // namespace

class MacrocorsiTest final : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a raw phone field with the number EstraiNumeroTelefono must return: the text
    // after the last slash, trimmed, or the whole trimmed field when there is no slash. The
    // 300-digit prefix shows that a slash is still found beyond position 255.
    void numeroTelefono_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("numero");
        QTest::newRow("prefix") << u"011/1234567"_s << u"1234567"_s;
        QTest::newRow("blanks") << u"011/ 1234567 "_s << u"1234567"_s;
        QTest::newRow("two slashes") << u"0039/011/1234567"_s << u"1234567"_s;
        QTest::newRow("no slash") << u" 1234567 "_s << u"1234567"_s;
        QTest::newRow("empty") << u""_s << u""_s;
        QTest::newRow("ends with slash") << u"011/"_s << u""_s;
        QTest::newRow("slash beyond 255") << QString(300, u'1') + u"/42"_s << u"42"_s;
    }

    void numeroTelefono() {
        QFETCH(QString, campo);
        QFETCH(QString, numero);
        QCOMPARE(import::EstraiNumeroTelefono(campo), numero);
    }

    void boolToSN() {
        QCOMPARE(import::BoolToSN(true), u"S"_s);
        QCOMPARE(import::BoolToSN(false), u"N"_s);
    }

    // States are looked up by CodStato2, so code "7" finds FR and Francia in the row that
    // statoFrancia added.
    void stateLookUps() {
        Ambiente a;
        statoFrancia(a);
        const auto ctx = a.contesto();
        QCOMPARE(import::EstraiSiglaStato(*ctx.conn, a.ui, a.stato, u"7"_s), u"FR"_s);
        QCOMPARE(import::EstraiDenomStato(*ctx.conn, a.ui, u"7"_s), u"Francia"_s);
        // Both error boxes are expected before the failing calls are made. An unknown code ("99")
        // and a code with text appended ("7 OR 1=1") each show their box and return an empty
        // string, not a match on the "7" row.
        a.ui.expectBox(u"Errore in EstraiSiglaStato"_s, {}, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::None);
        a.ui.expectBox(u"Errore in EstraiDenomStato"_s, {}, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::None);
        QCOMPARE(import::EstraiSiglaStato(*ctx.conn, a.ui, a.stato, u"7 OR 1=1"_s), u""_s);
        QCOMPARE(import::EstraiDenomStato(*ctx.conn, a.ui, u"99"_s), u""_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Loads the same two projects twice. The second file changes only the title of project 100 and
    // puts "null" back into the four fields the first file set.
    void projectsLoadedTwiceAddNothing() {
        Ambiente a;
        statoFrancia(a);
        QVERIFY(a.scrivi(u"MacrocorsiProp.tx1"_s,
                         {progetto(u"100"_s, {{9, u"7"_s}, {14, u"PR-1"_s}, {15, u"3"_s}, {20, u"2"_s}}),
                          progetto(u"101"_s, {{4, u"M"_s}, {18, u"07"_s}, {21, u"s"_s}})}));
        QVERIFY(import::AggMacrocorsiProp(a.contesto()));
        QVERIFY(a.scrivi(u"MacrocorsiProp.tx1"_s,
                         {progetto(u"100"_s, {{13, u"Nuovo titolo"_s}}),
                          progetto(u"101"_s, {{4, u"M"_s}, {18, u"07"_s}, {21, u"s"_s}})}));
        QVERIFY(import::AggMacrocorsiProp(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // There are two rows after two loads, because a line whose IdAttivita is already held
        // updates that row instead of adding one.
        QCOMPARE(a.conta(u"MacrocorsiProp"_s), 2);
        // "null" keeps what the column held.
        QCOMPARE(
            a.valore(
                 u"SELECT IdMacrocorso || '|' || NumPratica || '|' || idConvenzione || '|' || CodCert || '|' "
                 u"|| DenCorso || '|' || CodStato || '|' || GI || '|' || PFA FROM MacrocorsiProp WHERE IdAttivita=100"_s)
                .toString(),
            u"7|PR-1|3|2|Nuovo titolo|00|-1|0"_s);
        // Project 101 gives field 18 as "07", which matches the row whose CodStato2 is "7", so
        // CodStato is FR. Its field 21 "s" stores GI 0, while project 100, with the default "S",
        // stores -1.
        QCOMPARE(
            a.valore(u"SELECT CodStato || '|' || GI FROM MacrocorsiProp WHERE IdAttivita=101"_s).toString(),
            u"FR|0"_s);
    }

    // Three projects are held, and every file also has lines for a fourth, 999. The 999 lines
    // change nothing and add no row, while the other lines update the held rows.
    void linesOfMissingProjectsChangeNothing() {
        Ambiente a;
        QVERIFY(a.db.insert(u"MacrocorsiProp", {{u"IdAttivita", 100}, {u"CodDest", 1}}));
        QVERIFY(a.db.insert(u"MacrocorsiProp", {{u"IdAttivita", 101}}));
        QVERIFY(a.db.insert(u"MacrocorsiProp", {{u"IdAttivita", 102}}));
        QVERIFY(a.scrivi(u"MacrocorsiProtocollo.tx1"_s,
                         {riga({u"D"_s, u"12"_s, u"100"_s, u"P/55"_s, u"15/03/2025"_s, u"2"_s}),
                          riga({u"D"_s, u"12"_s, u"999"_s, u"P/56"_s, u""_s, u"1"_s})}));
        QVERIFY(a.scrivi(u"ProgettiDetermina.tx1"_s, {riga({u"100"_s, u"DD 7"_s, u"2025-04-01"_s})}));
        QVERIFY(a.scrivi(u"MacrocorsiDestinatario.tx1"_s, {riga({u"D"_s, u"12"_s, u"100"_s, u"149"_s}),
                                                           riga({u"D"_s, u"12"_s, u"101"_s, u"0149"_s}),
                                                           riga({u"D"_s, u"12"_s, u"102"_s, u"148"_s}),
                                                           riga({u"D"_s, u"12"_s, u"999"_s, u"5"_s})}));
        const auto ctx = a.contesto();
        QVERIFY(import::AggMacrocorsiProtocollo(ctx));
        QVERIFY(import::AggProgettiDetermina(ctx));
        QVERIFY(import::AggMacrocorsiDestinatario(ctx));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"MacrocorsiProp"_s), 3);
        // The protocol date, written as day/month/year, is stored as year-month-day. The determina
        // date is stored as given.
        QCOMPARE(
            a.valore(
                 u"SELECT NumProtocollo || '|' || Data_Protocollo || '|' || Fase || '|' || NumDetermina || "
                 u"'|' || DataDetermina FROM MacrocorsiProp WHERE IdAttivita=100"_s)
                .toString(),
            u"P/55|2025-03-15|2|DD 7|2025-04-01"_s);
        // Recipient codes "149" and "0149" both store 170, and "148" stores 148, listed in
        // IdAttivita order 100, 101, 102. Project 100 held CodDest 1 before the load, so that
        // value is replaced.
        QCOMPARE(
            a.valore(
                 u"SELECT group_concat(CodDest, ',') FROM (SELECT CodDest FROM MacrocorsiProp ORDER BY IdAttivita)"_s)
                .toString(),
            u"170,170,148"_s);
    }

    // A line is looked up before its other fields are read: a project the table does not hold
    // changes nothing, whatever the line holds, and the rest of the file loads.
    void lineOfAbsentProjectIsSkippedWhateverItHolds() {
        Ambiente a;
        QVERIFY(a.db.insert(u"MacrocorsiProp", {{u"IdAttivita", 100}}));
        QVERIFY(
            a.scrivi(u"MacrocorsiDestinatario.tx1"_s, {riga({u"D"_s, u"12"_s, u"999"_s, u"non un numero"_s}),
                                                       riga({u"D"_s, u"12"_s, u"100"_s, u"5"_s})}));
        QVERIFY(a.scrivi(u"MacrocorsiProtocollo.tx1"_s,
                         {riga({u"D"_s, u"12"_s, u"999"_s, u"P/1"_s, u"32/13/2025"_s, u"x"_s}),
                          riga({u"D"_s, u"12"_s, u"100"_s, u"P/2"_s, u"01/02/2025"_s, u"3"_s})}));
        QVERIFY(a.scrivi(u"ProgettiDetermina.tx1"_s, {riga({u"999"_s, u"DD"_s, u"mai"_s})}));
        const auto ctx = a.contesto();
        // The non-numeric code, the impossible date and phase "x", and the unreadable determina
        // date of project 999 stop none of the three files. Each loader returns true, and the held
        // row gets only project 100's values.
        QVERIFY(import::AggMacrocorsiDestinatario(ctx));
        QVERIFY(import::AggMacrocorsiProtocollo(ctx));
        QVERIFY(import::AggProgettiDetermina(ctx));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"MacrocorsiProp"_s), 1);
        QCOMPARE(
            a.valore(u"SELECT CodDest || '|' || NumProtocollo || '|' || Data_Protocollo || '|' || Fase FROM "
                     u"MacrocorsiProp"_s)
                .toString(),
            u"5|P/2|2025-02-01|3"_s);
        // A bad value of a project the table holds still fails the file.
        QVERIFY(a.scrivi(u"MacrocorsiDestinatario.tx1"_s, {riga({u"D"_s, u"12"_s, u"100"_s, u"sei"_s})}));
        a.ui.expectBoxContaining(u"'sei'"_s, {}, ui::Answer::Ok);
        QVERIFY(!import::AggMacrocorsiDestinatario(ctx));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // CodDest is still 5 from the first load, so the failed file left nothing behind.
        QCOMPARE(a.valore(u"SELECT CodDest FROM MacrocorsiProp"_s).toInt(), 5);
    }

    // Projects and partners read a country code by the same rule: "07", "7" and " 7 " are one state.
    void countryCodeReadTheSameWayByProjectsAndPartners_data() {
        QTest::addColumn<QString>("codice");
        QTest::newRow("plain") << u"7"_s;
        QTest::newRow("leading zero") << u"07"_s;
        QTest::newRow("blanks") << u" 7 "_s;
    }
    void countryCodeReadTheSameWayByProjectsAndPartners() {
        QFETCH(QString, codice);
        Ambiente a;
        statoFrancia(a);
        // CodiceStato turns each written form into "7", and both loaders then use that to find FR.
        QCOMPARE(import::CodiceStato(codice), u"7"_s);
        QVERIFY(a.scrivi(u"MacrocorsiProp.tx1"_s, {progetto(u"100"_s, {{18, codice}})}));
        QVERIFY(a.scrivi(u"PartnerIntermediari.tx1"_s, {riga({u"100"_s, u"Partner"_s, codice, u""_s, u""_s,
                                                              u""_s, u""_s, u""_s, u""_s, u""_s})}));
        const auto ctx = a.contesto();
        QVERIFY(import::AggMacrocorsiProp(ctx));
        QVERIFY(import::AggPartnerIntermediari(ctx));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The partner row keeps the code exactly as written in CodStato2, for example "07" or " 7
        // ", while CodStato and DenomStato come from the lookup.
        QCOMPARE(a.valore(u"SELECT CodStato FROM MacrocorsiProp"_s).toString(), u"FR"_s);
        QCOMPARE(
            a.valore(
                 u"SELECT CodStato || '|' || DenomStato || '|' || CodStato2 FROM MacrocorsiPartnerEstero"_s)
                .toString(),
            u"FR|Francia|"_s + codice);
    }

    // With Debug set, the recipient loader shows this box once, for the line of held project 100,
    // and not for the line of 999.
    void recipientDebugMessageOncePerFoundLine() {
        Ambiente a;
        a.stato.Debug = true;
        QVERIFY(a.db.insert(u"MacrocorsiProp", {{u"IdAttivita", 100}}));
        QVERIFY(a.scrivi(u"MacrocorsiDestinatario.tx1"_s, {riga({u"D"_s, u"12"_s, u"100"_s, u"3"_s}),
                                                           riga({u"D"_s, u"12"_s, u"999"_s, u"5"_s})}));
        a.ui.expectBox(u"Accrocchio per poter utilizzare dati 25-2015"_s,
                       u"Messaggio visibile solo in debug"_s, ui::Answer::Ok);
        QVERIFY(import::AggMacrocorsiDestinatario(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void expenseTemplates() {
        Ambiente a;
        // The first line has "null" in every optional field. After two loads the table still holds
        // two rows, and the listed columns of that row hold 0 or 0.0.
        const QString linea =
            riga({u"100"_s, u"1"_s, u"4"_s, u"500"_s, u"null"_s, u"null"_s, u"x"_s, u"null"_s, u"null"_s});
        QVERIFY(a.scrivi(
            u"MacrocorsiPropSpese.tx1"_s,
            {linea, riga({u"100"_s, u"1"_s, u"5"_s, u"500"_s, u"12.5"_s, u"2"_s, u"x"_s, u"40"_s, u"1"_s})}));
        QVERIFY(import::AggMacrocorsiPropSpese(a.contesto()));
        QVERIFY(import::AggMacrocorsiPropSpese(a.contesto()));
        QCOMPARE(a.conta(u"MacrocorsiPropSpese"_s), 2);
        QCOMPARE(
            a.valore(u"SELECT UCS || '|' || Dest || '|' || Ore || '|' || Sett || '|' || NumDoma || PFA || "
                     u"SedeInteressata || Corso FROM MacrocorsiPropSpese WHERE CodSpesa=4"_s)
                .toString(),
            u"0.0|0|0.0|0.0|0000"_s);
        // The text "12.5" is read as a decimal number.
        QCOMPARE(a.valore(u"SELECT UCS FROM MacrocorsiPropSpese WHERE CodSpesa=5"_s).toDouble(), 12.5);
    }

    void partnersWithApostropheAreFoundAgain() {
        Ambiente a;
        statoFrancia(a);
        // The first partner's name contains an apostrophe and its tenth field is empty. The second
        // partner gives "A" in that field.
        const QStringList righe{
            riga({u"100"_s, u"L'Arca"_s, u"7"_s, u"Parigi"_s, u"Rue 1"_s, u"+33 1"_s, u""_s, u"arca@fr.fr"_s,
                  u"Dupont"_s, u""_s}),
            riga({u"100"_s, u"Altro"_s, u"7"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"A"_s})};
        QVERIFY(a.scrivi(u"PartnerIntermediari.tx1"_s, righe));
        QVERIFY(import::AggPartnerIntermediari(a.contesto()));
        // The second load finds both rows again, L'Arca included, so the table keeps two rows
        // instead of gaining two more.
        QVERIFY(import::AggPartnerIntermediari(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"MacrocorsiPartnerEstero"_s), 2);
        // An empty tenth field stores TipoPartner "I", while "A" is stored as given.
        QCOMPARE(
            a.valore(u"SELECT CodStato || '|' || DenomStato || '|' || CodStato2 || '|' || TipoPartner FROM "
                     u"MacrocorsiPartnerEstero WHERE Denominazione='L''Arca'"_s)
                .toString(),
            u"FR|Francia|7|I"_s);
        QCOMPARE(a.valore(u"SELECT TipoPartner FROM MacrocorsiPartnerEstero WHERE Denominazione='Altro'"_s)
                     .toString(),
                 u"A"_s);
    }

    void failureShowsTheDescriptionAndUndoesTheFile() {
        Ambiente a;
        QVERIFY(a.scrivi(
            u"MacrocorsiPropSpese.tx1"_s,
            {riga({u"100"_s, u"1"_s, u"4"_s, u"500"_s, u"1"_s, u"1"_s, u"x"_s, u"1"_s, u"1"_s}),
             riga({u"100"_s, u"1"_s, u"5"_s, u"500"_s, u"dieci"_s, u"1"_s, u"x"_s, u"1"_s, u"1"_s})}));
        // The first line is valid and the second has "dieci" where a number is expected. The box
        // quotes that value and shows no icon, and the count of 0 shows that the valid first line
        // was undone too.
        a.ui.expectBoxContaining(u"'dieci'"_s, {}, ui::Answer::Ok);
        QVERIFY(!import::AggMacrocorsiPropSpese(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.ui.shownBoxes().first().icon, ui::Icon::None);
        QCOMPARE(a.conta(u"MacrocorsiPropSpese"_s), 0);
    }

    void missingAndEmptyFiles() {
        Ambiente a;
        // A missing MacrocorsiProp.tx1 shows a box naming the file, and the loader returns false.
        // An empty ProgettiDetermina.tx1 shows a fixed critical box, and the loader also returns
        // false.
        a.ui.expectBoxContaining(u"MacrocorsiProp.tx1"_s, {}, ui::Answer::Ok);
        QVERIFY(!import::AggMacrocorsiProp(a.contesto()));
        QVERIFY(a.scrivi(u"ProgettiDetermina.tx1"_s, {}));
        a.ui.expectBox(
            u"ATTENZIONE: il file ProgettiDetermina.TX1 contenente i dati dei progetti approvati risulta "
            u"vuoto. Non è possibile procedere con l'aggiornamento."_s,
            u"Aggiornamento Macrocorsi Determina"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        QVERIFY(!import::AggProgettiDetermina(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }
};
QD_TEST(MacrocorsiTest)

#include "tst_macrocorsi.moc"
