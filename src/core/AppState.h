#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace core {

// The state that the windows share, as plain members with the names the windows know.
// One instance is made in main.cpp (or by a test) and passed on; nothing is global.
struct AppState {
    // --- Start-up settings
    QString PercorsoProgramma;     // program folder, with a trailing "/"
    QString PercorsoDB;            // full path of the database file
    QString NomeFileDB;            // its name without folder
    QString PercorsoAiuto;         // full path of the help index
    QString TipoInstallazione;     // "StandAlone" or "Multiutenza"
    QString VersioneInstallazione; // "SERVER" or "CLIENT" (the print engine overwrites it)
    QString InstallazioneKind;     // "SERVER" or "CLIENT", as read at start; never overwritten
    QString CredenzialiServizio;   // never shown, logged or written
    QString NomeServer;            // scheme and host of the server
    QString UrlServizio;           // address of the service being called (credential included)
    QString NomeServizio;          // names that service in messages
    bool Debug = false;            // command line "DEBUG"
    bool StampaSuFile = false;     // command line "STAMPA_SU_FILE"

    // --- Display options of the main window
    bool OpzSottolinea = false;
    bool OpzAumenta = false;
    bool OpzCambia = true;

    // --- First installation
    bool InstallazioneEseguita = false;
    bool InstallazioneInCorso = false;

    // --- Current application
    qint32 NumDomaCorrente = 0;
    QString GrupOpeCorrente;
    QString OperatoreCorrente = QStringLiteral("0");
    QString DenominazioneOPCorrente;
    QString ProvCorrente;
    QString DesProvCorrente;
    bool DomandaBloccata = false;
    QString FiltroOperatore;
    qint32 IdProgettoCorrente = 0;

    // --- Creation of an application
    QString DenomPFPScelta;
    QString FaseScelta;
    QString SottoFaseScelta;
    bool NumeroAcquisito = false;

    // --- Open sheet
    QString SedeCorrente;
    QString DesSedeCorrente;
    QString FiltroCorsiSede;
    QString CorsoCorrente;
    qint32 IdMacrocorsoCorrente = 0;
    QString FiltroCorso;
    // The row an edition's dialog opens: a partner or subject name, empty for a new row.
    QString DenominazionePartnerEstero;
    QString DenominazionePartnerIntermediario;
    QString DenominazioneSoggetto;

    // --- Pickers
    QString ChiamanteSelezione;
    QString GrupOpeSelezione;
    QString OperatoreSelezione;
    QString ComponenteSelezione;
    QString CodStatoScelto;
    QString DesStatoScelto;
    QString ComuneScelto;
    QStringList DatiComuneScelto; // name, province abbreviation, postal code
    QString EsitoDialogo;         // "annulla", "aggiornamento", "aziende"
    bool EmailValida = false;

    // --- Area plan pickers
    QString AtecoScelto;               // ID_ATECO of the chosen activity group
    QStringList SedeAccreditataScelta; // GrupOpe, Operatore, Componente of the chosen seat

    // --- Print state
    QString ModoStampa;
    QString TipoStampa; // "BOZZA", "ORIGINALE"
    bool StampaPDF = false;
    int PausaStampa = 0; // milliseconds
    bool StampaDefinitivaEseguita = false;
    QString
        StampanteScelta; // printer chosen in the print window, for the rest of the run; empty: the default

    bool hasCurrentApplication() const { return NumDomaCorrente != 0; }
};

} // namespace core
