#pragma once

#include "exchange/Conversazione.h"
#include "platform/net/Transfer.h"

#include <QDialog>
#include <QList>

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace exchange {

// The workstation's facts in the support request's layout.
// System: five blanks, the system's pretty name, CR LF, five blanks, "Versione: ", the kernel version.
QString TestoSistema(const QString& osRelease, const QString& versioneKernel);
QString TestoSistema(); // from /etc/os-release and the running kernel
QString TestoBrowser();
// Memory from the text of /proc/meminfo: total, available, swap total, swap free, in MB, rounded.
QString TestoMemoria(const QString& meminfo);
QString TestoMemoria(); // from /proc/meminfo

// The request body: each name "=" its value percent-encoded from the value's Windows-1252 bytes, joined
// by "&" (the server's form encoding).
QByteArray CorpoAssistenza(const QList<net::FormField>& campi);

// "Contatta l'assistenza": the support request to the help desk.
class frmEmail final : public QDialog {
    Q_OBJECT
public:
    frmEmail(core::AppState& stato, core::Services& servizi, QWidget* parent = nullptr);

    static constexpr int ContestoAiuto = 18500;
    static QString testoPredefinito() { return QStringLiteral("Indirizzo e-mail..."); }

    Conversazione& conversazione() { return m_inet; }
    void InviaMail_Click();
    void cmdEsci_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<net::FormField> campi() const;
    void evidenzia(QFrame* frame);

    core::AppState& m_stato;
    core::Services& m_servizi;
    Conversazione m_inet;
    QString m_sistema;
    QString m_browser;
    QPlainTextEdit* m_txtMessaggioFX = nullptr;
    QLineEdit* m_txtMittente = nullptr;
    QLineEdit* m_txtOggetto = nullptr;
    QLineEdit* m_txtNumTel = nullptr;
    QLineEdit* m_txtRif = nullptr;
    QPlainTextEdit* m_txtProb = nullptr;
    QPushButton* m_inviaMail = nullptr;
    QPushButton* m_cmdEsci = nullptr;
    QFrame* m_shpInvia = nullptr;
    QFrame* m_shpEsci = nullptr;
    bool m_chiudiDopo = false;
};

} // namespace exchange
