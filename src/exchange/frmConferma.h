#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace exchange {

// "Verifica dati immessi": lists the operators just downloaded and asks for the user's e-mail
// address before the files are accepted. ANNULLA deletes the files of this download only.
class frmConferma final : public QDialog {
    Q_OBJECT
public:
    // fileScaricati: the files this download wrote into the program folder.
    frmConferma(core::AppState& stato, core::Services& servizi, QStringList fileScaricati,
                QWidget* parent = nullptr);

    // False when the operators file is not among the downloaded files (nothing to confirm).
    bool caricato() const { return m_caricato; }

    void cmdConferma_Click();
    void cmdAnnulla_Click();
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void eliminaFileScaricati();

    core::AppState& m_stato;
    core::Services& m_servizi;
    QStringList m_file;
    bool m_caricato = false;
    QListWidget* m_lista = nullptr;
    QLineEdit* m_txtEMail = nullptr;
};

} // namespace exchange
