#pragma once

#include <QString>
#include <QStringView>

namespace ui {
class Ui;
}

namespace core {

struct AppState;

// The e-mail rules, checked in order: the number of the first rule the address breaks,
// 0 when it passes them all.
int regolaEmailViolata(QStringView indirizzo);
// The message of a rule (1 to 12); empty for 0.
QString messaggioRegolaEmail(int regola);

// Checks an address and shows the message of the first rule broken, titled titolo;
// an empty title becomes "Indirizzo e-mail" and is written back. True when accepted.
bool ControllaEmail(ui::Ui& ui, const QString& indirizzo, QString& titolo);

// The check of an address typed in a box: the message of the first rule broken, titled
// "Indirizzo e-mail"; sets state.EmailValida and returns it. The caller puts the focus
// back on its box when it answers false.
bool ControllaEmailCampo(ui::Ui& ui, AppState& state, const QString& indirizzo);

// Shows the help topic of a context number, or says that the help file is missing.
void MostraAiuto(ui::Ui& ui, const AppState& state, int contesto);

// Says that the application was printed in its final form and its data can no longer change.
void AvvisoDomandaBloccata(ui::Ui& ui, const QString& titolo);

// Live formatting of a numeric box: the text reformatted with the number format (e.g.
// "#,###,##0") and the caret kept after the same digits it followed. A text that is not
// a number becomes empty.
struct NumeroFormattato {
    QString testo;
    int cursore = 0;
};
NumeroFormattato FormattaNumero(const QString& testo, int cursore, QStringView formato);

} // namespace core
