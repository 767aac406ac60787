/*
 * Builds a program folder around a TestDb for start-up tests. The folder holds the settings file,
 * a user settings file and a small help index, while services points to the scripted Ui and to the
 * objects owned here. scriviIni writes the installation, database, help and connection keys, and
 * leggiIni reads any of them back. operatore and domanda insert applicant and application rows.
 */
#pragma once

#include "ScriptedUi.h"
#include "TestDb.h"
#include "core/AppState.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "data/DE.h"

#include <QDir>
#include <QFile>
#include <memory>

namespace testapp {

// A ready program folder for the windows of start-up: the test database (QD58VREL.db), the
// settings file, the help index, and the services of one run with a scripted Ui.
struct Ambiente {
    testsupport::TestDb db;
    testsupport::ScriptedUi ui;
    core::AppState state;
    std::unique_ptr<core::IniFile> ini;
    std::unique_ptr<core::UserSettings> utente;
    std::unique_ptr<data::DE> de;
    // It holds raw pointers to the members above, so any window given these services must not
    // outlive this Ambiente.
    core::Services services;

    // With conIni false no scriviIni runs here, so a test can write its own settings or start
    // without them.
    explicit Ambiente(bool conIni = true) {
        ini = std::make_unique<core::IniFile>(cartella());
        utente =
            std::make_unique<core::UserSettings>(QDir(cartella()).filePath(QStringLiteral("utente.ini")));
        de = std::make_unique<data::DE>();
        services.ui = &ui;
        services.FileINI = ini.get();
        services.userSettings = utente.get();
        services.de = de.get();
        QDir(cartella()).mkpath(QStringLiteral("help"));
        QFile help(QDir(cartella()).filePath(QStringLiteral("help/indice.html")));
        if (help.open(QIODevice::WriteOnly))
            help.write("<html><body>Guida</body></html>");
        // Type "Multiutenza" and version "SERVER" are the defaults the other tests start from.
        if (conIni)
            scriviIni(QStringLiteral("Multiutenza"), QStringLiteral("SERVER"));
    }

    QString cartella() const { return db.folder(); }
    QString percorsoIni() const { return QDir(cartella()).filePath(QStringLiteral("QD58VREL.INI")); }

    // An empty database points the settings at the test database; another path lets a test point
    // them at a different file, such as a damaged copy.
    void scriviIni(const QString& tipo, const QString& versione, const QString& database = {}) {
        core::IniFile f(cartella());
        f.setNomeFile(percorsoIni());
        f.scrivi(QStringLiteral("Installazione"), QStringLiteral("Tipo"), tipo);
        f.scrivi(QStringLiteral("Installazione"), QStringLiteral("Versione"), versione);
        f.scrivi(QStringLiteral("Installazione"), QStringLiteral("PROVIDER"), QStringLiteral("QSQLITE"));
        f.scrivi(QStringLiteral("BaseDati"), QStringLiteral("Database"),
                 database.isEmpty() ? db.path() : database);
        f.scrivi(QStringLiteral("BaseDati"), QStringLiteral("NFileDB"), QStringLiteral("QD58VREL.db"));
        f.scrivi(QStringLiteral("Help"), QStringLiteral("FILEHELP"), QStringLiteral("help/indice.html"));
        f.scrivi(QStringLiteral("CONNESSIONE"), QStringLiteral("NREG"),
                 QStringLiteral("https://127.0.0.1:8443/servizi/nreg.asp"));
    }
    QString leggiIni(const QString& sezione, const QString& chiave) const {
        core::IniFile f(cartella());
        f.setNomeFile(percorsoIni());
        // "<mancante>" tells a missing key apart from an empty value.
        return f.leggi(sezione, chiave, QStringLiteral("<mancante>"));
    }

    // An operator with its legal seat, and an application of it.
    void operatore(const QString& grup, int oper, const QString& nome) {
        db.insert(QStringLiteral("CorsiOper"), {{QStringLiteral("GrupOpe"), grup},
                                                {QStringLiteral("Operatore"), oper},
                                                {QStringLiteral("Denominazione"), nome}});
    }
    // Prov is always "001", and progr fills the Domanda column, 1 unless given.
    void domanda(int numDoma, const QString& grup, int oper, const QString& nome, int progr = 1) {
        db.insert(QStringLiteral("Domande"), {{QStringLiteral("NumDoma"), numDoma},
                                              {QStringLiteral("GrupOpe"), grup},
                                              {QStringLiteral("Operatore"), oper},
                                              {QStringLiteral("DenominazioneOP"), nome},
                                              {QStringLiteral("Prov"), QStringLiteral("001")},
                                              {QStringLiteral("Domanda"), progr}});
    }
};

} // namespace testapp
