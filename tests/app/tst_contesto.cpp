/*
 * Checks how data::SalvaVarINI loads, clears and records the current application, how
 * app::RicaricaContestoDopoRecupero chooses it after a restore, and how
 * data::CaricaDomandaCorrente reports a failure at start. Each test builds an Ambiente with
 * application rows and opens it through apri. It then sets the current number in state, calls the
 * loader and compares the state's fields, the NumDoma key of the settings file and the scripted
 * message boxes. Some rows make writing the settings file fail, either by holding the file's lock
 * from another writer or by injecting a disk-full error, and a scope guard resets those hooks.
 */
#include "Ambiente.h"
#include "ScritturaFerma.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "app/frmBackup.h"
#include "data/Connessione.h"
#include "data/Contesto.h"
#include "platform/files/ScritturaSicura.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <optional>

using namespace Qt::StringLiterals;
using testapp::Ambiente;

namespace {

// Points the settings file at the Ambiente's path and sets a multi-user installation before
// Inizializza. The result is returned so that callers can QVERIFY it.
bool apri(Ambiente& a) {
    a.ini->setNomeFile(a.percorsoIni());
    a.state.TipoInstallazione = u"Multiutenza"_s;
    return data::Inizializza(a.state, a.services);
}

} // namespace

class TestContesto : public QObject {
    Q_OBJECT
private slots:
    // The lock comes from the transmitted flag only: a final print of an earlier run does not lock.
    void bloccoDallaTrasmissione_data() {
        // The flags written into the row of application 7, one pair per row.
        QTest::addColumn<bool>("stampata");
        QTest::addColumn<bool>("trasmessa");
        QTest::newRow("printed, not sent") << true << false;
        QTest::newRow("sent") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void bloccoDallaTrasmissione() {
        QFETCH(bool, stampata);
        QFETCH(bool, trasmessa);
        Ambiente a;
        a.domanda(7, u"B"_s, 42, u"ENTE"_s);
        // IdProgetto 55 is written in every row so that the project id loaded into state can be
        // checked.
        QVERIFY(a.db.exec(u"UPDATE Domande SET DomandaStampata=?, DomandaTrasmessa=?, IdProgetto=55"_s,
                          {stampata, trasmessa}));
        QVERIFY(apri(a));
        a.state.NumDomaCorrente = 7;
        QVERIFY(data::SalvaVarINI(a.state, a.services).ok());
        // The lock follows DomandaTrasmessa alone. In the "printed, not sent" row, the printed
        // flag is true and the lock stays false.
        QCOMPARE(a.state.DomandaBloccata, trasmessa);
        QCOMPARE(a.state.IdProgettoCorrente, 55);
        QCOMPARE(a.state.OperatoreCorrente, u"42"_s);
        // The filter is built from the application's group B and operator 42.
        QCOMPARE(a.state.FiltroOperatore, u"GrupOpe='B' AND Operatore=42"_s);
        QCOMPARE(a.leggiIni(u"BaseDati"_s, u"NumDoma"_s), u"7"_s);
        // The shared recordset is left closed and unfiltered.
        QVERIFY(!a.de->rsDomande().isOpen());
        QCOMPARE(a.de->rsDomande().filter(), QString());
    }

    // After a restore the current application is the truth of the restored file: kept when there,
    // else the only one, else none; the user is told when it changed.
    void dopoIlRecupero_data() {
        // Whether the backup holds application 3 besides application 1.
        QTest::addColumn<bool>("dueNellaCopia");
        QTest::addColumn<int>("attesa");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("the only one") << false << 1 << u"Ora è selezionata la domanda n. 1."_s;
        // With applications 1 and 3 in the copy there is no single one to choose, so none becomes
        // current.
        QTest::newRow("none") << true << 0 << u"Scegliere la domanda su cui lavorare dal Registro Domande."_s;
    }
    void dopoIlRecupero() {
        QFETCH(bool, dueNellaCopia);
        QFETCH(int, attesa);
        QFETCH(QString, messaggio);
        Ambiente a;
        a.domanda(1, u"A"_s, 1, u"UNO"_s);
        if (dueNellaCopia)
            a.domanda(3, u"C"_s, 3, u"TRE"_s);
        QVERIFY(apri(a));
        QTemporaryDir archivi;
        const QString archivio = archivi.filePath(u"copia.zip"_s);
        // The backup is taken before application 2 is added, so the restored file does not hold
        // it.
        QVERIFY(app::EseguiBackup(a.db.path(), archivio).ok);
        a.domanda(2, u"B"_s, 2, u"DUE"_s);
        a.state.NumDomaCorrente = 2;
        QVERIFY(data::SalvaVarINI(a.state, a.services).ok());
        QCOMPARE(a.state.GrupOpeCorrente, u"B"_s);

        // The connection is closed before the restore replaces the file, and it is reopened after.
        a.de->CorsiDB().close();
        const app::RisultatoRecupero r = app::EseguiRecupero(archivio, a.db.path(), {});
        QVERIFY2(r.esito == app::EsitoRecupero::Ok, qPrintable(r.dettaglio));
        QVERIFY(data::ApriConnessione(a.state, a.services).ok());
        // The box first names the missing application 2, then adds the sentence of the row.
        a.ui.expectBox(u"La domanda n. 2 non è presente nella base dati recuperata.\r\n"_s + messaggio,
                       u"Recupero Dati"_s, ui::Answer::Ok);
        QVERIFY(app::RicaricaContestoDopoRecupero(a.state, a.services));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.state.NumDomaCorrente, attesa);
        QCOMPARE(a.state.GrupOpeCorrente, attesa ? u"A"_s : QString());
        QCOMPARE(a.state.DenominazioneOPCorrente, attesa ? u"UNO"_s : QString());
        // The NumDoma key records the new current number, 0 when there is none.
        QCOMPARE(a.leggiIni(u"BaseDati"_s, u"NumDoma"_s), QString::number(attesa));

        // An application that the restored file holds stays current, without a word.
        a.state.NumDomaCorrente = 1;
        // A second call with application 1, which the restored file holds, must show no box.
        QVERIFY(app::RicaricaContestoDopoRecupero(a.state, a.services));
        QCOMPARE(a.state.NumDomaCorrente, 1);
        QCOMPARE(a.state.GrupOpeCorrente, u"A"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Number 0 clears every field of the context, even stale values set just before. The operator
    // becomes "0" and the filter becomes empty.
    void nessunaDomandaSvuotaIlContesto() {
        Ambiente a;
        a.domanda(7, u"B"_s, 42, u"ENTE"_s);
        QVERIFY(apri(a));
        a.state.NumDomaCorrente = 0;
        a.state.GrupOpeCorrente = u"Z"_s;
        a.state.OperatoreCorrente = u"9"_s;
        a.state.DomandaBloccata = true;
        a.state.IdProgettoCorrente = 3;
        a.state.FiltroOperatore = u"GrupOpe='Z' AND Operatore=9"_s;
        QVERIFY(data::SalvaVarINI(a.state, a.services).ok());
        QCOMPARE(a.state.GrupOpeCorrente, QString());
        QCOMPARE(a.state.OperatoreCorrente, u"0"_s);
        QCOMPARE(a.state.FiltroOperatore, QString());
        QVERIFY(!a.state.DomandaBloccata);
        QCOMPARE(a.state.IdProgettoCorrente, 0);
        QCOMPARE(a.leggiIni(u"BaseDati"_s, u"NumDoma"_s), u"0"_s);
    }

    // A number the settings refuse to record leaves this session on the chosen application; the user
    // learns which application the next start opens, and why. Nothing is said when the file already
    // holds that number.
    void numeroNonRegistrato_data() {
        QTest::addColumn<int>("registrata");   // what the file holds
        QTest::addColumn<int>("scelta");       // the application chosen now
        QTest::addColumn<bool>("bloccato");    // the lock held by another program, else a full disk
        QTest::addColumn<QString>("prossimo"); // the box's first two sentences; empty: no box
        QTest::newRow("lock held, another one recorded")
            << 7 << 9 << true
            << u"Si continua a lavorare sulla domanda n. 9, ma non è stato possibile registrarla nelle "
               u"impostazioni come ultima domanda scelta.\r\nAl prossimo avvio il programma aprirà la "
               u"domanda n. 7."_s;
        QTest::newRow("disk full, the recorded one deleted")
            << 55 << 9 << false
            << u"Si continua a lavorare sulla domanda n. 9, ma non è stato possibile registrarla nelle "
               u"impostazioni come ultima domanda scelta.\r\nAl prossimo avvio il programma non aprirà "
               u"alcuna domanda: andrà scelta dal Registro Domande."_s;
        QTest::newRow("none chosen")
            << 7 << 0 << false
            << u"Non è stato possibile registrare nelle impostazioni che nessuna domanda è selezionata.\r\n"
               u"Al prossimo avvio il programma aprirà la domanda n. 7."_s;
        // The file already holds 9, so no box is expected even with the lock held.
        QTest::newRow("already recorded") << 9 << 9 << true << QString();
    }
    void numeroNonRegistrato() {
        QFETCH(int, registrata);
        QFETCH(int, scelta);
        QFETCH(bool, bloccato);
        QFETCH(QString, prossimo);
        Ambiente a;
        a.domanda(7, u"B"_s, 42, u"SETTE"_s);
        a.domanda(9, u"C"_s, 43, u"NOVE"_s);
        QVERIFY(apri(a));
        // The number is recorded before any failure is arranged. prima is the file's content,
        // which must be unchanged at the end.
        QVERIFY(a.ini->scrivi(u"BaseDati"_s, u"NumDoma"_s, QString::number(registrata)));
        const QByteArray prima = testsupport::readBytes(a.percorsoIni());

        // In the "lock held" rows, a separate IniFile writes another key of the same file. ferma
        // must succeed before the test goes on.
        std::optional<testsupport::ScritturaFerma> altro;
        if (bloccato) {
            altro.emplace(a.percorsoIni(), [&a] {
                core::IniFile ini;
                ini.setNomeFile(a.percorsoIni());
                return ini.scrivi(u"Opzioni"_s, u"Altro"_s, u"1"_s);
            });
            QVERIFY(altro->ferma());
            // The wait for the lock is cut to 300 ms, which the expected message shows as 0
            // seconds.
            core::IniFile::impostaAttesaBlocco(std::chrono::milliseconds(300));
        } else {
            // The write-failure hook returns ENOSPC for the settings file only, and 0 for every
            // other path.
            files::impostaGuastoScrittura([&a](const QString& destinazione, qint64) {
                return destinazione == a.percorsoIni() ? ENOSPC : 0;
            });
        }
        // Both hooks are reset on every exit, including a failed QVERIFY, so later tests write
        // normally.
        auto via = qScopeGuard([] {
            core::IniFile::impostaAttesaBlocco({});
            files::impostaGuastoScrittura({});
        });
        // The box holds the row's two sentences, a blank line, then the cause: the held lock or
        // the write failure for ENOSPC.
        if (!prossimo.isEmpty())
            a.ui.expectBox(prossimo + u"\r\n\r\n"_s +
                               (bloccato
                                    ? u"Impossibile scrivere il file "_s + a.percorsoIni() +
                                          u": un altro programma lo sta scrivendo da più di 0 secondi e il "
                                          u"file è rimasto invariato.\r\nChiudere gli altri programmi che "
                                          u"usano questa cartella e ripetere l'operazione."_s
                                    : files::messaggioScritturaFallita(a.percorsoIni(), ENOSPC)),
                           u"Domanda corrente"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        a.state.NumDomaCorrente = scelta;
        QVERIFY(data::SalvaVarINI(a.state, a.services).ok());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The session goes on with the chosen one.
        QCOMPARE(a.state.NumDomaCorrente, scelta);
        // Choosing 9 loads its name, "NOVE". Choosing 0 leaves the name empty.
        QCOMPARE(a.state.DenominazioneOPCorrente, scelta == 9 ? u"NOVE"_s : QString());
        // In every row the settings file keeps the bytes it had before the call.
        QCOMPARE(testsupport::readBytes(a.percorsoIni()), prima);
    }

    // A failure while loading leaves the whole context and the settings file as they were.
    void erroreLasciaIlContesto() {
        Ambiente a;
        a.domanda(7, u"B"_s, 42, u"ENTE"_s);
        QVERIFY(apri(a));
        // Dropping the Province table makes the loading fail after the state has been set.
        QVERIFY(a.de->CorsiDB().execute(u"DROP TABLE Province"_s).ok());
        a.state.NumDomaCorrente = 7;
        a.state.GrupOpeCorrente = u"Z"_s;
        a.state.OperatoreCorrente = u"9"_s;
        a.ui.expectBoxContaining(u"Errore in 'SalvaVarINI' - "_s, {}, ui::Answer::Ok);
        QVERIFY(!data::SalvaVarINI(a.state, a.services).ok());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.state.GrupOpeCorrente, u"Z"_s);
        QCOMPARE(a.state.OperatoreCorrente, u"9"_s);
        // The number 7 must not be recorded when the loading fails.
        QVERIFY(a.leggiIni(u"BaseDati"_s, u"NumDoma"_s) != u"7"_s);
        QVERIFY(!a.de->rsDomande().isOpen());

        // At start the failure is reported once and the start goes on.
        a.ui.expectBoxContaining(u"Errore in 'SalvaVarINI' - "_s, {}, ui::Answer::Ok);
        // At start the same failure shows one box, yet the call reports success, and the state
        // keeps the values it had.
        QVERIFY(data::CaricaDomandaCorrente(a.state, a.services).ok());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.state.GrupOpeCorrente, u"Z"_s);
    }
};
QD_TEST(TestContesto)

#include "tst_contesto.moc"
