#include "Demo.h"
#include "ScriptedUi.h"
#include "StandInServer.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "app/Avvio.h"
#include "core/AppState.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "data/DE.h"
#include "import/Avvio.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// How the start-up plugs in the loads of this layer.
app::PassiInstallazione passi(core::AppState& stato, core::Services& servizi) {
    // Builds the progress labels from the Avvio window on every call, so each step reports to the
    // labels of the Avvio it is handed.
    const auto etichette = [](app::Avvio& a) {
        return import::AvanzamentoEtichette(a.lblTitolo(), a.Label4(), a.lblFile(), a.lblTabe(), a.lblNRec());
    };
    // Both steps capture stato and servizi by reference, so these must outlive the returned steps.
    // Here they are locals of the test, which live until avvio has run.
    return {[&stato, &servizi, etichette](app::Avvio& a) {
                import::AvanzamentoEtichette av = etichette(a);
                return import::AggiornaTabelleDecodifica(stato, servizi, &av);
            },
            [&stato, &servizi, etichette](app::Avvio& a) {
                import::AvanzamentoEtichette av = etichette(a);
                return import::PrimaInstallazione(stato, servizi, &av);
            }};
}

} // namespace

class PrimoAvvioTest final : public QObject {
    Q_OBJECT

private slots:
    // A fresh program folder with the demo reference tables, and the demo registry on the
    // stand-in server: the first start asks for the operators, downloads and installs them.
    void demoProviderIsInstalledAtFirstStart() {
        testsupport::TestDb db;
        const QDir cartella(db.folder());
        testsupport::ScriptedUi ui;
        core::AppState stato;
        core::IniFile ini(db.folder());
        core::UserSettings utente(cartella.filePath(u"utente.ini"_s));
        data::DE de;
        core::Services servizi;
        servizi.ui = &ui;
        servizi.FileINI = &ini;
        servizi.userSettings = &utente;
        servizi.de = &de;

        // The INI describes a stand-alone install on the SQLite provider, with the database in the
        // test folder. The help file it names is created in that folder below.
        ini.setNomeFile(cartella.filePath(u"QD58VREL.INI"_s));
        ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
        ini.scrivi(u"Installazione"_s, u"Versione"_s, u"SERVER"_s);
        ini.scrivi(u"Installazione"_s, u"PROVIDER"_s, u"QSQLITE"_s);
        ini.scrivi(u"BaseDati"_s, u"Database"_s, db.path());
        ini.scrivi(u"BaseDati"_s, u"NFileDB"_s, u"QD58VREL.db"_s);
        ini.scrivi(u"Help"_s, u"FILEHELP"_s, u"help/indice.html"_s);
        QVERIFY(cartella.mkpath(u"help"_s));
        QFile aiuto(cartella.filePath(u"help/indice.html"_s));
        QVERIFY(aiuto.open(QIODevice::WriteOnly));
        aiuto.write("<html><body>Guida</body></html>");
        aiuto.close();
        testsupport::StandInServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        server.pointIni(ini.NomeFile());
        QVERIFY(testsupport::StandInServer::installCa(db.folder()));
        QFile pacchetto(demo(u"server/servizi/aggiornadb.asp"_s));
        QVERIFY(pacchetto.open(QIODevice::ReadOnly));
        server.setReply(u"/servizi/aggiornadb.asp"_s, pacchetto.readAll());
        // These two SpeseViaggi rows, with codes "7" and "9", serve the state lookups made while
        // the data is installed.
        QVERIFY(db.insert(u"SpeseViaggi",
                          {{u"CodStato", u"FR"}, {u"DesStato", u"Francia"}, {u"CodStato2", u"7"}}));
        QVERIFY(db.insert(u"SpeseViaggi",
                          {{u"CodStato", u"ES"}, {u"DesStato", u"Spagna"}, {u"CodStato2", u"9"}}));
        const QDir tabelle(demo(u"tabelle"_s));
        for (const QString& f : tabelle.entryList(QDir::Files))
            QVERIFY(QFile::copy(tabelle.filePath(f), cartella.filePath(f)));

        // The operator dialog is answered by typing group D and operator 1234, inserting them and
        // confirming. The confirmation dialog that follows is then given an address and confirmed.
        ui.onModal(u"frmInstOper"_s, [](QDialog* d) {
            d->findChild<QLineEdit*>(u"TxtGrup"_s)->setText(u"D"_s);
            d->findChild<QLineEdit*>(u"TxtOper"_s)->setText(u"1234"_s);
            d->findChild<QAbstractButton*>(u"CmdIns"_s)->click();
            d->findChild<QAbstractButton*>(u"cmdConferma"_s)->click();
            return ScriptedUi::OwnResult;
        });
        ui.onModal(u"frmConferma"_s, [](QDialog* d) {
            d->findChild<QLineEdit*>(u"txtEMail"_s)->setText(u"uffici@orvelia.example"_s);
            d->findChild<QAbstractButton*>(u"cmdConferma"_s)->click();
            return ScriptedUi::OwnResult;
        });
        app::Avvio avvio(stato, servizi, db.folder(), {}, passi(stato, servizi));
        const bool avviato = avvio.esegui();
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
        QVERIFY(avviato);
        QVERIFY(stato.InstallazioneEseguita);
        // The title label ends on INSTALLAZIONE, the title that was set last.
        QCOMPARE(avvio.lblTitolo()->text(), u"INSTALLAZIONE"_s);
        QCOMPARE(de.CorsiDB()
                     .scalar(u"SELECT Denominazione FROM CorsiOper WHERE GrupOpe='D' AND Operatore=1234"_s)
                     .toString(),
                 u"Formazione Orvelia Demo S.r.l."_s);
        // Three of the installed projects carry a determina number.
        QCOMPARE(
            de.CorsiDB().scalar(u"SELECT count(*) FROM MacrocorsiProp WHERE NumDetermina <> ''"_s).toInt(),
            3);
        const QStringList archivio = QDir(cartella.filePath(u"CAR"_s)).entryList(QDir::Files);
        for (const QString& f : {u"oper.car"_s, u"compo.car"_s, u"sediocc.car"_s, u"sediutil.car"_s})
            QVERIFY2(archivio.contains(f), qPrintable(archivio.join(u' ')));
        // installa.tab is no longer in the folder once the start has finished.
        QVERIFY(!cartella.exists(u"installa.tab"_s));
    }
};
QD_TEST(PrimoAvvioTest)

#include "tst_primoavvio.moc"
