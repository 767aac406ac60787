/*
 * Drives a grid that lists the foreign partners, intermediary partners or interested subjects of
 * the current edition, with insert, modify and delete buttons. Each GrigliaPartner owns a
 * recordset that aggiorna reopens on the table chosen by its Tipo, filtered by the edition key,
 * and binds to the grid the first time. Insert and modify put a name into the shared context, open
 * the matching form modally (or the m_dialogo callback when set), then reload and move to the
 * saved name. Deletion runs in a retry loop, and every action requires setModificabile to have
 * allowed editing and the application not to be locked.
 */
#include "courses/GrigliePartner.h"

#include "courses/FrmPartnerEstero.h"
#include "courses/FrmSoggetti.h"
#include "courses/PartnerEdizione.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/Services.h"
#include "data/DE.h"
#include "data/DomandaBloccata.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QTableView>

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

// The partner grid's columns, in order; only the named ones are shown.
QList<ui::GridColumn> colonnePartner(QList<int>& nascoste) {
    // Each entry pairs a column with whether it is shown. The six key columns come first and are
    // hidden; Denominazione, at index 6, is shown.
    const std::pair<const char16_t*, bool> campi[] = {
        {u"NumDoma", false},         {u"PFA", false},     {u"GrupOpe", false},      {u"Operatore", false},
        {u"SedeInteressata", false}, {u"Corso", false},   {u"Denominazione", true}, {u"CodStato", false},
        {u"DenomStato", true},       {u"Citta", true},    {u"Indirizzo", true},     {u"prefTel", false},
        {u"Telefono", true},         {u"prefFax", false}, {u"Fax", true},           {u"Email", true},
        {u"PersonaRif", true}};
    QList<ui::GridColumn> c;
    for (const auto& [campo, mostrata] : campi) {
        const QString nome = QString::fromUtf16(campo);
        // The index is taken before the append, so it equals the new column's position.
        if (!mostrata)
            nascoste << int(c.size());
        // DenomStato is captioned "Stato", and only Denominazione gets an explicit width of 220.
        c.append({nome, nome == u"DenomStato" ? u"Stato"_s : nome, nome == u"Denominazione" ? 220 : 0, {}});
    }
    return c;
}

QList<ui::GridColumn> colonneIntermediari() {
    QList<ui::GridColumn> c;
    for (const char16_t* campo : {u"Denominazione", u"Cod_Stato", u"Citta", u"Indirizzo", u"Telefono", u"Fax",
                                  u"Email", u"PersonaRiferimento"}) {
        const QString nome = QString::fromUtf16(campo);
        // The column is read as "EMail" while the caption stays "Email"; every other field uses
        // one name for both.
        c.append({nome == u"Email" ? u"EMail"_s : nome, nome, nome == u"Denominazione" ? 220 : 0, {}});
    }
    return c;
}

bool diPartner(GrigliaPartner::Tipo t) {
    return t == GrigliaPartner::Tipo::PartnerEstero || t == GrigliaPartner::Tipo::PartnerIntermediario;
}

bool anteriore(GrigliaPartner::Tipo t) {
    // These two types show the "Corso inserito" message after CmdIns_Click has just stored the
    // edition.
    return t == GrigliaPartner::Tipo::PartnerIntermediario || t == GrigliaPartner::Tipo::Soggetti13;
}

QString tabellaDi(GrigliaPartner::Tipo t) {
    switch (t) {
    case GrigliaPartner::Tipo::PartnerEstero:
        return u"CorsiPartnerEstero"_s;
    case GrigliaPartner::Tipo::PartnerIntermediario:
        return u"PartnerIntermediario"_s;
    // Soggetti13 and any other type read SoggettiInteressati.
    default:
        return u"SoggettiInteressati"_s;
    }
}

QList<ui::GridColumn> colonneSoggetti() {
    return {{u"Denominazione"_s, u"Denominazione"_s, 220, {}},
            {u"Cod_Stato"_s, u"Cod_Stato"_s, 70, {}},
            {u"Citta"_s, u"Citta"_s, 0, {}},
            {u"Indirizzo"_s, u"Indirizzo"_s, 0, {}},
            {u"AttivitaSvolta"_s, u"AttivitaSvolta"_s, 0, {}}};
}

} // namespace

GrigliaPartner::GrigliaPartner(Tipo tipo, core::AppState& state, core::Services& services,
                               Controlli controlli, std::function<bool()> assicuraEdizioneRegistrata,
                               QObject* parent)
    : QObject(parent)
    , m_tipo(tipo)
    , m_state(state)
    , m_services(services)
    , m_c(controlli)
    , m_griglia(controlli.griglia)
    , m_assicura(std::move(assicuraEdizioneRegistrata))
    , m_rs(std::make_unique<db::Recordset>(services.de ? &services.de->CorsiDB() : nullptr)) {
    if (m_c.inserisci)
        connect(m_c.inserisci, &QToolButton::clicked, this, [this] { CmdIns_Click(); });
    if (m_c.modifica)
        connect(m_c.modifica, &QToolButton::clicked, this, [this] { CmdMod_Click(); });
    if (m_c.elimina)
        connect(m_c.elimina, &QToolButton::clicked, this, [this] { CmdCanc_Click(); });
    // Only the foreign partner grid opens the form on a double click and reacts to rowChosen.
    if (m_tipo == Tipo::PartnerEstero) {
        connect(m_griglia->view(), &QTableView::doubleClicked, this, [this] { Grd_DblClick(); });
        connect(m_griglia, &ui::DataGrid::rowChosen, this,
                [this] { core::MsgDebug(*m_services.ui, m_state, u"Columns(1).Text ???"_s); });
    }
    if (m_services.de)
        aggiorna();
}

GrigliaPartner::~GrigliaPartner() {
    // The grid may outlive this object: it lets go of the recordset first.
    if (m_griglia && m_griglia->model()->recordset() == m_rs.get())
        m_griglia->bind(nullptr);
}

void GrigliaPartner::aggiorna() {
    if (!m_services.de)
        return;
    // The key is read from the shared state on every call, so a reload follows the edition the
    // sheet currently shows.
    const ChiaveEdizione k = chiaveCorrente(m_state);
    const QString tabella = tabellaDi(m_tipo);
    const db::Status st = ui::riprovaFinche(*m_services.ui, u"AggControl"_s, [&] {
        // Closing first makes every retry start from a closed recordset.
        m_rs->close();
        // An edition not stored yet has no code: no row matches.
        db::Status s = m_rs->open(u"SELECT * FROM "_s + tabella +
                                      u" WHERE NumDoma=? AND SedeInteressata=? AND Corso=?"_s,
                                  {qint64(k.numDoma), qint64(k.sede), k.corso});
        if (s.ok())
            s = m_rs->setSort(u"Denominazione"_s);
        return s;
    });
    // When the user gives up, the recordset is closed, so righe() gives 0 and
    // denominazioneCorrente() gives an empty name.
    if (!st.ok())
        m_rs->close();
    if (!m_griglia)
        return;
    // The grid is bound the first time only; later calls just refresh it, keeping the columns
    // already set up.
    if (m_griglia->model()->recordset() != m_rs.get()) {
        if (m_tipo == Tipo::PartnerEstero) {
            QList<int> nascoste;
            m_griglia->bind(m_rs.get(), colonnePartner(nascoste));
            // Columns are hidden after bind because bind is what creates them.
            for (int c : nascoste)
                m_griglia->view()->setColumnHidden(c, true);
        } else if (m_tipo == Tipo::PartnerIntermediario) {
            m_griglia->bind(m_rs.get(), colonneIntermediari());
        } else {
            m_griglia->bind(m_rs.get(), colonneSoggetti());
        }
    } else {
        m_griglia->refresh();
    }
}

void GrigliaPartner::setModificabile(bool modificabile) {
    m_modificabile = modificabile;
    // The buttons reflect the lock at the moment of this call; the click handlers check apribile()
    // again.
    for (ui::PictureButton* b : {m_c.inserisci, m_c.modifica, m_c.elimina})
        if (b)
            b->setEnabled(apribile());
}

bool GrigliaPartner::apribile() const {
    // A locked application is never changed from here, whatever the sheet enabled.
    return m_modificabile && !m_state.DomandaBloccata;
}

int GrigliaPartner::righe() const {
    // A closed recordset, for instance after a failed reload, counts as empty.
    return m_rs->isOpen() ? m_rs->recordCount() : 0;
}

QString GrigliaPartner::denominazioneCorrente() const {
    // Before the first row or after the last one there is no current row, so no name is returned.
    if (!m_rs->isOpen() || m_rs->bof() || m_rs->eof())
        return {};
    return core::StringaDaCampo(m_rs->value(u"Denominazione"));
}

void GrigliaPartner::scegli(const QString& denominazione) {
    if (!m_rs->isOpen())
        return;
    // Nothing is pending on this recordset: the moves cannot fail on a write.
    (void)m_rs->moveFirst();
    if (!denominazione.isEmpty()) {
        (void)m_rs->find(db::Filter::eq(u"Denominazione"_s, denominazione));
        if (m_rs->eof())
            (void)m_rs->moveFirst();
    }
    if (m_griglia)
        m_griglia->follow();
}

QString GrigliaPartner::titoloElimina() const {
    return diPartner(m_tipo) ? u"Elimina Partner"_s : u"Elimina Soggetto"_s;
}

QString GrigliaPartner::apriDialogo() {
    // When m_dialogo is set, it takes the place of the modal form and receives the same
    // m_nellaLetta value.
    if (m_dialogo)
        return m_dialogo(m_nellaLetta);
    QWidget* padre = m_griglia ? m_griglia->window() : nullptr;
    // Only the foreign partner type uses FrmPartnerEstero; intermediary partners and subjects both
    // open FrmSoggetti.
    if (m_tipo == Tipo::PartnerEstero) {
        FrmPartnerEstero d(m_state, m_services, padre);
        d.setScritturaEdizione(m_nellaLetta);
        m_services.ui->showModal(&d);
        return d.nomeSalvato();
    }
    FrmSoggetti d(m_state, m_services, padre);
    d.setScritturaEdizione(m_nellaLetta);
    m_services.ui->showModal(&d);
    return d.nomeSalvato();
}

void GrigliaPartner::CmdIns_Click() {
    if (!apribile())
        return;
    if (!chiaveCorrente(m_state).registrata()) {
        // A new edition is stored first, as the sheet's save stores it.
        if (!m_assicura || !m_assicura() || !chiaveCorrente(m_state).registrata())
            return;
        if (anteriore(m_tipo))
            m_services.ui->msgBox(u"VERIFICHE OK\r\nCorso inserito"_s, ui::Buttons::Ok, ui::Icon::Information,
                                  u"Inserimento Corso"_s);
        // The key has just changed, so the grid is reloaded on the new edition before the form
        // opens.
        aggiorna();
    }
    QString& nome = nomeDialogo();
    // An empty name in the shared context makes the form open as new.
    nome.clear();
    const QString salvato = apriDialogo();
    aggiorna();
    // An empty result, when nothing was saved, leaves the grid on its first row.
    scegli(salvato);
}

void GrigliaPartner::CmdMod_Click() {
    if (!apribile() || righe() == 0)
        return;
    const QString corrente = denominazioneCorrente();
    if (corrente.isEmpty()) {
        m_services.ui->msgBox(u"Selezionare una riga da modificare"_s, ui::Buttons::Ok,
                              ui::Icon::Information);
        return;
    }
    QString& nome = nomeDialogo();
    // The form opens the row whose name is put into the shared context here.
    nome = corrente;
    const QString salvato = apriDialogo();
    aggiorna();
    // A subject may have been renamed; the grid stays on it.
    scegli(salvato.isEmpty() ? corrente : salvato);
}

void GrigliaPartner::CmdCanc_Click() {
    if (!apribile())
        return;
    const int n = righe();
    // The last foreign partner cannot be removed; this check comes before the empty-grid one.
    if (m_tipo == Tipo::PartnerEstero && n == 1) {
        m_services.ui->msgBox(messaggioUnicoPartner(), ui::Buttons::Ok, ui::Icon::Information,
                              u"Operazione non consentita"_s);
        return;
    }
    if (n == 0) {
        m_services.ui->msgBox(u"Nessuna riga da eliminare!"_s, ui::Buttons::Ok, ui::Icon::Critical,
                              titoloElimina());
        return;
    }
    const QString nome = denominazioneCorrente();
    if (nome.isEmpty()) {
        m_services.ui->msgBox(u"Selezionare la riga da eliminare"_s, ui::Buttons::Ok, ui::Icon::Critical,
                              titoloElimina());
        return;
    }
    const QString titoloConferma = m_tipo == Tipo::Soggetti13 ? u"Elimina Soggetto"_s : u"Partner"_s;
    // Only the first 30 characters are shown: a 45-character name appears cut to 30, trimmed, and
    // followed by "...".
    if (m_services.ui->msgBox(u"Confermi cancellazione di\r\n"_s + nome.left(30).trimmed() + u"..."_s,
                              ui::Buttons::YesNo, ui::Icon::Information, titoloConferma) != ui::Answer::Yes)
        return;
    const ChiaveEdizione k = chiaveCorrente(m_state);
    db::Connection& db = m_services.de->CorsiDB();
    // Repeats the deletion until it succeeds, the row is already gone, the store refuses it, or
    // the user declines to retry.
    for (;;) {
        // Foreign partners use EliminaPartner, intermediaries the generic row deletion on their
        // table, and subjects EliminaSoggetto.
        const db::Status st = m_tipo == Tipo::PartnerEstero ? EliminaPartner(db, k, nome)
                              : m_tipo == Tipo::PartnerIntermediario
                                  ? EliminaRigaEdizione(db, tabellaDi(m_tipo), k, nome)
                                  : EliminaSoggetto(db, k, nome);
        if (st.ok())
            break;
        if (st.code == db::ErrorCode::RowDeletedElsewhere) {
            m_services.ui->msgBox(
                u"Il record che si è deciso di eliminare è già stato cancellato da un'altra postazione. "_s,
                ui::Buttons::Ok, ui::Icon::Exclamation, u"Accesso concorrente"_s);
            break;
        }
        // A locked application, or the store's own single-partner refusal, is shown as information
        // and not offered for retry.
        if (data::RifiutoDomandaBloccata(st) ||
            (st.code == db::ErrorCode::BadValue && st.text == messaggioUnicoPartner())) {
            // Another workstation removed the others meanwhile.
            m_services.ui->msgBox(st.text, ui::Buttons::Ok, ui::Icon::Information,
                                  u"Operazione non consentita"_s);
            break;
        }
        // Annulla abandons the deletion; the grid shows what is stored.
        if (!ui::chiediRiprova(*m_services.ui, st,
                               m_tipo == Tipo::Soggetti13 ? u"CmdCancSoggetto_Click"_s
                                                          : u"cmdCancPartner_Click"_s))
            break;
    }
    // The grid is reloaded whatever the outcome, so it shows what is stored.
    aggiorna();
}

// A reference is returned so that the caller writes straight into the shared-context field that
// the form reads.
QString& GrigliaPartner::nomeDialogo() {
    switch (m_tipo) {
    case Tipo::PartnerEstero:
        return m_state.DenominazionePartnerEstero;
    case Tipo::PartnerIntermediario:
        return m_state.DenominazionePartnerIntermediario;
    default:
        return m_state.DenominazioneSoggetto;
    }
}

void GrigliaPartner::Grd_DblClick() {
    // CmdMod_Click checks apribile() and the row count again, so this test only avoids a needless
    // call.
    if (apribile() && righe() > 0)
        CmdMod_Click();
}

} // namespace courses
