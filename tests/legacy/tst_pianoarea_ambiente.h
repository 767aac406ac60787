#pragma once

#include "AmbienteOperatore.h"

#include <QTest>

// Application 7 of operator A-123 and the reference lists the area plan's pickers show:
// municipalities of two regions (ROMA is outside the own region '01'), three activity groups and
// the sites of two operators, names with apostrophes among them. The data designer is open on it.
struct AmbientePianoArea : testsupport::AmbienteOperatore {
    AmbientePianoArea() {
        ins(u"Province",
            {{u"Prov", u"015"}, {u"DesProv", u"MILANO"}, {u"SigProv", u"MI"}, {u"REGIONE", u"01"}});
        ins(u"Province",
            {{u"Prov", u"066"}, {u"DesProv", u"L'AQUILA"}, {u"SigProv", u"AQ"}, {u"REGIONE", u"01"}});
        ins(u"Province",
            {{u"Prov", u"058"}, {u"DesProv", u"ROMA"}, {u"SigProv", u"RM"}, {u"REGIONE", u"02"}});
        ins(u"Comuni", {{u"CodComune", u"015146"},
                        {u"Denominazione", u"MILANO"},
                        {u"Prov", u"015"},
                        {u"Cap", u"20100"}});
        ins(u"Comuni", {{u"CodComune", u"066091"},
                        {u"Denominazione", u"SANT'ANNA"},
                        {u"Prov", u"066"},
                        {u"Cap", u"67100"}});
        ins(u"Comuni", {{u"CodComune", u"015210"},
                        {u"Denominazione", u"SANT'AMBROGIO"},
                        {u"Prov", u"015"},
                        {u"Cap", u"20010"}});
        ins(u"Comuni",
            {{u"CodComune", u"058091"}, {u"Denominazione", u"ROMA"}, {u"Prov", u"058"}, {u"Cap", u"00100"}});
        ins(u"DB_T_ATECO_2002",
            {{u"ID_ATECO", 3}, {u"COD_GRUPPO", u"B05"}, {u"DESCR_GRUPPO", u"ESTRAZIONE D'ARGILLA"}});
        ins(u"DB_T_ATECO_2002",
            {{u"ID_ATECO", 7}, {u"COD_GRUPPO", u"A01"}, {u"DESCR_GRUPPO", u"AGRICOLTURA"}});
        ins(u"DB_T_ATECO_2002",
            {{u"ID_ATECO", 12}, {u"COD_GRUPPO", u"C10"}, {u"DESCR_GRUPPO", u"INDUSTRIE ALIMENTARI"}});
        ins(u"CorsiCompo", {{u"GrupOpe", u"A"},
                            {u"Operatore", 123},
                            {u"Componente", 1},
                            {u"TipoCompo", u"SL"},
                            {u"Denominazione", u"FORMAZIONE ESTERO SRL"},
                            {u"CodComune", u"015146"},
                            {u"Indirizzo", u"VIA ROMA 1"}});
        ins(u"CorsiCompo", {{u"GrupOpe", u"A"},
                            {u"Operatore", 123},
                            {u"Componente", 2},
                            {u"TipoCompo", u"SO"},
                            {u"Denominazione", u"SEDE OPERATIVA"},
                            {u"CodComune", u"066091"},
                            {u"Indirizzo", u"VIA APPIA 5"}});
        ins(u"CorsiCompo", {{u"GrupOpe", u"B"},
                            {u"Operatore", 9},
                            {u"Componente", 1},
                            {u"TipoCompo", u"SL"},
                            {u"Denominazione", u"L'OFFICINA SRL"},
                            {u"CodComune", u"015210"},
                            {u"Indirizzo", u"VIA DANTE 2"}});
        apri();
        stato.DenominazioneOPCorrente = QStringLiteral("FORMAZIONE ESTERO SRL");
    }

    qint64 righe(const QString& tabella) const { return conta(tabella, QStringLiteral("NumDoma=7")); }

    // A saved plan of application 7 with its lists.
    bool piano(int area, const QString& nome = QStringLiteral("PIANO"), const QString& descrizione = {}) {
        return db.insert(u"SchedePFA", {{u"NumDoma", 7},
                                        {u"PFA", u"0001"},
                                        {u"DenPFA", nome},
                                        {u"COD_AREA", area},
                                        {u"Professionale_Descr", descrizione}});
    }
    bool comune(const char16_t* codice) {
        return db.insert(u"SchedePFA_Comuni", {{u"NumDoma", 7}, {u"PFA", u"0001"}, {u"CodComune", codice}});
    }
    bool ateco(int id) {
        return db.insert(u"SchedePFA_ATECO", {{u"NumDoma", 7}, {u"PFA", u"0001"}, {u"ID_ATECO", id}});
    }
    bool sede(const char16_t* grup, int oper, int comp) {
        return db.insert(u"SchedePFA_SediAccreditate", {{u"NumDoma", 7},
                                                        {u"GrupOpe", grup},
                                                        {u"Operatore", oper},
                                                        {u"Componente", comp},
                                                        {u"PFA", u"0001"}});
    }
    bool corso(const char16_t* codice, db::Value a11 = 1000.0) {
        return db.insert(u"CorsiProp", {{u"NumDoma", 7},
                                        {u"PFA", 1},
                                        {u"SedeInteressata", 1},
                                        {u"Corso", codice},
                                        {u"GrupOpe", u"A"},
                                        {u"Operatore", 123},
                                        {u"NumAll0", 10},
                                        {u"NumAll", 10},
                                        {u"DurataAnnOre", 20},
                                        {u"a11_ParamA1", a11},
                                        {u"a11_Ore", 10},
                                        {u"a11_ParamC1", 2}});
    }
};
