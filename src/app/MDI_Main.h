#pragma once

#include <QMainWindow>
#include <functional>

namespace app {

// The backdrop behind the main window. Its first activation closes the splash screen and
// shows the main window.
class MDI_Main final : public QMainWindow {
    Q_OBJECT
public:
    // attivazione: what the backdrop does when it becomes active (run once per activation).
    explicit MDI_Main(std::function<void()> attivazione, QWidget* parent = nullptr);
    void MDIForm_Activate();

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    std::function<void()> m_attivazione;
    bool m_mostrato = false;
};

} // namespace app
