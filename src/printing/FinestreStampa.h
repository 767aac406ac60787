#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class Ui;
}

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace printing {

class DocumentiEdizione;
class MotoreStampa;

// The print engine's window: shows the running number of the document and offers "Annulla";
// runs the print when shown and closes itself at the end.
class ViewStam final : public QDialog {
    Q_OBJECT
public:
    ViewStam(core::AppState& state, core::Services& s, DocumentiEdizione* edizioni,
             QWidget* parent = nullptr);
    ~ViewStam() override;
    MotoreStampa& motore() { return *m_motore; }
    // Whether the print of the last run ran to its end (false when cancelled, stopped or of a
    // type this window does not print).
    bool riuscita() const { return m_riuscita; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override; // Esc and the close box act as "Annulla"

private:
    void esegui();
    void cmAnnStamp_Click();

    core::AppState& m_state;
    // The engine's boxes go through it: the window is hidden before each, not left empty behind it.
    std::unique_ptr<ui::Ui> m_uiStampa;
    std::unique_ptr<MotoreStampa> m_motore;
    QLabel* m_lblPag = nullptr;
    QPushButton* m_cmAnnStamp = nullptr;
    bool m_avviata = false;
    bool m_inCorso = false;
    bool m_riuscita = false;
};

// The print window: application shown, pause between documents, PDF option, printer set-up.
class StBozza final : public QDialog {
    Q_OBJECT
public:
    StBozza(core::AppState& state, core::Services& s, DocumentiEdizione* edizioni, QWidget* parent = nullptr);
    void cmdSt_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CmdImpStamp_Click();

    core::AppState& m_state;
    core::Services& m_s;
    DocumentiEdizione* m_edizioni;
    int m_contestoAiuto = 8000;
    QLineEdit* m_txtIntervallo = nullptr;
    QCheckBox* m_chkPdf = nullptr;
};

// The site selection: never shown; confirms all sites at once, or refuses an application
// without sites holding course editions.
class SelBozza final : public QDialog {
    Q_OBJECT
public:
    SelBozza(core::AppState& state, core::Services& s, DocumentiEdizione* edizioni,
             QWidget* parent = nullptr);
    // Loads the site list and, unless refused, confirms with all sites (opens StBozza modally).
    void esegui();
    bool SelBozzaInErrore() const { return m_inErrore; }

private:
    void caricaSedi();
    void cmdConfe_Click();

    core::AppState& m_state;
    core::Services& m_s;
    DocumentiEdizione* m_edizioni;
    bool m_inErrore = false;
    QRadioButton* m_OpzTuttiComp = nullptr;
    QRadioButton* m_OpzSelcomp = nullptr;
    QComboBox* m_cmbCompoSt = nullptr;
    QCheckBox* m_chkPdf = nullptr;
    QPushButton* m_cmdConfe = nullptr;
};

// The draft-print command's chain: SelBozza, StBozza, ViewStam.
void ApriStampaBozza(core::AppState& state, core::Services& s, QWidget* parent,
                     DocumentiEdizione* edizioni = nullptr);
// The same chain with every document of the application, the editions' included: what the
// draft-print command and the final print of the transmission window run.
void ApriStampaCompleta(core::AppState& state, core::Services& s, QWidget* parent);

} // namespace printing
