/*
 * Dialog that, at a first installation, asks whether the program runs locally or on a network and
 * which SQLite database to use. Cmd_Ok_Click checks the chosen file and only when every check
 * passes puts the database path and file name into AppState and accepts; Avvio then saves them to
 * the INI file. Every showing or activation queues Form_Activate, which keeps opening
 * frmServerClient until a version is recorded in the INI file. Esci, Escape and closing the window
 * all ask for confirmation and end with RisultatoInterrompi.
 */
#include "app/Frm_Impostazioni.h"

#include "app/ImmaginiMain.h"
#include "app/Sfondo.h"
#include "app/frmBackup.h"
#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "platform/files/TextFile.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

namespace {

QLabel* etichetta(QWidget* parent, const QString& nome, const QString& testo) {
    auto* l = new QLabel(testo, parent);
    l->setObjectName(nome);
    l->setWordWrap(true);
    return l;
}

QToolButton* pulsanteFigura(QWidget* parent, const QString& nome, const QString& testo,
                            const QString& immagine) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nome);
    b->setText(testo);
    // The icon gets a grey copy of the picture for the disabled state.
    const QPixmap px = immagineMain(immagine);
    QIcon icon;
    icon.addPixmap(px, QIcon::Normal);
    icon.addPixmap(immagineGrigia(px), QIcon::Disabled);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumWidth(110);
    return b;
}

} // namespace

// Paths up to 55 characters come back whole with an empty tooltip; longer ones are cut to 55 plus
// "..." and the full path comes back as the tooltip. Example: a 60-character path shows its first
// 55 characters and "...".
std::pair<QString, QString> testoPercorso(const QString& percorso) {
    if (percorso.size() <= 55)
        return {percorso, QString()};
    return {percorso.left(55) + u"..."_s, percorso};
}

Frm_Impostazioni::Frm_Impostazioni(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_s(services) {
    setObjectName(u"Frm_Impostazioni"_s);
    setWindowTitle(u"Impostazioni modalità di funzionamento"_s);
    impostaSfondo(this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(
        etichetta(this, u"Label1"_s,
                  u"Scegliere la modalità di funzionamento: Indicare se la procedura sarà utilitzzata in "
                  u"ambiente locale o in rete (multiutenza). Le impostazioni potranno anche essere cambiate "
                  u"in un secondo momento."_s));
    auto* scelte = new QHBoxLayout;
    m_optLocale = new QRadioButton(u"Locale"_s, this);
    m_optLocale->setObjectName(u"opt_Locale"_s);
    // Preselected, so saving without a choice gives StandAlone.
    m_optLocale->setChecked(true);
    m_optInRete = new QRadioButton(u"In rete"_s, this);
    m_optInRete->setObjectName(u"opt_InRete"_s);
    scelte->addWidget(m_optLocale);
    scelte->addWidget(m_optInRete);
    scelte->addStretch(1);
    v->addLayout(scelte);
    v->addWidget(
        etichetta(this, u"Label2"_s,
                  u"Indicare ora il percorso completo del database selezionandolo dalla relativa finestra di "
                  u"dialogo premendo il pulsante \"Sfoglia...\"."_s));
    auto* riga = new QHBoxLayout;
    m_txtDatabase = ui::FormBuilder(*m_s.ui).box(this, u"txtDatabase"_s, {.fileName = true});
    // Read-only: the path comes only from Sfoglia, which keeps the shown text and m_fileScelto in
    // step.
    m_txtDatabase->setReadOnly(true);
    auto* sfoglia = new QPushButton(u"Sfoglia..."_s, this);
    sfoglia->setObjectName(u"cmdSfoglia"_s);
    riga->addWidget(m_txtDatabase, 1);
    riga->addWidget(sfoglia);
    v->addLayout(riga);
    v->addSpacing(8);
    auto* pulsanti = new QHBoxLayout;
    auto* salva = pulsanteFigura(this, u"Cmd_Ok"_s, u"Salva"_s, u"imgSalva"_s);
    auto* aiuto = pulsanteFigura(this, u"cmdHelp"_s, u"Help"_s, u"imgHelp"_s);
    auto* esci = pulsanteFigura(this, u"cmdEsci"_s, u"Esci dall'installazione"_s, u"imgExit"_s);
    pulsanti->addWidget(salva);
    pulsanti->addStretch(1);
    pulsanti->addWidget(aiuto);
    pulsanti->addWidget(esci);
    v->addLayout(pulsanti);
    connect(sfoglia, &QPushButton::clicked, this, &Frm_Impostazioni::cmdSfoglia_Click);
    connect(salva, &QToolButton::clicked, this, &Frm_Impostazioni::Cmd_Ok_Click);
    connect(aiuto, &QToolButton::clicked, this, &Frm_Impostazioni::cmdHelp_Click);
    connect(esci, &QToolButton::clicked, this, &Frm_Impostazioni::cmdEsci_Click);
    resize(520, 240);

    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &Frm_Impostazioni::cmdHelp_Click);
    // Load: the help file, looked for from the program folder.
    m_state.PercorsoAiuto =
        m_state.PercorsoProgramma + m_s.FileINI->leggi(u"Help"_s, u"FILEHELP"_s, QString());
    // The program folder and the INI entry are joined as plain strings; a missing file only warns
    // and the dialog still opens.
    if (!QFileInfo::exists(m_state.PercorsoAiuto))
        m_s.ui->msgBox(u"File di Aiuto non presente"_s, ui::Buttons::Ok, ui::Icon::Exclamation,
                       u"Imposta Aiuto"_s);
}

void Frm_Impostazioni::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Deferred so the version window opens over a dialog that is already shown.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

bool Frm_Impostazioni::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && isVisible())
        QTimer::singleShot(0, this, [this] { Form_Activate(); });
    return QDialog::event(e);
}

void Frm_Impostazioni::Form_Activate() {
    // Queued calls that arrive while the version window's own modal loop runs find the flag set
    // and return, so only one loop asks at a time.
    if (m_inAttivazione || !isVisible())
        return;
    m_inAttivazione = true;
    // The version window opens again as long as no version is recorded.
    while (isVisible()) {
        // The version is read again on each pass, since the version window records it.
        m_state.VersioneInstallazione = m_s.FileINI->leggi(u"Installazione"_s, u"Versione"_s, QString());
        if (!m_state.VersioneInstallazione.isEmpty())
            break;
        frmServerClient versione(m_state, m_s, this);
        if (m_s.ui->showModal(&versione) == RisultatoInterrompi) {
            // Interrupting the version window ends this dialog too; done hides it, so the loop
            // also ends.
            done(RisultatoInterrompi);
            break;
        }
    }
    m_inAttivazione = false;
}

void Frm_Impostazioni::cmdSfoglia_Click() {
    const QString scelto = m_s.ui->openFileName(
        u"Scegliere il database"_s,
        m_state.PercorsoProgramma.isEmpty() ? QDir::currentPath() : m_state.PercorsoProgramma,
        u"Database SQLite (*.db)"_s);
    // A cancelled file choice keeps the previous selection.
    if (scelto.isEmpty())
        return;
    m_fileScelto = scelto;
    const auto [testo, suggerimento] = testoPercorso(scelto);
    m_txtDatabase->setText(testo);
    m_txtDatabase->setToolTip(suggerimento);
}

void Frm_Impostazioni::Cmd_Ok_Click() {
    m_state.TipoInstallazione = m_optLocale->isChecked() ? u"StandAlone"_s : u"Multiutenza"_s;
    auto rifiuta = [this](const QString& testo) {
        m_s.ui->msgBox(testo, ui::Buttons::Ok, ui::Icon::Critical, u"Controllo dati"_s);
    };
    // Checks run in order and the first failure is shown: nothing chosen, suffix, existence,
    // whether the path can be recorded, then the file's content. Example: DATI.DB passes the
    // suffix check, because it is compared upper-cased.
    if (m_txtDatabase->text().isEmpty())
        return rifiuta(u"Selezionare una base dati."_s);
    if (QFileInfo(m_fileScelto).suffix().toUpper() != u"DB")
        return rifiuta(u"Il file selezionato non è un database SQLite."_s);
    if (!QFileInfo::exists(m_fileScelto))
        return rifiuta(u"File inesistente."_s);
    if (const QString motivo = MotivoPercorsoNonRegistrabile(m_fileScelto); !motivo.isEmpty())
        return rifiuta(motivo);
    // A file of another program would fail at the first query that meets a column it lacks.
    if (const QString motivo = MotivoBaseDatiRifiutata(m_fileScelto); !motivo.isEmpty())
        return rifiuta(motivo);
    // Reached only when every check has passed.
    m_state.PercorsoDB = m_fileScelto;
    m_state.NomeFileDB = QFileInfo(m_fileScelto).fileName();
    accept();
}

void Frm_Impostazioni::cmdHelp_Click() {
    core::MostraAiuto(*m_s.ui, m_state, 15000);
}

// Escape and the title-bar close both reach reject, so they ask the same question as Esci.
void Frm_Impostazioni::reject() {
    cmdEsci_Click();
}

void Frm_Impostazioni::cmdEsci_Click() {
    // Answering No leaves the dialog open.
    if (m_s.ui->msgBox(u"Si è sicuri di voler interrompere l'installazione?"_s, ui::Buttons::YesNo,
                       ui::Icon::Information, u"Installazione"_s) == ui::Answer::Yes)
        done(RisultatoInterrompi);
}

} // namespace app
