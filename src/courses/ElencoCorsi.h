#pragma once

#include <QDialog>
#include <optional>

class QListWidget;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace courses {

// "Elenco Corsi inseriti": the site's editions, "<code> <name>", opened on the shown edition.
// scelto() is the confirmed code; none after "Annulla" or the close box.
class ElencoCorsi final : public QDialog {
    Q_OBJECT
public:
    static constexpr int ContestoAiuto = 6000;

    ElencoCorsi(core::AppState& state, core::Services& services, QWidget* parent = nullptr);

    std::optional<QString> scelto() const { return m_scelto; }
    QListWidget* lstAllCorsi() const { return m_lstAllCorsi; }

    void cmdSele2_Click();

private:
    QListWidget* m_lstAllCorsi = nullptr;
    std::optional<QString> m_scelto;
};

} // namespace courses
