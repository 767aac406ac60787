#include "app/frmBackup.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "data/Contesto.h"
#include "data/MessaggiErrore.h"
#include "data/SafetyCopy.h"
#include "data/Schema.h"
#include "platform/files/BloccoEsclusivo.h"
#include "platform/files/ScritturaSicura.h"
#include "platform/files/TextFile.h"
#include "platform/files/Zip.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/Immagini.h"
#include "platform/ui/PictureButton.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStorageInfo>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace app {

namespace {

const QString NomeBackupPredefinito = u"QD58VREL.zip"_s;
const QString FiltroArchivi = u"Backup Predefinito (QD58VREL.zip);;WinZip File (*.zip)"_s;
const QString TitoloDialogo = u"File di Archivio"_s;

// The system error behind a failed write of the copy in the archive's folder, as the engine's or
// the system's text tells it; 0 when the text names none of them.
int erroreScritturaArchivio(const QString& testo) {
    if (testo.contains(u"disk is full"_s, Qt::CaseInsensitive))
        return ENOSPC;
    for (const int codice : {ENOSPC, EDQUOT, EFBIG, EROFS, EACCES, EPERM})
        if (testo.contains(QString::fromLocal8Bit(std::strerror(codice)), Qt::CaseInsensitive))
            return codice;
    // The engine's copy writes there, and only reads the database.
    if (testo.contains(u"disk I/O error"_s, Qt::CaseInsensitive))
        return EIO;
    return 0;
}

// The one wording for a database whose structure is the program's but whose pages cannot all be
// read, whether the user chose it or it came from an archive: `quale` names it, then what is wrong,
// what to do, and the engine's report as a technical detail.
QString MessaggioBaseDatiDanneggiata(const QString& quale, const QString& cosaFare, const QString& rapporto) {
    return quale + u" è danneggiata: alcune sue parti non si possono leggere.\r\n"_s + cosaFare +
           (rapporto.trimmed().isEmpty() ? QString() : u"\r\nDettaglio tecnico: "_s + rapporto.trimmed());
}

// The top of each tab: its caption over the read-only file name and the browse button.
struct SchedaFile {
    QWidget* scheda;
    QLineEdit* testo;
    QPushButton* sfoglia;
    QGridLayout* griglia;
};

SchedaFile schedaFile(const ui::FormBuilder& f, const QString& didascalia, const QString& nomeDidascalia,
                      const QString& nomeTesto, const QString& nomeSfoglia) {
    auto* scheda = new QWidget;
    auto* lbl = new QLabel(didascalia, scheda);
    lbl->setObjectName(nomeDidascalia);
    // A file's name: any character but "#".
    QLineEdit* testo = f.box(scheda, nomeTesto, {.filter = ui::FiltroTasti::Cancelletto, .fileName = true});
    testo->setReadOnly(true);
    auto* sfoglia = new QPushButton(u"..."_s, scheda);
    sfoglia->setObjectName(nomeSfoglia);
    sfoglia->setToolTip(u"Scegli il database"_s);
    auto* g = new QGridLayout(scheda);
    g->addWidget(lbl, 0, 0, 1, 2);
    g->addWidget(testo, 1, 0);
    g->addWidget(sfoglia, 1, 1);
    return {scheda, testo, sfoglia, g};
}

ui::PictureButton* pulsante(const QString& testo, const QString& immagine, const QString& nome,
                            QWidget* scheda) {
    auto* b = new ui::PictureButton(testo, immagine, scheda);
    b->setObjectName(nome);
    return b;
}

// The confirm and exit buttons, right-aligned on the tab's last row.
void rigaPulsanti(QGridLayout* g, int riga, QWidget* conferma, QWidget* esci) {
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(conferma);
    b->addWidget(esci);
    g->addLayout(b, riga, 0, 1, 2);
}

// How long a restore waits for another program that is writing the database.
constexpr int AttesaAnnullamentoMs = 2000;

std::function<void()>& dopoSostituzione() {
    static std::function<void()> azione;
    return azione;
}

// A size for the user: KB below a megabyte, else MB with one decimal; rounded up or down as asked,
// so that what is needed never reads as what is free.
QString dimensioneLeggibile(qint64 byte, bool perEccesso) {
    constexpr qint64 Kb = 1024;
    constexpr qint64 Mb = 1024 * 1024;
    const auto dividi = [perEccesso](qint64 a, qint64 b) { return perEccesso ? (a + b - 1) / b : a / b; };
    if (byte < Mb)
        return QString::number(dividi(byte, Kb)) + u" KB"_s;
    const qint64 decimi = dividi(byte * 10, Mb);
    return QString::number(decimi / 10) + u',' + QString::number(decimi % 10) + u" MB"_s;
}

// An archive's database that the disk of the database's folder cannot hold beside the current one.
QString MessaggioSpazioInsufficiente(const QString& cartellaDb, qint64 necessario, qint64 libero) {
    return u"Sul disco della cartella "_s + QDir::toNativeSeparators(cartellaDb) +
           u" non c'è spazio sufficiente per estrarre la base dati dell'archivio: servono "_s +
           dimensioneLeggibile(necessario, true) + u", sono liberi "_s + dimensioneLeggibile(libero, false) +
           u".\r\nLiberare spazio sul disco e ripetere il recupero."_s;
}

// The current database could not be brought back to its committed state before the restore.
QString MessaggioModificaNonAnnullata(const db::Status& st, const QString& database) {
    return u"Prima di essere sostituita, la base dati corrente va riportata all'ultimo stato salvato "
           u"(un programma che si è interrotto può avervi lasciato una modifica a metà), ma non è stato "
           u"possibile.\r\n"_s +
           data::MessaggioErrore(st, database);
}

} // namespace

QString NomeArchivioBackup(const QString& scelto) {
    const QFileInfo fi(scelto);
    const QString nome = fi.fileName();
    const qsizetype punto = nome.lastIndexOf(u'.');
    const QString base = punto > 0 ? nome.left(punto) : nome;
    const QString cartella = scelto.left(scelto.size() - nome.size());
    return cartella + base + u".zip"_s;
}

EsitoBackup EseguiBackup(const QString& database, const QString& archivio) {
    if (database.trimmed().isEmpty() || !QFileInfo(database).isFile())
        return {false, u"File base dati non presente."_s + database};
    // The archive gets a consistent, checked copy taken through the engine, never the live file,
    // which another workstation may be writing.
    const QString cartella = QFileInfo(archivio).absolutePath();
    data::RimuoviCopieInterrotte(cartella);
    {
        // A folder that cannot be written is told as such before the database is read at all.
        files::ScritturaSicura prova(archivio);
        if (!prova.apri())
            return {false, prova.errore()};
    }
    // The copy takes as much room as the database.
    if (const qint64 libero = QStorageInfo(cartella).bytesAvailable();
        libero >= 0 && libero < QFileInfo(database).size())
        return {false, files::messaggioScritturaFallita(archivio, ENOSPC)};
    // Marked as in use until it is removed, so that no other backup takes it for a leftover.
    files::FileInUso copia(cartella + u"/.copia-"_s);
    if (!copia.crea())
        return {false, files::messaggioScritturaFallita(archivio, copia.codice())};
    if (const db::Status st = data::CopiaCoerenteNelFile(database, copia.percorso()); !st.ok()) {
        // The copy is written in the archive's folder: a full disk there is not the database's.
        if (const int codice = erroreScritturaArchivio(st.text))
            return {false, files::messaggioScritturaFallita(archivio, codice)};
        return {false, data::MessaggioErrore(st, database)};
    }
    const files::ZipResult r =
        files::zipFiles(archivio, QList<files::ZipItem>{{copia.percorso(), QFileInfo(database).fileName()}});
    return {r.ok, r.error};
}

bool DatabaseValido(const QString& path, QString* dettaglio) {
    const data::schema::FileCheck v = data::schema::checkDatabaseFile(path);
    if (dettaglio)
        *dettaglio = v.state == data::schema::FileState::OtherSchema ? v.differences.join(u"; "_s) : v.error;
    return v.ok();
}

QString MotivoPercorsoNonRegistrabile(const QString& path) {
    core::IniFile::CarattereNonAmmesso c = core::IniFile::NonAmmesso(path);
    const qsizetype inizioNome = path.lastIndexOf(u'/') + 1;
    QString soggetto = u"Il percorso della base dati \""_s + QDir::toNativeSeparators(path) + u'"';
    if (c.posizione < 0) {
        // The settings keep the file's name alone too ([BaseDati] NFileDB): " a.db" would lose its blank.
        c = core::IniFile::NonAmmesso(QStringView(path).mid(inizioNome));
        if (c.posizione < 0)
            return {};
        c.posizione += inizioNome;
        soggetto = u"Il nome del file della base dati \""_s + path.mid(inizioNome) + u'"';
    }
    const bool nelNome = c.posizione >= inizioNome;
    const QChar trovato = path.at(c.posizione);
    const bool aiMargini = trovato == u' ' || trovato == u'\t' || trovato == u'"';
    return soggetto + u" contiene "_s + c.descrizione + u".\r\n"_s +
           (!nelNome
                ? u"Scegliere una base dati in una cartella il cui nome non contenga questo carattere (o "
                  u"spostarla in una tale cartella), poi salvare di nuovo."_s
            : aiMargini
                ? u"Dare al file della base dati un nome che non cominci né finisca con uno spazio o con le "
                  u"virgolette, poi sceglierlo e salvare di nuovo."_s
                : u"Dare al file della base dati un nome senza questo carattere, poi sceglierlo e salvare "
                  u"di nuovo."_s);
}

QString MotivoBaseDatiRifiutata(const QString& path) {
    const data::schema::FileCheck v = data::schema::checkDatabaseFile(path);
    const QString file = u"La base dati \""_s + QDir::toNativeSeparators(path) + u'"';
    switch (v.state) {
    case data::schema::FileState::Sound:
        return {};
    case data::schema::FileState::OtherSchema:
        return file +
               u" non ha le tabelle e le colonne di questo programma (viene da un altro programma "
               u"o è danneggiata):\r\n"_s +
               data::schema::listDifferences(v.differences) +
               u"\r\nScegliere la base dati di questo programma."_s;
    case data::schema::FileState::Damaged:
        return MessaggioBaseDatiDanneggiata(
            file, u"Scegliere un'altra base dati oppure ripristinarne una copia di salvataggio."_s, v.error);
    case data::schema::FileState::Unreadable:
        break;
    }
    return data::MessaggioErrore(db::Status::error(db::ErrorCode::Sql, v.error), path);
}

RisultatoRecupero EseguiRecupero(const QString& archivio, const QString& database,
                                 const QString& cartellaCopia) {
    QStringList voci;
    if (const files::ZipResult r = files::zipEntries(archivio, voci); !r)
        return {EsitoRecupero::ArchivioIllegibile, r.error};
    const QString nomeDb = QFileInfo(database).fileName();
    const QString voce = files::findZipEntry(voci, nomeDb);
    if (voce.isEmpty())
        return {EsitoRecupero::DatabaseAssente, nomeDb};

    // Nobody else may have the database open while it is replaced, nor open it meanwhile: every
    // connection of ours locks the same companion file.
    const files::BloccoEsclusivo blocco(database);
    if (!blocco.acquisito())
        return {EsitoRecupero::BaseDatiInUso, data::MessaggioBaseDatiInUso(database)};
    const QString cartellaDb = QFileInfo(database).absolutePath();
    data::RimuoviCopieInterrotte(cartellaDb);
    if (!cartellaCopia.isEmpty())
        data::RimuoviCopieInterrotte(cartellaCopia);

    // The extract is a hidden file of ours: the user knows the database's folder.
    const auto estrazioneFallita = [&cartellaDb](int codice) {
        return RisultatoRecupero{EsitoRecupero::ErroreScrittura,
                                 u"Impossibile estrarre la base dati nella cartella "_s +
                                     QDir::toNativeSeparators(cartellaDb) + u": "_s +
                                     files::motivoErrore(codice) + u'.'};
    };
    // The extract stands beside the current database until the rename: it needs its whole size
    // free. An entry beyond any database of ours is the extraction's to refuse.
    qint64 dimensione = -1;
    if (const files::ZipResult r = files::zipEntrySize(archivio, voce, dimensione); !r)
        return {EsitoRecupero::ArchivioIllegibile, r.error};
    if (const qint64 libero = QStorageInfo(cartellaDb).bytesAvailable();
        dimensione <= DimensioneMassimaRecupero && libero >= 0 && dimensione > libero)
        return {EsitoRecupero::ErroreScrittura, MessaggioSpazioInsufficiente(cartellaDb, dimensione, libero)};
    // Extracted beside the database, so the final rename is one step on one file system.
    // Marked as in use until it is renamed into place, so that no one takes it for a leftover.
    files::FileInUso estratto(cartellaDb + u"/.recupero"_s);
    if (!estratto.crea())
        return estrazioneFallita(estratto.codice());
    const QString temporaneo = estratto.percorso();
    if (const files::ZipResult r = files::unzipEntry(archivio, voce, temporaneo, DimensioneMassimaRecupero);
        !r) {
        QFile::remove(temporaneo);
        if (r.fault == files::ZipFault::Write)
            return estrazioneFallita(r.systemError);
        return {EsitoRecupero::ArchivioIllegibile, r.error};
    }
    if (const data::schema::FileCheck v = data::schema::checkDatabaseFile(temporaneo); !v.ok()) {
        QFile::remove(temporaneo);
        if (v.state == data::schema::FileState::OtherSchema)
            return {EsitoRecupero::StrutturaDiversa, data::schema::listDifferences(v.differences)};
        if (v.state == data::schema::FileState::Damaged)
            return {EsitoRecupero::DatabaseDanneggiato, v.error};
        return {EsitoRecupero::DatabaseNonValido, v.error};
    }
    // A writer that died may have left half a change in the current file, and its journal beside
    // it: the copy below must hold the committed state, and the journal must never meet the
    // restored file. Through the engine directly: a connection of ours would wait for our own lock.
    if (const db::Status st = data::AnnullaModificaInterrotta(database, AttesaAnnullamentoMs); !st.ok()) {
        QFile::remove(temporaneo);
        return {EsitoRecupero::ModificaInterrotta, MessaggioModificaNonAnnullata(st, database)};
    }
    if (!cartellaCopia.isEmpty() && QFileInfo(database).isFile()) {
        const QString copia = QDir(cartellaCopia).filePath(nomeDb);
        if (!QDir().mkpath(cartellaCopia) || !files::copyFile(database, copia)) {
            QFile::remove(temporaneo);
            return {EsitoRecupero::ErroreScrittura,
                    u"Impossibile copiare la base dati in "_s + cartellaCopia};
        }
    }
    // Other workstations must open the restored file as they opened the old one.
    if (QFileInfo(database).isFile())
        QFile::setPermissions(temporaneo, QFile::permissions(database));
    // What the old file left beside it goes before the restored file takes its name.
    QFile::remove(database + u"-journal"_s);
    QFile::remove(database + u"-wal"_s);
    QFile::remove(database + u"-shm"_s);
    if (!estratto.rinomina(database)) {
        QFile::remove(temporaneo);
        return {EsitoRecupero::ErroreScrittura, u"Impossibile sostituire "_s + database};
    }
    if (dopoSostituzione())
        dopoSostituzione()();
    return {};
}

void impostaDopoSostituzione(std::function<void()> azione) {
    dopoSostituzione() = std::move(azione);
}

bool RicaricaContestoDopoRecupero(core::AppState& state, core::Services& services) {
    const qint32 prima = state.NumDomaCorrente;
    bool cambiata = false;
    if (const db::Status st = data::RicaricaDopoRecupero(state, services, &cambiata); !st.ok())
        return false;
    if (cambiata && prima != 0)
        services.ui->msgBox(
            u"La domanda n. "_s + QString::number(prima) + u" non è presente nella base dati recuperata."_s +
                u"\r\n"_s +
                (state.NumDomaCorrente != 0
                     ? u"Ora è selezionata la domanda n. "_s + QString::number(state.NumDomaCorrente) + u"."_s
                     : u"Scegliere la domanda su cui lavorare dal Registro Domande."_s),
            ui::Buttons::Ok, ui::Icon::Information, u"Recupero Dati"_s);
    return true;
}

// ---------------------------------------------------------------------------------------

frmBackup::frmBackup(core::AppState& state, core::Services& services, ConnessioneBackup connessione,
                     QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_services(services)
    , m_connessione(std::move(connessione)) {
    setObjectName(u"frmBackup"_s);
    setWindowTitle(u"Salvataggio/Recupero Dati"_s);
    costruisci();
    carica();
}

frmBackup::~frmBackup() {
    chiusura();
}

void frmBackup::costruisci() {
    ui::Immagini::applyBackground(this);
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(u"SSTab1"_s);
    const ui::FormBuilder f(*m_services.ui);

    const SchedaFile bak =
        schedaFile(f, u"File di Backup:"_s, u"Label1_0"_s, u"txtFileBak"_s, u"cmdSfogliaBak"_s);
    QWidget* tabBak = bak.scheda;
    txtFileBak = bak.testo;
    cmdSfogliaBak = bak.sfoglia;
    cmdConfermaBak = pulsante(u"Conferma"_s, u"imgConferma"_s, u"cmdConfermaBak"_s, tabBak);
    cmdEsci0 = pulsante(u"Esci"_s, u"imgExit"_s, u"cmdEsci_0"_s, tabBak);
    rigaPulsanti(bak.griglia, 2, cmdConfermaBak, cmdEsci0);

    const SchedaFile zip =
        schedaFile(f, u"File .zip da ripristinare:"_s, u"Label1_2"_s, u"txtFileZip"_s, u"cmdSfogliaZip"_s);
    QWidget* tabZip = zip.scheda;
    txtFileZip = zip.testo;
    cmdSfogliaZip = zip.sfoglia;
    optSost = new QRadioButton(u"Sostituisci le basi dati recuperate a quelle corrente"_s, tabZip);
    optSost->setObjectName(u"optSost"_s);
    optSost->setToolTip(
        u"La base dati recuperata viene sostituita a quella corrente. Uscendo da questa finestra "
        u"sarà già possibile lavorare sul recupero appena effettuato."_s);
    optAll = new QRadioButton(
        u"Sostituisci le basi dati correnti e conservane una copia nella cartella \"BackupDB\""_s, tabZip);
    optAll->setObjectName(u"optAll"_s);
    cmdConfermaZip = pulsante(u"Conferma"_s, u"imgConferma"_s, u"cmdConfermaZip"_s, tabZip);
    cmdEsci1 = pulsante(u"Esci"_s, u"imgExit"_s, u"cmdEsci_1"_s, tabZip);
    zip.griglia->addWidget(optSost, 2, 0, 1, 2);
    zip.griglia->addWidget(optAll, 3, 0, 1, 2);
    rigaPulsanti(zip.griglia, 4, cmdConfermaZip, cmdEsci1);

    SSTab1->addTab(tabBak, u"Salvataggio Dati"_s);
    SSTab1->addTab(tabZip, u"Recupero Dati"_s);
    auto* l = new QVBoxLayout(this);
    l->addWidget(SSTab1);

    connect(SSTab1, &QTabWidget::currentChanged, this, &frmBackup::SSTab1_Click);
    connect(cmdSfogliaBak, &QPushButton::clicked, this, &frmBackup::cmdSfogliaBak_Click);
    connect(cmdSfogliaZip, &QPushButton::clicked, this, &frmBackup::cmdSfogliaZip_Click);
    connect(cmdConfermaBak, &QAbstractButton::clicked, this, &frmBackup::cmdConfermaBak_Click);
    connect(cmdConfermaZip, &QAbstractButton::clicked, this, &frmBackup::cmdConfermaZip_Click);
    connect(cmdEsci0, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(cmdEsci1, &QAbstractButton::clicked, this, &QDialog::reject);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this,
            [this] { core::MostraAiuto(*m_services.ui, m_state, ContestoAiuto); });
}

void frmBackup::carica() {
    // The database file must not change under an open connection.
    if (m_connessione.chiudi)
        m_connessione.chiudi();
    const QString ultimo = m_services.FileINI->leggi(u"BaseDati"_s, u"FileBackup"_s);
    if (ultimo.isEmpty()) {
        m_cartella = QDir::homePath();
    } else {
        m_cartella = QFileInfo(ultimo).absolutePath();
        txtFileBak->setText(ultimo);
        txtFileZip->setText(ultimo);
    }
}

QString frmBackup::cartellaIniziale() const {
    return QFileInfo(m_cartella).isDir() ? m_cartella : QDir::homePath();
}

void frmBackup::SSTab1_Click(int tab) {
    if (tab == 0) {
        cmdSfogliaBak->setFocus();
        return;
    }
    if (!txtFileBak->text().isEmpty()) {
        m_cartella = QFileInfo(txtFileBak->text()).absolutePath();
        txtFileZip->setText(txtFileBak->text());
    } else {
        txtFileZip->clear();
    }
    optSost->setChecked(true);
    cmdSfogliaZip->setFocus();
}

void frmBackup::cmdSfogliaBak_Click() {
    const QString scelto = m_services.ui->saveFileName(
        TitoloDialogo, QDir(cartellaIniziale()).filePath(NomeBackupPredefinito), FiltroArchivi);
    if (scelto.isEmpty())
        return;
    txtFileBak->setText(NomeArchivioBackup(scelto));
    m_cartella = QFileInfo(scelto).absolutePath();
}

void frmBackup::cmdSfogliaZip_Click() {
    QString inizio = cartellaIniziale();
    if (!txtFileZip->text().isEmpty() && QFileInfo(txtFileZip->text()).isFile())
        inizio = txtFileZip->text();
    const QString scelto = m_services.ui->openFileName(TitoloDialogo, inizio, FiltroArchivi);
    if (scelto.isEmpty())
        return;
    txtFileZip->setText(scelto);
    m_cartella = QFileInfo(scelto).absolutePath();
}

void frmBackup::cmdConfermaBak_Click() {
    ui::Ui& ui = *m_services.ui;
    if (txtFileBak->text().isEmpty()) {
        ui.msgBox(u"Selezionare prima un nome per l'Archivio di Backup."_s, ui::Buttons::Ok,
                  ui::Icon::Critical, u"Errore"_s);
        cmdSfogliaBak->setFocus();
        return;
    }
    const QString archivio = NomeArchivioBackup(txtFileBak->text());
    txtFileBak->setText(archivio);
    cmdConfermaBak->setEnabled(false);
    cmdEsci0->setEnabled(false);
    EsitoBackup esito;
    {
        ui::WaitCursor attesa(ui);
        // The settings are written below: what earlier writes cut short left goes first.
        m_services.FileINI->RimuoviScrittureInterrotte();
        esito = EseguiBackup(m_services.FileINI->leggi(u"BaseDati"_s, u"Database"_s), archivio);
    }
    if (esito.ok) {
        core::IniFile& ini = *m_services.FileINI;
        QString testo = u"Backup eseguito con successo."_s;
        if (!ini.scrivi(u"BaseDati"_s, u"FileBackup"_s, archivio)) {
            testo += u"\r\n\r\nIl percorso dell'archivio non è stato registrato nelle impostazioni: alla "
                     u"prossima apertura questa finestra non lo proporrà.\r\n"_s;
            if (const auto c = core::IniFile::NonAmmesso(archivio); c.posizione >= 0) {
                testo += u"Il percorso contiene "_s + c.descrizione + u'.';
                // Not an older archive in its place, as if it were the last one.
                ini.scrivi(u"BaseDati"_s, u"FileBackup"_s, QString());
            } else {
                testo += ini.ErroreScrittura();
            }
        }
        ui.msgBox(testo, ui::Buttons::Ok, ui::Icon::Information);
    } else {
        m_services.FileINI->scrivi(u"BaseDati"_s, u"FileBackup"_s, QString());
        ui.msgBox(u"Backup fallito"_s + u"\r\n"_s + esito.dettaglio, ui::Buttons::Ok, ui::Icon::Critical);
    }
    cmdConfermaBak->setEnabled(true);
    cmdEsci0->setEnabled(true);
}

void frmBackup::cmdConfermaZip_Click() {
    ui::Ui& ui = *m_services.ui;
    if (txtFileZip->text().isEmpty()) {
        ui.msgBox(u"Nessun file da ripristinare selezionato."_s, ui::Buttons::Ok, ui::Icon::Critical,
                  u"Errore"_s);
        cmdSfogliaZip->setFocus();
        return;
    }
    cmdConfermaZip->setEnabled(false);
    cmdEsci1->setEnabled(false);
    const QString database = m_services.FileINI->leggi(u"BaseDati"_s, u"Database"_s);
    const QString copia = optAll->isChecked() ? data::CartellaBackupDB(m_state.PercorsoProgramma) : QString();
    RisultatoRecupero r;
    {
        ui::WaitCursor attesa(ui);
        r = EseguiRecupero(txtFileZip->text(), database, copia);
    }
    const auto fallito = [&ui](const QString& motivo) {
        ui.msgBox(u"Recupero fallito"_s + u"\r\n"_s + motivo, ui::Buttons::Ok, ui::Icon::Critical);
    };
    switch (r.esito) {
    case EsitoRecupero::Ok:
        m_recuperoEseguito = true;
        ui.msgBox(u"Recupero eseguito con successo"_s + u"\r\n"_s +
                      u"Alla chiusura di questa finestra il programma riaprirà la base dati recuperata."_s,
                  ui::Buttons::Ok, ui::Icon::Information);
        break;
    case EsitoRecupero::BaseDatiInUso:
        fallito(r.dettaglio + u"\r\nLa base dati corrente non è stata modificata."_s);
        break;
    case EsitoRecupero::DatabaseAssente:
        fallito(u"L'archivio non contiene la base dati "_s + r.dettaglio +
                u": la base dati corrente non è stata modificata."_s);
        break;
    case EsitoRecupero::ArchivioIllegibile:
        fallito(r.dettaglio +
                u"\r\nLa base dati corrente non è stata modificata. Scegliere un altro archivio "
                u"di salvataggio."_s);
        break;
    case EsitoRecupero::DatabaseDanneggiato:
        fallito(MessaggioBaseDatiDanneggiata(u"La base dati dell'archivio"_s,
                                             u"La base dati corrente non è stata modificata. Scegliere un "
                                             u"altro archivio di salvataggio."_s,
                                             r.dettaglio));
        break;
    case EsitoRecupero::DatabaseNonValido:
        fallito(u"Il file dell'archivio non è una base dati valida o è danneggiato: la base dati corrente "
                u"non è stata modificata."_s);
        break;
    case EsitoRecupero::StrutturaDiversa:
        fallito(u"La base dati dell'archivio non ha le tabelle e le colonne di questo programma (viene da un "
                u"altro programma o è danneggiata):\r\n"_s +
                r.dettaglio +
                u"\r\nLa base dati corrente non è stata modificata. Scegliere un archivio salvato da questo "
                u"programma."_s);
        break;
    default:
        fallito(r.dettaglio + u"\r\nLa base dati corrente non è stata modificata."_s);
        break;
    }
    cmdConfermaZip->setEnabled(true);
    cmdEsci1->setEnabled(true);
}

void frmBackup::done(int result) {
    chiusura();
    QDialog::done(result);
}

void frmBackup::chiusura() {
    if (m_chiuso)
        return;
    m_chiuso = true;
    if (m_connessione.riapri)
        m_connessione.riapri();
    if (m_recuperoEseguito && m_connessione.ricaricaContesto)
        m_connessione.ricaricaContesto();
}

} // namespace app
