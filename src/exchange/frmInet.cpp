/*
 * Runs the upload of an application. Cmd_Send_Click locks the controls and calls invio, which
 * checks the sender's address and stores it, then checks the version and the application through
 * the optional ServiziInvio hooks. It writes the transmission file, reads it back, posts it
 * through the Conversazione and classifies the reply with ValutaRispostaInvio. Each verdict gets
 * its own message, and only a confirmed upload marks the row transmitted, deletes the file and
 * sets DomandaBloccata. Esci or closing during a request cancels it and sets m_chiudiDopo, so the
 * window closes once invio returns.
 */
#include "exchange/frmInet.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/General.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "data/DE.h"
#include "exchange/ControllaVersione.h"
#include "platform/db/Connection.h"
#include "platform/files/TextFile.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace exchange {

namespace {

using core::CrLf;

// Why the upload's outcome is unknown, as the box says it after "ma ".
QString CausaIncertezza(net::Failure errore) {
    // Only the four listed failures get a specific clause; every other failure falls to the
    // default wording about a broken connection.
    switch (errore) {
    case net::Failure::TimedOut:
        return QStringLiteral("la risposta del server non è arrivata entro il tempo di attesa");
    case net::Failure::TooLarge:
        return QStringLiteral(
            "la risposta del server ha superato il limite di dimensione ed è stata scartata");
    case net::Failure::Cancelled:
        return QStringLiteral("l'invio è stato annullato prima che arrivasse la risposta del server");
    case net::Failure::Redirect:
        return QStringLiteral(
            "il server ha rinviato la richiesta a un altro indirizzo, che non è stato seguito");
    default:
        return QStringLiteral("la connessione si è interrotta prima della conferma");
    }
}

} // namespace

// The checks run in a fixed order. Example: a cut reply (completa false) after the whole body went
// out with TimedOut gives Incerto, and a whole reply with a declared length, no confirmation and
// no HTML gives Rifiutata.
EsitoInvio ValutaRispostaInvio(bool completa, net::Failure errore, bool corpoInviato,
                               bool lunghezzaDichiarata, const QString& testo) {
    // The confirmation wins before any failure is looked at.
    if (completa && testo.contains(frmInet::TestoSuccesso()))
        return EsitoInvio::Trasmessa;
    // This comes ahead of the completeness test, so a certificate failure gives Certificato even
    // when corpoInviato is true.
    if (errore == net::Failure::Certificate)
        return EsitoInvio::Certificato;
    // Once the whole file went out, the server may have taken it whatever stopped its answer: a
    // time-out, the size limit, a cancel, a cut or a close. Sending again could deliver it twice.
    if (!completa)
        return corpoInviato ? EsitoInvio::Incerto : EsitoInvio::ErroreConnessione;
    // A reply that ends with the connection may have been cut before the confirmation: the
    // server may have taken the file, so it is no refusal.
    if (!lunghezzaDichiarata)
        return EsitoInvio::Incerto;
    // Only a whole reply with a declared end reaches here: text that RispostaHtml accepts counts
    // as an error page, anything else as a refusal.
    return RispostaHtml(testo) ? EsitoInvio::PaginaErrore : EsitoInvio::Rifiutata;
}

frmInet::frmInet(core::AppState& stato, core::Services& servizi, ServiziInvio invio, QWidget* parent)
    : QDialog(parent)
    , m_stato(stato)
    , m_servizi(servizi)
    , m_invio(std::move(invio))
    , m_inet(stato, servizi, Finestra::frmInet, this) {
    setObjectName(QStringLiteral("frmInet"));
    setWindowTitle(QStringLiteral("Invio della domanda"));
    setProperty("helpContext", ContestoAiuto);
    ui::Immagini::applyBackground(this);

    auto* istruzione = new QLabel(QStringLiteral("Cliccare il pulsante per l'invio della domanda..."), this);
    auto* mittente = new QLabel(QStringLiteral("Mittente:"), this);
    m_txFrom = ui::FormBuilder(*m_servizi.ui).box(this, QStringLiteral("txFrom"));
    m_txFrom->setMinimumWidth(300);
    m_txFrom->setToolTip(
        QStringLiteral("Inserire il proprio indirizzo di posta elettronica, così da ottenere una conferma "
                       "della ricezione dei questionari compilati."));
    // Lets eventFilter see the address box's focus-in events.
    m_txFrom->installEventFilter(this);
    m_cmdSend = new QPushButton(QStringLiteral("Invia"), this);
    m_cmdSend->setObjectName(QStringLiteral("Cmd_Send"));
    m_cmdSend->setAutoDefault(false); // Enter in the address box never uploads the application
    auto* esci = new ui::PictureButton(QStringLiteral("Esci"), QStringLiteral("imgExit"), this);
    esci->setObjectName(QStringLiteral("Cmd_Esci"));
    esci->setToolTip(QStringLiteral("Esci"));
    auto* aiuto = new ui::PictureButton(QStringLiteral("Aiuto"), QStringLiteral("imgHelp"), this);
    aiuto->setObjectName(QStringLiteral("cmdAiuto"));
    aiuto->setToolTip(QStringLiteral("Aiuto"));
    connect(m_cmdSend, &QPushButton::clicked, this, &frmInet::Cmd_Send_Click);
    connect(esci, &ui::PictureButton::clicked, this, &frmInet::Cmd_Esci_Click);
    connect(aiuto, &ui::PictureButton::clicked, this, [this] { m_servizi.ui->showHelp(ContestoAiuto); });

    auto* riga = new QHBoxLayout;
    riga->addWidget(mittente);
    riga->addWidget(m_txFrom, 1);
    auto* comandi = new QHBoxLayout;
    comandi->addWidget(m_cmdSend);
    comandi->addStretch();
    comandi->addWidget(aiuto);
    comandi->addWidget(esci);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(istruzione);
    layout->addLayout(riga);
    layout->addLayout(comandi);
    // Fills the box before the first show, so it opens with the stored address already selected.
    mostraIndirizzoMemorizzato();
}

void frmInet::mostraIndirizzoMemorizzato() {
    // Falls back to the placeholder text when no address is stored; the selection lets the first
    // keystroke replace the whole text.
    m_txFrom->setText(m_servizi.userSettings->value(QStringLiteral("E-Mail"), testoPredefinito()));
    m_txFrom->selectAll();
}

void frmInet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // ActiveWindowFocusReason is not one of the reasons eventFilter reacts to, so showing the
    // window does not reload the box a second time.
    m_txFrom->setFocus(Qt::ActiveWindowFocusReason);
}

bool frmInet::eventFilter(QObject* watched, QEvent* event) {
    // The box shows the stored address again when the user moves into it; the check putting the
    // focus back leaves the typed text to correct.
    if (watched == m_txFrom && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
            reason == Qt::MouseFocusReason)
            mostraIndirizzoMemorizzato();
    }
    // The event is never consumed, so the box still takes the focus normally.
    return QDialog::eventFilter(watched, event);
}

void frmInet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        m_servizi.ui->showHelp(ContestoAiuto);
        return;
    }
    // Escape goes through Cmd_Esci_Click, so a running request is cancelled rather than the base
    // class closing the window at once.
    if (event->key() == Qt::Key_Escape) {
        Cmd_Esci_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmInet::closeEvent(QCloseEvent* event) {
    if (m_inet.inCorso()) {
        Cmd_Esci_Click();
        event->ignore(); // the running send closes the window once the request has stopped
        return;
    }
    QDialog::closeEvent(event);
}

void frmInet::Cmd_Esci_Click() {
    if (m_inet.inCorso()) {
        // Cmd_Send_Click reads this flag once invio returns and then closes the window.
        m_chiudiDopo = true;
        m_inet.annulla();
        return;
    }
    reject();
}

void frmInet::inCorso(bool si) {
    // The address cannot change and Send cannot be pressed again while a request runs.
    m_cmdSend->setEnabled(!si);
    m_txFrom->setReadOnly(si);
}

void frmInet::Cmd_Send_Click() {
    // Guards against starting a second send while one is running or the button is disabled.
    if (m_inet.inCorso() || !m_cmdSend->isEnabled())
        return;
    // Reset so that a cancel from an earlier run does not close the window after this one.
    m_chiudiDopo = false;
    inCorso(true);
    const Esito e = invio();
    inCorso(false);
    // The exit code is Accepted whenever DomandaBloccata is set. The caller can therefore tell a
    // locked application apart, even when Esci closed the window.
    if (e == Esito::Chiudi || m_chiudiDopo)
        done(m_stato.DomandaBloccata ? QDialog::Accepted : QDialog::Rejected);
}

void frmInet::cancellaFile(const QString& nome) {
    // Transmission files live in the program folder, named by what the creation step returned.
    const QString percorso = QDir(m_stato.PercorsoProgramma).filePath(nome);
    // A failed delete only warns, because the file still holds the application's data. The send's
    // outcome is unchanged.
    if (!files::removeFile(percorso))
        m_servizi.ui->msgBox(QStringLiteral("Impossibile cancellare il file di trasmissione ") +
                                 QDir::toNativeSeparators(percorso) + QStringLiteral(".") + CrLf +
                                 QStringLiteral("Cancellarlo a mano: contiene i dati della domanda."),
                             ui::Buttons::Ok, ui::Icon::Exclamation,
                             QStringLiteral("TRASMISSIONE TERMINATA"));
}

frmInet::Esito frmInet::invio() {
    // When the address is rejected, nothing is stored, created or sent.
    if (!core::ControllaEmailCampo(*m_servizi.ui, m_stato, m_txFrom->text())) {
        m_txFrom->setFocus();
        return Esito::Resta;
    }
    const QString email = m_txFrom->text();
    // Stored before the later checks, so the address is kept even if the version check or the
    // application check then stops the send.
    m_servizi.userSettings->setValue(QStringLiteral("E-Mail"), email);

    // The wait cursor lasts for the rest of invio, including every early return.
    ui::WaitCursor attesa(*m_servizi.ui);
    if (!ControllaVersione(m_inet, m_stato, m_servizi, m_invio.versione))
        return Esito::Resta;
    // The hook is optional; when it is empty, no application check is made here.
    if (m_invio.ControllaDomanda && !m_invio.ControllaDomanda(m_stato, m_servizi))
        return Esito::Resta;

    // The CreaFile hook, when set, replaces the default file writer; an empty name from either one
    // means the file could not be made.
    const QString nome = m_invio.CreaFile ? m_invio.CreaFile(m_stato, m_servizi, email)
                                          : CreaFileTrasmissione(m_stato, m_servizi, email);
    if (nome.isEmpty()) {
        m_servizi.ui->msgBox(QStringLiteral("Creazione file di trasmissione fallita."), ui::Buttons::Ok,
                             ui::Icon::Critical, QStringLiteral("Crea File di Trasmissione"));
        return Esito::Resta;
    }
    QFile file(QDir(m_stato.PercorsoProgramma).filePath(nome));
    if (!file.open(QIODevice::ReadOnly)) {
        m_servizi.ui->msgBox(QStringLiteral("Impossibile leggere il file di trasmissione ") + nome +
                                 QStringLiteral(": ") + file.errorString() + CrLf +
                                 QStringLiteral("Controllare la cartella del programma e riprovare."),
                             ui::Buttons::Ok, ui::Icon::Critical,
                             QStringLiteral("Crea File di Trasmissione"));
        return Esito::Resta;
    }
    // The whole file is read into memory and wrapped together with its name into the request body.
    const QByteArray corpo = CorpoInvio(nome, file.readAll());
    file.close();

    const IndirizzoInvio indirizzo = LeggiIndirizzoInvio(*m_servizi.FileINI);
    // Stored even when the address is invalid, so the message below and the uncertain-outcome box
    // can name the service.
    m_stato.NomeServizio = indirizzo.NomeServizio;
    if (!indirizzo.valido()) {
        m_servizi.ui->msgBox(QStringLiteral("L'indirizzo del server di destinazione (") +
                                 indirizzo.NomeServizio +
                                 QStringLiteral(") non è valido. Controllare la voce HOSTINVIO della sezione "
                                                "[CONNESSIONE] del file QD58VREL.INI, oppure contattare il "
                                                "servizio di assistenza VRK."),
                             ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Errore di connessione"));
        return Esito::Resta;
    }
    // The transfer's message waits for the verdict: an outcome that is unknown must not be told
    // to try again, so its code and cause go into the one box that says so.
    m_inet.EseguiRichiesta(indirizzo.url, corpo, TipoCorpoInvio, TestoSuccesso(), Segnalazione::DalMittente);
    const EsitoInvio esito = ValutaRispostaInvio(m_inet.completa(), m_inet.Errore, m_inet.CorpoInviato,
                                                 m_inet.LunghezzaDichiarata, m_inet.TestoRisposta);
    // For every verdict but Incerto, the transfer's own report is given; for Incerto, the box
    // below takes its place.
    if (esito != EsitoInvio::Incerto)
        m_inet.SegnalaErroreTrasmissione();

    switch (esito) {
    case EsitoInvio::Trasmessa: {
        m_servizi.ui->msgBox(TestoSuccesso(), ui::Buttons::Ok, ui::Icon::Information,
                             QStringLiteral("TRASMISSIONE TERMINATA"));
        // The flag first: a file left behind is harmless, an application sent twice is not.
        qint64 righe = 0;
        // The flag is set by application number. For example, if the row was deleted elsewhere,
        // execute succeeds with 0 rows, and the check below turns that into a RowDeletedElsewhere
        // error.
        db::Status st = m_servizi.de->CorsiDB().execute(
            QStringLiteral("UPDATE Domande SET DomandaTrasmessa=-1 WHERE NumDoma=?"),
            {m_stato.NumDomaCorrente}, &righe);
        if (st.ok() && righe != 1)
            st = db::Status::error(db::ErrorCode::RowDeletedElsewhere,
                                   QStringLiteral("la domanda n. ") +
                                       QString::number(m_stato.NumDomaCorrente) +
                                       QStringLiteral(" non è presente."));
        if (!st.ok())
            m_servizi.ui->msgBox(
                QStringLiteral(
                    "La domanda è stata trasmessa, ma non è stato possibile registrarlo nella base "
                    "dati:") +
                    CrLf + st.text + CrLf +
                    QStringLiteral(
                        "Non trasmettere di nuovo la domanda; contattare il servizio di assistenza "
                        "VRK."),
                ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("TRASMISSIONE TERMINATA"));
        // The file is deleted and the application locked even when recording failed, since the
        // server did confirm it.
        cancellaFile(nome);
        m_stato.DomandaBloccata = true;
        return Esito::Chiudi;
    }
    // The server's message has already been shown. The file is deleted and the window closes, but
    // the application is not locked or marked.
    case EsitoInvio::Certificato:
        cancellaFile(nome);
        return Esito::Chiudi;
    case EsitoInvio::Incerto: {
        // The file went out and no answer known to be whole came back: sending again blindly could
        // deliver the application twice, and saying it was refused could be false.
        QString testo =
            QStringLiteral("La domanda n. ") + QString::number(m_stato.NumDomaCorrente) +
            QStringLiteral(" è stata inviata al server di destinazione ") + m_stato.NomeServizio +
            QStringLiteral(", ma ") + CausaIncertezza(m_inet.Errore) +
            QStringLiteral(": non è possibile sapere se il server l'ha ricevuta.") + CrLf + CrLf +
            QStringLiteral("La domanda non è stata segnata come trasmessa e il file di trasmissione è "
                           "stato conservato. Prima di inviarla di nuovo, contattare il servizio di "
                           "assistenza VRK per sapere se la trasmissione è arrivata.");
        const QString causa = m_inet.CausaErrore();
        // The transfer's detail is appended only when it has one.
        if (!causa.isEmpty())
            testo += CrLf + CrLf + QStringLiteral("Dettaglio dell'errore: ") + causa;
        m_servizi.ui->msgBox(testo, ui::Buttons::Ok, ui::Icon::Exclamation,
                             QStringLiteral("Esito della trasmissione incerto"));
        break;
    }
    // For this and the remaining verdicts, the file stays in the program folder and the dialog
    // stays open; a new Send writes the file again.
    case EsitoInvio::ErroreConnessione:
        m_inet.SegnalaErroreConnessione(Forma::Invio);
        break;
    case EsitoInvio::PaginaErrore:
        m_inet.SegnalaErroreServer(Forma::Invio);
        m_inet.MostraPaginaErrore();
        break;
    case EsitoInvio::Rifiutata:
        m_inet.SegnalaRispostaServer(Forma::Invio);
        break;
    }
    // Every verdict other than Trasmessa and Certificato keeps the window open.
    return Esito::Resta;
}

} // namespace exchange
