// The main window's commands that read the database.
#include "app/Main.h"
#include "platform/ui/ErroreComune.h"

#include "applicant/Seldoma.h"
#include "core/AppState.h"
#include "core/General.h"
#include "core/Services.h"
#include "data/DE.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"

#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace app {

namespace {

// Counts the rows of a named command's source under a filter, in the database.
int conta(db::Recordset& rs, const db::Filter& filtro, db::Status& st) {
    return int(rs.count(filtro, &st));
}

} // namespace

void Main::cmdSelDoma_Click() {
    int esito = 0;
    {
        std::unique_ptr<applicant::Seldoma> registro;
        {
            ui::WaitCursor attesa(*m_s.ui);
            registro = std::make_unique<applicant::Seldoma>(m_state, m_s, m_finestre.CreaNuovaDomanda, this);
        }
        emit registroInApertura();
        esito = m_s.ui->showModal(registro.get());
    }
    aggiornaEtichette();
    if (esito == applicant::Seldoma::RisultatoTermina) {
        // An unexpected failure the user chose not to retry: end without the exit sequence.
        m_terminato = true;
        chiudiConnessione();
        emit programmaTerminato(1);
        close();
        return;
    }
    if (!m_state.hasCurrentApplication())
        cmdEsci_Click();
}

bool Main::erroreImprevisto(const db::Status& st, const QString& titolo) {
    if (ui::chiediRiprova(*m_s.ui, st, titolo))
        return true;
    m_terminato = true;
    chiudiConnessione();
    emit programmaTerminato(1);
    close();
    return false;
}

int Main::contaDomande() {
    db::Status st;
    const int n = conta(m_s.de->rs(u"Domande"), {}, st);
    return st.ok() ? n : 0;
}

bool Main::esisteSedeLegale() {
    db::Status st;
    int n = 0;
    do {
        n = conta(m_s.de->rs(u"QryCompo"),
                  db::Filter::text(m_state.FiltroOperatore).and_(db::Filter::eq(u"TipoCompo"_s, u"SL"_s)),
                  st);
    } while (!st.ok() && erroreImprevisto(st, ui::ProgramTitle));
    return st.ok() && n > 0;
}

int Main::contaEdizioni() {
    db::Status st;
    int n = 0;
    do {
        n = conta(m_s.de->rs(u"CorsiProp"), db::Filter::eq(u"NumDoma"_s, m_state.NumDomaCorrente), st);
    } while (!st.ok() && erroreImprevisto(st, ui::ProgramTitle));
    return n;
}

int Main::contaPromotori() {
    db::Status st;
    int n = 0;
    do {
        n = conta(m_s.de->rs(u"PromotoriSostenitori_Oper"), {}, st);
    } while (!st.ok() && erroreImprevisto(st, ui::ProgramTitle));
    return n;
}

void Main::chiudiConnessione() {
    if (m_s.de && m_s.de->CorsiDB().isOpen())
        m_s.de->CorsiDB().close();
}

QString Main::ControllaDatiSedi() {
    db::Status st;
    return datiSediIncompleti(st);
}

QString Main::datiSediIncompleti(db::Status& st) {
    QString elenco;
    db::Recordset rs(&m_s.de->CorsiDB());
    st = rs.open(u"Select * FROM QryCompoCorsi where numdoma=?"_s, {m_state.NumDomaCorrente});
    if (!st.ok())
        return {};
    // A site must carry its e-mail address and its reference person; Null counts as empty.
    for (db::Status mv = rs.moveFirst(); mv.ok() && !rs.eof(); mv = rs.moveNext()) {
        if (core::StringaDaCampo(rs.value(u"Email")).trimmed().isEmpty() ||
            core::StringaDaCampo(rs.value(u"Riferimento")).trimmed().isEmpty())
            elenco += core::StringaDaCampo(rs.value(u"Componente")) + u" - "_s +
                      core::StringaDaCampo(rs.value(u"CorsiCompo_Denominazione")) + u"\r\n"_s;
    }
    rs.close();
    return elenco;
}

bool Main::ControllaDomanda() {
    if (m_state.DomandaBloccata)
        return true;
    m_PB1->setRange(1, 6);
    m_PB1->setValue(1);
    mostraAttesa(true);
    m_PB1->show();
    m_s.ui->setWaitCursor(true);
    m_s.ui->processEvents();

    auto fine = [this] {
        mostraAttesa(false);
        m_s.ui->setWaitCursor(false);
        m_s.ui->processEvents();
    };
    auto fallisci = [&](const QString& testo) {
        m_s.ui->msgBox(testo, ui::Buttons::Ok, ui::Icon::Critical, u"Stampa non disponibile"_s);
        fine();
        return false;
    };
    // An unexpected failure: Retry runs the step again, Cancel ends the program.
    auto passo = [&](auto&& corpo) {
        for (;;) {
            db::Status st;
            corpo(st);
            if (st.ok())
                return true;
            if (!erroreImprevisto(st, u"IniMisura"_s)) {
                fine();
                return false;
            }
        }
    };

    QString sedi;
    if (!passo([&](db::Status& st) { sedi = datiSediIncompleti(st); }))
        return false;
    if (!sedi.isEmpty())
        return fallisci(
            u"Per le seguenti sedi interessate non sono stati inseriti l'indirizzo e-mail e la persona "
            u"di riferimento. Correggere la situazione, e ritentare la stampa."_s +
            u"\r\n"_s + sedi);
    m_s.ui->processEvents();

    bool trovata = false;
    QString denominazione;
    if (!passo([&](db::Status& st) {
            db::Recordset rs(&m_s.de->CorsiDB());
            st = rs.open(u"SELECT * FROM Domande WHERE NumDoma=?"_s, {m_state.NumDomaCorrente});
            trovata = st.ok() && !rs.eof();
            if (trovata)
                denominazione = core::StringaDaCampo(rs.value(u"DenominazioneOp"));
        }))
        return false;
    if (!trovata)
        return fallisci(u"La domanda n. "_s + QString::number(m_state.NumDomaCorrente) +
                        u" non è presente nella base dati."_s);
    if (denominazione.isEmpty())
        return fallisci(
            u"Nella Sezione 1.1 - Soggetto Impresa deve essere inserita la DENOMINAZIONE DELL'IMPRESA. "
            u"Correggere la situazione, e ritentare la stampa."_s);
    m_PB1->setValue(m_PB1->value() + 1);
    m_s.ui->processEvents();
    m_s.ui->processEvents();

    qint64 corsi = 0;
    if (!passo([&](db::Status& st) {
            corsi = m_s.de->CorsiDB()
                        .scalar(u"SELECT Count(*) AS NumCorsi FROM CorsiProp WHERE NumDoma = ?"_s,
                                {m_state.NumDomaCorrente}, &st)
                        .toInt();
        }))
        return false;
    if (corsi > 0) {
        fine();
        return true;
    }
    return fallisci(
        u"Non è stato inserita nessuna scheda Corso nella domanda. Correggere la situazione, e ritentare "
        u"la stampa."_s);
}

} // namespace app
