/*
 * Tests that the transmission-file writer turns a large application into a complete file, and that
 * it refuses any value it cannot encode, or any write that fails, with one precise message and no
 * file left behind. The Quattrocento fixture fills a test database with 398 extra editions and
 * partners, opens a shared connection on it and gives an exchange::mdCreaFileTrasm a fixed date
 * and sender address. Each test then changes one value or injects a write fault before calling
 * CreaFile(12). ScriptedUi is told in advance which message box to expect, and allDone and
 * failures report any box that was missing or unexpected. The last class runs the same refusal
 * through the partner window, where correcting the stored text lets the creation succeed.
 */
#include "DomandaDiProva.h"
#include "ScriptedUi.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "TestoInCasella.h"
#include "core/AppState.h"
#include "core/Services.h"
#include "courses/FrmPartnerEstero.h"
#include "data/DE.h"
#include "exchange/mdCreaFileTrasm.h"
#include "platform/db/Connection.h"
#include "platform/files/ScritturaSicura.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <algorithm>

#include <cerrno>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;
using testsupport::TestDb;

namespace {

using testsupport::NomeFile;

// Application 12 with 400 editions at site 2 (0001 and 0002 from the common fixture, then
// 0003 to 0400), each of the new ones with one foreign partner.
struct Quattrocento {
    // Test database built from the common fixture; its folder is also where the writer puts the
    // transmission file.
    TestDb t;
    // Connection used by the writer; it is opened only at the end of prepara, after every row is
    // in place.
    db::Connection cn;
    ScriptedUi ui;
    // Built on the same UI script, connection and folder that the test later reads back, so both
    // the messages and the written file can be checked directly.
    exchange::mdCreaFileTrasm scrittore{ui, cn, t.folder(), false};

    // Must be called and checked before the writer is used. It fixes the file date and the sender,
    // fills the fixture, adds the editions and partners, and only then opens the connection; the
    // && chain stops at the first step that fails.
    bool prepara() {
        scrittore.impostaData(QDate(2019, 3, 15));
        scrittore.EmailMittente = u"m.rossi@ditta.it"_s;
        // The recursive CTE yields i from 3 to 400, which is 398 rows. printf('%04d', i) turns 3
        // into '0003' and 400 into '0400', so the new edition codes follow the fixture's 0001 and
        // 0002. Each new edition costs 100 and gets one partner with the same key.
        return t.isValid() && testsupport::riempi(t) &&
               t.exec(
                   u"INSERT INTO CorsiProp (NumDoma, PFA, GrupOpe, Operatore, SedeInteressata, Corso, "
                   "idMacrocorso, DenCorso, CodAsse, CodMisura, CodAzione, CodStato, CodDest, GI, NumAll3, "
                   "CostoTotale) "
                   "WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                   "SELECT 12, 1, 'A', 345, 2, printf('%04d', i), 8102, 'Corso ' || i, 'IV', '12', '03', "
                   "'FR', 2, 0, 5, 100 FROM n"_s) &&
               t.exec(
                   u"INSERT INTO CorsiPartnerEstero (NumDoma, PFA, GrupOpe, Operatore, SedeInteressata, "
                   "Corso, Denominazione, CodStato, Citta) "
                   "WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                   "SELECT 12, 1, 'A', 345, 2, printf('%04d', i), 'Partner ' || i, 'FR', 'Lione' FROM n"_s) &&
               cn.open(t.path(), db::Connection::Mode::Shared).ok();
    }
    // Full path where the writer is expected to put its file, using the shared NomeFile name.
    QString percorso() const { return QDir(t.folder()).filePath(NomeFile); }
    // Lists the files left in the folder, so a test can check that a failed creation leaves
    // nothing.
    QStringList fileLasciati() const {
        QStringList l = QDir(t.folder()).entryList(QDir::Files);
        // Drops the test database and every file whose name starts with its name, so only what the
        // writer produced or left behind remains.
        l.removeIf([](const QString& f) { return f.startsWith(u"QD58VREL.db"_s); });
        return l;
    }
};

} // namespace

class TestFileTrasmissioneIntero : public QObject {
    Q_OBJECT
private slots:
    // Clears the write-fault hook after each test, so a fault injected by fileCannotBeWritten does
    // not reach the next test.
    void cleanup() { files::impostaGuastoScrittura({}); }

    void fourHundredEditions() {
        Quattrocento q;
        QVERIFY(q.prepara());
        // A tab stays as it is: it breaks no field.
        QVERIFY(
            q.t.exec(u"UPDATE CorsiPartnerEstero SET Citta=? WHERE Corso='0317'"_s, {u"Lione\tcentro"_s}));
        QVERIFY(q.scrittore.CreaFile(12));
        QVERIFY2(q.ui.allDone(), qPrintable(q.ui.failures()));
        // Splits on LF. The file ends with a newline, so the last element is empty; it is taken
        // off and checked before the lines are counted.
        QList<QByteArray> righe = testsupport::readBytes(q.percorso()).split('\n');
        QCOMPARE(righe.takeLast(), QByteArray());
        // Z, A, C, 400 E, 2 + 398 F, 1 G, the trailer.
        QCOMPARE(righe.size(), 3 + 400 + 400 + 1 + 1);
        QVERIFY(righe.at(1).contains("#41550.25#")); // 1500 + 250.25 + 398 x 100
        // Index 3 + 399 = 402 is the last of the 400 E records, so the editions are written in
        // code order and the final one is 0400.
        QVERIFY(righe.at(3 + 399).startsWith("#E#,#1000012#,#25#,#2019#,#A#,#345#,#2#,#0400#"));
        // Every line is scanned, so the test does not depend on where the partner is written; the
        // tab inside the city must appear unchanged between the # delimiters.
        QVERIFY(std::any_of(righe.begin(), righe.end(), [](const QByteArray& r) {
            return r.contains("#Partner 317#,#FR#,#Lione\tcentro#");
        }));
        // A '?' anywhere would mean a character was replaced during encoding instead of being
        // refused.
        QVERIFY(!testsupport::readBytes(q.percorso()).contains('?'));
    }

    // A value the file cannot hold stops the creation with one message that names the record,
    // the field and the character (or the missing value); no file is left.
    void refusedValues_data() {
        // Each row gives the UPDATE that plants the bad value, the value itself (a null QString
        // means SQL NULL), the procedure named in the box title, the pieces the message must
        // contain and the expected ending.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("procedura");
        QTest::addColumn<QStringList>("parti");
        QTest::addColumn<QString>("consiglio"); // how the message ends; empty: not checked
        const QString non = u"che il file non può contenere"_s;
        // Ending for ordinary fields: the user replaces the character in the stored data and runs
        // the creation again.
        const QString sostituire =
            u"(codifica Windows-1252).\r\nSostituirlo nel dato e ripetere l'operazione."_s;
        // A partner's name is not changed in place, and an edition's only partner is not deleted first.
        const QString nomePartner =
            u"(codifica Windows-1252).\r\nIl nome di un partner non si può modificare: nella scheda \"Sez. "
            u"2.3\" dell'edizione aggiungere il partner con il nome corretto (\"Aggiungi riga\"), poi "
            u"eliminare "
            u"la riga con il nome attuale (\"Elimina riga\") e ripetere l'operazione."_s;
        // The expected character is the value's first one, the Greek capital that opens the name,
        // together with its code point.
        QTest::newRow("Greek partner name")
            << u"UPDATE CorsiPartnerEstero SET Denominazione=? WHERE Corso='0317'"_s << u"Ελληνική Εταιρεία"_s
            << u"ScriviRec_F"_s
            << QStringList{u"record F"_s, u"edizione 0317 della sede 2"_s, u"campo Denominazione"_s,
                           u"carattere \"Ε\" (U+0395)"_s, non}
            << nomePartner;
        QTest::newRow("Greek partner's city")
            << u"UPDATE CorsiPartnerEstero SET Citta=? WHERE Corso='0317'"_s << u"Αθήνα"_s << u"ScriviRec_F"_s
            << QStringList{u"record F"_s, u"campo Citta"_s, u"(U+0391)"_s, non} << sostituire;
        QTest::newRow("Greek subject's name")
            << u"UPDATE SoggettiInteressati SET Denominazione=?"_s << u"Ελληνική Εταιρεία"_s
            << u"ScriviRec_G"_s << QStringList{u"record G"_s, u"campo Denominazione"_s, u"(U+0395)"_s, non}
            << sostituire;
        // "Corso " can be encoded, so the message names 日, the first character after it that the
        // code page lacks; the ending is not checked here.
        QTest::newRow("edition name in Japanese")
            << u"UPDATE CorsiProp SET DenCorso=? WHERE Corso='0250'"_s << u"Corso 日本"_s << u"ScriviRec_E"_s
            << QStringList{u"record E (edizione 0250 della sede 2)"_s, u"campo DenCorso"_s,
                           u"carattere \"日\" (U+65E5)"_s, non}
            << QString();
        // The emoji lies outside the Basic Multilingual Plane; the message must give its full code
        // point U+1F600, not half of a surrogate pair.
        QTest::newRow("emoji in a subject's address")
            << u"UPDATE SoggettiInteressati SET Indirizzo=?"_s << u"Via Roma 😀"_s << u"ScriviRec_G"_s
            << QStringList{u"record G"_s, u"edizione 0001 della sede 1"_s, u"campo Indirizzo"_s,
                           u"(U+1F600)"_s, non}
            << QString();
        // The update touches the CorsiCompo rows of type SL. The message speaks of a C record for
        // the legal seat, although the failing procedure in the title is ScriviRec_B.
        QTest::newRow("legal seat's contact")
            << u"UPDATE CorsiCompo SET Riferimento=? WHERE TipoCompo='SL'"_s << u"Łukasz Nowak"_s
            << u"ScriviRec_B"_s
            << QStringList{u"record C (sede legale"_s, u"campo Riferimento"_s, u"(U+0141)"_s, non}
            << QString();
        // Without an operator no file name can be built, so the failure comes from NomeFile and
        // the message names the application instead of a record.
        QTest::newRow("Null operator")
            << u"UPDATE Domande SET Operatore=?"_s << QString() << u"NomeFile"_s
            << QStringList{u"domanda 12"_s, u"campo Operatore non è compilato"_s} << QString();
        QTest::newRow("Null edition name")
            << u"UPDATE CorsiProp SET DenCorso=? WHERE Corso='0399'"_s << QString() << u"ScriviRec_E"_s
            << QStringList{u"record E (edizione 0399 della sede 2)"_s, u"campo DenCorso non è compilato"_s}
            << QString();
        QTest::newRow("Null country")
            << u"UPDATE CorsiProp SET CodStato=? WHERE Corso='0004'"_s << QString() << u"ScriviRec_E"_s
            << QStringList{u"record E (edizione 0004 della sede 2)"_s, u"campo CodStato non è compilato"_s}
            << QString();
        QTest::newRow("Null partner name")
            << u"UPDATE CorsiPartnerEstero SET Denominazione=? WHERE Corso='0123'"_s << QString()
            << u"ScriviRec_F"_s
            << QStringList{u"record F (partner dell'edizione 0123 della sede 2)"_s,
                           u"campo Denominazione non è compilato"_s}
            << QString();
        QTest::newRow("Null partner country")
            << u"UPDATE CorsiPartnerEstero SET CodStato=? WHERE Corso='0123'"_s << QString()
            << u"ScriviRec_F"_s
            << QStringList{u"record F (partner \""_s, u"\" dell'edizione 0123 della sede 2)"_s,
                           u"campo CodStato non è compilato"_s}
            << QString();
        // A missing cost fails in ScriviRec_A, the record that carries the total over all
        // editions, and the message names the edition that lacks it.
        QTest::newRow("Null total cost")
            << u"UPDATE CorsiProp SET CostoTotale=? WHERE Corso='0400'"_s << QString() << u"ScriviRec_A"_s
            << QStringList{u"edizione 0400 della sede 2"_s, u"CostoTotale"_s} << QString();
    }
    void refusedValues() {
        QFETCH(QString, sql);
        QFETCH(QString, valore);
        QFETCH(QString, procedura);
        QFETCH(QStringList, parti);
        QFETCH(QString, consiglio);
        Quattrocento q;
        QVERIFY(q.prepara());
        // A null QString becomes db::Value(), which stores SQL NULL rather than an empty string.
        QVERIFY(q.t.exec(sql, {valore.isNull() ? db::Value() : db::Value(valore)}));
        // A file of an earlier creation is not taken for this one (without the operator there is
        // no name, so no file of this creation either).
        if (procedura != u"NomeFile"_s)
            testsupport::writeBytes(q.percorso(), "vecchio");
        // Only the first piece is matched when the box is expected; the remaining pieces are
        // checked on the shown text below. The title is the creation title followed by the failing
        // procedure.
        q.ui.expectBoxContaining(parti.first(), testsupport::TitoloCreazione + procedura, ui::Answer::Ok);
        // Set beforehand, so the check below proves that a failed creation clears the name.
        q.scrittore.NomeFileTrasmissione = u"precedente"_s;
        QVERIFY(!q.scrittore.CreaFile(12));
        QVERIFY2(q.ui.allDone(), qPrintable(q.ui.failures()));
        QCOMPARE(q.ui.shownBoxes().size(), 1); // no empty "Errore 0" after it
        const QString testo = q.ui.shownBoxes().first().text;
        for (const QString& p : parti)
            QVERIFY2(testo.contains(p), qPrintable(p + u" not in: "_s + testo));
        // The double space matches the generic error prefix expected in fileCannotBeWritten, so
        // this rejects a fallback message shown in place of the specific one.
        QVERIFY(!testo.contains(u"Errore  0"_s));
        if (!consiglio.isEmpty())
            QVERIFY2(testo.endsWith(consiglio), qPrintable(testo));
        QCOMPARE(q.scrittore.NomeFileTrasmissione, QString());
        QCOMPARE(q.fileLasciati(), QStringList());
    }

    void senderAddressOutsideTheCodePage() {
        Quattrocento q;
        QVERIFY(q.prepara());
        // The accented letters exist in Windows-1252 and pass; only ✓ is outside it, so the box
        // names that character and ScriviRec_A.
        q.scrittore.EmailMittente = u"jürgen@straße.de ✓"_s;
        q.ui.expectBoxContaining(u"campo E-Mail del mittente contiene il carattere \"✓\" (U+2713)"_s,
                                 testsupport::TitoloCreazione + u"ScriviRec_A"_s, ui::Answer::Ok);
        QVERIFY(!q.scrittore.CreaFile(12));
        QVERIFY2(q.ui.allDone(), qPrintable(q.ui.failures()));
        QCOMPARE(q.fileLasciati(), QStringList());
    }

    // A disk that fills up or a folder that refuses the file: the message says which, and where.
    void fileCannotBeWritten_data() {
        // codice is the errno the hook returns; allaCreazione chooses whether the fault hits when
        // the file is created or after data has been written.
        QTest::addColumn<int>("codice");
        QTest::addColumn<bool>("allaCreazione");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("full disk") << ENOSPC << false << u"disco pieno"_s;
        QTest::newRow("read-only folder") << EROFS << true << u"cartella di sola lettura"_s;
    }
    void fileCannotBeWritten() {
        QFETCH(int, codice);
        QFETCH(bool, allaCreazione);
        QFETCH(QString, motivo);
        Quattrocento q;
        QVERIFY(q.prepara());
        // The hook receives a path and a byte count and returns an errno, or 0 to let the write go
        // on. With allaCreazione it fails only calls that carry a negative count; otherwise it
        // fails once the count passes 20000, so the full-disk case fails after some data is
        // already written.
        files::impostaGuastoScrittura([&](const QString&, qint64 scritti) {
            return (allaCreazione ? scritti < 0 : scritti > 20000) ? codice : 0;
        });
        // Both faults end in the same error 75 box from Nomina_e_Crea, which carries the full path
        // and a reason worded from the errno.
        q.ui.expectBoxContaining(
            u"Errore  75 --> Errore di accesso al percorso/file: Impossibile scrivere il file "_s +
                q.percorso() + u": "_s + motivo + u'.',
            testsupport::TitoloCreazione + u"Nomina_e_Crea"_s, ui::Answer::Ok);
        QVERIFY(!q.scrittore.CreaFile(12));
        QVERIFY2(q.ui.allDone(), qPrintable(q.ui.failures()));
        QVERIFY(q.ui.shownBoxes().first().text.contains(q.t.folder()));
        // No file of any name stays in the folder after the failure.
        QCOMPARE(q.fileLasciati(), QStringList());
    }
};
QD_TEST(TestFileTrasmissioneIntero)

class TestCarattereMemorizzato : public QObject {
    Q_OBJECT
private slots:
    // A partner's contact person stored with a character that the file cannot hold (written
    // before the boxes refused it): the partner's window shows it as stored, the send refuses it
    // and names it, and once the user has written it again in the window the send goes through.
    void shownRefusedCorrected() {
        TestDb t;
        QVERIFY(t.isValid() && testsupport::riempi(t));
        // The character is written straight into the table, bypassing the window's input checks.
        QVERIFY(t.exec(u"UPDATE CorsiPartnerEstero SET PersonaRif='Łukasz Nowak', prefTel='0033', "
                       u"prefFax='0033' WHERE Corso='0002'"_s));
        ScriptedUi ui;
        data::DE de;
        QVERIFY(de.apri(t.path(), db::Connection::Mode::Shared).ok());
        core::AppState stato;
        // The state selects application 12, group A, operator 345, site 2 and edition 0002, so the
        // window opens on the partner of that edition.
        stato.NumDomaCorrente = 12;
        stato.GrupOpeCorrente = u"A"_s;
        stato.OperatoreCorrente = u"345"_s;
        stato.SedeCorrente = u"2"_s;
        stato.CorsoCorrente = u"0002"_s;
        stato.DenominazionePartnerEstero = u"Cuisine Šukasz"_s;
        // Services give the window the scripted UI and a data engine opened on the same database
        // file as the writer's connection.
        core::Services servizi;
        servizi.ui = &ui;
        servizi.de = &de;
        db::Connection cn;
        QVERIFY(cn.open(t.path(), db::Connection::Mode::Shared).ok());
        // A separate Shared connection for the writer, so it reads what the window saves.
        exchange::mdCreaFileTrasm scrittore{ui, cn, t.folder(), false};
        scrittore.impostaData(QDate(2019, 3, 15));
        scrittore.EmailMittente = u"m.rossi@ditta.it"_s;

        courses::FrmPartnerEstero d(stato, servizi);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* persona = d.findChild<QLineEdit*>(u"txtPersRif"_s);
        // The window shows the stored value unchanged, even though the file cannot hold it.
        QCOMPARE(persona->text(), u"Łukasz Nowak"_s);

        // The first creation fails on the F record, and the message names the field PersonaRif and
        // the character.
        ui.expectBoxContaining(u"il campo PersonaRif contiene il carattere \"Ł\" (U+0141)"_s,
                               testsupport::TitoloCreazione + u"ScriviRec_F"_s, ui::Answer::Ok);
        QVERIFY(!scrittore.CreaFile(12));
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));

        persona->setFocus();
        // Selecting only the first character and typing over it replaces that single letter, as a
        // user would do.
        persona->setSelection(0, 1);
        testsupport::porta(persona, testsupport::Via::Digitato, u"L"_s);
        QCOMPARE(persona->text(), u"Lukasz Nowak"_s);
        // Saving through the window stores the corrected text; the second creation then succeeds
        // and the file carries the new name.
        QVERIFY(d.ControllaESalva());
        QVERIFY(scrittore.CreaFile(12));
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
        QVERIFY(testsupport::readBytes(QDir(t.folder()).filePath(testsupport::NomeFile))
                    .contains("#Lukasz Nowak#"));
    }
};
QD_TEST(TestCarattereMemorizzato)

#include "tst_filetrasm.moc"
