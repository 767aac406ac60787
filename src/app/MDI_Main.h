#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>

namespace app {

// The backdrop behind the main window: it covers the screen, stays below every other window of
// the program and cannot be closed on its own. Its first activation closes the splash screen and
// shows the main window; a later one (a click on it) brings the main window, or the window that
// is asking something, back in front.
class MDI_Main final : public QMainWindow {
    Q_OBJECT
public:
    // attivazione: what the backdrop does when it becomes active (run once per activation).
    explicit MDI_Main(std::function<void()> attivazione, QWidget* parent = nullptr);
    void MDIForm_Activate();

    // The window the backdrop brings forward when it is clicked.
    void setDavanti(QWidget* finestra) { m_davanti = finestra; }

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void portaAvanti();

    std::function<void()> m_attivazione;
    QPointer<QWidget> m_davanti;
    bool m_mostrato = false;
};

} // namespace app
