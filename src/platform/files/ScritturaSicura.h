#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace files {

// The cause of a failed file operation in the user's words: "disco pieno", "cartella di sola
// lettura", ... (`codice` is the system's error number); any other number as erroreDiSistema says it.
QString motivoErrore(int codice);

// A system error that has no words of its own: "errore di sistema <n> (<the system's text>)".
QString erroreDiSistema(int codice);

// What a write that failed says to the user: which file, why, what to do, and that the file
// that was there before is unchanged.
QString messaggioScritturaFallita(const QString& destinazione, int codice);

// Writes a file the user relies on so that it is either whole or unchanged. The bytes go into a
// temporary file beside the destination ("<destinazione>.parziale-XXXXXX", locked while it is
// written); every write, the flush to disk and the close are checked; `verifica` (when given)
// checks the finished temporary file; only then one rename replaces the old file. The new file
// gets `permessi` less the user's umask: by default the permissions of any file the user creates.
class ScritturaSicura final {
public:
    explicit ScritturaSicura(QString destinazione, unsigned permessi = 0666);
    ~ScritturaSicura(); // an unfinished write leaves no temporary file
    ScritturaSicura(const ScritturaSicura&) = delete;
    ScritturaSicura& operator=(const ScritturaSicura&) = delete;

    bool apri();
    bool scrivi(const QByteArray& dati);
    // Writes at a given offset of the temporary file, for writers that go back to fill in a header.
    bool scriviIn(qint64 posizione, const char* dati, qint64 quanti);
    // The temporary file's path, valid between apri() and the end of concludi().
    QString percorsoTemporaneo() const { return m_temporaneo; }
    // Flushes, closes, checks and renames. `verifica` returns an empty text when the file is good.
    bool concludi(const std::function<QString(const QString& temporaneo)>& verifica = {});

    // After a failure: the message for the user, and the system's error number (0 when the
    // check refused the file).
    const QString& errore() const { return m_errore; }
    int codice() const { return m_codice; }

private:
    bool fallisci(int codice);
    void scarta();
    bool scriviBlocchi(qint64 posizione, const char* dati, qint64 quanti); // posizione -1: at the end

    QString m_destinazione;
    unsigned m_permessi;
    QString m_temporaneo;
    int m_fd = -1;
    int m_codice = 0;
    QString m_errore;
};

// The whole file in one call; the failure's message, empty when it was written.
QString scriviFileSicuro(const QString& destinazione, const QByteArray& contenuto,
                         const std::function<QString(const QString& temporaneo)>& verifica = {},
                         unsigned permessi = 0666);

// A copy that replaces the destination only when it is whole; the failure's message, empty
// when the copy is in place.
QString copiaFileSicura(const QString& sorgente, const QString& destinazione);

// A temporary file that the program works on, marked as in use as long as the object lives by
// the same shared lock as ScritturaSicura's temporary files, so that the removal of leftovers
// spares it. Made empty under a free name, `prefisso` followed by six letters or digits; removed
// when the object ends unless it was renamed (here, or by the caller).
class FileInUso final {
public:
    explicit FileInUso(QString prefisso);
    ~FileInUso();
    FileInUso(const FileInUso&) = delete;
    FileInUso& operator=(const FileInUso&) = delete;

    bool crea(); // false: codice() holds the system's error number
    const QString& percorso() const { return m_percorso; }
    int codice() const { return m_codice; }
    // Renames the file over `destinazione` and flushes its folder (rinominaInPosto); from then on
    // it is no temporary file of ours.
    bool rinomina(const QString& destinazione);

private:
    QString m_prefisso;
    QString m_percorso;
    int m_fd = -1;
    int m_codice = 0;
};

// Renames `da` over `a` in one step, then flushes a's folder to disk, so that after a power loss
// the name leads to the new file and not back to the old one. The flush is best effort: once the
// rename is done the file is in place. 0, or the system's error number of a failed rename.
int rinominaInPosto(const QString& da, const QString& a);

// Flushes the entries of a folder (a file just renamed or made there) to disk; best effort.
void sincronizzaCartella(const QString& cartella);

// Removes from `cartella` what writes that no longer run left behind: the files whose name is
// exactly one of `modelli` ("XXXXXX" stands for the six letters or digits of a temporary name, a
// leading "*" for any name) and that can be locked exclusively, which a file still in use cannot.
// Where the file system gives no lock, such a file goes once it is an hour old. The database
// journal of a leftover ("<name>-journal") goes with it. How many leftovers were removed.
int rimuoviResti(const QString& cartella, const QStringList& modelli);

// The same for the temporary files of ScritturaSicura: of every file, or of the file `nome` alone.
int rimuoviScrittureInterrotte(const QString& cartella, const QString& nome = QStringLiteral("*"));

// Tests only: before every create and every write the hook may answer a system error number
// that the operation then fails with (0: go on). `scritti` is -1 for the creation, otherwise the
// size the file would reach with this write. An empty function removes the hook.
using GuastoScrittura = std::function<int(const QString& destinazione, qint64 scritti)>;
void impostaGuastoScrittura(GuastoScrittura guasto);

// Tests only: called after every flush of a folder that follows a rename, with the folder.
using OsservaSincronia = std::function<void(const QString& cartella)>;
void impostaOsservaSincronia(OsservaSincronia osserva);

} // namespace files
