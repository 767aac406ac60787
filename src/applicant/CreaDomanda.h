#pragma once

#include <QString>

class QWidget;

namespace core {
struct AppState;
struct Services;
} // namespace core

namespace applicant {

// The operator and province chosen in the register, for a new application.
struct SceltaRegistro {
    QString FiltroOperatore; // "GrupOpe='A' AND Operatore=12"
    QString GrupOpe;
    QString Operatore; // decimal text
    QString DenominazioneOp;
    QString Prov;
    QString DesProv;
};

// The register's "Inserisci Nuova Domanda": project picker, number from the server, the new row filled
// from the operator registry and made current. True when an application was added (the register then
// refreshes its list); false leaves the context as it was.
// pannelloAttesa (the register's waiting panel, may be null) is shown while the creation runs.
bool CreaNuovaDomanda(core::AppState& stato, core::Services& servizi, const SceltaRegistro& scelta,
                      QWidget* parent, QWidget* pannelloAttesa = nullptr);
// The register's command as it calls it: the choice is read from the register (parent, a Seldoma);
// with another parent the context already holds the choice.
bool CreaNuovaDomanda(core::AppState& stato, core::Services& servizi, QWidget* parent);

struct EsitoCopia {
    bool ok = false;
    QString errore;
};

// Fills the Domande row numDoma with the applicant's data of CorsiOper and those of its legal seat
// (CorsiCompo, TipoCompo "SL"; the first one when there are several), twin column by twin column,
// Nulls included. All or nothing.
EsitoCopia CopiaAnagraficaInDomanda(core::Services& servizi, qint32 numDoma, const QString& filtroOperatore);

} // namespace applicant
