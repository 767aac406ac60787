#pragma once

#include "DomandaDiProva.h"
#include "RisposteServer.h"
#include "ScriptedUi.h"
#include "StandInServer.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "core/AppState.h"
#include "core/General.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/UserSettings.h"
#include "data/DE.h"
#include "exchange/InvioDomanda.h"

#include <QDir>
#include <functional>

namespace bancoinvio {

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

using core::CrLf;
using testsupport::NomeFile;

// Application 12 of applicant A 345 in a program folder, the stand-in server and the send's services.
struct Banco {
    testsupport::TestDb db;
    ScriptedUi ui;
    core::IniFile ini;
    core::UserSettings utente;
    data::DE de;
    core::AppState stato;
    core::Services servizi;
    testsupport::StandInServer server;
    exchange::ServiziInvio invio;
    QByteArray fileScritto; // the transmission file as the writer left it

    Banco()
        : ini(db.folder())
        , utente(db.folder() + u"/utente.ini"_s) {
        ini.setNomeFile(db.folder() + u"/QD58VREL.INI"_s);
        servizi.ui = &ui;
        servizi.FileINI = &ini;
        servizi.userSettings = &utente;
        servizi.de = &de;
        stato.PercorsoProgramma = db.folder() + u'/';
        stato.NumDomaCorrente = 12;
        stato.GrupOpeCorrente = u"A"_s;
        stato.OperatoreCorrente = u"345"_s;
        stato.DenominazioneOPCorrente = u"Ditta Prova S.r.l."_s;
        utente.setValue(u"E-Mail"_s, u"m.rossi@ditta.it"_s);
        invio.versione = u"1.0.8"_s;
        invio.CreaFile = [this](core::AppState& s, core::Services& sv, const QString& email) {
            const QString nome = exchange::CreaFileTrasmissione(s, sv, email);
            fileScritto = testsupport::readBytes(percorso(nome));
            if (dopoCreaFile)
                dopoCreaFile();
            return nome;
        };
    }
    std::function<void()> dopoCreaFile;

    bool prepara(bool conCa = true) {
        if (!testsupport::riempi(db) || !de.apri(db.path(), db::Connection::Mode::Shared).ok() ||
            !server.start())
            return false;
        server.pointIni(ini.NomeFile());
        server.pointUpload(ini.NomeFile());
        stato.NomeServer = server.baseUrl();
        return !conCa || testsupport::StandInServer::installCa(db.folder());
    }
    QString percorso(const QString& nome) const { return QDir(db.folder()).filePath(nome); }
    bool trasmessa() const {
        return db.scalar(u"SELECT DomandaTrasmessa FROM Domande WHERE NumDoma=12"_s).toInt() != 0;
    }
    QString destinazione() const { return u"https://127.0.0.1:%1"_s.arg(server.port()); }
    QString versione() const { return u"127.0.0.1:%1/servizi/versione.asp"_s.arg(server.port()); }
    // What the upload must carry: the file's lines with LF line ends, after the name.
    QByteArray corpoAtteso() const {
        QByteArray b = fileScritto;
        b.replace("\r\n", "\n");
        return NomeFile.toLatin1() + '\n' + b;
    }
    QString rispostaServer(const QString& citazione) const {
        return testsupport::rifiutoServer(destinazione(), citazione, true);
    }
    // The box of an upload whose outcome is unknown, naming what happened after "ma ", and the
    // transfer's code and cause when it ended in error.
    QString incerto(const QString& causa, const QString& dettaglio = {}) const {
        return u"La domanda n. 12 è stata inviata al server di destinazione "_s + destinazione() +
               u", ma "_s + causa + u": non è possibile sapere se il server l'ha ricevuta."_s + CrLf + CrLf +
               u"La domanda non è stata segnata come trasmessa e il file di trasmissione è stato conservato. "
               u"Prima di inviarla di nuovo, contattare il servizio di assistenza VRK per sapere se la "
               u"trasmissione è arrivata."_s +
               (dettaglio.isEmpty() ? QString() : CrLf + CrLf + u"Dettaglio dell'errore: "_s + dettaglio);
    }
    // "%h" of a text made into the upload's host and port, as the transfer names them.
    QString conHost(QString testo) const {
        return testo.replace(u"%h"_s, u"127.0.0.1:%1"_s.arg(server.port()));
    }
};

} // namespace bancoinvio
