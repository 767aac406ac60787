#include "Demo.h"
#include "Fixture.h"
#include "TestRegistry.h"
#include "import/Installazione.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace importtest;

namespace {

// Copies the files of a demo folder into the program folder, except those named.
void copia(const Ambiente& a, const QString& parte, const QStringList& tranne = {}) {
    // QFile::copy does not overwrite, so a file already in the program folder makes the copy fail.
    // A failing QVERIFY returns only from copia, but the failure is still recorded.
    const QDir d(demo(parte));
    for (const QString& f : d.entryList(QDir::Files))
        if (!tranne.contains(f))
            QVERIFY(QFile::copy(d.filePath(f), a.percorso(f)));
}

// What the shipped database holds for the partners' states.
void statiEsteri(Ambiente& a) {
    // The end-to-end test expects MacrocorsiPartnerEstero to hold FR then ES, the codes seeded
    // here.
    QVERIFY(
        a.db.insert(u"SpeseViaggi", {{u"CodStato", u"FR"}, {u"DesStato", u"Francia"}, {u"CodStato2", u"7"}}));
    QVERIFY(
        a.db.insert(u"SpeseViaggi", {{u"CodStato", u"ES"}, {u"DesStato", u"Spagna"}, {u"CodStato2", u"9"}}));
}

// Tables that must all stay empty after an install that fails on the legal seat.
const QStringList TabelleAnagrafe{u"CorsiOper"_s,
                                  u"CorsiCompo"_s,
                                  u"CorsiSediOcc"_s,
                                  u"CorsiSediOccUtil"_s,
                                  u"PromotoriSostenitori_Oper"_s,
                                  u"PromotoriSostenitori_Compo"_s,
                                  u"MacrocorsiProp"_s,
                                  u"MacrocorsiPropSpese"_s,
                                  u"MacrocorsiPartnerEstero"_s};

} // namespace

class InstallazioneTest final : public QObject {
    Q_OBJECT

private slots:
    // With CorsiOper already filled, both flags are cleared without any download, progress title
    // or box.
    void installedDatabaseOnlyClearsTheFlags() {
        Ambiente a;
        QVERIFY(a.db.insert(u"CorsiOper", {{u"GrupOpe", u"D"}, {u"Operatore", 1}}));
        a.stato.InstallazioneEseguita = a.stato.InstallazioneInCorso = true;
        bool chiesto = false;
        QVERIFY(import::PrimaInstallazione(a.contesto(true), a.stato, [&] { chiesto = true; }));
        QVERIFY(!chiesto);
        QVERIFY(!a.stato.InstallazioneEseguita && !a.stato.InstallazioneInCorso);
        QVERIFY(a.avanzamento.titoli.isEmpty());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void demoDataInstallsEndToEnd() {
        Ambiente a;
        statiEsteri(a);
        copia(a, u"tabelle"_s);
        bool inCorso = false;
        // The callback records InstallazioneInCorso at call time, proving the flag is already set
        // while files are downloaded.
        QVERIFY(import::PrimaInstallazione(a.contesto(true), a.stato, [&] {
            inCorso = a.stato.InstallazioneInCorso;
            copia(a, u"anagrafe"_s);
        }));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(inCorso && a.stato.InstallazioneEseguita);
        QCOMPARE(a.avanzamento.titoli.first(), u"INSTALLAZIONE|Attendere..."_s);
        QCOMPARE(a.conta(u"Province"_s), 3);
        // installa.tab, copied with the tabelle demo files, is removed once the install has used
        // it.
        QVERIFY(!a.esiste(u"installa.tab"_s));
        QCOMPARE(a.valore(u"SELECT Denominazione || '|' || Corrispondenza || '|' || PIVA FROM CorsiOper"_s)
                     .toString(),
                 u"Formazione Orvelia Demo S.r.l.|1|01234560123"_s);
        QCOMPARE(a.valore(u"SELECT Corrispondenza FROM PromotoriSostenitori_Oper"_s).toInt(), 1);
        QCOMPARE(a.conta(u"CorsiCompo"_s), 2);
        QCOMPARE(a.conta(u"CorsiSediOccUtil"_s), 1);
        QCOMPARE(
            a.valore(u"SELECT count(*) FROM MacrocorsiProp WHERE TipoAttivita='P' AND NumDetermina <> ''"_s)
                .toInt(),
            3);
        QCOMPARE(a.valore(u"SELECT group_concat(DISTINCT CodAzione) FROM MacrocorsiProp"_s).toString(),
                 u"01,02,03"_s);
        QCOMPARE(a.valore(u"SELECT CodDest FROM MacrocorsiProp WHERE IdAttivita=7103"_s).toInt(), 170);
        QCOMPARE(a.conta(u"MacrocorsiPropSpese"_s), 15);
        QCOMPARE(a.valore(u"SELECT group_concat(CodStato) FROM MacrocorsiPartnerEstero"_s).toString(),
                 u"FR,ES"_s);
        // Each anagrafe file is moved to CAR with the .car extension, so no .tx1 copy remains.
        for (const QString& f : {u"oper"_s, u"compo"_s, u"sediocc"_s, u"sediutil"_s}) {
            QVERIFY2(a.esiste(u"CAR/"_s + f + u".car"_s), qPrintable(f));
            QVERIFY(!a.esiste(f + u".tx1"_s));
        }
        QVERIFY(a.esiste(u"MacrocorsiProp.tx1"_s)); // the project files stay
    }

    void incompleteDownloads_data() {
        QTest::addColumn<QStringList>("mancanti");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<int>("icona");
        const QString incompleta =
            u"ATTENZIONE: la base dati è incompleta. Mancano uno o più files di testo necessari (è "
            u"possibile che si trovino ancora nella cartella temporanea dove è stato scaricato il "
            u"pacchetto di installazione da Internet. In tal caso, %1 da tale cartella tutti i "
            u"files .TX1 nella cartella "_s;
        // The * entry makes the callback copy nothing. The cancelled row expects a box with no
        // title and no icon.
        QTest::newRow("cancelled")
            << QStringList{u"*"_s}
            << u"ATTENZIONE: scarico incompleto. Il file ProgettiDetermina è assente oppure vuoto. "
               u"Riavviare l'applicativo e Ritentare l'aggiornamento."_s
            << QString() << int(ui::Icon::None);
        // %1 is the verb that differs between the two messages, and the folder path ends the text.
        QTest::newRow("no components") << QStringList{u"compo.tx1"_s} << incompleta.arg(u"spostare"_s)
                                       << u"Installazione Base Dati"_s << int(ui::Icon::Critical);
        QTest::newRow("seats without their use")
            << QStringList{u"sediutil.tx1"_s} << incompleta.arg(u"spostate"_s) << u"Installazione Base Dati"_s
            << int(ui::Icon::Critical);
    }

    void incompleteDownloads() {
        QFETCH(QStringList, mancanti);
        QFETCH(QString, testo);
        QFETCH(QString, titolo);
        QFETCH(int, icona);
        Ambiente a;
        // The full message ends with the database folder, known only at run time.
        if (testo.startsWith(u"ATTENZIONE: la base"_s))
            testo += a.db.folder() + u")."_s;
        a.ui.expectBox(testo, titolo, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon(icona));
        QVERIFY(!import::PrimaInstallazione(a.contesto(), a.stato, [&] {
            if (!mancanti.contains(u"*"_s))
                copia(a, u"anagrafe"_s, mancanti);
        }));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"CorsiOper"_s), 0);
    }

    // A legal-seat failure leaves every anagrafe table empty and oper.tx1 in place, so a later
    // start can install again.
    void operatorWithoutLegalSeatLeavesTheDatabaseClean() {
        Ambiente a;
        statiEsteri(a);
        const auto scarica = [&] {
            copia(a, u"anagrafe"_s, {u"compo.tx1"_s});
            QVERIFY(
                a.scrivi(u"compo.tx1"_s, {riga({u"D"_s, u"1234"_s, u"2"_s, u"UO"_s, u"Solo operativa"_s})}));
        };
        a.ui.expectBox(
            u"Manca la sede legale dell'Operatore D - 1234. Impossibile utilizzare il programma."_s,
            u"Installazione/Aggiornamento Base Dati"_s, ui::Answer::Ok);
        QVERIFY(!import::PrimaInstallazione(a.contesto(), a.stato, scarica));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        for (const QString& t : TabelleAnagrafe)
            QVERIFY2(a.conta(t) == 0, qPrintable(t));
        QVERIFY(a.esiste(u"oper.tx1"_s));

        // The next start offers the installation again and it succeeds.
        // The next start offers the installation again, and with the legal seat it succeeds.
        QVERIFY(import::PrimaInstallazione(a.contesto(), a.stato, [&] {
            // The old compo.tx1 is removed first because QFile::copy does not overwrite.
            QVERIFY(QFile::remove(a.percorso(u"compo.tx1"_s)));
            QVERIFY(QFile::copy(demo(u"anagrafe/compo.tx1"_s), a.percorso(u"compo.tx1"_s)));
        }));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"CorsiOper"_s), 1);
        QCOMPARE(a.conta(u"CorsiCompo"_s), 2);
    }

    // An empty MacrocorsiProp.tx1 shows its box, but PrimaInstallazione still returns true.
    // Operators and the 15 expense rows load, and MacrocorsiProp stays empty.
    void failingProjectFileDoesNotStopTheInstallation() {
        Ambiente a;
        statiEsteri(a);
        a.ui.expectBox(
            u"ATTENZIONE: il file MacrocorsiProp.TX1 contenente i macrocorsi approvati risulta vuoto. "
            u"Impossibile continuare l'operazione di aggiornamento."_s,
            u"Aggiornamento Macrocorsi"_s, ui::Answer::Ok);
        QVERIFY(import::PrimaInstallazione(a.contesto(), a.stato, [&] {
            copia(a, u"anagrafe"_s, {u"MacrocorsiProp.tx1"_s});
            QVERIFY(a.scrivi(u"MacrocorsiProp.tx1"_s, {}));
        }));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"CorsiOper"_s), 1);
        QCOMPARE(a.conta(u"MacrocorsiProp"_s), 0);
        QCOMPARE(a.conta(u"MacrocorsiPropSpese"_s), 15);
    }
};
QD_TEST(InstallazioneTest)

#include "tst_installazione.moc"
