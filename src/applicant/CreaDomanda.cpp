/*
 * Creates a new application. CreaNuovaDomanda puts the chosen operator into the shared AppState,
 * asks for the plan with SeleProge, then opens exchange::FrmnReg; FrmnReg sets
 * stato.NumeroAcquisito when a new number is obtained. Through its completion callback,
 * CopiaAnagraficaInDomanda copies the operator's register data and legal seat into that Domande
 * row inside one transaction. Each abandoned step restores the AppState snapshot taken at the
 * start, apart from three service fields. On success the variables are saved and the open Domande
 * query is refreshed.
 */
#include "applicant/CreaDomanda.h"

#include "applicant/Seldoma.h"
#include "applicant/SeleProge.h"
#include "core/AppState.h"
#include "core/General.h"
#include "core/Services.h"
#include "data/Contesto.h"
#include "data/DE.h"
#include "exchange/FrmnReg.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ErroreComune.h"
#include "platform/ui/Ui.h"

#include <QFrame>
#include <utility>

namespace applicant {

namespace {

using Gemelli = std::initializer_list<std::pair<const char*, const char*>>;

// Registry column -> its twin in Domande.
constexpr Gemelli GemelliOperatore{
    {"Denominazione", "DenominazioneOp"},
    {"TipoOper", "TipoOper"},
    {"CodFisc", "CodFisc"},
    {"Corrispondenza", "Corrispondenza"},
    {"LegNome", "LegNome"},
    {"LegComNasc", "LegComNasc"},
    {"LegProvNasc", "LegProvNasc"},
    {"LegGGNasc", "LegGGNasc"},
    {"LegMMNasc", "LegMMNasc"},
    {"LegAAAANasc", "LegAAAANasc"},
    {"ContIBAN", "ContIBAN"},
    {"ContABI", "ContABI"},
    {"ContCAB", "ContCAB"},
    {"ContDesBanca", "ContDesBanca"},
    {"ContAge", "ContAge"},
    {"ContIndirAge", "ContIndirAge"},
    {"ContNumCC", "ContNumCC"},
    {"ContIntCC", "ContIntCC"},
    {"ProvCCIAA", "ProvCCIAA"},
    {"CodCCIAA", "CodCCIAA"},
    {"AnnoCCIAA", "AnnoCCIAA"},
    {"AttEcono", "AttEcono"},
    {"PIVA", "PIVA"},
};

// Some target names differ from their sources: the register's Denominazione lands in
// DenominazioneSL here but in DenominazioneOp for the operator, Email goes to EMail and PEC to
// PECSL.
constexpr Gemelli GemelliSedeLegale{
    {"Componente", "Componente"},
    {"TipoCompo", "TipoCompo"},
    {"Denominazione", "DenominazioneSL"},
    {"CodComune", "CodComune"},
    {"Cap", "Cap"},
    {"Indirizzo", "Indirizzo"},
    {"Pref", "Pref"},
    {"Tel", "Tel"},
    {"PrefFax", "PrefFax"},
    {"Fax", "Fax"},
    {"Cod_Quartiere", "Cod_Quartiere"},
    {"StatoEstero", "StatoEstero"},
    {"CittaEstero", "CittaEstero"},
    {"Email", "EMail"},
    {"Riferimento", "Riferimento"},
    {"PEC", "PECSL"},
};

// Copies in list order and stops at the first refused column. The values set before it stay in the
// edit buffer, which the caller cancels.
db::Status copia(db::Recordset& da, db::Recordset& a, Gemelli gemelli) {
    for (const auto& [sorgente, destinazione] : gemelli) {
        const db::Status s =
            a.setValue(QString::fromLatin1(destinazione), da.value(QString::fromLatin1(sorgente)));
        if (!s.ok())
            return s;
    }
    return {};
}

const QString CrLf = QStringLiteral("\r\n");

} // namespace

EsitoCopia CopiaAnagraficaInDomanda(core::Services& servizi, qint32 numDoma, const QString& filtroOperatore) {
    EsitoCopia esito;
    data::DE& de = *servizi.de;
    db::Recordset& domande = de.rsDomande();
    db::Recordset& oper = de.rsCorsiOper();
    db::Recordset& compo = de.rsCorsiCompo();
    // Cancels the pending edit of the Domande row and returns the outcome with the text. esito.ok
    // is only set at the very end.
    const auto fallito = [&](const QString& testo) {
        if (domande.isOpen())
            domande.cancelUpdate();
        esito.errore = testo;
        return esito;
    };

    // Every return before commit below leaves this transaction uncommitted.
    db::Transaction transazione(de.CorsiDB());
    if (!domande.isOpen() && !domande.open().ok())
        return fallito(QStringLiteral("Tabella Domande non disponibile."));
    db::Status s = domande.setFilter(db::Filter::eq(QStringLiteral("NumDoma"), numDoma));
    if (!s.ok())
        return fallito(s.text);
    // After the filter, eof means no row carries this number.
    if (domande.eof())
        return fallito(QStringLiteral("La domanda %1 non è presente.").arg(numDoma));

    {
        // The register keeps its sort on the operators.
        data::ComandoPulito pulito(oper, data::ComandoPulito::Ordine::Mantieni);
        // Closing and reopening reads the register again before the operator filter is applied.
        oper.close();
        s = oper.open();
        if (s.ok())
            s = oper.setFilter(filtroOperatore);
        // A missing operator stops the copy. A missing legal seat below does not.
        if (s.ok() && oper.eof())
            return fallito(QStringLiteral("Operatore non presente in anagrafica."));
        if (s.ok())
            s = copia(oper, domande, GemelliOperatore);
        if (!s.ok())
            return fallito(s.text);
    }
    {
        data::ComandoPulito pulito(compo, data::ComandoPulito::Ordine::Mantieni);
        compo.close();
        s = compo.open();
        if (s.ok())
            s = compo.setFilter(db::Filter::text(filtroOperatore)
                                    .and_(db::Filter::eq(QStringLiteral("TipoCompo"), QStringLiteral("SL"))));
        // Without a legal seat the seat columns stay empty: the applicant sheet asks for them.
        if (s.ok() && !compo.eof())
            s = copia(compo, domande, GemelliSedeLegale);
        if (!s.ok())
            return fallito(s.text);
    }

    // The buffered values go into the row in one update, and the commit follows only after it
    // succeeds.
    s = domande.update();
    if (!s.ok())
        return fallito(s.text);
    s = transazione.commit();
    if (!s.ok())
        return fallito(s.text);
    esito.ok = true;
    return esito;
}

// Defaults to the operator already in the state. When the parent is the Seldoma register, its
// current selection and its wait panel are used instead.
bool CreaNuovaDomanda(core::AppState& stato, core::Services& servizi, QWidget* parent) {
    SceltaRegistro scelta{stato.FiltroOperatore,         stato.GrupOpeCorrente, stato.OperatoreCorrente,
                          stato.DenominazioneOPCorrente, stato.ProvCorrente,    stato.DesProvCorrente};
    QWidget* pannello = nullptr;
    if (const auto* registro = qobject_cast<const Seldoma*>(parent)) {
        scelta = {registro->FiltroOperatoreScelto(),
                  registro->GrupOpeScelto(),
                  QString::number(registro->OperatoreScelto()),
                  registro->DenominazioneOpScelta(),
                  registro->ProvScelta(),
                  registro->DesProvScelta()};
        pannello = registro->panelAttesa();
    }
    return CreaNuovaDomanda(stato, servizi, scelta, parent, pannello);
}

bool CreaNuovaDomanda(core::AppState& stato, core::Services& servizi, const SceltaRegistro& scelta,
                      QWidget* parent, QWidget* pannelloAttesa) {
    ui::Ui& ui = *servizi.ui;
    if (pannelloAttesa)
        pannelloAttesa->show();
    const auto nascondiPannello = [&] {
        if (pannelloAttesa)
            pannelloAttesa->hide();
        ui.processEvents();
    };
    // An abandoned creation puts the context back as it was.
    const core::AppState prima = stato;
    // Three fields outlive the rollback, so values set during the attempt, such as a new e-mail
    // validity, are kept. Everything else goes back to prima.
    const auto ripristina = [&] {
        const QString url = stato.UrlServizio;
        const QString servizio = stato.NomeServizio;
        const bool emailValida = stato.EmailValida;
        stato = prima;
        stato.UrlServizio = url;
        stato.NomeServizio = servizio;
        stato.EmailValida = emailValida;
    };

    stato.FiltroOperatore = scelta.FiltroOperatore;
    stato.GrupOpeCorrente = scelta.GrupOpe;
    stato.OperatoreCorrente = scelta.Operatore;
    stato.DenominazioneOPCorrente = scelta.DenominazioneOp;
    stato.ProvCorrente = scelta.Prov;
    stato.DesProvCorrente = scelta.DesProv;

    // IdProgettoCorrente is reset to 0 so the picker's answer can be read: still 0 after the modal
    // means no plan was chosen.
    stato.FaseScelta = QStringLiteral("0");
    stato.SottoFaseScelta = QStringLiteral("0");
    stato.IdProgettoCorrente = 0;
    {
        // The scope destroys the picker before its result is read.
        SeleProge picker(stato, servizi, parent);
        ui.showModal(&picker);
    }
    if (stato.IdProgettoCorrente == 0) {
        nascondiPannello();
        ui.msgBox(
            QStringLiteral("Non è stato selezionato il Piano di riferimento. Non sarà possibile acquisire un "
                           "nuovo numero di domanda."),
            ui::Buttons::Ok, ui::Icon::Information, QStringLiteral("Piano non selezionato"));
        ripristina();
        return false;
    }

    db::Recordset& domande = servizi.de->rsDomande();
    // Reopened before FrmnReg runs; a failure here restores the state and stops.
    domande.close();
    if (const db::Status st = domande.open(); !st.ok()) {
        nascondiPannello();
        ripristina();
        ui.msgBox(ui::testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical, QString());
        return false;
    }
    // Cleared so that only the number window can set it during this attempt.
    stato.NumeroAcquisito = false;
    QString erroreCopia;
    qint32 numeroCopia = 0;
    {
        exchange::FrmnReg finestra(stato, servizi, parent);
        // The applicant's data go in with the row, in one transaction: a crash or a failed copy
        // never leaves an application without them.
        const QString filtro = stato.FiltroOperatore;
        // The filter is captured by value, as it is at this moment, while the callback records the
        // number it was called with for the error message.
        finestra.setCompletamento([&servizi, &numeroCopia, filtro](qint32 numDoma) {
            numeroCopia = numDoma;
            const EsitoCopia c = CopiaAnagraficaInDomanda(servizi, numDoma, filtro);
            return exchange::EsitoAggiunta{c.ok, c.errore, true};
        });
        ui.showModal(&finestra);
        // Read before the window goes out of scope.
        erroreCopia = finestra.erroreCompletamento();
    }
    core::MsgDebug(ui, stato, QString::number(stato.IdProgettoCorrente));

    // When a copy error exists, its message is shown in place of the generic one. numeroCopia is 0
    // if the callback never ran.
    if (!stato.NumeroAcquisito && !erroreCopia.isEmpty()) {
        nascondiPannello();
        ripristina();
        ui.msgBox(QStringLiteral(
                      "Errore durante la copia dei dati anagrafici dell'operatore nella nuova domanda ") +
                      QString::number(numeroCopia) + QStringLiteral(":") + CrLf + erroreCopia + CrLf +
                      QStringLiteral("La domanda non è stata inserita."),
                  ui::Buttons::Ok, ui::Icon::Critical, QString());
        return false;
    }
    if (!stato.NumeroAcquisito) {
        nascondiPannello();
        ripristina();
        ui.msgBox(QStringLiteral("Ritiro del numero di registrazione nuova domanda dal server ") +
                      stato.NomeServer + QStringLiteral(" non riuscito.") + CrLf +
                      QStringLiteral("E' pertanto impossibile inserire la domanda."),
                  ui::Buttons::Ok, ui::Icon::Critical, QString());
        return false;
    }

    // SalvaVarINI shows its own failure; the application is made either way.
    (void)data::SalvaVarINI(stato, servizi);
    db::Recordset& qry = servizi.de->rsQryDomande();
    // Refreshed only when the query is already open; a failure is shown, but the application stays
    // made.
    if (qry.isOpen()) {
        if (const db::Status st = qry.requery(); !st.ok())
            ui.msgBox(ui::testoErrore(st), ui::Buttons::Ok, ui::Icon::Critical, QString());
    }
    nascondiPannello();
    ui.msgBox(QStringLiteral("Domanda inserita correttamente e selezionata."), ui::Buttons::Ok,
              ui::Icon::Information, QString());
    return true;
}

} // namespace applicant
