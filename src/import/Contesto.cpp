/*
 * Resolves file and folder names against the program folder whatever their letter case, falling
 * back to the name as given when nothing matches.
 */
#include "import/Contesto.h"

#include "core/AppState.h"
#include "platform/files/TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace import {

using namespace Qt::StringLiterals;

QString Contesto::cartella() const {
    QString c = stato ? stato->PercorsoProgramma : QString();
    // Adds the slash only to a non-empty path, so a missing state or folder gives an empty string
    // rather than "/".
    if (!c.isEmpty() && !c.endsWith(u'/'))
        c += u'/';
    return c;
}

QString percorsoFile(const QString& cartella, const QString& nome) {
    const QString trovato = files::findCaseInsensitive(cartella, nome);
    return trovato.isEmpty() ? QDir(cartella).filePath(nome) : trovato;
}

bool esiste(const Contesto& ctx, const QString& nome) {
    return !files::findCaseInsensitive(ctx.cartella(), nome).isEmpty();
}

QString cartellaArchivio(const QString& cartella) {
    const QString trovato = files::findCaseInsensitive(cartella, u"CAR"_s);
    // A match that is a file rather than a folder is ignored.
    if (!trovato.isEmpty() && QFileInfo(trovato).isDir())
        return trovato;
    return QDir(cartella).filePath(u"CAR"_s);
}

} // namespace import
