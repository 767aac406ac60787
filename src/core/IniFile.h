#pragma once

#include <QList>
#include <QString>

#include <chrono>

namespace core {

// The program's settings file (QD58VREL.INI): a private-profile file in Windows-1252 with
// CR LF. Sections and keys are matched whatever their case; lines the class does not touch
// (comments, other keys, blank lines) are kept as they are. Every call reads or rewrites
// the file, so two instances on the same file always agree.
class IniFile final {
public:
    explicit IniFile(QString programFolder = {});

    QString NomeFile() const { return m_nomeFile; }
    // A name without "." gets ".ini"; a name without "/" gets the program folder in front.
    void setNomeFile(const QString& valore);
    QString Sezione() const { return m_sezione; }
    void setSezione(const QString& valore) { m_sezione = valore; }

    // The key's value in the current section; predefinito when the file, section or key is
    // missing. A key written empty reads as the empty text.
    QString Leggi(const QString& chiave, const QString& predefinito = {}) const;
    // Writes the key in the current section, creating section and key when missing. An empty
    // value leaves "key=" in the file. Non-zero on success; a failed write, or a value refused
    // as NonAmmesso says, changes nothing and ErroreScrittura() says why.
    long Scrivi(const QString& chiave, const QString& valore);

    // The same on a given section, leaving Sezione() alone.
    QString leggi(const QString& sezione, const QString& chiave, const QString& predefinito = {}) const;
    bool scrivi(const QString& sezione, const QString& chiave, const QString& valore);

    struct Voce {
        QString sezione;
        QString chiave;
        QString valore;
    };
    // Several keys in one rewrite of the file, so that they change together: after a failure none
    // of them has changed. A write reads and replaces the file holding the exclusive lock of its
    // companion "<file>-lock" (beside the file a link leads to), after any write that holds it here
    // or in another program: each changes its own keys on the file as the other one left it.
    bool scrivi(const QList<Voce>& voci);

    // Why the last write left the file as it was, for a message box; empty after a success. A file
    // that is there but cannot be read is never written: it may hold keys this program never writes
    // again, which a rewrite from nothing would lose.
    const QString& ErroreScrittura() const { return m_errore; }

    // Empty when the file can be read or is not there at all; else, for a message box, that it is there
    // but cannot be read, why, and what to do. Leggi gives the defaults for such a file.
    QString NonLeggibile() const;

    // What the file would not give back as written: a character it cannot hold, a line break, a blank
    // at either end or double quotes around the whole value (reading drops both). Where it stands in
    // `valore` (-1: none) and, for a message, what it is and why
    // ("il carattere "ł" (U+0142), che il file delle impostazioni non può contenere (...)").
    struct CarattereNonAmmesso {
        qsizetype posizione = -1;
        QString descrizione;
    };
    static CarattereNonAmmesso NonAmmesso(QStringView valore);

    // Tests only: how long a write waits for another write's lock before it gives up (30 s; zero or
    // less puts back the default).
    static void impostaAttesaBlocco(std::chrono::milliseconds attesa);

    // Removes what writes of the file that a kill or a power loss cut short left beside it; the
    // temporary file of a write still running, here or in another program, stays.
    void RimuoviScrittureInterrotte() const;

private:
    QString m_programFolder;
    QString m_nomeFile;
    QString m_sezione;
    QString m_errore;
};

} // namespace core
