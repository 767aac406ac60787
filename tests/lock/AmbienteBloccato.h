#pragma once

#include "AmbienteCorsi.h"
#include "ProgrammaStampa.h"
#include "StandInServer.h"
#include "core/IniFile.h"
#include "core/UserSettings.h"

#include <memory>

class UtentePeggiore;

// Application 7 of operator A-123, transmitted: its editions with their expense lines, partners
// and subjects (from AmbienteCorsi), its row in Domande, the operator's registry row and sites,
// two parties (one the promoter), a grouping of two bodies and an area plan with its three
// lists. Application 6 of the same operator is still open and lists a party, so that an import
// of parties has something to copy. `bloccataNelloStato` false stands for a workstation that read
// the application before another one transmitted it; `trasmessa` false leaves application 7 open.
struct AmbienteBloccato : AmbienteCorsi {
    explicit AmbienteBloccato(bool bloccataNelloStato = true, bool trasmessa = true) {
        using namespace Qt::StringLiterals;
        ins(u"TipoCompo", {{u"TipoCompo", u"SL"}, {u"Descrizione", u"SEDE LEGALE"}});
        ins(u"TipoCompo", {{u"TipoCompo", u"SO"}, {u"Descrizione", u"SEDE OPERATIVA"}});
        insProvincia(u"015", u"MILANO", u"MI", u"01");
        insComune(u"015146", u"MILANO", u"015", u"20100");
        insComune(u"058091", u"ROMA", u"058", u"00100");
        insSede(u"A", 123, 1, u"SL", u"FORMAZIONE ESTERO SRL", u"015146", u"VIA ROMA 1");
        insSede(u"A", 123, 2, u"SO", u"SEDE OPERATIVA", u"058091", u"VIA APPIA 5");
        ok = ok && db.exec(u"UPDATE CorsiCompo SET Cap='20100', Tel='02123', Email='sede@esempio.it', "
                           u"PEC='sede@pec.esempio.it', Riferimento='BIANCHI', Sez22_Acc_A=-1"_s);
        ins(u"CorsiOper", {{u"GrupOpe", u"A"},
                           {u"Operatore", 123},
                           {u"Denominazione", u"FORMAZIONE ESTERO SRL"},
                           {u"TipoOper", u"01"},
                           {u"CodFisc", u"01234567890"},
                           {u"Corrispondenza", 1},
                           {u"LegNome", u"ROSSI MARIO"},
                           {u"PIVA", u"01234567890"}});
        for (int n : {6, 7})
            ins(u"Domande", {{u"NumDoma", n},
                             {u"GrupOpe", u"A"},
                             {u"Operatore", 123},
                             {u"Componente", 1},
                             {u"Prov", u"015"},
                             {u"Domanda", n},
                             {u"IdProgetto", 44},
                             {u"DenominazioneOp", u"FORMAZIONE ESTERO SRL"},
                             {u"TipoOper", u"01"},
                             {u"CodFisc", u"01234567890"},
                             {u"PIVA", u"01234567890"},
                             {u"Corrispondenza", 1},
                             {u"LegNome", u"ROSSI MARIO"},
                             {u"LegComNasc", u"MILANO"},
                             {u"LegProvNasc", u"MI"},
                             {u"LegGGNasc", u"05"},
                             {u"LegMMNasc", u"04"},
                             {u"LegAAAANasc", u"1970"},
                             {u"DenomPFP", u"A1, A2 e A3"},
                             {u"ATIATS", u"S"},
                             {u"DimAzienda", u"M"},
                             {u"NumAddetti", 15},
                             {u"Cap", u"20100"},
                             {u"Tel", u"02123"},
                             {u"EMail", u"sede@esempio.it"},
                             {u"PECSL", u"sede@pec.esempio.it"},
                             {u"Riferimento", u"BIANCHI"},
                             {u"P_DomPrece", u"12"},
                             {u"DomandaStampata", n == 7 && trasmessa},
                             {u"DomandaTrasmessa", n == 7 && trasmessa}});
        for (int op : {1, 2, 3}) {
            ins(u"PromotoriSostenitori_Oper", {{u"GrupOpe", u"B"},
                                               {u"Operatore", op},
                                               {u"Denominazione", op == 1 ? u"PROMOTORE" : u"SOSTENITORE"},
                                               {u"CodFisc", u"CF"},
                                               {u"Corrispondenza", 1}});
            ins(u"PromotoriSostenitori_Compo", {{u"GrupOpe", u"B"},
                                                {u"Operatore", op},
                                                {u"Componente", 1},
                                                {u"TipoCompo", u"SL"},
                                                {u"Denominazione", u"SEDE"},
                                                {u"Indirizzo", u"VIA"}});
        }
        ins(u"SchedePromotoriSostenitori", {{u"NumDoma", 7},
                                            {u"GrupOpe", u"B"},
                                            {u"Operatore", 1},
                                            {u"Promotore", true},
                                            {u"Corrispondenza", 1},
                                            {u"Email", u"promotore@esempio.it"},
                                            {u"Riferimento", u"VERDI"}});
        ins(u"SchedePromotoriSostenitori", {{u"NumDoma", 7}, {u"GrupOpe", u"B"}, {u"Operatore", 2}});
        ins(u"SchedePromotoriSostenitori", {{u"NumDoma", 6}, {u"GrupOpe", u"B"}, {u"Operatore", 3}});
        ins(u"Operatori", {{u"GrupOpe", u"C"}, {u"Operatore", 9}, {u"Denominazione", u"AZIENDA"}});
        ins(u"Componenti",
            {{u"GrupOpe", u"C"}, {u"Operatore", 9}, {u"Componente", 3}, {u"Denominazione", u"C3"}});
        ins(u"CorsiOperAtt", {{u"NumDoma", 7},
                              {u"GrupOpe", u"A"},
                              {u"Operatore", 123},
                              {u"Capofila", true},
                              {u"Componente", 1}});
        ins(u"CorsiOperAtt", {{u"NumDoma", 7},
                              {u"GrupOpe", u"C"},
                              {u"Operatore", 9},
                              {u"Capofila", false},
                              {u"Componente", 3}});
        ins(u"SchedePFA", {{u"NumDoma", 7},
                           {u"PFA", u"0001"},
                           {u"DenPFA", u"PIANO"},
                           {u"COD_AREA", 1},
                           {u"Professionale_Descr", u""}});
        ins(u"SchedePFA_Comuni", {{u"NumDoma", 7}, {u"PFA", u"0001"}, {u"CodComune", u"015146"}});
        ins(u"SchedePFA_ATECO", {{u"NumDoma", 7}, {u"PFA", u"0001"}, {u"ID_ATECO", 5}});
        ins(u"SchedePFA_SediAccreditate", {{u"NumDoma", 7},
                                           {u"GrupOpe", u"A"},
                                           {u"Operatore", 123},
                                           {u"Componente", 1},
                                           {u"PFA", u"0001"}});
        // A second partner and line, so that a deletion is not refused for being the last one.
        ins(u"CorsiPartnerEstero", {{u"NumDoma", 7},
                                    {u"PFA", 1},
                                    {u"GrupOpe", u"A"},
                                    {u"Operatore", 123},
                                    {u"SedeInteressata", 1},
                                    {u"Corso", u"0001"},
                                    {u"Denominazione", u"ALTRO PARTNER"},
                                    {u"CodStato", u"FR"}});
        ins(u"CorsiPropSpese", {{u"NumDoma", 7},
                                {u"SedeInteressata", 1},
                                {u"Corso", u"0001"},
                                {u"CodCentro", 42},
                                {u"CodSpesa", 14},
                                {u"UCS", 50.0},
                                {u"TotaleSpesa", 50.0},
                                {u"posizione", 1}});
        // A partner's country and a line's unit cost, without which no transmission file is made.
        ok = ok && db.exec(u"UPDATE CorsiPartnerEstero SET CodStato = 'DE' WHERE CodStato IS NULL"_s);
        stato.DomandaBloccata = bloccataNelloStato;
        stato.StampaDefinitivaEseguita = bloccataNelloStato;
        stato.ProvCorrente = u"015"_s;
    }

    core::IniFile ini{db.folder()};
    core::UserSettings utente{db.folder() + QStringLiteral("/utente.ini")};
    std::unique_ptr<testsupport::StandInServer> server;
    UtentePeggiore* peggiore = nullptr; // the walk under way, for commands it cannot reach itself

    // The database's folder as the folder of a SERVER installation on a network, with its settings
    // file naming the database: for the commands that close and reopen the connection.
    void installazione() {
        using namespace Qt::StringLiterals;
        ini.setNomeFile(db.folder() + u"/QD58VREL.INI"_s);
        ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"Multiutenza"_s);
        ini.scrivi(u"Installazione"_s, u"Versione"_s, u"SERVER"_s);
        ini.scrivi(u"Installazione"_s, u"PROVIDER"_s, u"QSQLITE"_s);
        ini.scrivi(u"BaseDati"_s, u"Database"_s, db.path());
        ini.scrivi(u"Help"_s, u"FILEHELP"_s, u"QD58VREL.INI"_s);
        ini.scrivi(u"CONNESSIONE"_s, u"NREG"_s, u"https://server.example/nreg.asp"_s);
        servizi.FileINI = &ini;
        stato.TipoInstallazione = u"Multiutenza"_s;
        stato.PercorsoDB = db.path();
        stato.PercorsoProgramma = db.folder() + u'/';
    }

    // The database's folder as the program folder the main window's commands need: the settings
    // file, the templates, the sender's address, and the stand-in server for the send.
    bool programma() {
        using namespace Qt::StringLiterals;
        ini.setNomeFile(db.folder() + u"/QD58VREL.INI"_s);
        servizi.FileINI = &ini;
        servizi.userSettings = &utente;
        stato.PercorsoProgramma = db.folder() + u'/';
        stato.StampaPDF = true;
        utente.setValue(u"E-Mail"_s, u"ufficio@esempio.it"_s);
        server = std::make_unique<testsupport::StandInServer>();
        if (!testsupport::copiaModelli(stato.PercorsoProgramma) || !server->start() ||
            !testsupport::StandInServer::installCa(db.folder()))
            return false;
        server->pointIni(ini.NomeFile());
        server->pointUpload(ini.NomeFile());
        stato.NomeServer = server->baseUrl();
        return true;
    }
};
