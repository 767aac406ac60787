#pragma once

#include "import/Avanzamento.h"

class QLabel;

namespace core {
struct AppState;
struct Services;
} // namespace core

// The two start-up steps of this layer, on the program's services: the start-up window calls
// them in this order at every start. Each returns false when the program must end (its
// message has been shown); the caller then closes the connection.
namespace import {

bool AggiornaTabelleDecodifica(core::AppState& stato, core::Services& servizi, Avanzamento* avanzamento);
bool PrimaInstallazione(core::AppState& stato, core::Services& servizi, Avanzamento* avanzamento);

// Shows the operator selection of a first installation (frmInstOper, modal).
void SelezioneOperatori(core::AppState& stato, core::Services& servizi);

// The progress shown in the start-up window's labels (any of them may be null); the title
// shows the window when it is hidden.
class AvanzamentoEtichette final : public Avanzamento {
public:
    AvanzamentoEtichette(QLabel* lblTitolo, QLabel* label4, QLabel* lblFile, QLabel* lblTabe,
                         QLabel* lblNRec);
    void mostraTitolo(const QString& titolo, const QString& attendere) override;
    void mostraFile(const QString& percorso) override;
    void mostraTabella(const QString& tabella) override;
    void mostraNumeroRecord(qint64 n) override;

private:
    QLabel* m_titolo;
    QLabel* m_attendere;
    QLabel* m_file;
    QLabel* m_tabella;
    QLabel* m_numero;
};

} // namespace import
