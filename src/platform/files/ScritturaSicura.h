#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace files {

// The cause of a failed file operation in the user's words: "disco pieno", "cartella di sola
// lettura", ... (`codice` is the system's error number).
QString motivoErrore(int codice);

// What a write that failed says to the user: which file, why, what to do, and that the file
// that was there before is unchanged.
QString messaggioScritturaFallita(const QString& destinazione, int codice);

// Writes a file the user relies on so that it is either whole or unchanged. The bytes go into a
// temporary file beside the destination ("<destinazione>.parziale-XXXXXX", locked while it is
// written); every write, the flush to disk and the close are checked; `verifica` (when given)
// checks the finished temporary file; only then one rename replaces the old file. The new file
// gets the permissions of any file the user creates (the umask applies).
class ScritturaSicura final {
public:
    explicit ScritturaSicura(QString destinazione);
    ~ScritturaSicura(); // an unfinished write leaves no temporary file
    ScritturaSicura(const ScritturaSicura&) = delete;
    ScritturaSicura& operator=(const ScritturaSicura&) = delete;

    bool apri();
    bool scrivi(const QByteArray& dati);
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

    QString m_destinazione;
    QString m_temporaneo;
    int m_fd = -1;
    int m_codice = 0;
    QString m_errore;
};

// The whole file in one call; the failure's message, empty when it was written.
QString scriviFileSicuro(const QString& destinazione, const QByteArray& contenuto,
                         const std::function<QString(const QString& temporaneo)>& verifica = {});

// A copy that replaces the destination only when it is whole; the failure's message, empty
// when the copy is in place.
QString copiaFileSicura(const QString& sorgente, const QString& destinazione);

// Removes from `cartella` the temporary files of writes whose program is no longer running
// (those of a write still under way elsewhere are locked and stay). How many were removed.
int rimuoviScrittureInterrotte(const QString& cartella);

// Tests only: before every create and every write the hook may answer a system error number
// that the operation then fails with (0: go on). `scritti` is -1 for the creation, otherwise the
// size the file would reach with this write. An empty function removes the hook.
using GuastoScrittura = std::function<int(const QString& destinazione, qint64 scritti)>;
void impostaGuastoScrittura(GuastoScrittura guasto);

} // namespace files
