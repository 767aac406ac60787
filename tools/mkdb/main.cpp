// Writes an empty database made from the schema. An existing file is kept, unless it is an empty
// database made from an older schema: the data of a ready program folder survive a rebuild.
#include "data/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>

namespace {

enum class Existing { Current, EmptyOlder, HoldsData };

Existing inspect(const QString& path) {
    Existing result = Existing::HoldsData;
    const QString name = QStringLiteral("mkdb_inspect");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            // Anything that cannot be read as a database counts as holding data: it is never replaced.
            if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
                // not a database
            } else if (q.value(0).toInt() == data::schema::schemaFingerprint()) {
                result = Existing::Current;
            } else if (q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
                QStringList tables;
                while (q.next())
                    tables << q.value(0).toString();
                bool empty = !tables.isEmpty();
                for (const QString& t : tables) {
                    QSqlQuery c(db);
                    if (!c.exec(QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(t)) || c.next()) {
                        empty = false;
                        break;
                    }
                }
                if (empty)
                    result = Existing::EmptyOlder;
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: mkdb <database file>\n";
        return 2;
    }
    const QString path = args.at(1);
    if (QFileInfo::exists(path)) {
        switch (inspect(path)) {
        case Existing::Current:
            return 0;
        case Existing::HoldsData:
            err << "mkdb: " << path << " is not an empty database of this schema; kept as it is\n";
            return 0;
        case Existing::EmptyOlder:
            if (!QFile::remove(path)) {
                err << "mkdb: cannot replace " << path << '\n';
                return 1;
            }
            break;
        }
    }
    const data::schema::Result r = data::schema::createEmptyDatabase(path);
    if (!r) {
        err << "mkdb: " << r.error << '\n';
        return 1;
    }
    return 0;
}
