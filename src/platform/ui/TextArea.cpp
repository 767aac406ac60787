/*
 * A plain-text editor in which every way text arrives (typed keys, input-method commits, drops and
 * pastes) passes through filtraTesto with the box's rule, and the whole text is held to m_max
 * characters. spazio gives the room left, counting the selection as freed since it will be
 * replaced. Keys that do not fit beep and are dropped whole, while commits and pastes are cut to
 * the room left. dropEvent sets m_spostamento during a move inside the box, so that
 * insertFromMimeData inserts the moved text without filtering it.
 */
#include "platform/ui/TextArea.h"

#include "platform/ui/Ui.h"

#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <algorithm>

namespace ui {

TextArea::TextArea(Ui& ui, const RegolaCasella& regola, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_ui(ui)
    , m_regola(regola) {}

void TextArea::setMaxLength(int n) {
    // Negative limits become 0.
    m_max = std::max(0, n);
}

int TextArea::spazio() const {
    const QTextCursor c = textCursor();
    // With m_max 10, 8 characters present and 3 of them selected, the room is 10 - (8 - 3) = 5.
    return m_max - int(toPlainText().size() - (c.selectionEnd() - c.selectionStart()));
}

void TextArea::keyPressEvent(QKeyEvent* e) {
    if (!isReadOnly()) {
        const QString t = testoDigitato(e);
        if (!t.isEmpty()) {
            const std::optional<QString> filtrato = filtraTesto(m_ui, m_regola, t, true);
            // nullopt means the rule refused the text, so the key is swallowed.
            if (!filtrato)
                return;
            // Typed text that does not fit is refused whole with a beep, never cut.
            if (filtrato->size() > spazio()) {
                m_ui.beep();
                return;
            }
            // When the filter changed the text, the changed text is inserted instead of the key's
            // default handling.
            if (*filtrato != t) {
                insertPlainText(*filtrato);
                return;
            }
        } else if ((e->matches(QKeySequence::InsertParagraphSeparator) ||
                    e->matches(QKeySequence::InsertLineSeparator)) &&
                   spazio() <= 0) {
            // A line-break key reaches here with no typed text to filter; with no room left it
            // beeps instead of inserting.
            m_ui.beep();
            return;
        }
    }
    // Read-only boxes and keys passed through unchanged get the default handling.
    QPlainTextEdit::keyPressEvent(e);
}

void TextArea::inputMethodEvent(QInputMethodEvent* e) {
    const QString testo = e->commitString();
    if (isReadOnly() || testo.isEmpty()) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    // A refused commit becomes empty text, so nothing is committed but the event still goes on.
    QString tenuto = filtraTesto(m_ui, m_regola, testo, true).value_or(QString());
    const int resta = std::max(0, spazio());
    // Unlike a typed key, an over-long commit is cut to the room left, with a beep.
    if (tenuto.size() > resta) {
        tenuto.truncate(resta);
        m_ui.beep();
    }
    if (tenuto == testo) {
        QPlainTextEdit::inputMethodEvent(e);
        return;
    }
    // The same event with the commit filtered (or dropped); the composition goes on.
    QInputMethodEvent nuovo(e->preeditString(), e->attributes());
    // The replacement start and length are kept, so the filtered commit replaces the same span as
    // the original.
    nuovo.setCommitString(tenuto, e->replacementStart(), e->replacementLength());
    QPlainTextEdit::inputMethodEvent(&nuovo);
}

void TextArea::dropEvent(QDropEvent* e) {
    if (e->source() == this && e->dropAction() == Qt::MoveAction) {
        // The flag is set only for the base drop and restored when the guard leaves scope.
        const QScopedValueRollback<bool> guardia(m_spostamento, true);
        QPlainTextEdit::dropEvent(e);
        return;
    }
    // Refused before the drop is taken, so that a drag that moves text leaves it at its source.
    if (!isReadOnly() && e->mimeData()->hasText() &&
        !filtraTesto(m_ui, m_regola, e->mimeData()->text(), true, Arrivo::Trascinato)) {
        // Ignoring the action and sending a drag-leave to the base class ends the drop with
        // nothing inserted.
        e->setDropAction(Qt::IgnoreAction);
        e->ignore();
        QDragLeaveEvent fine;
        QPlainTextEdit::dragLeaveEvent(&fine); // takes the drop caret away
        return;
    }
    QPlainTextEdit::dropEvent(e);
}

void TextArea::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || !source->hasText())
        return;
    // The moved text is already counted in the box, so filter and length cap are skipped.
    if (m_spostamento) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // A paste, or a drop that dropEvent let through: only a paste is refused here.
    const std::optional<QString> filtrato =
        filtraTesto(m_ui, m_regola, source->text(), true, Arrivo::Incollato);
    if (!filtrato)
        return;
    QString testo = *filtrato;
    const int resta = std::max(0, spazio());
    const qsizetype incollati = testo.size();
    // With 5 characters of room and 8 pasted, 5 are inserted and avvisaTestoTroncato is told 8 and
    // 5.
    testo.truncate(resta);
    textCursor().insertText(testo);
    ensureCursorVisible();
    if (incollati > resta)
        avvisaTestoTroncato(m_ui, m_max, incollati, resta);
}

} // namespace ui
