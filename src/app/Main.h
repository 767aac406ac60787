#pragma once

#include "app/Finestre.h"

#include <QMainWindow>
#include <QTime>
#include <utility>

class QCalendarWidget;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;

namespace db {
struct Status;
}
namespace core {
struct AppState;
struct Services;
} // namespace core

namespace app {

// The clock text of the status bar ("hh:mm", hours 00 to 23).
QString testoOrologio(QTime t);
// The operator name as lblDenOpe shows it, and its tool tip (the whole name when cut).
std::pair<QString, QString> testoDenominazione(const QString& denominazione);
// "QD58VREL - Ver. 1.0.8" for the program's version.
QString didascaliaMain();

// The main window: header, command grid with twin labels, information panels, status bar.
// Closing it ends the program (programmaTerminato).
class Main final : public QMainWindow {
    Q_OBJECT
public:
    Main(core::AppState& state, core::Services& services, FinestreMain finestre = {},
         QWidget* parent = nullptr);
    ~Main() override;

    // Load: caption, display options, installation version. False when the program must end
    // (the version in the settings file is not valid; the connection has been closed).
    bool Form_Load();
    // Activation: at the first one, insists on a current application; every time, the labels.
    void Form_Activate();

    // Highlights the twin label named nome and restores the others; "XX" restores them all.
    void EvidenziaComando(const QString& nome);

    // Checks before print and send; false after a message has said what is missing.
    bool ControllaDomanda();
    // The sites of the current application that lack their contact data, one line each.
    QString ControllaDatiSedi();

    // The backdrop disabled at the first activation; a click on it brings this window forward.
    void setSfondo(QWidget* mdi);
    bool primaAttivazioneInCorso() const { return m_primaAttivazione; }
    bool terminato() const { return m_terminato; }

    // Status bar panel text (1 to 3).
    QString pannello(int n) const;

    // The commands.
    void cmdSelDoma_Click();
    void cmdPianoArea_Click();
    void cmdCompo_Click();
    void cmdCorsi_Click();
    void cmdStBozza_Click();
    void cmdInvia1_Click();
    void cmdAggInst_Click();
    void cmdMailHelp_Click();
    void cmdOpzioni_Click();
    void cmdHelp_Click();
    void cmdBackup_Click();
    void cmdEsci_Click();
    void cmdAllega_Click();
    void cmdOpe_Click();
    void cmdAnnullaAgg_Click();
    void ApriSchedePrecedenti();
    void ApriCollegamento(const QString& nome, const QString& indirizzo);
    void lblCalendario_Click();

    // The wait panels, for the windows that work on behalf of the main window.
    QFrame* panelAttesa() const { return m_panelAttesa; }
    QFrame* pnlAttesa() const { return m_pnlAttesa; }
    QProgressBar* PB1() const { return m_PB1; }

signals:
    // The program ends with this exit code (the exit sequence has run).
    void programmaTerminato(int codice);
    // The first activation has ended with an application current.
    void primaAttivazioneCompletata();
    // The application register is about to be shown over the window.
    void registroInApertura();
    // The cancel button of the download wait panel was pressed.
    void annullaAggiornamento();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    struct Comando;
    static const Comando* comandi(int& n);
    void costruisci();
    QWidget* costruisciIntestazione();
    QWidget* costruisciGriglia();
    QWidget* costruisciPannelli();
    void sopraComando(const Comando& c);
    bool comandoDisponibile(const Comando& c) const;
    static const Comando* comandoDellEtichetta(const QString& etichetta);
    // Grey label and plain pointer for the commands that cannot be used.
    void aspettoComandi();
    // Opens centred on the screen and wholly on it.
    void centraSulloSchermo();
    void aggiornaEtichette();
    void mostraAttesa(bool on);
    void fineAttesaCaricamento();
    bool richiedeDomanda(bool ripristinaPuntatore = false);
    void mostraAiuto(int contesto);
    void Form_Unload();
    void imposta(QToolButton* b, const QString& immagine);
    void apri(const ApriFinestra& f, bool modale = true);

    // Database reads of the commands (MainDati.cpp).
    int contaDomande();
    bool esisteSedeLegale();
    int contaEdizioni();
    int contaPromotori();
    // The common box of unexpected failures: true to retry; false when the program ends.
    bool erroreImprevisto(const db::Status& st, const QString& titolo);
    void chiudiConnessione();

    core::AppState& m_state;
    core::Services& m_s;
    FinestreMain m_finestre;
    QWidget* m_sfondo = nullptr;
    bool m_primaAttivazione = false;
    bool m_inAttivazione = false;
    bool m_terminato = false;
    bool m_caricato = false;
    bool m_attesaCaricamento = false; // the hourglass of the load, until the first activation
    bool m_centrata = false;

    QWidget* m_centro = nullptr;
    QCalendarWidget* m_calendario = nullptr;
    QLabel* m_lblCalendario = nullptr;
    QLabel* m_pannelli[3] = {};
    QFrame* m_panelAttesa = nullptr;
    QFrame* m_pnlAttesa = nullptr;
    QProgressBar* m_PB1 = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace app
