// The earlier sheet's frame: header, six tabs and the toolbar.
#include "legacy/Corsi13.h"
#include "legacy/GrigliePartner13.h"
#include "legacy/SchedaSpese13.h"
#include "legacy/SpeseCorsi13.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"

#include "platform/db/Connection.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskedDateEdit.h"
#include "platform/ui/PictureButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace legacy {

namespace {

template <typename W> W* nominato(W* w, const QString& nome) {
    w->setObjectName(nome);
    return w;
}

QComboBox* lista(const QString& nome) {
    auto* c = nominato(new QComboBox, nome);
    c->setEditable(false);
    return c;
}

QGroupBox* riquadro(const QString& titolo, QLayout* contenuto) {
    auto* g = new QGroupBox(titolo);
    g->setLayout(contenuto);
    return g;
}

} // namespace

namespace {

EdizioneSpese13 spese(const Edizione13& ed) {
    return {ed.numDoma, ed.sede, ed.corso, ed.idMacrocorso};
}

QString chiaveAzione(const Edizione13& ed) {
    return ed.codAzione.isEmpty() ? QString() : ed.codAsse + u'.' + ed.codMisura + u'.' + ed.codAzione;
}

// The five participant boxes as the stored counts give them (box 4: tutors of both kinds).
QStringList caselle(const Edizione13& ed) {
    QStringList l;
    for (int n : ed.numAll)
        l << QString::number(n);
    l << QString::number(ed.numAll[1] + ed.numAll[2]);
    return l;
}

} // namespace

db::Status SpeseCorso13::copiaRighe(db::Connection& db, const Edizione13& ed, double& totale) {
    const EdizioneSpese13 es = spese(ed);
    if (db::Status st = CopiaSpeseMacrocorso(db, es); !st.ok())
        return st;
    if (db::Status st = AggiornaGrigliaSpese(db, es, caselle(ed), chiaveAzione(ed)); !st.ok())
        return st;
    return LeggiTotaleEdizione(db, es, totale);
}

db::Status SpeseCorso13::ricalcolaRighe(db::Connection& db, const Edizione13& ed) {
    const EdizioneSpese13 es = spese(ed);
    const auto numeri = LeggiPartecipanti(caselle(ed));
    if (!numeri || !es.registrata())
        return db::Status::success();
    std::vector<RigaSpesa13> righe;
    if (db::Status st = LeggiRigheSpesa13(db, es, righe); !st.ok())
        return st;
    std::vector<RigaSpesa13> nuove = righe;
    CalcolaSpese13(nuove, *numeri, FinaleAzione(chiaveAzione(ed)));
    // Lines that already follow the counts are not written again.
    if (nuove == righe)
        return db::Status::success();
    return AggiornaGrigliaSpese(db, es, caselle(ed), chiaveAzione(ed));
}

db::Status SpeseCorso13::totale(db::Connection& db, const Edizione13& ed, double& totale) {
    return LeggiTotaleEdizione(db, spese(ed), totale);
}

db::Status SpeseCorso13::fuoriIntervallo(db::Connection& db, const Edizione13& ed, QString& righe) {
    return controllaSpese(db, spese(ed), righe);
}

db::Status SpeseCorso13::contaPartner(db::Connection& db, const Edizione13& ed, int& partner, int& soggetti) {
    qint64 p = 0, s = 0;
    if (db::Status st = ContaRecord(db, u"PartnerIntermediario"_s, spese(ed), p); !st.ok())
        return st;
    if (db::Status st = ContaRecord(db, u"SoggettiInteressati"_s, spese(ed), s); !st.ok())
        return st;
    partner = int(p);
    soggetti = int(s);
    return db::Status::success();
}

Corsi13::Corsi13(core::AppState& state, core::Services& services, QWidget* parent,
                 std::unique_ptr<SpeseCorso13> spese)
    : QDialog(parent)
    , m_state(state)
    , m_services(services)
    , m_spese(spese ? std::move(spese) : std::make_unique<SpeseCorso13>()) {
    setObjectName(u"Corsi13"_s);
    setWindowTitle(u"Sezione 3 - Caratteristiche dell'intervento"_s);
    costruisci();
    collegaEventi();
    Form_Load();
}

Corsi13::~Corsi13() = default;

void Corsi13::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_daChiudere) {
        QTimer::singleShot(0, this, [this] {
            m_chiusa = true;
            done(QDialog::Rejected);
        });
        return;
    }
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

db::Connection& Corsi13::db() const {
    return m_services.de->CorsiDB();
}

QWidget* Corsi13::pagina0() {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    txtDenCorso = nominato(new QLineEdit, u"txtDenCorso"_s);
    txtDenCorso->setReadOnly(true);
    txtDenSottotitolo = nominato(new QLineEdit, u"txtDenSottotitolo"_s);
    auto* den = new QGridLayout;
    den->addWidget(txtDenCorso, 0, 0, 1, 2);
    den->addWidget(new QLabel(u"Eventuale sottotitolo"_s), 1, 0);
    den->addWidget(txtDenSottotitolo, 1, 1);
    v->addWidget(riquadro(u" Denominazione dell'intervento"_s, den));

    cmbAsse = lista(u"cmbAsse"_s);
    cmbMisura = lista(u"cmbMisura"_s);
    cmbAzione = lista(u"cmbAzione"_s);
    auto* cl = new QGridLayout;
    cl->addWidget(new QLabel(u"Asse/ Obiettivo Specifico"_s), 0, 0);
    cl->addWidget(cmbAsse, 0, 1);
    cl->addWidget(new QLabel(u"Attività"_s), 1, 0);
    cl->addWidget(cmbMisura, 1, 1);
    cl->addWidget(new QLabel(u"Azione"_s), 2, 0);
    cl->addWidget(cmbAzione, 2, 1);
    v->addWidget(riquadro(u"Asse/ Obiettivo Specifico/ Attività/ Azione"_s, cl));

    cmbSpeseViaggi = lista(u"cmbSpeseViaggi"_s);
    auto* paese = new QVBoxLayout;
    paese->addWidget(cmbSpeseViaggi);
    v->addWidget(riquadro(u" Paese di destinazione"_s, paese));
    cmbMacrocorso = lista(u"cmbMacrocorso"_s);
    auto* macro = new QVBoxLayout;
    macro->addWidget(cmbMacrocorso);
    v->addWidget(riquadro(u"Macrocorso"_s, macro));
    v->addStretch();
    return p;
}

QWidget* Corsi13::pagina1() {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    cmbCert = lista(u"cmbCert"_s);
    auto* c = new QVBoxLayout;
    c->addWidget(cmbCert);
    v->addWidget(riquadro(u" Certificazione "_s, c));
    cmbDest = lista(u"cmbDest"_s);
    auto* d = new QVBoxLayout;
    d->addWidget(cmbDest);
    v->addWidget(riquadro(u" Tipologia Destinatari"_s, d));

    const std::array<std::pair<const char16_t*, const char16_t*>, 4> didascalie{{
        {u"n. Complessivo destinatari", u"(incluse le eventuali persone con bisogni speciali)"},
        {u"n. Complessivo tutor", u"(tenendo conto che per ogni edizione viene riconosciuto un solo tutor)"},
        {u"n. Complessivo tutor", u"per destinatari con bisogni speciali"},
        {u"n. Totale partecipanti edizione",
         u"(destinatari + tutor + tutor per persone con bisogni speciali)"},
    }};
    auto* g = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        txtNumAll[size_t(i)] = nominato(new QLineEdit, u"txtNumAll_%1"_s.arg(i));
        if (i < 4) {
            g->addWidget(new QLabel(QString::fromUtf16(didascalie[size_t(i)].first) + u'\n' +
                                    QString::fromUtf16(didascalie[size_t(i)].second)),
                         i, 0);
            g->addWidget(txtNumAll[size_t(i)], i, 1);
        }
    }
    txtNumAll[3]->setReadOnly(true);
    txtNumAll[4]->setVisible(false);
    chkGISI = nominato(new QCheckBox(u"SI"_s), u"chkGISI"_s);
    chkGINO = nominato(new QCheckBox(u"NO"_s), u"chkGINO"_s);
    g->addWidget(new QLabel(u"Si prevede la partecipazione di persone con bisogni speciali?"_s), 4, 0);
    auto* coppia = new QHBoxLayout;
    coppia->addWidget(chkGISI);
    coppia->addWidget(chkGINO);
    g->addLayout(coppia, 4, 1);
    v->addWidget(riquadro(u"Numero partecipanti"_s, g));
    v->addStretch();
    return p;
}

QWidget* Corsi13::pagina2() {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    lblPercorso = nominato(new QLabel(u"Tirocinio/Stage"_s), u"lblPercorso"_s);
    lblTipoPercorso = nominato(new QLabel(u"Attività formativa"_s), u"lblTipoPercorso"_s);
    chkSLSI = nominato(new QCheckBox(u"SI"_s), u"chkSLSI"_s);
    chkSLNO = nominato(new QCheckBox(u"NO"_s), u"chkSLNO"_s);
    auto* g = new QGridLayout;
    for (int i = 0; i < 2; ++i)
        txtDurataOre[size_t(i)] = nominato(new QLineEdit, u"txtDurataOre_%1"_s.arg(i));
    g->addWidget(new QLabel(u"Tipo percorso"_s), 0, 0);
    g->addWidget(lblPercorso, 0, 1);
    g->addWidget(new QLabel(u"Durata (in settimane)"_s), 0, 2);
    g->addWidget(txtDurataOre[0], 0, 3);
    g->addWidget(lblTipoPercorso, 1, 0);
    auto* sl = new QHBoxLayout;
    sl->addWidget(chkSLSI);
    sl->addWidget(chkSLNO);
    g->addLayout(sl, 1, 1);
    g->addWidget(new QLabel(u"Durata (in settimane)"_s), 1, 2);
    g->addWidget(txtDurataOre[1], 1, 3);
    v->addWidget(riquadro(u" Tipo Percorso"_s, g));

    chkPreSI = nominato(new QCheckBox(u"SI"_s), u"chkPreSI"_s);
    chkPreNo = nominato(new QCheckBox(u"NO"_s), u"chkPreNo"_s);
    txtBando = nominato(new QLineEdit, u"txtBando"_s);
    txtAutorita = nominato(new QLineEdit, u"txtAutorita"_s);
    txtMisura = nominato(new QLineEdit, u"txtMisura"_s);
    mskDataPresentazione = nominato(new ui::MaskedDateEdit, u"mskDataPresentazione"_s);
    mskDataScadenza = nominato(new ui::MaskedDateEdit, u"mskDataScadenza"_s);
    auto* prec = new QGridLayout;
    prec->addWidget(new QLabel(u"Bando di riferimento"_s), 0, 0);
    prec->addWidget(txtBando, 0, 1);
    prec->addWidget(new QLabel(u"Autorità a cui è stata presentata"_s), 1, 0);
    prec->addWidget(txtAutorita, 1, 1);
    prec->addWidget(new QLabel(u"Misura collegata"_s), 2, 0);
    prec->addWidget(txtMisura, 2, 1);
    prec->addWidget(new QLabel(u"Data di presentazione dell'istanza"_s), 3, 0);
    prec->addWidget(mskDataPresentazione, 3, 1);
    prec->addWidget(new QLabel(u"Data di scadenza di presentazione (Call)"_s), 4, 0);
    prec->addWidget(mskDataScadenza, 4, 1);
    FraPrec = nominato(riquadro(u"In caso di risposta affermativa compilare tutti i seguenti campi"_s, prec),
                       u"FraPrec"_s);
    auto* f7 = new QVBoxLayout;
    f7->addWidget(
        new QLabel(u"Per questo intervento e per gli stessi destinatari è già stata presentata richiesta "
                   u"di finanziamento ad altre autorità pubbliche?"_s));
    auto* pre = new QHBoxLayout;
    pre->addWidget(chkPreSI);
    pre->addWidget(chkPreNo);
    f7->addLayout(pre);
    f7->addWidget(FraPrec);
    auto* frame7 = new QGroupBox;
    frame7->setLayout(f7);
    v->addWidget(frame7);
    v->addStretch();
    return p;
}

QWidget* Corsi13::pagina4() {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* lp = new QVBoxLayout;
    GrdPartner = nominato(new ui::DataGrid, u"GrdPartner"_s);
    lp->addWidget(GrdPartner);
    auto* b = new QHBoxLayout;
    CmdInsPartner = nominato(new ui::PictureButton(u"Aggiungi riga"_s, QString()), u"CmdInsPartner"_s);
    CmdModPartner = nominato(new ui::PictureButton(u"Modifica riga"_s, QString()), u"CmdModPartner"_s);
    CmdCancPartner = nominato(new ui::PictureButton(u"Elimina riga"_s, QString()), u"CmdCancPartner"_s);
    for (QWidget* w : {CmdInsPartner, CmdModPartner, CmdCancPartner})
        b->addWidget(w);
    lp->addLayout(b);
    lp->addWidget(
        new QLabel(u"N.B.: Compilare tante sezioni 2.3 quanti sono i partner intermediari all'estero "
                   u"coinvolti nell'organizzazione dell'edizione"_s));
    paginaPartner =
        nominato(riquadro(u"Dati relativi alla sede del Partner Intermediario all'estero di riferimento "
                          u"per l'Edizione"_s,
                          lp),
                 u"Frame11"_s);
    v->addWidget(paginaPartner);
    static constexpr std::array<const char16_t*, 6> testi{
        u"La partecipazione femminile è assicurata e rappresenta almeno il 50% dei destinatari ",
        u"L'intervento favorisce la perequazione tra i generi nella scelta di percorsi professionali "
        u"caratterizzati "
        u"al maschile o a femminile",
        u"E' assicurata la partecipazione di destinatari disabili all'intervento",
        u"L'intervento è volto a sensibilizzare i partecipanti in merito alle tematiche dello sviluppo "
        u"sostenibile ",
        u"L' intervento è connesso ad accordi quadro di collaborazione tra la Regione Lorvenia e altre "
        u"regioni, con "
        u"priorità alle regioni europee",
        u"L' intervento assicura condizioni di reciprocità nell'accoglienza di soggetti in mobilità ",
    };
    auto* c = new QVBoxLayout;
    c->addWidget(new QLabel(u"-RISPONDENZA AI PRINCIPI ORIZZONTALI COMUNITARI E ALLA PRIORITA' GENERALI"_s));
    for (int k = 0; k < 6; ++k) {
        chkPOC[size_t(k)] =
            nominato(new QCheckBox(QString::fromUtf16(testi[size_t(k)])), u"chkPOC_%1"_s.arg(k));
        c->addWidget(chkPOC[size_t(k)]);
    }
    txtEstremiAccordo = nominato(new QLineEdit, u"txtEstremiAccordo"_s);
    c->addWidget(
        new QLabel(u"Indicare gli estremi dell’accordo quadro di collaborazione tra la Regione Lorvenia e le "
                   u"altre Regioni europee con i riferimenti dell’Assessorato e Direzione regionale che l’ha "
                   u"stipulato"_s));
    c->addWidget(txtEstremiAccordo);
    v->addWidget(riquadro(u" CARATTERISTICHE SPECIFICHE DELL'INTERVENTO "_s, c));
    return p;
}

void Corsi13::costruisci() {
    auto* v = new QVBoxLayout(this);
    auto* testa = new QHBoxLayout;
    testa->addWidget(new QLabel(u"Domanda"_s));
    testa->addWidget(nominato(new QLabel(QString::number(m_state.NumDomaCorrente)), u"lblProposta"_s));
    testa->addWidget(nominato(new QLabel(m_state.GrupOpeCorrente), u"lblGrOpe"_s));
    testa->addWidget(nominato(new QLabel(m_state.OperatoreCorrente), u"lblOpe"_s));
    testa->addWidget(nominato(new QLabel(m_state.DenominazioneOPCorrente), u"lblDenOpe"_s));
    testa->addWidget(new QLabel(u"Progr."_s));
    lblCorso = nominato(new QLabel(u" ---- "_s), u"lblCorso"_s);
    lblDenCorso = nominato(new QLabel, u"lblDenCorso"_s);
    testa->addWidget(lblCorso);
    testa->addWidget(lblDenCorso, 1);
    v->addWidget(riquadro(u"Domanda e corso selezionati"_s, testa));

    SSTab1 = nominato(new QTabWidget, u"SSTab1"_s);
    SSTab1->addTab(pagina0(), u"Sez. 2.1"_s);
    SSTab1->addTab(pagina1(), u"Sez. 2.1"_s);
    SSTab1->addTab(pagina2(), u"Sez. 2.1"_s);
    schedaSpese = new SchedaSpese13(m_state, m_services);
    paginaSpese = schedaSpese;
    lblTotale = schedaSpese->lblTotale;
    SSTab1->addTab(paginaSpese, u"Sez. 2.2"_s);
    SSTab1->addTab(pagina4(), u"Sez. 2.3"_s);
    paginaSoggetti = new QWidget;
    paginaSoggetti->setObjectName(u"Frame12"_s);
    {
        auto* l = new QVBoxLayout(paginaSoggetti);
        GrdSoggetti = nominato(new ui::DataGrid, u"GrdSoggetti"_s);
        l->addWidget(GrdSoggetti);
        auto* b = new QHBoxLayout;
        CmdInsSoggetto = nominato(new ui::PictureButton(u"Aggiungi riga"_s, QString()), u"CmdInsSoggetto"_s);
        CmdModSoggetto = nominato(new ui::PictureButton(u"Modifica riga"_s, QString()), u"CmdModSoggetto"_s);
        CmdCancSoggetto = nominato(new ui::PictureButton(u"Elimina riga"_s, QString()), u"CmdCancSoggetto"_s);
        for (QWidget* w : {CmdInsSoggetto, CmdModSoggetto, CmdCancSoggetto})
            b->addWidget(w);
        l->addLayout(b);
        l->addWidget(new QLabel(u"N.B.: Compilare tante sezioni 2.4 quanti sono i soggetti coinvolti "
                                u"nell'organizzazione dell'edizione"_s));
    }
    SSTab1->addTab(paginaSoggetti, u"Sez. 2.4"_s);
    grigliaPartner = GrigliaPartner13(
        m_state, m_services, {GrdPartner, CmdInsPartner, CmdModPartner, CmdCancPartner},
        [this] { return InserisciCorso(); }, this);
    grigliaSoggetti = GrigliaSoggetti13(
        m_state, m_services, {GrdSoggetti, CmdInsSoggetto, CmdModSoggetto, CmdCancSoggetto},
        [this] { return InserisciCorso(); }, this);
    v->addWidget(SSTab1, 1);

    auto* barra = new QHBoxLayout;
    const auto pulsante = [&](const QString& nome, const QString& suggerimento) {
        auto* b = nominato(new QPushButton(suggerimento), nome);
        b->setToolTip(suggerimento);
        b->setAutoDefault(false);
        barra->addWidget(b);
        return b;
    };
    cmdFirst = pulsante(u"cmdFirst"_s, u"Primo Corso"_s);
    cmdPrevious = pulsante(u"cmdPrevious"_s, u"Corso Precedente"_s);
    cmdNext = pulsante(u"cmdNext"_s, u"Corso Successivo"_s);
    cmdLast = pulsante(u"cmdLast"_s, u"Ultimo Corso"_s);
    cmdVai = pulsante(u"cmdVai"_s, u"Vai al Corso"_s);
    cmdAiuto = pulsante(u"cmdAiuto"_s, u"Aiuto"_s);
    cmdInserisci = pulsante(u"cmdInserisci"_s, u"Inserisci Nuovo Corso"_s);
    cmdDuplica = pulsante(u"cmdDuplica"_s, u"Duplica Corso"_s);
    cmdStampa = pulsante(u"cmdStampa"_s, u"Stampa Bozza del Corso"_s);
    cmdElimina = pulsante(u"cmdElimina"_s, u"Cancella Corso"_s);
    cmdSalva = pulsante(u"cmdSalva"_s, u"Salva Corso"_s);
    cmdEsci = pulsante(u"cmdEsci"_s, u"Esci dalla Scheda Corso"_s);
    v->addLayout(barra);
}

void ApriCorsi13(core::AppState& state, core::Services& services, QWidget* parent) {
    Corsi13 w(state, services, parent);
    if (!w.daChiudere())
        services.ui->showModal(&w);
    state.ChiamanteSelezione = u"Main"_s;
}

} // namespace legacy
