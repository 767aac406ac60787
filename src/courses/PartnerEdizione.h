#pragma once

#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Connection;
}
namespace core {
struct AppState;
}

namespace courses {

// The edition whose foreign partners and other subjects are read and written, with its owner.
// An empty corso is an edition not stored yet: it has no rows.
struct ChiaveEdizione {
    qint32 numDoma = 0;
    QString grupOpe;
    qint32 operatore = 0;
    qint32 sede = 0; // SedeInteressata
    QString corso;

    bool registrata() const { return !corso.isEmpty(); }
    friend bool operator==(const ChiaveEdizione&, const ChiaveEdizione&) = default;
};

// The edition on the sheet, as the shared context holds it.
ChiaveEdizione chiaveCorrente(const core::AppState& state);

// A foreign partner (a row of CorsiPartnerEstero) as its dialog shows it; Null reads as "".
struct PartnerEstero {
    QString denominazione;
    QString codStato;
    QString denomStato;
    QString citta;
    QString indirizzo;
    QString prefTel;
    QString telefono;
    QString prefFax;
    QString fax;
    QString email;
    QString personaRif;
    friend bool operator==(const PartnerEstero&, const PartnerEstero&) = default;
};

// Another interested subject (a row of SoggettiInteressati); Null reads as "".
struct SoggettoInteressato {
    QString denominazione;
    QString codStato; // Cod_Stato
    QString citta;
    QString indirizzo;
    QString email;
    QString attivitaSvolta;
    friend bool operator==(const SoggettoInteressato&, const SoggettoInteressato&) = default;
};

// A partner intermediary abroad of an earlier edition (a row of PartnerIntermediario); Null reads
// as "".
struct PartnerIntermediario {
    QString denominazione;
    QString codStato; // Cod_Stato
    QString citta;
    QString indirizzo;
    QString telefono;
    QString fax;
    QString email;      // EMail
    QString personaRif; // PersonaRiferimento
    friend bool operator==(const PartnerIntermediario&, const PartnerIntermediario&) = default;
};

// How a dialog's row is written.
enum class ModoSalva {
    // A new row; a name the edition already has gives DuplicateKey.
    Nuovo,
    // The row read, found by the edition and the name read: RowDeletedElsewhere when it is gone,
    // RowChangedElsewhere when another workstation changed what the dialog read.
    Aggiorna,
};

// The partner or subject of an edition by name. No such row: NoCurrentRow.
[[nodiscard]] db::Status LeggiPartner(db::Connection& db, const ChiaveEdizione& k,
                                      const QString& denominazione, PartnerEstero& p);
[[nodiscard]] db::Status LeggiSoggetto(db::Connection& db, const ChiaveEdizione& k,
                                       const QString& denominazione, SoggettoInteressato& s);

// The writes below refuse on a transmitted application (BadValue, nothing written).
// Writes every column of the row (PFA 1, the key from k). `letto` is the row as the dialog read it,
// under the name `nomeLetto` (both unused for Nuovo).
[[nodiscard]] db::Status SalvaPartner(db::Connection& db, const ChiaveEdizione& k, const PartnerEstero& letto,
                                      const QString& nomeLetto, const PartnerEstero& nuovo, ModoSalva modo);
[[nodiscard]] db::Status SalvaSoggetto(db::Connection& db, const ChiaveEdizione& k,
                                       const SoggettoInteressato& letto, const QString& nomeLetto,
                                       const SoggettoInteressato& nuovo, ModoSalva modo);

// Deletes one row by the edition and the name; RowDeletedElsewhere when it is no longer there.
// The last partner of an edition is kept: BadValue with messaggioUnicoPartner().
[[nodiscard]] db::Status EliminaPartner(db::Connection& db, const ChiaveEdizione& k,
                                        const QString& denominazione);
[[nodiscard]] db::Status EliminaSoggetto(db::Connection& db, const ChiaveEdizione& k,
                                         const QString& denominazione);
QString messaggioUnicoPartner();

// What the partner dialog writes: "#", line feeds and carriage returns become blanks in the name,
// city, address, e-mail and contact person; the numbers stay as typed.
PartnerEstero PartnerDaScrivere(const PartnerEstero& p);

// The first field that fails a dialog's checks (its control's name and message); ok() when none.
struct EsitoVerifica {
    QString campo;
    QString messaggio;
    bool ok() const { return campo.isEmpty(); }
};
// Only an empty text fails; blanks count as filled.
EsitoVerifica VerificaDatiPartner(const PartnerEstero& p);
// Stops at the first empty field; the e-mail address itself is checked after these.
EsitoVerifica VerificaDatiSoggetto(const SoggettoInteressato& s);

// "Il soggetto partner '<nome>' è stato già inserito." and what to do.
QString messaggioPartnerDuplicato(const QString& denominazione);
QString messaggioSoggettoDuplicato(const QString& denominazione);

// A country entry of the partner dialog: "IT  ITALIA" -> code "IT" (the text up to the first blank)
// and name "ITALIA" (from the fifth character).
QString codiceVocePaese(const QString& voce);
QString nomeVocePaese(const QString& voce);

// The entries of the two state lists, in code order, without the leading empty entry:
// "Paese  Denom" of dbVrelSostegniE1 (partners), "CodStato  DesStato" of SpeseViaggi (subjects).
[[nodiscard]] db::Status VociPaesi(db::Connection& db, std::vector<QString>& voci);
[[nodiscard]] db::Status VociStatiSoggetti(db::Connection& db, std::vector<QString>& voci);

// The same reads and writes for a table of an edition's named rows given by the caller: every
// column in the order written, with its value; the columns compared with what another
// workstation may have changed (all but the name), with their values as read.
struct ScritturaRigaEdizione {
    QString tabella;
    QStringList colonne;
    QList<db::Value> valori;
    QStringList confrontate;
    QStringList lette;
};
[[nodiscard]] db::Status SalvaRigaEdizione(db::Connection& db, const ScritturaRigaEdizione& w,
                                           const ChiaveEdizione& k, const QString& nomeLetto, ModoSalva modo);
// The columns of the row of that name as texts (Null as ""); NoCurrentRow when there is none.
[[nodiscard]] db::Status LeggiRigaEdizione(db::Connection& db, const QString& tabella,
                                           const QStringList& colonne, const ChiaveEdizione& k,
                                           const QString& denominazione, QStringList& testi);
// Deletes the row of that name; RowDeletedElsewhere when it is no longer there.
[[nodiscard]] db::Status EliminaRigaEdizione(db::Connection& db, const QString& tabella,
                                             const ChiaveEdizione& k, const QString& denominazione);

} // namespace courses
