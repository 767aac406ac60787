#pragma once

#include <QString>
#include <QStringList>

namespace core {

// The per-user settings (organisation "QJ", application "QD58VREL", section "QD58VREL"): the INI
// file that QSettings kept for them (~/.config/QJ/QD58VREL.conf), read as QSettings reads it, so
// that a file written by an earlier version reads the same. Values are texts. Every call reads the
// file, so two instances (or two programs) on the same file agree. Tests pass a file of their own
// so the user's settings stay untouched.
class UserSettings final {
public:
    explicit UserSettings(const QString& fileForTests = {});

    QString value(const QString& key, const QString& def = {}) const;
    // Changes the line of this key alone: every other line of the file stays as it was, byte for
    // byte, and so does what it reads. The file is replaced in one step. A key is made of letters,
    // digits, '-', '_' and '.'. False when the file stays as it was: it exists but cannot be read,
    // or cannot be replaced.
    bool setValue(const QString& key, const QString& value);
    // Why the last setValue left the file as it was, for a message box; empty after a success.
    const QString& ErroreScrittura() const { return m_errore; }

    // The main window's display options: any value other than 0 is on.
    bool OptSottolinea() const; // default off
    bool OptAumenta() const;    // default off
    bool OptCambia() const;     // default on

private:
    bool option(const QString& key, bool def) const;

    QString m_file;         // the file written
    QStringList m_readFrom; // the files read, in this order: the first that has the key gives it
    QString m_errore;
};

} // namespace core
