#pragma once

#include "import/Avanzamento.h"

class QLabel;

namespace import {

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
