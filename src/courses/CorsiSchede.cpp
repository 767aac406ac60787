/*
 * Builds the sheet's six tab pages with the shared FormBuilder. Each constructor creates its
 * inputs inside framed groups, lays them out, and keeps pointers to them in public members. The
 * sheet's event, navigation and command code later reads, fills, enables and hides those members.
 * The names passed to the builder are the ones the sheet looks up by name, such as cmbSpeseViaggi
 * in the macrocourse lock. Nothing is read from the database here: the captions set are design
 * defaults, which the action's choice replaces.
 */
#include "courses/CorsiSchede.h"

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

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

using Box = ui::FormBuilder::Box;
using F = ui::FiltroTasti;

// A numeric box of a few characters, right-aligned.
QLineEdit* numero(const ui::FormBuilder& f, QWidget* parent, const QString& nome, int lunghezza) {
    // The maximum length caps the digits a count can take: 4 allows up to 9999, and 1 allows a
    // single digit.
    return f.box(
        parent, nome,
        Box{.maxLength = lunghezza, .width = 60, .alignment = Qt::AlignRight, .filter = F::Numerico});
}

// A note under a grid, wrapped to the frame's width.
void nota(const ui::FormBuilder& f, QWidget* parent, QVBoxLayout* l, const QString& testo) {
    // Word wrap lets long notes follow the frame's width instead of widening the page.
    QLabel* n = f.label(parent, testo);
    n->setWordWrap(true);
    l->addWidget(n);
}

} // namespace

SchedaClassificazione::SchedaClassificazione(const ui::FormBuilder& f, QWidget* parent)
    : QWidget(parent) {
    auto* l = new QVBoxLayout(this);

    auto* macro = cornice(this, u"Macrocorso"_s);
    auto* gm = new QGridLayout(macro);
    cmbMacrocorso = f.list(macro, u"cmbMacrocorso"_s, 60);
    // These four boxes are locked. They are filled only when a macrocourse is copied onto a new
    // edition, never typed by the user.
    txtProgrInter = f.box(macro, u"txtProgrInter"_s, Box{.maxLength = 10, .width = 60, .locked = true});
    txtAccorpInter = f.box(macro, u"txtAccorpInter"_s, Box{.maxLength = 10, .width = 60, .locked = true});
    txtNumProt = f.box(macro, u"txtNumProt"_s, Box{.maxLength = 50, .locked = true});
    txtDataProt = f.box(macro, u"txtDataProt"_s, Box{.maxLength = 10, .width = 90, .locked = true});
    // The macrocourse list spans all four columns of row 0. The two code boxes share row 1. The
    // protocol number spans columns 1 and 2, with its date in column 3.
    gm->addWidget(cmbMacrocorso, 0, 0, 1, 4);
    gm->addWidget(f.label(macro, u"Codice Intervento"_s), 1, 0);
    gm->addWidget(txtProgrInter, 1, 1);
    gm->addWidget(txtAccorpInter, 1, 2);
    gm->addWidget(f.label(macro, u"Numero Protocollo del Piano"_s), 2, 0);
    gm->addWidget(txtNumProt, 2, 1, 1, 2);
    gm->addWidget(txtDataProt, 2, 3);
    l->addWidget(macro);

    auto* nome = cornice(this, u" Denominazione dell'edizione"_s);
    auto* gn = new QGridLayout(nome);
    // The name is forced to upper case. collegaEventi copies every change of it into the sheet's
    // heading label.
    txtDenCorso = f.box(nome, u"txtDenCorso"_s, Box{.maxLength = 255, .filter = F::Maiuscolo});
    txtDenSottotitolo = f.box(nome, u"txtDenSottotitolo"_s, Box{.maxLength = 255, .filter = F::Cancelletto});
    gn->addWidget(txtDenCorso, 0, 0, 1, 2);
    gn->addWidget(f.label(nome, u"Eventuale sottotitolo"_s), 1, 0);
    gn->addWidget(txtDenSottotitolo, 1, 1);
    l->addWidget(nome);

    auto* cls = cornice(this, u"Asse -  Priorità - Obiettivo Specifico - Azione - Attività"_s);
    auto* gc = new QVBoxLayout(cls);
    // The lists are stacked in cascade order: choosing one refills the one below it.
    cmbAsse = f.list(cls, u"cmbAsse"_s, 60);
    cmbMisura = f.list(cls, u"cmbMisura"_s, 60);
    cmbAzione = f.list(cls, u"cmbAzione"_s, 60);
    gc->addWidget(cmbAsse);
    gc->addWidget(cmbMisura);
    gc->addWidget(cmbAzione);
    l->addWidget(cls);

    auto* dest = cornice(this, u" Paese di destinazione / fascia chilometrica"_s);
    auto* gd = new QHBoxLayout(dest);
    // The country list is given a width of 30 and the kilometre band a width of 20, side by side.
    // Both feed the expense inputs.
    cmbSpeseViaggi = f.list(dest, u"cmbSpeseViaggi"_s, 30);
    cmbFasciaKm = f.list(dest, u"cmbFasciaKm"_s, 20);
    gd->addWidget(cmbSpeseViaggi);
    gd->addWidget(cmbFasciaKm);
    l->addWidget(dest);
    l->addStretch();
}

SchedaPartecipanti::SchedaPartecipanti(const ui::FormBuilder& f, QWidget* parent)
    : QWidget(parent) {
    auto* l = new QVBoxLayout(this);

    auto* cert = cornice(this, u" Certificazione "_s);
    auto* lc = new QHBoxLayout(cert);
    cmbCert = f.list(cert, u"cmbCert"_s, 40);
    lc->addWidget(cmbCert);
    l->addWidget(cert);

    auto* part = cornice(this, u"Numero partecipanti"_s);
    auto* gp = new QGridLayout(part);
    // There is one caption per box. The fifth caption is empty because that box is hidden.
    const QString didascalie[] = {u"n. Complessivo destinatari"_s, u"n. Complessivo tutor"_s,
                                  u"n. Complessivo accompagnatori per disabili / minorenni"_s,
                                  u"n. Totale partecipanti edizione"_s, QString()};
    for (int i = 0; i < int(txtNumAll.size()); ++i) {
        txtNumAll[i] = numero(f, part, ui::FormBuilder::indexed(u"txtNumAll"_s, i), 4);
        gp->addWidget(f.label(part, didascalie[i]), i, 0);
        gp->addWidget(txtNumAll[i], i, 1);
    }
    txtNumAll[3]->setReadOnly(true); // the total follows the three counts
    // The hidden fifth box holds tutors plus companions. The participants' change handler writes
    // it, and leaving it never triggers a recomputation.
    txtNumAll[4]->setVisible(false);
    gp->addWidget(f.label(part, u"Si prevede la partecipazione di disabilii o giovani minorenni?"_s), 5, 0);
    gp->addLayout(rigaSiNo(f, part, u"chkGISI"_s, u"chkGINO"_s, chkGISI, chkGINO, false), 5, 1);
    l->addWidget(part);

    auto* des = cornice(this, u" Tipologia Destinatari"_s);
    auto* ld = new QHBoxLayout(des);
    cmbDest = f.list(des, u"cmbDest"_s, 40);
    ld->addWidget(cmbDest);
    l->addWidget(des);
    l->addStretch();
}

SchedaDurata::SchedaDurata(const ui::FormBuilder& f, QWidget* parent)
    : QWidget(parent) {
    auto* l = new QVBoxLayout(this);

    auto* perc = cornice(this, u" Tipo Percorso"_s);
    auto* gp = new QGridLayout(perc);
    // Index 0 is the intervention's days and index 1 the total, four characters each. The
    // single-character travel-days box accepts 0 to 9, whatever the caption says.
    txtDurataOre[0] = numero(f, perc, ui::FormBuilder::indexed(u"txtDurataOre"_s, 0), 4);
    txtDurataOre[1] = numero(f, perc, ui::FormBuilder::indexed(u"txtDurataOre"_s, 1), 4);
    txtNumGGviaggio = numero(f, perc, u"txtNumGGviaggio"_s, 1);
    // The language-support box takes two characters. The action's choice shows it only for the
    // placement action, and the macrocourse decides whether it is enabled.
    txtNumAllSostLing =
        f.box(perc, u"txtNumAllSostLing"_s, Box{.maxLength = 2, .width = 60, .alignment = Qt::AlignRight});
    gp->addWidget(f.label(perc, u"Durata intervento (in giorni)"_s), 0, 0);
    gp->addWidget(txtDurataOre[0], 0, 1);
    gp->addWidget(f.label(perc, u"Eventuali GG Viaggio (max 2)"_s), 1, 0);
    gp->addWidget(txtNumGGviaggio, 1, 1);
    gp->addWidget(f.label(perc, u"Durata Totale"_s), 2, 0);
    gp->addWidget(txtDurataOre[1], 2, 1);
    gp->addWidget(f.label(perc, u"(durata intervento + gg viaggio)"_s), 2, 2);
    auto* rsl = rigaSiNo(f, perc, u"chkSLSI"_s, u"chkSLNO"_s, chkSLSI, chkSLNO);
    lblTipoPercorso = f.label(perc, u"Attività formativa"_s, u"lblTipoPercorso"_s);
    gp->addWidget(lblTipoPercorso, 3, 0);
    gp->addLayout(rsl, 3, 1, 1, 2);
    lblSostLing = f.label(perc, u"Numero destinatari che eventualmente necessitano di sostegno linguistico"_s,
                          u"lblSostLing"_s);
    lblSostLing->setWordWrap(true);
    gp->addWidget(lblSostLing, 4, 0);
    gp->addWidget(txtNumAllSostLing, 4, 1);
    // Design captions, until an action sets its own.
    lblATTIVITA = f.label(perc, u"ATTIVITA' XX:  AsseMisuraAzione"_s, u"lblATTIVITA"_s);
    lblPercorso = f.label(perc, u"Tirocinio/Stage"_s, u"lblPercorso"_s);
    lblMinMaxGG = f.label(perc, u"(MIN. xx - MAX. XXX GIORNI)"_s, u"lblMinMaxGG"_s);
    gp->addWidget(lblATTIVITA, 5, 0);
    gp->addWidget(lblPercorso, 5, 1, 1, 2);
    gp->addWidget(lblMinMaxGG, 6, 1, 1, 2);
    l->addWidget(perc);

    auto* domanda =
        f.label(this, u"Per questo intervento e per gli stessi destinatari è già stata presentata "
                      u"richiesta di finanziamento ad altre autorità pubbliche?"_s);
    domanda->setWordWrap(true);
    l->addWidget(domanda);
    l->addLayout(rigaSiNo(f, this, u"chkPreSI"_s, u"chkPreNo"_s, chkPreSI, chkPreNo));

    // The frame is kept as FraPrec so the Yes handler can open or close the whole block, along
    // with its three boxes and two dates.
    auto* prec =
        cornice(this, u"In caso di risposta affermativa compilare tutti i seguenti campi"_s, u"FraPrec"_s);
    FraPrec = prec;
    auto* gf = new QGridLayout(prec);
    txtBando = f.box(prec, u"txtBando"_s, Box{.maxLength = 255, .filter = F::Cancelletto});
    txtAutorita = f.box(prec, u"txtAutorita"_s, Box{.maxLength = 255, .filter = F::Cancelletto});
    txtMisura = f.box(prec, u"txtMisura"_s, Box{.maxLength = 255, .filter = F::Cancelletto});
    mskDataPresentazione = f.maskedDate(prec, u"mskDataPresentazione"_s);
    mskDataScadenza = f.maskedDate(prec, u"mskDataScadenza"_s);
    gf->addWidget(f.label(prec, u"Bando di riferimento"_s), 0, 0);
    gf->addWidget(txtBando, 0, 1);
    gf->addWidget(f.label(prec, u"Autorità a cui è stata presentata"_s), 1, 0);
    gf->addWidget(txtAutorita, 1, 1);
    gf->addWidget(f.label(prec, u"Misura collegata"_s), 2, 0);
    gf->addWidget(txtMisura, 2, 1);
    gf->addWidget(f.label(prec, u"Data di presentazione dellì'istanza"_s), 3, 0);
    gf->addWidget(mskDataPresentazione, 3, 1);
    gf->addWidget(f.label(prec, u"Data di scadenza di presentazione (Call)"_s), 4, 0);
    gf->addWidget(mskDataScadenza, 4, 1);
    l->addWidget(prec);
    l->addStretch();
}

SchedaPreventivo::SchedaPreventivo(const ui::FormBuilder& f, QWidget* parent)
    : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    auto* spese = cornice(this, u"PREVENTIVO DI SPESA"_s, u"FraSpese"_s);
    FraSpese = spese;
    auto* ls = new QVBoxLayout(spese);
    // The grid is filled by CaricaGrigliaSpese, which also sets the total label. The label starts
    // at 0,00 until the first load.
    grdSpese = f.grid(spese, u"grdSpese"_s);
    ls->addWidget(grdSpese);
    auto* tot = new QHBoxLayout;
    lblTotale = f.label(spese, u"0,00"_s, u"lblTotale"_s);
    tot->addStretch();
    tot->addWidget(f.label(spese, u"Totale Azione"_s));
    tot->addWidget(lblTotale);
    ls->addLayout(tot);
    auto* mod = new QHBoxLayout;
    // The two image names are given for the enabled and the disabled look of the button.
    CmdModSpesa =
        f.pictureButton(spese, u"CmdModSpesa"_s, u"Modifica spesa"_s, u"imgSalva"_s, u"imgSalvaD"_s);
    mod->addWidget(CmdModSpesa);
    mod->addWidget(f.label(spese, u"(selezionare la riga corrispondente alla spesa da modificare)"_s));
    mod->addStretch();
    ls->addLayout(mod);
    l->addWidget(spese);
}

SchedaPriorita::SchedaPriorita(const ui::FormBuilder& f, QWidget* parent)
    : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    auto* car = cornice(this, u" CARATTERISTICHE SPECIFICHE DELL'INTERVENTO "_s);
    auto* lc = new QVBoxLayout(car);
    lc->addWidget(f.label(car, u"- PRIORITA' GENERALI"_s));
    // The first three priorities are stored with the edition; the others, with no caption and never
    // stored, stay hidden so that no tick is silently lost.
    const QString priorita[] = {
        u"Utilizzo degli strumenti europei di trasparenza e di riconoscimento delle competenze"_s,
        u"Reciprocità nella mobilità dei partecipanti tra i due Paesi"_s,
        u"Presenza nel partenariato di un'organizzazione regionale della rete EURES"_s,
        QString(),
        QString(),
        QString()};
    // The caption array must have one entry for each member of chkPOC. Each box is named with its
    // index, so every box gets a distinct name.
    for (int i = 0; i < int(chkPOC.size()); ++i) {
        chkPOC[i] = f.checkBox(car, ui::FormBuilder::indexed(u"chkPOC"_s, i), priorita[i]);
        chkPOC[i]->setHidden(priorita[i].isEmpty());
        lc->addWidget(chkPOC[i]);
    }
    lc->addWidget(f.label(car, u"Estremi degli accordi quadro o dei progetti di scambio"_s));
    txtEstremiAccordo = f.box(car, u"txtEstremiAccordo"_s, Box{.filter = F::Cancelletto});
    lc->addWidget(txtEstremiAccordo);
    l->addWidget(car);

    auto* par = cornice(this, u"2.3 Partner Intermediari all'estero"_s);
    auto* lp = new QVBoxLayout(par);
    GrdPartnerEstero = f.grid(par, u"GrdPartnerEstero"_s);
    lp->addWidget(GrdPartnerEstero);
    // pulsantiRiga adds the insert, modify and delete buttons under the grid, and receives the
    // three members it is to fill.
    pulsantiRiga(f, par, lp, u"CmdInsPartner"_s, u"CmdModPartner"_s, u"CmdCancPartner"_s, CmdInsPartner,
                 CmdModPartner, CmdCancPartner);
    nota(f, par, lp,
         u"(sono riportati i dati indicati a livello di macrocorso. Rimuovere gli eventuali partner "
         u"intermediari non pertinenti con l'edizione)"_s);
    nota(
        f, par, lp,
        u"L'eventuale inserimento di nuovi partner o la modifica di quelli indicati in sede di presentazione "
        u"ZKT sono soggetti ad autorizzazione da parte degli uffici regionali."_s);
    l->addWidget(par);
}

SchedaSoggetti::SchedaSoggetti(const ui::FormBuilder& f, QWidget* parent)
    : QWidget(parent) {
    auto* l = new QVBoxLayout(this);
    auto* sog =
        cornice(this, u"2.4 Dati relativi ad altri soggetti interessati all'organizzazione dell'Edizione"_s);
    auto* ls = new QVBoxLayout(sog);
    GrdSoggetti = f.grid(sog, u"GrdSoggetti"_s);
    ls->addWidget(GrdSoggetti);
    // Same row buttons as the partner page, created for the other parties' grid.
    pulsantiRiga(f, sog, ls, u"CmdInsSoggetto"_s, u"CmdModSoggetto"_s, u"CmdCancSoggetto"_s, CmdInsSoggetto,
                 CmdModSoggetto, CmdCancSoggetto);
    nota(f, sog, ls,
         u"(inserie un dettaglio per ogni altro soggetto coinvolto nell'organizzazione dell'edizione)"_s);
    nota(f, sog, ls,
         u"N.B.: Compilare tante sezioni 2.4 quanti sono i partner intermediari all'estero e gli altri "
         u"soggetti "
         u"coinvolti nell'organizzazione dell'edizione"_s);
    l->addWidget(sog);
}

} // namespace courses
