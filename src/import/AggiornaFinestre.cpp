/*
 * Builds the callbacks the update uses to show its windows over the main window. The wait panel is
 * looked up by object name on each call, and nothing happens once the main window is gone. The
 * company selection lives in one shared slot: created on first show, kept after a confirmed choice
 * so the download can read its items and parameters, destroyed after a cancel or when
 * ScaricoAziende returns. stato and servizi are captured by reference and must outlive the
 * callbacks.
 */
#include "core/AppState.h"
#include "core/Services.h"
#include "exchange/FrmScaricoAziende.h"
#include "exchange/frmFlagAgg.h"
#include "exchange/frmInstOper.h"
#include "import/ScaricoAziende.h"
#include "import/mdAggiornaDB.h"
#include "platform/ui/Ui.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace import {

using namespace Qt::StringLiterals;

FinestreAggiornamento FinestreReali(core::AppState& stato, core::Services& servizi, QWidget* main) {
    FinestreAggiornamento f;
    QPointer<QWidget> finestra(main);
    f.attesa = [finestra](bool mostra, const QString& testo) {
        if (!finestra)
            return;
        auto* pannello = finestra->findChild<QWidget*>(u"pnlAttesa"_s);
        if (!pannello)
            return;
        // The label keeps its text when testo is empty, so attesa(false, {}) only hides the panel.
        if (auto* t = pannello->findChild<QLabel*>(u"pnlAttesa_testo"_s); t && !testo.isEmpty())
            t->setText(testo);
        pannello->setVisible(mostra);
        if (mostra)
            pannello->raise();
    };
    // The company selection stays alive, hidden, from its confirmation to the end of the download.
    auto selezione = std::make_shared<std::unique_ptr<exchange::FrmScaricoAziende>>();
    const auto mostraSelezione = [&stato, &servizi, finestra, selezione] {
        if (!*selezione)
            *selezione = std::make_unique<exchange::FrmScaricoAziende>(stato, servizi, finestra);
        stato.EsitoDialogo.clear();
        servizi.ui->showModal(selezione->get());
        // Only a window that leaves EsitoDialogo as "aziende", cleared just before, counts as
        // confirmed.
        const bool confermata = stato.EsitoDialogo == u"aziende";
        if (!confermata)
            selezione->reset();
        return confermata;
    };
    // The flags dialog gets two callbacks: one hides the wait panel, one opens the company
    // selection and drops its result.
    f.frmFlagAgg = [&stato, &servizi, finestra, attesa = f.attesa, mostraSelezione] {
        exchange::frmFlagAgg d(
            stato, servizi, [attesa] { attesa(false, {}); }, [mostraSelezione] { mostraSelezione(); },
            finestra);
        servizi.ui->showModal(&d);
    };
    f.ScaricoAziende = [&stato, &servizi, attesa = f.attesa, selezione, mostraSelezione] {
        FinestreScarico s;
        s.attesa = [attesa](bool m) { attesa(m, {}); };
        s.voci = [selezione] { return *selezione ? (*selezione)->voci() : QStringList(); };
        s.parametri = [selezione] {
            return *selezione ? (*selezione)->ParametriScaricoAziende() : QString();
        };
        s.riselezione = mostraSelezione;
        ScaricoAziende(stato, servizi, s);
        selezione->reset();
    };
    f.frmInstOper = [&stato, &servizi, finestra](const QStringList& voci, const QString& istruzioni) {
        exchange::frmInstOper d(stato, servizi, finestra);
        // Items TrovaDoppi reports as already present are not added again.
        for (const QString& v : voci)
            if (!d.TrovaDoppi(v))
                d.aggiungiVoce(v);
        d.setIstruzioni(istruzioni);
        // Closing the window without a confirmed download is a cancel.
        if (servizi.ui->showModal(&d) != QDialog::Accepted)
            stato.EsitoDialogo = u"annulla"_s;
    };
    return f;
}

} // namespace import
