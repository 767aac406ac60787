/*
 * Makes one rotating copy of the database file in the program folder. The first 00?.lst marker
 * listed picks the slot: 001 leads to backup.002, 002 to backup.003, and 003, any other match or
 * no marker to backup.001. The old marker is removed before copying and the new one is written
 * last, so a failure in between leaves no marker and the next run starts again from backup.001.
 */
#include "app/CopiaDiRiserva.h"

#include "data/MessaggiErrore.h"
#include "data/SafetyCopy.h"
#include "platform/files/ScritturaSicura.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <unistd.h>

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
    // Example: with 002.lst and 003.LST both present, 002.lst is taken.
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
        const QString vecchio = cartella.filePath(marcatore);
        // A marker already gone (ENOENT) is not an error; any other failure stops before the copy.
        if (::unlink(QFile::encodeName(vecchio).constData()) != 0 && errno != ENOENT)
            return errore(75, u"Errore di accesso al percorso o al file: "_s + files::motivoErrore(errno) +
                                  u" ("_s + vecchio + u')');
    }

    if (!QFile::exists(percorsoDB))
        return errore(53, u"Impossibile trovare il file"_s);
    // A copy taken through the engine, consistent while other workstations write, checked, and
    // only then put in place of the old one.
    data::RimuoviCopieInterrotte(cartella.path());
    const QString target = cartella.filePath(destinazione);
    if (const db::Status st = data::CopiaCoerente(percorsoDB, target); !st.ok())
        return errore(st.number == 0 ? 75 : st.number, data::MessaggioErrore(st, percorsoDB));

    files::ScritturaSicura m(cartella.filePath(nuovoMarcatore));
    // The marker is written through ScritturaSicura and must open, write and conclude; any step
    // failing gives the same access error.
    if (!m.apri() || !m.scrivi("\"ultimo backup\"\r\n") || !m.concludi())
        return errore(75, u"Errore di accesso al percorso o al file: "_s + files::motivoErrore(m.codice()) +
                              u" ("_s + cartella.filePath(nuovoMarcatore) + u')');
    return {};
}

} // namespace app
