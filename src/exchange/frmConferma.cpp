/*
 * Provides the window that confirms an operator download. It receives the files the download wrote
 * and finds Oper.tx1 among them by name in any case, which matches "oper.tx1". It then fills the
 * list through RigheConferma. When no operators file was loaded, showEvent warns and drops the
 * download. CONFERMA stores the e-mail address and accepts only when m_stato.EmailValida is true
 * after the check. Every way out through reject deletes all the downloaded files; accept keeps
 * them.
 */
#include "exchange/frmConferma.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "exchange/ScaricoOperatori.h"
#include "platform/files/TextFile.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/Ui.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace exchange {

using namespace Qt::StringLiterals;

frmConferma::frmConferma(core::AppState& stato, core::Services& servizi, QStringList fileScaricati,
                         QWidget* parent)
    : QDialog(parent)
    , m_stato(stato)
    , m_servizi(servizi)
    , m_file(std::move(fileScaricati)) {
    setObjectName(u"frmConferma"_s);
    setWindowTitle(QString(64, u' ') + u"Verifica dati immessi"_s);
    ui::Immagini::applyBackground(this);

    auto* intestazione = new QLabel(u" Operatore    Codice Fiscale      Denominazione"_s, this);
    intestazione->setObjectName(u"lblIntestazione"_s);
    m_lista = new QListWidget(this);
    m_lista->setObjectName(u"Lista"_s);
    // The header and the list share one fixed-pitch font, so the columns from RigheConferma, with
    // the code padded to six, line up under the header.
    QFont fisso(u"Courier New"_s);
    fisso.setStyleHint(QFont::Monospace);
    fisso.setFixedPitch(true);
    m_lista->setFont(fisso);
    intestazione->setFont(fisso);
    auto* avviso =
        new QLabel(u"Importante! Se i dati che avete inserito sono corretti e intendete proseguire con lo "
                   u"scarico, inserite il vostro indirizzo di E-mail nell'area di testo sottostante. "
                   u"Eventuali comunicazioni di servizio rivolte agli utenti saranno inviate all'indirizzo "
                   u"indicato."_s,
                   this);
    avviso->setObjectName(u"lblAvviso"_s);
    avviso->setWordWrap(true);
    auto* etichetta = new QLabel(u"Indirizzo di E-mail:"_s, this);
    etichetta->setObjectName(u"lblEMail"_s);
    m_txtEMail = ui::FormBuilder(*m_servizi.ui).box(this, u"txtEMail"_s);
    auto* conferma = new QPushButton(u"CONFERMA"_s, this);
    conferma->setObjectName(u"cmdConferma"_s);
    // Enter confirms, from any box of the window.
    conferma->setDefault(true);
    auto* annulla = new QPushButton(u"ANNULLA"_s, this);
    annulla->setObjectName(u"cmdAnnulla"_s);
    // With autoDefault off, focusing ANNULLA does not make it the default, so Enter still reaches
    // CONFERMA.
    conferma->setAutoDefault(false);
    annulla->setAutoDefault(false);
    connect(conferma, &QPushButton::clicked, this, &frmConferma::cmdConferma_Click);
    connect(annulla, &QPushButton::clicked, this, &frmConferma::cmdAnnulla_Click);

    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(conferma);
    pulsanti->addWidget(annulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intestazione);
    layout->addWidget(m_lista, 1);
    layout->addWidget(avviso);
    layout->addWidget(etichetta);
    layout->addWidget(m_txtEMail);
    layout->addLayout(pulsanti);
    resize(720, 420);

    // With no stored address the box shows a hint text, which showEvent selects so that typing
    // replaces it.
    m_txtEMail->setText(m_servizi.userSettings->value(u"E-Mail"_s, u"Indirizzo e-mail..."_s));
    QString operatori;
    for (const QString& f : m_file)
        if (QFileInfo(f).fileName().compare(u"Oper.tx1"_s, Qt::CaseInsensitive) == 0)
            operatori = f;
    // A missing or unreadable operators file leaves m_caricato false.
    if (const std::optional<QStringList> righe =
            operatori.isEmpty() ? std::nullopt : RigheConferma(operatori)) {
        m_lista->addItems(*righe);
        m_caricato = true;
    }
}

void frmConferma::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_caricato) {
        // Without the operators file there is nothing to confirm: the download is dropped.
        m_servizi.ui->msgBox(u"Il pacchetto scaricato non contiene il file degli operatori (Oper.tx1). "
                             u"Verificare gli operatori indicati e ritentare lo scarico."_s,
                             ui::Buttons::Ok, ui::Icon::Exclamation);
        // The rejection is queued to run after the show event returns, not from inside the
        // window's own show handling. The deleted files are the whole download.
        QTimer::singleShot(0, this, &frmConferma::cmdAnnulla_Click);
        return;
    }
    m_txtEMail->setFocus();
    m_txtEMail->selectAll();
}

void frmConferma::cmdConferma_Click() {
    // The return value only moves the focus. Whether to continue rests on m_stato.EmailValida,
    // read next.
    if (!core::ControllaEmailCampo(*m_servizi.ui, m_stato, m_txtEMail->text()))
        m_txtEMail->setFocus();
    if (!m_stato.EmailValida)
        return;
    // Stored under "E-Mail", the key that frmEmail and Trasmis read.
    m_servizi.userSettings->setValue(u"E-Mail"_s, m_txtEMail->text());
    accept();
}

void frmConferma::eliminaFileScaricati() {
    for (const QString& f : m_file)
        files::removeFile(f); // a file that cannot go stays
}

void frmConferma::cmdAnnulla_Click() {
    reject();
}

void frmConferma::reject() {
    // Esc and the close button leave as ANNULLA does: nothing of this download stays.
    eliminaFileScaricati();
    // The list is emptied after the files are gone, so no line refers to a deleted file.
    m_lista->clear();
    QDialog::reject();
}

} // namespace exchange
