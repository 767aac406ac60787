/*
 * A modal dialog that edits or shows a multi-line descriptive text for a single-line box.
 * ApriTesto copies the box's text and cursor into a PopupTesto, and the dialog loads them.
 * Conferma writes the edited text back into that PopupTesto, and ApriTesto then copies it into the
 * box. The mode text decides whether editing is allowed, and the length limit is the line count
 * times the characters per line.
 */
#include "courses/Testo.h"

#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/Ui.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace courses {

int Testo::limite(int maxRighe) {
    // The line count is clamped first: a negative count gives 0 characters, and anything above
    // MaxRighe gives MaxRighe lines' worth.
    return std::clamp(maxRighe, 0, MaxRighe) * CaratteriRiga;
}

Testo::Testo(ui::Ui& ui, PopupTesto& popup, QWidget* parent)
    : QDialog(parent)
    , m_ui(ui)
    , m_popup(popup) {
    setObjectName(u"Testo"_s);
    setWindowTitle(u"Testo Descrittivo"_s);
    setProperty("helpContext", 6000);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // The help context is read at each press, so a later change to the property takes effect.
    connect(f1, &QShortcut::activated, this, [this] { m_ui.showHelp(property("helpContext").toInt()); });
    ui::Immagini::applyBackground(this);

    const ui::FormBuilder f(ui);
    auto* layout = new QVBoxLayout(this);
    m_lblTesto = f.label(this, {}, u"lblTesto"_s);
    layout->addWidget(m_lblTesto);

    // No "#", as in the boxes it edits.
    m_txtTesto = f.textArea(this, u"txtTesto"_s, {.filter = ui::FiltroTasti::Cancelletto});
    // A fixed-pitch font makes every line CaratteriRiga columns wide; when Courier New does not
    // resolve to one, the system's fixed font is used instead.
    QFont fisso(u"Courier New"_s);
    fisso.setStyleHint(QFont::TypeWriter);
    if (!QFontInfo(fisso).fixedPitch())
        fisso = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_txtTesto->setFont(fisso);
    // Two spare columns of the widest letter leave room for a full line plus margins, and the
    // height fits sixteen lines.
    m_txtTesto->setMinimumWidth(QFontMetrics(fisso).horizontalAdvance(QString(CaratteriRiga + 2, u'M')));
    m_txtTesto->setMinimumHeight(QFontMetrics(fisso).lineSpacing() * 16);
    layout->addWidget(m_txtTesto, 1);

    auto* sotto = new QHBoxLayout;
    m_lblMaxRighe = f.label(this, {}, u"lblMaxRighe"_s);
    m_lblNonModif = f.label(this, u"Testo descrittivo NON MODIFICABILE"_s, u"lblNonModif"_s);
    m_lblNonModif->setStyleSheet(u"color: red; font-weight: bold;"_s);
    m_lblNonModif->setVisible(false);
    sotto->addWidget(m_lblMaxRighe);
    sotto->addStretch();
    sotto->addWidget(m_lblNonModif);
    layout->addLayout(sotto);

    const ui::FormBuilder::ConfermaAnnulla p =
        f.confermaAnnulla(this, layout, u"cmdConfTesto"_s, u"cmAnnTesto"_s);
    m_cmdConfTesto = p.conferma;
    m_cmAnnTesto = p.annulla;
    connect(m_cmdConfTesto, &QAbstractButton::clicked, this, [this] { cmdConfTesto_Click(); });
    connect(m_cmAnnTesto, &QAbstractButton::clicked, this, &QDialog::reject);

    m_txtTesto->setMaxLength(limite(m_popup.maxRighe));
    m_txtTesto->setPlainText(m_popup.testo);
    QTextCursor c = m_txtTesto->textCursor();
    // The stored cursor position may lie beyond the loaded text, so it is clamped to keep the
    // cursor inside it.
    c.setPosition(std::clamp(m_popup.inizioSel, 0, int(m_txtTesto->toPlainText().size())));
    m_txtTesto->setTextCursor(c);
    m_lblTesto->setText(m_popup.titolo);
    m_lblMaxRighe->setText(u"Numero massimo di righe:  "_s + QString::number(m_popup.maxRighe));

    if (m_popup.modo == u"READWRITE"_s) {
        m_lblNonModif->setVisible(false);
        m_cmdConfTesto->setEnabled(true);
        m_cmAnnTesto->setText(u"Annulla"_s);
        m_txtTesto->setReadOnly(false);
    } else if (m_popup.modo == u"READ"_s) {
        m_lblNonModif->setVisible(true);
        m_cmdConfTesto->setEnabled(false);
        m_cmAnnTesto->setText(u"Esci"_s);
        m_txtTesto->setReadOnly(true);
        m_txtTesto->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    } else {
        // An unknown mode may not change anything.
        m_cmdConfTesto->setEnabled(false);
        m_txtTesto->setReadOnly(true);
    }
}

void Testo::cmdConfTesto_Click() {
    m_popup.testo = m_txtTesto->toPlainText();
    // After a confirm, the box's cursor goes back to the start of the text.
    m_popup.inizioSel = 0;
    accept();
}

void ApriTesto(ui::Ui& ui, QLineEdit* box, const QString& titolo, int maxRighe, const QString& modo,
               QWidget* parent) {
    PopupTesto p{box->text(), box->cursorPosition(), titolo, maxRighe, modo};
    // Without a parent, the box's window becomes the dialog's parent.
    Testo finestra(ui, p, parent ? parent : box->window());
    ui.showModal(&finestra);
    // The box is updated only in READWRITE mode. On Annulla, p is unchanged, so the box gets back
    // its own text and cursor position.
    if (modo == u"READWRITE"_s) {
        box->setText(p.testo);
        box->setCursorPosition(p.inizioSel);
    }
}

} // namespace courses
