#include "app/CopiaDiRiserva.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace app {

namespace {

EsitoCopia errore(int numero, const QString& descrizione) {
    return {false, numero, descrizione};
}

} // namespace

EsitoCopia CopiaDiRiserva(const QString& cartellaProgramma, const QString& percorsoDB) {
    QDir cartella(cartellaProgramma);
    // The first marker the folder lists, whatever the case of its name.
    cartella.setNameFilters({u"00?.lst"_s});
    cartella.setFilter(QDir::Files);
    cartella.setSorting(QDir::Name | QDir::IgnoreCase);
    const QStringList trovati = cartella.entryList();
    const QString marcatore = trovati.isEmpty() ? QString() : trovati.first();

    QString destinazione = u"backup.001"_s;
    QString nuovoMarcatore = u"001.lst"_s;
    const QString maiuscolo = marcatore.toUpper();
    if (maiuscolo == u"001.LST") {
        destinazione = u"backup.002"_s;
        nuovoMarcatore = u"002.lst"_s;
    } else if (maiuscolo == u"002.LST") {
        destinazione = u"backup.003"_s;
        nuovoMarcatore = u"003.lst"_s;
    }
    if (maiuscolo == u"001.LST" || maiuscolo == u"002.LST" || maiuscolo == u"003.LST") {
        if (!QFile::remove(cartella.filePath(marcatore)))
            return errore(75, u"Errore di accesso al percorso o al file"_s);
    }

    if (!QFile::exists(percorsoDB))
        return errore(53, u"Impossibile trovare il file"_s);
    // Copy beside the target first, so an old copy is replaced only by a complete one.
    const QString target = cartella.filePath(destinazione);
    const QString temporaneo = target + u".tmp"_s;
    QFile::remove(temporaneo);
    if (!QFile::copy(percorsoDB, temporaneo))
        return errore(75, u"Errore di accesso al percorso o al file"_s);
    QFile::remove(target);
    if (!QFile::rename(temporaneo, target)) {
        QFile::remove(temporaneo);
        return errore(70, u"Autorizzazione negata"_s);
    }

    QSaveFile m(cartella.filePath(nuovoMarcatore));
    if (!m.open(QIODevice::WriteOnly) || m.write("\"ultimo backup\"\r\n") < 0 || !m.commit())
        return errore(75, u"Errore di accesso al percorso o al file"_s);
    return {};
}

} // namespace app
