/*
 * A dialog that asks for an e-mail address, filled in from the "E-Mail" user setting, or with
 * testoPredefinito() when nothing is stored. Confirming, by the picture button or by Enter, calls
 * core::ControllaEmailCampo; the dialog stores the text and accepts only if m_stato.EmailValida is
 * then true. An event filter on the box puts the stored address back whenever the user tabs or
 * clicks into it.
 */
#include "exchange/frmMailAggInst.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace exchange {

frmMailAggInst::frmMailAggInst(core::AppState& stato, core::Services& servizi, QWidget* parent)
    : QDialog(parent)
    , m_stato(stato)
    , m_servizi(servizi) {
    setObjectName(QStringLiteral("frmMailAggInst"));
    setWindowTitle(QStringLiteral("E-Mail"));
    setProperty("helpContext", ContestoAiuto);
    ui::Immagini::applyBackground(this);

    auto* label = new QLabel(QStringLiteral("Inserire l'indirizzo e-mail"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_txtEMail = ui::FormBuilder(*m_servizi.ui).box(this, QStringLiteral("txtEMail"));
    m_txtEMail->setMinimumWidth(280);
    // The filter is what lets eventFilter see this box's FocusIn events.
    m_txtEMail->installEventFilter(this);

    // Picture commands: they never take the focus from the address box.
    auto* conferma = new ui::PictureButton(QStringLiteral("Conferma"), QStringLiteral("imgConferma"), this);
    conferma->setObjectName(QStringLiteral("imgConferma"));
    conferma->setToolTip(QStringLiteral("Conferma"));
    conferma->setFocusPolicy(Qt::NoFocus);
    auto* annulla = new ui::PictureButton(QStringLiteral("Annulla"), QStringLiteral("imgAnnulla"), this);
    annulla->setObjectName(QStringLiteral("imgAnnulla"));
    annulla->setToolTip(QStringLiteral("Annulla"));
    annulla->setFocusPolicy(Qt::NoFocus);
    connect(conferma, &ui::PictureButton::clicked, this, &frmMailAggInst::imgConferma_Click);
    connect(annulla, &ui::PictureButton::clicked, this, &frmMailAggInst::imgAnnulla_Click);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(conferma);
    buttons->addWidget(annulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_txtEMail);
    layout->addLayout(buttons);

    // The text is selected, so whatever the user types replaces it.
    mostraIndirizzoMemorizzato();
}

void frmMailAggInst::mostraIndirizzoMemorizzato() {
    m_txtEMail->setText(m_servizi.userSettings->value(QStringLiteral("E-Mail"), testoPredefinito()));
    m_txtEMail->selectAll();
}

void frmMailAggInst::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // This focus reason is not one eventFilter reacts to, so opening the window does not reload
    // the box a second time.
    m_txtEMail->setFocus(Qt::ActiveWindowFocusReason);
}

bool frmMailAggInst::eventFilter(QObject* watched, QEvent* event) {
    // The box shows the stored address again whenever the user moves into it; coming back from a
    // message box, or the check putting the focus back, is no move.
    if (watched == m_txtEMail && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::MouseFocusReason)
            mostraIndirizzoMemorizzato();
    }
    return QDialog::eventFilter(watched, event);
}

void frmMailAggInst::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        m_servizi.ui->showHelp(ContestoAiuto);
        return;
    }
    // Enter confirms, as the Conferma command does (its picture button cannot be a default button).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        imgConferma_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A failed check puts the focus back with the default reason, so the filter leaves the wrong text
// in place for the user to correct.
void frmMailAggInst::imgConferma_Click() {
    if (!core::ControllaEmailCampo(*m_servizi.ui, m_stato, m_txtEMail->text()))
        m_txtEMail->setFocus();
    // The outcome is taken from m_stato.EmailValida, not from the return value, so the opener's
    // earlier reset decides the result when the check does not set it.
    if (!m_stato.EmailValida)
        return;
    // The text is stored exactly as typed, only after it has passed the check.
    m_servizi.userSettings->setValue(QStringLiteral("E-Mail"), m_txtEMail->text());
    accept();
}

// Cancelling leaves the stored address unchanged.
void frmMailAggInst::imgAnnulla_Click() {
    reject();
}

} // namespace exchange
