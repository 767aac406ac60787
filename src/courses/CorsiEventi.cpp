// The classification lists' cascade and the field events of the sheet.
#include "courses/Corsi.h"
#include "courses/CorsiSchede.h"
#include "courses/RoutineScheda.h"
#include "courses/SpeseLavoro.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "data/DE.h"

#include "platform/ui/ErroreComune.h"
#include "platform/ui/MaskedDateEdit.h"
#include "platform/ui/PictureButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

// Writes a text only when it differs, so that chains of change events end.
void imposta(QLineEdit* box, const QString& testo) {
    if (box->text() != testo)
        box->setText(testo);
}

} // namespace

// Each connect is made without Qt::UniqueConnection, so this wiring must run once per dialog or
// every handler would fire once per call.
void Corsi::collegaEventi() {
    SchedaClassificazione& t0 = *m_tab0;
    SchedaPartecipanti& t1 = *m_tab1;
    SchedaDurata& t2 = *m_tab2;

    // The three classification lists form a cascade: each handler refills the next list and then
    // calls that list's handler itself, from axis down to action.
    connect(t0.cmbAsse, &QComboBox::currentIndexChanged, this, [this] { cmbAsse_Click(); });
    connect(t0.cmbMisura, &QComboBox::currentIndexChanged, this, [this] { cmbMisura_Click(); });
    connect(t0.cmbAzione, &QComboBox::currentIndexChanged, this, [this] { cmbAzione_Click(); });
    connect(t0.cmbMacrocorso, &QComboBox::currentIndexChanged, this, [this] { cmbMacrocorso_Click(); });
    // The heading label mirrors the edition's name as it is typed.
    connect(t0.txtDenCorso, &QLineEdit::textChanged, m_lblDenCorso, &QLabel::setText);

    for (QLineEdit* b : t1.txtNumAll)
        connect(b, &QLineEdit::textChanged, this, [this] { txtNumAll_Change(); });
    // Each duration box passes its own index, so the handler reformats only the box that changed.
    for (int i = 0; i < int(t2.txtDurataOre.size()); ++i)
        connect(t2.txtDurataOre[i], &QLineEdit::textChanged, this, [this, i] { txtDurataOre_Change(i); });
    connect(t2.txtNumGGviaggio, &QLineEdit::textChanged, this, [this] { txtNumGGviaggio_Change(); });

    connect(t1.chkGISI, &QCheckBox::toggled, this, [this] { chkGISI_Click(); });
    connect(t2.chkSLSI, &QCheckBox::toggled, this, [this] { chkSLSI_Click(); });
    connect(t2.chkSLNO, &QCheckBox::toggled, this, [this] { chkSLNO_Click(); });
    connect(t2.chkPreSI, &QCheckBox::toggled, this, [this] { chkPreSI_Click(); });

    // Entering a count empties a zero; leaving it empty puts the zero back; leaving an
    // expense input recomputes the lines.
    for (QWidget* w : std::initializer_list<QWidget*>{
             t1.txtNumAll[0], t1.txtNumAll[1], t1.txtNumAll[2], t1.txtNumAll[3], t1.txtNumAll[4],
             t2.txtDurataOre[0], t2.txtDurataOre[1], t2.txtNumGGviaggio, t2.txtNumAllSostLing, t0.cmbAzione,
             t0.cmbFasciaKm, t0.cmbSpeseViaggi})
        w->installEventFilter(this);

    connect(m_SSTab1, &QTabWidget::currentChanged, this, [this](int i) { SSTab1_Click(i); });
    connect(m_cmdFirst, &QToolButton::clicked, this, [this] { Naviga(u"Primo"_s); });
    connect(m_cmdPrevious, &QToolButton::clicked, this, [this] { Naviga(u"Precedente"_s); });
    connect(m_cmdNext, &QToolButton::clicked, this, [this] { Naviga(u"Successivo"_s); });
    connect(m_cmdLast, &QToolButton::clicked, this, [this] { Naviga(u"Ultimo"_s); });
    connect(m_cmdVai, &QToolButton::clicked, this, [this] { cmdVai_Click(); });
    connect(m_cmdSalva, &QToolButton::clicked, this, [this] { cmdSalva_Click(); });
    connect(m_cmdInserisci, &QToolButton::clicked, this, [this] { cmdInserisci_Click(); });
    connect(m_cmdEsci, &QToolButton::clicked, this, [this] { cmdEsci_Click(); });
    connect(m_cmdElimina, &QToolButton::clicked, this, [this] { cmdElimina_Click(); });
    connect(m_cmdStampa, &QToolButton::clicked, this, [this] { cmdStampa_Click(); });
    connect(m_cmdAiuto, &QToolButton::clicked, this, [this] { m_services.ui->showHelp(m_ContestoAiuto); });
    // F1 opens the same help context as the help button, and follows the context the tab change
    // sets.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { m_services.ui->showHelp(m_ContestoAiuto); });
    connect(m_cmdTest, &QToolButton::clicked, this, [this] { cmdTest_Click(); });
}

bool Corsi::eventFilter(QObject* watched, QEvent* e) {
    // Only focus changes are handled. Every event, focus or not, is still passed to the base
    // filter, so nothing is consumed here.
    if (e->type() != QEvent::FocusIn && e->type() != QEvent::FocusOut)
        return QDialog::eventFilter(watched, e);
    SchedaPartecipanti& t1 = *m_tab1;
    SchedaDurata& t2 = *m_tab2;
    auto* box = qobject_cast<QLineEdit*>(watched);
    // The combo boxes cast to null, so they never count as counts. They are also never passed to
    // CasellaNumericaFocus.
    const bool conteggio =
        box && (std::find(t1.txtNumAll.begin(), t1.txtNumAll.end(), box) != t1.txtNumAll.end() ||
                std::find(t2.txtDurataOre.begin(), t2.txtDurataOre.end(), box) != t2.txtDurataOre.end());
    if (e->type() == QEvent::FocusIn) {
        // On entry, the count boxes and the travel-days box are handed to CasellaNumericaFocus
        // together with the lock flag.
        if (conteggio || box == t2.txtNumGGviaggio)
            CasellaNumericaFocus(box, true, m_state.DomandaBloccata);
        return QDialog::eventFilter(watched, e);
    }
    if (conteggio || box == t2.txtNumAllSostLing)
        CasellaNumericaFocus(box, false, m_state.DomandaBloccata);
    // The totals of participants are derived: leaving them recomputes nothing.
    if (box != t1.txtNumAll[3] && box != t1.txtNumAll[4])
        ricalcolaSpeseSeVariate();
    return QDialog::eventFilter(watched, e);
}

void Corsi::impostaCertificazioni(const Lista& voci) {
    caricaLista(m_tab1->cmbCert, voci);
    // The action's one certification is already the chosen one.
    if (voci.size() > 1)
        m_tab1->cmbCert->setCurrentIndex(1);
}

void Corsi::apriListaRiempita(const QComboBox* scelta, QComboBox* riempita) {
    // A choice made on an open list leaves the list it refilled on its empty entry: the user
    // must be able to open it (a stored edition keeps its listed codes closed otherwise).
    if (!m_caricamento && !m_state.DomandaBloccata && scelta->isEnabled())
        riempita->setEnabled(true);
}

void Corsi::cmbAsse_Click() {
    Lista voci;
    // IniMisura is retried through riprovaFinche until it succeeds or the user gives up. Giving up
    // leaves the measure list, and every list below it, with its old entries.
    if (!ui::riprovaFinche(*m_services.ui, u"IniMisura"_s, [&] { return IniMisura(db(), voci); }).ok())
        return;
    caricaLista(m_tab0->cmbMisura, voci);
    apriListaRiempita(m_tab0->cmbAsse, m_tab0->cmbMisura);
    cmbMisura_Click();
}

void Corsi::cmbMisura_Click() {
    Lista voci;
    // As with the measures: if the user gives up, the action list and the recipients keep their
    // previous entries.
    if (!ui::riprovaFinche(*m_services.ui, u"IniAzione"_s, [&] { return IniAzione(db(), voci); }).ok())
        return;
    caricaLista(m_tab0->cmbAzione, voci);
    apriListaRiempita(m_tab0->cmbMisura, m_tab0->cmbAzione);
    cmbAzione_Click();
}

void Corsi::cmbAzione_Click() {
    SchedaClassificazione& t0 = *m_tab0;
    SchedaDurata& t2 = *m_tab2;
    SceltaAzione scelta;
    if (!ui::riprovaFinche(*m_services.ui, u"IniDesta"_s, [&] {
             return cmbAzione_Scelta(db(), t0.cmbAsse->currentText(), t0.cmbMisura->currentText(),
                                     t0.cmbAzione->currentText(), scelta);
         }).ok())
        return;
    // The action key is stored before any early return, so AzioneTirocinio and later expense
    // inputs see the new action even when the lines are not rebuilt.
    m_ChiaveAzione = scelta.chiave;
    caricaLista(m_tab1->cmbDest, scelta.destinatari);
    apriListaRiempita(t0.cmbAzione, m_tab1->cmbDest);
    if (scelta.certificazioni)
        impostaCertificazioni(*scelta.certificazioni);
    // The captions are looked up from the first two characters of the action's text, trimmed: an
    // entry starting "7 " gives the key "7". When there are no captions, the three labels keep
    // their previous text.
    if (const auto d = didascalieAttivita(t0.cmbAzione->currentText().left(2).trimmed())) {
        t2.lblPercorso->setText(d->percorso);
        t2.lblATTIVITA->setText(d->attivita);
        t2.lblMinMaxGG->setText(d->minMaxGG);
    }
    // The language-support count belongs to the placement action only.
    const bool tirocinio = AzioneTirocinio(m_ChiaveAzione);
    t2.txtNumAllSostLing->setVisible(tirocinio);
    t2.lblSostLing->setVisible(tirocinio);
    // While an edition is being put on the sheet its own stored lines follow.
    if (m_state.DomandaBloccata || m_caricamento)
        return;
    const qint32 sede = qint32(m_state.SedeCorrente.toInt());
    const EdizioneSpese ed{m_state.NumDomaCorrente, sede, m_state.CorsoCorrente};
    const AzioneScelta az{t0.cmbAsse->currentText(), t0.cmbMisura->currentText(),
                          t0.cmbAzione->currentText()};
    bool altra = false;
    // Only a stored edition with a known action key asks whether its lines belong to another
    // action. A failed query stops the handler without a message.
    if (!m_state.CorsoCorrente.isEmpty() && !m_ChiaveAzione.isEmpty()) {
        core::MsgDebug(*m_services.ui, m_state, u"LeggiAzioneSpesa - verificare"_s);
        if (db::Status st = SpeseDiAltraAzione(db(), ed, az, altra); !st.ok())
            return;
    }
    // RicostruisciSpeseAzione decides from the lock, the other-action flag, the new-edition flag,
    // the course and the key whether the lines are rebuilt. A false result leaves them untouched.
    if (!RicostruisciSpeseAzione(m_state.DomandaBloccata, altra, m_stato.NuovaEdizione, m_state.CorsoCorrente,
                                 m_ChiaveAzione))
        return;
    if (m_state.Debug)
        m_services.ui->msgBox(
            u"da verificare molto bene (deve essere richiamato solo su INSERIMENTO o MODIFICA)"_s,
            ui::Buttons::Ok, ui::Icon::Information, u"Messaggio visibile solo in debug"_s);
    // The order matters: the template lines are loaded first, then computed from these inputs,
    // then shown. A failed template load stops before the computation. A failed computation is
    // reported, and the grid is still shown.
    const IngressiSpesa in = ingressiScheda();
    if (db::Status st = CaricaSpeseModello(db(), ed, az); !st.ok()) {
        m_services.ui->msgBox(ui::testoErrore(st), ui::Buttons::Ok, ui::Icon::Exclamation,
                              u"CaricaSpeseModello"_s);
        return;
    }
    if (db::Status st = CalcolaSpese(db(), ed, in); !st.ok())
        m_services.ui->msgBox(st.text, ui::Buttons::Ok, ui::Icon::Exclamation, u"CalcolaSpese"_s);
    mostraGrigliaSpese(u"CaricaGrigliaSpese"_s);
}

void Corsi::cmbMacrocorso_Click() {
    QComboBox* l = m_tab0->cmbMacrocorso;
    // An empty entry only clears the current macrocourse id to 0: the fields copied earlier stay
    // on the sheet.
    if (l->currentText().isEmpty()) {
        m_state.IdMacrocorsoCorrente = 0;
        return;
    }
    if (m_stato.NuovaEdizione) {
        // The entry's id is its item data, never cut out of its text. The list and the id change
        // only with a complete copy; otherwise the list goes back to the macrocourse shown.
        if (!caricaMacrocorso(qint32(l->currentData().toString().toInt()))) {
            // The blocker keeps the restore from running this handler again. If the previous id is
            // not listed, index 0 is shown.
            const QSignalBlocker b(l);
            l->setCurrentIndex(std::max(0, l->findData(QString::number(m_state.IdMacrocorsoCorrente))));
        }
        return;
    }
    // A stored edition keeps its fields, and only the options the macrocourse allows are opened.
    AbilitaOpzioniModello();
}

void Corsi::AbilitaOpzioniModello() {
    // A locked application keeps every input read-only.
    if (m_state.DomandaBloccata)
        return;
    bool sostegno = false;
    bool accompagnatori = false;
    // If either query fails, the enabled state of all three inputs is left as it was.
    if (db::Status st = PrevistoSostegnoLinguistico(db(), m_state.IdMacrocorsoCorrente, sostegno); !st.ok())
        return;
    if (db::Status st = PrevistiAccompagnatori(db(), m_state.IdMacrocorsoCorrente, accompagnatori); !st.ok())
        return;
    m_tab2->txtNumAllSostLing->setEnabled(sostegno);
    m_tab1->chkGISI->setEnabled(accompagnatori);
    m_tab1->chkGINO->setEnabled(accompagnatori);
}

void Corsi::txtNumAll_Change() {
    auto& n = m_tab1->txtNumAll;
    // All five boxes fire this handler, the two totals included. Writing a total fires it again,
    // but the second pass computes the same values, and imposta then writes nothing, so the chain
    // ends. A total that calcolaTotali leaves unset keeps its box as it is.
    const TotaliPartecipanti t = calcolaTotali(n[0]->text(), n[1]->text(), n[2]->text());
    if (t.tutorAccompagnatori)
        imposta(n[4], QString::number(*t.tutorAccompagnatori));
    if (t.totale)
        imposta(n[3], QString::number(*t.totale));
}

void Corsi::txtDurataOre_Change(int i) {
    // Reformatting can change the text and fire this handler again. The total duration is then
    // recomputed from the current text.
    RiformattaDurata(m_tab2->txtDurataOre[i]);
    txtNumGGviaggio_Change();
}

void Corsi::txtNumGGviaggio_Change() {
    SchedaDurata& t2 = *m_tab2;
    // A result of nullopt, such as unreadable input, leaves the total duration box unchanged.
    if (const std::optional<int> totale =
            durataTotale(t2.txtNumGGviaggio->text(), t2.txtDurataOre[0]->text()))
        imposta(t2.txtDurataOre[1], QString::number(*totale));
}

void Corsi::chkGISI_Click() {
    RispostaGI(m_tab1->chkGISI, m_tab1->txtNumAll[2], m_state.DomandaBloccata);
}

void Corsi::chkSLSI_Click() {
    SchedaDurata& t2 = *m_tab2;
    // Both Yes and No make the same call, because RispostaSL reads the two boxes itself to decide.
    RispostaSL(t2.chkSLSI, t2.chkSLNO, t2.txtDurataOre[1], m_state.DomandaBloccata, true);
}

void Corsi::chkSLNO_Click() {
    SchedaDurata& t2 = *m_tab2;
    RispostaSL(t2.chkSLSI, t2.chkSLNO, t2.txtDurataOre[1], m_state.DomandaBloccata, true);
}

void Corsi::chkPreSI_Click() {
    SchedaDurata& t2 = *m_tab2;
    // The frame, the three text boxes and the two dates are passed together, so RispostaPre can
    // open or close the whole previous-application block from the Yes box and the lock flag.
    RispostaPre(t2.chkPreSI, t2.FraPrec, {t2.txtBando, t2.txtAutorita, t2.txtMisura},
                {t2.mskDataPresentazione, t2.mskDataScadenza}, m_state.DomandaBloccata);
}

} // namespace courses
