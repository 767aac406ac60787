#include "AmbienteBloccato.h"
#include "ImprontaBaseDati.h"
#include "TestRegistry.h"
#include "UtentePeggiore.h"

#include "app/Application.h"
#include "app/Finestre.h"
#include "app/frmBackup.h"
#include "applicant/ComposizioneATS.h"
#include "applicant/Operator.h"
#include "applicant/SchedaSede.h"
#include "applicant/Sedi.h"
#include "applicant/SelComp.h"
#include "applicant/SoggettiPromotori.h"
#include "applicant/frmAziendeInteressate.h"
#include "applicant/frmComposizioneATS.h"
#include "applicant/frmElencoSchedePrecedenti.h"
#include "applicant/frmRiepDomanda.h"
#include "applicant/frmSoggettiPromotori.h"
#include "courses/CicloCorso.h"
#include "courses/Corsi.h"
#include "courses/DefaultMacrocorso.h"
#include "courses/Edizione.h"
#include "courses/PartnerEdizione.h"
#include "courses/SpeseLavoro.h"
#include "data/DomandaBloccata.h"
#include "exchange/Trasmis.h"
#include "import/mdAggiornaDB.h"
#include "legacy/Corsi13.h"
#include "legacy/FrmPartner.h"
#include "legacy/PianoArea.h"
#include "legacy/PianoAreaScheda.h"
#include "platform/db/Connection.h"
#include "platform/files/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A write of the data layer on application 7, as a window would call it.
struct ScritturaDiretta {
    const char* nome;
    std::function<db::Status(db::Connection&)> scrivi;
};

courses::ChiaveEdizione edizione1() {
    return {7, u"A"_s, 123, 1, u"0001"_s};
}

applicant::ScritturaSede sedeCambiata(db::Connection& c, int componente) {
    applicant::ScritturaSede s;
    s.chiave = {u"A"_s, 123, componente};
    (void)applicant::LeggiRigaSede(c, s.chiave, s.letti);
    s.tipo = componente == 1 ? u"SL"_s : u"SO"_s;
    s.contatti = {u"20121"_s, u"0299"_s, {}, u"nuova@esempio.it"_s, u"nuova@pec.it"_s, u"NERI"_s, true};
    return s;
}

template <class Riga> Riga chiamato(const QString& nome) {
    Riga r;
    r.denominazione = nome;
    return r;
}

courses::LetturaEdizione letta1(db::Connection& c) {
    courses::LetturaEdizione l;
    (void)courses::LeggiLettura(c, 7, 1, u"0001"_s, l);
    return l;
}

const QList<ScritturaDiretta>& scrittureDirette() {
    using namespace applicant;
    static const QList<ScritturaDiretta> t{
        {"site", [](db::Connection& c) { return SalvaSede(c, 7, sedeCambiata(c, 2)); }},
        {"site re-inserted", [](db::Connection& c) { return SalvaSede(c, 7, sedeCambiata(c, 3), true); }},
        {"legal seat",
         [](db::Connection& c) {
             return SalvaSedeLegale(c, 7, sedeCambiata(c, 1),
                                    {{u"Cap"_s, u"20100"_s},
                                     {u"Tel"_s, u"02123"_s},
                                     {u"Fax"_s, db::Value()},
                                     {u"EMail"_s, u"sede@esempio.it"_s},
                                     {u"Riferimento"_s, u"BIANCHI"_s},
                                     {u"PECSL"_s, u"sede@pec.esempio.it"_s}});
         }},
        {"party added",
         [](db::Connection& c) {
             return AggiungiSoggetto(c, 7, {u"B"_s, 3});
         }},
        {"party removed",
         [](db::Connection& c) {
             return RimuoviSoggetto(c, 7, {u"B"_s, 2});
         }},
        {"promoter moved",
         [](db::Connection& c) {
             db::Status st;
             (void)CambiaPromotore(c, 7, {u"B"_s, 1}, &st);
             return st;
         }},
        {"section 1.1",
         [](db::Connection& c) {
             LetturaSezione l;
             l.precedente = LeggiDomandaPrecedente(c, 7);
             l.promotore = {u"B"_s, 1};
             (void)LeggiRigaPromotore(c, 7, l.promotore, l.rigaPromotore);
             DomandaPrecedente d = l.precedente;
             d.numero = u"99"_s;
             return SalvaDatiSezione(c, 7, l, d, {1, u"x@esempio.it"_s, u"GIALLI"_s});
         }},
        {"parties imported", [](db::Connection& c) { return ImportaPromotori(c, 6, 7); }},
        {"grouping member added",
         [](db::Connection& c) { return AggiungiComponenteATS(c, 7, u"C"_s, 10, db::Value(1)); }},
        {"grouping lead added",
         [](db::Connection& c) { return InserisciCapofilaATS(c, 7, u"A"_s, 123, db::Value(2)); }},
        {"grouping seat changed",
         [](db::Connection& c) {
             return ImpostaSedeAccreditata(c, 7, {u"C"_s, 9, false, db::Value(3)}, db::Value());
         }},
        {"grouping member removed",
         [](db::Connection& c) {
             return EliminaComponenteATS(c, 7, {u"C"_s, 9, false, db::Value(3)});
         }},
        {"grouping cleared", [](db::Connection& c) { return CancellaComposizioneATS(c, 7); }},
        {"partner added",
         [](db::Connection& c) {
             return courses::SalvaPartner(c, edizione1(), {}, {},
                                          chiamato<courses::PartnerEstero>(u"NUOVO"_s),
                                          courses::ModoSalva::Nuovo);
         }},
        {"partner changed",
         [](db::Connection& c) {
             courses::PartnerEstero p;
             (void)courses::LeggiPartner(c, edizione1(), u"PARTNER FISSO"_s, p);
             courses::PartnerEstero n = p;
             n.citta = u"LIONE"_s;
             return courses::SalvaPartner(c, edizione1(), p, p.denominazione, n,
                                          courses::ModoSalva::Aggiorna);
         }},
        {"partner deleted",
         [](db::Connection& c) { return courses::EliminaPartner(c, edizione1(), u"ALTRO PARTNER"_s); }},
        {"subject added",
         [](db::Connection& c) {
             return courses::SalvaSoggetto(c, edizione1(), {}, {},
                                           chiamato<courses::SoggettoInteressato>(u"NUOVO"_s),
                                           courses::ModoSalva::Nuovo);
         }},
        {"subject deleted",
         [](db::Connection& c) { return courses::EliminaSoggetto(c, edizione1(), u"SOGGETTO FISSO"_s); }},
        {"earlier sheet's partner added",
         [](db::Connection& c) {
             return legacy::SalvaPartnerIntermediario(c, edizione1(), {}, {},
                                                      chiamato<courses::PartnerIntermediario>(u"NUOVO"_s),
                                                      courses::ModoSalva::Nuovo);
         }},
        {"edition changed",
         [](db::Connection& c) {
             const courses::LetturaEdizione l = letta1(c);
             courses::Edizione e = l.ed;
             e.denSottotitolo = u"ALTRO"_s;
             return courses::AggiornaEdizione(c, l, e, true);
         }},
        {"edition inserted",
         [](db::Connection& c) {
             courses::Edizione e = letta1(c).ed;
             return courses::InserisciEdizione(c, e);
         }},
        {"edition inserted from its macrocourse",
         [](db::Connection& c) {
             courses::Edizione e = letta1(c).ed;
             return courses::InserisciEdizioneDaModello(c, e);
         }},
        {"edition re-inserted",
         [](db::Connection& c) {
             courses::Edizione e = letta1(c).ed;
             e.corso = u"0009"_s;
             return courses::ReinserisciEdizione(c, e);
         }},
        {"edition deleted",
         [](db::Connection& c) {
             bool trovata = false;
             return courses::EliminaEdizione(c, 7, 1, u"0001"_s, trovata);
         }},
        {"expense lines stored",
         [](db::Connection& c) {
             const courses::EdizioneSpese es{7, 1, u"0003"_s};
             if (db::Status st = courses::CaricaSpeseLavoro(c, es); !st.ok())
                 return st;
             (void)c.execute(u"UPDATE CorsiPropSpeseApp SET TotaleSpesa = 1"_s);
             return courses::SalvaSpese(c, es);
         }},
        {"area plan reset", [](db::Connection& c) { return legacy::AzzeraSchedaPFA(c, 7); }},
        {"area plan saved",
         [](db::Connection& c) {
             return legacy::SalvaSchedaPFA(c, 7, legacy::SchedaPFA{},
                                           {u"ALTRO"_s, legacy::AreaPFA::Professionale, u"DESCR"_s});
         }},
        {"area plan areas cleared",
         [](db::Connection& c) {
             return legacy::CancellaDatiAree(c, 7, {true, true, true});
         }},
        {"area plan municipality added",
         [](db::Connection& c) { return legacy::AggiungiComunePFA(c, 7, u"058091"_s); }},
        {"area plan municipality removed",
         [](db::Connection& c) { return legacy::RimuoviComunePFA(c, 7, u"015146"_s); }},
        {"area plan activity added", [](db::Connection& c) { return legacy::AggiungiAtecoPFA(c, 7, 6); }},
        {"area plan activity removed", [](db::Connection& c) { return legacy::RimuoviAtecoPFA(c, 7, 5); }},
        {"area plan seat added",
         [](db::Connection& c) {
             return legacy::AggiungiSedePFA(c, 7, {u"A"_s, 123, 2});
         }},
        {"area plan seat removed",
         [](db::Connection& c) {
             return legacy::RimuoviSedePFA(c, 7, {u"A"_s, 123, 1});
         }},
    };
    return t;
}

// A window of the application, opened as its command opens it.
struct Finestra {
    const char* nome;
    std::function<void(AmbienteBloccato&)> apri;
    // The commands ("window/command") that change the data when the application is open, each of
    // which the walk on a transmitted one must then reach; none for a window that only reads.
    QStringList scriventi = {};
    // Run before the first digest: the import is offered only to an application without parties.
    std::function<void(AmbienteBloccato&)> prepara = {};
    // A question asked at the opening, answered yes, writes without any command.
    bool scriveAllApertura = false;
};

void senzaSoggetti(AmbienteBloccato& a) {
    a.db.exec(u"DELETE FROM SchedePromotoriSostenitori WHERE NumDoma=7"_s);
}

template <class W> void mostra(AmbienteBloccato& a) {
    W w(a.stato, a.servizi);
    a.servizi.ui->showModal(&w);
}

void mostraCorsi(AmbienteBloccato& a) {
    courses::Corsi w(a.stato, a.servizi);
    if (!w.daChiudere())
        a.servizi.ui->showModal(&w);
}

// The earlier sheet computes its lines from the expense item list, which the current sheet's
// fixture does not need: each template and stored item, counted by no box.
void vociSpesa13(AmbienteBloccato& a) {
    a.db.exec(u"INSERT INTO CentroCostoSpesa (CodCentro, CodSpesa, DescrSpesa, Dest) "
              "SELECT CodCentro, CodSpesa, 'VOCE', 'N' FROM MacrocorsiPropSpese "
              "UNION SELECT CodCentro, CodSpesa, 'VOCE', 'N' FROM CorsiPropSpese"_s);
}

void mostraCorsi13(AmbienteBloccato& a) {
    legacy::Corsi13 w(a.stato, a.servizi);
    if (!w.daChiudere())
        a.servizi.ui->showModal(&w);
}

// The applicant sheet opens the real windows of the sites, the site picker and the grouping.
void mostraOperator(AmbienteBloccato& a) {
    applicant::Operator w(a.stato, a.servizi);
    w.setFinestreSedi({[&a](QWidget* p) {
                           applicant::Componen s(a.stato, a.servizi, p);
                           a.servizi.ui->showModal(&s);
                       },
                       [&a](QWidget* p) {
                           applicant::SelComp s(a.stato, a.servizi, {}, p);
                           a.servizi.ui->showModal(&s);
                       },
                       [&a](QWidget* p) {
                           applicant::frmComposizioneATS s(a.stato, a.servizi, p);
                           a.servizi.ui->showModal(&s);
                       }});
    a.servizi.ui->showModal(&w);
}

void programma(AmbienteBloccato& a) {
    QVERIFY2(a.programma(), qPrintable(a.server ? a.server->errorString() : QString()));
}

// The main window's send command, after its checks: the program's own send windows.
void invia(AmbienteBloccato& a) {
    (void)app::finestreProgramma().Invia(a.stato, a.servizi, nullptr);
}

// The final print: the send window's hidden command, through the program's own wiring, printing
// to a PDF file; the print windows choose the whole application and close themselves.
void stampaDefinitiva(AmbienteBloccato& a) {
    a.ui.onModal(u"Invia"_s, [](QDialog* d) {
        QTest::mouseClick(d->findChild<QAbstractButton*>(u"cmdConf"_s), Qt::LeftButton);
        return testsupport::ScriptedUi::OwnResult;
    });
    a.ui.onModal(u"Trasmis"_s, [&a](QDialog* d) {
        a.peggiore->premi(u"Trasmis/cmdStampa"_s,
                          [d] { qobject_cast<exchange::Trasmis*>(d)->cmdStampa_Click(); });
        return QDialog::Rejected;
    });
    a.ui.answerBoldly([&a](QDialog* d) {
        if (d->objectName() == u"StBozza"_s) {
            QTest::mouseClick(d->findChild<QPushButton*>(u"cmdSt"_s), Qt::LeftButton);
            return int(QDialog::Rejected);
        }
        if (d->objectName() == u"ViewStam"_s)
            return testsupport::ScriptedUi::OwnResult;
        return a.peggiore->percorri(d);
    });
    invia(a);
}

const QList<Finestra>& finestre() {
    static const QList<Finestra> t{
        {"applicant sheet",
         &mostraOperator,
         {u"Componen/cmdSalva"_s, u"Operator/chkATS"_s, u"Operator/cmdSedeLeg"_s}},
        {"operating sites",
         &mostra<applicant::SediOperative>,
         {u"SediOperative/cmdEsci"_s, u"SediOperative/cmdNext"_s}},
        {"legal seat", &mostra<applicant::Componen>, {u"Componen/cmdSalva"_s}},
        {"course sheet of site 1",
         [](AmbienteBloccato& a) {
             a.stato.SedeCorrente = u"1"_s;
             mostraCorsi(a);
         },
         {u"Corsi/CmdCancPartner"_s, u"Corsi/CmdCancSoggetto"_s, u"Corsi/CmdInsPartner"_s,
          u"Corsi/CmdModPartner"_s, u"Corsi/cmdElimina"_s, u"Corsi/cmdEsci"_s,
          u"FrmPartnerEstero/cmdSalva"_s}},
        {"course sheet of site 2",
         [](AmbienteBloccato& a) {
             a.stato.SedeCorrente = u"2"_s;
             mostraCorsi(a);
         },
         {u"Corsi/cmdElimina"_s}},
        {"course sheet on an edition it cannot read",
         [](AmbienteBloccato& a) {
             a.db.exec(u"DROP VIEW QryCorsi"_s);
             a.db.exec(u"CREATE VIEW QryCorsi AS SELECT * FROM CorsiProp WHERE Corso <> '0001'"_s);
             mostraCorsi(a);
         },
         {},
         {},
         true},
        {"earlier course sheet of site 1",
         [](AmbienteBloccato& a) {
             a.stato.SedeCorrente = u"1"_s;
             mostraCorsi13(a);
         },
         {u"Corsi13/CmdCancSoggetto"_s, u"Corsi13/cmdElimina"_s},
         &vociSpesa13},
        {"section 1.1", &mostra<applicant::frmSoggettiPromotori>, {u"frmSoggettiPromotori/cmdRimuovi"_s}},
        {"parties of an earlier application",
         &mostra<applicant::frmElencoSchedePrecedenti>,
         {u"frmElencoSchedePrecedenti/cmdSeleziona"_s},
         &senzaSoggetti},
        {"section 1.1 with its import",
         [](AmbienteBloccato& a) { applicant::ApriSezioneSoggetti(a.stato, a.servizi, nullptr); },
         {u"frmElencoSchedePrecedenti/cmdSeleziona"_s, u"frmSoggettiPromotori/cmdAggiungi"_s,
          u"frmSoggettiPromotori/cmdRimuovi"_s},
         &senzaSoggetti},
        {"grouping", &mostra<applicant::frmComposizioneATS>, {u"frmComposizioneATS/cmdCancellaEnte"_s}},
        {"site picker of the grouping",
         [](AmbienteBloccato& a) {
             a.stato.ChiamanteSelezione = u"frmComposizioneATS"_s;
             a.stato.GrupOpeSelezione = u"C"_s;
             a.stato.OperatoreSelezione = u"9"_s;
             applicant::SelComp w(a.stato, a.servizi, {});
             a.servizi.ui->showModal(&w);
         }},
        {"interested companies",
         &mostra<applicant::frmAziendeInteressate>,
         {u"frmAziendeInteressate/Salva"_s}},
        {"area plan",
         &mostra<legacy::frmPianoArea>,
         {u"frmPianoArea/cmdCancella"_s, u"frmPianoArea/optSettoriale"_s}},
        {"summary", &mostra<applicant::frmRiepDomanda>},
        // The main window's commands on the whole application.
        {"send", &invia, {u"Invia/cmdConf"_s, u"Trasmis/cmdSend"_s, u"frmInet/Cmd_Send"_s}, &programma},
        {"final print", &stampaDefinitiva, {u"Trasmis/cmdStampa"_s}, &programma},
    };
    return t;
}

// The demo update bundle in `cartella`, its operator turned into operator A-123 of the fixture.
bool bundlePerA123(const QString& cartella) {
    const QDir demo(qEnvironmentVariable("QD_SOURCE_DIR",
                                         QFileInfo(QStringLiteral(__FILE__)).absolutePath() + u"/../.."_s) +
                    u"/demo/anagrafe"_s);
    const QStringList nomi = demo.entryList(QDir::Files);
    if (nomi.isEmpty())
        return false;
    for (const QString& nome : nomi) {
        QFile in(demo.filePath(nome));
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QByteArray testo = in.readAll();
        testo.replace("#D#,#1234#", "#A#,#123#");
        QFile out(cartella + nome);
        if (!out.open(QIODevice::WriteOnly) || out.write(testo) != testo.size())
            return false;
    }
    return true;
}

template <class W> W* finestraAperta() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<W*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

} // namespace

class TestDomandaBloccata : public QObject {
    Q_OBJECT
private slots:
    // Every write the windows call for an application's rows refuses a transmitted one inside its
    // own transaction, whatever the caller believed, and leaves every row as it was.
    void dataLayerRefusesTransmittedApplication_data() {
        QTest::addColumn<int>("indice");
        for (int i = 0; i < scrittureDirette().size(); ++i)
            QTest::newRow(scrittureDirette().at(i).nome) << i;
    }
    void dataLayerRefusesTransmittedApplication() {
        QFETCH(int, indice);
        AmbienteBloccato a(false);
        QVERIFY(a.ok);
        const QStringList prima = testsupport::ImprontaBaseDati(a.db);
        QVERIFY(prima.filter(u"CorsiPropSpese: "_s).size() >= 4);
        const db::Status st = scrittureDirette().at(indice).scrivi(a.de.CorsiDB());
        QVERIFY2(data::RifiutoDomandaBloccata(st), qPrintable(st.text));
        QCOMPARE(testsupport::ImprontaBaseDati(a.db), prima);
    }

    // The same writes on the open application 6 are not refused by the lock of application 7.
    void openApplicationIsWritten() {
        AmbienteBloccato a(false);
        QVERIFY(a.ok);
        QVERIFY(applicant::AggiungiSoggetto(a.de.CorsiDB(), 6, {u"B"_s, 1}).ok());
        QVERIFY(applicant::AggiungiComponenteATS(a.de.CorsiDB(), 6, u"C"_s, 9, db::Value(3)).ok());
        QVERIFY(legacy::AggiungiComunePFA(a.de.CorsiDB(), 6, u"015146"_s).ok());
        QCOMPARE(a.conta(u"SchedePromotoriSostenitori"_s, u"NumDoma=6"_s), 2);
        QCOMPARE(a.conta(u"CorsiOperAtt"_s, u"NumDoma=6"_s), 1);
        QCOMPARE(a.conta(u"SchedePFA_Comuni"_s, u"NumDoma=6"_s), 1);
    }

    // The main window's database update: the operator's registry and the open application 6 take
    // the new data, nothing of the transmitted application 7 changes and the log names it; also
    // when it was sent without the final print, which the send does not require.
    void databaseUpdateLeavesTransmittedApplicationUnchanged_data() {
        QTest::addColumn<bool>("stampata");
        QTest::newRow("final-printed and sent") << true;
        QTest::newRow("sent only") << false;
    }
    void databaseUpdateLeavesTransmittedApplicationUnchanged() {
        QFETCH(bool, stampata);
        AmbienteBloccato a;
        QVERIFY(a.ok);
        a.installazione();
        QVERIFY(a.db.exec(u"UPDATE Domande SET DomandaStampata = ? WHERE NumDoma = 7"_s, {stampata}));
        // The countries the bundle's foreign seats name.
        QVERIFY(a.db.exec(u"INSERT INTO SpeseViaggi (CodStato, DesStato, CodStato2) VALUES ('FR', 'Francia', "
                          u"'7'), ('ES', 'Spagna', '9')"_s));
        const QStringList prima7 = testsupport::ImprontaDomanda(a.db, 7);
        const QStringList prima6 = testsupport::ImprontaDomanda(a.db, 6);
        QCOMPARE(prima7.filter(u"Domande: "_s).size(), 1);
        QVERIFY(prima7.filter(u"CorsiProp: "_s).size() >= 3);
        a.ui.expectBoxContaining(u"Attivazione collegamento con Internet"_s, u"Trasmissione dati"_s,
                                 ui::Answer::Ok);
        a.ui.expectBoxContaining(u"nessuna installazione CLIENT"_s, u"Aggiornamento Base Dati"_s,
                                 ui::Answer::Yes);
        a.ui.expectBoxContaining(u"file di log"_s, u"Aggiornamento Base Dati"_s, ui::Answer::No);
        a.ui.expectBox(u"Aggiornamento Base Dati effettuato."_s, u"Aggiorna Base Dati"_s, ui::Answer::Ok);
        import::FinestreAggiornamento f;
        f.frmFlagAgg = [&a] { a.stato.EsitoDialogo = u"aggiornamento"_s; };
        f.frmInstOper = [&a](const QStringList&, const QString&) {
            QVERIFY(bundlePerA123(a.stato.PercorsoProgramma));
        };
        QVERIFY2(import::cmdAggInst(a.stato, a.servizi, u"QD58VREL - Ver. ***SERVER***"_s, f),
                 qPrintable(a.ui.shownTexts().join(u"\n"_s)));
        QCOMPARE(testsupport::ImprontaDomanda(a.db, 7), prima7);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT Denominazione FROM CorsiOper WHERE GrupOpe = 'A' AND Operatore = 123"_s)
                     .toString(),
                 u"Formazione Orvelia Demo S.r.l."_s);
        QCOMPARE(a.valore(u"SELECT DenominazioneOp FROM Domande WHERE NumDoma = 6"_s).toString(),
                 u"Formazione Orvelia Demo S.r.l."_s);
        QVERIFY(testsupport::ImprontaDomanda(a.db, 6) != prima6);
        const auto log = files::readLines(a.stato.PercorsoProgramma + u"AggiornaDB.LOG"_s);
        QVERIFY(log);
        QVERIFY2(log->contains(import::RigaLogOperatore(7, u"A"_s, u"123"_s)), qPrintable(log->join(u'\n')));
    }

    // The zip restore of a backup taken while the application was transmitted, through the main
    // window's own wiring: the file restored is the one saved (a registry row changed after the
    // backup comes back), the application is still transmitted, and the program, which read it
    // before the transmission, holds it locked once the restored file is open.
    void zipRestoreKeepsTransmittedApplicationLocked() {
        AmbienteBloccato a(false);
        QVERIFY(a.ok);
        a.installazione();
        const QStringList prima = testsupport::ImprontaBaseDati(a.db);
        const QString archivio = a.db.folder() + u"/salvataggio.zip"_s;
        a.ui.expectBoxContaining(u"Backup eseguito con successo."_s, {}, ui::Answer::Ok);
        a.ui.expectBoxContaining(u"Recupero eseguito con successo"_s, {}, ui::Answer::Ok);
        (void)app::finestreProgramma().frmBackup(a.stato, a.servizi, nullptr);
        auto* w = finestraAperta<app::frmBackup>();
        QVERIFY(w);
        w->findChild<QLineEdit*>(u"txtFileBak"_s)->setText(archivio);
        QTest::mouseClick(w->findChild<QAbstractButton*>(u"cmdConfermaBak"_s), Qt::LeftButton);
        QVERIFY(QFileInfo::exists(archivio));
        QVERIFY(a.db.exec(u"UPDATE CorsiOper SET Denominazione = 'DOPO IL SALVATAGGIO'"_s));
        QVERIFY(testsupport::ImprontaBaseDati(a.db) != prima);
        w->findChild<QTabWidget*>(u"SSTab1"_s)->setCurrentIndex(1);
        w->findChild<QLineEdit*>(u"txtFileZip"_s)->setText(archivio);
        QTest::mouseClick(w->findChild<QAbstractButton*>(u"cmdConfermaZip"_s), Qt::LeftButton);
        w->close();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The fixture's own connection still holds the replaced file.
        {
            QSqlDatabase d = a.db.database();
            d.close();
            QVERIFY(d.open());
        }
        QCOMPARE(testsupport::ImprontaBaseDati(a.db), prima);
        QVERIFY(a.de.CorsiDB().isOpen());
        QVERIFY(a.stato.DomandaBloccata);
        QVERIFY(data::RifiutoDomandaBloccata(applicant::AggiungiSoggetto(a.de.CorsiDB(), 7, {u"B"_s, 3})));
        QCOMPARE(testsupport::ImprontaBaseDati(a.db), prima);
    }

    // Every command of every window of a transmitted application, pressed after every field was
    // changed and every box answered yes, leaves all the application's rows unchanged: with the
    // lock known at the opening, and with the application transmitted by another workstation
    // after this one read it.
    void everyCommandLeavesTransmittedApplicationUnchanged_data() {
        QTest::addColumn<int>("indice");
        QTest::addColumn<bool>("bloccataNelloStato");
        for (int i = 0; i < finestre().size(); ++i) {
            const QByteArray nome = finestre().at(i).nome;
            QTest::newRow(nome + " (locked at opening)") << i << true;
            QTest::newRow(nome + " (transmitted meanwhile)") << i << false;
        }
    }
    void everyCommandLeavesTransmittedApplicationUnchanged() {
        QFETCH(int, indice);
        QFETCH(bool, bloccataNelloStato);
        AmbienteBloccato a(bloccataNelloStato);
        QVERIFY(a.ok);
        if (const auto& prepara = finestre().at(indice).prepara)
            prepara(a);
        const QStringList prima = testsupport::ImprontaBaseDati(a.db);
        UtentePeggiore utente(a.ui);
        utente.osserva([&a] { return testsupport::ImprontaBaseDati(a.db); });
        a.peggiore = &utente;
        finestre().at(indice).apri(a);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(testsupport::ImprontaBaseDati(a.db), prima);
        QVERIFY2(utente.scriventi().isEmpty(), qPrintable(utente.scriventi().join(u", "_s)));
        // A window that read the application before it was transmitted offers its writes: each one
        // that writes on an open application is pressed here too, and refused. The exit command
        // aside, which a window closed by an earlier refusal no longer offers.
        if (!bloccataNelloStato)
            for (const QString& c : finestre().at(indice).scriventi)
                QVERIFY2(utente.premuti().contains(c) || c.endsWith(u"/cmdEsci"_s),
                         qPrintable(c + u" not reached"_s));
        // A refusal for the lock is told once, not offered again and again.
        QVERIFY2(a.ui.retriesRefused() == 0, qPrintable(a.ui.shownTexts().join(u"\n---\n"_s)));
    }

    // The same walk on the application still open: each command that the table names changes the
    // data, and no other does, so that the walk above reaches writes whose absence it shows.
    void walkWritesOpenApplication_data() {
        QTest::addColumn<int>("indice");
        for (int i = 0; i < finestre().size(); ++i)
            QTest::newRow(finestre().at(i).nome) << i;
    }
    void walkWritesOpenApplication() {
        QFETCH(int, indice);
        AmbienteBloccato a(false, false);
        QVERIFY(a.ok);
        if (const auto& prepara = finestre().at(indice).prepara)
            prepara(a);
        const QStringList prima = testsupport::ImprontaBaseDati(a.db);
        UtentePeggiore utente(a.ui);
        utente.osserva([&a] { return testsupport::ImprontaBaseDati(a.db); });
        a.peggiore = &utente;
        finestre().at(indice).apri(a);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Nothing is written but by a command, or by the answer to the opening's question.
        QCOMPARE(testsupport::ImprontaBaseDati(a.db) != prima,
                 !utente.scriventi().isEmpty() || finestre().at(indice).scriveAllApertura);
        QStringList scriventi = utente.scriventi();
        QStringList attesi = finestre().at(indice).scriventi;
        scriventi.sort();
        attesi.sort();
        QVERIFY2(scriventi == attesi, qPrintable(u"written by: "_s + scriventi.join(u", "_s)));
    }
};

QD_TEST(TestDomandaBloccata)
#include "tst_lock.moc"
