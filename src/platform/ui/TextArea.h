#pragma once

#include "platform/ui/KeyFilters.h"

#include <QPlainTextEdit>

namespace ui {

class Ui;

// A multi-line text box under the rule of the one-line boxes (see collegaFiltro): typed keys,
// input-method commits and text that arrives all at once (paste, drop) go through filtraTesto,
// line breaks kept; a text refused in one character is refused whole. At most maxLength()
// characters, line breaks included: a key past it beeps, a paste is cut to the room left and the
// cut is said. Text the program puts in the box is shown as it is. Built by FormBuilder.
class TextArea final : public QPlainTextEdit {
public:
    TextArea(Ui& ui, const RegolaCasella& regola, QWidget* parent = nullptr);

    void setMaxLength(int n);
    int maxLength() const { return m_max; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // How many characters may still come in place of the selection.
    int spazio() const;

    Ui& m_ui;
    RegolaCasella m_regola;
    int m_max = 32767;
    bool m_spostamento = false; // text moved inside the box: already in, nothing to filter
};

} // namespace ui
