// The database-update bundle, as the operator download brings it: the server's reply is split into
// the registry files, and the update runs them under its safety copy.
#include "Supporto.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "data/Connessione.h"
#include "data/DE.h"
#include "data/Schema.h"
#include "exchange/ScaricoOperatori.h"
#include "import/mdAggiornaDB.h"
#include "platform/db/Connection.h"
#include "platform/files/TextFile.h"

#include <QDir>
#include <cstdlib>

namespace {

// An installed SERVER program folder, its connection opened as at a real start.
struct Server {
    QTemporaryDir dir;
    fuzz::UiMuta ui;
    core::IniFile ini;
    data::DE de;
    core::AppState stato;
    core::Services servizi;
    bool ok = false;

    Server()
        : ini(dir.path()) {
        const QString db = dir.filePath(QStringLiteral("QD58VREL.db"));
        if (!data::schema::createEmptyDatabase(db))
            return;
        ini.setNomeFile(dir.filePath(QStringLiteral("QD58VREL.INI")));
        ini.scrivi(QStringLiteral("Installazione"), QStringLiteral("Tipo"), QStringLiteral("StandAlone"));
        ini.scrivi(QStringLiteral("Installazione"), QStringLiteral("Versione"), QStringLiteral("SERVER"));
        ini.scrivi(QStringLiteral("Installazione"), QStringLiteral("PROVIDER"), QStringLiteral("QSQLITE"));
        ini.scrivi(QStringLiteral("BaseDati"), QStringLiteral("Database"), db);
        ini.scrivi(QStringLiteral("Help"), QStringLiteral("FILEHELP"), QStringLiteral("QD58VREL.INI"));
        ini.scrivi(QStringLiteral("CONNESSIONE"), QStringLiteral("NREG"),
                   QStringLiteral("https://server.example/nreg.asp"));
        stato.TipoInstallazione = QStringLiteral("StandAlone");
        stato.PercorsoProgramma = dir.path() + u'/';
        servizi.ui = &ui;
        servizi.FileINI = &ini;
        servizi.de = &de;
        ok = data::Inizializza(stato, servizi) && semina();
    }

    // The database every input starts from, so that a finding reproduces from its input alone:
    // the countries the demo's macrocourses name, the operator the update refreshes, and two
    // applications of that operator's legal seat, one open (which the update rewrites) and one
    // printed (which it leaves and logs).
    bool semina() {
        db::Connection& c = de.CorsiDB();
        db::Transaction tr(c);
        for (const data::schema::Table& t : data::schema::tables())
            if (!c.execute(QStringLiteral("DELETE FROM \"") + t.name + u'"').ok())
                return false;
        for (const char* sql :
             {"INSERT INTO SpeseViaggi (CodStato, DesStato, CodStato2) VALUES ('FR', 'Francia', '7'), "
              "('ES', 'Spagna', '9')",
              "INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione, Corrispondenza) VALUES "
              "('D', 1234, 'Vecchio nome', 0)",
              "INSERT INTO Domande (NumDoma, GrupOpe, Operatore, Componente, DenominazioneOp, "
              "DomandaStampata, DomandaTrasmessa) VALUES (1, 'D', 1234, 1, 'Vecchio nome', 0, 0), "
              "(2, 'D', 1234, 1, 'Vecchio nome', -1, -1)"})
            if (!c.execute(QString::fromLatin1(sql)).ok())
                return false;
        return tr.commit().ok();
    }
};

Server& server() {
    static Server s;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::avviaQt();
    (void)server();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Server& s = server();
    if (!s.ok)
        fuzz::preparazioneFallita("cartella del programma SERVER e base dati");
    const QString risposta = files::fromCp1252(fuzz::byte(data, size));
    const core::EsitoSeparaFile esito = exchange::SalvaPacchetto(s.stato.PercorsoProgramma, risposta);
    if (esito.ok)
        (void)import::AggiornaBaseDati(s.stato, s.servizi, s.dir.filePath(QStringLiteral("AggiornaDB.LOG")));
    for (const QString& f : import::FileAggiornamento())
        QFile::remove(s.dir.filePath(f));
    QFile::remove(s.dir.filePath(QStringLiteral("AggiornaDB.LOG")));
    if (!s.semina())
        fuzz::preparazioneFallita("base dati iniziale");
    return 0;
}
