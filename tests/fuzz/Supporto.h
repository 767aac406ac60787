#pragma once

#include "core/AppState.h"
#include "import/Contesto.h"
#include "platform/db/Connection.h"
#include "platform/ui/Ui.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

// What every fuzz target shares: the Qt application object, a Ui that answers every box as a
// user closing it would, and a program folder with a database made from the schema.
namespace fuzz {

// A Ui that asks nobody: every box gets the answer of its close box, every dialog is cancelled. A
// target that answers some box itself derives from it.
class UiMuta : public ui::Ui {
public:
    // With QD_FUZZ_MESSAGGI set, the boxes are written to the error output (to read a finding).
    ui::Answer msgBox(const QString& text, ui::Buttons buttons, ui::Icon, const ui::Title&) override;
    std::optional<QString> inputBox(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    int showModal(QDialog*) override { return 0; }
    void setWaitCursor(bool) override {}
    void beep() override {}
    void processEvents() override {}
    bool openDocument(const QString&) override { return false; }
    void showHelp(int) override {}
    bool showLog(const QString&) override { return false; }
};

// The application object (offscreen; a GUI one when the reader needs fonts), made once.
void avviaQt(bool grafica = false);

// The fuzzer's bytes as they arrive.
inline QByteArray byte(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Writes bytes to a file, replacing it; false when it cannot.
bool scriviFile(const QString& percorso, const QByteArray& contenuto);

// Ends the run with an error: a set-up that no longer works must not pass as a clean run that
// fuzzed nothing.
[[noreturn]] void preparazioneFallita(const char* cosa);

// Writes an input's file, ending the run when it cannot.
void scriviInput(const QString& percorso, const QByteArray& contenuto);

// The parts of an input that holds several files, split at the byte 0x1E (record separator),
// which no file of the administration holds; missing parts are empty.
QList<QByteArray> parti(const QByteArray& b, int n);

// A program folder with an empty database and a connection on it, as the loaders get at a start.
class Programma final {
public:
    Programma();
    bool ok() const { return m_ok; }
    QString cartella() const { return m_dir.path() + u'/'; }
    QString percorso(const QString& nome) const { return m_dir.filePath(nome); }
    QString percorsoDb() const { return percorso(QStringLiteral("QD58VREL.db")); }
    db::Connection& conn() { return m_conn; }
    core::AppState& stato() { return m_stato; }
    UiMuta& ui() { return m_ui; }
    import::Contesto contesto();
    // Empties the folder of everything but the database.
    void pulisci();
    // Empties every table, so that one input does not grow the database for the next.
    void svuotaTabelle();

private:
    QTemporaryDir m_dir;
    UiMuta m_ui;
    core::AppState m_stato;
    db::Connection m_conn;
    bool m_ok = false;
};

// The program folder of a target, made on first use: call it from LLVMFuzzerInitialize, so that
// making the database is not counted against the first input's time. A folder that could not be
// made ends the run.
Programma& programma();

} // namespace fuzz
