#pragma once

// The ways a user puts text into a box, one-line or multi-line, and the message of a character
// that the transmission file cannot hold.

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

namespace testsupport {

// The box refusing a character: `nome` as the message names it, `"Ł" (U+0141)`.
inline QString rifiutoCarattere(const QString& nome) {
    return QStringLiteral("Non è possibile inserire il carattere ") + nome +
           QStringLiteral(
               ": il file di trasmissione della domanda e gli altri testi inviati "
               "all'amministrazione non possono contenerlo (codifica Windows-1252).\r\nScrivere al "
               "suo posto un carattere simile, ad esempio la stessa lettera senza accento o segno, "
               "oppure ometterlo.");
}
inline const QString TitoloRifiutoCarattere = QStringLiteral("Carattere non ammesso");

enum class Via { Digitato, Incollato, Rilasciato, Composto };

// The box refusing a pasted or dropped text for a character: `nome` as the message names it, `dove`
// where it stands in the text (`all'inizio`, `dopo "Mario"`).
inline QString rifiutoTesto(Via via, const QString& nome, const QString& dove) {
    const bool incollato = via == Via::Incollato;
    return (incollato ? QStringLiteral("Il testo incollato") : QStringLiteral("Il testo trascinato")) +
           QStringLiteral(" non è stato inserito: contiene, ") + dove + QStringLiteral(", il carattere ") +
           nome +
           QStringLiteral(
               ", che il file di trasmissione della domanda e gli altri testi inviati "
               "all'amministrazione non possono contenere (codifica Windows-1252).\r\nCorreggere il "
               "testo scrivendo al posto di quel carattere uno simile, ad esempio la stessa lettera "
               "senza accento o segno, oppure togliendolo, poi ") +
           (incollato ? QStringLiteral("incollarlo di nuovo.") : QStringLiteral("trascinarlo di nuovo."));
}

// The message of a character refused by `via`: typed and committed alone, pasted and dropped in a text
// that is not inserted.
inline QString rifiutoPer(Via via, const QString& nome, const QString& dove) {
    return via == Via::Incollato || via == Via::Rilasciato ? rifiutoTesto(via, nome, dove)
                                                           : rifiutoCarattere(nome);
}

inline const char* nomeVia(Via via) {
    switch (via) {
    case Via::Digitato:
        return "typed";
    case Via::Incollato:
        return "pasted";
    case Via::Rilasciato:
        return "dropped";
    case Via::Composto:
        return "input method";
    }
    return "";
}

// Typed: one key press for each character (a surrogate pair is one key), as a keyboard layout
// delivers it; pasted with the paste key; dropped from another program at the box's top left;
// committed whole by an input method.
inline void porta(QWidget* box, Via via, const QString& testo) {
    switch (via) {
    case Via::Digitato:
        for (qsizetype i = 0; i < testo.size(); ++i) {
            const qsizetype n = testo.at(i).isHighSurrogate() && i + 1 < testo.size() ? 2 : 1;
            const QString tasto = testo.mid(i, n);
            i += n - 1;
            QKeyEvent premuto(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, tasto);
            QApplication::sendEvent(box, &premuto);
            QKeyEvent rilasciato(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, tasto);
            QApplication::sendEvent(box, &rilasciato);
        }
        break;
    case Via::Incollato:
        QGuiApplication::clipboard()->setText(testo);
        QTest::keySequence(box, QKeySequence::Paste);
        break;
    case Via::Rilasciato: {
        QMimeData dati;
        dati.setText(testo);
        auto* area = qobject_cast<QPlainTextEdit*>(box);
        QWidget* bersaglio = area ? area->viewport() : box;
        const Qt::DropActions azioni = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent entra(QPoint(3, 3), azioni, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bersaglio, &entra);
        QDragMoveEvent sopra(QPoint(3, 3), azioni, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bersaglio, &sopra);
        QDropEvent rilascio(QPointF(3, 3), azioni, &dati, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bersaglio, &rilascio);
        break;
    }
    case Via::Composto: {
        QInputMethodEvent commit;
        commit.setCommitString(testo);
        QApplication::sendEvent(box, &commit);
        break;
    }
    }
}

inline QString testoCasella(const QWidget* box) {
    if (const auto* area = qobject_cast<const QPlainTextEdit*>(box))
        return area->toPlainText();
    return box->property("text").toString();
}

} // namespace testsupport
