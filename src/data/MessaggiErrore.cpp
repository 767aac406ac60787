/*
 * Turns a database failure into an Italian message for the user by testing the engine's error code
 * and text against a few known kinds of failure, in a fixed order. SpiegaErrore gives a message
 * only for those known kinds. MessaggioErrore uses it first and otherwise falls back to a generic
 * sentence with the engine's own text appended.
 */
#include "data/MessaggiErrore.h"

#include <QDir>

namespace data {

using namespace Qt::StringLiterals;

namespace {

bool contiene(const QString& testo, QStringView parte) {
    return testo.contains(parte, Qt::CaseInsensitive);
}

} // namespace

std::optional<QString> SpiegaErrore(const db::Status& errore, const QString& percorso) {
    // Without a path the message starts with "La base dati" alone; with one, the path follows in
    // quotes, written with the platform's separators.
    const QString file = percorso.isEmpty()
                             ? u"La base dati"_s
                             : u"La base dati \""_s + QDir::toNativeSeparators(percorso) + u'"';
    const QString& t = errore.text;
    // The tests run in order and the first match wins, so a text that speaks both of a lock and of
    // a malformed file is reported as a file in use.
    if (errore.code == db::ErrorCode::Locked || contiene(t, u"database is locked") ||
        contiene(t, u"già in uso"))
        return file + u" è in uso da parte di un altro programma o di un'altra postazione.\n"_s +
               u"Attendere qualche istante e riprovare; se il problema persiste, chiudere il programma sulle "
               u"altre postazioni."_s;
    if (contiene(t, u"file is not a database") || contiene(t, u"malformed") || contiene(t, u"corrupt"))
        return file + u" non è una base dati del programma oppure è danneggiata.\n"_s +
               u"Scegliere il file giusto oppure ripristinare una copia di salvataggio (Salvataggio/Recupero "
               u"Dati)."_s;
    if (contiene(t, u"unable to open"))
        return file + u" non si può aprire.\n"_s +
               u"Controllare che il file esista e che la sua cartella sia raggiungibile e scrivibile."_s;
    if (contiene(t, u"readonly") || contiene(t, u"read-only"))
        return file + u" è in sola lettura.\n"_s + u"Controllare i permessi del file e della sua cartella."_s;
    // This message names no file, so the path given is not used here.
    if (contiene(t, u"disk is full") || contiene(t, u"disk I/O"))
        return u"Errore di scrittura su disco: lo spazio potrebbe essere esaurito.\n"_s +
               u"Liberare spazio sul disco della base dati e riprovare."_s;
    return std::nullopt;
}

QString MessaggioErrore(const db::Status& errore, const QString& percorso) {
    if (std::optional<QString> spiegato = SpiegaErrore(errore, percorso))
        return *spiegato;
    // An empty engine text gives the generic sentence alone, with no trailing colon.
    if (errore.text.isEmpty())
        return u"Errore della base dati."_s;
    return u"Errore della base dati: "_s + errore.text;
}

} // namespace data
