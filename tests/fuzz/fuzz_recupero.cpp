// The zip restore: any archive either puts back a sound database or leaves the current one as it was.
#include "Supporto.h"
#include "app/frmBackup.h"
#include "data/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>

namespace {

// Takes the SHA-256 of the file's bytes, or an empty array when the file cannot be opened. A
// database that disappears therefore no longer matches its earlier fingerprint.
QByteArray impronta(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

[[noreturn]] void differenza(const char* cosa) {
    std::fprintf(stderr, "recupero: %s\n", cosa);
    std::abort();
}

// A single temporary folder serves the whole run and is created on first use. The database stays
// in it across inputs, so a successful restore becomes the starting point for the next input.
QTemporaryDir& cartella() {
    static QTemporaryDir dir;
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::avviaQt();
    if (!cartella().isValid())
        fuzz::preparazioneFallita(
            qPrintable(QStringLiteral("cartella temporanea non creata (%1)").arg(cartella().errorString())));
    // The empty database is created only once. Each later input restores over whatever the
    // previous input left there.
    if (!data::schema::createEmptyDatabase(cartella().filePath(QStringLiteral("QD58VREL.db"))))
        fuzz::preparazioneFallita("base dati vuota non creata");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QTemporaryDir& dir = cartella();
    const QString db = dir.filePath(QStringLiteral("QD58VREL.db"));
    const QString archivio = dir.filePath(QStringLiteral("copia.zip"));
    fuzz::scriviInput(archivio, fuzz::byte(data, size));
    // The fingerprint is taken before the restore. This lets a refused archive be checked for
    // leaving the database unchanged, byte for byte.
    const QByteArray prima = impronta(db);
    const app::RisultatoRecupero r = app::EseguiRecupero(archivio, db, QString());
    if (r.esito != app::EsitoRecupero::Ok && impronta(db) != prima)
        differenza("archivio rifiutato che ha cambiato la base dati");
    // Files whose names begin with the database's name may remain beside it. Any other file
    // besides the archive is counted as something left behind by extraction.
    if (r.esito == app::EsitoRecupero::Ok && !app::DatabaseValido(db))
        differenza("base dati non valida dopo un recupero riuscito");
    // Nothing extracted may stay behind.
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (f != QStringLiteral("QD58VREL.db") && f != QStringLiteral("copia.zip") &&
            !f.startsWith(QStringLiteral("QD58VREL.db")))
            differenza(qPrintable(QStringLiteral("file estratto rimasto: ") + f));
    return 0;
}
