/*
 * Obtains a new application number from the server and records it. Pressing OK loops over
 * attempts. Each attempt asks for an e-mail until one is valid or the user gives up, then posts a
 * form with the current group, operator and address through the dialog's Conversazione. The reply
 * is read by NumeroDaRisposta, and the number goes to AggiungiDomanda with the completion callback
 * set beforehand. While a request runs, progress signals move the bar, and Annulla, Escape or
 * closing the window cancel the request instead of closing. Success sets NumeroAcquisito and
 * NumDomaCorrente in AppState, and only then does the dialog accept.
 */
#include "exchange/FrmnReg.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "exchange/NuovaDomanda.h"
#include "exchange/frmMailAggInst.h"
#include "platform/net/Transfer.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/Ui.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace exchange {

namespace {
using core::CrLf;
}

// The "ERRORE" check runs on the untrimmed text, so the marker anywhere refuses the reply.
// Example: " 42\r\n" trims to "42" and gives 42, while "0", "-5", "4 2" and "" are all refused.
std::optional<qint32> NumeroDaRisposta(const QString& risposta) {
    if (risposta.contains(QStringLiteral("ERRORE")))
        return std::nullopt;
    const QString t = risposta.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // isDigit alone would also let through digits of other scripts, and the code check above 127
    // drops them. A leading sign is refused here, before toInt sees it.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    bool ok = false;
    // ok is false when the digits overflow qint32, e.g. "99999999999", so numbers that are too
    // long are refused too. The n <= 0 test catches "0" and "000".
    const qint32 n = t.toInt(&ok);
    if (!ok || n <= 0)
        return std::nullopt;
    return n;
}

// m_inet gets this window's Finestra tag and this dialog as parent. mostraAttesa at the end needs
// all four widget pointers already set.
FrmnReg::FrmnReg(core::AppState& stato, core::Services& servizi, QWidget* parent)
    : QDialog(parent)
    , m_stato(stato)
    , m_servizi(servizi)
    , m_inet(stato, servizi, Finestra::FrmnReg, this) {
    setObjectName(QStringLiteral("FrmnReg"));
    setWindowTitle(QStringLiteral("Installazione Applicativo"));
    setProperty("helpContext", ContestoAiuto);
    ui::Immagini::applyBackground(this);

    auto* label5 = new QLabel(QStringLiteral("La procedura si connetterà ora ad Internet"), this);
    label5->setObjectName(QStringLiteral("Label5"));
    auto* label2 = new QLabel(
        QStringLiteral("Procedere solo dopo aver aperto la connessione con il vostro Provider"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    auto* label4 = new QLabel(
        QStringLiteral("( ATTENZIONE premendo Annulla non sarà possibile selezionare la fase e l'operatore "
                       "selezionato.)"),
        this);
    label4->setObjectName(QStringLiteral("Label4"));
    label4->setWordWrap(true);
    m_lblAttesa = new QLabel(
        QStringLiteral("Recupero del numero di installazione dal server sicuro in corso, attendere..."),
        this);
    m_lblAttesa->setObjectName(QStringLiteral("lblAttesa"));
    m_pgrBar = new QProgressBar(this);
    m_pgrBar->setObjectName(QStringLiteral("PgrBar"));
    m_pgrBar->setRange(0, 100);
    m_pgrBar->setValue(0);
    m_cmdnReg = new QPushButton(QStringLiteral("OK"), this);
    m_cmdnReg->setObjectName(QStringLiteral("CmdnReg"));
    m_command2 = new QPushButton(QStringLiteral("Annulla"), this);
    m_command2->setObjectName(QStringLiteral("Command2"));
    connect(m_cmdnReg, &QPushButton::clicked, this, &FrmnReg::CmdnReg_Click);
    connect(m_command2, &QPushButton::clicked, this, &FrmnReg::Command2_Click);
    connect(&m_inet, &Conversazione::statoCambiato, this, &FrmnReg::avanzaProgresso);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdnReg);
    buttons->addWidget(m_command2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label5);
    layout->addWidget(label2);
    layout->addWidget(label4);
    layout->addWidget(m_lblAttesa);
    layout->addWidget(m_pgrBar);
    layout->addLayout(buttons);
    mostraAttesa(false);
}

// Called around the request in tentativo: true before it starts, false once it has returned.
void FrmnReg::mostraAttesa(bool attesa) {
    m_lblAttesa->setVisible(attesa);
    m_pgrBar->setVisible(attesa);
    m_cmdnReg->setEnabled(!attesa);
    // Annulla stays available: during the request it stops it.
    if (attesa) {
        // Each request starts from an empty bar. repaint draws the label at once instead of
        // waiting for a later paint event.
        m_pgrBar->setValue(0);
        m_lblAttesa->repaint();
    }
}

// States 1 to 10 each add 8 while the value is below 74, so the bar goes 0, 8, …, 72, 80 and then
// stays. ReplyComplete adds 9 more, giving 89.
void FrmnReg::avanzaProgresso(int stato) {
    if (stato >= 1 && stato <= 10) {
        if (m_pgrBar->value() < 74)
            m_pgrBar->setValue(m_pgrBar->value() + 8);
    } else if (stato == int(net::State::ReplyComplete)) {
        m_pgrBar->setValue(m_pgrBar->value() + 9);
    }
}

// While a request runs, Annulla only cancels it; the CmdnReg_Click that is still waiting then
// finishes and closes the window. Otherwise NumeroAcquisito is cleared and the dialog rejects.
void FrmnReg::Command2_Click() {
    if (m_inet.inCorso()) {
        m_inet.annulla();
        return;
    }
    m_stato.NumeroAcquisito = false;
    reject();
}

// Closing from the title bar follows the same rule as Annulla.
void FrmnReg::closeEvent(QCloseEvent* event) {
    if (m_inet.inCorso()) {
        m_inet.annulla();
        event->ignore(); // the running click closes the window once the request has stopped
        return;
    }
    QDialog::closeEvent(event);
}

// F1 opens help for this window. Escape goes through Command2_Click, so it cancels a running
// request instead of QDialog's plain reject.
void FrmnReg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        m_servizi.ui->showHelp(ContestoAiuto);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Command2_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Returns true once the prompt leaves EmailValida set. Returns false, after an error box, when the
// user declines to try again. EmailValida is reset each round so a value left from an earlier
// prompt cannot count.
bool FrmnReg::chiediEmail() {
    for (;;) {
        m_stato.EmailValida = false;
        frmMailAggInst prompt(m_stato, m_servizi, this);
        m_servizi.ui->showModal(&prompt);
        if (m_stato.EmailValida)
            return true;
        const ui::Answer a = m_servizi.ui->msgBox(
            QStringLiteral("E' necessario specificare un indirizzo e-mail per procedere.") + CrLf +
                QStringLiteral("Specificarlo ora?"),
            ui::Buttons::YesNo, ui::Icon::Information, QStringLiteral("E-Mail"));
        if (a != ui::Answer::Yes) {
            m_servizi.ui->msgBox(QStringLiteral("E' impossibile continuare.") + CrLf +
                                     QStringLiteral("Trasmissione interrotta."),
                                 ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("ERRORE"));
            return false;
        }
    }
}

// The explanation shown after a connection failure the user chose not to retry; it names the
// server, the certificate file and the download page.
QString FrmnReg::messaggioCertificato() const {
    const QString& server = m_stato.NomeServer;
    return QStringLiteral(
               "L'errore che si è verificato potrebbe essere causato dalla mancanza di autorizzazione per "
               "accedere al server ") +
           server + QStringLiteral(". Per avere l'autorizzazione è necessario: ") + CrLf +
           QStringLiteral("  - avere il certificato di autorizzazione per l'accesso al server ") + server +
           QStringLiteral(" (file ") + NomeFileCertificato +
           QStringLiteral(") nella cartella del programma.") + CrLf +
           QStringLiteral(
               "Se è necessario reinstallare il certificato di autorizzazione, riscaricarlo da Internet "
               "dall'indirizzo: ") +
           CrLf + CrLf + IndirizzoPaginaCertificato + CrLf + CrLf +
           QStringLiteral("Per ulteriori chiarimenti, contattare il servizio di assistenza V.R.K.");
}

// Both fields are cleared first, so NumeroAcquisito is true and erroreCompletamento is filled only
// by what happens during this click.
void FrmnReg::CmdnReg_Click() {
    m_stato.NumeroAcquisito = false;
    m_erroreCompletamento.clear();
    // A failed connection that the user wants to retry starts again from the e-mail prompt.
    while (tentativo() == Esito::Riprova) {
    }
    if (m_stato.NumeroAcquisito)
        accept();
    else
        reject();
}

// One attempt. It returns Riprova only when the connection failed and the user chose Ok; every
// other path, success included, returns Chiudi.
FrmnReg::Esito FrmnReg::tentativo() {
    if (!chiediEmail())
        return Esito::Chiudi;
    // The address is read from user settings under "E-Mail" after the prompt has succeeded.
    const QString email = m_servizi.userSettings->value(QStringLiteral("E-Mail"), QString());

    ui::WaitCursor attesa(*m_servizi.ui);
    mostraAttesa(true);
    const QByteArray corpo = net::encodeForm({{QStringLiteral("gruppo"), m_stato.GrupOpeCorrente},
                                              {QStringLiteral("codice"), m_stato.OperatoreCorrente},
                                              {QStringLiteral("compo"), QString()},
                                              {QStringLiteral("applicativo"), QStringLiteral("QD58VREL")},
                                              {QStringLiteral("email"), email}});
    // The "NREG" service address is composed from the INI file into the shared state before the
    // request runs.
    ComponiIndirizzoServizio(m_stato, *m_servizi.FileINI, QStringLiteral("NREG"), true);
    m_inet.EseguiRichiestaServizio(corpo, true);
    mostraAttesa(false);

    // A cancelled request closes with no message; any other failure asks whether to retry.
    if (!m_inet.completa()) {
        if (m_inet.annullata())
            return Esito::Chiudi;
        const ui::Answer a = m_servizi.ui->msgBox(
            QStringLiteral("Si è verificato un errore in fase di connessione con il server ") +
                m_stato.NomeServer + QStringLiteral(" (servizio: ") + m_stato.NomeServizio +
                QStringLiteral("), è probabile che si tratti di un errore temporaneo, Riprovare?"),
            ui::Buttons::OkCancel, ui::Icon::Critical, QStringLiteral("ERRORE"));
        if (a == ui::Answer::Ok)
            return Esito::Riprova;
        // Whatever the failure, the user learns what may be wrong before the window closes with
        // nothing added; the program goes on.
        m_servizi.ui->msgBox(messaggioCertificato(), ui::Buttons::Ok, ui::Icon::Critical,
                             QStringLiteral("ERRORE"));
        return Esito::Chiudi;
    }

    // On a refused reply, HTML text is treated as a server error page and shown; any other text is
    // reported as an unexpected server reply.
    const std::optional<qint32> numero = NumeroDaRisposta(m_inet.TestoRisposta);
    if (!numero) {
        if (RispostaHtml(m_inet.TestoRisposta)) {
            m_inet.SegnalaErroreServer(Forma::Servizio);
            m_inet.MostraPaginaErrore();
        } else {
            m_inet.SegnalaRispostaServer(Forma::Servizio);
        }
        return Esito::Chiudi;
    }

    // AggiungiDomanda runs m_completa inside the transaction that adds the row.
    const EsitoAggiunta esito = AggiungiDomanda(m_stato, m_servizi, *numero, m_completa);
    // A completion failure closes with no message of its own; the caller reads
    // erroreCompletamento.
    if (!esito.ok && esito.nelCompletamento) {
        m_erroreCompletamento = esito.errore;
        return Esito::Chiudi;
    }
    if (!esito.ok) {
        m_servizi.ui->msgBox(
            QStringLiteral(
                "Numero registrazione Nuova Proposta non valido, o impossibile da recuperare. Si è "
                "verificato un errore sul server ") +
                m_stato.NomeServer +
                QStringLiteral(" in fase di acquisizione del numero di registrazione per la nuova proposta "
                               "(servizio:") +
                m_stato.NomeServizio +
                QStringLiteral("). Contattare il servizio di assistenza VRK riportando questo messaggio") +
                (esito.errore.isEmpty() ? QString() : CrLf + CrLf + esito.errore),
            ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("QD58VREL"));
        return Esito::Chiudi;
    }
    // These two fields are set only here, after the row has been committed.
    m_stato.NumDomaCorrente = *numero;
    m_stato.NumeroAcquisito = true;
    return Esito::Chiudi;
}

} // namespace exchange
