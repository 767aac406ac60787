#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace db {
class Recordset;
}
namespace ui {
class DataGrid;
class PictureButton;
} // namespace ui

namespace applicant {

// The common frame of the two pickers: a grid of a reference table, a search by the beginning
// of the name and the buttons "Cerca", "Conferma" and "Annulla".
class TabellaRicerca : public QDialog {
    Q_OBJECT
public:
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

    core::AppState& m_state;
    core::Services& m_services;
    ui::DataGrid* m_grid = nullptr;
    QLineEdit* m_txtRic = nullptr;
    ui::PictureButton* m_cmdCerca2 = nullptr;
    ui::PictureButton* m_cmdSele2 = nullptr;
    ui::PictureButton* m_cmdEsci2 = nullptr;
    QString m_ultimaRicerca;
};

// Picker of a foreign state ("Tabella Stati esteri"): on "Conferma" sets CodStatoScelto and
// DesStatoScelto; "Annulla" leaves them as the opener set them.
class TabNaz final : public TabellaRicerca {
    Q_OBJECT
public:
    TabNaz(core::AppState& state, core::Services& services, QWidget* parent = nullptr);

    void CercaStato() { cerca(); }
    void cmdSele2_Click() override;

protected:
    int colonnaNome() const override { return 1; }
    QString messaggioNessuno() const override;
    QString titoloNessuno() const override;

private:
    db::Recordset* m_rs = nullptr;
};

} // namespace applicant
