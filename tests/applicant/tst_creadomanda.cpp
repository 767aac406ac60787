#include "ScriptedUi.h"
#include "StandInServer.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "applicant/CreaDomanda.h"
#include "applicant/SeleProge.h"
#include "core/AppState.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "data/DE.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

using namespace Qt::StringLiterals;
using db::Value;
using testsupport::ScriptedUi;

namespace {

// Joins the two sentences of the failure text built by nonRiuscito, so the expected message
// matches character for character.
const QString CrLf = QStringLiteral("\r\n");

// A program folder with a database, a settings file pointed at a stand-in
// server and an operator with its registry data, approved projects and earlier
// applications.
struct AmbienteCreazione {
    // Declared first because members are built in declaration order, so the initializer list can
    // already call db.folder() for ini and utente.
    testsupport::TestDb db;
    ScriptedUi ui;
    core::IniFile ini;
    core::UserSettings utente;
    data::DE de;
    core::AppState stato;
    core::Services servizi;
    testsupport::StandInServer server;

    AmbienteCreazione()
        : ini(db.folder())
        , utente(db.folder() + QStringLiteral("/utente.ini")) {
        // The settings file keeps the folder given to its constructor but gets the name
        // QD58VREL.INI inside it, and server.pointIni later writes into this same file.
        ini.setNomeFile(db.folder() + QStringLiteral("/QD58VREL.INI"));
        // Services holds only pointers to members of this struct, so the bundle is usable only
        // while the fixture object lives.
        servizi.ui = &ui;
        servizi.FileINI = &ini;
        servizi.userSettings = &utente;
        servizi.de = &de;
        stato.PercorsoProgramma = db.folder() + QLatin1Char('/');
        utente.setValue(QStringLiteral("E-Mail"), QStringLiteral("m.rossi@ditta.it"));
    }

    // Seeds in a fixed order and returns false at the first failed step; the && chain skips every
    // later insert once one fails, and the early returns skip opening, server start and the
    // context setup.
    bool prepara() {
        bool ok = db.isValid();
        // Operator A-12 carries full registry data but no ContABI, so the copied row must keep
        // that column Null; B-7 exists only as the owner of the current application.
        ok = ok && db.insert(u"CorsiOper", {{u"GrupOpe", u"A"_s},
                                            {u"Operatore", 12},
                                            {u"Denominazione", u"Formazione Srl"_s},
                                            {u"TipoOper", u"EF"_s},
                                            {u"CodFisc", u"01234567890"_s},
                                            {u"LegNome", u"Mario Rossi"_s},
                                            {u"ContIBAN", u"IT60X0542811101000000123456"_s},
                                            {u"AttEcono", 85},
                                            {u"PIVA", u"01234567890"_s}});
        ok = ok && db.insert(u"CorsiOper",
                             {{u"GrupOpe", u"B"_s}, {u"Operatore", 7}, {u"Denominazione", u"Altro Ente"_s}});
        // The operative seat is inserted before the legal seat (Componente 1, TipoCompo SL), yet
        // the created row is expected to carry the SL seat, so insertion order does not pick the
        // copied seat.
        ok = ok && db.insert(u"CorsiCompo", {{u"GrupOpe", u"A"_s},
                                             {u"Operatore", 12},
                                             {u"Componente", 2},
                                             {u"TipoCompo", u"UL"_s},
                                             {u"Denominazione", u"Sede operativa"_s}});
        ok = ok && db.insert(u"CorsiCompo", {{u"GrupOpe", u"A"_s},
                                             {u"Operatore", 12},
                                             {u"Componente", 1},
                                             {u"TipoCompo", u"SL"_s},
                                             {u"Denominazione", u"Sede legale Srl"_s},
                                             {u"CodComune", u"037006"_s},
                                             {u"Cap", u"40121"_s},
                                             {u"Indirizzo", u"Via Roma 1"_s},
                                             {u"Email", u"sede@ditta.it"_s},
                                             {u"PEC", u"pec@ditta.it"_s}});
        // projects: two with a decision (listed in IdAttivita order), one without,
        // a macrocourse, another operator's
        const auto progetto = [&](const char* g, int op, int id, const char* tipo, const QString& det,
                                  const char* prot) {
            // Every project shares ProgrAttivita 3, CodAsse 3 and CodMisura 10, which produce
            // picker text such as 'P-999 - 3 - Piano 1000001 - 3.10 - 1000001'. A null det becomes
            // a SQL Null and an empty one an empty string.
            return db.insert(u"MacrocorsiProp", {{u"GrupOpe", QString::fromLatin1(g)},
                                                 {u"Operatore", op},
                                                 {u"IdAttivita", id},
                                                 {u"TipoAttivita", QString::fromLatin1(tipo)},
                                                 {u"ProgrAttivita", 3},
                                                 {u"DenCorso", u"Piano %1"_s.arg(id)},
                                                 {u"CodAsse", u"3"_s},
                                                 {u"CodMisura", u"10"_s},
                                                 {u"NumProtocollo", QString::fromLatin1(prot)},
                                                 {u"NumDetermina", det.isNull() ? Value() : Value(det)}});
        };
        // Of these six, only 2000123 and 1000001 should be listed: 1500000 has a Null decision,
        // 1600000 an empty one, 1700000 is type M and 1800000 belongs to B-7. 2000123 goes in
        // first so the list has to be sorted by IdAttivita.
        ok = ok && progetto("A", 12, 2000123, "P", u"D-77"_s, "P-900");
        ok = ok && progetto("A", 12, 1000001, "P", u"D-12"_s, "P-999");
        ok = ok && progetto("A", 12, 1500000, "P", QString(), "P-500");
        ok = ok && progetto("A", 12, 1600000, "P", u""_s, "P-600");
        ok = ok && progetto("A", 12, 1700000, "M", u"D-1"_s, "P-700");
        ok = ok && progetto("B", 7, 1800000, "P", u"D-2"_s, "P-800");
        // earlier applications: A12 in BO up to 4, in MO 9; another operator in BO
        // 20
        const auto domanda = [&](int n, const char* g, int op, const char* prov, int progressivo) {
            // Domanda is the per-province counter a new application continues. A-12 has 1 and 4 in
            // BO and 9 in MO, so the next values are 5 in BO, 10 in MO and 1 in an unused
            // province; B-7's 20 in BO must not count for A-12.
            return db.insert(u"Domande", {{u"NumDoma", n},
                                          {u"GrupOpe", QString::fromLatin1(g)},
                                          {u"Operatore", op},
                                          {u"Prov", QString::fromLatin1(prov)},
                                          {u"Domanda", progressivo},
                                          {u"IdProgetto", 1},
                                          {u"DenominazioneOp", u"Formazione Srl"_s}});
        };
        ok = ok && domanda(500, "A", 12, "BO", 1) && domanda(501, "A", 12, "BO", 4) &&
             domanda(502, "A", 12, "MO", 9) && domanda(503, "B", 7, "BO", 20);
        if (!ok)
            return false;
        // Opened only after the inserts and in shared mode; the tests keep querying and changing
        // the same file through db while it stays open.
        if (!de.apri(db.path(), db::Connection::Mode::Shared).ok())
            return false;
        // The CA goes into the program folder and the settings file is pointed at the server
        // before NomeServer is taken from it, so the settings and the state name the same base
        // URL.
        if (!server.start() || !testsupport::StandInServer::installCa(db.folder()))
            return false;
        server.pointIni(ini.NomeFile());
        stato.NomeServer = server.baseUrl();
        // the application current before the creation
        stato.NumDomaCorrente = 503;
        stato.GrupOpeCorrente = u"B"_s;
        stato.OperatoreCorrente = u"7"_s;
        stato.ProvCorrente = u"BO"_s;
        stato.FiltroOperatore = u"GrupOpe='B' AND Operatore=7"_s;
        stato.IdProgettoCorrente = 1;
        return true;
    }

    // A registry choice for A-12 with the given province; every other field is fixed, so only the
    // province varies between creations.
    static applicant::SceltaRegistro scelta(const QString& prov = u"BO"_s) {
        return {u"GrupOpe='A' AND Operatore=12"_s, u"A"_s, u"12"_s, u"Formazione Srl"_s, prov, u"Bologna"_s};
    }

    // The picker: the project with that IdAttivita is chosen and confirmed.
    void sceltaProgetto(qint32 id) {
        // setCurrentIndex alone does not emit activated, because that signal is for user
        // interaction. The test emits it by hand so the dialog records the project before Conferma
        // is clicked.
        ui.onModal(u"SeleProge"_s, [id](QDialog* d) {
            auto* cmb = d->findChild<QComboBox*>(u"cmbPiano"_s);
            // findData returns -1 for an id that is not listed, which leaves nothing selected.
            const int i = cmb->findData(QVariant::fromValue<qint32>(id));
            cmb->setCurrentIndex(i);
            emit cmb->activated(i);
            d->findChild<QAbstractButton*>(u"cmdConfer"_s)->click();
            return ScriptedUi::OwnResult;
        });
    }
    // The new-number window: OK, then the e-mail prompt confirmed with the stored
    // address.
    void richiestaNumero() {
        ui.onModal(u"FrmnReg"_s, [](QDialog* d) {
            d->findChild<QAbstractButton*>(u"CmdnReg"_s)->click();
            return ScriptedUi::OwnResult;
        });
        ui.onModal(u"frmMailAggInst"_s, [](QDialog* d) {
            d->findChild<QAbstractButton*>(u"imgConferma"_s)->click();
            return ScriptedUi::OwnResult;
        });
    }
    // The exact two-line text, including the server's base URL, shown when the number request is
    // refused or the number window is cancelled.
    QString nonRiuscito() const {
        return u"Ritiro del numero di registrazione nuova domanda dal server "_s + stato.NomeServer +
               u" non riuscito."_s + CrLf + u"E' pertanto impossibile inserire la domanda."_s;
    }
    int righeDomande() { return int(db.scalar(u"SELECT COUNT(*) FROM Domande"_s).toInt()); }
    // Reads one column of one application. failedCopyRollsBackTheNewRow reads a row it expects to
    // be absent and checks for Null.
    Value colonna(int numDoma, const QString& col) {
        return db.scalar(u"SELECT "_s + col + u" FROM Domande WHERE NumDoma = ?"_s, {Value(numDoma)});
    }
    // Checks that the application selected in prepara is still current after a creation that
    // returned false.
    void contestoInvariato() {
        QCOMPARE(stato.NumDomaCorrente, 503);
        QCOMPARE(stato.GrupOpeCorrente, u"B"_s);
        QCOMPARE(stato.OperatoreCorrente, u"7"_s);
        QCOMPARE(stato.FiltroOperatore, u"GrupOpe='B' AND Operatore=7"_s);
        QCOMPARE(stato.IdProgettoCorrente, 1);
    }
};

} // namespace

class TestSeleProge : public QObject {
    Q_OBJECT
private slots:
    // The four projects left out cover the excluded cases: Null or empty decision, a macrocourse
    // and another operator. The combo starts with no selection. Once the list is filled, the
    // shared rsMacrocorsiProp recordset is left closed with its filter cleared.
    void listsApprovedProjectsInIdOrder() {
        AmbienteCreazione a;
        QVERIFY(a.prepara());
        // prepara leaves B-7 current, and the picker lists by FiltroOperatore, so the filter is
        // switched to A-12.
        a.stato.FiltroOperatore = u"GrupOpe='A' AND Operatore=12"_s;
        applicant::SeleProge f(a.stato, a.servizi);
        auto* cmb = f.findChild<QComboBox*>(u"cmbPiano"_s);
        QCOMPARE(cmb->count(), 2);
        QCOMPARE(cmb->itemText(0), u"P-999 - 3 - Piano 1000001 - 3.10 - 1000001"_s);
        QCOMPARE(cmb->itemText(1), u"P-900 - 3 - Piano 2000123 - 3.10 - 2000123"_s);
        QCOMPARE(cmb->currentIndex(), -1);
        QVERIFY(!a.de.rsMacrocorsiProp().isOpen());
        QVERIFY(a.de.rsMacrocorsiProp().filter().isEmpty());
    }
    void theEntrysDataIsTheProject() {
        AmbienteCreazione a;
        QVERIFY(a.prepara());
        a.stato.FiltroOperatore = u"GrupOpe='A' AND Operatore=12"_s;
        // Cleared so the comparison below can only pass if the activation set the value.
        a.stato.IdProgettoCorrente = 0;
        applicant::SeleProge f(a.stato, a.servizi);
        auto* cmb = f.findChild<QComboBox*>(u"cmbPiano"_s);
        // choosing two one after the other returns the second; Annulla keeps the
        // choice
        for (int i : {1, 0}) {
            cmb->setCurrentIndex(i);
            emit cmb->activated(i);
        }
        f.findChild<QAbstractButton*>(u"cmdAnnul"_s)->click();
        QCOMPARE(a.stato.IdProgettoCorrente, 1000001);
        // The denomination is stored alongside the project id when an entry is activated.
        QCOMPARE(a.stato.DenomPFPScelta, u"A1, A2 e A3"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }
    // With an empty list, Conferma asks whether to leave. No keeps the picker open, Yes closes it
    // without a choice, so IdProgettoCorrente stays 0.
    void confirmWithoutAProjectAsks() {
        AmbienteCreazione a;
        QVERIFY(a.prepara());
        a.stato.FiltroOperatore = u"GrupOpe='B' AND Operatore=99"_s; // nothing to list
        a.stato.IdProgettoCorrente = 0;
        applicant::SeleProge f(a.stato, a.servizi);
        // Shown so that isVisible below reflects whether Conferma closed the dialog.
        f.show();
        QCOMPARE(f.findChild<QComboBox*>(u"cmbPiano"_s)->count(), 0);
        const QString domanda = u"Selezionare un Progetto e uno sportello o confermare l'uscita?"_s;
        a.ui.expectBox(domanda, ui::Title::empty(), ui::Answer::No);
        f.findChild<QAbstractButton*>(u"cmdConfer"_s)->click();
        QVERIFY(f.isVisible());
        a.ui.expectBox(domanda, ui::Title::empty(), ui::Answer::Yes);
        f.findChild<QAbstractButton*>(u"cmdConfer"_s)->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(a.stato.IdProgettoCorrente, 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }
};
QD_TEST(TestSeleProge)

class TestCreaDomanda : public QObject {
    Q_OBJECT
private slots:
    // The full success path: the picker, the number window, the e-mail prompt and a final
    // confirmation box, in that order.
    void createsNumbersAndFillsTheRow() {
        AmbienteCreazione a;
        // On failure, the database error and the server error are printed together, since either
        // one can make prepara fail.
        QVERIFY2(a.prepara(), qPrintable(a.db.lastError() + a.server.errorString()));
        a.sceltaProgetto(2000123);
        a.richiestaNumero();
        a.ui.expectBox(u"Domanda inserita correttamente e selezionata."_s, {}, ui::Answer::Ok);
        QVERIFY(applicant::CreaNuovaDomanda(a.stato, a.servizi, AmbienteCreazione::scelta(), nullptr));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));

        const int n = 1001; // the stand-in's first number
        QCOMPARE(a.stato.NumDomaCorrente, n);
        // The new number is also written to the settings file under BaseDati/NumDoma.
        QCOMPARE(a.ini.leggi(u"BaseDati"_s, u"NumDoma"_s), u"1001"_s);
        QCOMPARE(a.stato.GrupOpeCorrente, u"A"_s);
        QCOMPARE(a.stato.IdProgettoCorrente, 2000123);
        // the columns that belong to the number
        QCOMPARE(a.colonna(n, u"IdProgetto"_s).toInt(), 2000123);
        QCOMPARE(a.colonna(n, u"DenomPFP"_s).toString(), u"A1, A2 e A3"_s);
        QCOMPARE(a.colonna(n, u"GrupOpe"_s).toString(), u"A"_s);
        QCOMPARE(a.colonna(n, u"Operatore"_s).toInt(), 12);
        QCOMPARE(a.colonna(n, u"Prov"_s).toString(), u"BO"_s);
        // The value is 5 because A-12's highest earlier Domanda in BO is 4 (rows 500 and 501);
        // B-7's 20 in BO, row 503, is ignored.
        QCOMPARE(a.colonna(n, u"Domanda"_s).toInt(), 5);
        QCOMPARE(a.colonna(n, u"Fase"_s).toInt(), 0);
        QCOMPARE(a.colonna(n, u"SottoFase"_s).toInt(), 0);
        for (const QString& c : {u"Allega_1"_s, u"Allega_6"_s, u"DomandaStampata"_s, u"DomandaTrasmessa"_s})
            QCOMPARE(a.colonna(n, c).toInt(), 0);
        // Both columns are stored as empty strings, not left Null.
        for (const QString& c : {u"A_DomPrece"_s, u"A_AnnoDirettiva"_s}) {
            QVERIFY(!a.colonna(n, c).isNull());
            QCOMPARE(a.colonna(n, c).toString(), QString());
        }
        // the applicant and its legal seat, twin by twin, Nulls as Nulls
        QCOMPARE(a.colonna(n, u"DenominazioneOp"_s).toString(), u"Formazione Srl"_s);
        QCOMPARE(a.colonna(n, u"LegNome"_s).toString(), u"Mario Rossi"_s);
        QCOMPARE(a.colonna(n, u"AttEcono"_s).toInt(), 85);
        QCOMPARE(a.colonna(n, u"PIVA"_s).toString(), u"01234567890"_s);
        // ContABI was never set in CorsiOper, so it stays Null rather than becoming empty.
        QVERIFY(a.colonna(n, u"ContABI"_s).isNull());
        QCOMPARE(a.colonna(n, u"Componente"_s).toInt(), 1);
        QCOMPARE(a.colonna(n, u"TipoCompo"_s).toString(), u"SL"_s);
        QCOMPARE(a.colonna(n, u"DenominazioneSL"_s).toString(), u"Sede legale Srl"_s);
        QCOMPARE(a.colonna(n, u"CodComune"_s).toString(), u"037006"_s);
        QCOMPARE(a.colonna(n, u"EMail"_s).toString(), u"sede@ditta.it"_s);
        QCOMPARE(a.colonna(n, u"PECSL"_s).toString(), u"pec@ditta.it"_s);
        // The seeded seats set no Pref, so it is Null as well.
        QVERIFY(a.colonna(n, u"Pref"_s).isNull());

        // the next ones: same province +1; another province continues its own
        // count; a new one starts at 1
        for (const auto& [prov, atteso] :
             {std::pair{u"BO"_s, 6}, std::pair{u"MO"_s, 10}, std::pair{u"FE"_s, 1}}) {
            a.sceltaProgetto(1000001);
            a.richiestaNumero();
            a.ui.expectBox(u"Domanda inserita correttamente e selezionata."_s, {}, ui::Answer::Ok);
            QVERIFY(
                applicant::CreaNuovaDomanda(a.stato, a.servizi, AmbienteCreazione::scelta(prov), nullptr));
            QCOMPARE(a.colonna(a.stato.NumDomaCorrente, u"Domanda"_s).toInt(), atteso);
        }
        QCOMPARE(a.stato.NumDomaCorrente, 1004);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.server.requests().size(), 4);
    }

    // Cancelling the picker ends creation: a warning titled 'Piano non selezionato', a false
    // result, no new row and the old context kept.
    void noProjectChosen() {
        AmbienteCreazione a;
        QVERIFY(a.prepara());
        a.ui.onModal(u"SeleProge"_s, [](QDialog* d) {
            d->findChild<QAbstractButton*>(u"cmdAnnul"_s)->click();
            return ScriptedUi::OwnResult;
        });
        a.ui.expectBox(u"Non è stato selezionato il Piano di riferimento. Non sarà "
                       u"possibile acquisire un nuovo numero "
                       u"di domanda."_s,
                       u"Piano non selezionato"_s, ui::Answer::Ok);
        const int prima = a.righeDomande();
        QVERIFY(!applicant::CreaNuovaDomanda(a.stato, a.servizi, AmbienteCreazione::scelta(), nullptr));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.righeDomande(), prima);
        a.contestoInvariato();
    }

    // Three kinds of refusal: a reply starting with ERRORE, a text that is not a bare number and
    // an HTML page.
    void refusedNumberAddsNothing_data() {
        QTest::addColumn<QByteArray>("risposta");
        QTest::addColumn<bool>("html");
        QTest::newRow("ERRORE") << QByteArray("ERRORE: operatore sconosciuto") << false;
        // The text holds digits but is not only a number, so it is refused like an error reply.
        QTest::newRow("not a number") << QByteArray("numero: 77") << false;
        QTest::newRow("html") << QByteArray("<html><body>errore</body></html>") << true;
    }
    // An HTML reply gets a box titled ERRORE and an ErrServer.html file in the program folder. The
    // other replies get a server-error box and no file. In every case the failure text follows and
    // nothing is added.
    void refusedNumberAddsNothing() {
        QFETCH(QByteArray, risposta);
        QFETCH(bool, html);
        AmbienteCreazione a;
        QVERIFY(a.prepara());
        a.server.setReply(u"/servizi/nreg.asp"_s, risposta);
        a.sceltaProgetto(2000123);
        a.richiestaNumero();
        a.ui.expectBoxContaining(html ? u"Si è verificato un errore sul server"_s
                                      : u"Operazione non riuscita"_s,
                                 html ? u"ERRORE"_s : u"Errore restituito dal Server"_s, ui::Answer::Ok);
        a.ui.expectBox(a.nonRiuscito(), {}, ui::Answer::Ok);
        const int prima = a.righeDomande();
        QVERIFY(!applicant::CreaNuovaDomanda(a.stato, a.servizi, AmbienteCreazione::scelta(), nullptr));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.righeDomande(), prima);
        QCOMPARE(QFile::exists(a.db.folder() + u"/ErrServer.html"_s), html);
        a.contestoInvariato();
    }

    // Command2 closes the number window. No request reaches the server, yet the same failure text
    // is shown.
    void cancelledWindowAddsNothing() {
        AmbienteCreazione a;
        QVERIFY(a.prepara());
        a.sceltaProgetto(2000123);
        a.ui.onModal(u"FrmnReg"_s, [](QDialog* d) {
            d->findChild<QAbstractButton*>(u"Command2"_s)->click();
            return ScriptedUi::OwnResult;
        });
        a.ui.expectBox(a.nonRiuscito(), {}, ui::Answer::Ok);
        QVERIFY(!applicant::CreaNuovaDomanda(a.stato, a.servizi, AmbienteCreazione::scelta(), nullptr));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(a.server.requests().isEmpty());
        a.contestoInvariato();
    }

    // The server hands back 501, a NumDoma already in Domande. It is rejected with a box titled
    // QD58VREL and the existing row is not overwritten.
    void numberAlreadyTakenIsRefused() {
        AmbienteCreazione a;
        QVERIFY(a.prepara());
        a.server.setReply(u"/servizi/nreg.asp"_s, "501");
        a.sceltaProgetto(2000123);
        a.richiestaNumero();
        a.ui.expectBoxContaining(
            u"Numero registrazione Nuova Proposta non valido, o impossibile da recuperare."_s, u"QD58VREL"_s,
            ui::Answer::Ok);
        a.ui.expectBox(a.nonRiuscito(), {}, ui::Answer::Ok);
        const int prima = a.righeDomande();
        QVERIFY(!applicant::CreaNuovaDomanda(a.stato, a.servizi, AmbienteCreazione::scelta(), nullptr));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.righeDomande(), prima);
        QCOMPARE(a.colonna(501, u"GrupOpe"_s).toString(),
                 u"A"_s); // the existing row is untouched
        a.contestoInvariato();
    }

    // The number is obtained, but copying the operator's registry data finds nothing. The new row
    // does not survive, and this path shows its own message instead of nonRiuscito.
    void failedCopyRollsBackTheNewRow() {
        AmbienteCreazione a;
        QVERIFY(a.prepara());
        // the registry no longer holds the operator: nothing to copy
        QVERIFY(a.db.exec(u"DELETE FROM CorsiOper WHERE GrupOpe = 'A'"_s));
        a.sceltaProgetto(2000123);
        a.richiestaNumero();
        a.ui.expectBoxContaining(u"La domanda non è stata inserita."_s, {}, ui::Answer::Ok);
        const int prima = a.righeDomande();
        QVERIFY(!applicant::CreaNuovaDomanda(a.stato, a.servizi, AmbienteCreazione::scelta(), nullptr));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.righeDomande(), prima);
        QVERIFY(a.colonna(1001, u"NumDoma"_s).isNull());
        a.contestoInvariato();
    }
};
QD_TEST(TestCreaDomanda)

#include "tst_creadomanda.moc"
