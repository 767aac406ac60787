#pragma once

#include <QDialog>
#include <optional>

class QListWidget;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace applicant {

// "Elenco Sedi Interessate": the operator's sites, one aligned line each, opened on the site
// the sheet shows. scelto() is the confirmed site; none after "Annulla" or the close box.
class FrmEleSedi final : public QDialog {
    Q_OBJECT
public:
    static constexpr int ContestoAiuto = 4000;

    FrmEleSedi(core::AppState& state, core::Services& services, int componenteScelto,
               QWidget* parent = nullptr);

    std::optional<int> scelto() const { return m_scelto; }
    QListWidget* lstSedi() const { return m_lstSedi; }

    void cmdSele2_Click();
    void cmdEsci2_Click();

private:
    core::AppState& m_state;
    core::Services& m_services;
    QListWidget* m_lstSedi = nullptr;
    std::optional<int> m_scelto;
};

} // namespace applicant
