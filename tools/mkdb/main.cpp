// Writes an empty database made from the schema. An existing file is left alone, so that the
// data of a ready program folder survive a rebuild.
#include "data/Schema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        err << "usage: mkdb <database file>\n";
        return 2;
    }
    const QString path = args.at(1);
    if (QFileInfo::exists(path))
        return 0;
    const data::schema::Result r = data::schema::createEmptyDatabase(path);
    if (!r) {
        err << "mkdb: " << r.error << '\n';
        return 1;
    }
    return 0;
}
