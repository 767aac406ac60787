#pragma once

#include "courses/Edizione.h"
#include "platform/ui/Binding.h"

#include <QDialog>

class QLabel;
class QTabWidget;

namespace core {
struct AppState;
struct Services;
} // namespace core
namespace ui {
class PictureButton;
}

namespace courses {

class SchedaClassificazione;
class SchedaPartecipanti;
class SchedaDurata;
class SchedaPreventivo;
class SchedaPriorita;
class SchedaSoggetti;

// "Sezione 2 - Caratteristiche dell'edizione dell'intervento": the editions of the current
// application at one site, one at a time. This is the window's frame: header, toolbar, six
// tabs and the binding table of the edition's columns.
class Corsi final : public QDialog {
    Q_OBJECT
public:
    Corsi(core::AppState& state, core::Services& services, QWidget* parent = nullptr);
    ~Corsi() override;

    // The columns the sheet loads and writes, with their controls and conversions.
    const ui::BindingTable& legami() const { return m_legami; }
    // Shows the edition on the controls.
    void mostraEdizione(const Edizione& ed);
    // The edition as the controls hold it; the owner and site come from the current context.
    Edizione edizioneScheda() const;

    // Enables the navigation buttons for the shown edition's 1-based position among count.
    void PulsantiPosizione(int posizione, int conteggio);

    SchedaClassificazione* scheda0() const { return m_tab0; }
    SchedaPartecipanti* scheda1() const { return m_tab1; }
    SchedaDurata* scheda2() const { return m_tab2; }
    SchedaPreventivo* scheda3() const { return m_tab3; }
    SchedaPriorita* scheda4() const { return m_tab4; }
    SchedaSoggetti* scheda5() const { return m_tab5; }

private:
    void costruisci();
    void costruisciLegami();

    core::AppState& m_state;
    core::Services& m_services;
    ui::BindingTable m_legami;

    QLabel* m_lblProposta = nullptr;
    QLabel* m_lblCompo = nullptr;
    QLabel* m_lblGrOpe = nullptr;
    QLabel* m_lblOpe = nullptr;
    QLabel* m_lblDenOpe = nullptr;
    QLabel* m_lblCorso = nullptr;
    QLabel* m_lblDenCorso = nullptr;

    ui::PictureButton* m_cmdFirst = nullptr;
    ui::PictureButton* m_cmdPrevious = nullptr;
    ui::PictureButton* m_cmdNext = nullptr;
    ui::PictureButton* m_cmdLast = nullptr;
    ui::PictureButton* m_cmdVai = nullptr;
    ui::PictureButton* m_cmdInserisci = nullptr;
    ui::PictureButton* m_cmdSalva = nullptr;
    ui::PictureButton* m_cmdElimina = nullptr;
    ui::PictureButton* m_cmdStampa = nullptr;
    ui::PictureButton* m_cmdDuplica = nullptr;
    ui::PictureButton* m_cmdEsci = nullptr;
    ui::PictureButton* m_cmdAiuto = nullptr;
    ui::PictureButton* m_cmdTest = nullptr;

    QTabWidget* m_SSTab1 = nullptr;
    SchedaClassificazione* m_tab0 = nullptr;
    SchedaPartecipanti* m_tab1 = nullptr;
    SchedaDurata* m_tab2 = nullptr;
    SchedaPreventivo* m_tab3 = nullptr;
    SchedaPriorita* m_tab4 = nullptr;
    SchedaSoggetti* m_tab5 = nullptr;
};

} // namespace courses
