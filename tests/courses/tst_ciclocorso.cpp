/*
 * Tests courses::CicloCorso, the save, insert, delete, leave and check procedures of the edition
 * sheet. Each test runs against a fresh TestDb. ScriptedUi expects every message box in order with
 * its answer, and VistaProva stands for the window and logs each call the procedures make on it.
 * init builds the database, connection, UI, application state, view and cycle in that order.
 * cleanup first requires every expected box to have been shown, then deletes the objects in
 * reverse. The helpers seed stored editions, their dependent rows, and a macrocourse with its
 * plan, reference rows, expense template and template partners.
 */
#include "ScriptedUi.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "VistaCorsoProva.h"
#include "core/AppState.h"
#include "courses/CicloCorso.h"
#include "courses/DefaultMacrocorso.h"
#include "platform/db/Connection.h"

#include <QTest>

using namespace Qt::StringLiterals;
using courses::CicloCorso;
using courses::Edizione;
using testsupport::ScriptedUi;
using testsupport::TestDb;

using namespace vistaprova;

// CicloCorso keeps references to the connection, UI, state and view, so it is created last and
// deleted first.
class TestCicloCorso : public QObject {
    Q_OBJECT
    TestDb* m_t = nullptr;
    db::Connection* m_cn = nullptr;
    ScriptedUi* m_ui = nullptr;
    core::AppState* m_state = nullptr;
    VistaProva* m_vista = nullptr;
    CicloCorso* m_ciclo = nullptr;

    // Stores a whole edition row through the production call. valida gives one that passes every
    // check.
    void memorizza(const Edizione& e) { QVERIFY(courses::ReinserisciEdizione(*m_cn, e)); }
    // An expense line, a partner and a subject of an edition.
    void dipendenti(const QString& corso) {
        for (const QString& t : {u"CorsiPropSpese"_s, u"CorsiPropSpeseApp"_s})
            QVERIFY(m_t->insert(t, {{u"NumDoma"_s, kDoma},
                                    {u"SedeInteressata"_s, kSede},
                                    {u"Corso"_s, corso},
                                    {u"CodCentro"_s, 42},
                                    {u"CodSpesa"_s, 27},
                                    {u"TotaleSpesa"_s, 99.0}}));
        QVERIFY(m_t->insert(u"CorsiPartnerEstero"_s, {{u"NumDoma"_s, kDoma},
                                                      {u"SedeInteressata"_s, kSede},
                                                      {u"Corso"_s, corso},
                                                      {u"Denominazione"_s, u"PARTNER"_s}}));
        QVERIFY(m_t->insert(u"SoggettiInteressati"_s, {{u"NumDoma"_s, kDoma},
                                                       {u"SedeInteressata"_s, kSede},
                                                       {u"Corso"_s, corso},
                                                       {u"Denominazione"_s, u"SOGGETTO"_s}}));
    }
    // Counts by application and edition only; the site is not filtered.
    int conta(const QString& tabella, const QString& corso) {
        return int(m_t->scalar(u"SELECT COUNT(*) FROM "_s + tabella + u" WHERE NumDoma = ? AND Corso = ?"_s,
                               {kDoma, corso})
                       .toInt());
    }
    // The macrocourse, its plan and template, the reference rows they name.
    void macrocorso(bool conRiga28 = true) {
        QVERIFY(m_t->insert(u"MacrocorsiProp"_s, {{u"IdAttivita"_s, kPiano},
                                                  {u"TipoAttivita"_s, u"P"_s},
                                                  {u"NumProtocollo"_s, u"PROT/7"_s},
                                                  {u"Data_Protocollo"_s, u"2024-02-01"_s}}));
        QVERIFY(m_t->insert(u"MacrocorsiProp"_s, {{u"IdAttivita"_s, kMacro},
                                                  {u"TipoAttivita"_s, u"M"_s},
                                                  {u"IdCorsoPrincipale"_s, kPiano},
                                                  {u"ProgrAttivita"_s, 3},
                                                  {u"ProgrAccorp"_s, 1},
                                                  {u"DenCorso"_s, u"CUOCHI A LIONE"_s},
                                                  {u"CodAsse"_s, u"3.10IV.12"_s},
                                                  {u"CodMisura"_s, u"03"_s},
                                                  {u"CodAzione"_s, u"02"_s},
                                                  {u"CodStato"_s, u"FR"_s},
                                                  {u"CodDest"_s, 7}}));
        QVERIFY(m_t->insert(u"Asse"_s, {{u"CodAsse"_s, u"3.10IV.12"_s}, {u"DesAsse"_s, u"ASSE"_s}}));
        QVERIFY(m_t->insert(
            u"Misura"_s,
            {{u"CodAsse"_s, u"3.10IV.12"_s}, {u"CodMisura"_s, u"03"_s}, {u"DesMisura"_s, u"MOBILITA"_s}}));
        QVERIFY(m_t->insert(u"Azione"_s, {{u"CodAsse"_s, u"3.10IV.12"_s},
                                          {u"CodMisura"_s, u"03"_s},
                                          {u"CodAzione"_s, u"02"_s},
                                          {u"DesAzione"_s, u"CORSO"_s}}));
        QVERIFY(m_t->insert(u"dbVrelSostegniE1"_s, {{u"Paese"_s, u"FR"_s}, {u"Denom"_s, u"FRANCIA"_s}}));
        QVERIFY(m_t->insert(u"Destin"_s, {{u"CodDest"_s, 7}, {u"DesDest"_s, u"GIOVANI"_s}}));
        QVERIFY(m_t->insert(u"dbVrelViaggiE3"_s,
                            {{u"FasciaKM"_s, u"da 500 a 1999 km"_s}, {u"Importo"_s, 250.0}}));
        const auto spesa = [&](int cod, double sett, double ucs, const db::Value& dest) {
            QVERIFY(m_t->insert(u"MacrocorsiPropSpese"_s, {{u"IdAttivita"_s, kMacro},
                                                           {u"CodCentro"_s, 42},
                                                           {u"CodSpesa"_s, cod},
                                                           {u"Sett"_s, sett},
                                                           {u"UCS"_s, ucs},
                                                           {u"Dest"_s, dest}}));
        };
        spesa(14, 2, 250, db::Value::null());
        if (conRiga28)
            spesa(28, 30, 0, db::Value::null());
        spesa(29, 0, 0, 1);
        // The action's expense template: one line per recipient, and the travel.
        for (auto [cod, ucs, pos] : {std::tuple{27, 20.0, 1}, std::tuple{14, 0.0, 2}})
            QVERIFY(m_t->insert(u"CorsiPropSpeseModelli"_s, {{u"CodAsse"_s, u"3.10IV.12"_s},
                                                             {u"CodMisura"_s, u"03"_s},
                                                             {u"CodAzione"_s, u"02"_s},
                                                             {u"CodCentro"_s, 42},
                                                             {u"CodSpesa"_s, cod},
                                                             {u"UCS"_s, ucs},
                                                             {u"posizione"_s, pos}}));
        // After saving, the test expects the type-I partner in CorsiPartnerEstero and the type-A
        // partner's PersonaRif as a subject's AttivitaSvolta.
        QVERIFY(m_t->insert(u"MacrocorsiPartnerEstero"_s, {{u"IdAttivita"_s, kMacro},
                                                           {u"Denominazione"_s, u"ECOLE DE LYON"_s},
                                                           {u"CodStato"_s, u"FR"_s},
                                                           {u"TipoPartner"_s, u"I"_s}}));
        QVERIFY(m_t->insert(u"MacrocorsiPartnerEstero"_s, {{u"IdAttivita"_s, kMacro},
                                                           {u"Denominazione"_s, u"MAIRIE"_s},
                                                           {u"PersonaRif"_s, u"M. DUPONT"_s},
                                                           {u"TipoPartner"_s, u"A"_s}}));
    }

private slots:
    void init() {
        m_t = new TestDb;
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
        m_cn = new db::Connection;
        QVERIFY(m_cn->open(m_t->path(), db::Connection::Mode::Shared));
        m_ui = new ScriptedUi;
        m_state = new core::AppState;
        // The state values match kDoma, kSede and operator 1234 that valida and PulisciScheda use.
        m_state->NumDomaCorrente = kDoma;
        m_state->SedeCorrente = QString::number(kSede);
        m_state->GrupOpeCorrente = u"A"_s;
        m_state->OperatoreCorrente = u"1234"_s;
        m_vista = new VistaProva(*m_cn);
        m_ciclo = new CicloCorso(*m_cn, *m_ui, *m_state, *m_vista);
    }
    void cleanup() {
        // Checked before anything is freed: a test that left expected boxes unshown fails here.
        QVERIFY2(m_ui->allDone(), qPrintable(m_ui->failures()));
        delete m_ciclo;
        delete m_vista;
        delete m_state;
        delete m_ui;
        delete m_cn;
        delete m_t;
    }

    // Choosing a macrocourse gives its defaults; saving the new edition stores it complete in one
    // step: row, computed lines, total, template partners and subjects.
    void insertFromMacrocourse() {
        macrocorso();
        courses::DefaultMacrocorso d;
        // CaricaMacrocorso fills the defaults the sheet copies: codes, descriptions, the protocol
        // date converted from ISO to dd/MM/yyyy, the duration, and the travel days.
        QVERIFY(courses::CaricaMacrocorso(*m_cn, kMacro, d));
        QCOMPARE(d.denCorso, u"CUOCHI A LIONE"_s);
        QCOMPARE(d.progrAttivita, u"3"_s);
        QCOMPARE(d.progrAccorp, u"1"_s);
        QCOMPARE(d.numProtocollo, u"PROT/7"_s);
        QCOMPARE(d.dataProtocollo, u"01/02/2024"_s);
        QCOMPARE(d.desAsse, u"ASSE"_s);
        QCOMPARE(d.desMisura, u"MOBILITA"_s);
        QCOMPARE(d.desAzione, u"CORSO"_s);
        QCOMPARE(d.desStato, u"FRANCIA"_s);
        QCOMPARE(d.codDest, u"7"_s);
        QCOMPARE(d.desDest, u"GIOVANI"_s);
        QCOMPARE(d.codCert, u"2"_s);
        QCOMPARE(d.fasciaKM, u"da 500 a 1999 km"_s);
        QCOMPARE(d.durata, 28);
        QCOMPARE(d.giorniViaggio, 2);
        QVERIFY(d.previstiAccompagnatori);
        // The test expects nine controls locked once a macrocourse is chosen.
        QCOMPARE(courses::ControlliBloccatiMacrocorso().size(), 9);

        // The sheet after the copy and the user's typing.
        m_vista->PulisciScheda();
        // Fills only what the copy and the user would fill; the edition code stays empty for the
        // save to assign.
        Edizione& s = m_vista->scheda;
        s.idMacrocorso = kMacro;
        s.denCorso = d.denCorso;
        s.codAsse = d.codAsse;
        s.codMisura = d.codMisura;
        s.codAzione = d.codAzione;
        s.codStato = d.codStato;
        s.codDest = d.codDest;
        s.codCert = d.codCert;
        s.fasciaKM = d.fasciaKM;
        s.durataAnnOre = int(d.durata);
        s.numGGviaggio = int(d.giorniViaggio);
        s.numAll = {10, 1, 0, 11};
        m_vista->m_stato = {true, true, false};
        m_vista->log.clear();

        m_ui->expectBox(u"Prime verifiche superate.\r\nOccorre ora completare la compilazione di tutte le "
                        u"schede.\r\nCorso inserito"_s,
                        u"Inserimento Corso"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        // The first edition code given is 0001, and the view is asked to show it again after the
        // insert.
        QVERIFY(m_ciclo->SalvaCorso());
        QCOMPARE(m_vista->log, (QStringList{u"AggControl 0001"_s, u"abilitati"_s, u"navigazione"_s}));
        QCOMPARE(m_vista->m_stato.NuovaEdizione, false);
        QCOMPARE(m_vista->m_stato.EdizioneRegistrata, true);
        QCOMPARE(m_vista->m_stato.SchedaVuota, false);

        // Lines computed and stored: 10 recipients x 20, and 10 x 250 for the travel.
        QCOMPARE(
            m_t->scalar(u"SELECT SUM(TotaleSpesa) FROM CorsiPropSpese WHERE Corso = '0001'"_s).toDouble(),
            2700.0);
        QCOMPARE(conta(u"CorsiPropSpese"_s, u"0001"_s), 2);
        // As a reopening reads it: the total equals the lines' sum.
        Edizione letta;
        // The total read back from the row must equal the lines' sum, 2700.
        QVERIFY(courses::LeggiEdizione(*m_cn, kDoma, kSede, u"0001"_s, letta));
        QCOMPARE(letta.costoTotale, 2700.0);
        QCOMPARE(letta.durataAnnOre, 28);
        QCOMPARE(
            m_t->scalar(u"SELECT Denominazione FROM CorsiPartnerEstero WHERE Corso = '0001'"_s).toString(),
            u"ECOLE DE LYON"_s);
        QCOMPARE(
            m_t->scalar(u"SELECT AttivitaSvolta FROM SoggettiInteressati WHERE Corso = '0001'"_s).toString(),
            u"M. DUPONT"_s);

        // Leaving right away: nothing changed, the stored edition passes, the sheet closes.
        QVERIFY(m_ciclo->cmdEsci_Click());
        QCOMPARE(m_vista->chiusure, 1);
    }

    // A failure anywhere in the insertion stores nothing: no row, no lines, no partners; the
    // sheet stays in new-edition mode with what was typed.
    void insertionIsAllOrNothing() {
        // The trigger makes the subjects' insert fail, so the failure comes after the row, lines
        // and partners have been inserted.
        macrocorso();
        QVERIFY(m_t->exec(u"CREATE TRIGGER guasto BEFORE INSERT ON SoggettiInteressati "
                          u"BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s));
        m_vista->scheda = valida(QString());
        m_vista->m_stato = {true, true, false};
        // The box is matched by part of its text, the trigger's message, and Cancel declines to
        // retry.
        m_ui->expectBoxContaining(u"disco pieno"_s, u"ProgrCorso"_s, ui::Answer::Cancel);
        QVERIFY(!m_ciclo->SalvaCorso());
        QVERIFY(m_vista->m_stato.NuovaEdizione);
        // valida(QString()) gives the name "CORSO " with an empty code. Finding it unchanged shows
        // the sheet kept what was typed.
        QCOMPARE(m_vista->scheda.denCorso, u"CORSO "_s);
        for (const QString& t : {u"CorsiProp"_s, u"CorsiPropSpese"_s, u"CorsiPartnerEstero"_s})
            QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM "_s + t).toInt(), 0);
    }

    // A debug run shows the notes of the template partners' copy, and only a debug run.
    void debugNotesOfTheInsertion() {
        macrocorso();
        // With Debug set, exactly two debug boxes must come before the insertion's confirmation.
        m_state->Debug = true;
        m_vista->scheda = valida(QString());
        m_vista->m_stato = {true, true, false};
        for (int i = 0; i < 2; ++i)
            m_ui->expectBox(u"PROVARE SU TUTTI I MACROCORSI cou un ciclo"_s,
                            u"Messaggio visibile solo in debug"_s, ui::Answer::Ok, ui::Buttons::Ok,
                            ui::Icon::Information);
        m_ui->expectBoxContaining(u"Corso inserito"_s, u"Inserimento Corso"_s, ui::Answer::Ok);
        QVERIFY(m_ciclo->SalvaCorso());
        QVERIFY2(m_ui->allDone(), qPrintable(m_ui->failures()));
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiProp"_s).toInt(), 1);
    }

    // A template line without its unit cost cannot pass however often it is retried: one box
    // that says who can mend the template, no Retry, nothing stored.
    void templateFaultOffersNoRetry() {
        macrocorso();
        QVERIFY(m_t->exec(u"UPDATE CorsiPropSpeseModelli SET UCS = NULL WHERE CodSpesa = 27"_s));
        m_vista->scheda = valida(QString());
        m_vista->m_stato = {true, true, false};
        m_ui->expectBoxContaining(u"non ha il costo unitario"_s, u"Inserimento Corso"_s, ui::Answer::Ok);
        QVERIFY(!m_ciclo->SalvaCorso());
        QVERIFY2(m_ui->allDone(), qPrintable(m_ui->failures()));
        const auto& box = m_ui->shownBoxes().last();
        // Only Ok is offered, and the text points to updating the database.
        QCOMPARE(box.buttons, ui::Buttons::Ok);
        QVERIFY(box.text.contains(u"Aggiorna base dati"_s));
        QVERIFY(m_vista->m_stato.NuovaEdizione);
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiProp"_s).toInt(), 0);
    }

    // A template without a line, or a code without a description: a message, nothing copied.
    void macrocourseGapsAreErrors_data() {
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QString>("parola");
        // Each row runs one SQL change that breaks the macrocourse, and gives a word the error
        // text must contain.
        QTest::newRow("no line 28") << u"DELETE FROM MacrocorsiPropSpese WHERE CodSpesa = 28"_s << u"42-28"_s;
        QTest::newRow("no description") << u"DELETE FROM Destin"_s << u"'7'"_s;
        QTest::newRow("no plan") << u"DELETE FROM MacrocorsiProp WHERE IdAttivita = 900"_s << u"piano"_s;
    }
    void macrocourseGapsAreErrors() {
        QFETCH(QString, guasto);
        QFETCH(QString, parola);
        macrocorso();
        QVERIFY(m_t->exec(guasto));
        courses::DefaultMacrocorso d;
        // INTATTO marks the defaults: a failed load must leave d as it was.
        d.denCorso = u"INTATTO"_s;
        const db::Status st = courses::CaricaMacrocorso(*m_cn, kMacro, d);
        QVERIFY(!st.ok());
        QVERIFY2(st.text.contains(parola), qPrintable(st.text));
        QCOMPARE(d.denCorso, u"INTATTO"_s);
        // The user message built from the status carries the status text.
        QVERIFY(courses::MessaggioMacrocorso(st).contains(st.text));
    }

    // A failed check keeps new-edition mode and writes nothing.
    void insertFailingCheckWritesNothing() {
        // PulisciScheda leaves no macrocourse, the first check to fail. The log shows page 0 and
        // the macrocourse combo brought forward.
        m_vista->PulisciScheda();
        m_vista->m_stato = {true, true, false};
        m_ui->expectBox(u"Selezionare il macrocorso"_s, u"Verifica dati"_s, ui::Answer::Ok);
        QVERIFY(!m_ciclo->SalvaCorso());
        QCOMPARE(m_vista->log, (QStringList{u"pulisci"_s, u"mostra 0 cmbMacrocorso"_s}));
        QVERIFY(m_vista->m_stato.NuovaEdizione);
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiProp"_s).toInt(), 0);
    }

    // Deleting takes the edition's lines, partners and subjects with it and shows the neighbour.
    void deleteMiddleLastAndOnly() {
        for (const QString& c : {u"0001"_s, u"0002"_s, u"0003"_s}) {
            memorizza(valida(c));
            dipendenti(c);
        }
        const auto elimina = [&] {
            m_ui->expectBox(u"Confermi cancellazione intervento?"_s, u"Interventi proposti"_s,
                            ui::Answer::Yes, ui::Buttons::YesNo, ui::Icon::Information);
            m_ciclo->cmdElimina_Click();
        };
        // Deleting the middle edition 0002 shows the next one, 0003.
        m_vista->mostra(u"0002"_s);
        elimina();
        QCOMPARE(m_vista->log, (QStringList{u"AggControl 0003"_s, u"abilitati"_s, u"navigazione"_s}));
        for (const QString& t : {u"CorsiProp"_s, u"CorsiPropSpese"_s, u"CorsiPropSpeseApp"_s,
                                 u"CorsiPartnerEstero"_s, u"SoggettiInteressati"_s})
            QCOMPARE(conta(t, u"0002"_s), 0);
        QCOMPARE(conta(u"CorsiPropSpese"_s, u"0001"_s), 1);

        // Deleting the last edition, 0003, shows the previous one still stored, 0001.
        m_vista->mostra(u"0003"_s);
        elimina();
        QCOMPARE(m_vista->log, (QStringList{u"AggControl 0001"_s, u"abilitati"_s, u"navigazione"_s}));
        // The highest code is given again, with nothing of the deleted edition.
        QString corso;
        // With only 0001 left, the next code given is 0002.
        QVERIFY(courses::ProgrCorso(*m_cn, kDoma, corso));
        QCOMPARE(corso, u"0002"_s);
        QCOMPARE(conta(u"CorsiPropSpese"_s, u"0003"_s), 0);

        // Deleting the only edition asks whether to insert another. No leaves an empty sheet with
        // disabled controls.
        m_vista->mostra(u"0001"_s);
        m_ui->expectBox(u"Confermi cancellazione intervento?"_s, u"Interventi proposti"_s, ui::Answer::Yes);
        m_ui->expectBox(u" Nessun intervento \r\n Vuoi inserirne uno ? "_s, u"Interventi proposti"_s,
                        ui::Answer::No, ui::Buttons::YesNo, ui::Icon::Information);
        m_ciclo->cmdElimina_Click();
        QCOMPARE(m_vista->log, (QStringList{u"pulisci"_s, u"disabilitati"_s, u"disattiva"_s, u"campi no"_s}));
        QVERIFY(m_vista->m_stato.SchedaVuota);
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiProp"_s).toInt(), 0);
    }

    // The last edition gone, Yes starts a new one; No to the question changes nothing.
    void deleteOnlyThenInsertAndRefusal() {
        memorizza(valida(u"0001"_s));
        m_vista->mostra(u"0001"_s);
        // No to the confirmation deletes nothing and asks nothing of the view.
        m_ui->expectBox(u"Confermi cancellazione intervento?"_s, u"Interventi proposti"_s, ui::Answer::No);
        m_ciclo->cmdElimina_Click();
        QCOMPARE(conta(u"CorsiProp"_s, u"0001"_s), 1);
        QVERIFY(m_vista->log.isEmpty());

        m_ui->expectBox(u"Confermi cancellazione intervento?"_s, u"Interventi proposti"_s, ui::Answer::Yes);
        m_ui->expectBox(u" Nessun intervento \r\n Vuoi inserirne uno ? "_s, u"Interventi proposti"_s,
                        ui::Answer::Yes);
        m_ciclo->cmdElimina_Click();
        QVERIFY(m_vista->m_stato.NuovaEdizione);
        QVERIFY(!m_vista->m_stato.EdizioneRegistrata);
        // mid(4) skips the first four log entries and checks the steps of starting a new edition.
        QCOMPARE(m_vista->log.mid(4), (QStringList{u"campi si"_s, u"pulisci"_s, u"inserimento"_s,
                                                   u"disattiva"_s, u"mostra 0 cmbMacrocorso"_s}));
    }

    // Another workstation deleted the edition first: said, and the sheet still moves on.
    void deleteAlreadyGone() {
        memorizza(valida(u"0001"_s));
        memorizza(valida(u"0002"_s));
        m_vista->mostra(u"0002"_s);
        dipendenti(u"0002"_s);
        // The row is deleted directly while its dependents stay. After the concurrency box the
        // delete still removes the dependents and shows 0001.
        QVERIFY(m_t->exec(u"DELETE FROM CorsiProp WHERE Corso = '0002'"_s));
        m_ui->expectBox(u"Confermi cancellazione intervento?"_s, u"Interventi proposti"_s, ui::Answer::Yes);
        m_ui->expectBox(
            u"Il record che si è deciso di eliminare è già stato cancellato da un altro operatore. "_s,
            u"Accesso concorrente"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Exclamation);
        m_ciclo->cmdElimina_Click();
        QCOMPARE(m_vista->log, (QStringList{u"AggControl 0001"_s, u"abilitati"_s, u"navigazione"_s}));
        QCOMPARE(conta(u"CorsiPartnerEstero"_s, u"0002"_s), 0);
    }

    // The neighbour's walk ends at the end of the set, also when it was deleted meanwhile.
    void neighbourChoice() {
        using V = std::vector<QString>;
        // Deleting the middle gives the next code, and deleting the last gives the previous one. A
        // single code, or a code not in the set, gives an empty result.
        QCOMPARE(courses::vicinoDopoEliminazione(V{u"1"_s, u"2"_s, u"3"_s}, u"2"_s), u"3"_s);
        QCOMPARE(courses::vicinoDopoEliminazione(V{u"1"_s, u"2"_s, u"3"_s}, u"3"_s), u"2"_s);
        QCOMPARE(courses::vicinoDopoEliminazione(V{u"1"_s}, u"1"_s), QString());
        QCOMPARE(courses::vicinoDopoEliminazione(V{u"1"_s}, u"9"_s), QString());
        // With neighbour 2 gone, the rows expect the first code above it (3 or 4), otherwise the
        // last code (1), and an empty result for an empty set.
        QCOMPARE(courses::daMostrareDopoEliminazione(V{u"1"_s, u"3"_s}, u"3"_s, u"2"_s), u"3"_s);
        QCOMPARE(courses::daMostrareDopoEliminazione(V{u"1"_s, u"4"_s}, u"3"_s, u"2"_s), u"4"_s);
        QCOMPARE(courses::daMostrareDopoEliminazione(V{u"1"_s}, u"3"_s, u"2"_s), u"1"_s);
        QCOMPARE(courses::daMostrareDopoEliminazione(V{}, u"3"_s, u"2"_s), QString());
    }

    // Leaving: what is asked and what is written, by the state of the sheet.
    void exitFlows_data() {
        // The case names the sheet state to set up. esce is whether the sheet closes, and
        // denCorsoScritto is the name the row must hold afterwards.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("esce");
        QTest::addColumn<QString>("denCorsoScritto");
        QTest::newRow("unchanged") << u"unchanged"_s << true << u"CORSO 0001"_s;
        QTest::newRow("unchanged failing") << u"unchanged failing"_s << false << u"CORSO 0001"_s;
        QTest::newRow("changed, yes") << u"changed yes"_s << true << u"NUOVO"_s;
        QTest::newRow("changed, yes, failing") << u"changed yes failing"_s << false << u"CORSO 0001"_s;
        QTest::newRow("changed, no") << u"changed no"_s << true << u"CORSO 0001"_s;
        QTest::newRow("changed, cancel") << u"changed cancel"_s << false << u"CORSO 0001"_s;
        QTest::newRow("agreement only, yes") << u"agreement"_s << true << u"CORSO 0001"_s;
        QTest::newRow("typed over Null call") << u"bando"_s << true << u"CORSO 0001"_s;
        QTest::newRow("locked application") << u"locked"_s << true << u"CORSO 0001"_s;
        QTest::newRow("new edition, no") << u"new no"_s << true << u"CORSO 0001"_s;
        QTest::newRow("empty sheet") << u"empty"_s << true << u"CORSO 0001"_s;
    }
    void exitFlows() {
        QFETCH(QString, caso);
        QFETCH(bool, esce);
        QFETCH(QString, denCorsoScritto);
        memorizza(valida(u"0001"_s));
        // Bando is Null in the row, so the "bando" case types over a Null.
        QVERIFY(m_t->exec(u"UPDATE CorsiProp SET Bando = NULL"_s));
        m_vista->mostra(u"0001"_s);
        const QString domanda =
            u"Sono stati modificati uno o più dati deli'intervento\r\nSalvare le modifiche ?"_s;
        const QString tutor = u"Inserire 1 e uno solo TUTOR"_s;
        const auto chiedi = [&](ui::Answer a) {
            m_ui->expectBox(domanda, u"Interventi proposti"_s, a, ui::Buttons::YesNoCancel,
                            ui::Icon::Information);
        };
        Edizione& s = m_vista->scheda;
        // The stored row now has 2 tutors. The sheet is unchanged, yet leaving still runs the
        // checks, and their failure keeps the sheet open.
        if (caso == u"unchanged failing") {
            QVERIFY(m_t->exec(u"UPDATE CorsiProp SET NumAll1 = 2"_s));
            m_vista->mostra(u"0001"_s);
            m_ui->expectBox(tutor, u"Verifica dati"_s, ui::Answer::Ok);
        } else if (caso == u"changed yes") {
            s.denCorso = u"NUOVO"_s;
            chiedi(ui::Answer::Yes);
        } else if (caso == u"changed yes failing") {
            // Yes is given, but the tutor check fails: nothing is written and the sheet stays.
            s.denCorso = u"NUOVO"_s;
            s.numAll[1] = 2;
            chiedi(ui::Answer::Yes);
            m_ui->expectBox(tutor, u"Verifica dati"_s, ui::Answer::Ok);
        } else if (caso == u"changed no") {
            s.denCorso = u"NUOVO"_s;
            chiedi(ui::Answer::No);
        } else if (caso == u"changed cancel") {
            s.denCorso = u"NUOVO"_s;
            chiedi(ui::Answer::Cancel);
        } else if (caso == u"agreement") {
            // A change to the agreement field alone is enough to ask the question.
            s.estremiAccordo = u"ACCORDO 12"_s;
            chiedi(ui::Answer::No);
        } else if (caso == u"bando") {
            s.bando = u"BANDO X"_s;
            chiedi(ui::Answer::No);
        } else if (caso == u"locked") {
            // With the application locked, changes and a failing tutor count neither ask nor
            // block: the sheet closes, and the name stays as stored.
            m_state->DomandaBloccata = true;
            s.denCorso = u"NUOVO"_s;
            s.numAll[1] = 2;
        } else if (caso == u"new no") {
            m_vista->PulisciScheda();
            m_vista->m_stato = {true, true, false};
            chiedi(ui::Answer::No);
        } else if (caso == u"empty") {
            m_vista->PulisciScheda();
            m_vista->m_stato = {true, false, false};
        }
        QCOMPARE(m_ciclo->cmdEsci_Click(), esce);
        QCOMPARE(m_vista->chiusure, esce ? 1 : 0);
        QCOMPARE(m_t->scalar(u"SELECT DenCorso FROM CorsiProp WHERE Corso = '0001'"_s).toString(),
                 denCorsoScritto);
        // A single row must remain, so "new no" inserted nothing.
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiProp"_s).toInt(), 1);
    }

    // The change test looks at every column the save writes, Null read as empty, 0 or no; only
    // the key and the code descriptions (never written) do not count.
    void changeTest() {
        const Edizione a = valida(u"0001"_s);
        QVERIFY(courses::DatiModificabiliUguali(a, a));
        // Each change alters one field the save writes; every one must make the editions differ.
        const std::vector<std::function<void(Edizione&)>> modifiche = {
            [](Edizione& e) { e.denSottotitolo = u"x"_s; },
            [](Edizione& e) { e.codCert = u"12"_s; },
            [](Edizione& e) { e.numAll[2] = 1; },
            [](Edizione& e) { e.gi = true; },
            [](Edizione& e) { e.pre = true; },
            [](Edizione& e) { e.sl = true; },
            [](Edizione& e) { e.durataAnnOreFAD = 30; },
            [](Edizione& e) { e.dataScadenza = u"01/01/2025"_s; },
            [](Edizione& e) { e.chkPOC[2] = true; },
            [](Edizione& e) { e.estremiAccordo = u"A"_s; },
            [](Edizione& e) { e.denCorso = u"corso 0001"_s; },
            [](Edizione& e) { e.idMacrocorso = 777; },
            [](Edizione& e) { e.numAll[3] = 99; },
            [](Edizione& e) { e.costoTotale = 5; },
            [](Edizione& e) { e.numProtPiano = u"X"_s; },
            [](Edizione& e) { e.progrCodMacrocorso = u"4"_s; },
        };
        for (const auto& m : modifiche) {
            Edizione b = a;
            m(b);
            QVERIFY(!courses::DatiModificabiliUguali(a, b));
        }
        Edizione b = a;
        // The key and the code descriptions are not compared.
        b.corso = u"0009"_s;
        b.desAsse = u"ASSE"_s;
        b.desDest = u"GIOVANI"_s;
        QVERIFY(courses::DatiModificabiliUguali(a, b));
        // A Null read from the row equals the empty box or 0 the sheet shows.
        Edizione vuota = a;
        vuota.bando.clear();
        Edizione nulla = vuota;
        nulla.bando = QString();
        QVERIFY(courses::DatiModificabiliUguali(vuota, nulla));
    }

    // A new edition is never unchanged. The sheet is compared with what it read, not with the row
    // now: another workstation's change or deletion is not something this sheet has to save.
    void unchangedComparesWithTheReading() {
        memorizza(valida(u"0001"_s));
        m_vista->mostra(u"0001"_s);
        // The sheet as shown equals what it read, so it is unchanged. A new edition counts as
        // changed even so.
        QVERIFY(m_ciclo->DatiInvariati());
        m_vista->m_stato.NuovaEdizione = true;
        QVERIFY(!m_ciclo->DatiInvariati());
        m_vista->m_stato.NuovaEdizione = false;
        // Changes to the stored row by someone else, or its deletion, do not make the sheet
        // changed.
        QVERIFY(m_t->exec(u"UPDATE CorsiProp SET DenSottotitolo = 'ALTRO'"_s));
        QVERIFY(m_ciclo->DatiInvariati());
        QVERIFY(m_t->exec(u"DELETE FROM CorsiProp"_s));
        QVERIFY(m_ciclo->DatiInvariati());
    }

    // The insert button writes the shown edition first, even unchanged, and starts a new one
    // only when that write happened.
    void insertButton() {
        memorizza(valida(u"0001"_s));
        m_vista->mostra(u"0001"_s);
        // Two tutors fail the check, so the insert button writes nothing and stays on the edition.
        m_vista->scheda.numAll[1] = 2;
        m_ui->expectBox(u"Inserire 1 e uno solo TUTOR"_s, u"Verifica dati"_s, ui::Answer::Ok);
        m_ciclo->cmdInserisci_Click();
        QVERIFY(!m_vista->m_stato.NuovaEdizione);

        m_vista->scheda.numAll[1] = 1;
        m_vista->scheda.denSottotitolo = u"SCRITTO"_s;
        m_vista->log.clear();
        // An unchanged edition that passes is still written, then a new edition starts.
        m_ciclo->cmdInserisci_Click();
        QCOMPARE(m_t->scalar(u"SELECT DenSottotitolo FROM CorsiProp"_s).toString(), u"SCRITTO"_s);
        QVERIFY(m_vista->m_stato.NuovaEdizione);
        QCOMPARE(m_vista->log, (QStringList{u"campi si"_s, u"pulisci"_s, u"inserimento"_s, u"disattiva"_s,
                                            u"mostra 0 cmbMacrocorso"_s}));

        // The shown edition, changed, was deleted elsewhere: said before any check, the site left
        // without editions shows the empty sheet, and no new edition is started.
        m_vista->mostra(u"0001"_s);
        m_vista->scheda.denSottotitolo = u"ANCORA"_s;
        // The row is deleted elsewhere while the sheet holds a change. The insert button reports
        // it, shows the empty sheet and starts nothing.
        QVERIFY(m_t->exec(u"DELETE FROM CorsiProp"_s));
        m_ui->expectBoxContaining(u"Il corso 0001 è stato eliminato da un'altra postazione"_s,
                                  u"Accesso concorrente"_s, ui::Answer::Ok);
        m_ciclo->cmdInserisci_Click();
        QVERIFY(!m_vista->m_stato.NuovaEdizione);
        QVERIFY(m_vista->m_stato.SchedaVuota);
    }

    // An edition deleted elsewhere after the checks is stored again with its lines; a failure the
    // user does not retry closes the sheet and the insert button stops there.
    void writeFailures() {
        memorizza(valida(u"0001"_s));
        m_vista->mostra(u"0001"_s);
        // Only the app expense line is left for the edition. After Yes, the test expects the row
        // back and one line in CorsiPropSpese.
        QVERIFY(m_t->exec(u"DELETE FROM CorsiProp"_s));
        QVERIFY(m_t->insert(u"CorsiPropSpeseApp"_s, {{u"NumDoma"_s, kDoma},
                                                     {u"SedeInteressata"_s, kSede},
                                                     {u"Corso"_s, u"0001"_s},
                                                     {u"CodCentro"_s, 42},
                                                     {u"CodSpesa"_s, 27},
                                                     {u"TotaleSpesa"_s, 100.0}}));
        m_ui->expectBox(u"Il record che si sta cercando di aggiornare è stato cancellato da un altro "
                        u"operatore.\r\nReinserire il record?"_s,
                        u"Accesso concorrente"_s, ui::Answer::Yes);
        m_ui->expectBox(u"Corso reinserito."_s, u"Accesso concorrente"_s, ui::Answer::Ok);
        QCOMPARE(m_ciclo->AggQuery(), courses::CicloCorso::Scrittura::Scritta);
        QCOMPARE(conta(u"CorsiProp"_s, u"0001"_s), 1);
        QCOMPARE(conta(u"CorsiPropSpese"_s, u"0001"_s), 1);

        m_vista->mostra(u"0001"_s);
        m_vista->scheda.denSottotitolo = u"MODIFICATO"_s;
        // The trigger makes any update of the edition fail. Cancel on the error box closes the
        // sheet, and the insert button starts no new edition.
        QVERIFY(m_t->exec(u"CREATE TRIGGER guasto BEFORE UPDATE ON CorsiProp "
                          u"BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"_s));
        m_ui->expectBoxContaining(
            u"Si è verificato un errore inaspettato durante l'aggiornamento del record."_s,
            u"AggQuery - Accesso concorrente"_s, ui::Answer::Cancel);
        m_ciclo->cmdInserisci_Click();
        QCOMPARE(m_vista->chiusure, 1);
        QVERIFY(!m_vista->m_stato.NuovaEdizione);
    }

    // A write reads the edition back inside its transaction: what was written is what was read,
    // so the next change saves and an unchanged sheet writes and reads nothing; when the read-back
    // fails nothing is written, and Annulla leaves the sheet.
    void writeReadsBack() {
        memorizza(valida(u"0001"_s));
        m_vista->mostra(u"0001"_s);
        // Each save reads the edition back and adopts it, so the sheet is unchanged right after.
        for (const QString& v : {u"UNO"_s, u"DUE"_s}) {
            m_vista->scheda.denSottotitolo = v;
            QVERIFY(m_ciclo->SalvaCorso());
            QCOMPARE(m_vista->letta.ed.denSottotitolo, v);
            QVERIFY(m_ciclo->DatiInvariati());
        }
        QCOMPARE(m_vista->riletture, 2);
        // An unchanged save succeeds without writing or reading back, so riletture stays at 2.
        QVERIFY(m_ciclo->SalvaCorso());
        QCOMPARE(m_vista->riletture, 2);
        QCOMPARE(m_t->scalar(u"SELECT DenSottotitolo FROM CorsiProp"_s).toString(), u"DUE"_s);

        m_vista->scheda.denSottotitolo = u"TRE"_s;
        // Without the view the read-back fails, so the write is undone and "DUE" stays stored.
        // Cancel closes the sheet.
        QVERIFY(m_t->exec(u"DROP VIEW QryCorsi"_s));
        m_ui->expectBoxContaining(
            u"Si è verificato un errore inaspettato durante l'aggiornamento del record."_s,
            u"AggQuery - Accesso concorrente"_s, ui::Answer::Cancel);
        QVERIFY(m_ciclo->AggQuery() == courses::CicloCorso::Scrittura::SchedaChiusa);
        QCOMPARE(m_vista->chiusure, 1);
        QCOMPARE(m_t->scalar(u"SELECT DenSottotitolo FROM CorsiProp"_s).toString(), u"DUE"_s);
        QVERIFY2(m_ui->allDone(), qPrintable(m_ui->failures()));
    }

    // The checks' boxes come with their tab page and focus.
    void checkShowsTabAndFocus() {
        memorizza(valida(u"0001"_s));
        m_vista->mostra(u"0001"_s);
        // Three travel days exceed the maximum of 2; the box is Critical, and the log shows the
        // field's page 2.
        m_vista->scheda.numGGviaggio = 3;
        m_ui->expectBox(u"Il numero di giorni di viaggio massimo è 2."_s, u"Verifica dati"_s, ui::Answer::Ok,
                        ui::Buttons::Ok, ui::Icon::Critical);
        QVERIFY(!m_ciclo->Verifica());
        QCOMPARE(m_vista->log, QStringList{u"mostra 2 txtNumGGviaggio"_s});
    }

    // A stored edition: the warnings and the expense check bring their pages forward.
    void storedEditionChecks() {
        memorizza(valida(u"0001"_s));
        m_vista->mostra(u"0001"_s);
        // No partner blocks the save, and page 4 is shown with no field to focus.
        m_vista->m_extra.partner = 0;
        m_ui->expectBox(u"Deve essere inserito almeno un Partner Intermediario nella sezione 2.4.1."_s, {},
                        ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::None);
        QVERIFY(!m_ciclo->Verifica());
        QCOMPARE(m_vista->log, QStringList{u"mostra 4 "_s});

        m_vista->log.clear();
        // Boxes in order: the non-blocking warning for more than one partner, the blocking missing
        // expense estimate, and the non-blocking warning for no subjects. The log shows page 3.
        m_vista->m_extra.partner = 2;
        m_vista->m_extra.soggetti = 0;
        m_vista->m_extra.totaleSpese = 0;
        m_ui->expectBoxContaining(u"più di un Partner Intermediario"_s, u"Avviso non bloccante."_s,
                                  ui::Answer::Ok);
        m_ui->expectBox(u"Occorre indicare il preventivo di spesa del corso."_s, u"Verifica dati"_s,
                        ui::Answer::Ok);
        m_ui->expectBoxContaining(u"alcun soggetto"_s, u"Avviso non bloccante."_s, ui::Answer::Ok);
        QVERIFY(!m_ciclo->Verifica());
        QCOMPARE(m_vista->log, QStringList{u"mostra 3 "_s});

        // A new edition is not asked for partners, subjects or expenses.
        m_vista->m_stato.EdizioneRegistrata = false;
        QVERIFY(m_ciclo->Verifica());
    }

    // An empty count is 0 in the checks, the change test and the write.
    void emptyCountIsZero() {
        // Blank and zero give 0. A dot is read as a thousands separator, and a comma as a decimal
        // point rounded half to even: 2,5 gives 2 and 3,5 gives 4.
        QCOMPARE(courses::NumeroCampo(QString()), 0);
        QCOMPARE(courses::NumeroCampo(u"  "_s), 0);
        QCOMPARE(courses::NumeroCampo(u"00"_s), 0);
        QCOMPARE(courses::NumeroCampo(u"1.234"_s), 1234);
        QCOMPARE(courses::NumeroCampo(u"2,5"_s), 2);
        QCOMPARE(courses::NumeroCampo(u"3,5"_s), 4);

        memorizza(valida(u"0001"_s));
        m_vista->mostra(u"0001"_s);
        // An emptied count is stored as 0, and after reading back the sheet is unchanged.
        m_vista->scheda.numGGviaggio = courses::NumeroCampo(QString());
        QVERIFY(m_ciclo->SalvaCorso());
        QCOMPARE(m_t->scalar(u"SELECT NumGGviaggio FROM CorsiProp"_s).toInt(), 0);
        m_vista->rileggi();
        QVERIFY(m_ciclo->DatiInvariati());
    }

    void fieldFormats() {
        // Durations are grouped with a dot every three digits; an empty or non-numeric entry gives
        // an empty string.
        QCOMPARE(courses::FormattaDurata(u"1234"_s), u"1.234"_s);
        QCOMPARE(courses::FormattaDurata(u"1.234"_s), u"1.234"_s);
        QCOMPARE(courses::FormattaDurata(u"30"_s), u"30"_s);
        QCOMPARE(courses::FormattaDurata(QString()), QString());
        QCOMPARE(courses::FormattaDurata(u"x"_s), QString());
        // 10 + 1 + 1 = 12 in all, with 2 tutors and escorts. One empty count leaves both totals
        // unset.
        const courses::TotaliPartecipanti t = courses::calcolaTotali(u"10"_s, u"1"_s, u"1"_s);
        QCOMPARE(t.totale, std::optional<int>(12));
        QCOMPARE(t.tutorAccompagnatori, std::optional<int>(2));
        const courses::TotaliPartecipanti senza = courses::calcolaTotali(u"10"_s, u"1"_s, QString());
        QVERIFY(!senza.totale && !senza.tutorAccompagnatori);
        // Travel days plus duration, accepting a dotted duration: 2 + 1234 = 1236. An empty travel
        // count gives no result.
        QCOMPARE(courses::durataTotale(u"2"_s, u"30"_s), std::optional<int>(32));
        QCOMPARE(courses::durataTotale(u"2"_s, u"1.234"_s), std::optional<int>(1236));
        QVERIFY(!courses::durataTotale(QString(), u"30"_s));
    }
};

// The registration macro lets the test runner find and run this class.
QD_TEST(TestCicloCorso)
#include "tst_ciclocorso.moc"
