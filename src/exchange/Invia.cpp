/*
 * Builds the "Invio domanda" confirmation window: the current application's banner, warnings that
 * sending freezes the data, and Conferma, Annulla and Aiuto buttons. Conferma shows Trasmis
 * modally with the same state, services and ServiziInvio, then accepts. F1 and Aiuto open this
 * window's help context.
 */
#include "exchange/Invia.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "exchange/Trasmis.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace exchange {

// The ServiziInvio is moved into the member and handed to each Trasmis that Conferma opens.
Invia::Invia(core::AppState& stato, core::Services& servizi, ServiziInvio invio, QWidget* parent)
    : QDialog(parent)
    , m_stato(stato)
    , m_servizi(servizi)
    , m_invio(std::move(invio)) {
    setObjectName(QStringLiteral("Invia"));
    setWindowTitle(QStringLiteral("Invio domanda"));
    setProperty("helpContext", ContestoAiuto);
    ui::Immagini::applyBackground(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CornDomandaSelezionata(stato, this));
    for (const QString& t :
         {QStringLiteral("INVIO dei dati della Comunicazione ALLA REGIONE"),
          QStringLiteral("ATTENZIONE ! ! !"),
          QStringLiteral("Dopo aver inviato la domanda NON SARA' PIU' POSSIBILE MODIFICARE NESSUN DATO"),
          QStringLiteral("Verificare la completezza dei dati utilizzando la funzionalità di STAMPA.")}) {
        auto* l = new QLabel(t, this);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(true);
        layout->addWidget(l);
    }
    auto* conf = new ui::PictureButton(QStringLiteral("Conferma"), QStringLiteral("imgConferma"), this);
    conf->setObjectName(QStringLiteral("cmdConf"));
    auto* annul = new ui::PictureButton(QStringLiteral("Annulla"), QStringLiteral("imgAnnulla"), this);
    annul->setObjectName(QStringLiteral("cmdAnnul"));
    auto* aiuto = new ui::PictureButton(QStringLiteral("Aiuto"), QStringLiteral("imgHelp"), this);
    aiuto->setObjectName(QStringLiteral("cmdAiuto"));
    connect(conf, &ui::PictureButton::clicked, this, &Invia::cmdConf_Click);
    connect(annul, &ui::PictureButton::clicked, this, &Invia::cmdAnnul_Click);
    connect(aiuto, &ui::PictureButton::clicked, this, [this] { m_servizi.ui->showHelp(ContestoAiuto); });
    auto* comandi = new QHBoxLayout;
    comandi->addWidget(aiuto);
    comandi->addStretch();
    comandi->addWidget(conf);
    comandi->addWidget(annul);
    layout->addLayout(comandi);
}

// Only F1 is handled here; Escape falls through to QDialog, which rejects.
void Invia::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        m_servizi.ui->showHelp(ContestoAiuto);
        return;
    }
    QDialog::keyPressEvent(event);
}

// The inner block destroys Trasmis before accept runs. The dialog accepts whatever happened in
// Trasmis, so acceptance alone does not show that the application went out.
void Invia::cmdConf_Click() {
    {
        Trasmis t(m_stato, m_servizi, m_invio, this);
        m_servizi.ui->showModal(&t);
    }
    accept();
}

} // namespace exchange
