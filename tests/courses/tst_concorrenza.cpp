// Two workstations on one database file, each with its own connection, its own work lines and
// its own sheet: nothing one of them stored is lost or overwritten by the other's sheet.
#include "ScriptedUi.h"
#include "TestDb.h"
#include "TestRegistry.h"
#include "VistaCorsoProva.h"
#include "core/AppState.h"
#include "courses/CicloCorso.h"
#include "courses/SpeseLavoro.h"
#include "data/DomandaBloccata.h"
#include "data/Schema.h"
#include "platform/db/Connection.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vistaprova;
using courses::CicloCorso;
using testsupport::ScriptedUi;
using testsupport::TestDb;

namespace {

// One workstation: its connection with its work tables, its sheet and its message boxes.
struct Postazione {
    db::Connection cn;
    ScriptedUi ui;
    core::AppState state;
    std::unique_ptr<VistaProva> vista;
    std::unique_ptr<CicloCorso> ciclo;

    bool apri(const QString& path) {
        if (!cn.open(path, db::Connection::Mode::Shared).ok())
            return false;
        QSqlDatabase h = cn.database();
        if (!data::schema::createTempWorkTables(h))
            return false;
        state.NumDomaCorrente = kDoma;
        state.SedeCorrente = QString::number(kSede);
        state.GrupOpeCorrente = u"A"_s;
        state.OperatoreCorrente = u"1234"_s;
        vista = std::make_unique<VistaProva>(cn);
        ciclo = std::make_unique<CicloCorso>(cn, ui, state, *vista);
        return true;
    }
    Edizione& scheda() { return vista->scheda; }
    // A work line of the shown edition changed on this workstation's sheet.
    bool cambiaRiga(double totale) {
        return cn
            .execute(u"UPDATE CorsiPropSpeseApp SET TotaleSpesa = ? WHERE Corso = ? AND CodSpesa = 27"_s,
                     {totale, vista->scheda.corso})
            .ok();
    }
};

const QString kRifiuto =
    db::messageChangedElsewhere() +
    u"\r\n\r\nRileggere ora i dati?\r\n(No: i dati digitati restano a video, non salvati.)"_s;

} // namespace

class TestConcorrenza : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Postazione> m_p1;
    std::unique_ptr<Postazione> m_p2;

    QString colonna(const QString& col, const QString& corso = u"0001"_s) const {
        return m_t->scalar(u"SELECT "_s + col + u" FROM CorsiProp WHERE Corso = ?"_s, {corso}).toString();
    }
    double riga27(const QString& corso = u"0001"_s) const {
        return m_t
            ->scalar(u"SELECT TotaleSpesa FROM CorsiPropSpese WHERE Corso = ? AND CodSpesa = 27"_s, {corso})
            .toDouble();
    }
    void memorizza(const Edizione& e, double spesa) {
        QVERIFY(courses::ReinserisciEdizione(m_p1->cn, e));
        for (int cod : {14, 27})
            QVERIFY(m_t->insert(u"CorsiPropSpese"_s, {{u"NumDoma"_s, kDoma},
                                                      {u"PFA"_s, 1},
                                                      {u"SedeInteressata"_s, kSede},
                                                      {u"Corso"_s, e.corso},
                                                      {u"CodCentro"_s, 42},
                                                      {u"CodSpesa"_s, cod},
                                                      {u"TotaleSpesa"_s, spesa}}));
    }
    // Both workstations show the same stored edition.
    void entrambe(const QString& corso = u"0001"_s) {
        m_p1->vista->mostra(corso);
        m_p2->vista->mostra(corso);
    }

private slots:
    void init() {
        m_t = std::make_unique<TestDb>();
        QVERIFY2(m_t->isValid(), qPrintable(m_t->error()));
        QVERIFY(m_t->insert(u"Domande"_s,
                            {{u"NumDoma"_s, kDoma}, {u"GrupOpe"_s, u"A"_s}, {u"Operatore"_s, 1234}}));
        m_p1 = std::make_unique<Postazione>();
        m_p2 = std::make_unique<Postazione>();
        QVERIFY(m_p1->apri(m_t->path()));
        QVERIFY(m_p2->apri(m_t->path()));
        memorizza(valida(u"0001"_s), 50);
    }
    void cleanup() {
        for (Postazione* p : {m_p1.get(), m_p2.get()})
            if (p)
                QVERIFY2(p->ui.allDone(), qPrintable(p->ui.failures()));
        m_p2.reset();
        m_p1.reset();
        m_t.reset();
    }

    // A workstation that only looked moves on without writing: the other one's subtitle and
    // lines stay.
    void unchangedMoveWritesNothing() {
        entrambe();
        m_p1->scheda().denSottotitolo = u"NUOVO"_s;
        QVERIFY(m_p1->cambiaRiga(70));
        QCOMPARE(m_p1->ciclo->AggQuery(), CicloCorso::Scrittura::Scritta);
        QCOMPARE(colonna(u"DenSottotitolo"_s), u"NUOVO"_s);
        QCOMPARE(riga27(), 70.0);

        QVERIFY(m_t->exec(u"CREATE TRIGGER nessuna BEFORE UPDATE ON CorsiProp "
                          u"BEGIN SELECT RAISE(ABORT, 'scritta'); END"_s));
        QCOMPARE(m_p2->ciclo->AggQuery(), CicloCorso::Scrittura::Scritta);
        QVERIFY(m_p2->ciclo->DatiInvariati());
        QCOMPARE(colonna(u"DenSottotitolo"_s), u"NUOVO"_s);
        QCOMPARE(riga27(), 70.0);
    }

    // Two workstations change one edition: the second save is refused and offers to read again;
    // "No" keeps what was typed on screen, "Sì" shows the stored edition. Nothing stored is lost.
    void secondSaveIsRefused_data() {
        QTest::addColumn<QString>("primo");
        QTest::addColumn<QString>("secondo");
        QTest::addColumn<ui::Answer>("risposta");
        QTest::newRow("different fields, keep typing") << u"sottotitolo"_s << u"bando"_s << ui::Answer::No;
        QTest::newRow("different fields, read again") << u"sottotitolo"_s << u"bando"_s << ui::Answer::Yes;
        QTest::newRow("same field") << u"sottotitolo"_s << u"sottotitolo"_s << ui::Answer::No;
        QTest::newRow("lines against row") << u"righe"_s << u"bando"_s << ui::Answer::No;
        QTest::newRow("row against lines") << u"bando"_s << u"righe"_s << ui::Answer::Yes;
        QTest::newRow("lines against lines") << u"righe"_s << u"righe"_s << ui::Answer::No;
    }
    void secondSaveIsRefused() {
        QFETCH(QString, primo);
        QFETCH(QString, secondo);
        QFETCH(ui::Answer, risposta);
        entrambe();
        const auto cambia = [](Postazione& p, const QString& cosa, const QString& valore, double riga) {
            if (cosa == u"sottotitolo")
                p.scheda().denSottotitolo = valore;
            else if (cosa == u"bando")
                p.scheda().bando = valore;
            else
                QVERIFY(p.cambiaRiga(riga));
        };
        cambia(*m_p1, primo, u"PRIMO"_s, 61);
        cambia(*m_p2, secondo, u"SECONDO"_s, 62);
        QCOMPARE(m_p1->ciclo->AggQuery(), CicloCorso::Scrittura::Scritta);
        const QString sottotitolo = colonna(u"DenSottotitolo"_s);
        const QString bando = colonna(u"Bando"_s);
        const double riga = riga27();

        m_p2->ui.expectBox(kRifiuto, u"Accesso concorrente"_s, risposta, ui::Buttons::YesNo,
                           ui::Icon::Exclamation);
        const Edizione typed = m_p2->scheda();
        QCOMPARE(m_p2->ciclo->AggQuery(), CicloCorso::Scrittura::NonScritta);
        QCOMPARE(colonna(u"DenSottotitolo"_s), sottotitolo);
        QCOMPARE(colonna(u"Bando"_s), bando);
        QCOMPARE(riga27(), riga);
        if (risposta == ui::Answer::No) {
            QCOMPARE(m_p2->scheda(), typed);
        } else {
            QCOMPARE(m_p2->scheda().denSottotitolo, sottotitolo);
            // Read again, the sheet saves its own change on top of the first one.
            m_p2->scheda().estremiAccordo = u"ACCORDO"_s;
            QCOMPARE(m_p2->ciclo->AggQuery(), CicloCorso::Scrittura::Scritta);
            QCOMPARE(colonna(u"EstremiAccordo"_s), u"ACCORDO"_s);
            QCOMPARE(colonna(u"DenSottotitolo"_s), sottotitolo);
            QCOMPARE(riga27(), riga);
        }
    }

    // The code of a deleted edition is given again to a new one: the sheet still showing the old
    // edition must not write its data on the new one, row or lines.
    void reusedCodeLeavesTheNewEditionIntact() {
        m_p1->vista->mostra(u"0001"_s);
        m_p1->scheda().bando = u"VECCHIO"_s;
        QVERIFY(m_p1->cambiaRiga(1));
        bool trovata = false;
        QVERIFY(courses::EliminaEdizione(m_p2->cn, kDoma, kSede, u"0001"_s, trovata));
        Edizione nuova = valida(QString());
        nuova.denCorso = u"NUOVA EDIZIONE"_s;
        QVERIFY(courses::InserisciEdizione(m_p2->cn, nuova));
        QCOMPARE(nuova.corso, u"0001"_s);
        m_p1->ui.expectBox(kRifiuto, u"Accesso concorrente"_s, ui::Answer::No);
        QCOMPARE(m_p1->ciclo->AggQuery(), CicloCorso::Scrittura::NonScritta);
        QCOMPARE(colonna(u"DenCorso"_s), u"NUOVA EDIZIONE"_s);
        QCOMPARE(colonna(u"IFNULL(Bando, '')"_s), QString());
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiPropSpese"_s).toInt(), 0);
    }

    // The other workstation deleted the shown edition with its lines, partners and subjects: the
    // save, the insertion and the exit say so before any check and show a stored edition; the
    // deleted one is not stored again and nothing is written.
    void deletedElsewhereSaidBeforeChecks_data() {
        QTest::addColumn<QString>("comando");
        QTest::newRow("save") << u"salva"_s;
        QTest::newRow("insert") << u"inserisci"_s;
        QTest::newRow("exit") << u"esci"_s;
    }
    void deletedElsewhereSaidBeforeChecks() {
        QFETCH(QString, comando);
        memorizza(valida(u"0003"_s), 60);
        entrambe();
        m_p2->ui.expectBox(u"Confermi cancellazione intervento?"_s, u"Interventi proposti"_s,
                           ui::Answer::Yes);
        m_p2->ciclo->cmdElimina_Click();
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiProp WHERE Corso = '0001'"_s).toInt(), 0);

        // Checks that would otherwise run first and ask for what went with the edition.
        m_p1->vista->m_extra.partner = 0;
        m_p1->vista->m_extra.totaleSpese = 0;
        if (comando != u"esci")
            m_p1->scheda().denSottotitolo = u"MIA"_s;
        m_p1->ui.expectBox(
            u"Il corso 0001 è stato eliminato da un'altra postazione, con le sue righe di spesa, "
            u"i partner e i soggetti: i dati a video non sono stati salvati.\r\nViene mostrato "
            u"un corso ancora registrato."_s,
            u"Accesso concorrente"_s, ui::Answer::Ok);
        if (comando == u"salva")
            QVERIFY(!m_p1->ciclo->SalvaCorso());
        else if (comando == u"inserisci")
            m_p1->ciclo->cmdInserisci_Click();
        else
            QVERIFY(!m_p1->ciclo->cmdEsci_Click());
        QVERIFY(m_p1->vista->log.contains(u"AggControl 0003"_s));
        QCOMPARE(m_p1->scheda().corso, u"0003"_s);
        QVERIFY(!m_p1->vista->m_stato.NuovaEdizione);
        QCOMPARE(m_p1->state.CorsoCorrente, u"0003"_s);
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiProp WHERE Corso = '0001'"_s).toInt(), 0);
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiPropSpese WHERE Corso = '0001'"_s).toInt(), 0);
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiProp WHERE DenSottotitolo = 'MIA'"_s).toInt(), 0);
    }

    // A macrocourse change alone is a change: leaving asks, and the save writes it.
    void macrocourseChangeIsSaved() {
        m_p1->vista->mostra(u"0001"_s);
        m_p1->scheda().idMacrocorso = kMacro + 1;
        QVERIFY(!m_p1->ciclo->DatiInvariati());
        m_p1->ui.expectBox(
            u"Sono stati modificati uno o più dati deli'intervento\r\nSalvare le modifiche ?"_s,
            u"Interventi proposti"_s, ui::Answer::Cancel);
        QVERIFY(!m_p1->ciclo->cmdEsci_Click());
        QCOMPARE(m_p1->ciclo->AggQuery(), CicloCorso::Scrittura::Scritta);
        QCOMPARE(colonna(u"idMacrocorso"_s).toInt(), kMacro + 1);
    }

    // Lines that never reached the sheet are not written, nor is the total the sheet shows.
    void linesNotLoadedAreLeftAlone() {
        m_p1->vista->mostra(u"0001"_s);
        m_p1->vista->letta.speseLette = false;
        QVERIFY(m_p1->cn.execute(u"DELETE FROM CorsiPropSpeseApp"_s).ok());
        m_p1->scheda().costoTotale = 0;
        QVERIFY(m_p1->ciclo->DatiInvariati());
        m_p1->scheda().denSottotitolo = u"SOLO QUESTO"_s;
        QCOMPARE(m_p1->ciclo->AggQuery(), CicloCorso::Scrittura::Scritta);
        QCOMPARE(colonna(u"DenSottotitolo"_s), u"SOLO QUESTO"_s);
        QCOMPARE(colonna(u"CostoTotale"_s).toDouble(), valida(u"0001"_s).costoTotale);
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiPropSpese"_s).toInt(), 2);
    }

    // An application transmitted by another workstation takes no edition write and no deletion.
    void transmittedElsewhereIsNotWritten() {
        m_p1->vista->mostra(u"0001"_s);
        m_p1->scheda().bando = u"DOPO L'INVIO"_s;
        QVERIFY(m_t->exec(u"UPDATE Domande SET DomandaTrasmessa = -1"_s));
        const db::Status st = courses::AggiornaEdizione(m_p1->cn, m_p1->vista->letta, m_p1->scheda(), true);
        QCOMPARE(st.text, data::messaggioDomandaBloccata());
        bool trovata = false;
        QVERIFY(!courses::EliminaEdizione(m_p1->cn, kDoma, kSede, u"0001"_s, trovata).ok());
        QVERIFY(!courses::ReinserisciEdizione(m_p1->cn, valida(u"0002"_s)).ok());
        QCOMPARE(colonna(u"IFNULL(Bando, '')"_s), QString());
        QCOMPARE(m_t->scalar(u"SELECT COUNT(*) FROM CorsiPropSpese"_s).toInt(), 2);
    }
};

QD_TEST(TestConcorrenza)
#include "tst_concorrenza.moc"
