#pragma once

#include "ScriptedUi.h"
#include "TestDb.h"
#include "core/AppState.h"
#include "import/Avanzamento.h"
#include "import/Contesto.h"
#include "platform/db/Connection.h"
#include "platform/files/TextFile.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace importtest {

using namespace Qt::StringLiterals;

// Records what the start-up window would show.
class AvanzamentoRegistrato final : public import::Avanzamento {
public:
    QStringList titoli, files, tabelle;
    QList<qint64> numeri;
    void mostraTitolo(const QString& t, const QString& a) override { titoli << t + u'|' + a; }
    void mostraFile(const QString& f) override { files << f; }
    void mostraTabella(const QString& t) override { tabelle << t; }
    void mostraNumeroRecord(qint64 n) override { numeri << n; }
};

// A program folder with a database made from the schema, a scripted Ui and a loader context on
// the program's own kind of connection.
struct Ambiente {
    testsupport::TestDb db;
    testsupport::ScriptedUi ui;
    core::AppState stato;
    AvanzamentoRegistrato avanzamento;
    ::db::Connection conn;

    Ambiente() {
        stato.PercorsoProgramma = db.folder() + u'/';
        const ::db::Status st = conn.open(db.path(), ::db::Connection::Mode::Shared);
        if (!st.ok())
            qWarning("connection: %s", qPrintable(st.text));
    }

    // The leading :: keeps clang-format 14 from taking the line for a module import.
    ::import::Contesto contesto(bool conAvanzamento = false) {
        import::Contesto c;
        c.conn = &conn;
        c.ui = &ui;
        c.stato = &stato;
        c.avanzamento = conAvanzamento ? &avanzamento : nullptr;
        return c;
    }
    QString percorso(const QString& nome) const { return QDir(db.folder()).filePath(nome); }
    // Writes a file of the program folder (Windows-1252, CR LF).
    bool scrivi(const QString& nome, const QStringList& righe) const {
        return files::writeLines(percorso(nome), righe);
    }
    bool esiste(const QString& nome) const { return QFile::exists(percorso(nome)); }
    qint64 conta(const QString& tabella) const {
        return db.scalar(u"SELECT COUNT(*) FROM "_s + tabella).toInt();
    }
    db::Value valore(const QString& sql) const { return db.scalar(sql); }
}; // namespace importtest

// A '#'-quoted record of the given fields.
inline QString riga(const QStringList& campi) {
    QStringList q;
    for (const QString& c : campi)
        q << u'#' + c + u'#';
    return q.join(u',');
}

} // namespace importtest
