/*
 * Provides the "Stampa Definitivo / Invio Domanda" dialog for the application selected in
 * AppState. Salva asks for an e-mail address, builds the transmission file in the program folder
 * through the ServiziInvio callbacks and copies it where the user chooses. A successful copy
 * enables the hidden Stampa command. Invia asks again before resending an application marked as
 * transmitted, then runs frmInet modally. Stampa runs the final print callback and records it in
 * Domande. Each handler reads and writes the shared AppState.
 */
#include "exchange/Trasmis.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "data/DE.h"
#include "exchange/frmInet.h"
#include "exchange/frmMailAggInst.h"
#include "platform/db/Connection.h"
#include "platform/files/ScritturaSicura.h"
#include "platform/files/TextFile.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace exchange {

namespace {

using core::CrLf;

// Each command button of the dialog is made here, with its object name and a tooltip equal to its
// caption; the parent owns the button.
ui::PictureButton* comando(const QString& nome, const QString& testo, const QString& immagine,
                           QWidget* parent) {
    auto* b = new ui::PictureButton(testo, immagine, parent);
    b->setObjectName(nome);
    b->setToolTip(testo);
    return b;
}

} // namespace

// The labels copy the state values when the frame is built and are not refreshed if AppState
// changes later. Column 3, the name, takes any spare width.
QWidget* CornDomandaSelezionata(const core::AppState& stato, QWidget* parent) {
    auto* frame = new QGroupBox(QStringLiteral("Domanda selezionata"), parent);
    auto* g = new QGridLayout(frame);
    g->addWidget(new QLabel(QStringLiteral("Domanda"), frame), 0, 0);
    g->addWidget(ui::FormBuilder::label(frame, stato.GrupOpeCorrente, QStringLiteral("lblGrOpePres")), 0, 1);
    g->addWidget(
        ui::FormBuilder::label(frame, stato.OperatoreCorrente.trimmed(), QStringLiteral("lblOpePres")), 0, 2);
    g->addWidget(
        ui::FormBuilder::label(frame, stato.DenominazioneOPCorrente, QStringLiteral("lblDenOpePres")), 0, 3);
    g->addWidget(
        ui::FormBuilder::label(frame, QString::number(stato.NumDomaCorrente), QStringLiteral("lblProposta")),
        0, 4);
    g->setColumnStretch(3, 1);
    return frame;
}

// Any function in invio may be empty. The handlers test ControllaDomanda and StampaDefinitiva
// before calling them, and fall back to CreaFileTrasmissione when CreaFile is empty.
Trasmis::Trasmis(core::AppState& stato, core::Services& servizi, ServiziInvio invio, QWidget* parent)
    : QDialog(parent)
    , m_stato(stato)
    , m_servizi(servizi)
    , m_invio(std::move(invio)) {
    setObjectName(QStringLiteral("Trasmis"));
    setWindowTitle(QStringLiteral("Stampa Definitivo / Invio Domanda"));
    // The same ContestoAiuto value (9000) is used by F1 and by the Aiuto button.
    setProperty("helpContext", ContestoAiuto);
    ui::Immagini::applyBackground(this);

    auto* salva =
        comando(QStringLiteral("cmdSalva"), QStringLiteral("Salva"), QStringLiteral("imgSalva"), this);
    auto* send = comando(QStringLiteral("cmdSend"), QStringLiteral("Invia"), QStringLiteral("imgSend"), this);
    auto* esci = comando(QStringLiteral("cmdEsci"), QStringLiteral("Esci"), QStringLiteral("imgExit"), this);
    auto* aiuto =
        comando(QStringLiteral("cmdAiuto"), QStringLiteral("Aiuto"), QStringLiteral("imgHelp"), this);
    m_cmdStampa =
        comando(QStringLiteral("cmdStampa"), QStringLiteral("Stampa"), QStringLiteral("ImgImpSt"), this);
    // The final print is not offered: its command stays hidden.
    m_cmdStampa->setVisible(false);
    // Even if shown, the command would stay disabled until cmdSalva_Click has finished a copy.
    m_cmdStampa->setEnabled(false);
    auto* testoStampa = ui::FormBuilder::label(
        this,
        QStringLiteral(
            "Stampa del modulo di domanda originale e in copia  da consegnare agli uffici regionali"),
        QStringLiteral("lblStampa"));
    testoStampa->setVisible(false);
    connect(salva, &ui::PictureButton::clicked, this, &Trasmis::cmdSalva_Click);
    connect(send, &ui::PictureButton::clicked, this, &Trasmis::cmdSend_Click);
    connect(esci, &ui::PictureButton::clicked, this, &Trasmis::cmdEsci_Click);
    connect(m_cmdStampa, &ui::PictureButton::clicked, this, &Trasmis::cmdStampa_Click);
    connect(aiuto, &ui::PictureButton::clicked, this, [this] { m_servizi.ui->showHelp(ContestoAiuto); });

    auto* g = new QGridLayout;
    g->addWidget(m_cmdStampa, 0, 0);
    g->addWidget(testoStampa, 0, 1);
    g->addWidget(salva, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Copia del file di trasmissione della domanda"), this), 1, 1);
    g->addWidget(send, 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Invio della domanda alla Regione tramite INTERNET"), this), 2, 1);
    g->addWidget(esci, 3, 0);
    g->addWidget(ui::FormBuilder::label(this, QStringLiteral("Esci"), QStringLiteral("lblEsci")), 3, 1);
    g->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CornDomandaSelezionata(stato, this));
    layout->addLayout(g);
    auto* basso = new QHBoxLayout;
    basso->addStretch();
    basso->addWidget(aiuto);
    layout->addLayout(basso);
}

void Trasmis::keyPressEvent(QKeyEvent* event) {
    // F1 is consumed here. Every other key, Esc included, goes to QDialog, whose Esc rejects the
    // dialog as Esci does.
    if (event->key() == Qt::Key_F1) {
        m_servizi.ui->showHelp(ContestoAiuto);
        return;
    }
    QDialog::keyPressEvent(event);
}

void Trasmis::cmdEsci_Click() {
    reject();
}

bool Trasmis::confermaNuovoInvio() {
    db::Status st;
    const db::Value trasmessa =
        m_servizi.de->CorsiDB().scalar(QStringLiteral("SELECT DomandaTrasmessa FROM Domande WHERE NumDoma=?"),
                                       {m_stato.NumDomaCorrente}, &st);
    // A read error stops the send, so an application whose state is unknown is never sent without
    // a question.
    if (!st.ok()) {
        m_servizi.ui->msgBox(QStringLiteral("Impossibile leggere lo stato della domanda n. ") +
                                 QString::number(m_stato.NumDomaCorrente) + QStringLiteral(": ") + st.text +
                                 CrLf + QStringLiteral("La domanda non è stata inviata. Riprovare."),
                             ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Trasmissione dati"));
        return false;
    }
    // A NULL column counts as not yet transmitted and is sent without asking.
    if (trasmessa.isNull() || !trasmessa.toBool())
        return true;
    // Both commands stay offered after a send: a second one goes out only when the user says so.
    return m_servizi.ui->msgBox(QStringLiteral("La domanda n. ") + QString::number(m_stato.NumDomaCorrente) +
                                    QStringLiteral(" (") + m_stato.GrupOpeCorrente + u' ' +
                                    m_stato.OperatoreCorrente.trimmed() + QStringLiteral(" - ") +
                                    m_stato.DenominazioneOPCorrente +
                                    QStringLiteral(") è già stata trasmessa alla Regione.") + CrLf +
                                    QStringLiteral("Inviarla di nuovo?"),
                                ui::Buttons::YesNoDefaultNo, ui::Icon::Question,
                                QStringLiteral("Trasmissione dati")) == ui::Answer::Yes;
}

// Three steps in order: the resend check, the reminder to open the connection, then frmInet.
// Refusing at any step sends nothing.
void Trasmis::cmdSend_Click() {
    if (!confermaNuovoInvio())
        return;
    const ui::Answer a = m_servizi.ui->msgBox(
        QStringLiteral("Attivazione collegamento con Internet") + CrLf +
            QStringLiteral("Procedere solo dopo aver aperto la connessione ") + CrLf +
            QStringLiteral("con il vostro Provider"),
        ui::Buttons::OkCancel, ui::Icon::Information, QStringLiteral("Trasmissione dati"));
    if (a != ui::Answer::Ok)
        return;
    // f lives on the stack, so the send window is destroyed when this method returns.
    frmInet f(m_stato, m_servizi, m_invio, this);
    m_servizi.ui->showModal(&f);
}

void Trasmis::errore(const QString& numero, const QString& descrizione) {
    // For example, errore("75", "Impossibile ...") shows "Errore 75", a line break and the
    // description.
    m_servizi.ui->msgBox(QStringLiteral("Errore ") + numero + CrLf + descrizione, ui::Buttons::Ok,
                         ui::Icon::Exclamation, QStringLiteral("Errore"));
}

void Trasmis::cmdSalva_Click() {
    // Reset first, so only a prompt run now can let the save go on. A true left over from an
    // earlier window would otherwise skip the check.
    m_stato.EmailValida = false;
    {
        frmMailAggInst prompt(m_stato, m_servizi, this);
        m_servizi.ui->showModal(&prompt);
    }
    if (!m_stato.EmailValida) {
        m_servizi.ui->msgBox(QStringLiteral("E' necessario specificare un indirizzo di posta") + CrLf +
                                 QStringLiteral("elettronica per poter procedere al salvataggio dei dati."),
                             ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Salvataggio dati"));
        return;
    }
    // Read after the prompt has closed, so it is whatever the settings hold at that point.
    const QString email = m_servizi.userSettings->value(QStringLiteral("E-Mail"), QString());
    QString nome;
    {
        // The busy cursor covers only the check and the file creation, and is gone before any
        // message box appears. A failed ControllaDomanda returns without a message from this
        // method.
        ui::WaitCursor attesa(*m_servizi.ui);
        if (m_invio.ControllaDomanda && !m_invio.ControllaDomanda(m_stato, m_servizi))
            return;
        // The result is a file name joined both to the program folder and to its Trasmissioni
        // subfolder. For "X.txt" the source is <program>/X.txt and the suggested target
        // <program>/Trasmissioni/X.txt. An empty name means failure.
        nome = m_invio.CreaFile ? m_invio.CreaFile(m_stato, m_servizi, email)
                                : CreaFileTrasmissione(m_stato, m_servizi, email);
    }
    if (nome.isEmpty()) {
        m_servizi.ui->msgBox(QStringLiteral("Creazione file di trasmissione fallita."), ui::Buttons::Ok,
                             ui::Icon::Critical, QStringLiteral("Crea File di Trasmissione"));
        return;
    }
    const QDir programma(m_stato.PercorsoProgramma);
    const QString cartella = programma.filePath(QStringLiteral("Trasmissioni"));
    // mkpath also returns true when the folder already exists, so only a folder that cannot be
    // created ends the dialog.
    if (!QDir().mkpath(cartella)) {
        errore(QStringLiteral("75"),
               QStringLiteral("Impossibile creare la cartella ") + QDir::toNativeSeparators(cartella) +
                   QStringLiteral(". Controllare i permessi della cartella del programma."));
        reject();
        return;
    }
    const QString scelto = m_servizi.ui->saveFileName(TitoloDialogoCopia(), QDir(cartella).filePath(nome),
                                                      QStringLiteral("Tutti i file (*)"));
    if (scelto.isEmpty())
        return; // the user changed his mind
    const QString origine = programma.filePath(nome);
    // Choosing the source file itself skips the copy, which would otherwise copy a file onto
    // itself. The success message is still shown.
    if (QFileInfo(scelto).absoluteFilePath() != QFileInfo(origine).absoluteFilePath()) {
        // An earlier copy there stays until this one is whole.
        if (const QString e = files::copiaFileSicura(origine, scelto); !e.isEmpty()) {
            errore(QStringLiteral("75"), e);
            reject();
            return;
        }
    }
    // The same message appears whether a copy was made or skipped.
    m_servizi.ui->msgBox(QStringLiteral("Copia dei dati effettuata.") + CrLf +
                             QStringLiteral("Copiato 1 files."),
                         ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Copia file"));
    m_cmdStampa->setEnabled(true);
}

void Trasmis::cmdStampa_Click() {
    m_stato.ModoStampa = QStringLiteral("Stampa Definitivo");
    // Preset from the lock, so a locked application starts as already printed. StampaDefinitiva is
    // then read back through this flag.
    m_stato.StampaDefinitivaEseguita = m_stato.DomandaBloccata;
    if (!m_invio.StampaDefinitiva)
        return;
    m_invio.StampaDefinitiva(m_stato, m_servizi, this);
    // The database is written only for a print just done on an application not yet locked.
    if (!m_stato.StampaDefinitivaEseguita || m_stato.DomandaBloccata)
        return;
    qint64 righe = 0;
    const db::Status st = m_servizi.de->CorsiDB().execute(
        QStringLiteral("UPDATE Domande SET DomandaStampata=-1 WHERE NumDoma=?"), {m_stato.NumDomaCorrente},
        &righe);
    // Zero updated rows means the number is missing from Domande. The lock is set in memory only
    // after exactly one row was updated, so it follows the database.
    if (!st.ok() || righe != 1) {
        m_servizi.ui->msgBox(QStringLiteral("Impossibile registrare la stampa definitiva della domanda: ") +
                                 (st.ok() ? QStringLiteral("domanda non trovata.") : st.text),
                             ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Errore"));
        return;
    }
    m_stato.DomandaBloccata = true;
}

} // namespace exchange
