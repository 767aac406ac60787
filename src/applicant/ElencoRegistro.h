#pragma once

#include "platform/db/Criteria.h"
#include "platform/db/Status.h"

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QRadioButton;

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

// "Elenco Operatori": one body of a registry, filtered by group and searched forward by name
// or code. The party picker and the company picker share it; each says what differs.
class ElencoRegistro : public QDialog {
    Q_OBJECT
public:
    ui::DataGrid* griglia() const { return m_grdOper; }
    QLineEdit* txtRicOper() const { return m_txtRicOper; }
    QLineEdit* txtRicCod() const { return m_txtRicCod; }
    QLineEdit* txtRicPartitaIVA() const { return m_txtRicPartitaIVA; }
    QRadioButton* opzione(const QString& gruppo) const; // "A".."F", "Tutti"
    virtual int contestoAiuto() const = 0;

    // Moves to the next row after the current one that matches; reports when there is none and
    // stays on the current row.
    void CercaOperatore(const db::Filter& criterio);
    void cmdCerca_Click();
    void cmdCercaCod_Click();
    void txtRicCod_Invio();
    void cmdCercaPartitaIVA_Click();
    virtual void cmdConferma_Click() = 0;
    virtual void cmdAnnulla_Click() = 0;
    // A group option chosen ("A".."F", "Tutti").
    void Filtra(const QString& gruppo);

protected:
    struct Colonna {
        QString campo;
        QString titolo;
        int larghezza = 0;
    };
    ElencoRegistro(core::AppState& state, core::Services& services, db::Recordset& registro, bool partitaIVA,
                   const QString& etichettaCodice, QWidget* parent);
    // Opens the registry under the "Tutti" filter and binds the grid; false when the user gave up.
    bool carica(const QList<Colonna>& colonne);
    // The filter of a group option; nullopt leaves the filter in force.
    virtual std::optional<db::Filter> filtroGruppo(const QString& gruppo) const = 0;
    // The company picker searches also a blank text and warns on an empty list first.
    virtual bool cercaTestoVuoto() const = 0;
    virtual bool avvisaListaVuota() = 0;
    bool listaVuota() const;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    core::AppState& m_state;
    core::Services& m_services;
    db::Recordset& m_registro;
    ui::DataGrid* m_grdOper = nullptr;
    QLineEdit* m_txtRicOper = nullptr;
    QLineEdit* m_txtRicCod = nullptr;
    QLineEdit* m_txtRicPartitaIVA = nullptr;
    QList<QRadioButton*> m_opzioni;
    bool m_chiudiSubito = false;
};

// The party picker over PromotoriSostenitori_Oper: hands back the chosen party unless the
// current application already lists it.
class frmElencoOperatori final : public ElencoRegistro {
    Q_OBJECT
public:
    frmElencoOperatori(core::AppState& state, core::Services& services, QWidget* parent = nullptr);

    // The chosen party; "" and 0 when none.
    QString GrupOpeToAdd;
    qint32 OperatoreToAdd = 0;

    int contestoAiuto() const override { return 2000; }
    void cmdConferma_Click() override;
    void cmdAnnulla_Click() override;
    // False (with its message) when the application already lists the chosen party.
    bool ControllaPromotoreDuplicato();

protected:
    std::optional<db::Filter> filtroGruppo(const QString& gruppo) const override;
    bool cercaTestoVuoto() const override { return false; }
    bool avvisaListaVuota() override { return false; }
    void showEvent(QShowEvent* event) override;
    void reject() override;
};

// The company picker over Operatori (groups A to D only).
class frmElencoAziende final : public ElencoRegistro {
    Q_OBJECT
public:
    frmElencoAziende(core::AppState& state, core::Services& services, QWidget* parent = nullptr);

    // The chosen company; an empty group when none.
    QString GrupOpeAziendaScelta;
    QString OperatoreAziendaScelta;
    QStringList DatiAziendaScelta; // Denominazione, TipoOper, CodFisc, PartitaIVA, ProgrSedeLeg

    int contestoAiuto() const override { return m_aiuto; }
    void cmdConferma_Click() override;
    void cmdAnnulla_Click() override;

protected:
    std::optional<db::Filter> filtroGruppo(const QString& gruppo) const override;
    bool cercaTestoVuoto() const override { return true; }
    bool avvisaListaVuota() override;
    void reject() override;

private:
    int m_aiuto = 16000;
};

} // namespace applicant
