/*
 * Builds the shared fixture for the sheet 13 tests. It fills the reference tables, the plan with
 * its macrocourses and their template expense lines, and four editions of application 7 with their
 * dependent rows. Rows added through the base's `ins` come first, then each `edizione` call, then
 * `apri()`, then the context fields. `edizione` chains its inserts on `ok`, so the first failed
 * insert skips every later one and leaves `ok` false. Every test checks `ok` before it opens a
 * sheet.
 */
#pragma once

#include "AmbienteOperatore.h"

#include <QTest>

// The sheet's title and the box of an application printed in final form.
inline const QString kCorsi = QStringLiteral("Corsi proposti");
inline const QString kBloccata =
    QStringLiteral("Domanda già stampata in definitivo\r\nNon sarà possibile modificarne i dati");

// Application 7 of operator A-123 on plan 44, whose macrocourses have ids of 3, 5 and 7 digits;
// axis 3 with measure 01 and its actions 01 (with a training activity) and 02 (without), two
// countries, two certifications, two recipient types; three editions at site 1 (0001, 0002,
// 0003) and one at site 2 (0004), each with an expense line, a partner intermediary and a
// subject; each edition's line follows its counts.
struct Ambiente13 : testsupport::AmbienteOperatore {
    // The base's `apri()` is called only once all rows are in place, and the current operator,
    // plan and site are set after it.
    Ambiente13() {
        using namespace Qt::StringLiterals;
        ins(u"Asse", {{u"CodAsse", u"3"}, {u"DesAsse", u"ASSE TRE"}});
        ins(u"Misura", {{u"CodAsse", u"3"}, {u"CodMisura", u"01"}, {u"DesMisura", u"MOBILITA"}});
        ins(u"Azione", {{u"CodAsse", u"3"},
                        {u"CodMisura", u"01"},
                        {u"CodAzione", u"01"},
                        {u"DesAzione", u"TIROCINIO"},
                        {u"Percorso", u"Tirocinio"},
                        {u"DescDurata2", u"Attività formativa"}});
        ins(u"Azione", {{u"CodAsse", u"3"},
                        {u"CodMisura", u"01"},
                        {u"CodAzione", u"02"},
                        {u"DesAzione", u"VISITA"},
                        {u"Percorso", u"Visita"}});
        ins(u"Destin", {{u"CodDest", 7}, {u"DesDest", u"GIOVANI"}});
        ins(u"Destin", {{u"CodDest", 8}, {u"DesDest", u"ADULTI"}});
        // Action 01 accepts recipient types 7 and 8, while action 02 accepts only 8. The editions
        // use type 8, so a switch to action 02 elsewhere still leaves a valid recipient type.
        for (auto [az, dest] : {std::pair{u"01", 7}, {u"01", 8}, {u"02", 8}})
            ins(u"AzioneDestin",
                {{u"CodAsse", u"3"}, {u"CodMisura", u"01"}, {u"CodAzione", az}, {u"CodDest", dest}});
        ins(u"Certif", {{u"CodCert", 1}, {u"DesCert", u"FREQUENZA"}});
        ins(u"Certif", {{u"CodCert", 2}, {u"DesCert", u"QUALIFICA"}});
        ins(u"SpeseViaggi", {{u"CodStato", u"DE"}, {u"DesStato", u"GERMANIA"}});
        ins(u"SpeseViaggi", {{u"CodStato", u"FR"}, {u"DesStato", u"FRANCIA"}});
        // This is the plan row that the macrocourses name through `IdCorsoPrincipale`, and its id
        // 44 matches `IdProgettoCorrente`.
        ins(u"MacrocorsiProp", {{u"IdAttivita", 44}, {u"TipoAttivita", u"P"}});
        // The editions point to 12345. The tests insert new editions from 123 and move existing
        // ones to 1234567, so the three sizes of id are all exercised.
        for (auto [id, progr] : {std::pair{123, 1}, {12345, 2}, {1234567, 3}})
            ins(u"MacrocorsiProp", {{u"IdAttivita", id},
                                    {u"TipoAttivita", u"M"},
                                    {u"IdCorsoPrincipale", 44},
                                    {u"ProgrAttivita", progr},
                                    {u"ProgrAccorp", 1},
                                    {u"DenCorso", u"MACRO"},
                                    {u"CodAsse", u"3"},
                                    {u"CodMisura", u"01"},
                                    {u"CodAzione", u"01"},
                                    {u"CodStato", u"FR"},
                                    {u"CodCert", 2},
                                    {u"CodDest", 8},
                                    {u"GI", true}});
        // One expense item counted by the recipients' box, and each macrocourse's template line of it.
        ins(u"CentroCostoSpesa",
            {{u"CodCentro", 1}, {u"CodSpesa", 1}, {u"DescrSpesa", u"VITTO"}, {u"Dest", u"0"}});
        // Each template line has UCS 20, 2 hours and 1 week. The tests expect 480 for a new
        // edition of macrocourse 123 with 12 recipients, which is 12 × 20 × 2 × 1.
        for (int id : {123, 12345, 1234567})
            ins(u"MacrocorsiPropSpese", {{u"IdAttivita", id},
                                         {u"CodCentro", 1},
                                         {u"CodSpesa", 1},
                                         {u"UCS", 20.0},
                                         {u"Ore", 2.0},
                                         {u"Sett", 1.0}});
        // Site 1 holds three editions, so a sheet opened there shows 0001 and moves on to 0002.
        // Site 2 holds only 0004, the application's highest code, and the tests expect the next
        // edition inserted to take 0005.
        edizione(1, u"0001"_s, u"PRIMA"_s);
        edizione(1, u"0002"_s, u"SECONDA"_s);
        edizione(1, u"0003"_s, u"TERZA"_s);
        edizione(2, u"0004"_s, u"ALTROVE"_s);
        apri();
        stato.DenominazioneOPCorrente = u"FORMAZIONE ESTERO SRL"_s;
        stato.IdProgettoCorrente = 44;
        // Site 1 is the default; tests that work on 0004 switch this to "2" before opening the
        // sheet.
        stato.SedeCorrente = u"1"_s;
    }

    // An edition that passes every check of the earlier sheet, with its dependent rows.
    void edizione(int sede, const QString& corso, const QString& nome) {
        using namespace Qt::StringLiterals;
        // The counts add up: 10 recipients, 1 tutor and 0 escorts give a total of 11.
        // `CostoTotale` of 100 equals the single expense line's total, so counts, line and total
        // agree from the start. The combination of action 01 with recipient type 8 is one of the
        // `AzioneDestin` rows. `NumAll1` of 1 is what keeps the shown total at 1 while the
        // recipients box is empty.
        ok = ok && db.insert(u"CorsiProp", {{u"NumDoma", 7},
                                            {u"PFA", 1},
                                            {u"GrupOpe", u"A"},
                                            {u"Operatore", 123},
                                            {u"SedeInteressata", sede},
                                            {u"Corso", corso},
                                            {u"idMacrocorso", 12345},
                                            {u"CodQualif", u""},
                                            {u"DenCorso", nome},
                                            {u"DenSottotitolo", u"SOTTO"},
                                            {u"ProgrCodMacrocorso", u"KEEP"},
                                            {u"NumProtPiano", u"P/1"},
                                            {u"FasciaKM", u"100-499"},
                                            {u"NumGGviaggio", 2},
                                            {u"NumAllSostLing", 3},
                                            {u"CodAsse", u"3"},
                                            {u"CodMisura", u"01"},
                                            {u"CodAzione", u"01"},
                                            {u"CodStato", u"FR"},
                                            {u"CodDest", 8},
                                            {u"CodCert", 2},
                                            {u"GI", false},
                                            {u"SL", true},
                                            {u"pre", false},
                                            {u"NumAll0", 10},
                                            {u"NumAll1", 1},
                                            {u"NumAll2", 0},
                                            {u"NumAll3", 11},
                                            {u"DurataAnnOre", 4},
                                            {u"DurataAnnOreFAD", 2},
                                            {u"Percorso", u"S"},
                                            {u"Bando", u""},
                                            {u"Autorita", u""},
                                            {u"Misura", u""},
                                            {u"DataPresentazione", u""},
                                            {u"DataScadenza", u""},
                                            {u"CostoTotale", 100.0},
                                            {u"chkPOC_0", true},
                                            {u"chkPOC_4", false},
                                            {u"chkPOC_5", true},
                                            {u"EstremiAccordo", u""}});
        // Each edition starts with exactly one partner, in France like the edition itself. The
        // name "INTERMEDIARIO" is what the duplicate-name case types again.
        ok = ok && db.insert(u"PartnerIntermediario", {{u"NumDoma", 7},
                                                       {u"GrupOpe", u"A"},
                                                       {u"Operatore", 123},
                                                       {u"SedeInteressata", sede},
                                                       {u"Corso", corso},
                                                       {u"Denominazione", u"INTERMEDIARIO"},
                                                       {u"Cod_Stato", u"FR"}});
        // Each edition starts with exactly one subject. Its name "SOGGETTO" is the duplicate case
        // for the subjects dialog.
        ok = ok && db.insert(u"SoggettiInteressati", {{u"NumDoma", 7},
                                                      {u"SedeInteressata", sede},
                                                      {u"Corso", corso},
                                                      {u"Denominazione", u"SOGGETTO"}});
        // The line's `Dest` of 10 follows `NumAll0`, and its total of 100 is 10 × 10 UCS × 1 hour.
        // Typing 5 recipients is expected to give 50, and 7 to give 70.
        ok = ok && db.insert(u"CorsiPropSpese", {{u"NumDoma", 7},
                                                 {u"SedeInteressata", sede},
                                                 {u"Corso", corso},
                                                 {u"CodCentro", 1},
                                                 {u"CodSpesa", 1},
                                                 {u"Ore", 1.0},
                                                 {u"UCS", 10.0},
                                                 {u"Dest", 10},
                                                 {u"TotaleSpesa", 100.0},
                                                 {u"posizione", 1}});
    }
};
