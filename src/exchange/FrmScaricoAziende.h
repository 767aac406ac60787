#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QLineEdit;
class QListWidget;
class QProgressBar;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace exchange {

// The request body of the company download, built from the selection list in list order: a run
// of items of one group whose codes rise by one gives a range ("grda", "da", "a"), every other
// item a single pair ("g", "c"); the singles come first.
struct SelezioneAziende {
    std::optional<QString> parametri; // nothing when refused
    QString avviso;                   // the warning to show when refused (empty for an empty list)
};
SelezioneAziende ComponiSelezioneAziende(const QStringList& voci);

// "Form1": the operators whose companies the server is to send, singly or as ranges of codes.
// "Conferma" composes the request body, answers "aziende" and hides the window, which keeps its
// list for a repeated showing; "Annulla" answers "annulla".
class FrmScaricoAziende final : public QDialog {
    Q_OBJECT
public:
    static constexpr int MassimoVoci = 5000;

    FrmScaricoAziende(core::AppState& stato, core::Services& servizi, QWidget* parent = nullptr);

    QStringList voci() const;
    // The request body of the last "Conferma".
    QString ParametriScaricoAziende() const { return m_parametri; }

    void CmdIns_Click();
    void CmdCanc_Click();
    void LstElenco_Click();
    void CmdOk_Click();
    void CmdEsci_Click();
    void reject() override { CmdEsci_Click(); }

private:
    void aggiungi(const QString& voce);
    void limite();
    void aggiornaConteggio();

    core::AppState& m_stato;
    core::Services& m_servizi;
    QString m_parametri;
    QLineEdit* m_txtGrup = nullptr;
    QLineEdit* m_txtOper = nullptr;
    QLineEdit* m_txtGr1 = nullptr;
    QLineEdit* m_txtda1 = nullptr;
    QLineEdit* m_txta1 = nullptr;
    QListWidget* m_lstElenco = nullptr;
    QProgressBar* m_prgBar = nullptr;
};

} // namespace exchange
