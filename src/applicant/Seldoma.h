#pragma once

#include "platform/db/Status.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QFrame;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace db {
class Connection;
}
namespace ui {
class DataGrid;
}

namespace applicant {

// Deletes an application with everything kept under its number (editions, expense lines,
// companies, partners, subjects, grouping members, parties), in one transaction. rowsDeleted
// receives the number of Domande rows removed (0 when another workstation deleted it first).
db::Status EliminaDomanda(db::Connection& connection, qint32 numDoma, qint64* rowsDeleted = nullptr);

// The register of applications: choose one (the context is loaded), delete one, leave.
class Seldoma final : public QDialog {
    Q_OBJECT
public:
    // Result of the dialog when an unexpected failure was answered with Cancel: end the program.
    static constexpr int RisultatoTermina = 3;

    using CreaDomanda = std::function<bool(core::AppState&, core::Services&, QWidget* parent)>;

    Seldoma(core::AppState& state, core::Services& services, CreaDomanda crea = {},
            QWidget* parent = nullptr);

    // The operator and province chosen in the lists (read by the creation command).
    QString GrupOpeScelto() const { return m_grupOpeScelto; }
    qint32 OperatoreScelto() const { return m_operatoreScelto; }
    QString DenominazioneOpScelta() const { return m_denominazioneOpScelta; }
    QString FiltroOperatoreScelto() const { return m_filtroOperatoreScelto; }
    QString ProvScelta() const { return m_provScelta; }
    QString DesProvScelta() const { return m_desProvScelta; }
    QFrame* panelAttesa() const { return m_panelAttesa; }

    // Brings the list up to date and places it on the current application.
    void AggiornaGrigliaDomande();

    void cmdConfer_Click();
    void cmdAnnul_Click();
    void cmdElimina_Click();
    void cmdInserisci_Click();

    // Leaving by the close box or Esc asks like cmdAnnul.
    void reject() override;

private:
    void Form_Load();
    void sceltaOperatore();
    void sceltaProvincia();
    void leggiProvincia();
    QString numeroRigaCorrente() const;
    int righe() const;
    // The common box of unexpected failures; false when the user chose to end the program.
    void requeryDomande();
    bool riprova(const db::Status& st, const QString& titolo);

    core::AppState& m_state;
    core::Services& m_s;
    CreaDomanda m_crea;
    QComboBox* m_cmbOpe = nullptr;
    QComboBox* m_cmbProv = nullptr;
    ui::DataGrid* m_grd = nullptr;
    QFrame* m_panelAttesa = nullptr;

    QString m_grupOpeScelto;
    qint32 m_operatoreScelto = 0;
    QString m_denominazioneOpScelta;
    QString m_filtroOperatoreScelto;
    QString m_provScelta;
    QString m_desProvScelta;
    bool m_registroInCaricamento = false;
    bool m_uscita = false; // leaving was confirmed
};

} // namespace applicant
