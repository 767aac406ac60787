#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace app {

// The options window: installation type and database path (settings file), the operator's
// e-mail address and mail server, the display options of the main window.
class frmOpzioni final : public QDialog {
    Q_OBJECT
public:
    // The result of the window when an installation setting was saved: the connection is
    // closed and the program must end, to be started again.
    static constexpr int RiavvioNecessario = 2;

    // Said after the restart message: the user must know that the program ends now.
    static const QString MessaggioChiusura;
    // The two maker's mail servers offered by the window.
    static const QString ServerVRK;
    static const QString ServerVRKINT;
    static constexpr int ContestoAiuto = 1200;

    frmOpzioni(core::AppState& state, core::Services& services, QWidget* parent = nullptr);

    bool Modificato() const { return m_modificato; }
    bool InstallazioneModificata() const { return m_installazioneModificata; }

    // Validates every box, then writes every setting; false (window left open) when a box is
    // refused, after its message.
    bool SalvaOpzioni();

protected:
    void reject() override; // Esc behaves as Annulla

private:
    void costruisci();
    void carica();
    void cmdSfoglia_Click();
    void cmdAnnulla_Click();
    void aggiornaServer();
    void modificato() { m_modificato = true; }
    void installazioneModificata() {
        m_modificato = true;
        m_installazioneModificata = true;
    }

    core::AppState& m_state;
    core::Services& m_services;
    bool m_modificato = false;
    bool m_installazioneModificata = false;

    QCheckBox* ckSottolinea = nullptr;
    QCheckBox* ckAumenta = nullptr;
    QCheckBox* ckCambia = nullptr;
    QLineEdit* txtEmail = nullptr;
    QRadioButton* optServVRK = nullptr;
    QRadioButton* optServVRKINT = nullptr;
    QRadioButton* optMioServ = nullptr;
    QLineEdit* txtMioServ = nullptr;
    QRadioButton* optLocale = nullptr;
    QRadioButton* optMultiutenza = nullptr;
    QLineEdit* txtDatabase = nullptr;
    QPushButton* cmdSfoglia = nullptr;
    QLabel* lblUltimoAgg = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdAnnulla = nullptr;
};

} // namespace app
