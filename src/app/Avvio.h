#pragma once

#include "app/Finestre.h"
#include "platform/db/Status.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace app {

class Avvio;
class MDI_Main;
class Main;
class SplashScreen;

// The steps of start-up that belong to the loading of reference tables and the first
// installation. Each returns false when the program must end (after its own message).
struct PassiInstallazione {
    std::function<bool(Avvio&)> AggiornaTabelleDecodifica;
    std::function<bool(Avvio&)> PrimaInstallazione;
};

// The start-up window and sequence: from process start to the backdrop and the main window.
// The window itself is only shown as a progress display while tables are loaded.
class Avvio final : public QWidget {
    Q_OBJECT
public:
    Avvio(core::AppState& state, core::Services& services, QString cartellaProgramma,
          FinestreMain finestre = {}, PassiInstallazione passi = {}, QWidget* parent = nullptr);
    ~Avvio() override;

    // Runs the start-up sequence. True: the backdrop is shown and the main window follows.
    // False: the program must end with codiceUscita() (the connection is closed).
    bool esegui();
    int codiceUscita() const { return m_codiceUscita; }

    core::AppState& stato() const { return m_state; }
    core::Services& servizi() const { return m_s; }

    Main* main() const { return m_main.get(); }
    MDI_Main* mdi() const { return m_mdi.get(); }
    SplashScreen* splash() const { return m_splash.get(); }

    // The unit-cost table E1. The checks report a database failure instead of an answer.
    db::Status TabellaE1errata(bool& errata);
    db::Status esistonoEdizioniStatiErrati(bool& esistono);
    bool AggiornaTabellaE1();

    // The progress display of table loading.
    QLabel* lblTitolo() const { return m_lblTitolo; }
    QLabel* lblFile() const { return m_lblFile; }
    QLabel* lblTabe() const { return m_lblTabe; }
    QLabel* lblNRec() const { return m_lblNRec; }
    QLabel* Label4() const { return m_label4; }

private:
    bool ControllaFileIni();
    bool controlloE1();
    db::Status conta(const QString& sql, qint64& n);
    bool termina(int codice);
    void erroreDatabase(int numero, const QString& descrizione);
    void chiudiSplash();
    void attivazioneSfondo();

    core::AppState& m_state;
    core::Services& m_s;
    QString m_cartella;
    FinestreMain m_finestre;
    PassiInstallazione m_passi;
    std::unique_ptr<SplashScreen> m_splash;
    std::unique_ptr<Main> m_main;
    std::unique_ptr<MDI_Main> m_mdi;
    bool m_splashVisibile = false;
    int m_codiceUscita = 0;

    QLabel* m_lblTitolo = nullptr;
    QLabel* m_lblFile = nullptr;
    QLabel* m_lblTabe = nullptr;
    QLabel* m_lblNRec = nullptr;
    QLabel* m_label4 = nullptr;
};

} // namespace app
