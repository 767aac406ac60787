#pragma once

#include "core/General.h"

#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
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

namespace applicant {

// Place names are compared as every look-up compares names.
using core::nomePerConfronto;
using core::stessoNome;

// The common frame of the two pickers: a grid of a reference table, a search by the beginning
// of the name and the buttons "Cerca", "Conferma" and "Annulla".
class TabellaRicerca : public QDialog {
    Q_OBJECT
public:
    // The result of a picker whose loading failed and the user gave up: the program ends.
    static constexpr int RisultatoTermina = 3;

    // True when the loading failed and the user chose not to retry: the opener ends the
    // program instead of showing an empty picker.
    bool terminato() const { return m_terminato; }

    ui::DataGrid* griglia() const { return m_grid; }
    QLineEdit* casellaRicerca() const { return m_txtRic; }

    // Moves to the first row whose name begins with the search text (case ignored). The same
    // text searched again goes on to the next such row, and from the last one back to the first.
    void cerca();
    virtual void cmdSele2_Click() = 0;
    void cmdEsci2_Click() { reject(); }

protected:
    TabellaRicerca(core::AppState& state, core::Services& services, QWidget* parent);
    // Builds the controls; the grid's and the search box's object names, the label's caption.
    void costruisci(const QString& nomeGriglia, const QString& etichetta, const QString& nomeRicerca);
    // The grid column holding the name that the search looks at.
    virtual int colonnaNome() const = 0;
    virtual QString messaggioNessuno() const = 0;
    virtual QString titoloNessuno() const = 0;
    // Runs a loading step in the common error box's retry loop; false (and terminato())
    // when the user gave up.
    bool carica(const std::function<db::Status()>& passo);
    void showEvent(QShowEvent* event) override;

    core::AppState& m_state;
    core::Services& m_services;
    ui::DataGrid* m_grid = nullptr;
    QLineEdit* m_txtRic = nullptr;
    ui::PictureButton* m_cmdCerca2 = nullptr;
    ui::PictureButton* m_cmdSele2 = nullptr;
    ui::PictureButton* m_cmdEsci2 = nullptr;
    QString m_ultimaRicerca;
    bool m_terminato = false;
};

} // namespace applicant
