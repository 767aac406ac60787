#pragma once

// The expense rules of the earlier course-edition sheet, as pure functions over values: the
// sheet's procedures (SpeseCorsi13.h) read the edition's lines, run these and write the result.
// Nothing here touches the database or a window.

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace legacy {

// A line that no participant box counts (its item's Dest is "N" or empty).
inline constexpr int NessunaCasella = 99;

// One expense line of an edition as the computation sees it; a Null reads as 0.
struct RigaSpesa13 {
    int centro = 0;
    int spesa = 0;
    double ore = 0;
    qint64 dest = 0;
    double ucs = 0;
    double totale = 0;
    int casella = NessunaCasella; // the participant box that counts the line: 0..4, or NessunaCasella
    friend bool operator==(const RigaSpesa13&, const RigaSpesa13&) = default;
};

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
qint64 arrotondaPari(double v);

// The five participant boxes (txtNumAll 0..4) as numbers, each a decimal rounded half to even;
// nothing while one of them is empty or not a number.
std::optional<std::array<qint64, 5>> LeggiPartecipanti(const QStringList& numAll);

// The last two characters of the action key read as a number ("V.M.03.13" -> 13); 0 when none.
int FinaleAzione(const QString& chiaveAzione);

// The item whose hours times recipients give the hours of a derived line (18, 19, 20) for an
// action ending; 0 when there is none.
int VoceRiferimento(int derivata, int finaleAzione);

// 30 per cent of the reference hours times recipients, divided first and rounded down
// (410 gives 122: 410 / 100 x 30 lies just below 123).
qint64 OreDerivate(qint64 monteOre);

// The total of a line: hours and unit cost of 0 count as 1 (lines without hours or unit cost),
// a count of 0 on lines 18, 19 and 20 counts as 1, a product of 1 or less gives 0; item 12 (the
// master fee) is count x unit cost, without hours.
double TotaleRiga13(const RigaSpesa13& r);

// Recomputes the lines of one edition, given in CodCentro, CodSpesa order: the counts from the
// boxes, the hours of the derived lines 18, 19, 20, the cap of 12 recipients on line 42-10 with
// the rest on line 42-24 at unit cost 2, and each total.
void CalcolaSpese13(std::vector<RigaSpesa13>& righe, const std::array<qint64, 5>& caselle, int finaleAzione);

// One line of the range check's answer, with its carriage return and line feed.
QString RigaFuoriIntervallo(int centro, int spesa, qint64 dest, qint64 min, qint64 max);

// The durations (in weeks) an action ending presets from the macrocourse template: the path's
// (txtDurataOre 0) and the training activity's (txtDurataOre 1). `sett(centro, spesa)` gives the
// weeks of a template line, 0 when it has none. Endings other than 11..16 preset nothing.
struct DurateAzione13 {
    bool imposta = false;
    QString percorso;
    QString attivita;
};
DurateAzione13 DurateAzione(int finaleAzione, const std::function<qint64(int, int)>& sett);

// Whether the training-activity duration (txtDurataOre 1) names a training activity: a number
// above 0. An empty box or a text that is not a number says no.
bool AttivitaPrevista(const QString& durataAttivita);

// The computed panel cell: 30 per cent of the volume weeks x recipients x hours of the reference
// row, the volume and the result each rounded half to even (a volume of 410 gives 123).
qint64 TrentaPerCentoPari(double sett, double dest, double ore);

} // namespace legacy
