// The zip restore: any archive either puts back a sound database or leaves the current one as it was.
#include "Supporto.h"
#include "app/frmBackup.h"
#include "data/Schema.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <cstdlib>

namespace {

QByteArray impronta(const QString& percorso) {
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

} // namespace

QTemporaryDir& cartella() {
    static QTemporaryDir dir;
    return dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::avviaQt();
    if (!data::schema::createEmptyDatabase(cartella().filePath(QStringLiteral("QD58VREL.db"))))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QTemporaryDir& dir = cartella();
    const QString db = dir.filePath(QStringLiteral("QD58VREL.db"));
    const QString archivio = dir.filePath(QStringLiteral("copia.zip"));
    if (!fuzz::scriviFile(archivio, fuzz::byte(data, size)))
        return 0;
    const QByteArray prima = impronta(db);
    const app::RisultatoRecupero r = app::EseguiRecupero(archivio, db, QString());
    if (r.esito != app::EsitoRecupero::Ok && impronta(db) != prima)
        std::abort(); // a refused archive must leave the database as it was
    if (r.esito == app::EsitoRecupero::Ok && !app::DatabaseValido(db))
        std::abort();
    // Nothing extracted may stay behind.
    for (const QString& f : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        if (f != QStringLiteral("QD58VREL.db") && f != QStringLiteral("copia.zip") &&
            !f.startsWith(QStringLiteral("QD58VREL.db")))
            std::abort();
    return 0;
}
