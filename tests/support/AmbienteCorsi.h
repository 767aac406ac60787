/*
 * Builds a database holding the axis, measure, action, destination, country, distance-band and
 * macrocourse codes that its editions use, on top of the operator environment. The constructor
 * writes those rows through ins(), adds three editions through edizione(), and only then calls
 * apri(), so the data designer opens on all of them. Every insert is chained on ok, so the first
 * failing row leaves ok false and skips every later one; a test should check ok before relying on
 * the rows. The three editions share one content and differ only in site, course code and name.
 */
#pragma once

#include "AmbienteOperatore.h"

#include <QTest>

// Application 7 of operator A-123 (plan 44 with macrocourses 15 and 5), the classification of
// axis 3.10IV.12 measure 03 with its actions A1, A2 and A3, two countries and a distance band, and
// three editions on two sites: 0001 and 0003 at site 1, 0002 at site 2. The data designer is
// open on it and the state names site 1.
struct AmbienteCorsi : testsupport::AmbienteOperatore {
    using Row = testsupport::TestDb::Row;

    AmbienteCorsi() {
        using namespace Qt::StringLiterals;
        ins(u"Asse", {{u"CodAsse", u"3.10IV.12"}, {u"DesAsse", u"ASSE DIECI"}});
        ins(u"Misura", {{u"CodAsse", u"3.10IV.12"}, {u"CodMisura", u"03"}, {u"DesMisura", u"MISURA TRE"}});
        // Each pair binds az to an action code and des to its description: actions 01, 02 and 03
        // of measure 03.
        for (auto [az, des] : {std::pair{u"01", u"TIROCINIO"}, {u"02", u"CORSO"}, {u"03", u"VISITA"}})
            ins(u"Azione",
                {{u"CodAsse", u"3.10IV.12"}, {u"CodMisura", u"03"}, {u"CodAzione", az}, {u"DesAzione", des}});
        ins(u"Destin", {{u"CodDest", 7}, {u"DesDest", u"GIOVANI"}});
        ins(u"Destin", {{u"CodDest", 8}, {u"DesDest", u"ADULTI"}});
        // Links actions to destinations: 01 to 7, 02 to both 7 and 8, 03 to 8. The editions use
        // action 02 with destination 8, which is one of these pairs.
        for (auto [az, dest] : {std::pair{u"01", 7}, {u"02", 7}, {u"02", 8}, {u"03", 8}})
            ins(u"AzioneDestin",
                {{u"CodAsse", u"3.10IV.12"}, {u"CodMisura", u"03"}, {u"CodAzione", az}, {u"CodDest", dest}});
        // The two countries; every edition goes to FR.
        ins(u"dbVrelSostegniE1", {{u"Paese", u"DE"}, {u"Denom", u"GERMANIA"}});
        ins(u"dbVrelSostegniE1", {{u"Paese", u"FR"}, {u"Denom", u"FRANCIA"}});
        // The single distance band, the one each edition names, with its amount 275.0.
        ins(u"dbVrelViaggiE3", {{u"FasciaKM", u"100-499"}, {u"Importo", 275.0}});
        // Plan 44, of type P, which becomes the current project below and is the principal course
        // of both macrocourses.
        ins(u"MacrocorsiProp", {{u"IdAttivita", 44}, {u"TipoAttivita", u"P"}});
        ins(u"MacrocorsiProp", {{u"IdAttivita", 15},
                                {u"TipoAttivita", u"M"},
                                {u"IdCorsoPrincipale", 44},
                                {u"ProgrAttivita", 1},
                                {u"ProgrAccorp", 1},
                                {u"DenCorso", u"CUCINA"}});
        // Macrocourse 5 is second under plan 44. Each edition carries its ProgrAttivita 2 and
        // ProgrAccorp 1 as the texts "2" and "1".
        ins(u"MacrocorsiProp", {{u"IdAttivita", 5},
                                {u"TipoAttivita", u"M"},
                                {u"IdCorsoPrincipale", 44},
                                {u"ProgrAttivita", 2},
                                {u"ProgrAccorp", 1},
                                {u"DenCorso", u"MECCANICA"}});
        // Site 1 gets 0001 and 0003 and site 2 gets 0002, so two of the three editions lie at the
        // current site 1.
        edizione(1, u"0001"_s, u"PRIMA"_s);
        edizione(2, u"0002"_s, u"SECONDA"_s);
        edizione(1, u"0003"_s, u"TERZA"_s);
        // Called only after every row is written, since apri() opens the designer on the rows
        // written so far. It also makes application 7 of operator A 123 current.
        apri();
        // apri() does not set these fields, so setting them after it keeps them.
        stato.DenominazioneOPCorrente = u"FORMAZIONE ESTERO SRL"_s;
        stato.IdProgettoCorrente = 44;
        stato.SedeCorrente = u"1"_s;
    }

    // A complete edition of action A2, macrocourse 5, to France.
    void edizione(int sede, const QString& corso, const QString& nome) {
        // The edition row is keyed by NumDoma 7, the site and the course code. Its classification
        // values (3.10IV.12, 03, 02, destination 8, FR, 100-499, macrocourse 5) are all rows the
        // constructor writes before calling edizione().
        ok = ok && db.insert(u"CorsiProp", {{u"NumDoma", 7},
                                            {u"PFA", 1},
                                            {u"GrupOpe", u"A"},
                                            {u"Operatore", 123},
                                            {u"SedeInteressata", sede},
                                            {u"Corso", corso},
                                            {u"idMacrocorso", 5},
                                            {u"DenCorso", nome},
                                            {u"DenSottotitolo", u"SOTTO"},
                                            {u"ProgrCodMacrocorso", u"2"},
                                            {u"ProgrAccMacrocorso", u"1"},
                                            {u"NumProtPiano", u"P1"},
                                            {u"DataProtPiano", u"01/02/2024"},
                                            {u"CodAsse", u"3.10IV.12"},
                                            {u"CodMisura", u"03"},
                                            {u"CodAzione", u"02"},
                                            {u"CodStato", u"FR"},
                                            {u"FasciaKM", u"100-499"},
                                            {u"NumGGviaggio", 2},
                                            {u"CodDest", 8},
                                            {u"CodCert", 2},
                                            {u"GI", false},
                                            {u"SL", true},
                                            {u"pre", true},
                                            {u"NumAll0", 10},
                                            {u"NumAll1", 1},
                                            {u"NumAll2", 0},
                                            {u"NumAll3", 11},
                                            {u"NumAllSostLing", 0},
                                            {u"DurataAnnOre", 30},
                                            {u"DurataAnnOreFAD", 32},
                                            {u"Percorso", u"S"},
                                            {u"Bando", u"BANDO"},
                                            {u"Autorita", u"REGIONE"},
                                            {u"Misura", u"M1"},
                                            {u"DataPresentazione", u"03/04/2024"},
                                            {u"DataScadenza", u"05/06/2024"},
                                            {u"CostoTotale", 0.0},
                                            {u"chkPOC_0", true},
                                            {u"chkPOC_1", false},
                                            {u"chkPOC_2", true},
                                            {u"EstremiAccordo", u"ACCORDO"}});
        // What the checks of a stored edition want: a partner, a subject, an expense estimate.
        ok = ok && db.insert(u"CorsiPartnerEstero", {{u"NumDoma", 7},
                                                     {u"SedeInteressata", sede},
                                                     {u"Corso", corso},
                                                     {u"Denominazione", u"PARTNER FISSO"}});
        // Keyed by the same NumDoma, site and course as the edition row, as are the partner above
        // and the expense line below.
        ok = ok && db.insert(u"SoggettiInteressati", {{u"NumDoma", 7},
                                                      {u"SedeInteressata", sede},
                                                      {u"Corso", corso},
                                                      {u"Denominazione", u"SOGGETTO FISSO"}});
        ok = ok && db.insert(u"CorsiPropSpese", {{u"NumDoma", 7},
                                                 {u"SedeInteressata", sede},
                                                 {u"Corso", corso},
                                                 {u"CodCentro", 42},
                                                 {u"CodSpesa", 99},
                                                 {u"TotaleSpesa", 100.0},
                                                 {u"posizione", 99}});
    }
};
