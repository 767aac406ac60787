/*
 * First-run dialog that asks whether this installation is SERVER or CLIENT. The constructor clears
 * m_state.VersioneInstallazione, so an empty value afterwards means no choice was confirmed. OK
 * stores the choice in the state and under Installazione/Versione in the settings file, then
 * accepts. For a CLIENT, OK first renames the local database and transfer files to .cli names.
 * Annulla asks for confirmation and ends with RisultatoInterrompi.
 */
#include "app/frmServerClient.h"

#include "app/Sfondo.h"
#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "platform/files/TextFile.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

frmServerClient::frmServerClient(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_s(services) {
    setObjectName(u"frmServerClient"_s);
    setWindowTitle(u"                      Versione dell'applicativo"_s);
    impostaSfondo(this);
    setFont(QFont(u"Tahoma"_s, 9));
    // Every label wraps, so the long note below fits the fixed width.
    auto etichetta = [this](const QString& nome, const QString& testo) {
        auto* l = new QLabel(testo, this);
        l->setObjectName(nome);
        l->setWordWrap(true);
        return l;
    };
    auto* v = new QVBoxLayout(this);
    v->addWidget(etichetta(u"Label2"_s, u"Scegliere il tipo di installazione: SERVER o CLIENT"_s));
    auto* scelte = new QHBoxLayout;
    // Neither radio button starts checked, so cmdOK_Click refuses until the user picks one.
    m_optServer = new QRadioButton(u"SERVER"_s, this);
    m_optServer->setObjectName(u"optServer"_s);
    m_optClient = new QRadioButton(u"CLIENT"_s, this);
    m_optClient->setObjectName(u"optClient"_s);
    scelte->addWidget(m_optServer);
    scelte->addWidget(m_optClient);
    v->addLayout(scelte);
    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    v->addWidget(linea);
    auto* nota =
        etichetta(u"Label1"_s,
                  u" L'installazione SERVER permette l'installazione della       base dati ed il relativo "
                  u"aggiornamento. Ad "
                  u"un SERVER   si connetteranno tutte le altre postazioni chiamate      CLIENT. I CLIENT "
                  u"potranno elaborare "
                  u"i dati del            database al pari del SERVER, con l'unica limitazione di    non "
                  u"poter effettuare "
                  u"aggiornamenti della base dati.                                                           "
                  u"               "
                  u"       NOTA: Nel caso di installazione in locale, scegliere                   SERVER."_s);
    // The minimum height and top alignment keep the whole wrapped note visible.
    nota->setMinimumHeight(150);
    nota->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->addWidget(nota);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch(1);
    auto* ok = new QPushButton(u"OK"_s, this);
    ok->setObjectName(u"cmdOK"_s);
    auto* annulla = new QPushButton(u"Annulla"_s, this);
    annulla->setObjectName(u"cmdAnnulla"_s);
    pulsanti->addWidget(ok);
    pulsanti->addWidget(annulla);
    v->addLayout(pulsanti);
    connect(ok, &QPushButton::clicked, this, &frmServerClient::cmdOK_Click);
    connect(annulla, &QPushButton::clicked, this, &frmServerClient::cmdAnnulla_Click);
    resize(440, 300);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { core::MostraAiuto(*m_s.ui, m_state, 15000); });
    // Load: no version until one is chosen.
    m_state.VersioneInstallazione.clear();
}

void frmServerClient::cmdOK_Click() {
    // The refusal leaves the window open for a choice.
    if (!m_optServer->isChecked() && !m_optClient->isChecked()) {
        m_s.ui->msgBox(u"Scegliere la versione dell'applicativo: SERVER o CLIENT"_s, ui::Buttons::Ok,
                       ui::Icon::Critical, u"Controllo dati"_s);
        return;
    }
    if (m_optServer->isChecked()) {
        m_state.VersioneInstallazione = u"SERVER"_s;
    } else {
        m_state.VersioneInstallazione = u"CLIENT"_s;
        // A CLIENT keeps no local database or registry transfer file under its usual name.
        const QString cartella = QDir::currentPath();
        // Each pair is a usual name and its CLIENT name; only the extension changes.
        const std::pair<const char16_t*, const char16_t*> rinomina[] = {{u"QD58VREL.db", u"QD58VREL.cli"},
                                                                        {u"oper.tx1", u"oper.cli"},
                                                                        {u"compo.tx1", u"compo.cli"},
                                                                        {u"sediocc.tx1", u"sediocc.cli"},
                                                                        {u"sediutil.tx1", u"sediutil.cli"}};
        for (const auto& [da, a] : rinomina) {
            const QString sorgente = files::findCaseInsensitive(cartella, QString::fromUtf16(da));
            // An empty lookup result means the file is not there, and that pair is skipped.
            if (sorgente.isEmpty())
                continue;
            const QString destinazione = QDir(cartella).filePath(QString::fromUtf16(a));
            // When the .cli name already exists the source is left under its usual name. For
            // example, with oper.cli present, oper.tx1 stays as it is.
            if (!files::findCaseInsensitive(cartella, QString::fromUtf16(a)).isEmpty())
                continue; // the target is already there: skipped
            QFile::rename(sorgente, destinazione);
        }
    }
    // Written for both choices, after any renaming.
    m_s.FileINI->scrivi(u"Installazione"_s, u"Versione"_s, m_state.VersioneInstallazione);
    accept();
}

void frmServerClient::cmdAnnulla_Click() {
    // No leaves the window open. Yes ends it with RisultatoInterrompi (2), apart from Accepted (1)
    // and Rejected (0).
    if (m_s.ui->msgBox(u"Si è sicuri di voler interrompere l'installazione?"_s, ui::Buttons::YesNo,
                       ui::Icon::Information, u"Installazione"_s) == ui::Answer::Yes)
        done(RisultatoInterrompi);
}

} // namespace app
