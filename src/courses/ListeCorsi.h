#pragma once

#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

class QComboBox;

namespace db {
class Connection;
}
namespace ui {
class Ui;
}

namespace courses {

// One entry of a drop-down list of the edition sheet: the text shown and its code (kept as the
// entry's item data, so that a choice is read back by code, not by cutting the text).
struct VoceLista {
    QString testo;
    QString codice;
    friend bool operator==(const VoceLista&, const VoceLista&) = default;
};
// Every list begins with one empty entry.
using Lista = std::vector<VoceLista>;

// "<code>  <description>".
QString testoVoce(const QString& codice, const QString& descrizione);
// Fills a list from a statement whose first column is the code and second the description:
// the empty entry, then "<code>  <description>" (the code alone with `soloCodice`). The list is
// left as it was unless every row was read.
[[nodiscard]] db::Status riempi(db::Connection& db, const QString& sql, const QList<db::Value>& params,
                                Lista& lista, bool soloCodice = false);
// The index of the first entry with that code; -1 when none (the empty entry never matches).
int indiceCodice(const Lista& lista, const QString& codice);

// Selects the entry with that code and that very text (codes repeat across axes in the measure
// and action lists, so the code alone may name another axis's entry); an empty `testo` matches
// the code alone. The empty code selects the first, empty entry. A code the list does not offer
// with that text gets an entry of its own as ui::scegliCodice gives it. False when it was not offered.
bool scegliVoce(QComboBox* list, const QString& codice, const QString& testo);
// The list holds the entries, the first selected; no signal is sent.
void caricaLista(QComboBox* list, const Lista& voci);
// A list of a sheet and how its entries are read; `titolo` names the reading in its error message.
struct LetturaLista {
    QComboBox* lista;
    const char16_t* titolo;
    std::function<db::Status(Lista&)> leggi;
};
// Each list read and filled in turn, a failed reading asked again while the user chooses to retry;
// false when the user gives up.
bool caricaListe(ui::Ui& ui, std::initializer_list<LetturaLista> letture);
// The entries the list offers, without those shown only for a stored code.
Lista vociOfferte(const QComboBox* list);

// Axis, measure (every measure of every axis), action (every action), in code order.
[[nodiscard]] db::Status IniAsse(db::Connection& db, Lista& lista);
[[nodiscard]] db::Status IniMisura(db::Connection& db, Lista& lista);
[[nodiscard]] db::Status IniAzione(db::Connection& db, Lista& lista);
// The recipient types the action admits; no action chosen: the empty entry alone.
[[nodiscard]] db::Status IniDesta(db::Connection& db, const QString& codAsse, const QString& codMisura,
                                  const QString& codAzione, Lista& lista);
// Destination countries ("FR  FRANCIA", by code) and distance bands (the band alone, as stored).
[[nodiscard]] db::Status IniPaesi(db::Connection& db, Lista& lista);
[[nodiscard]] db::Status IniFasciaKM(db::Connection& db, Lista& lista);

// The key of the chosen action from the three lists' texts: "3.10IV.12.03.01"; the empty text
// when no action is chosen.
QString ChiaveAzione(const QString& testoAsse, const QString& testoMisura, const QString& testoAzione);

// The certification the action admits, already the one to select (index 1); no entry for any
// other key. Empty entry first, as every list.
Lista IniCertAzione(const QString& chiaveAzione);

// What choosing an action sets: its key, the recipient types (the empty entry to be selected),
// and the certification list when an action is chosen (otherwise the list stays as it was).
struct SceltaAzione {
    QString chiave;
    Lista destinatari;
    std::optional<Lista> certificazioni;
};
[[nodiscard]] db::Status cmbAzione_Scelta(db::Connection& db, const QString& testoAsse,
                                          const QString& testoMisura, const QString& testoAzione,
                                          SceltaAzione& esito);

// Whether an action choice rebuilds the edition's expense lines from the action's templates.
bool RicostruisciSpeseAzione(bool domandaBloccata, bool speseDiAltraAzione, bool nuovaEdizione,
                             const QString& corsoCorrente, const QString& chiaveAzione);

// The description of a code in one of the tables "Asse", "Misura", "Azione", "SpeseViaggi",
// "dbVrelSostegniE1", "Certif", "Destin". No row, a Null description or another table: an error.
[[nodiscard]] db::Status LeggiDescrizione(db::Connection& db, const QString& codice, const QString& tabella,
                                          QString& descrizione);

// The macrocourses of the approved project: "<ProgrAttivita>-<ProgrAccorp>  <DenCorso>  <IdAttivita>",
// with the id as the entry's code.
[[nodiscard]] db::Status IniMacrocorso(db::Connection& db, qint32 idProgetto, Lista& lista);
// The entry of a macrocourse, by its exact id; -1 when it is not listed (0 never matches).
int indiceMacrocorso(const Lista& lista, qint32 idMacrocorso);

} // namespace courses
