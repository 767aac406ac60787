#pragma once

#include "platform/ui/Ui.h"

#include <QList>
#include <QString>

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace exchange {

class Conversazione;

// The n-th field (from 1) of a text whose fields each end with the separator. The last field counts
// even without its separator; a field beyond the last one, or n below 1, is empty.
QString EstraiCampo(const QString& testo, QChar separatore, int n);

// Compares two versions "major.minor.revision" number by number; a missing or unreadable part counts 0.
// Negative, zero or positive as a is older than, the same as or newer than b.
int ConfrontaVersioni(const QString& a, const QString& b);

// What the version service's reply means for this program: the messages to show, in order, and
// whether the upload may go on.
struct EsitoVersione {
    struct Messaggio {
        QString testo;
        ui::Icon icona = ui::Icon::None;
        QString titolo;
    };
    QList<Messaggio> messaggi;
    bool consentito = true;
};

// Reads an accepted reply (minimum#latest#status#message#). An empty minimum or latest version refuses
// and advises nothing; one that is not a version makes the reply unreadable, and the upload stops.
// servizio names the service in that message. The server's message is shown through TestoMostrabile;
// a stop ("A") without one says that the server gave no reason, a notice ("M") without one shows
// nothing.
EsitoVersione ValutaVersione(const QString& risposta, const QString& versioneProgramma,
                             const QString& servizio = {});

// True for a version text: numbers separated by dots ("1.0.8").
bool VersioneLeggibile(const QString& versione);

// Asks the version service whether this version may transmit, on the sender's conversation; shows
// every message itself. True when the upload may go on.
bool ControllaVersione(Conversazione& inet, core::AppState& stato, core::Services& servizi,
                       const QString& versioneProgramma);

} // namespace exchange
