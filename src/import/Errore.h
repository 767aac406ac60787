#pragma once

#include <QString>

namespace import {

// A failure as the loaders show it: the classic error number and its description.
struct Errore {
    int numero = 0;
    QString descrizione;
};

// "Errore <n> --> <d>", with one more blank before a number that is not negative.
inline QString testoErrore(const Errore& e) {
    return QStringLiteral("Errore ") + (e.numero >= 0 ? QStringLiteral(" ") : QString()) +
           QString::number(e.numero) + QStringLiteral(" --> ") + e.descrizione;
}

// The numbers of the loaders' own failures; a database failure shows the number db::Status gives.
namespace codici {
inline constexpr int TipoNonCorrispondente = 13;
inline constexpr int FileNonTrovato = 53;
} // namespace codici

} // namespace import
