/*
 * Implements the progress interface by writing each value into one of five labels held by pointer;
 * a null label is skipped, and the title call also shows the owning window when it is hidden.
 */
#include "import/AvanzamentoEtichette.h"

#include <QLabel>

namespace import {

namespace {

void mostra(QLabel* l, const QString& testo) {
    if (!l)
        return;
    l->setText(testo);
    // Repaints at once rather than queueing an update, since the loaders keep the event loop busy
    // until they finish.
    l->repaint();
}

} // namespace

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
