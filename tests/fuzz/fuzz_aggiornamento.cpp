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
        ok = data::Inizializza(stato, servizi) &&
             // The countries the demo's macrocourses name, and the operator the update refreshes.
             de.CorsiDB()
                 .execute(QStringLiteral("INSERT INTO SpeseViaggi (CodStato, DesStato, CodStato2) VALUES "
                                         "('FR', 'Francia', '7'), ('ES', 'Spagna', '9')"))
                 .ok() &&
             de.CorsiDB()
                 .execute(QStringLiteral("INSERT INTO CorsiOper (GrupOpe, Operatore, Denominazione, "
                                         "Corrispondenza) VALUES ('D', 1234, 'Vecchio nome', 0)"))
                 .ok();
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
        std::abort(); // a set-up that no longer works must not pass as a clean run
    const QString risposta = files::fromCp1252(fuzz::byte(data, size));
    const core::EsitoSeparaFile esito = exchange::SalvaPacchetto(s.stato.PercorsoProgramma, risposta);
    if (esito.ok)
        (void)import::AggiornaBaseDati(s.stato, s.servizi, s.dir.filePath(QStringLiteral("AggiornaDB.LOG")));
    for (const QString& f : import::FileAggiornamento())
        QFile::remove(s.dir.filePath(f));
    QFile::remove(s.dir.filePath(QStringLiteral("AggiornaDB.LOG")));
    return 0;
}
