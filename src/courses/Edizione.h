#pragma once

#include "platform/db/Guarded.h"
#include "platform/db/Status.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace db {
class Connection;
}

namespace courses {

// One course edition (a row of CorsiProp) as the sheet loads and writes it. A Null column reads
// as the empty text, 0 or false.
struct Edizione {
    // Key and owner.
    qint32 numDoma = 0;
    QString grupOpe;
    qint32 operatore = 0;
    qint32 sede = 0; // SedeInteressata
    QString corso;   // four digits; empty for an edition not stored yet

    qint32 idMacrocorso = 0;
    QString denCorso;
    QString denSottotitolo;
    QString progrCodMacrocorso;
    QString progrAccMacrocorso;
    QString numProtPiano;
    QString dataProtPiano;
    QString codAsse;
    QString codMisura;
    QString codAzione;
    QString codStato;
    QString fasciaKM;
    int numGGviaggio = 0;
    QString codDest;
    QString codCert;
    bool gi = false;
    bool sl = false;
    bool pre = false;
    std::array<int, 4> numAll{}; // NumAll0..NumAll3
    int numAllSostLing = 0;
    int durataAnnOre = 0;
    int durataAnnOreFAD = 0;
    QString bando;
    QString autorita;
    QString misura;
    QString dataPresentazione;
    QString dataScadenza;
    double costoTotale = 0;
    std::array<bool, 3> chkPOC{}; // chkPOC_0..chkPOC_2
    QString estremiAccordo;

    // Descriptions of the codes, read only (they compose the list entries on load).
    QString desAsse;
    QString desMisura;
    QString desAzione;
    QString desDest;

    friend bool operator==(const Edizione&, const Edizione&) = default;
};

// Check box value <-> yes/no column: a ticked box holds 1, a clear one 0, a grey one 2.
int BoolInNumero(bool valore);
bool NumeroInBool(int valoreCasella);

// The yes/no pairs as the save reads them: only one box of each pair is looked at.
inline bool GIDaCaselle(bool chkGINO) {
    return !chkGINO;
}
inline bool SLDaCaselle(bool chkSLSI) {
    return chkSLSI;
}
inline bool PreDaCaselle(bool chkPreNo) {
    return !chkPreNo;
}

// The code in front of a list entry ("03  MISURA"): its first n characters, trimmed.
QString codiceVoce(const QString& voce, int n);
// The first word of an entry ("IT  ITALIA" -> "IT"); empty for an empty text.
QString primaParola(const QString& voce);

// How both sheets store an edition's columns. An empty text is stored as the empty text, not as
// Null, as the boxes give it.
db::Value ValoreTesto(const QString& s);
// The recipient type and certification columns are numeric: no code is Null, not "".
db::Value ValoreCodiceNumerico(const QString& codice);
// The columns a written edition holds whatever the sheet shows, with their values (PFA 1,
// CompoResp Null, CodQualif "", Percorso "S").
const db::Fields& ColonneFisseEdizione();
// The value of one of those columns.
db::Value ValoreFisso(QStringView colonna);
// Writes those values into the stored edition, inside the caller's transaction: a save that
// writes an edition (a column or its lines) does so, whatever the row held.
[[nodiscard]] db::Status ScriviColonneFisse(db::Connection& db, qint32 numDoma, qint32 sede,
                                            const QString& corso);

// The clause that picks an edition's rows in its tables, by NumDoma, SedeInteressata and Corso
// (the parameters in that order); both sheets read and write their editions through it.
inline const QString ClausolaEdizione =
    QStringLiteral(" WHERE NumDoma = ? AND SedeInteressata = ? AND Corso = ?");

// The filter text that names an edition: "NumDoma=7 AND SedeInteressata=2 AND Corso = '0003'".
QString FiltroCorso(qint32 numDoma, qint32 sede, const QString& corso);

// Reads the edition (with its code descriptions). No such row: NoCurrentRow.
[[nodiscard]] db::Status LeggiEdizione(db::Connection& db, qint32 numDoma, qint32 sede, const QString& corso,
                                       Edizione& ed);

// Whether the edition's row is stored (another workstation may have deleted it).
[[nodiscard]] db::Status EdizioneRegistrata(db::Connection& db, qint32 numDoma, qint32 sede,
                                            const QString& corso, bool& registrata);

// Inside a write's transaction: the stored edition still holds, in each column of `lette`, the
// value the sheet read. RowDeletedElsewhere when it is gone; RowChangedElsewhere when a column
// differs (another workstation changed it, or deleted the edition and gave its code to a new one).
[[nodiscard]] db::Status EdizioneComeLetta(db::Connection& db, qint32 numDoma, qint32 sede,
                                           const QString& corso, const db::Fields& lette);

// An edition as the sheet read it: its row and its stored expense lines. Without its lines
// (they could not be copied for the sheet) a save writes neither the lines nor the total.
struct LetturaEdizione {
    Edizione ed;
    db::Rows spese;
    bool speseLette = false;
};

// The edition's expense lines in a stable order: the stored ones (CorsiPropSpese) or the work
// copy the sheet shows (CorsiPropSpeseApp of this connection).
enum class RigheSpese { Registrate, Lavoro };
[[nodiscard]] db::Status LeggiRigheSpese(db::Connection& db, RigheSpese quali, qint32 numDoma, qint32 sede,
                                         const QString& corso, db::Rows& righe);
// Whether two readings of lines hold the same values (Null as the empty text or 0).
bool RigheUguali(const db::Rows& a, const db::Rows& b);
// Whether two editions hold the same value in every column the save writes (the key aside).
bool CampiUguali(const Edizione& a, const Edizione& b);
// Reads the edition with its stored lines.
[[nodiscard]] db::Status LeggiLettura(db::Connection& db, qint32 numDoma, qint32 sede, const QString& corso,
                                      LetturaEdizione& letta);

// The edition the sheet would write: as shown, but with the total read when the lines were not.
Edizione EdizioneDaScrivere(const LetturaEdizione& letta, const Edizione& scheda);

// Inside a save's transaction, after its writes: the edition as stored now, which is what was
// read and checked plus what this save wrote. With `righe` (the save checked or wrote the lines)
// its lines are read too; otherwise they stay as in `letta`.
[[nodiscard]] db::Status LeggiDopoScrittura(db::Connection& db, const LetturaEdizione& letta,
                                            const Edizione& ed, bool righe, LetturaEdizione& dopo);

// Writes a stored edition by its key, inside one transaction, only when the row and its lines
// are still as `letta` holds them: another workstation's change to the row or its lines gives
// RowChangedElsewhere, a row deleted elsewhere RowDeletedElsewhere, and nothing is written.
// Only the columns that differ from the reading are written; with conSpese the work lines
// replace the stored ones when they differ from the lines read. `scritta` tells whether
// anything was written; `dopo` gets LeggiDopoScrittura() of the same transaction, the reading
// the sheet's next save compares with (a reading after the commit could hold another
// workstation's change that the sheet does not show).
[[nodiscard]] db::Status AggiornaEdizione(db::Connection& db, const LetturaEdizione& letta,
                                          const Edizione& ed, bool conSpese, bool* scritta = nullptr,
                                          LetturaEdizione* dopo = nullptr);

// Stores a new edition: its code is taken by ProgrCorso inside the transaction that adds the row,
// under the unique key (NumDoma, Corso); a code taken meanwhile by another workstation is taken
// again. ed.corso is set only when the row is stored. A code above 9999 is refused.
[[nodiscard]] db::Status InserisciEdizione(db::Connection& db, Edizione& ed);

// Stores again, under its own key, an edition that another workstation deleted. An edition
// still stored is never overwritten: that gives DuplicateKey.
[[nodiscard]] db::Status ReinserisciEdizione(db::Connection& db, const Edizione& ed);

// The highest code allowed.
inline constexpr int MaxCodiceCorso = 9999;
// Shown when an application has used every code.
QString messaggioCodiciEsauriti();

// The code for a new edition of the application (all sites): the highest stored code plus one,
// four digits; "0001" without editions. Above 9999: BadValue with messaggioCodiciEsauriti().
[[nodiscard]] db::Status ProgrCorso(db::Connection& db, qint32 numDoma, QString& corso);

// True when the application's site has more than one edition.
[[nodiscard]] db::Status CountCorsi(db::Connection& db, qint32 numDoma, qint32 sede, bool& piuDiUno);

// The index a move leads to among `conteggio` editions from index `attuale`: "Primo",
// "Precedente", "Successivo" or "Ultimo", never past either end; another move stays.
int indiceDopoMossa(const QString& direzione, int attuale, int conteggio);

// Navigation buttons: First and Previous, Next and Last, Go to.
enum class StatoNavigazione { Primo, Intermedio, Ultimo, Singolo };
struct PulsantiNavigazione {
    bool primoPrecedente = false;
    bool successivoUltimo = false;
    bool vai = false;
    friend bool operator==(const PulsantiNavigazione&, const PulsantiNavigazione&) = default;
};
// The state for the 1-based position among count editions; one edition or none is Singolo.
StatoNavigazione AggiornaPulsantiNavigazione(int posizione, int conteggio);
PulsantiNavigazione pulsantiPer(StatoNavigazione stato);

// The site's editions in code order, as the edition picker lists them.
struct VoceCorso {
    QString corso;
    QString denCorso;
    QString testo() const { return corso + u' ' + denCorso; } // "0001 NOME"; no name: "0001 "
};
[[nodiscard]] db::Status EleCorsi(db::Connection& db, qint32 numDoma, qint32 sede,
                                  std::vector<VoceCorso>& voci);

} // namespace courses
