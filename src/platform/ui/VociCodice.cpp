/*
 * Manages combo boxes whose entries carry a code in Qt::UserRole; an entry added for a stored code
 * the list does not offer is flagged in an extra role, so it can be recognised and removed once
 * another entry becomes current.
 */
#include "platform/ui/VociCodice.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace ui {

namespace {

// The role one past Qt::UserRole, where addItem keeps the code.
constexpr int RuoloNonAmmessa = Qt::UserRole + 1;

} // namespace

void selezionaOAggiungi(QComboBox* list, int indice, const QString& codice, const QString& testo) {
    int i = indice;
    if (i < 0) {
        {
            // Signals are blocked while the entry is added, so listeners see only the final
            // selection.
            const QSignalBlocker b(list);
            list->addItem(testo.isEmpty() ? codice : testo, codice);
        }
        i = list->count() - 1;
        list->setItemData(i, true, RuoloNonAmmessa);
    }
    // Outside any blocker, so listeners learn of the new current entry.
    list->setCurrentIndex(i);
    const QSignalBlocker b(list);
    // Backwards, so each removal leaves the indexes still to check unchanged.
    for (int k = list->count() - 1; k >= 0; --k)
        if (k != list->currentIndex() && voceAggiunta(list, k))
            list->removeItem(k);
}

void scegliCodice(QComboBox* list, const QString& codice, const QString& testo) {
    // findData gives -1 for a code the list lacks, which makes selezionaOAggiungi add a flagged
    // entry.
    selezionaOAggiungi(list, codice.isEmpty() ? 0 : list->findData(codice), codice, testo);
}

bool voceAggiunta(const QComboBox* list, int indice) {
    return list->itemData(indice, RuoloNonAmmessa).toBool();
}

bool voceNonAmmessa(const QComboBox* list) {
    return list->currentIndex() >= 0 && voceAggiunta(list, list->currentIndex());
}

} // namespace ui
