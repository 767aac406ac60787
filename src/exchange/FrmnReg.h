#pragma once

#include "exchange/Conversazione.h"
#include "exchange/NuovaDomanda.h"

#include <QDialog>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace exchange {

// The number in the new-number service's reply: a positive whole number, blanks around it allowed,
// and no "ERRORE" anywhere. Anything else is refused.
std::optional<qint32> NumeroDaRisposta(const QString& risposta);

// "Installazione Applicativo": asks the server for a new application number and adds its Domande row.
// Given GrupOpeCorrente, OperatoreCorrente, ProvCorrente, IdProgettoCorrente, DenomPFPScelta, FaseScelta
// and SottoFaseScelta; on success sets NumeroAcquisito and NumDomaCorrente.
class FrmnReg final : public QDialog {
    Q_OBJECT
public:
    FrmnReg(core::AppState& stato, core::Services& servizi, QWidget* parent = nullptr);

    static constexpr int ContestoAiuto = 15000;

    Conversazione& conversazione() { return m_inet; }
    // Completes the new row in the transaction that adds it (the register's copy of the
    // applicant's data). When it fails the window closes without a message of its own and
    // erroreCompletamento() says why; nothing is stored.
    void setCompletamento(Completamento completa) { m_completa = std::move(completa); }
    const QString& erroreCompletamento() const { return m_erroreCompletamento; }
    void CmdnReg_Click();
    void Command2_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Esito { Riprova, Chiudi };
    Esito tentativo();
    bool chiediEmail();
    void mostraAttesa(bool attesa);
    void avanzaProgresso(int stato);
    QString messaggioCertificato() const;

    core::AppState& m_stato;
    core::Services& m_servizi;
    Conversazione m_inet;
    Completamento m_completa;
    QString m_erroreCompletamento;
    QPushButton* m_cmdnReg = nullptr;
    QPushButton* m_command2 = nullptr;
    QLabel* m_lblAttesa = nullptr;
    QProgressBar* m_pgrBar = nullptr;
};

} // namespace exchange
