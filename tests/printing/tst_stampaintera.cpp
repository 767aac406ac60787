#include "ProgrammaStampa.h"
#include "RigaEdizione.h"
#include "TestFiles.h"
#include "TestPdf.h"
#include "TestRegistry.h"
#include "app/Application.h"
#include "app/Finestre.h"
#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "exchange/Trasmis.h"
#include "platform/db/Connection.h"
#include "platform/doc/Documento.h"
#include "printing/FinestreStampa.h"
#include "printing/MotoreStampa.h"
#include "printing/SchedeEdizione.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

const QString TitoloErrore = u"Errore in fase di stampa"_s;

// One site with one edition that has a foreign partner and another subject: seven documents.
struct UnaEdizione : testsupport::ProgrammaStampa {
    bool prepara() {
        state.DenominazioneOPCorrente = u"Ente Formazione Prova"_s;
        return copiaModelli() && rigaDomanda() && rigaMacrocorso({{u"IdMacrocorso"_s, 77}}) &&
               rigaProvincia() && rigaSede(1, u"SL"_s, u"Sede Centrale"_s) &&
               rigaEdizione(1, u"0001"_s, {{u"NumAll0"_s, 12}, {u"CostoTotale"_s, 1000.5}}) &&
               rigaPartner(1, u"0001"_s, u"Alfa Partner"_s) &&
               db.insert(u"SoggettiInteressati", {{u"NumDoma", 4711},
                                                  {u"GrupOpe", u"A"_s},
                                                  {u"Operatore", 123},
                                                  {u"SedeInteressata", 1},
                                                  {u"Corso", u"0001"_s},
                                                  {u"Denominazione", u"Camera di Commercio"_s},
                                                  {u"AttivitaSvolta", u"Accoglienza"_s}}) &&
               apri();
    }
    db::Value stampata() {
        return de.CorsiDB().scalar(u"SELECT DomandaStampata FROM Domande WHERE NumDoma=4711"_s);
    }
    QString tuttoIlTesto(const QString& pdf) const {
        QString t;
        for (int p = 1; p <= testsupport::pdfPageCount(pdf); ++p)
            t += testsupport::pdfPageText(pdf, p);
        return t;
    }
};

// A process number that no process holds any more.
qint64 pidFinito() {
    const pid_t p = ::fork();
    if (p == 0)
        ::_exit(0);
    int stato = 0;
    ::waitpid(p, &stato, 0);
    return p;
}

} // namespace

class TestStampaIntera : public QObject {
    Q_OBJECT
private slots:
    // The final print from the transmission window: every document of the application, the
    // editions' included, and only a print that came out whole marks the application printed.
    void finalPrintChain_data() {
        QTest::addColumn<bool>("riesce");
        QTest::newRow("whole print") << true;
        QTest::newRow("print stopped at the subject sheet") << false;
    }
    void finalPrintChain() {
        QFETCH(bool, riesce);
        UnaEdizione f;
        QVERIFY(f.prepara());
        if (!riesce)
            QVERIFY(QFile::remove(f.cartella + u"templates/_QD52VREL_Soggetto.html"_s));
        // Through the program's own wiring of the send windows, as the main window opens them.
        f.ui.onModal(u"Invia"_s, [](QDialog* d) {
            QTest::mouseClick(d->findChild<QAbstractButton*>(u"cmdConf"_s), Qt::LeftButton);
            return ScriptedUi::OwnResult;
        });
        // Its command is hidden: the window's own handler runs it.
        f.ui.onModal(u"Trasmis"_s, [](QDialog* d) {
            qobject_cast<exchange::Trasmis*>(d)->cmdStampa_Click();
            return QDialog::Rejected;
        });
        f.ui.onModal(u"StBozza"_s, [](QDialog* d) {
            QTest::mouseClick(d->findChild<QPushButton*>(u"cmdSt"_s), Qt::LeftButton);
            return QDialog::Rejected;
        });
        f.ui.onModal(u"ViewStam"_s, [](QDialog*) { return ScriptedUi::OwnResult; });
        if (riesce)
            f.ui.expectBox(u"E' stato creato il file "_s + f.pdf() + u"."_s, u"Compilazione File di stampa"_s,
                           ui::Answer::Ok);
        else
            f.ui.expectBoxContaining(u"_QD52VREL_Soggetto.html"_s, TitoloErrore, ui::Answer::Ok);
        QCOMPARE(app::finestreProgramma().Invia(f.state, f.services, nullptr), app::EsitoFinestra::Prosegui);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(f.state.DomandaBloccata, riesce);
        QCOMPARE(f.state.StampaDefinitivaEseguita, riesce);
        if (riesce) {
            QCOMPARE(f.stampata().toInt(), -1);
            // Front page, summary, site, edition sheet, expenses, partner, subject.
            QCOMPARE(testsupport::pdfPageCount(f.pdf()), 7);
            QVERIFY(testsupport::contieneInOrdine(f.tuttoIlTesto(f.pdf()),
                                                  {u"Sede Centrale"_s, u"0001"_s, u"Alfa Partner"_s,
                                                   u"Camera di Commercio"_s, u"Accoglienza"_s}));
        } else {
            QVERIFY(f.stampata().isNull() || f.stampata().toInt() == 0);
            QVERIFY(!QFileInfo::exists(f.pdf()));
        }
    }

    // Without a printer and without "Stampa su file PDF": one message, and the run stops.
    void noPrinterStopsTheRunWithOneMessage() {
        UnaEdizione f;
        QVERIFY(f.prepara());
        f.state.StampaPDF = false;
        f.state.StampaSuFile = false;
        f.state.StampanteScelta = u"stampante-che-non-esiste"_s;
        if (!QPrinterInfo::printerInfo(f.state.StampanteScelta).isNull())
            QSKIP("A printer of that name exists here.");
        f.ui.expectBoxContaining(u"Nessuna stampante disponibile"_s, TitoloErrore, ui::Answer::Ok);
        printing::SchedeEdizione schede;
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB(), &schede);
        QVERIFY(!m.StampaApplicazione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(f.ui.shownBoxes().size(), 1);
        QVERIFY(f.ui.shownBoxes().first().text.contains(u"La stampa è stata interrotta"_s));
        QCOMPARE(m.contatore(), 1);
    }

    // A heading value of the partner and subject sheets that cannot be read is a print error.
    void unreadableHeadingIsAPrintError_data() {
        QTest::addColumn<qint32>("numDoma");
        QTest::addColumn<int>("macrocorso");
        QTest::addColumn<QString>("messaggio");
        QTest::newRow("protocol number")
            << qint32(4712) << 77 << u"numero di protocollo della domanda 4712"_s;
        QTest::newRow("progress number")
            << qint32(4711) << 999 << u"progressivo del macrocorso 999 dell'edizione 0001"_s;
    }
    void unreadableHeadingIsAPrintError() {
        QFETCH(qint32, numDoma);
        QFETCH(int, macrocorso);
        QFETCH(QString, messaggio);
        UnaEdizione f;
        QVERIFY(f.prepara());
        f.state.NumDomaCorrente = numDoma;
        printing::Riga partner;
        partner.imposta(u"Denominazione"_s, u"Alfa Partner"_s);
        printing::Riga soggetto;
        soggetto.imposta(u"Denominazione"_s, u"Camera di Commercio"_s);
        f.ui.expectBoxContaining(messaggio, TitoloErrore, ui::Answer::Ok);
        f.ui.expectBoxContaining(messaggio, TitoloErrore, ui::Answer::Ok);
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        printing::SchedeEdizione schede;
        const printing::Riga e = edizione({{u"IdMacrocorso"_s, macrocorso}});
        schede.SchedaPartner(m, e, partner);
        schede.SchedaSoggetto(m, e, soggetto);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
    }

    // The whole role text is printed, however long (the dialog takes 2,000 characters), and each
    // line the user typed starts a row of its own.
    void wholeRoleTextIsPrinted() {
        UnaEdizione f;
        QVERIFY(f.prepara());
        QString ruolo;
        for (int i = 1; i <= 40; ++i)
            ruolo += u"Parola%1 "_s.arg(i, 2, 10, QChar(u'0')) + QString(40, u'r') + u' ';
        ruolo = ruolo.left(1980) + u"\nULTIMA RIGA"_s;
        QCOMPARE(ruolo.size(), 1992);
        printing::Riga soggetto;
        soggetto.imposta(u"Denominazione"_s, u"Camera di Commercio"_s);
        soggetto.imposta(u"AttivitaSvolta"_s, ruolo);
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        printing::SchedeEdizione schede;
        schede.SchedaSoggetto(m, edizione({{u"IdMacrocorso"_s, 77}}), soggetto);
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QCOMPARE(m.pagineScritte().size(), 1);
        const QString testo = f.tuttoIlTesto(m.pagineScritte().first());
        QVERIFY2(testo.contains(u"Parola40"_s), qPrintable(testo));
        // The line typed after LF is a row of its own, not glued to the end of the one before.
        QVERIFY2(testo.contains(QRegularExpression(u"\\n\\s*ULTIMA RIGA"_s)), qPrintable(testo));
    }

    // The summary of a print whose edition has no total cost names the edition and prints no
    // total at all rather than the sum of the others.
    void summaryWithoutAnEditionsCost() {
        UnaEdizione f;
        QVERIFY(f.prepara());
        QVERIFY(f.db.insert(u"CorsiProp", {{u"NumDoma", 4711},
                                           {u"PFA", 1},
                                           {u"SedeInteressata", 1},
                                           {u"Corso", u"0002"_s},
                                           {u"NumAll0", 3}}));
        f.ui.expectBoxContaining(u"l'edizione 0002 della sede 1 non ha il costo totale"_s, TitoloErrore,
                                 ui::Answer::Ok);
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        m.StampaRiepilogo();
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        const QString testo = testsupport::pdfPageText(m.pagineScritte().last(), 1);
        QVERIFY2(testo.contains(u"15"_s), qPrintable(testo)); // the recipients still add up
        QVERIFY2(!testo.contains(u"1.000,50"_s) && !testo.contains(u"0,00"_s), qPrintable(testo));
    }

    // A killed print leaves its page folder and an unfinished PDF: the next print removes them,
    // but not the folder of a print still running in another instance.
    void leftoversOfAKilledPrintGo() {
        UnaEdizione f;
        QVERIFY(f.prepara());
        const QString temp = QDir::tempPath();
        const QString morta = temp + u"/qd58vrel-stampa-%1-Xa1b2c"_s.arg(pidFinito());
        const QString viva = temp + u"/qd58vrel-stampa-%1-Yd3e4f"_s.arg(qint64(::getppid()));
        const QString nostra = temp + u"/qd58vrel-corso-%1-Zg5h6i"_s.arg(QCoreApplication::applicationPid());
        for (const QString& c : {morta, viva, nostra}) {
            QVERIFY(QDir().mkpath(c));
            testsupport::writeBytes(c + u"/Pagine.pdf"_s, "pagine");
        }
        const QString parziale = f.pdf() + u".parziale-Ab3xYz"_s;
        testsupport::writeBytes(parziale, "%PDF-1.7 troncato");
        f.ui.expectBoxContaining(u"E' stato creato il file"_s, u"Compilazione File di stampa"_s,
                                 ui::Answer::Ok);
        printing::MotoreStampa m(f.state, f.ui, f.de.CorsiDB());
        QVERIFY(m.StampaApplicazione());
        QVERIFY2(f.ui.allDone(), qPrintable(f.ui.failures()));
        QVERIFY(!QFileInfo::exists(morta));
        QVERIFY(!QFileInfo::exists(parziale));
        QVERIFY(QFileInfo::exists(viva + u"/Pagine.pdf"_s));
        QVERIFY(QFileInfo::exists(nostra + u"/Pagine.pdf"_s));
        QDir(viva).removeRecursively();
        QDir(nostra).removeRecursively();
    }
};
QD_TEST(TestStampaIntera)

#include "tst_stampaintera.moc"
