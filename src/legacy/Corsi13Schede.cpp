// The earlier sheet's six tab pages, built with the form builder.
#include "legacy/Corsi13.h"

#include "courses/PezziSchede.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MaskedDateEdit.h"
#include "platform/ui/PictureButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace legacy {

namespace {

using Box = ui::FormBuilder::Box;
using courses::cornice;
using courses::pulsantiRiga;
using courses::rigaSiNo;

// A count box (4 characters) or a duration box (5), right-aligned, digits and comma only.
Box numerico(int lunghezza) {
    // Both kinds share width 60 and right alignment, and only maxLength tells them apart, so a
    // change here reaches every count box on page 1 and both duration boxes on page 2.
    return Box{.maxLength = lunghezza,
               .width = 60,
               .alignment = Qt::AlignRight,
               .filter = ui::FiltroTasti::Numerico};
}

// A caption in two lines, as the participant boxes have them.
QLabel* dueRighe(const ui::FormBuilder& f, QWidget* parent, const QString& prima, const QString& seconda) {
    // The newline makes the label show the two halves on separate lines; the participant captions
    // pass their explanation as the second half.
    return f.label(parent, prima + u'\n' + seconda);
}

// Word wrap lets a long question or note break across lines inside its frame instead of setting
// the frame's width.
QLabel* nota(const ui::FormBuilder& f, QWidget* parent, const QString& testo) {
    QLabel* n = f.label(parent, testo);
    n->setWordWrap(true);
    return n;
}

} // namespace

// Builds the page for the name, the classification lists, the destination country and the
// macrocourse. The widgets land in the sheet's members, so this page must be built before
// collegaEventi connects their signals.
QWidget* Corsi13::pagina0(const ui::FormBuilder& f) {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);

    auto* f1 = cornice(p, u" Denominazione dell'intervento"_s, u"Frame1"_s);
    auto* g1 = new QGridLayout(f1);
    // Filled from the macrocourse: the user never types it.
    txtDenCorso = f.box(f1, u"txtDenCorso"_s,
                        Box{.maxLength = 255, .filter = ui::FiltroTasti::Maiuscolo, .locked = true});
    txtDenSottotitolo = f.box(f1, u"txtDenSottotitolo"_s, Box{.maxLength = 255});
    // The name spans both columns of row 0 because it has no caption of its own; the subtitle's
    // row pairs a caption with its box.
    g1->addWidget(txtDenCorso, 0, 0, 1, 2);
    g1->addWidget(f.label(f1, u"Eventuale sottotitolo"_s), 1, 0);
    g1->addWidget(txtDenSottotitolo, 1, 1);
    v->addWidget(f1);

    auto* f5 = cornice(p, u"Asse/ Obiettivo Specifico/ Attività/ Azione"_s, u"Frame5"_s);
    auto* g5 = new QGridLayout(f5);
    // These three lists form the cascade collegaEventi wires: a choice in one resets the lists
    // below it to their empty entry, and the action's change reloads cmbDest and the route labels
    // on page 2.
    cmbAsse = f.list(f5, u"cmbAsse"_s, 60);
    cmbMisura = f.list(f5, u"cmbMisura"_s, 60);
    cmbAzione = f.list(f5, u"cmbAzione"_s, 60);
    g5->addWidget(f.label(f5, u"Asse/ Obiettivo Specifico"_s), 0, 0);
    g5->addWidget(cmbAsse, 0, 1);
    g5->addWidget(f.label(f5, u"Attività"_s), 1, 0);
    g5->addWidget(cmbMisura, 1, 1);
    g5->addWidget(f.label(f5, u"Azione"_s), 2, 0);
    g5->addWidget(cmbAzione, 2, 1);
    // Only the list column stretches, so the captions keep their width and the lists take the
    // extra space.
    g5->setColumnStretch(1, 1);
    v->addWidget(f5);

    auto* f8 = cornice(p, u" Paese di destinazione"_s, u"Frame8"_s);
    auto* l8 = new QHBoxLayout(f8);
    cmbSpeseViaggi = f.list(f8, u"cmbSpeseViaggi"_s, 30);
    l8->addWidget(cmbSpeseViaggi);
    // The trailing stretch keeps the country list at its own width, on the left.
    l8->addStretch();
    v->addWidget(f8);

    auto* f9 = cornice(p, u"Macrocorso"_s, u"Frame9"_s);
    auto* l9 = new QHBoxLayout(f9);
    // On a new course, choosing here fills the name, the three lists, the country, certification,
    // recipients, the GI pair and the durations. The stretch factor lets this list fill its frame,
    // unlike the country list.
    cmbMacrocorso = f.list(f9, u"cmbMacrocorso"_s, 60);
    l9->addWidget(cmbMacrocorso, 1);
    v->addWidget(f9);
    // The final stretch keeps the frames packed at the top of the page.
    v->addStretch();
    return p;
}

// Builds the certification and recipient lists, the participant counts and the question on people
// with special needs.
QWidget* Corsi13::pagina1(const ui::FormBuilder& f) {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);

    auto* f10 = cornice(p, u" Certificazione "_s, u"Frame10"_s);
    auto* l10 = new QHBoxLayout(f10);
    cmbCert = f.list(f10, u"cmbCert"_s, 40);
    l10->addWidget(cmbCert);
    l10->addStretch();
    v->addWidget(f10);

    auto* f3 = cornice(p, u" Tipologia Destinatari"_s, u"Frame3"_s);
    auto* l3 = new QHBoxLayout(f3);
    cmbDest = f.list(f3, u"cmbDest"_s, 40);
    l3->addWidget(cmbDest);
    l3->addStretch();
    v->addWidget(f3);

    auto* f4 = cornice(p, u"Numero partecipanti"_s, u"Frame4"_s);
    auto* g4 = new QGridLayout(f4);
    // There are four captions for rows 0 to 3; the fifth count box has none.
    static constexpr std::array<std::pair<const char16_t*, const char16_t*>, 4> didascalie{{
        {u"n. Complessivo destinatari", u"(incluse le eventuali persone con bisogni speciali)"},
        {u"n. Complessivo tutor", u"(tenendo conto che per ogni edizione viene riconosciuto un solo tutor)"},
        {u"n. Complessivo tutor", u"per destinatari con bisogni speciali"},
        {u"n. Totale partecipanti edizione",
         u"(destinatari + tutor + tutor per persone con bisogni speciali)"},
    }};
    // Five boxes are created as txtNumAll[0] to [4], but only the first four go into the grid. For
    // example, i = 4 skips the grid and is hidden below.
    for (int i = 0; i < 5; ++i) {
        Box spec = numerico(4);
        spec.locked = i == 3; // the total follows the three counts
        txtNumAll[size_t(i)] = f.box(f4, ui::FormBuilder::indexed(u"txtNumAll"_s, i), spec);
        if (i < 4) {
            g4->addWidget(dueRighe(f, f4, QString::fromUtf16(didascalie[size_t(i)].first),
                                   QString::fromUtf16(didascalie[size_t(i)].second)),
                          i, 0);
            g4->addWidget(txtNumAll[size_t(i)], i, 1);
        }
    }
    // Box 4 stays hidden, yet txtNumAll_Change writes the computed tutor count into it and reads
    // all five boxes into the counts it passes to AggiornaSpese.
    txtNumAll[4]->setVisible(false);
    // chkGISI's handler passes txtNumAll[2] to RispostaGI, so the answer in this row governs the
    // special-needs tutor count above it.
    g4->addWidget(f.label(f4, u"Si prevede la partecipazione di persone con bisogni speciali?"_s), 4, 0);
    g4->addLayout(rigaSiNo(f, f4, u"chkGISI"_s, u"chkGINO"_s, chkGISI, chkGINO), 4, 1);
    // Column 2 holds nothing; stretching it keeps the captions and boxes at their natural width on
    // the left.
    g4->setColumnStretch(2, 1);
    v->addWidget(f4);
    v->addStretch();
    return p;
}

// Builds the route labels with their two durations, and the question on earlier funding requests
// together with the fields it opens.
QWidget* Corsi13::pagina2(const ui::FormBuilder& f) {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);

    auto* f6 = cornice(p, u" Tipo Percorso"_s, u"Frame6"_s);
    auto* g6 = new QGridLayout(f6);
    // These texts show until cmbAzione_Click finds a route row for the chosen action; with no
    // action, or no row, they keep whatever they already show.
    lblPercorso = f.label(f6, u"Tirocinio/Stage"_s, u"lblPercorso"_s);
    lblTipoPercorso = f.label(f6, u"Attività formativa"_s, u"lblTipoPercorso"_s);
    for (int i = 0; i < 2; ++i)
        txtDurataOre[size_t(i)] = f.box(f6, ui::FormBuilder::indexed(u"txtDurataOre"_s, i), numerico(5));
    auto* rsl = rigaSiNo(f, f6, u"chkSLSI"_s, u"chkSLNO"_s, chkSLSI, chkSLNO);
    g6->addWidget(f.label(f6, u"Tipo percorso"_s), 0, 0);
    g6->addWidget(lblPercorso, 0, 1);
    g6->addWidget(f.label(f6, u"Durata (in settimane)"_s), 0, 2);
    g6->addWidget(txtDurataOre[0], 0, 3);
    // lblTipoPercorso serves as the caption of row 1. The SI/NO pair beside it drives
    // txtDurataOre[1] through RispostaSL, and for action V.M.03.13 box 1 copies box 0.
    g6->addWidget(lblTipoPercorso, 1, 0);
    g6->addLayout(rsl, 1, 1);
    g6->addWidget(f.label(f6, u"Durata (in settimane)"_s), 1, 2);
    g6->addWidget(txtDurataOre[1], 1, 3);
    g6->setColumnStretch(4, 1);
    v->addWidget(f6);

    // This frame has an empty title: the wrapped question inside it does the captioning.
    auto* f7 = cornice(p, QString(), u"Frame7"_s);
    auto* l7 = new QVBoxLayout(f7);
    l7->addWidget(nota(f, f7,
                       u"Per questo intervento e per gli stessi destinatari è già stata presentata richiesta "
                       u"di finanziamento ad altre autorità pubbliche?"_s));
    l7->addLayout(rigaSiNo(f, f7, u"chkPreSI"_s, u"chkPreNo"_s, chkPreSI, chkPreNo));
    auto* prec =
        cornice(f7, u"In caso di risposta affermativa compilare tutti i seguenti campi"_s, u"FraPrec"_s);
    // FraPrec is kept because chkPreSI_Click hands it to RispostaPre, together with the three text
    // boxes and the two dates built below.
    FraPrec = prec;
    auto* gp = new QGridLayout(prec);
    txtBando = f.box(prec, u"txtBando"_s, Box{.maxLength = 255});
    txtAutorita = f.box(prec, u"txtAutorita"_s, Box{.maxLength = 255});
    txtMisura = f.box(prec, u"txtMisura"_s, Box{.maxLength = 255});
    mskDataPresentazione = f.maskedDate(prec, u"mskDataPresentazione"_s);
    mskDataScadenza = f.maskedDate(prec, u"mskDataScadenza"_s);
    gp->addWidget(f.label(prec, u"Bando di riferimento"_s), 0, 0);
    gp->addWidget(txtBando, 0, 1);
    gp->addWidget(f.label(prec, u"Autorità a cui è stata presentata"_s), 1, 0);
    gp->addWidget(txtAutorita, 1, 1);
    gp->addWidget(f.label(prec, u"Misura collegata"_s), 2, 0);
    gp->addWidget(txtMisura, 2, 1);
    gp->addWidget(f.label(prec, u"Data di presentazione dellì'istanza"_s), 3, 0);
    // Left alignment keeps each date field at its own width instead of stretching it across the
    // column.
    gp->addWidget(mskDataPresentazione, 3, 1, Qt::AlignLeft);
    gp->addWidget(f.label(prec, u"Data di scadenza di presentazione (Call)"_s), 4, 0);
    gp->addWidget(mskDataScadenza, 4, 1, Qt::AlignLeft);
    l7->addWidget(prec);
    v->addWidget(f7);
    v->addStretch();
    return p;
}

// Builds the partner grid with its row buttons, and the six specific-characteristic criteria with
// the agreement details box.
QWidget* Corsi13::pagina4(const ui::FormBuilder& f) {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* f11 = cornice(p,
                        u"Dati relativi alla sede del Partner Intermediario all'estero di riferimento per "
                        u"l'Edizione"_s,
                        u"Frame11"_s);
    paginaPartner = f11;
    auto* lp = new QVBoxLayout(f11);
    GrdPartner = f.grid(f11, u"GrdPartner"_s);
    lp->addWidget(GrdPartner);
    pulsantiRiga(f, f11, lp, u"CmdInsPartner"_s, u"CmdModPartner"_s, u"CmdCancPartner"_s, CmdInsPartner,
                 CmdModPartner, CmdCancPartner);
    lp->addWidget(nota(f, f11,
                       u"N.B.: Compilare tante sezioni 2.3 quanti sono i partner intermediari all'estero "
                       u"coinvolti nell'organizzazione dell'edizione"_s));
    // The stretch factor gives the partner frame the page's spare height, so the criteria frame
    // below keeps its own size.
    v->addWidget(f11, 1);

    static constexpr std::array<const char16_t*, 6> criteri{
        u"La partecipazione femminile è assicurata e rappresenta almeno il 50% dei destinatari ",
        u"L'intervento favorisce la perequazione tra i generi nella scelta di percorsi professionali "
        u"caratterizzati al maschile o a femminile",
        u"E' assicurata la partecipazione di destinatari disabili all'intervento",
        u"L'intervento è volto a sensibilizzare i partecipanti in merito alle tematiche dello sviluppo "
        u"sostenibile ",
        u"L' intervento è connesso ad accordi quadro di collaborazione tra la Regione Lorvenia e altre "
        u"regioni, con priorità alle regioni europee",
        u"L' intervento assicura condizioni di reciprocità nell'accoglienza di soggetti in mobilità ",
    };
    auto* f16 = cornice(p, u" CARATTERISTICHE SPECIFICHE DELL'INTERVENTO "_s, u"Frame16"_s);
    auto* lc = new QVBoxLayout(f16);
    lc->addWidget(
        f.label(f16, u"-RISPONDENZA AI PRINCIPI ORIZZONTALI COMUNITARI E ALLA PRIORITA' GENERALI"_s));
    // The boxes are created in criterion order. datiVerifica reads chkPOC[4], the fifth one,
    // together with txtEstremiAccordo, so reordering the criteria changes what the check receives.
    for (int k = 0; k < 6; ++k) {
        chkPOC[size_t(k)] =
            f.checkBox(f16, ui::FormBuilder::indexed(u"chkPOC"_s, k), QString::fromUtf16(criteri[size_t(k)]));
        lc->addWidget(chkPOC[size_t(k)]);
    }
    lc->addWidget(
        nota(f, f16,
             u"Indicare gli estremi dell’accordo quadro di collaborazione tra la Regione Lorvenia e "
             u"le altre Regioni europee con i riferimenti dell’Assessorato e Direzione regionale che "
             u"l’ha stipulato"_s));
    // No Box spec is passed, so this box takes the builder's defaults, with no length limit or key
    // filter set here.
    txtEstremiAccordo = f.box(f16, u"txtEstremiAccordo"_s);
    lc->addWidget(txtEstremiAccordo);
    v->addWidget(f16);
    return p;
}

// Builds the grid of other parties with its row buttons and note. Unlike the partner frame, it is
// added without a stretch factor and without a trailing stretch.
QWidget* Corsi13::pagina5(const ui::FormBuilder& f) {
    auto* p = new QWidget;
    auto* v = new QVBoxLayout(p);
    auto* f12 = cornice(p, u"Dati relativi ad altro soggetti interessati all'organizzazione dell'Edizione"_s,
                        u"Frame12"_s);
    paginaSoggetti = f12;
    auto* l = new QVBoxLayout(f12);
    GrdSoggetti = f.grid(f12, u"GrdSoggetti"_s);
    l->addWidget(GrdSoggetti);
    pulsantiRiga(f, f12, l, u"CmdInsSoggetto"_s, u"CmdModSoggetto"_s, u"CmdCancSoggetto"_s, CmdInsSoggetto,
                 CmdModSoggetto, CmdCancSoggetto);
    l->addWidget(nota(f, f12,
                      u"N.B.: Compilare tante sezioni 2.4 quanti sono i soggetti coinvolti "
                      u"nell'organizzazione dell'edizione"_s));
    v->addWidget(f12);
    return p;
}

} // namespace legacy
