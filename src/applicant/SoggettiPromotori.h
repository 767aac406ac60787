#pragma once

#include "platform/db/Guarded.h"

#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Connection;
}

namespace applicant {

// A party of the registry: its group letter and number.
struct Soggetto {
    QString grupOpe;
    qint32 operatore = 0;
    friend bool operator==(const Soggetto&, const Soggetto&) = default;
};

// --- The parties of an application

db::Status AggiungiSoggetto(db::Connection& conn, qint32 numDoma, const Soggetto& s);
db::Status RimuoviSoggetto(db::Connection& conn, qint32 numDoma, const Soggetto& s);
// The promoting party of the application, if any.
std::optional<Soggetto> CercaPromotore(db::Connection& conn, qint32 numDoma, db::Status* st = nullptr);
qint64 ContaSoggetti(db::Connection& conn, qint32 numDoma, db::Status* st = nullptr);

// Marks or unmarks a party as the promoting one. Another party already marked refuses it
// (AltroPromotore) and nothing changes.
enum class EsitoPromotore { Marcato, Smarcato, AltroPromotore, Errore };
EsitoPromotore CambiaPromotore(db::Connection& conn, qint32 numDoma, const Soggetto& s, db::Status* st);

// --- Previous-application block

// The places an earlier application may have been presented to, by position: the empty entry,
// the region ("RXQ"), then "PROVINCIA DI " and each province of the region in table order.
struct ListaProvince {
    QStringList voci;
    QStringList codici;
    // The position of a stored code; a code not in the list is added at the end, shown as
    // itself, so that it stays chosen and is written back unchanged.
    int posizione(const QString& codice);
};
ListaProvince CaricaListaProvince(db::Connection& conn, db::Status* st = nullptr);

struct DomandaPrecedente {
    QString numero;        // P_DomPrece
    QString gg, mm, aaaa;  // P_GGPrece, P_MMPrece, P_AAAAPrece
    QString prov;          // P_DomPROV: the code of the chosen entry, "" for none
    QString direttiva;     // P_Direttiva
    QString annoDirettiva; // P_AnnoDirettiva
};
DomandaPrecedente LeggiDomandaPrecedente(db::Connection& conn, qint32 numDoma, db::Status* st = nullptr);

// The first failing check: its message and the control that takes the focus; ok() when none.
struct EsitoVerifica {
    QString messaggio;
    QString campo;
    bool regolaEmail = false; // an e-mail rule: shown as the e-mail check shows it
    bool ok() const { return messaggio.isEmpty() && campo.isEmpty(); }
};
EsitoVerifica VerificaDomandaPrecedente(const DomandaPrecedente& d);
// A one-character day or month gets a leading zero.
QString FormattaDueCifre(const QString& testo);

// --- Promoter details panel

struct ComponentePromotore {
    int componente = 0;
    QString voce; // "    7 - NAME - TT - ADDRESS"
};
// The entry of a component: its number right-aligned in 5 (longer numbers whole), the name cut
// to 35, type and address, joined by " - ".
QString VoceComponente(const db::Value& componente, const db::Value& denominazione, const db::Value& tipo,
                       const db::Value& indirizzo);

struct DatiPromotore {
    std::optional<int> corrispondenza; // the chosen component; nullopt for none
    QString email;
    QString riferimento;
};

// What the panel shows for a party: its components, the values of its row, and where the
// row leaves them empty or names no listed component, the registry's defaults.
struct PannelloPromotore {
    QList<ComponentePromotore> componenti;
    DatiPromotore dati;
    QString codFisc;
    // The row's three columns as stored (Corrispondenza, Email, Riferimento), from the very read
    // that gave `dati`: what the save compares with. Empty when the party has no row.
    db::Fields riga;
};
// A party without its row gets the registry's defaults, and RowDeletedElsewhere in `st`.
PannelloPromotore CaricaPannelloPromotore(db::Connection& conn, qint32 numDoma, const Soggetto& s,
                                          db::Status* st = nullptr);
// The party's fiscal code in the registry; "" when the registry has no such party.
QString RecuperaCodFisc(db::Connection& conn, const Soggetto& s, db::Status* st = nullptr);

// The message of the first check the panel fails (the e-mail rules included).
EsitoVerifica VerificaDatiPromotore(const DatiPromotore& d);

// The promoter's three columns as stored (Corrispondenza, Email, Riferimento).
db::Status LeggiRigaPromotore(db::Connection& conn, qint32 numDoma, const Soggetto& s, db::Fields& riga);

// What section 1.1 read: the previous-application block and the row of the party whose panel
// it shows.
struct LetturaSezione {
    DomandaPrecedente precedente;
    Soggetto promotore;
    db::Fields rigaPromotore;
};

// Writes, in one transaction or not at all, the previous-application columns and the three
// columns of the party whose panel was shown, each only where it differs from what was read and
// while it still holds what was read (RowChangedElsewhere otherwise). A party no longer the
// promoter (another workstation moved the mark) refuses with RowChangedElsewhere; a transmitted
// application with BadValue.
db::Status SalvaDatiSezione(db::Connection& conn, qint32 numDoma, const LetturaSezione& letta,
                            const DomandaPrecedente& d, const DatiPromotore& p);

// --- Import from an earlier application

// The operator's other applications that list parties, in register order.
QList<qint32> DomandeConSoggetti(db::Connection& conn, qint32 numDoma, const QString& grupOpe,
                                 qint32 operatore, db::Status* st = nullptr);
// Copies every party of `da` (all seven columns) under `a`, in one transaction: all or none.
db::Status ImportaPromotori(db::Connection& conn, qint32 da, qint32 a);

} // namespace applicant
