#pragma once

#include <QElapsedTimer>
#include <QString>

namespace import {

// Where the start-up loads show their progress: the start-up window implements it with its
// labels lblTitolo, Label4, lblFile, lblTabe and lblNRec. Each call repaints at once.
class Avanzamento {
public:
    virtual ~Avanzamento() = default;
    virtual void mostraTitolo(const QString& titolo, const QString& attendere) = 0;
    virtual void mostraFile(const QString& percorso) = 0;
    virtual void mostraTabella(const QString& tabella) = 0;
    virtual void mostraNumeroRecord(qint64 n) = 0;
};

// Shows a running count now and then: repainting a label for every line would cost more
// than loading the line.
class Contatore final {
public:
    explicit Contatore(Avanzamento* a)
        : m_a(a) {
        m_t.start();
    }
    void aggiorna(qint64 n, bool forza = false) {
        if (!m_a)
            return;
        if (forza || m_t.elapsed() >= 100) {
            m_a->mostraNumeroRecord(n);
            m_t.restart();
        }
    }

private:
    Avanzamento* m_a;
    QElapsedTimer m_t;
};

} // namespace import
