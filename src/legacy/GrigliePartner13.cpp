/*
 * Builds the controllers for the partner-intermediary grid and the subject grid of the earlier
 * sheet. Only the partner grid gets a dialog here: it opens FrmPartner on the grid's window and
 * passes the name saved back to the controller.
 */
#include "legacy/GrigliePartner13.h"

#include "legacy/FrmPartner.h"

#include "core/Services.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Ui.h"

#include <QPointer>

namespace legacy {

courses::GrigliaPartner* GrigliaPartner13(core::AppState& state, core::Services& services,
                                          courses::GrigliaPartner::Controlli controlli,
                                          std::function<bool()> inserisciCorso, QObject* parent) {
    auto* g = new courses::GrigliaPartner(courses::GrigliaPartner::Tipo::PartnerIntermediario, state,
                                          services, controlli, std::move(inserisciCorso), parent);
    // The grid's window when the dialog opens: the sheet may place the grid after this.
    g->setDialogo([&state, &services, griglia = QPointer<ui::DataGrid>(controlli.griglia)](
                      const courses::ScritturaEdizioneLetta& nellaLetta) {
        // The QPointer turns into null once the grid widget is destroyed, and the dialog then
        // opens without a parent. state and services are captured by reference, so both must
        // outlive the controller.
        FrmPartner d(state, services, griglia ? griglia->window() : nullptr);
        d.setScritturaEdizione(nellaLetta);
        services.ui->showModal(&d);
        // The name is read after showModal returns, while the dialog is still alive on this stack
        // frame.
        return d.nomeSalvato();
    });
    return g;
}

courses::GrigliaPartner* GrigliaSoggetti13(core::AppState& state, core::Services& services,
                                           courses::GrigliaPartner::Controlli controlli,
                                           std::function<bool()> inserisciCorso, QObject* parent) {
    // No dialog is set here: this controller's type alone determines how it behaves.
    return new courses::GrigliaPartner(courses::GrigliaPartner::Tipo::Soggetti13, state, services, controlli,
                                       std::move(inserisciCorso), parent);
}

} // namespace legacy
