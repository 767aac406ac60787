#pragma once

#include "courses/CalcoloSpese.h"
#include "platform/db/Status.h"

#include <QString>
#include <optional>

namespace db {
class Connection;
}

namespace courses {

// The expense lines of an edition: the templates of each action (CorsiPropSpeseModelli), the
// stored lines (CorsiPropSpese) and the work copy that the sheet computes and shows
// (CorsiPropSpeseApp, a temporary table of the sheet's own connection). Every copy is one
// INSERT ... SELECT with bound values.

// The chosen action's codes as the three lists show them: "<asse>  <descr>" etc.
struct AzioneScelta {
    QString asse;   // text of cmbAsse
    QString misura; // text of cmbMisura
    QString azione; // text of cmbAzione

    QString codAsse() const { return asse.left(9).trimmed(); }
    QString codMisura() const { return misura.left(2).trimmed(); }
    QString codAzione() const { return azione.left(2).trimmed(); }
};

// The work lines rebuilt from the templates of the action: every work line of this connection
// goes, then the action's template lines become the edition's, with PFA 1. One transaction.
[[nodiscard]] db::Status CaricaSpeseModello(db::Connection& db, const EdizioneSpese& ed,
                                            const AzioneScelta& az);

// The edition's stored lines replace its work lines. One transaction.
[[nodiscard]] db::Status CaricaSpeseLavoro(db::Connection& db, const EdizioneSpese& ed);

// The edition's work lines replace its stored lines. Run inside the caller's transaction that
// also writes the edition row; on its own it is one transaction too. A transmitted application
// gives BadValue and nothing is written.
[[nodiscard]] db::Status SalvaSpese(db::Connection& db, const EdizioneSpese& ed);

// The action the work lines were built for, by the first line in grid order: expense code 6
// gives A1, 7 A2, 26 A3 ("3.10IV.1203xx"); the empty text otherwise.
[[nodiscard]] db::Status LeggiAzioneSpesa(db::Connection& db, const EdizioneSpese& ed, QString& azione);

// True when the work lines belong to an action other than the chosen one. Any list empty: false.
[[nodiscard]] db::Status SpeseDiAltraAzione(db::Connection& db, const EdizioneSpese& ed,
                                            const AzioneScelta& az, bool& altra);

// The sum of the edition's work lines; no line gives 0.
[[nodiscard]] db::Status TotaleSpeseCorso(db::Connection& db, const EdizioneSpese& ed, double& totale);

// The total as the sheet shows it: "1.234,50", "0,50", "0,00".
QString testoTotaleSpese(double totale);

// Captions that follow the chosen action (first two characters of cmbAzione); nothing for
// another code, so the captions keep what they showed.
struct DidascalieAttivita {
    QString percorso; // lblPercorso
    QString attivita; // lblATTIVITA
    QString minMaxGG; // lblMinMaxGG
};
std::optional<DidascalieAttivita> didascalieAttivita(const QString& codAzione);

// The placement action, the only one with the language-support count.
bool AzioneTirocinio(const QString& chiaveAzione);

// The expense code of a row of the ceiling panel (row 1 reads Pos 0) for the action key.
[[nodiscard]] db::Status LeggiCodSpesaPosizione(db::Connection& db, const QString& chiaveAzione, int riga,
                                                int& codSpesa);

// The edition that takes the macrocourse's template partners and subjects.
struct EdizioneOperatore {
    EdizioneSpese ed;
    QString grupOpe;
    qint32 operatore = 0;
};

// Template partners of kind 'I' become the edition's foreign partners, kind 'A' its other
// subjects (the reference person goes into the subject's activity).
[[nodiscard]] db::Status CaricaPartnerMacrocorso(db::Connection& db, const EdizioneOperatore& e,
                                                 qint32 idMacrocorso);
[[nodiscard]] db::Status CaricaPartnerMacrocorsoAltro(db::Connection& db, const EdizioneOperatore& e,
                                                      qint32 idMacrocorso);

// Whether the macrocourse's template counts persons on line 42-31 (language support) and
// 42-29 (escorts). No line, or a line with an empty count, gives false.
[[nodiscard]] db::Status PrevistoSostegnoLinguistico(db::Connection& db, qint32 idMacrocorso, bool& previsto);
[[nodiscard]] db::Status PrevistiAccompagnatori(db::Connection& db, qint32 idMacrocorso, bool& previsti);

// The macrocourse template's defaults for a new edition: the travel days (Sett of line 14; an
// empty value gives 0), the stay days (Sett of line 28 less the travel days) and the km band
// whose amount equals the template's line 14. A template without the line is an error.
[[nodiscard]] db::Status RecuperaSettSpesa14(db::Connection& db, qint32 idMacrocorso, qint64& giorni);
[[nodiscard]] db::Status RecuperaSettSpesa28(db::Connection& db, qint32 idMacrocorso, qint64& giorni);
[[nodiscard]] db::Status RecuperaFasciaKMModello(db::Connection& db, qint32 idMacrocorso, QString& fascia);

} // namespace courses
