#pragma once

// Routines of the edition sheets. Both sheets (the current one and the earlier one) call them, so
// that a rule of the two lives in one place; where the sheets differ, the routine takes the
// difference as an argument. Some no command reaches yet: each reads one fact and leaves the
// showing of it to its caller.

#include "courses/CalcoloSpese.h"
#include "courses/ListeCorsi.h"
#include "courses/VerificaCorso.h"
#include "platform/db/Status.h"

#include <QString>
#include <initializer_list>
#include <optional>

class QCheckBox;
class QLineEdit;
class QWidget;

namespace db {
class Connection;
}

namespace ui {
class MaskedDateEdit;
}

namespace courses {

// Every certification, in code order: the empty entry, then "<CodCert>  <DesCert>".
[[nodiscard]] db::Status IniCert(db::Connection& db, Lista& lista);

// The application's kind of association ("" when it has none). An application without its row
// is an error.
[[nodiscard]] db::Status LeggiTipoAssociazione(db::Connection& db, qint32 numDoma, QString& tipo);

// The next free progressive number of the edition's rows in a table with the columns NumDoma,
// SedeInteressata, Corso and Progre: the largest Progre plus 1, or 1 without rows. The table
// must be one of the database's own (its name never reaches the SQL text otherwise).
[[nodiscard]] db::Status ProssimoProgre(db::Connection& db, const QString& tabella, qint32 numDoma,
                                        qint32 sede, const QString& corso, qint32& progre);

// The vertical position of the first row of the expense-ceiling panel.
struct PannelloMassimali {
    int TopPannelloMassimali = 0;
};
void IniPannelloMassimali(PannelloMassimali& p);

// The edition's expense total as a whole number (halves to the even one; no line gives 0),
// shown with "##,##0.00": 1234.5 shows "1.234,00".
[[nodiscard]] db::Status MostraTotaleAttivita(db::Connection& db, const EdizioneSpese& ed,
                                              QString& didascalia);

// The box of an edition that cannot be read: its first line, and its title.
QString TestoAnomalia();
inline const QString TitoloAnomalia = QStringLiteral("Anomalia del corso");
// The question of that box: delete the edition, to insert it again at the next start (Sì/No,
// critical). True for "Sì".
bool ChiediEliminaAnomalia(ui::Ui& ui);

// The ticks of the special-needs and training-activity pairs.
struct PariGISL {
    bool chkGISI = false;
    bool chkGINO = false;
    bool chkSLSI = false;
    bool chkSLNO = false;
};
// Where the sheets differ: the tab that holds the training-activity pair, and whether that pair
// is asked at all (the earlier sheet asks it only of an action with a training activity).
struct ContestoGISL {
    int paginaSL = scheda::Durata;
    bool chiediSL = true;
};
// The check of the two pairs; its first failure is its one box (critical, "Verifica dati").
EsitoVerificaCorso VerificaGISL(const PariGISL& p, const ContestoGISL& c = {});

// The yes/no pairs of both sheets. The pair's boxes already exclude each other; these open and
// close what the answer governs. Nothing is opened on a locked application.

// Special needs: "SI" opens the escorts' count; "SI" cleared closes it and shows "0" (on a locked
// application the box is left as loaded).
void RispostaGI(const QCheckBox* si, QLineEdit* accompagnatori, bool bloccata);
// Training activity, for a change of either box: "NO" closes the total duration and shows "0".
// With `siApre`, "SI" opens it and "SI" cleared without "NO" closes it the same way; without, "SI"
// governs nothing (the earlier sheet keeps the duration closed).
void RispostaSL(const QCheckBox* si, const QCheckBox* no, QLineEdit* durata, bool bloccata, bool siApre);
// Earlier funding: "SI" opens the frame; "SI" cleared closes it and empties its boxes and dates,
// also on a locked application, so that a "NO" never keeps the details of a "SI".
void RispostaPre(const QCheckBox* si, QWidget* cornice, std::initializer_list<QLineEdit*> testi,
                 std::initializer_list<ui::MaskedDateEdit*> date, bool bloccata);

// Entering a numeric box empties a zero, so that typing replaces it; leaving it empty writes "0".
// Nothing is written into a read-only or disabled box, nor on a locked application.
void CasellaNumericaFocus(QLineEdit* box, bool entrata, bool bloccata);

// A duration box shows its text as "#,###,##0" ("1234" -> "1.234"); a text that is no number does
// not stay. A grouped number longer than the box admits stays as typed. The caret keeps its place.
void RiformattaDurata(QLineEdit* box);

} // namespace courses
