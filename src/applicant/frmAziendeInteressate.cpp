/*
 * Shows the summary window of an application: a header with operator and application number,
 * read-only totals of editions, participants and cost, and hidden size, activity-type and
 * accreditation sections. The constructor builds the controls and toolbar and applies the lock
 * state. The first showEvent fills the header and calls CaricaRiepilogo, which reads the
 * application row from the shared recordset and the three totals. Salva calls SalvaRiepilogo,
 * which writes the employee and size columns only while the row still holds what the window read
 * in m_letti. A failed load ends the dialog with RisultatoTermina.
 */
#include "applicant/frmAziendeInteressate.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "data/DE.h"
#include "data/DomandaBloccata.h"
#include "data/Lookups.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/Ui.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace applicant {

namespace {

// The help context passed to MostraAiuto, both from F1 and from the toolbar's Aiuto.
constexpr int ContestoAiutoAziende = 16000;

// Selects the application's row in the shared recordset by its number.
db::Filter filtroDomanda(qint32 n) {
    return db::Filter::eq(u"NumDoma"_s, n);
}

} // namespace

frmAziendeInteressate::frmAziendeInteressate(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services) {
    setObjectName(u"frmAziendeInteressate"_s);
    setWindowTitle(u"RIEPILOGO"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui::Immagini::applyBackground(this);
    auto* layout = new QVBoxLayout(this);

    auto* pres = new QGroupBox(u" Domanda selezionata"_s, this);
    pres->setObjectName(u"frmOperPres"_s);
    auto* gp = new QGridLayout(pres);
    const auto etichetta = [&](const QString& nome, const QString& testo = {}) {
        auto* l = new QLabel(testo, pres);
        l->setObjectName(nome);
        return l;
    };
    gp->addWidget(etichetta(u"lblGrOpePres"_s), 0, 0);
    gp->addWidget(etichetta(u"lblOpePres"_s), 0, 1);
    gp->addWidget(etichetta(u"lblDenOpePres"_s), 0, 2, 1, 3);
    gp->addWidget(new QLabel(u"Domanda"_s, pres), 1, 0);
    gp->addWidget(etichetta(u"lblProposta"_s), 1, 1);
    // The province caption and its value are placed in the header but kept hidden.
    auto* lblProv = new QLabel(u"Prov."_s, pres);
    lblProv->hide();
    auto* lblProvincia = etichetta(u"lblProvincia"_s);
    lblProvincia->hide();
    gp->addWidget(lblProv, 1, 2);
    gp->addWidget(lblProvincia, 1, 3);
    layout->addWidget(pres);

    m_frame1 = new QGroupBox(u"Dati Complessivi della Comunicazione di Avvio delle Edizioni"_s, this);
    m_frame1->setObjectName(u"Frame1"_s);
    auto* g1 = new QGridLayout(m_frame1);
    const ui::FormBuilder f(*m_services.ui);
    // Each total is a read-only, right-aligned box between two captions, and all three are shown
    // or hidden together. Only the first three boxes are kept in members; the other three are
    // built hidden.
    const auto totale = [&](const QString& nome, const QString& prima, const QString& dopo, int riga,
                            bool visibile) {
        QLineEdit* t = f.box(m_frame1, nome, {.width = 140, .alignment = Qt::AlignRight});
        t->setReadOnly(true);
        auto* a = new QLabel(prima, m_frame1);
        auto* b = new QLabel(dopo, m_frame1);
        g1->addWidget(a, riga, 0);
        g1->addWidget(t, riga, 1);
        g1->addWidget(b, riga, 2);
        a->setVisible(visibile);
        t->setVisible(visibile);
        b->setVisible(visibile);
        return t;
    };
    m_txtTotCorsi = totale(u"txtTotCorsi"_s, u"N."_s, u"Totale Edizioni"_s, 0, true);
    m_txtTotAllievi = totale(u"txtTotAllievi"_s, u"N."_s, u"Totale Destinatari"_s, 1, true);
    m_txtTotSpesaCorsi = totale(u"txtTotSpesaCorsi"_s, u"E."_s, u"Totale Spesa"_s, 2, true);
    totale(u"txtMonteOre"_s, u"N."_s, u"Monte ore per allievi complessivo"_s, 3, false);
    totale(u"txtTrasferte"_s, u"E."_s, u"Trasferte"_s, 4, false);
    totale(u"TxtSpeseFor"_s, u"E."_s, u"Spese Formazione"_s, 5, false);
    layout->addWidget(m_frame1);

    // Sections kept for their part in loading and saving, never shown.
    auto* frame4 = new QGroupBox(u"1.2. - Accreditamento"_s, this);
    frame4->setObjectName(u"Frame4"_s);
    frame4->hide();
    layout->addWidget(frame4);

    m_frame3 = new QGroupBox(u"Tipologia delle Attività Integrative"_s, this);
    m_frame3->setObjectName(u"Frame3"_s);
    auto* g3 = new QGridLayout(m_frame3);
    m_cmbTipologia = new QComboBox(m_frame3);
    m_cmbTipologia->setObjectName(u"cmbTipologia"_s);
    QLineEdit* txtDenPFP = f.box(m_frame3, u"txtDenPFP"_s, {.filter = ui::FiltroTasti::Maiuscolo});
    g3->addWidget(new QLabel(u"Tipologia delle attività integrative"_s, m_frame3), 0, 0);
    g3->addWidget(m_cmbTipologia, 0, 1);
    g3->addWidget(txtDenPFP, 1, 0, 1, 2);
    m_frame3->hide();
    layout->addWidget(m_frame3);

    m_frame2 = new QGroupBox(u"Dimensioni azienda"_s, this);
    m_frame2->setObjectName(u"Frame2"_s);
    auto* g2 = new QGridLayout(m_frame2);
    m_txNumAddetti = f.box(m_frame2, u"txNumAddetti"_s, {.filter = ui::FiltroTasti::Numerico});
    g2->addWidget(new QLabel(u"Numero Addetti"_s, m_frame2), 0, 0);
    g2->addWidget(m_txNumAddetti, 0, 1);
    // The group makes the four size options mutually exclusive.
    auto* gruppo = new QButtonGroup(m_frame2);
    const auto opzione = [&](const QString& nome, const QString& testo, int colonna) {
        auto* o = new QRadioButton(testo, m_frame2);
        o->setObjectName(nome);
        gruppo->addButton(o);
        g2->addWidget(o, 1, colonna);
        return o;
    };
    m_optMicro = opzione(u"optMicro"_s, u"Microimpresa"_s, 0);
    m_optPiccola = opzione(u"optPiccola"_s, u"Piccola Impresa"_s, 1);
    m_optMedia = opzione(u"optMedia"_s, u"Media Impresa"_s, 2);
    m_optGrande = opzione(u"optGrande"_s, u"Grande Impresa"_s, 3);
    m_frame2->hide();
    layout->addWidget(m_frame2);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(u"Toolbar"_s);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Keys starting with X become separators. The others become actions with their picture and
    // tooltip, and every entry is stored in m_pulsanti under its key.
    const QList<std::pair<QString, QString>> chiavi = {
        {u"Primo"_s, u"Prima azienda"_s},
        {u"Precedente"_s, u"Azienda precedente"_s},
        {u"Successivo"_s, u"Azienda successiva"_s},
        {u"Ultimo"_s, u"Ultima azienda"_s},
        {u"XS1"_s, {}},
        {u"Vai"_s, u"Vai all'azienda"_s},
        {u"XS2"_s, {}},
        {u"Aiuto"_s, u"Aiuto"_s},
        {u"XS3"_s, {}},
        {u"Inserisci"_s, u"Inserisci un'azienda"_s},
        {u"Elimina"_s, u"Elimina l'azienda"_s},
        {u"Salva"_s, u"Salva"_s},
        {u"XS4"_s, {}},
        {u"Esci"_s, u"Esci"_s},
    };
    const QHash<QString, QString> immagini = {
        {u"Primo"_s, u"imgPrimo"_s},       {u"Precedente"_s, u"imgIndietro"_s},
        {u"Successivo"_s, u"imgAvanti"_s}, {u"Ultimo"_s, u"imgUltimo"_s},
        {u"Vai"_s, u"imgVai"_s},           {u"Aiuto"_s, u"imgHelp"_s},
        {u"Inserisci"_s, u"imgNuovo"_s},   {u"Elimina"_s, u"imgElimina"_s},
        {u"Salva"_s, u"imgSalva"_s},       {u"Esci"_s, u"imgExit"_s}};
    for (const auto& [chiave, suggerimento] : chiavi) {
        QAction* a = nullptr;
        if (chiave.startsWith(u'X')) {
            a = m_toolbar->addSeparator();
        } else {
            a = m_toolbar->addAction(QIcon(ui::Immagini::picture(immagini.value(chiave))), chiave);
            a->setToolTip(suggerimento);
            // The key is copied so that each action's lambda reports its own key after the loop
            // moves on.
            const QString k = chiave;
            connect(a, &QAction::triggered, this, [this, k] { Toolbar_ButtonClick(k); });
        }
        a->setObjectName(chiave);
        m_pulsanti.insert(chiave, a);
    }
    layout->addWidget(m_toolbar);

    // Load.
    for (QAction* a : std::as_const(m_pulsanti)) {
        const QString k = a->objectName();
        if (!k.startsWith(u'X') && k != u"Esci"_s && k != u"Aiuto"_s)
            a->setEnabled(false);
    }
    // The activity-type list holds a single empty entry, with nothing selected.
    m_cmbTipologia->clear();
    m_cmbTipologia->addItem(QString());
    m_cmbTipologia->setCurrentIndex(-1);
    m_services.ui->setWaitCursor(false);
    if (m_state.DomandaBloccata)
        m_services.ui->msgBox(u"Domanda già inviata alla Regione\r\nNon sarà possibile modificare i dati\r\n"
                              u"dell'elenco Aziende Interessate"_s,
                              ui::Buttons::Ok, ui::Icon::Exclamation, u"Sezione 2 - Aziende Interessate"_s);
    // A locked application disables all three sections, so neither the size options nor the
    // employee box can be edited.
    m_frame1->setEnabled(!m_state.DomandaBloccata);
    m_frame2->setEnabled(!m_state.DomandaBloccata);
    m_frame3->setEnabled(!m_state.DomandaBloccata);
    for (QAction* a : std::as_const(m_pulsanti)) {
        a->setVisible(false);
        a->setEnabled(false);
    }
    // Of all the toolbar actions only Esci and Salva end up visible; help is still reachable with
    // F1.
    pulsante(u"Esci"_s)->setVisible(true);
    pulsante(u"Esci"_s)->setEnabled(true);
    // A locked application is not written: its "Salva" is shown but disabled.
    pulsante(u"Salva"_s)->setVisible(true);
    pulsante(u"Salva"_s)->setEnabled(!m_state.DomandaBloccata);
}

void frmAziendeInteressate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The header and the data are loaded only on the first show; later show events do nothing.
    if (!m_primaAttivazione)
        return;
    m_primaAttivazione = false;
    findChild<QLabel*>(u"lblGrOpePres"_s)->setText(m_state.GrupOpeCorrente);
    findChild<QLabel*>(u"lblOpePres"_s)->setText(m_state.OperatoreCorrente.trimmed());
    findChild<QLabel*>(u"lblDenOpePres"_s)->setText(m_state.DenominazioneOPCorrente);
    findChild<QLabel*>(u"lblProposta"_s)->setText(QString::number(m_state.NumDomaCorrente));
    // done is deferred until after the show event, so the dialog closes from the event loop with
    // RisultatoTermina.
    if (!CaricaRiepilogo())
        QTimer::singleShot(0, this, [this] { done(RisultatoTermina); });
}

void frmAziendeInteressate::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        core::MostraAiuto(*m_services.ui, m_state, ContestoAiutoAziende);
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmAziendeInteressate::CaricaRiepilogo() {
    db::Recordset& rs = m_services.de->rsQryDomande();
    // Each step is tried again after a debug message; any other failure ends the program.
    const auto passo = [&](const std::function<db::Status()>& f) {
        // Example: with Debug set, a step that keeps failing shows its error ten times (tentativi
        // 0 to 9), and the eleventh failure falls through to the final messages. Without Debug,
        // the first failure does.
        for (int tentativi = 0;; ++tentativi) {
            const db::Status st = f();
            if (st.ok())
                return true;
            if (m_state.Debug && tentativi < 10) {
                m_services.ui->msgBox(st.text);
                continue;
            }
            // A value the totals refuse (an edition without its cost) is named, not taken for a
            // lost connection.
            if (st.code == db::ErrorCode::BadValue) {
                m_services.ui->msgBox(st.text + u"\r\nIl riepilogo non può essere mostrato."_s,
                                      ui::Buttons::Ok, ui::Icon::Critical, u"Errore di accesso ai dati"_s);
                return false;
            }
            m_services.ui->msgBox(u"Si è verificato un errore di connessione con la base dati.\r\n"
                                  u"Al fine di tutelare l'integrità dei dati, si rende necessario riavviare "
                                  u"l'applicativo."_s,
                                  ui::Buttons::Ok, ui::Icon::Information, u"Errore di accesso ai dati"_s);
            return false;
        }
    };
    rs.setUpdateCriteria(db::Recordset::UpdateCriteria::KeyOnly);
    // A recordset that is already open is reused; either way the filter then narrows it to the
    // current application's row.
    if (!passo([&] { return rs.isOpen() ? db::Status() : rs.open(); }))
        return false;
    if (!passo([&] { return rs.setFilter(filtroDomanda(m_state.NumDomaCorrente)); }))
        return false;

    // m_letti keeps the two columns as read. SalvaRiepilogo compares the stored row with them
    // before writing, and replaces them after each successful save.
    m_letti = {{u"NumAddetti"_s, rs.value(u"NumAddetti")}, {u"DimAzienda"_s, rs.value(u"DimAzienda")}};
    const QString dim = rs.value(u"DimAzienda").toString();
    // Any letter other than G, M, P or Y leaves every size option unchecked.
    if (dim == u"G"_s)
        m_optGrande->setChecked(true);
    else if (dim == u"M"_s)
        m_optMedia->setChecked(true);
    else if (dim == u"P"_s)
        m_optPiccola->setChecked(true);
    else if (dim == u"Y"_s)
        m_optMicro->setChecked(true);
    const db::Value addetti = rs.value(u"NumAddetti");
    // A null employee count shows as 0.
    m_txNumAddetti->setText(QString::number(addetti.isNull() ? 0 : addetti.toInt()));

    db::Connection& db = m_services.de->CorsiDB();
    const qint32 n = m_state.NumDomaCorrente;
    // A total that cannot be read takes the error path above, never shows as 0.
    data::Totale<qint64> corsi;
    data::Totale<qint64> allievi;
    data::Totale<double> costo;
    // The || stops at the first failing total: later totals are not read and none of the boxes is
    // filled.
    if (!passo([&] { return (corsi = data::ContaCorsi(db, n)).stato; }) ||
        !passo([&] { return (allievi = data::TotaleAllievi(db, n)).stato; }) ||
        !passo([&] { return (costo = data::TotaleCostoCorsi(db, n)).stato; }))
        return false;
    m_txtTotCorsi->setText(QString::number(corsi.valore));
    m_txtTotAllievi->setText(QString::number(allievi.valore));
    m_txtTotSpesaCorsi->setText(core::formatNumber(costo.valore, u"##,##0.00"));
    return true;
}

bool frmAziendeInteressate::SalvaRiepilogo() {
    db::Recordset& rs = m_services.de->rsQryDomande();
    // Each pass reopens the recordset if an earlier save closed it, then filters it again. The
    // loop ends only on success, on a transmitted application, or when the user declines to retry.
    for (;;) {
        db::Status st;
        if (!rs.isOpen()) {
            rs.setUpdateCriteria(db::Recordset::UpdateCriteria::KeyOnly);
            st = rs.open();
        }
        if (st.ok())
            st = rs.setFilter(filtroDomanda(m_state.NumDomaCorrente));
        // DenomPFP keeps the designation given at creation: the printed documents use it.
        db::Connection& conn = m_services.de->CorsiDB();
        // The key by which checkUnchanged and checkWritable find the row in Domande.
        const db::Fields chiave{{u"NumDoma"_s, qint64(m_state.NumDomaCorrente)}};
        db::Fields scritti;
        if (st.ok())
            st = data::ScriviInDomanda(conn, m_state.NumDomaCorrente, [&] {
                // Each save closes the recordset and the next one reads the row again, maybe with
                // another workstation's change: the window's own reading decides, not that read. A
                // row gone since the reading is told as on the first save (no column to compare:
                // only whether the row is there).
                db::Status s;
                if (rs.eof() && !m_letti.empty())
                    s = db::checkUnchanged(conn, u"Domande"_s, chiave, {});
                if (s.ok())
                    s = rs.setValue(u"NumAddetti", m_txNumAddetti->text());
                // DimAzienda is written as "0" on every save, whichever size option is checked.
                if (s.ok())
                    s = rs.setValue(u"DimAzienda", u"0"_s);
                // scritti takes the values now set in the recordset for the same columns as
                // m_letti. After a successful update it becomes the new m_letti, so the next save
                // compares against this write.
                for (const auto& letto : m_letti)
                    scritti.emplace_back(letto.first, rs.value(letto.first));
                // An empty m_letti skips both comparisons.
                if (s.ok() && !m_letti.empty())
                    s = db::checkWritable(conn, u"Domande"_s, chiave, m_letti, scritti);
                if (s.ok())
                    s = rs.update();
                return s;
            });
        if (st.ok()) {
            m_letti = std::move(scritti);
            // Closing the recordset makes the next save reopen it and read the row again.
            rs.close();
            return true;
        }
        // A refusal because the application was transmitted is shown and ends the save without a
        // retry prompt; the window stays open.
        if (data::RifiutoDomandaBloccata(st)) {
            rs.cancelUpdate();
            rs.close();
            m_services.ui->msgBox(st.text, ui::Buttons::Ok, ui::Icon::Information,
                                  u"Sezione 2 - Aziende Interessate"_s);
            return false;
        }
        // Any other failure asks whether to retry, and the pending values are discarded either
        // way. Declining closes the window.
        const bool riprova = ui::chiediRiprovaAggiornamento(*m_services.ui, st, u"Accesso concorrente"_s);
        rs.cancelUpdate();
        if (!riprova) {
            rs.close();
            reject();
            return false;
        }
    }
}

void frmAziendeInteressate::Toolbar_ButtonClick(const QString& chiave) {
    if (chiave == u"Salva"_s) {
        // Covers a click reaching here while Salva is disabled, as it is for a locked application.
        if (!pulsante(u"Salva"_s)->isEnabled())
            return;
        // SalvaRiepilogo shows its own messages on failure; only success is announced here.
        if (SalvaRiepilogo())
            m_services.ui->msgBox(u"Salvataggio effettuato con successo."_s, ui::Buttons::Ok,
                                  ui::Icon::Information, u"Salvataggio dati"_s);
    } else if (chiave == u"Esci"_s) {
        reject();
    } else if (chiave == u"Aiuto"_s) {
        core::MostraAiuto(*m_services.ui, m_state, ContestoAiutoAziende);
    }
}

// Type B, with or without a trailing blank, clashes when any edition of the application has
// CodAzione '04'. Type C clashes when any edition has another code. Every other type never
// clashes.
bool frmAziendeInteressate::TipologiaIncompatibile(const QString& tipo) const {
    QString sql;
    if (tipo == u"B"_s || tipo == u"B "_s)
        sql = u"SELECT COUNT(*) FROM CorsiProp WHERE NumDoma=? AND CodAzione='04'"_s;
    else if (tipo == u"C"_s || tipo == u"C "_s)
        sql = u"SELECT COUNT(*) FROM CorsiProp WHERE NumDoma=? AND CodAzione<>'04'"_s;
    else
        return false;
    return m_services.de->CorsiDB().scalar(sql, {m_state.NumDomaCorrente}).toInt() > 0;
}

} // namespace applicant
