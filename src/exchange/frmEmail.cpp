/*
 * Provides the support request window. A read-only header shows the operator, the system, the
 * browser line and memory read from Linux system files. The user fills the sender, subject, phone,
 * contact person and problem fields. InviaMail_Click checks these fields, then sends them through
 * m_inet as a percent-encoded body built by CorpoAssistenza. It reports the server's answer or the
 * failure. Esci, Esc or the close button during a send cancel the request and set m_chiudiDopo, so
 * the window closes only after the send has returned. The text helpers take their input as
 * parameters, so they can run on any given text.
 */
#include "exchange/frmEmail.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "exchange/VerificaEmail.h"
#include "platform/files/TextFile.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/TextArea.h"
#include "platform/ui/Ui.h"

#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>
#include <cmath>

namespace exchange {

namespace {

using core::CrLf;
// Five blanks that indent each system and memory line of the header.
const QString Cinque = QStringLiteral("     ");
const QString TitoloAssistenza = QStringLiteral("Contatta l'Assistenza");

QString leggiTesto(const QString& percorso) {
    QFile f(percorso);
    // A missing or unreadable file gives an empty string. TestoSistema then tries its second path,
    // and every memory value becomes 0.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A value of /proc/meminfo in kB, or 0 when the line is missing.
qint64 valoreMeminfo(const QString& meminfo, QStringView nome) {
    // For "MemTotal:       16318412 kB", dp=8, the name matches, resto is "16318412 kB" and the
    // number before the blank, 16318412, is returned. dp > 0 skips lines that start with ':'. A
    // value that is not a number gives 0.
    for (QStringView riga : QStringView(meminfo).split(u'\n')) {
        const qsizetype dp = riga.indexOf(u':');
        if (dp > 0 && riga.left(dp).trimmed() == nome) {
            const QStringView resto = riga.mid(dp + 1).trimmed();
            const qsizetype spazio = resto.indexOf(u' ');
            return (spazio < 0 ? resto : resto.left(spazio)).toLongLong();
        }
    }
    return 0;
}

QString mb(qint64 kb) {
    // Rounds to the nearest MB, with halves away from zero: 16318412 kB gives "15936MB", 1536 kB
    // gives "2MB" and 0 gives "0MB".
    return QString::number(std::llround(double(kb) / 1024.0)) + QStringLiteral("MB");
}

} // namespace

QString TestoSistema(const QString& osRelease, const QString& versioneKernel) {
    QString nome;
    // The loop does not stop at a match, so the last PRETTY_NAME line wins.
    for (const QString& riga : osRelease.split(u'\n')) {
        if (!riga.startsWith(QStringLiteral("PRETTY_NAME=")))
            continue;
        // 12 is the length of "PRETTY_NAME=". Quotes are removed only as a matching pair:
        // PRETTY_NAME="Distro 1.0" gives Distro 1.0, while a lone opening quote stays.
        nome = riga.mid(12).trimmed();
        if (nome.size() >= 2 && (nome.front() == u'"' || nome.front() == u'\'') &&
            nome.back() == nome.front())
            nome = nome.mid(1, nome.size() - 2);
    }
    if (nome.isEmpty())
        nome = QStringLiteral("?");
    // A missing name shows as "?" and an empty kernel version as "0".
    return Cinque + nome + CrLf + Cinque + QStringLiteral("Versione: ") +
           (versioneKernel.isEmpty() ? QStringLiteral("0") : versioneKernel);
}

QString TestoSistema() {
    // /usr/lib/os-release is read only when /etc/os-release gives no text.
    QString osRelease = leggiTesto(QStringLiteral("/etc/os-release"));
    if (osRelease.isEmpty())
        osRelease = leggiTesto(QStringLiteral("/usr/lib/os-release"));
    return TestoSistema(osRelease, QSysInfo::kernelVersion());
}

QString TestoBrowser() {
    // The same fixed line every time; nothing is looked up.
    return Cinque + QStringLiteral("Internet Explorer non trovato");
}

QString TestoMemoria(const QString& meminfo) {
    // Any key missing from the text shows as "0MB".
    return Cinque + QStringLiteral("Total RAM = ") + mb(valoreMeminfo(meminfo, u"MemTotal")) + CrLf + Cinque +
           QStringLiteral("Available RAM = ") + mb(valoreMeminfo(meminfo, u"MemAvailable")) + CrLf + Cinque +
           QStringLiteral("Total Virtual Memory = ") + mb(valoreMeminfo(meminfo, u"SwapTotal")) + CrLf +
           Cinque + QStringLiteral("Available Virtual Memory = ") + mb(valoreMeminfo(meminfo, u"SwapFree"));
}

QString TestoMemoria() {
    return TestoMemoria(leggiTesto(QStringLiteral("/proc/meminfo")));
}

QByteArray CorpoAssistenza(const QList<net::FormField>& campi) {
    QByteArray corpo;
    // Fields are joined with '&' in list order. Each name and value is converted by toCp1252 and
    // then percent-encoded: {"fr","a b"},{"su","x&y"} gives "fr=a%20b&su=x%26y". An empty list
    // gives an empty body.
    for (const net::FormField& c : campi) {
        if (!corpo.isEmpty())
            corpo += '&';
        corpo +=
            files::toCp1252(c.name).toPercentEncoding() + '=' + files::toCp1252(c.value).toPercentEncoding();
    }
    return corpo;
}

frmEmail::frmEmail(core::AppState& stato, core::Services& servizi, QWidget* parent)
    : QDialog(parent)
    , m_stato(stato)
    , m_servizi(servizi)
    , m_inet(stato, servizi, Finestra::frmEmail, this) {
    setObjectName(QStringLiteral("frmEmail"));
    setWindowTitle(QStringLiteral("Contatta l'assistenza"));
    setProperty("helpContext", ContestoAiuto);
    ui::Immagini::applyBackground(this);

    // The request goes to the server in Windows-1252, as the transmission file does.
    const ui::FormBuilder f(*m_servizi.ui);
    m_txtMessaggioFX = f.textArea(this, QStringLiteral("TxtMessaggioFX"));
    m_txtMessaggioFX->setReadOnly(true);
    m_txtMittente = f.box(this, QStringLiteral("txtMittente"));
    m_txtOggetto = f.box(this, QStringLiteral("txtOggetto"));
    m_txtNumTel = f.box(this, QStringLiteral("txtNumTel"));
    m_txtRif = f.box(this, QStringLiteral("TxtRif"));
    m_txtProb = f.textArea(this, QStringLiteral("TxtProb"));
    // Tab moves to the next field instead of typing a tab into the problem text.
    m_txtProb->setTabChangesFocus(true);
    m_inviaMail = new QPushButton(QStringLiteral("Invia Messaggio"), this);
    m_inviaMail->setObjectName(QStringLiteral("InviaMail"));
    m_cmdEsci = new QPushButton(QStringLiteral("Esci"), this);
    m_cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    // Enter never sends the request, nor closes the window on what was typed.
    m_inviaMail->setAutoDefault(false);
    m_cmdEsci->setAutoDefault(false);
    connect(m_inviaMail, &QPushButton::clicked, this, &frmEmail::InviaMail_Click);
    connect(m_cmdEsci, &QPushButton::clicked, this, &frmEmail::cmdEsci_Click);
    // The highlight frames around the two buttons, drawn while the pointer is over one.
    auto cornice = [this](const QString& nome, QPushButton* b) {
        auto* f = new QFrame(this);
        f->setObjectName(nome);
        f->setFrameShape(QFrame::NoFrame);
        f->setLineWidth(2);
        auto* l = new QHBoxLayout(f);
        l->setContentsMargins(3, 3, 3, 3);
        l->addWidget(b);
        // Both buttons are watched by this dialog, so eventFilter gets their Enter and Leave
        // events.
        b->installEventFilter(this);
        return f;
    };
    m_shpInvia = cornice(QStringLiteral("ShpInvia"), m_inviaMail);
    m_shpEsci = cornice(QStringLiteral("ShpEsci"), m_cmdEsci);

    auto* g = new QGridLayout;
    int r = 0;
    g->addWidget(
        ui::FormBuilder::label(this, QStringLiteral("Intestazione del messaggio"), QStringLiteral("Label4")),
        r++, 0, 1, 2);
    g->addWidget(m_txtMessaggioFX, r++, 0, 1, 2);
    g->addWidget(ui::FormBuilder::label(this, QStringLiteral("Mittente"), QStringLiteral("Label3")), r, 0);
    g->addWidget(m_txtMittente, r++, 1);
    g->addWidget(ui::FormBuilder::label(this, QStringLiteral("Oggetto"), QStringLiteral("Label2")), r, 0);
    g->addWidget(m_txtOggetto, r++, 1);
    g->addWidget(
        ui::FormBuilder::label(this, QStringLiteral("Testo del messaggio"), QStringLiteral("Label1")), r++, 0,
        1, 2);
    g->addWidget(
        ui::FormBuilder::label(this, QStringLiteral("Numero di Telefono: "), QStringLiteral("LblNumTel")), r,
        0);
    g->addWidget(m_txtNumTel, r++, 1);
    g->addWidget(
        ui::FormBuilder::label(this, QStringLiteral("Persona di Riferimento: "), QStringLiteral("LblRif")), r,
        0);
    g->addWidget(m_txtRif, r++, 1);
    g->addWidget(
        ui::FormBuilder::label(this, QStringLiteral("Problema Riscontrato: "), QStringLiteral("LblProb")), r,
        0);
    g->addWidget(m_txtProb, r++, 1);
    auto* comandi = new QHBoxLayout;
    comandi->addStretch();
    comandi->addWidget(m_shpInvia);
    comandi->addWidget(m_shpEsci);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(comandi);
    resize(560, 600);

    // The system and browser lines are computed once and reused in the request. The memory text is
    // read again in campi(), so the request carries the memory at send time.
    m_sistema = TestoSistema();
    m_browser = TestoBrowser();
    m_txtMessaggioFX->setPlainText(
        QStringLiteral("RICHIESTA ASSISTENZA") + CrLf + CrLf + QStringLiteral("Operatore: ") +
        stato.GrupOpeCorrente + QStringLiteral(" - ") + stato.OperatoreCorrente + QStringLiteral("    ") +
        stato.DenominazioneOPCorrente + CrLf + CrLf + QStringLiteral("Sistema Operativo: ") + CrLf +
        m_sistema + CrLf + m_browser + CrLf + CrLf + QStringLiteral("Stato della Memoria:") + CrLf +
        TestoMemoria());
    m_txtOggetto->setText(QStringLiteral("QD58VREL (ver. ") + QString::number(QD_VERSION_MAJOR) + u'.' +
                          QString::number(QD_VERSION_MINOR) + u'.' + QString::number(QD_VERSION_PATCH) +
                          QStringLiteral(")"));
    m_txtMittente->setText(servizi.userSettings->value(QStringLiteral("E-Mail"), testoPredefinito()));
}

void frmEmail::evidenzia(QFrame* frame) {
    // Only the given frame is boxed; nullptr clears both.
    m_shpInvia->setFrameShape(frame == m_shpInvia ? QFrame::Box : QFrame::NoFrame);
    m_shpEsci->setFrameShape(frame == m_shpEsci ? QFrame::Box : QFrame::NoFrame);
}

bool frmEmail::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter)
        evidenzia(watched == m_inviaMail ? m_shpInvia : m_shpEsci);
    else if (event->type() == QEvent::Leave)
        evidenzia(nullptr);
    // The base result is returned, so the buttons still receive every event.
    return QDialog::eventFilter(watched, event);
}

void frmEmail::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        m_servizi.ui->showHelp(ContestoAiuto);
        return;
    }
    // Esc goes through cmdEsci_Click instead of QDialog's reject, so a running request is
    // cancelled first.
    if (event->key() == Qt::Key_Escape) {
        cmdEsci_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmEmail::closeEvent(QCloseEvent* event) {
    if (m_inet.inCorso()) {
        cmdEsci_Click();
        event->ignore(); // the running send closes the window once the request has stopped
        return;
    }
    QDialog::closeEvent(event);
}

void frmEmail::cmdEsci_Click() {
    evidenzia(nullptr);
    // The window stays open while the request stops. InviaMail_Click closes it after the send
    // returns because m_chiudiDopo is set.
    if (m_inet.inCorso()) {
        m_chiudiDopo = true;
        m_inet.annulla();
        return;
    }
    reject();
}

QList<net::FormField> frmEmail::campi() const {
    const auto c = [](const char* nome, const QString& valore) {
        return net::FormField{QString::fromLatin1(nome), valore};
    };
    // The order here is the order of the body. "cp" is always empty, and "mem" is read afresh on
    // each call.
    return {c("fr", m_txtMittente->text()),
            c("su", m_txtOggetto->text()),
            c("g", m_stato.GrupOpeCorrente),
            c("c", m_stato.OperatoreCorrente),
            c("d", m_stato.DenominazioneOPCorrente),
            c("cp", QString()),
            c("so", m_sistema),
            c("ie", m_browser),
            c("mem", TestoMemoria()),
            c("tel", m_txtNumTel->text()),
            c("rif", m_txtRif->text()),
            c("prb", m_txtProb->toPlainText()),
            c("ap", QStringLiteral("QD58VREL"))};
}

void frmEmail::InviaMail_Click() {
    // Returns while a request is running or the button is disabled, so only one request runs at a
    // time.
    if (m_inet.inCorso() || !m_inviaMail->isEnabled())
        return;
    evidenzia(nullptr);
    const QString errore = VerificaEmail(m_txtMittente->text());
    if (!errore.isEmpty()) {
        m_servizi.ui->msgBox(errore, ui::Buttons::Ok, ui::Icon::Critical, QStringLiteral("Controllo Email"));
        return;
    }
    // Saved before the required fields are checked, so the address is kept even when the send
    // stops on an empty field.
    m_servizi.userSettings->setValue(QStringLiteral("E-Mail"), m_txtMittente->text());
    // Emptiness is taken once, when the table is built. Text made only of blanks counts as filled.
    const struct {
        QWidget* campo;
        bool vuoto;
        const char16_t* messaggio;
    } obbligatori[] = {
        {m_txtNumTel, m_txtNumTel->text().isEmpty(), u"Indicare un numero di telefono."},
        {m_txtRif, m_txtRif->text().isEmpty(), u"Indicare una persona di riferimento."},
        {m_txtProb, m_txtProb->toPlainText().isEmpty(), u"Indicare il problema riscontrato."},
    };
    // The first empty field in table order gets the message and the focus; the later fields are
    // not reported.
    for (const auto& o : obbligatori) {
        if (!o.vuoto)
            continue;
        m_servizi.ui->msgBox(QString::fromUtf16(o.messaggio), ui::Buttons::Ok, ui::Icon::Critical,
                             TitoloAssistenza);
        o.campo->setFocus(Qt::OtherFocusReason);
        return;
    }

    // Reset before the send, so an Esci from an earlier request cannot close the window after this
    // one.
    m_chiudiDopo = false;
    m_inviaMail->setEnabled(false);
    {
        ui::WaitCursor attesa(*m_servizi.ui);
        // The "ASSISTENZA" service address is composed just before the request.
        ComponiIndirizzoServizio(m_stato, *m_servizi.FileINI, QStringLiteral("ASSISTENZA"), false);
        m_inet.EseguiRichiestaServizio(CorpoAssistenza(campi()), true);
    }
    // Re-enabled once the request has returned, whether it succeeded or not.
    m_inviaMail->setEnabled(true);

    if (m_inet.RispostaAccettata()) {
        // A success with nothing to say still tells the user that the request arrived. A readable
        // answer is the server's message to the user, shown with its lines within what the screen
        // holds; one that is no text (a binary body) is not shown at all.
        const QString& r = m_inet.TestoRisposta;
        const QString mostrato = TestoMostrabile(r);
        QString testo;
        if (!TestoLeggibile(r))
            testo =
                QStringLiteral("La richiesta di assistenza è stata ricevuta, ma la risposta del server non "
                               "si può leggere.");
        else if (mostrato.isEmpty())
            testo = QStringLiteral("La richiesta di assistenza è stata ricevuta.");
        else
            testo = mostrato;
        m_servizi.ui->msgBox(testo, ui::Buttons::Ok, ui::Icon::Information,
                             QStringLiteral("Contatta l'assistenza"));
    } else {
        // A rejected or failed request is reported through m_inet with the service form and this
        // line.
        m_inet.SegnalaRispostaNonAccettata(
            Forma::Servizio, QStringLiteral("La richiesta di assistenza non è stata ricevuta."));
    }
    // When Esci or a close came during the send, the window closes only after the outcome has been
    // shown.
    if (m_chiudiDopo)
        reject();
}

} // namespace exchange
