/*
 * Fills a test database with one fixed applicant and one application, and names the file and box
 * title that tests compare against. riempi is the entry point: it runs riempiOperatore and then
 * riempiDomanda on the same TestDb. Every insert is chained with "ok &&", so the first insert that
 * fails skips all later ones and the function returns false. All rows are keyed on group A and
 * operator 345. The application's rows also use the number n, which defaults to 12, the number
 * NomeFile carries.
 */
#pragma once

// An applicant with one application of two course editions, as the transmission-file tests and the
// sending tests use it.

#include "TestDb.h"

namespace testsupport {

// The name of application 12's transmission file.
inline const QString NomeFile = QStringLiteral("QD58VREL_12.A345");
// The title of the boxes of the transmission file's creation, before the application's number.
inline const QString TitoloCreazione = QStringLiteral("Creazione file di trasmissione - ");

// Applicant A 345 with its approved project and two sites: the operating site 1 and the legal seat 2.
inline bool riempiOperatore(TestDb& t) {
    // Each later insert is written as "ok = ok && …", so once one fails no further row is written.
    // IdAttivita 7001 is the same value the application row stores as IdProgetto.
    bool ok = t.insert(u"MacrocorsiProp", {{u"GrupOpe", u"A"},
                                           {u"Operatore", 345},
                                           {u"IdAttivita", 7001},
                                           {u"NumProtocollo", u"PG/2019/123"},
                                           {u"Data_Protocollo", u"2019-02-01"},
                                           {u"NumDetermina", u"DET-45"}});
    // Site 1 has only a Tel and no Pref, PrefFax or Fax, so those columns are left unset. Site 2
    // below fills all of them.
    ok = ok && t.insert(u"CorsiCompo", {{u"GrupOpe", u"A"},
                                        {u"Operatore", 345},
                                        {u"Componente", 1},
                                        {u"TipoCompo", u"UL"},
                                        {u"Denominazione", u"Sede di Modena"},
                                        {u"CodComune", u"036023"},
                                        {u"Cap", u"41121"},
                                        {u"Indirizzo", u"Via Emilia 5"},
                                        {u"Tel", u"987654"},
                                        {u"Email", u"mo@fes.it"},
                                        {u"Riferimento", u"Anna Bianchi"}});
    ok = ok && t.insert(u"CorsiCompo", {{u"GrupOpe", u"A"},
                                        {u"Operatore", 345},
                                        {u"Componente", 2},
                                        {u"TipoCompo", u"SL"},
                                        {u"Denominazione", u"Formazione Estera Srl"},
                                        {u"CodComune", u"037006"},
                                        {u"Cap", u"40121"},
                                        {u"Indirizzo", u"Via Indipendenza 10"},
                                        {u"Pref", u"051"},
                                        {u"Tel", u"123456"},
                                        {u"PrefFax", u"051"},
                                        {u"Fax", u"654321"},
                                        {u"Email", u"info@fes.it"},
                                        {u"Riferimento", u"Mario Rossi"}});
    return ok;
}

// Application n of applicant A 345: two editions, one at each site, one foreign partner each, one
// other subject whose role spans two lines.
inline bool riempiDomanda(TestDb& t, qint32 n) {
    // DomandaTrasmessa is not set here, so whatever Banco::trasmessa reads before a send comes
    // from the table's own definition.
    bool ok = t.insert(u"Domande", {{u"NumDoma", n},
                                    {u"GrupOpe", u"A"},
                                    {u"Operatore", 345},
                                    {u"Prov", u"BO"},
                                    {u"Domanda", 1},
                                    {u"IdProgetto", 7001},
                                    {u"SottoFase", 2},
                                    {u"Corrispondenza", 2}});
    // Edition 0002, at site 2, is inserted before edition 0001, so insertion order runs opposite
    // to the course codes. Its subtitle holds a '#', and GI is false with no CodCert.
    ok = ok && t.insert(u"CorsiProp", {{u"NumDoma", n},
                                       {u"PFA", 1},
                                       {u"GrupOpe", u"A"},
                                       {u"Operatore", 345},
                                       {u"SedeInteressata", 2},
                                       {u"Corso", u"0002"},
                                       {u"idMacrocorso", 8102},
                                       {u"DenCorso", u"Cucina regionale"},
                                       {u"DenSottotitolo", u"Livello #2"},
                                       {u"CodAsse", u"IV"},
                                       {u"CodMisura", u"12"},
                                       {u"CodAzione", u"03"},
                                       {u"CodStato", u"FR"},
                                       {u"CodDest", 2},
                                       {u"GI", false},
                                       {u"NumAll3", 10},
                                       {u"CostoTotale", 250.25}});
    // Edition 0001, at site 1, is the only edition with CodCert set and GI true. All the expense
    // rows and the other subject also belong to it.
    ok = ok && t.insert(u"CorsiProp", {{u"NumDoma", n},
                                       {u"PFA", 1},
                                       {u"GrupOpe", u"A"},
                                       {u"Operatore", 345},
                                       {u"SedeInteressata", 1},
                                       {u"Corso", u"0001"},
                                       {u"idMacrocorso", 8101},
                                       {u"DenCorso", u"Tecniche di saldatura"},
                                       {u"CodAsse", u"IV"},
                                       {u"CodMisura", u"12"},
                                       {u"CodAzione", u"02"},
                                       {u"CodStato", u"DE"},
                                       {u"CodDest", 1},
                                       {u"CodCert", 3},
                                       {u"GI", true},
                                       {u"NumAll3", 14},
                                       {u"CostoTotale", 1500.0}});
    // The lambda fixes NumDoma, PFA 1, site 1 and course 0001, so every expense belongs to edition
    // 0001 and edition 0002 gets none. The db::Value parameters let a caller pass {} for a column
    // with no value.
    const auto spesa = [&](int centro, int codice, db::Value giorni, db::Value ore, db::Value dest,
                           db::Value ucs, db::Value totale) {
        return t.insert(u"CorsiPropSpese", {{u"NumDoma", n},
                                            {u"PFA", 1},
                                            {u"SedeInteressata", 1},
                                            {u"Corso", u"0001"},
                                            {u"CodCentro", centro},
                                            {u"CodSpesa", codice},
                                            {u"Giorni", giorni},
                                            {u"Ore", ore},
                                            {u"Dest", dest},
                                            {u"UCS", ucs},
                                            {u"TotaleSpesa", totale}});
    };
    // The total 5025.0 equals 10 days × 37.5 hours × 13.4, and 37.5 and 13.4 give non-integer
    // values.
    ok = ok && spesa(42, 32, 10, 37.5, 12, 13.4, 5025.0);
    // Giorni and Ore are passed as empty db::Value; the total 240.0 equals 12 × 20.0.
    ok = ok && spesa(42, 14, {}, {}, 12, 20.0, 240.0);
    // 0.1 + 0.2 in double is 0.30000000000000004, not exactly 0.3. The total 3.0000000000000004 is
    // that value times 10 (5 × 2), so both stored numbers carry binary rounding error.
    ok = ok && spesa(42, 28, 5, {}, 2, 0.1 + 0.2, 3.0000000000000004);
    // Never in the file: another centre, and a code outside the twelve blocks.
    ok = ok && spesa(41, 33, 1, 1.0, 1, 1.0, 1.0);
    ok = ok && spesa(42, 8, 1, 1.0, 1, 1.0, 1.0);
    // The partner of edition 0002 has a name with 'Š', a character that lies outside Latin-1.
    ok = ok && t.insert(u"CorsiPartnerEstero", {{u"NumDoma", n},
                                                {u"PFA", 1},
                                                {u"GrupOpe", u"A"},
                                                {u"Operatore", 345},
                                                {u"SedeInteressata", 2},
                                                {u"Corso", u"0002"},
                                                {u"Denominazione", u"Cuisine Šukasz"},
                                                {u"CodStato", u"FR"},
                                                {u"Citta", u"Lyon"},
                                                {u"Indirizzo", u"Rue de la Paix 3"},
                                                {u"Telefono", u"0033412345"},
                                                {u"Fax", u"0033412346"},
                                                {u"Email", u"contact@cuisine.fr"},
                                                {u"PersonaRif", u"Paul Dupont"}});
    // The partner of edition 0001 has no Fax. Its text uses 'ü' and 'ß', which are inside Latin-1.
    ok = ok && t.insert(u"CorsiPartnerEstero", {{u"NumDoma", n},
                                                {u"PFA", 1},
                                                {u"GrupOpe", u"A"},
                                                {u"Operatore", 345},
                                                {u"SedeInteressata", 1},
                                                {u"Corso", u"0001"},
                                                {u"Denominazione", u"Schweiss GmbH"},
                                                {u"CodStato", u"DE"},
                                                {u"Citta", u"München"},
                                                {u"Indirizzo", u"Hauptstraße 1"},
                                                {u"Telefono", u"0049891234"},
                                                {u"Email", u"info@schweiss.de"},
                                                {u"PersonaRif", u"Hans Müller"}});
    // There is only one other subject, tied to edition 0001. Its AttivitaSvolta holds a CR LF pair
    // inside the value, so the text spans two lines.
    ok = ok && t.insert(u"SoggettiInteressati", {{u"NumDoma", n},
                                                 {u"GrupOpe", u"A"},
                                                 {u"Operatore", 345},
                                                 {u"SedeInteressata", 1},
                                                 {u"Corso", u"0001"},
                                                 {u"Denominazione", u"Camera di commercio italo-tedesca"},
                                                 {u"Cod_Stato", u"DE"},
                                                 {u"Citta", u"Berlino"},
                                                 {u"Indirizzo", u"Unter den Linden 5"},
                                                 {u"EMail", u"info@ahk.de"},
                                                 {u"AttivitaSvolta", u"Ospitalità\r\ne tutoraggio"}});
    return ok;
}

// Because of the short-circuit, a failure in riempiOperatore leaves the application rows
// unwritten. The default n of 12 matches NomeFile and the application number Banco sets in
// AppState.
inline bool riempi(TestDb& t, qint32 n = 12) {
    return riempiOperatore(t) && riempiDomanda(t, n);
}

} // namespace testsupport
