#include "import/Avvio.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"
#include "exchange/frmInstOper.h"
#include "import/Contesto.h"
#include "import/Installazione.h"
#include "import/TabelleDecodifica.h"
#include "platform/ui/Ui.h"

#include <QLabel>

namespace import {

namespace {

Contesto contesto(core::AppState& stato, core::Services& servizi, Avanzamento* avanzamento) {
    Contesto c;
    c.db = servizi.de->CorsiDB().database();
    c.ui = servizi.ui;
    c.stato = &stato;
    c.avanzamento = avanzamento;
    return c;
}

void mostra(QLabel* l, const QString& testo) {
    if (!l)
        return;
    l->setText(testo);
    l->repaint();
}

} // namespace

bool AggiornaTabelleDecodifica(core::AppState& stato, core::Services& servizi, Avanzamento* avanzamento) {
    return AggiornaTabelleDecodifica(contesto(stato, servizi, avanzamento));
}

bool PrimaInstallazione(core::AppState& stato, core::Services& servizi, Avanzamento* avanzamento) {
    return PrimaInstallazione(contesto(stato, servizi, avanzamento), stato,
                              [&] { SelezioneOperatori(stato, servizi); });
}

void SelezioneOperatori(core::AppState& stato, core::Services& servizi) {
    exchange::frmInstOper finestra(stato, servizi);
    finestra.setIstruzioni(
        QStringLiteral("Selezionare gli operatori per il quale si vuole installare l'applicativo"));
    servizi.ui->showModal(&finestra);
}

AvanzamentoEtichette::AvanzamentoEtichette(QLabel* lblTitolo, QLabel* label4, QLabel* lblFile,
                                           QLabel* lblTabe, QLabel* lblNRec)
    : m_titolo(lblTitolo)
    , m_attendere(label4)
    , m_file(lblFile)
    , m_tabella(lblTabe)
    , m_numero(lblNRec) {}

void AvanzamentoEtichette::mostraTitolo(const QString& titolo, const QString& attendere) {
    // The start-up window shows only when there is something to load.
    if (m_titolo && !m_titolo->window()->isVisible())
        m_titolo->window()->show();
    mostra(m_titolo, titolo);
    mostra(m_attendere, attendere);
}

void AvanzamentoEtichette::mostraFile(const QString& percorso) {
    mostra(m_file, percorso);
}

void AvanzamentoEtichette::mostraTabella(const QString& tabella) {
    mostra(m_tabella, tabella);
}

void AvanzamentoEtichette::mostraNumeroRecord(qint64 n) {
    mostra(m_numero, QString::number(n));
}

} // namespace import
