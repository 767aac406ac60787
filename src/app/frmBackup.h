#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace ui {
class PictureButton;
}

namespace app {

// --- Backup and restore of the database file through a zip archive, without any window.

// The archive's path for a chosen path: the file's extension becomes ".zip"; a name without
// one gets ".zip" added.
QString NomeArchivioBackup(const QString& scelto);

struct EsitoBackup {
    bool ok = false;
    QString dettaglio; // why it failed
};
// Writes the archive holding a checked copy of the database file, taken through the engine,
// under the database's own name; an existing archive is replaced only by a complete one.
EsitoBackup EseguiBackup(const QString& database, const QString& archivio);

enum class EsitoRecupero {
    Ok,
    ArchivioIllegibile,  // missing, not a zip archive, damaged, or its entry cannot be extracted
    DatabaseAssente,     // no entry named as the database file
    DatabaseNonValido,   // the entry cannot be read as a database
    DatabaseDanneggiato, // the entry is the program's database, with pages that cannot be read
    StrutturaDiversa,    // a database whose tables, columns or views are not the program's
    BaseDatiInUso,       // another program holds the database
    ModificaInterrotta,  // a change left half-made in the current database could not be rolled back
    ErroreScrittura,     // the copy or the replacement failed
};
struct RisultatoRecupero {
    EsitoRecupero esito = EsitoRecupero::Ok;
    QString dettaglio;
};
// The largest database a restore extracts.
inline constexpr qint64 DimensioneMassimaRecupero = qint64(2) * 1024 * 1024 * 1024;

// Puts the database file back from an archive: only the entry named as the database file
// (wherever it stands in the archive) is extracted beside the database, checked whole, and then
// renamed over it in one step. Before the current file is read or replaced, a change that a writer
// which died left half-made in it is rolled back; with cartellaCopia set, the current file is then
// copied there. Refused while another program holds the database, when the disk of its folder
// cannot hold the extract, and when the rollback fails. On any failure the current database is
// left as it was. The connection must be closed.
RisultatoRecupero EseguiRecupero(const QString& archivio, const QString& database,
                                 const QString& cartellaCopia);
// Tests only: run right after the restored file has taken the database's name, as if the program
// ended there. An empty function removes it.
void impostaDopoSostituzione(std::function<void()> azione);

// After a restore: the current application is kept when the restored file holds it, else chosen
// as at start; the user is told when it changed. False on a database error.
bool RicaricaContestoDopoRecupero(core::AppState& state, core::Services& services);

// True when the file opens as a sound database with the program's tables, columns and views.
bool DatabaseValido(const QString& path, QString* dettaglio = nullptr);
// Why a database file the user chose cannot be the program's, for a message box (what differs,
// or why it cannot be read); empty when it is sound. Used before a file replaces or becomes the
// program's database.
QString MotivoBaseDatiRifiutata(const QString& path);
// Why the settings file cannot record `path` as the database, for a message box: the character it
// cannot hold and what to do; empty when it can.
QString MotivoPercorsoNonRegistrabile(const QString& path);

// --- The window.

// What the window does to the connection: closed while it is open, reopened when it closes
// and, after a restore, the current application loaded again. Empty functions do nothing.
struct ConnessioneBackup {
    std::function<void()> chiudi;
    std::function<void()> riapri;
    std::function<void()> ricaricaContesto;
};

// "Salvataggio/Recupero Dati": saves the database into a zip archive and puts it back. The
// connection stays closed while the window is open; closing the window reopens it (on the
// restored file) and reloads the current application.
class frmBackup final : public QDialog {
    Q_OBJECT
public:
    static constexpr int ContestoAiuto = 900;

    frmBackup(core::AppState& state, core::Services& services, ConnessioneBackup connessione = {},
              QWidget* parent = nullptr);
    ~frmBackup() override;

    void done(int result) override;

private:
    void costruisci();
    void carica();
    void SSTab1_Click(int tab);
    void cmdSfogliaBak_Click();
    void cmdSfogliaZip_Click();
    void cmdConfermaBak_Click();
    void cmdConfermaZip_Click();
    void chiusura();
    QString cartellaIniziale() const;

    core::AppState& m_state;
    core::Services& m_services;
    ConnessioneBackup m_connessione;
    bool m_recuperoEseguito = false;
    bool m_chiuso = false;
    QString m_cartella; // start folder of the file dialogs

    QTabWidget* SSTab1 = nullptr;
    QLineEdit* txtFileBak = nullptr;
    QPushButton* cmdSfogliaBak = nullptr;
    ui::PictureButton* cmdConfermaBak = nullptr;
    ui::PictureButton* cmdEsci0 = nullptr;
    QLineEdit* txtFileZip = nullptr;
    QPushButton* cmdSfogliaZip = nullptr;
    QRadioButton* optSost = nullptr;
    QRadioButton* optAll = nullptr;
    ui::PictureButton* cmdConfermaZip = nullptr;
    ui::PictureButton* cmdEsci1 = nullptr;
};

} // namespace app
