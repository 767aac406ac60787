#pragma once

#include "exchange/Conversazione.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace exchange {

// "Selezione Operatori": the operators whose registry the server is to send. CONFERMA posts the
// list, splits an accepted reply into the program folder and asks frmConferma; a confirmed
// download closes the window with the files in place.
class frmInstOper final : public QDialog {
    Q_OBJECT
public:
    static constexpr int MassimoVoci = 150;

    frmInstOper(core::AppState& stato, core::Services& servizi, QWidget* parent = nullptr);

    // True when an item equals the text exactly (case and blanks count).
    bool TrovaDoppi(const QString& ExtElemento) const;
    // For a caller that fills the list beforehand.
    void aggiungiVoce(const QString& voce);
    QStringList voci() const;
    void setIstruzioni(const QString& testo);
    // The files the confirmed download left in the program folder.
    QStringList fileScaricati() const { return m_fileScaricati; }
    Conversazione& conversazione() { return m_inet; }

    void CmdIns_Click();
    void CmdCanc_Click();
    void LstElenco_Click();
    void cmdConferma_Click();
    void cmdAnnulla_Click();

    // While a request runs, closing the window first stops the request.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void abilitaPulsanti(bool si);

    core::AppState& m_stato;
    core::Services& m_servizi;
    Conversazione m_inet;
    int m_contestoAiuto = 18000;
    QStringList m_fileScaricati;
    bool m_annullaRichiesto = false;
    QLineEdit* m_txtGrup = nullptr;
    QLineEdit* m_txtOper = nullptr;
    QListWidget* m_lstElenco = nullptr;
    QLabel* m_lblIstruzioni = nullptr;
    QPushButton* m_cmdConferma = nullptr;
    QPushButton* m_cmdAnnulla = nullptr;
};

} // namespace exchange
