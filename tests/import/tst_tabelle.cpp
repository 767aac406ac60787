/*
 * Tests the loader of decoding tables. import::tabelleDecodifica() is a fixed list of tables,
 * checked here against the schema. AggiornaTabelleDecodifica reads a flag file, installa.tab or
 * aggiorna.tab, from the database folder and loads each table's .txt file. A file whose first line
 * is exactly INSTALLAZIONE or AGGIORNAMENTO sets the mode, which also carries on to later files
 * that name none. CaricaTabellaDecodifica loads one file, takes the mode by reference so it can
 * change it, and returns an EsitoTabella. A full run moves the loaded files into CAR and removes
 * the flag. A failed run shows a box, restores the tables and keeps every file and the flag, so a
 * rerun gives what one uninterrupted run gives.
 */
#include "Fixture.h"
#include "TestRegistry.h"
#include "data/Schema.h"
#include "import/TabelleDecodifica.h"
#include "platform/db/Status.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace importtest;
using testsupport::ScriptedUi;

namespace {

// The title of the boxes shown when a single table fails to load or asks a question.
const QString TitoloCarico = u"Installazione/Aggiornamento tabelle di decodifica"_s;

// Finds the list entry whose name matches exactly. qFatal stops the test program, so the function
// never reaches its end without returning.
const import::TabellaDecodifica& voce(const QString& tabella) {
    for (const auto& t : import::tabelleDecodifica())
        if (t.tabella == tabella)
            return t;
    qFatal("no such table");
}

} // namespace

class TabelleDecodificaTest final : public QObject {
    Q_OBJECT

private slots:
    // Checks the list's size and its first and last entries. Each table must be in the schema with
    // at least colonne columns, and prefix i must begin with the name of column i, ignoring case.
    void setOfTablesIsTheFixedOne() {
        const auto& set = import::tabelleDecodifica();
        QCOMPARE(set.size(), 35);
        QCOMPARE(set.first().tabella, u"Periodi"_s);
        QCOMPARE(set.last().tabella, u"TipoOper"_s);
        for (const auto& t : set) {
            const ::data::schema::Table* def = ::data::schema::findTable(t.tabella);
            QVERIFY2(def, qPrintable(t.tabella));
            QVERIFY2(def->columns.size() >= t.colonne, qPrintable(t.tabella));
            for (int i = 0; i < t.prefissi.size(); ++i) // keys are the leading fields
                QVERIFY2(t.prefissi[i].startsWith(def->columns[i].name, Qt::CaseInsensitive),
                         qPrintable(t.tabella));
        }
    }

    // In update mode A1 is overwritten, B2 is left alone and L'ASSE is added, which shows an
    // apostrophe in a key is stored as given. The trailing empty line adds nothing: 2 old rows
    // plus 1 new make 3.
    void updateOverwritesOneKeyAndAddsAnother() {
        Ambiente a;
        QVERIFY(a.db.insert(u"Asse", {{u"CodAsse", u"A1"}, {u"DesAsse", u"Vecchia"}}));
        QVERIFY(a.db.insert(u"Asse", {{u"CodAsse", u"B2"}, {u"DesAsse", u"Intatta"}}));
        QVERIFY(a.scrivi(u"aggiorna.tab"_s, {}));
        QVERIFY(a.scrivi(u"Asse.txt"_s, {u"AGGIORNAMENTO"_s, riga({u"A1"_s, u"Nuova"_s}),
                                         riga({u"L'ASSE"_s, u"Con apostrofo"_s}), u""_s}));
        QVERIFY(import::AggiornaTabelleDecodifica(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"Asse"_s), 3);
        QCOMPARE(a.valore(u"SELECT DesAsse FROM Asse WHERE CodAsse='A1'"_s).toString(), u"Nuova"_s);
        QCOMPARE(a.valore(u"SELECT DesAsse FROM Asse WHERE CodAsse='B2'"_s).toString(), u"Intatta"_s);
        QCOMPARE(a.valore(u"SELECT DesAsse FROM Asse WHERE CodAsse='L''ASSE'"_s).toString(),
                 u"Con apostrofo"_s);
        // After a full run the flag and the table's file are gone, and the file is kept under CAR.
        QVERIFY(!a.esiste(u"aggiorna.tab"_s));
        QVERIFY(!a.esiste(u"Asse.txt"_s));
        QVERIFY(a.esiste(u"CAR/Asse.txt"_s));
    }

    void existingArchiveFolderIsReusedWhateverItsCase() {
        Ambiente a;
        // The archive folder already exists as Car, holding an older Destin.txt.
        QVERIFY(QDir(a.db.folder()).mkdir(u"Car"_s));
        QVERIFY(a.scrivi(u"Car/Destin.txt"_s, {u"vecchio"_s}));
        QVERIFY(a.scrivi(u"INSTALLA.TAB"_s, {}));
        // The file is found despite the case of destin.TXT. In install mode Destin ends with the
        // one row from the file.
        QVERIFY(a.scrivi(u"destin.TXT"_s, {u"INSTALLAZIONE"_s, riga({u"5"_s, u"Giovani"_s})}));
        QVERIFY(import::AggiornaTabelleDecodifica(a.contesto()));
        QCOMPARE(a.conta(u"Destin"_s), 1);
        // The check passes either when no folder answers to CAR, or when a single folder matches
        // car. The name filter ignores case, so a second archive folder would fail it.
        QVERIFY(!QDir(a.db.folder()).exists(u"CAR"_s) ||
                QDir(a.db.folder()).entryList({u"car"_s}, QDir::Dirs).size() == 1);
        const auto righe = files::readLines(a.percorso(u"Car/Destin.txt"_s));
        QVERIFY(righe);
        // The older archived copy was replaced: its first line is now the mode line of the file
        // just loaded.
        QCOMPARE(righe->first(), u"INSTALLAZIONE"_s);
        QVERIFY(!a.esiste(u"INSTALLA.TAB"_s));
    }

    // Install empties the table. The TO row goes and MI is reloaded with its fields. The file's
    // last field and the old row's 0102 both leave LOGO null.
    void installEmptiesAndReloadsButNeverWritesTheLogo() {
        Ambiente a;
        QVERIFY(
            a.db.exec(u"INSERT INTO ProvinceLoghiIndir (PROV, Settore, LOGO) VALUES ('MI', 'x', X'0102')"_s));
        QVERIFY(a.db.exec(u"INSERT INTO ProvinceLoghiIndir (PROV, Settore) VALUES ('TO', 'y')"_s));
        QVERIFY(a.scrivi(u"installa.tab"_s, {}));
        QVERIFY(a.scrivi(u"ProvinceLoghiIndir.txt"_s,
                         {u"INSTALLAZIONE"_s, riga({u"MI"_s, u"Formazione"_s, u"Estero"_s, u"Via Roma 1"_s,
                                                    u"20100"_s, u"Milano"_s, u"LOGO_NEL_FILE"_s})}));
        QVERIFY(import::AggiornaTabelleDecodifica(a.contesto()));
        QCOMPARE(a.conta(u"ProvinceLoghiIndir"_s), 1);
        QCOMPARE(a.valore(u"SELECT Comune FROM ProvinceLoghiIndir WHERE PROV='MI'"_s).toString(),
                 u"Milano"_s);
        QVERIFY(a.valore(u"SELECT LOGO FROM ProvinceLoghiIndir WHERE PROV='MI'"_s).isNull());
    }

    // modo enters as Installa. The file's AGGIORNAMENTO line switches it to Aggiorna through the
    // reference, and in that mode the stored logo 0102 survives while Settore is rewritten.
    void updateKeepsTheStoredLogo() {
        Ambiente a;
        QVERIFY(
            a.db.exec(u"INSERT INTO ProvinceLoghiIndir (PROV, Settore, LOGO) VALUES ('MI', 'x', X'0102')"_s));
        QVERIFY(a.scrivi(
            u"ProvinceLoghiIndir.txt"_s,
            {u"AGGIORNAMENTO"_s, riga({u"MI"_s, u"Nuovo"_s, u""_s, u""_s, u""_s, u""_s, u"ALTRO"_s})}));
        import::ModoTabelle modo = import::ModoTabelle::Installa;
        QCOMPARE(import::CaricaTabellaDecodifica(a.contesto(), a.percorso(u"ProvinceLoghiIndir.txt"_s),
                                                 voce(u"ProvinceLoghiIndir"_s), modo),
                 import::EsitoTabella::Caricata);
        QCOMPARE(modo, import::ModoTabelle::Aggiorna);
        QCOMPARE(a.valore(u"SELECT Settore FROM ProvinceLoghiIndir"_s).toString(), u"Nuovo"_s);
        QCOMPARE(a.valore(u"SELECT hex(LOGO) FROM ProvinceLoghiIndir"_s).toString(), u"0102"_s);
    }

    // With both flags present, one exclamation box is shown and the call still returns true. No
    // table, flag or file is touched.
    void bothFlagsWarnAndChangeNothing() {
        Ambiente a;
        QVERIFY(a.db.insert(u"Destin", {{u"CodDest", 1}, {u"DesDest", u"Uno"}}));
        QVERIFY(a.scrivi(u"installa.tab"_s, {}));
        QVERIFY(a.scrivi(u"aggiorna.tab"_s, {}));
        QVERIFY(a.scrivi(u"Destin.txt"_s, {u"INSTALLAZIONE"_s, riga({u"2"_s, u"Due"_s})}));
        a.ui.expectBox(
            u"Rilevata presenza di entrambi i files INSTALLA.TAB e AGGIORNA.TAB. \r\nAmbiguità "
            u"nell'operazione da eseguire sulle tabelle di decodifica. \r\nImpossibile continuare. Si "
            u"procederà con il caricamento della procedura senza alcuna modifica delle tabelle di "
            u"decodifica."_s,
            u"Installa/Aggiorna tabelle di decodifica"_s, ui::Answer::Ok, ui::Buttons::Ok,
            ui::Icon::Exclamation);
        QVERIFY(import::AggiornaTabelleDecodifica(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT DesDest FROM Destin"_s).toString(), u"Uno"_s);
        QVERIFY(a.esiste(u"installa.tab"_s) && a.esiste(u"aggiorna.tab"_s) && a.esiste(u"Destin.txt"_s));
    }

    // Without a flag the file is ignored and stays, and the progress record gets no title.
    void noFlagLoadsNothing() {
        Ambiente a;
        QVERIFY(a.scrivi(u"Destin.txt"_s, {u"INSTALLAZIONE"_s, riga({u"2"_s, u"Due"_s})}));
        QVERIFY(import::AggiornaTabelleDecodifica(a.contesto(true)));
        QCOMPARE(a.conta(u"Destin"_s), 0);
        QVERIFY(a.esiste(u"Destin.txt"_s));
        QVERIFY(a.avanzamento.titoli.isEmpty());
    }

    // The third record's key, tre, is not a number. The box names AttEcono and record 3, and the
    // text starts with the number and quotes the value.
    void badNumberNamesTableAndRecordAndLeavesTheTable() {
        Ambiente a;
        QVERIFY(a.db.insert(u"AttEcono", {{u"AttEcono", 9}, {u"Descrizione", u"Esistente"}}));
        QVERIFY(a.scrivi(u"installa.tab"_s, {}));
        QVERIFY(
            a.scrivi(u"AttEcono.txt"_s, {u"INSTALLAZIONE"_s, riga({u"1"_s, u"Agricoltura"_s}),
                                         riga({u"2"_s, u"Industria"_s}), riga({u"tre"_s, u"Servizi"_s})}));
        QVERIFY(a.scrivi(u"Certif.txt"_s, {u"INSTALLAZIONE"_s, riga({u"1"_s, u"Qualifica"_s})}));
        a.ui.expectBoxContaining(
            u"\r\ndurante l'aggiornamento della tabella AttEcono, record 3.\n\rImpossibile "
            u"continuare."_s,
            TitoloCarico, ui::Answer::Ok);
        QVERIFY(!import::AggiornaTabelleDecodifica(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(a.ui.shownTexts().first().startsWith(u"Errore -2147217887 --> "_s));
        QVERIFY(a.ui.shownTexts().first().contains(u"'tre'"_s));
        // Only the stored row 9 remains, so records 1 and 2 of the same file were not kept either.
        QCOMPARE(a.conta(u"AttEcono"_s), 1);
        QCOMPARE(a.conta(u"Certif"_s), 0); // the tables after it are not loaded
        QVERIFY(a.esiste(u"AttEcono.txt"_s));
        QVERIFY(a.esiste(u"Certif.txt"_s));
        QVERIFY(a.esiste(u"installa.tab"_s)); // the flag stays until its tables are in
    }

    // Each row loads one file in install mode into an empty table. motivo is the number expected
    // after "Errore", and dettaglio is a text the description must contain.
    void valueRefusals_data() {
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<QString>("linea");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("dettaglio"); // what the description names
        // Most refusals carry db::errnum::BadValue: an empty number, a key too long for its
        // column, the key null, 40000 out of range, and a NUL inside a field.
        const QString valoreNonValido = QString::number(db::errnum::BadValue);
        QTest::newRow("empty number")
            << u"Destin"_s << riga({u""_s, u"x"_s}) << valoreNonValido << u"CodDest"_s;
        QTest::newRow("too long for its column")
            << u"Regioni"_s << riga({u"ABC"_s, u"x"_s}) << valoreNonValido << u"Regione"_s;
        QTest::newRow("null key") << u"Regioni"_s << riga({u"null"_s, u"x"_s}) << valoreNonValido
                                  << u"Regione"_s;
        QTest::newRow("out of range")
            << u"Destin"_s << riga({u"40000"_s, u"x"_s}) << valoreNonValido << u"CodDest"_s;
        QTest::newRow("NUL inside a field")
            << u"Regioni"_s << riga({u"0"_s + QChar(u'\0') + u"1"_s, u"x"_s}) << valoreNonValido << u"NUL"_s;
        QTest::newRow("NUL in a text without width")
            << u"Metadati"_s << riga({u"1"_s, u"a"_s + QChar(u'\0'), u"b"_s}) << valoreNonValido << u"NUL"_s;
        QTest::newRow("duplicate key")
            << u"Destin"_s << riga({u"1"_s, u"x"_s}) + u"\n"_s + riga({u"1"_s, u"y"_s}) << u"-2147467259"_s
            << u"duplicato"_s;
        QTest::newRow("field never closed") << u"Destin"_s << u"#1#,#x"_s << u"6"_s << QString();
    }

    void valueRefusals() {
        QFETCH(QString, tabella);
        QFETCH(QString, linea);
        QFETCH(QString, motivo);
        QFETCH(QString, dettaglio);
        Ambiente a;
        // The file is the INSTALLAZIONE line followed by the lines of linea.
        QVERIFY(a.scrivi(tabella + u".txt"_s, QStringList{u"INSTALLAZIONE"_s} + linea.split(u'\n')));
        a.ui.expectBoxContaining(u"durante l'aggiornamento della tabella "_s + tabella, TitoloCarico,
                                 ui::Answer::Ok);
        import::ModoTabelle modo = import::ModoTabelle::Installa;
        // Termina is the outcome that stops a run, as opposed to Caricata.
        QCOMPARE(import::CaricaTabellaDecodifica(a.contesto(), a.percorso(tabella + u".txt"_s), voce(tabella),
                                                 modo),
                 import::EsitoTabella::Termina);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        const QString testo = a.ui.shownTexts().value(0);
        // Negative codes follow "Errore " directly, while others get one more blank. For example,
        // 6 gives "Errore  6 --> " and -2147467259 gives "Errore -2147467259 --> ".
        QVERIFY2(
            testo.startsWith(u"Errore "_s + (motivo.startsWith(u'-') ? u""_s : u" "_s) + motivo + u" --> "_s),
            qPrintable(testo));
        QVERIFY2(testo.contains(dettaglio), qPrintable(testo));
        // Nothing from a refused file stays, not even the lines before the bad one.
        QCOMPARE(a.conta(tabella), 0);
    }

    // Files written with CR, LF or CR LF line ends load the same rows.
    void everyLineEndLoadsAllTheRows_data() {
        QTest::addColumn<QByteArray>("fine");
        QTest::newRow("CR only") << QByteArray("\r");
        QTest::newRow("LF only") << QByteArray("\n");
        QTest::newRow("CR LF") << QByteArray("\r\n");
    }
    // modo enters as Aggiorna, but the file names INSTALLAZIONE, so the old row 9 goes. The three
    // file rows give a count of 3, which means no line end split or merged a record.
    void everyLineEndLoadsAllTheRows() {
        QFETCH(QByteArray, fine);
        Ambiente a;
        QVERIFY(a.db.insert(u"Destin", {{u"CodDest", 9}, {u"DesDest", u"Vecchia"}}));
        QFile f(a.percorso(u"Destin.txt"_s));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The bytes are written raw, so the chosen line end is the only one in the file.
        f.write("INSTALLAZIONE" + fine + "#1#,#Uno#" + fine + "#2#,#Due#" + fine + "#3#,#Tre#" + fine);
        f.close();
        import::ModoTabelle modo = import::ModoTabelle::Aggiorna;
        QCOMPARE(import::CaricaTabellaDecodifica(a.contesto(), a.percorso(u"Destin.txt"_s), voce(u"Destin"_s),
                                                 modo),
                 import::EsitoTabella::Caricata);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"Destin"_s), 3);
        QCOMPARE(a.valore(u"SELECT group_concat(DesDest, ',') FROM Destin"_s).toString(), u"Uno,Due,Tre"_s);
    }

    // A file that would install a table without rows leaves the table as it was.
    void fileThatWouldLoseTheTableIsRefused_data() {
        // In the first case the file has only the mode line and blanks. In the second, the first
        // line is a record and is skipped as in the next test, which leaves install mode with no
        // records.
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("install without records")
            << QStringList{u"INSTALLAZIONE"_s, QString(), u"   "_s} << u"non contiene alcun record"_s;
        QTest::newRow("flag's install, only a first line")
            << QStringList{riga({u"1"_s, u"Uno"_s})} << u"non contiene alcun record"_s;
    }
    void fileThatWouldLoseTheTableIsRefused() {
        QFETCH(QStringList, righe);
        QFETCH(QString, motivo);
        Ambiente a;
        QVERIFY(a.db.insert(u"Destin", {{u"CodDest", 9}, {u"DesDest", u"Vecchia"}}));
        QVERIFY(a.scrivi(u"installa.tab"_s, {}));
        QVERIFY(a.scrivi(u"Destin.txt"_s, righe));
        // The call returns false with a critical box that says the table was not modified. The
        // stored row and the file stay.
        a.ui.expectBoxContaining(motivo, TitoloCarico, ui::Answer::Ok);
        QVERIFY(!import::AggiornaTabelleDecodifica(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        const QString testo = a.ui.shownTexts().value(0);
        QVERIFY2(testo.contains(u"La tabella Destin non è stata modificata."_s), qPrintable(testo));
        QCOMPARE(a.ui.shownBoxes().first().icon, ui::Icon::Critical);
        QCOMPARE(a.conta(u"Destin"_s), 1);
        QCOMPARE(a.valore(u"SELECT DesDest FROM Destin"_s).toString(), u"Vecchia"_s);
        QVERIFY(a.esiste(u"Destin.txt"_s));
    }

    // A first line that is not exactly a mode is skipped, never loaded, and the file loads in the
    // mode it finds.
    void firstLineNamingNoModeIsSkipped_data() {
        // Four first lines that are not exactly a mode, each tried under the install flag and
        // under the update flag.
        QTest::addColumn<QString>("prima");
        QTest::addColumn<bool>("installa");
        const QString record = riga({u"7"_s, u"Sette"_s});
        for (const bool installa : {true, false}) {
            const char* modo = installa ? "install flag" : "update flag";
            QTest::addRow("%s, mode in small letters", modo) << u"installazione"_s << installa;
            QTest::addRow("%s, mode with a trailing blank", modo) << u"INSTALLAZIONE "_s << installa;
            QTest::addRow("%s, record as first line", modo) << record << installa;
            QTest::addRow("%s, blank first line", modo) << QString() << installa;
        }
    }
    void firstLineNamingNoModeIsSkipped() {
        QFETCH(QString, prima);
        QFETCH(bool, installa);
        Ambiente a;
        QVERIFY(a.db.insert(u"Destin", {{u"CodDest", 9}, {u"DesDest", u"Vecchia"}}));
        QVERIFY(a.scrivi(installa ? u"installa.tab"_s : u"aggiorna.tab"_s, {}));
        QVERIFY(a.scrivi(u"Destin.txt"_s, {prima, riga({u"1"_s, u"Uno"_s})}));
        QVERIFY(import::AggiornaTabelleDecodifica(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT group_concat(CodDest, ',') FROM (SELECT CodDest FROM Destin ORDER BY 1)"_s)
                     .toString(),
                 installa ? u"1"_s : u"1,9"_s);
        QVERIFY(a.esiste(u"CAR/Destin.txt"_s));
    }

    // Only an update file with no records changes nothing and loads.
    void updateWithoutRecordsChangesNothing() {
        Ambiente a;
        QVERIFY(a.db.insert(u"Destin", {{u"CodDest", 9}, {u"DesDest", u"Vecchia"}}));
        QVERIFY(a.scrivi(u"Destin.txt"_s, {u"AGGIORNAMENTO"_s}));
        import::ModoTabelle modo = import::ModoTabelle::Installa;
        QCOMPARE(import::CaricaTabellaDecodifica(a.contesto(), a.percorso(u"Destin.txt"_s), voce(u"Destin"_s),
                                                 modo),
                 import::EsitoTabella::Caricata);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"Destin"_s), 1);
    }

    // The number key " 2 " with blanks is read as 2, and the fields show how null and blanks are
    // handled.
    void fieldValues() {
        Ambiente a;
        const QString lungo = QString(600, u'x');
        QVERIFY(a.scrivi(u"Metadati.txt"_s, {u"INSTALLAZIONE"_s, riga({u"1"_s, u"null"_s, u" NULL"_s}),
                                             riga({u" 2 "_s, u"  "_s + lungo, u"\ttab\t "_s})}));
        import::ModoTabelle modo = import::ModoTabelle::Aggiorna;
        QCOMPARE(import::CaricaTabellaDecodifica(a.contesto(), a.percorso(u"Metadati.txt"_s),
                                                 voce(u"Metadati"_s), modo),
                 import::EsitoTabella::Caricata);
        // null in any letter case becomes a null value. " NULL" with its leading blank is stored
        // as the text NULL, so null is recognised only on the field as written.
        QVERIFY(a.valore(u"SELECT Col2 FROM Metadati WHERE ID=1"_s).isNull());
        QCOMPARE(a.valore(u"SELECT Col3 FROM Metadati WHERE ID=1"_s).toString(), u"NULL"_s);
        // Of the 600 x's after two leading blanks, 498 are stored, with the blanks gone.
        QCOMPARE(a.valore(u"SELECT Col2 FROM Metadati WHERE ID=2"_s).toString(), QString(498, u'x'));
        // Tabs are kept and only the trailing space goes, so blanks, not tabs, are removed.
        QCOMPARE(a.valore(u"SELECT Col3 FROM Metadati WHERE ID=2"_s).toString(), u"\ttab\t"_s);
    }

    // Under aggiorna.tab, Province names INSTALLAZIONE and is emptied to MI alone. Regioni names
    // AGGIORNAMENTO and keeps 99 next to 03, giving 2.
    void eachFileLoadsInTheModeItNames() {
        Ambiente a;
        QVERIFY(a.db.insert(u"Province", {{u"Prov", u"XX"}, {u"DesProv", u"Vecchia"}}));
        QVERIFY(a.db.insert(u"Regioni", {{u"Regione", u"99"}, {u"DesRegione", u"Vecchia"}}));
        QVERIFY(a.scrivi(u"aggiorna.tab"_s, {}));
        QVERIFY(a.scrivi(u"Province.txt"_s,
                         {u"INSTALLAZIONE"_s, riga({u"MI"_s, u"Milano"_s, u"MI"_s, u"03"_s})}));
        QVERIFY(a.scrivi(u"Regioni.txt"_s, {u"AGGIORNAMENTO"_s, riga({u"03"_s, u"Lombardia"_s})}));
        QVERIFY(import::AggiornaTabelleDecodifica(a.contesto(true)));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"Province"_s), 1);
        QCOMPARE(a.conta(u"Regioni"_s), 2);
        // One progress title for the run, the tables in list order, and a last recorded number of
        // 1.
        QCOMPARE(a.avanzamento.titoli, QStringList{u"AGGIORNAMENTO TABELLE|Attendere ...."_s});
        QCOMPARE(a.avanzamento.tabelle, (QStringList{u"Province"_s, u"Regioni"_s}));
        QCOMPARE(a.avanzamento.numeri.last(), 1);
    }

    // A load stopped by a bad file and started again once the file is mended gives the tables
    // an uninterrupted load would: the stopped run changed nothing and kept every file and the flag.
    void resumedLoadUsesTheModesOfAnUninterruptedOne() {
        Ambiente a;
        QVERIFY(a.db.insert(u"Asse", {{u"CodAsse", u"Z"}, {u"DesAsse", u"Resta"}}));
        QVERIFY(a.db.insert(u"Destin", {{u"CodDest", 9}, {u"DesDest", u"Resta"}}));
        QVERIFY(a.scrivi(u"installa.tab"_s, {}));
        QVERIFY(a.scrivi(u"Asse.txt"_s, {u"AGGIORNAMENTO"_s, riga({u"A"_s, u"Nuovo"_s})}));
        // The first line of Destin.txt names no mode, so Destin takes the mode set by Asse before
        // it. The key uno is refused at record 1.
        QVERIFY(a.scrivi(u"Destin.txt"_s, {u"Tabella Destin"_s, riga({u"uno"_s, u"Uno"_s})}));
        a.ui.expectBoxContaining(u"durante l'aggiornamento della tabella Destin, record 1."_s, TitoloCarico,
                                 ui::Answer::Ok);
        QVERIFY(!import::AggiornaTabelleDecodifica(a.contesto()));
        // Asse loaded before the failure but still holds only Z: the failed run left the earlier
        // table as it was, and did not archive its file.
        QCOMPARE(a.conta(u"Asse"_s), 1);
        QVERIFY(a.esiste(u"Asse.txt"_s));
        QVERIFY(!a.esiste(u"CAR/Asse.txt"_s));
        QVERIFY(a.esiste(u"installa.tab"_s));

        // With the key mended, the second run again sets update from Asse. Destin keeps 9 and adds
        // 1.
        QVERIFY(a.scrivi(u"Destin.txt"_s, {u"Tabella Destin"_s, riga({u"1"_s, u"Uno"_s})}));
        QVERIFY(import::AggiornaTabelleDecodifica(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"Asse"_s), 2);
        QCOMPARE(a.conta(u"Destin"_s), 2); // in Asse's update mode, not the flag's install mode
        QVERIFY(!a.esiste(u"installa.tab"_s));
        QVERIFY(a.esiste(u"CAR/Asse.txt"_s) && a.esiste(u"CAR/Destin.txt"_s));
    }

    // aggiorna.tab with Province.txt naming INSTALLAZIONE: the tables after it whose files name no
    // mode are installed, those before it updated; the title follows the flag.
    void modeCarriesOverToTheFilesThatNameNone() {
        Ambiente a;
        // Destin comes before Province, so under the update flag it keeps 9 and adds 1. Regioni
        // and TipoCompo come after Province and are installed, so only 03 and SL remain. Their
        // first lines, a record and an empty line, are skipped.
        QVERIFY(a.db.insert(u"Destin", {{u"CodDest", 9}, {u"DesDest", u"Resta"}}));
        QVERIFY(a.db.insert(u"Province", {{u"Prov", u"XX"}, {u"DesProv", u"Sparisce"}}));
        QVERIFY(a.db.insert(u"Regioni", {{u"Regione", u"99"}, {u"DesRegione", u"Sparisce"}}));
        QVERIFY(a.db.insert(u"TipoCompo", {{u"TipoCompo", u"ZZ"}, {u"Descrizione", u"Sparisce"}}));
        QVERIFY(a.scrivi(u"aggiorna.tab"_s, {}));
        QVERIFY(a.scrivi(u"Destin.txt"_s, {u"Destinatari"_s, riga({u"1"_s, u"Uno"_s})}));
        QVERIFY(a.scrivi(u"Province.txt"_s,
                         {u"INSTALLAZIONE"_s, riga({u"MI"_s, u"Milano"_s, u"MI"_s, u"03"_s})}));
        QVERIFY(
            a.scrivi(u"Regioni.txt"_s, {riga({u"01"_s, u"Prima riga"_s}), riga({u"03"_s, u"Lombardia"_s})}));
        QVERIFY(a.scrivi(u"TipoCompo.txt"_s, {u""_s, riga({u"SL"_s, u"Sede legale"_s})}));
        QVERIFY(import::AggiornaTabelleDecodifica(a.contesto(true)));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.avanzamento.titoli, QStringList{u"AGGIORNAMENTO TABELLE|Attendere ...."_s});
        QCOMPARE(a.conta(u"Destin"_s), 2);
        QCOMPARE(a.valore(u"SELECT group_concat(Prov) FROM Province"_s).toString(), u"MI"_s);
        QCOMPARE(a.valore(u"SELECT group_concat(Regione) FROM Regioni"_s).toString(), u"03"_s);
        QCOMPARE(a.valore(u"SELECT group_concat(TipoCompo) FROM TipoCompo"_s).toString(), u"SL"_s);
        for (const QString& f : {u"Destin.txt"_s, u"Province.txt"_s, u"Regioni.txt"_s, u"TipoCompo.txt"_s})
            QVERIFY2(a.esiste(u"CAR/"_s + f) && !a.esiste(f), qPrintable(f));
    }

    // The same set stopped by a later table and started again once it is mended: nothing of the
    // stopped run stays, and the second run gives what one uninterrupted run gives.
    void stoppedSetStartedAgainGivesTheUninterruptedResult() {
        // Regioni's "-" follows Province's install and Settore's "-" follows Scolari's update. The
        // first run fails at Settore's key uno.
        Ambiente a;
        QVERIFY(a.db.insert(u"Regioni", {{u"Regione", u"99"}, {u"DesRegione", u"Sparisce"}}));
        QVERIFY(a.db.insert(u"Settore", {{u"CodSetto", 5}, {u"DesSetto", u"Resta"}}));
        QVERIFY(a.scrivi(u"aggiorna.tab"_s, {}));
        QVERIFY(a.scrivi(u"Province.txt"_s,
                         {u"INSTALLAZIONE"_s, riga({u"MI"_s, u"Milano"_s, u"MI"_s, u"03"_s})}));
        QVERIFY(a.scrivi(u"Regioni.txt"_s, {u"-"_s, riga({u"03"_s, u"Lombardia"_s})}));
        QVERIFY(a.scrivi(u"Scolari.txt"_s, {u"AGGIORNAMENTO"_s, riga({u"1"_s, u"Obbligo"_s})}));
        QVERIFY(a.scrivi(u"Settore.txt"_s, {u"-"_s, riga({u"uno"_s, u"Primo"_s})}));
        a.ui.expectBoxContaining(u"durante l'aggiornamento della tabella Settore, record 1."_s, TitoloCarico,
                                 ui::Answer::Ok);
        QVERIFY(!import::AggiornaTabelleDecodifica(a.contesto()));
        // The failed run left Regioni at 99 and Province empty, and kept the files and the flag.
        QCOMPARE(a.valore(u"SELECT group_concat(Regione) FROM Regioni"_s).toString(), u"99"_s);
        QCOMPARE(a.conta(u"Province"_s), 0);
        QVERIFY(a.esiste(u"Province.txt"_s) && a.esiste(u"aggiorna.tab"_s));

        QVERIFY(a.scrivi(u"Settore.txt"_s, {u"-"_s, riga({u"1"_s, u"Primo"_s})}));
        QVERIFY(import::AggiornaTabelleDecodifica(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT group_concat(Regione) FROM Regioni"_s).toString(), u"03"_s);
        QCOMPARE(a.conta(u"Scolari"_s), 1);
        // Settore keeps 5 and adds 1, because the mode last named before it is Scolari's update.
        QCOMPARE(a.valore(u"SELECT group_concat(CodSetto) FROM (SELECT CodSetto FROM Settore ORDER BY 1)"_s)
                     .toString(),
                 u"1,5"_s); // Scolari's update mode, not Province's install mode
        QVERIFY(!a.esiste(u"aggiorna.tab"_s));
    }

    // Tables loaded but the flag left behind: one message that says so, not a failure.
    void undeletableFlagAfterTheLoadSaysTheTablesAreIn() {
        Ambiente a;
        // A folder named installa.tab serves as the install flag, and removing it as a file fails.
        QVERIFY(QDir(a.db.folder()).mkpath(u"installa.tab/dentro"_s)); // a folder cannot be removed as a file
        QVERIFY(a.scrivi(u"Destin.txt"_s, {u"INSTALLAZIONE"_s, riga({u"1"_s, u"Uno"_s})}));
        // The only box is this exclamation. The call returns true and Destin holds its row.
        a.ui.expectBox(
            u"Le tabelle di decodifica sono state aggiornate, ma non è stato possibile cancellare il "
            u"file "_s +
                a.percorso(u"installa.tab"_s) +
                u". Cancellarlo manualmente: finché resta, questo messaggio si ripresenterà a ogni "
                u"avvio."_s,
            u"Dravello - Aggiornamento tabelle"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Exclamation);
        QVERIFY(import::AggiornaTabelleDecodifica(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"Destin"_s), 1);
        QCOMPARE(a.ui.shownBoxes().size(), 1);
    }

    void emptyFileAsksWhetherToGoOn_data() {
        QTest::addColumn<bool>("continua");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    // Destin.txt is empty under the install flag, which brings a Yes/No box. Yes returns true:
    // Destin keeps its stored row, its file is archived and Scolari is loaded. No returns false,
    // loads nothing after it and leaves the file in place.
    void emptyFileAsksWhetherToGoOn() {
        QFETCH(bool, continua);
        Ambiente a;
        QVERIFY(a.db.insert(u"Destin", {{u"CodDest", 1}, {u"DesDest", u"Uno"}}));
        QVERIFY(a.scrivi(u"installa.tab"_s, {}));
        QFile vuoto(a.percorso(u"Destin.txt"_s));
        QVERIFY(vuoto.open(QIODevice::WriteOnly));
        vuoto.close();
        QVERIFY(a.scrivi(u"Scolari.txt"_s, {u"INSTALLAZIONE"_s, riga({u"1"_s, u"Obbligo"_s})}));
        a.ui.expectBox(
            u"ATTENZIONE: il file "_s + a.percorso(u"Destin.txt"_s) +
                u" è vuoto. Continuare l'operazione di aggiornamento sulle altre tabelle (scegliendo No il "
                u"programma uscirà a Windows) ?"_s,
            TitoloCarico, continua ? ui::Answer::Yes : ui::Answer::No, ui::Buttons::YesNo, ui::Icon::None);
        QCOMPARE(import::AggiornaTabelleDecodifica(a.contesto()), continua);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"Destin"_s), 1);
        QCOMPARE(a.conta(u"Scolari"_s), continua ? 1 : 0);
        QCOMPARE(a.esiste(u"CAR/Destin.txt"_s), continua);
    }

    // Orari loads through its list entry; the value from the file lands in Col2.
    void tableWithoutNamedCommandLoads() {
        Ambiente a;
        QVERIFY(a.scrivi(u"installa.tab"_s, {}));
        QVERIFY(a.scrivi(u"Orari.txt"_s, {u"INSTALLAZIONE"_s, riga({u"1"_s, u"Mattino"_s})}));
        QVERIFY(import::AggiornaTabelleDecodifica(a.contesto()));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT Col2 FROM Orari WHERE CodOra=1"_s).toString(), u"Mattino"_s);
    }

    // The line's key " A" keeps its blank, so it does not match the stored A. The line is refused
    // at record 1 with Termina, and the stored DesAsse stays x.
    void keyWithSurroundingBlanksIsAnotherKey() {
        Ambiente a;
        QVERIFY(a.db.insert(u"Asse", {{u"CodAsse", u"A"}, {u"DesAsse", u"x"}}));
        QVERIFY(a.scrivi(u"Asse.txt"_s, {u"AGGIORNAMENTO"_s, riga({u" A"_s, u"y"_s})}));
        a.ui.expectBoxContaining(u"durante l'aggiornamento della tabella Asse, record 1."_s, TitoloCarico,
                                 ui::Answer::Ok);
        import::ModoTabelle modo = import::ModoTabelle::Aggiorna;
        QCOMPARE(
            import::CaricaTabellaDecodifica(a.contesto(), a.percorso(u"Asse.txt"_s), voce(u"Asse"_s), modo),
            import::EsitoTabella::Termina);
        QCOMPARE(a.valore(u"SELECT DesAsse FROM Asse"_s).toString(), u"x"_s);
    }
};
QD_TEST(TabelleDecodificaTest)

#include "tst_tabelle.moc"
