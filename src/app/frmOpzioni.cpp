/*
 * Builds and runs the options dialog. costruisci lays out the widgets and connects their signals;
 * carica then fills them from the settings file and the user settings and clears both change
 * flags. Only signals raised by the user (clicked, textEdited) set m_modificato, and installation
 * edits also set m_installazioneModificata, so loading never counts as a change. SalvaOpzioni runs
 * every check before any write, then writes the installation pair to the settings file and the
 * user values. It closes with Accepted, or with RiavvioNecessario when an installation setting
 * changed. Annulla, Esc and the close button all go through cmdAnnulla_Click, which offers to save
 * pending changes.
 */
#include "app/frmOpzioni.h"

#include "app/frmBackup.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "data/DE.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace app {

const QString frmOpzioni::MessaggioChiusura =
    u"Il programma ora verrà chiuso: avviarlo di nuovo per lavorare con le nuove impostazioni."_s;
// carica and SalvaOpzioni compare and write these exact strings. If a text here is changed, a
// stored value that matched the old text no longer equals either constant, so carica falls through
// to the own-server option and shows it in txtMioServ.
const QString frmOpzioni::ServerVRK = u"posta.orvelia.it"_s;
const QString frmOpzioni::ServerVRKINT = u"posta-interna.orvelia.it"_s;

namespace {
// Passed to us.value as the fallback for the E-Mail key. It is ordinary text, so saving without
// editing the box sends it to ControllaEmailCampo and writes it like any typed address.
const QString EmailPredefinita = u"Indirizzo e-mail..."_s;
const QString DidascaliaUltimoAgg = u"Data ultimo aggiornamento:"_s;
const QString TitoloSalvataggio = u"Salvataggio dati"_s;

// Sets the object name and hands back the same typed pointer, so a widget can be created, named
// and stored in a member in one expression.
template <typename W> W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}
} // namespace

frmOpzioni::frmOpzioni(core::AppState& state, core::Services& services, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services) {
    setObjectName(u"frmOpzioni"_s);
    setWindowTitle(u"Opzioni"_s);
    // costruisci must run before carica, because carica writes into the widgets that costruisci
    // creates.
    costruisci();
    carica();
}

void frmOpzioni::costruisci() {
    const ui::FormBuilder f(*m_services.ui);
    auto* Frame1 = named(new QGroupBox(u"Visualizzazione testo al passaggio del mouse"_s, this), u"Frame1"_s);
    ckSottolinea = named(new QCheckBox(u"Sottolinea"_s, Frame1), u"ckSottolinea"_s);
    ckAumenta = named(new QCheckBox(u"Aumenta dimensione"_s, Frame1), u"ckAumenta"_s);
    ckCambia = named(new QCheckBox(u"Cambia colore"_s, Frame1), u"ckCambia"_s);
    auto* l1 = new QHBoxLayout(Frame1);
    l1->addWidget(ckSottolinea);
    l1->addWidget(ckAumenta);
    l1->addWidget(ckCambia);

    auto* fRete = named(new QGroupBox(u"Rete"_s, this), u"fRete"_s);
    auto* Label2 = named(new QLabel(u"E-mail"_s, fRete), u"Label2"_s);
    txtEmail = f.box(fRete, u"txtEmail"_s, {.filter = ui::FiltroTasti::Cancelletto});
    auto* Label3 =
        named(new QLabel(u"Server di posta elettronica per le comunicazioni con l'assistenza"_s, fRete),
              u"Label3"_s);
    optServVRK = named(new QRadioButton(ServerVRK + u" (consigliato)"_s, fRete), u"optServVRK"_s);
    optServVRKINT = named(new QRadioButton(ServerVRKINT, fRete), u"optServVRKINT"_s);
    optMioServ = named(new QRadioButton(u"Il proprio server"_s, fRete), u"optMioServ"_s);
    txtMioServ = f.box(fRete, u"txtMioServ"_s);
    // Stays hidden unless optMioServ is checked. aggiornaServer keeps this in step, both from
    // carica and on every toggle.
    txtMioServ->setVisible(false);
    // The group keeps the three server options exclusive. When nothing is stored, none is checked,
    // server stays empty in SalvaOpzioni and ServerMail is not rewritten.
    auto* gServ = new QButtonGroup(fRete);
    gServ->addButton(optServVRK);
    gServ->addButton(optServVRKINT);
    gServ->addButton(optMioServ);
    auto* l2 = new QGridLayout(fRete);
    l2->addWidget(Label2, 0, 0);
    l2->addWidget(txtEmail, 0, 1);
    l2->addWidget(Label3, 1, 0, 1, 2);
    l2->addWidget(optServVRK, 2, 0, 1, 2);
    l2->addWidget(optServVRKINT, 3, 0, 1, 2);
    l2->addWidget(optMioServ, 4, 0);
    l2->addWidget(txtMioServ, 4, 1);

    auto* fInstallazione = named(new QGroupBox(u"Installazione"_s, this), u"fInstallazione"_s);
    // These two radio buttons have no QButtonGroup. They are still exclusive because
    // auto-exclusive radio buttons that share a parent uncheck each other.
    optLocale = named(new QRadioButton(u"Locale"_s, fInstallazione), u"optLocale"_s);
    optMultiutenza = named(new QRadioButton(u"Multiutenza"_s, fInstallazione), u"optMultiutenza"_s);
    auto* Label1 = named(new QLabel(u"Percorso database"_s, fInstallazione), u"Label1"_s);
    txtDatabase =
        f.box(fInstallazione, u"txtDatabase"_s, {.filter = ui::FiltroTasti::Cancelletto, .fileName = true});
    cmdSfoglia = named(new QPushButton(u"..."_s, fInstallazione), u"cmdSfoglia"_s);
    cmdSfoglia->setToolTip(u"Scegli il database"_s);
    auto* l3 = new QGridLayout(fInstallazione);
    l3->addWidget(optLocale, 0, 0);
    l3->addWidget(optMultiutenza, 0, 1);
    l3->addWidget(Label1, 1, 0);
    l3->addWidget(txtDatabase, 2, 0, 1, 2);
    l3->addWidget(cmdSfoglia, 2, 2);

    lblUltimoAgg = named(new QLabel(DidascaliaUltimoAgg, this), u"lblUltimoAgg"_s);
    cmdSalva = named(new QPushButton(u"Salva"_s, this), u"cmdSalva"_s);
    cmdAnnulla = named(new QPushButton(u"Annulla"_s, this), u"cmdAnnulla"_s);
    // A QDialog button with autoDefault set is pressed by Enter. Turning it off keeps Enter in a
    // text box from saving or cancelling.
    cmdSalva->setAutoDefault(false);
    cmdAnnulla->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblUltimoAgg, 1);
    buttons->addWidget(cmdSalva);
    buttons->addWidget(cmdAnnulla);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Frame1);
    main->addWidget(fRete);
    main->addWidget(fInstallazione);
    main->addLayout(buttons);

    // User actions only: the loading below changes the boxes without marking anything.
    for (QCheckBox* ck : {ckSottolinea, ckAumenta, ckCambia})
        connect(ck, &QCheckBox::clicked, this, &frmOpzioni::modificato);
    // clicked marks the change. toggled only refreshes the visibility of txtMioServ: it also fires
    // from setChecked in carica, and on a switch it fires for both the button losing the check and
    // the one gaining it.
    for (QRadioButton* opt : {optServVRK, optServVRKINT, optMioServ}) {
        connect(opt, &QRadioButton::clicked, this, &frmOpzioni::modificato);
        connect(opt, &QRadioButton::toggled, this, &frmOpzioni::aggiornaServer);
    }
    // Local/Multiutenza changes need a restart, so they raise both flags.
    for (QRadioButton* opt : {optLocale, optMultiutenza})
        connect(opt, &QRadioButton::clicked, this, &frmOpzioni::installazioneModificata);
    connect(txtEmail, &QLineEdit::textEdited, this, &frmOpzioni::modificato);
    connect(txtMioServ, &QLineEdit::textEdited, this, &frmOpzioni::modificato);
    // textEdited does not fire for setText. cmdSfoglia_Click therefore raises the flag itself
    // after filling the box.
    connect(txtDatabase, &QLineEdit::textEdited, this, &frmOpzioni::installazioneModificata);
    connect(cmdSfoglia, &QPushButton::clicked, this, &frmOpzioni::cmdSfoglia_Click);
    connect(cmdSalva, &QPushButton::clicked, this, &frmOpzioni::SalvaOpzioni);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmOpzioni::cmdAnnulla_Click);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    // F1 (HelpContents) opens the help at ContestoAiuto.
    connect(help, &QShortcut::activated, this,
            [this] { core::MostraAiuto(*m_services.ui, m_state, ContestoAiuto); });
}

void frmOpzioni::carica() {
    const core::IniFile& ini = *m_services.FileINI;
    // Any other value, including a missing key or the StandAlone that SalvaOpzioni writes, checks
    // Locale. After loading, exactly one installation option is set.
    if (ini.leggi(u"Installazione"_s, u"Tipo"_s) == u"Multiutenza"_s)
        optMultiutenza->setChecked(true);
    else
        optLocale->setChecked(true);
    txtDatabase->setText(ini.leggi(u"BaseDati"_s, u"Database"_s));

    const core::UserSettings& us = *m_services.userSettings;
    txtEmail->setText(us.value(u"E-Mail"_s, EmailPredefinita));
    // No fallback here: a missing key gives an empty string, and then no server option is checked.
    const QString server = us.value(u"ServerMail"_s);
    // A stored "smtp.example" matches neither constant, so optMioServ is checked and the text goes
    // into txtMioServ. An empty value leaves all three unchecked.
    if (server == ServerVRK) {
        optServVRK->setChecked(true);
    } else if (server == ServerVRKINT) {
        optServVRKINT->setChecked(true);
    } else if (!server.isEmpty()) {
        optMioServ->setChecked(true);
        txtMioServ->setText(server);
    }
    // Needed when no option was checked: no toggled signal ran, so txtMioServ is hidden here
    // explicitly.
    aggiornaServer();
    lblUltimoAgg->setText(DidascaliaUltimoAgg + u"  "_s + us.value(u"LastUpdate"_s, u"__/__/____"_s));
    ckSottolinea->setChecked(us.OptSottolinea());
    ckAumenta->setChecked(us.OptAumenta());
    ckCambia->setChecked(us.OptCambia());
    // Both flags are cleared last, so the values just loaded count as unchanged.
    m_modificato = false;
    m_installazioneModificata = false;
}

void frmOpzioni::aggiornaServer() {
    txtMioServ->setVisible(optMioServ->isChecked());
}

void frmOpzioni::cmdSfoglia_Click() {
    // The dialog starts in the program folder. Cancelling returns an empty string, which leaves
    // the box and the flags untouched.
    const QString scelto =
        m_services.ui->openFileName(u"Scegli il database"_s, m_state.PercorsoProgramma, u"Database (*.db)"_s);
    if (scelto.isEmpty())
        return;
    // Native separators make a picked path look like one typed by hand, and it is saved in this
    // form.
    txtDatabase->setText(QDir::toNativeSeparators(scelto));
    installazioneModificata();
}

void frmOpzioni::cmdAnnulla_Click() {
    // With nothing changed the window closes at once. Otherwise Yes saves, and the window stays
    // open if SalvaOpzioni refuses a box; No discards the changes.
    if (!m_modificato) {
        done(QDialog::Rejected);
        return;
    }
    const ui::Answer a = m_services.ui->msgBox(u"Salvare le modifiche effettuate?"_s, ui::Buttons::YesNo,
                                               ui::Icon::Information, u"Salvataggio"_s);
    if (a == ui::Answer::Yes)
        SalvaOpzioni();
    else
        done(QDialog::Rejected);
}

void frmOpzioni::reject() {
    // done() does not call reject(), so closing from cmdAnnulla_Click does not come back here.
    cmdAnnulla_Click();
}

bool frmOpzioni::SalvaOpzioni() {
    ui::Ui& ui = *m_services.ui;

    // Every check first, so that a refused box leaves every setting as it was.
    if (!core::ControllaEmailCampo(ui, m_state, txtEmail->text()))
        txtEmail->setFocus();
    // Refusal is decided by m_state.EmailValida, not by the return value, which only moves the
    // focus.
    if (!m_state.EmailValida)
        return false;
    if (optMioServ->isChecked() && txtMioServ->text().isEmpty()) {
        ui.msgBox(u"Indicare l'indirizzo del proprio server di posta."_s, ui::Buttons::Ok, ui::Icon::Critical,
                  TitoloSalvataggio);
        txtMioServ->setFocus();
        return false;
    }
    const QString database = txtDatabase->text().trimmed();
    // Checked only after an installation change. The path must name an existing regular file, so a
    // folder or an empty box is refused.
    if (m_installazioneModificata && (database.isEmpty() || !QFileInfo(database).isFile())) {
        ui.msgBox(u"File base dati non presente."_s + database, ui::Buttons::Ok, ui::Icon::Critical,
                  TitoloSalvataggio);
        txtDatabase->setFocus();
        return false;
    }
    if (m_installazioneModificata) {
        // An empty reason means the path is accepted; any text is shown as the refusal.
        if (const QString motivo = MotivoPercorsoNonRegistrabile(database); !motivo.isEmpty()) {
            ui.msgBox(motivo, ui::Buttons::Ok, ui::Icon::Critical, TitoloSalvataggio);
            txtDatabase->setFocus();
            return false;
        }
    }
    // Another file than the one in use (which this program holds open) must be the program's.
    const QString inUso = m_services.FileINI->leggi(u"BaseDati"_s, u"Database"_s);
    // Canonical paths make two spellings of the same file compare equal. A file that no longer
    // exists has an empty canonical path, so with a missing file in use, the new one is always
    // checked.
    if (m_installazioneModificata &&
        QFileInfo(database).canonicalFilePath() != QFileInfo(inUso).canonicalFilePath()) {
        if (const QString motivo = MotivoBaseDatiRifiutata(database); !motivo.isEmpty()) {
            ui.msgBox(motivo, ui::Buttons::Ok, ui::Icon::Critical, TitoloSalvataggio);
            txtDatabase->setFocus();
            return false;
        }
    }

    core::UserSettings& us = *m_services.userSettings;
    if (m_installazioneModificata) {
        // The type and the database in one write: a start never finds one without the other.
        core::IniFile& ini = *m_services.FileINI;
        // Local is written as StandAlone, which carica reads back as Locale. A failure here
        // returns before any user setting is touched.
        if (!ini.scrivi({{u"Installazione"_s, u"Tipo"_s,
                          optMultiutenza->isChecked() ? u"Multiutenza"_s : u"StandAlone"_s},
                         {u"BaseDati"_s, u"Database"_s, database}})) {
            // The write's own reason and advice: a full disk, a folder that cannot be written, another
            // program that holds the file, a file that cannot be read.
            ui.msgBox(
                u"Impossibile registrare le impostazioni di installazione: non sono state modificate.\r\n"_s +
                    ini.ErroreScrittura(),
                ui::Buttons::Ok, ui::Icon::Critical, TitoloSalvataggio);
            // The window stays open with both flags still set, so Annulla will still ask to save.
            return false;
        }
    }
    // The first refused write stops the others: what was written stays, and the user is told why.
    std::optional<QString> server;
    if (optServVRK->isChecked())
        server = ServerVRK;
    else if (optServVRKINT->isChecked())
        server = ServerVRKINT;
    else if (optMioServ->isChecked())
        server = txtMioServ->text();
    // The writes run in this order. If ServerMail fails, the three display options are not
    // written, though E-Mail already is.
    const bool scritte = us.setValue(u"E-Mail"_s, txtEmail->text()) &&
                         (!server || us.setValue(u"ServerMail"_s, *server)) &&
                         us.setValue(u"OptSottolinea"_s, ckSottolinea->isChecked() ? u"1"_s : u"0"_s) &&
                         us.setValue(u"OptAumenta"_s, ckAumenta->isChecked() ? u"1"_s : u"0"_s) &&
                         us.setValue(u"OptCambia"_s, ckCambia->isChecked() ? u"1"_s : u"0"_s);
    if (!scritte)
        ui.msgBox(u"Le opzioni di questa postazione valgono fino alla chiusura del programma, ma non è stato "
                  u"possibile registrarle per i prossimi avvii.\r\n"_s +
                      us.ErroreScrittura(),
                  ui::Buttons::Ok, ui::Icon::Information, TitoloSalvataggio);
    // Applied in memory even when the writes above failed, as the message says.
    m_state.OpzSottolinea = ckSottolinea->isChecked();
    m_state.OpzAumenta = ckAumenta->isChecked();
    m_state.OpzCambia = ckCambia->isChecked();

    // Read before the flags are cleared, because the clearing is needed on both paths.
    const bool riavvio = m_installazioneModificata;
    m_modificato = false;
    m_installazioneModificata = false;
    if (riavvio) {
        ui.msgBox(
            u"Sono state modificate delle impostazioni di installazione.\r\nE' necessario riavviare l'applicativo."_s +
                u"\r\n"_s + MessaggioChiusura,
            ui::Buttons::Ok, ui::Icon::Information, TitoloSalvataggio);
        // The database connection is closed before the window ends, so the caller can end the
        // program.
        if (m_services.de)
            m_services.de->CorsiDB().close();
        done(RiavvioNecessario);
        return true;
    }
    done(QDialog::Accepted);
    return true;
}

} // namespace app
