#pragma once

#include "platform/ui/RecordsetModel.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLineEdit;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace db {
class Recordset;
struct Status;
} // namespace db
namespace ui {
class DataGrid;
class PictureButton;
} // namespace ui

namespace legacy {

// The common frame of the area plan's three pickers: a grid over a reference list, a search by
// the beginning of a name, "Cerca", "Conferma" and "Annulla". A picker writes nothing: it hands
// its choice back in the shared hand-over variables, after checking that the plan's list does
// not hold it yet. A refused or cancelled choice leaves the variables empty, however the
// picker is closed.
class RicercaPianoArea : public QDialog {
    Q_OBJECT
public:
    // The list could not be read and the user gave up: the program ends.
    static constexpr int RisultatoTermina = 3;

    ~RicercaPianoArea() override;

    bool terminato() const { return m_terminato; }
    ui::DataGrid* griglia() const { return m_grid; }
    QLineEdit* casellaRicerca() const { return m_txtRicComu; }

    // Makes current the first row, in the grid's order, whose name begins with the search text
    // (case ignored); the text is compared as it is, never turned into a criterion.
    void CercaVoce();
    void cmdSele2_Click();
    void cmdEsci2_Click() { reject(); }
    // Every way of leaving without a choice empties the hand-over variables.
    void reject() override;

protected:
    struct Testi {
        QString nome;           // object name
        QString titolo;         // window caption
        QString etichetta;      // label of the search box
        QString nomeGriglia;    // object name of the grid
        QString didascalia;     // caption of the grid
        int colonnaRicerca = 1; // grid column the search reads
        QString nessunoTrovato;
        QString titoloNessuno;
        QString nessunaRiga;
        QString duplicato;
        QString titoloDuplicato;
    };
    RicercaPianoArea(core::AppState& state, core::Services& services, Testi testi, db::Recordset& rs,
                     QWidget* parent);
    // Opens the list (the common error box's retry loop on failure) and binds the grid.
    void carica(const std::function<db::Status()>& apri, QList<ui::GridColumn> colonne);

    // The hand-over variables from the grid's current row; their emptying.
    virtual void impostaScelta() = 0;
    virtual void azzeraScelta() = 0;
    // True when the plan's list already holds the choice.
    virtual bool giaPresente(db::Status* st) = 0;

    void showEvent(QShowEvent* event) override;

    core::AppState& m_state;
    core::Services& m_services;
    db::Recordset& m_rs;
    Testi m_testi;
    ui::DataGrid* m_grid = nullptr;
    QLineEdit* m_txtRicComu = nullptr;
    bool m_terminato = false;
};

} // namespace legacy
