#include "data/SafetyCopy.h"

#include "core/AppState.h"
#include "core/Services.h"
#include "data/Connessione.h"
#include "data/DE.h"
#include "data/MessaggiErrore.h"
#include "platform/files/BloccoEsclusivo.h"
#include "platform/files/ScritturaSicura.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>

namespace data {

using namespace Qt::StringLiterals;

namespace {

struct Errore {
    int numero = 0;
    QString descrizione;
};

const QString TitoloCopia = u"Installazione/Aggiornamento Base Dati"_s;

void mostra(core::Services& servizi, const QString& etichetta, const Errore& e) {
    servizi.ui->msgBox(etichetta + QString::number(e.numero) + u" - "_s + e.descrizione, ui::Buttons::Ok,
                       ui::Icon::Critical, TitoloCopia);
}

// The connection as the caller had it, to reopen it the same way.
struct StatoConnessione {
    bool aperta = false;
    QString percorso;
    QString driver;
    db::Connection::Mode modo = db::Connection::Mode::Shared;
};

StatoConnessione salva(DE& de, const core::AppState& stato) {
    db::Connection& c = de.CorsiDB();
    StatoConnessione s;
    s.aperta = c.isOpen();
    s.percorso = c.path();
    s.driver = c.driver();
    s.modo = s.aperta ? c.mode() : modoInstallazione(stato.TipoInstallazione);
    return s;
}

// After a failure already shown: a connection that does not reopen is shown too.
void riapri(core::Services& servizi, const QString& etichetta, DE& de, const StatoConnessione& s) {
    if (!s.aperta)
        return;
    if (const db::Status st = de.apri(s.percorso, s.modo, s.driver); !st.ok())
        mostra(servizi, etichetta, {st.number, st.text});
}

std::optional<Errore> copia(const QString& da, const QString& a) {
    if (const db::Status st = CopiaCoerente(da, a); !st.ok())
        return Errore{st.number, MessaggioErrore(st, da)};
    return std::nullopt;
}

// Runs fn on a connection of its own to the file, opened read-only.
template <typename Fn> db::Status conFile(const QString& percorso, const QString& opzioni, Fn fn) {
    const QString nome = u"qd_copia_"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    db::Status st;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, nome);
        db.setDatabaseName(percorso);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY;"_s + opzioni);
        if (!QFileInfo(percorso).isFile())
            st = db::Status::error(db::ErrorCode::Sql, 53, u"File non trovato: "_s + percorso);
        else if (!db.open())
            st = db::Connection::statusFromError(db.lastError());
        else
            st = fn(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return st;
}

bool sincronizza(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadWrite) && ::fsync(f.handle()) == 0;
}

const QString PrefissoCopia = u".copia-"_s;

// What a call of the engine returned, as the program reports database errors: the connection's own
// message where it holds this error, the generic text of the code otherwise.
db::Status erroreSqlite(sqlite3* conn, int rc) {
    const bool suo = conn && (sqlite3_errcode(conn) & 0xff) == (rc & 0xff);
    const QString testo = QString::fromUtf8(suo ? sqlite3_errmsg(conn) : sqlite3_errstr(rc));
    const int codice = suo ? sqlite3_extended_errcode(conn) : rc;
    return db::Connection::statusFromError(
        QSqlError(QString(), testo, QSqlError::ConnectionError, QString::number(codice)));
}

// The engine's online backup, in one step: the source's pages are read in one read transaction,
// so the copy is one consistent state even while another workstation writes; waiting for a
// writer is bounded by attesaMs. Page by page, it is about twice as quick as rebuilding the file.
db::Status copiaPagine(const QString& da, const QString& a, int attesaMs) {
    if (!QFileInfo(da).isFile())
        return db::Status::error(db::ErrorCode::Sql, 53, u"File non trovato: "_s + da);
    sqlite3* sorgente = nullptr;
    sqlite3* copia = nullptr;
    const auto chiudi = qScopeGuard([&] {
        sqlite3_close(copia);
        sqlite3_close(sorgente);
    });
    // Read-write, so that the engine can roll back what a writer that died left half-written: a
    // read-only connection cannot, and fails on such a journal. A journal whose writer is alive is
    // not touched; the engine's locks tell the two apart.
    if (const int rc =
            sqlite3_open_v2(QFile::encodeName(da).constData(), &sorgente, SQLITE_OPEN_READWRITE, nullptr);
        rc != SQLITE_OK)
        return erroreSqlite(sorgente, rc);
    sqlite3_busy_timeout(sorgente, attesaMs);
    if (const int rc =
            sqlite3_open_v2(QFile::encodeName(a).constData(), &copia, SQLITE_OPEN_READWRITE, nullptr);
        rc != SQLITE_OK)
        return erroreSqlite(copia, rc);
    sqlite3_backup* b = sqlite3_backup_init(copia, "main", sorgente, "main");
    if (!b)
        return erroreSqlite(copia, sqlite3_errcode(copia));
    const int rc = sqlite3_backup_step(b, -1);
    const int fine = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE)
        return erroreSqlite(rc == SQLITE_BUSY || rc == SQLITE_LOCKED ? sorgente : copia, rc);
    if (fine != SQLITE_OK)
        return erroreSqlite(copia, fine);
    if (const int rc2 = sqlite3_close(copia); rc2 != SQLITE_OK)
        return erroreSqlite(nullptr, rc2);
    copia = nullptr;
    return {};
}

} // namespace

db::Status AnnullaModificaInterrotta(const QString& database, int attesaMs) {
    if (!QFileInfo(database).isFile())
        return {};
    sqlite3* conn = nullptr;
    const auto chiudi = qScopeGuard([&] { sqlite3_close(conn); });
    if (const int rc =
            sqlite3_open_v2(QFile::encodeName(database).constData(), &conn, SQLITE_OPEN_READWRITE, nullptr);
        rc != SQLITE_OK)
        return erroreSqlite(conn, rc);
    sqlite3_busy_timeout(conn, attesaMs);
    // The first read takes the file's shared lock, and there the engine rolls a hot journal back.
    int rc = sqlite3_exec(conn, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // The write lock, taken and given back, tells a journal that another program is still writing.
    if (rc == SQLITE_OK && sqlite3_db_readonly(conn, "main") == 0) {
        rc = sqlite3_exec(conn, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(conn, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // A file the engine does not read as a database has no committed state to go back to.
    if (const int primario = rc & 0xff; primario == SQLITE_NOTADB || primario == SQLITE_CORRUPT)
        return {};
    if (rc != SQLITE_OK)
        return erroreSqlite(conn, rc);
    return {};
}

db::Status VerificaIntegrita(const QString& percorso, bool completa) {
    return conFile(percorso, QString(), [&](QSqlDatabase& db) -> db::Status {
        QSqlQuery q(db);
        // The quick check is for the file's structure: the rows met the columns' constraints when
        // they were written, and checking them again is most of its time.
        if (!completa && !q.exec(u"PRAGMA ignore_check_constraints = ON"_s))
            return db::Connection::statusFromError(q.lastError());
        if (!q.exec(completa ? u"PRAGMA integrity_check"_s : u"PRAGMA quick_check"_s))
            return db::Connection::statusFromError(q.lastError());
        if (!q.next() || q.value(0).toString() != u"ok")
            return db::Status::error(db::ErrorCode::Sql, db::errnum::Generic,
                                     u"database disk image is malformed: "_s + q.value(0).toString());
        return {};
    });
}

namespace {

// The copy into `file`, flushed to disk and checked.
db::Status copiaVerificata(const QString& database, const QString& file, int attesaMs) {
    if (db::Status st = copiaPagine(database, file, attesaMs); !st.ok())
        return st;
    if (!sincronizza(file))
        return db::Status::error(db::ErrorCode::Sql, 61, u"Errore di scrittura del file "_s + file);
    return VerificaIntegrita(file);
}

} // namespace

db::Status CopiaCoerente(const QString& database, const QString& destinazione, int attesaMs) {
    const QFileInfo fi(destinazione);
    // An empty file of a free name, marked as in use while the engine writes the copy into it.
    files::FileInUso temporaneo(fi.absolutePath() + u'/' + PrefissoCopia);
    if (!temporaneo.crea())
        return db::Status::error(db::ErrorCode::Sql, 75,
                                 u"Impossibile scrivere nella cartella %1: %2"_s.arg(
                                     QDir::toNativeSeparators(fi.absolutePath()),
                                     QString::fromLocal8Bit(std::strerror(temporaneo.codice()))));
    if (const db::Status st = copiaVerificata(database, temporaneo.percorso(), attesaMs); !st.ok())
        return st;
    // The copy may be put back in place of the database: it keeps the database's permissions.
    QFile::setPermissions(temporaneo.percorso(), QFile::permissions(database));
    if (!temporaneo.rinomina(destinazione))
        return db::Status::error(db::ErrorCode::Sql, 75,
                                 u"Impossibile scrivere il file %1: %2"_s.arg(
                                     QDir::toNativeSeparators(destinazione),
                                     QString::fromLocal8Bit(std::strerror(temporaneo.codice()))));
    return {};
}

db::Status CopiaCoerenteNelFile(const QString& database, const QString& file, int attesaMs) {
    return copiaVerificata(database, file, attesaMs);
}

void RimuoviCopieInterrotte(const QString& cartella) {
    // The copies, the restore's extracts, the temporary archives that earlier versions left, and
    // the temporary files of every file written whole.
    files::rimuoviResti(cartella, {PrefissoCopia + u"XXXXXX"_s, u".recuperoXXXXXX"_s, u".zipXXXXXX"_s,
                                   u".zipXXXXXX.XXXXXX"_s});
    files::rimuoviScrittureInterrotte(cartella);
}

QString CartellaBackupDB(const QString& percorsoProgramma) {
    return QDir(percorsoProgramma).filePath(u"BackupDB"_s);
}

QString MessaggioBaseDatiInUso(const QString& database) {
    return u"La base dati \""_s + QDir::toNativeSeparators(database) +
           u"\" è aperta da un altro programma o da un'altra postazione.\n"_s +
           u"Chiudere il programma sulle altre postazioni e ripetere l'operazione."_s;
}

EsitoCopia Crea_DB_Backup(core::AppState& stato, core::Services& servizi, const QString& percorso) {
    const QString etichetta = u"Crea_DB_Backup - "_s;
    DE& de = *servizi.de;
    const StatoConnessione prima = salva(de, stato);
    de.CorsiDB().close();

    if (const auto e = copia(percorso, percorso + u"_BAK"_s)) {
        mostra(servizi, etichetta, *e);
        riapri(servizi, etichetta, de, prima);
        return {};
    }
    if (!Inizializza(stato, servizi, prima.modo))
        return {false, true};
    return {true, false};
}

EsitoCopia Ripristina_DB_Backup(core::AppState& stato, core::Services& servizi, const QString& percorso) {
    const QString etichetta = u"Ripristina_DB_Backup - "_s;
    const QString copiaBak = percorso + u"_BAK"_s;
    DE& de = *servizi.de;
    if (!QFileInfo(copiaBak).isFile()) {
        // Without a copy the database stays as it is, connection included.
        mostra(servizi, etichetta, {53, u"Copia di sicurezza non trovata: %1"_s.arg(copiaBak)});
        return {};
    }
    const StatoConnessione prima = salva(de, stato);
    de.CorsiDB().close();

    std::optional<Errore> errore;
    {
        // Nobody else may have the file open while it is replaced, nor open it meanwhile: every
        // connection of ours locks the same companion file. The lock goes before the connection is
        // opened again.
        const files::BloccoEsclusivo blocco(percorso);
        if (!blocco.acquisito() || QFileInfo::exists(percorso + u"-journal"_s))
            errore = Errore{3045, MessaggioBaseDatiInUso(percorso)};
        if (!errore) {
            if (const db::Status st = VerificaIntegrita(copiaBak, true); !st.ok())
                errore = Errore{3049, u"La copia %1 non è una base dati valida: %2"_s.arg(
                                          QDir::toNativeSeparators(copiaBak), MessaggioErrore(st, copiaBak))};
        }
        // The rename replaces the live file in one step: there is never a moment without a database.
        if (!errore)
            if (const int codice = files::rinominaInPosto(copiaBak, percorso))
                errore = Errore{75, u"Impossibile sostituire %1: %2"_s.arg(
                                        percorso, QString::fromLocal8Bit(std::strerror(codice)))};
    }
    if (errore) {
        mostra(servizi, etichetta, *errore);
        riapri(servizi, etichetta, de, prima);
        return {};
    }
    if (!Inizializza(stato, servizi, prima.modo))
        return {false, true};
    return {true, false};
}

} // namespace data
