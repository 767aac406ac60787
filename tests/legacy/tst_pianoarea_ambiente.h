/*
 * Builds the shared fixture for the area-plan tests: the constructor fills the reference tables
 * and opens the designer. Small helpers then add rows for application 7 under plan code "0001", so
 * each test states exactly what is already stored before a sheet opens. Every helper returns the
 * insert's result, which lets tests wrap it in QVERIFY.
 */
#pragma once

#include "AmbienteOperatore.h"

#include <QTest>

// Application 7 of operator A-123 and the reference lists the area plan's pickers show:
// municipalities of two regions (ROMA is outside the own region '01'), three activity groups and
// the sites of two operators, names with apostrophes among them. The data designer is open on it.
struct AmbientePianoArea : testsupport::AmbienteOperatore {
    // Provinces carry the region code and municipalities name their province, so a municipality's
    // region follows from its province row; MILANO and SANT'AMBROGIO both hang on province 015.
    AmbientePianoArea() {
        insProvincia(u"015", u"MILANO", u"MI", u"01");
        insProvincia(u"066", u"L'AQUILA", u"AQ", u"01");
        insProvincia(u"058", u"ROMA", u"RM", u"02");
        insComune(u"015146", u"MILANO", u"015", u"20100");
        insComune(u"066091", u"SANT'ANNA", u"066", u"67100");
        insComune(u"015210", u"SANT'AMBROGIO", u"015", u"20010");
        insComune(u"058091", u"ROMA", u"058", u"00100");
        ins(u"DB_T_ATECO_2002",
            {{u"ID_ATECO", 3}, {u"COD_GRUPPO", u"B05"}, {u"DESCR_GRUPPO", u"ESTRAZIONE D'ARGILLA"}});
        ins(u"DB_T_ATECO_2002",
            {{u"ID_ATECO", 7}, {u"COD_GRUPPO", u"A01"}, {u"DESCR_GRUPPO", u"AGRICOLTURA"}});
        ins(u"DB_T_ATECO_2002",
            {{u"ID_ATECO", 12}, {u"COD_GRUPPO", u"C10"}, {u"DESCR_GRUPPO", u"INDUSTRIE ALIMENTARI"}});
        // Operator A-123 has components 1 and 2 and operator B-9 has component 1, three seats in
        // all; the tests use B-9 as the seat of another operator.
        insSede(u"A", 123, 1, u"SL", u"FORMAZIONE ESTERO SRL", u"015146", u"VIA ROMA 1");
        insSede(u"A", 123, 2, u"SO", u"SEDE OPERATIVA", u"066091", u"VIA APPIA 5");
        insSede(u"B", 9, 1, u"SL", u"L'OFFICINA SRL", u"015210", u"VIA DANTE 2");
        apri();
        // This name matches component 1 of A-123, the seat the picker lists first.
        stato.DenominazioneOPCorrente = QStringLiteral("FORMAZIONE ESTERO SRL");
    }

    // Counts only application 7's rows of the given table, whatever plan they belong to.
    qint64 righe(const QString& tabella) const { return conta(tabella, QStringLiteral("NumDoma=7")); }

    // A saved plan of application 7 with its lists.
    bool piano(int area, const QString& nome = QStringLiteral("PIANO"), const QString& descrizione = {}) {
        // The tests pass area 0 for a plan without an area; the description stays empty unless
        // given, as for the non-professional areas.
        return db.insert(u"SchedePFA", {{u"NumDoma", 7},
                                        {u"PFA", u"0001"},
                                        {u"DenPFA", nome},
                                        {u"COD_AREA", area},
                                        {u"Professionale_Descr", descrizione}});
    }
    // Each link row carries NumDoma 7 and PFA "0001", the keys of the plan row that piano()
    // writes.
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
    // Each course counts NumAll 10 towards the totals. a11 defaults to 1000.0 and may be passed as
    // a null db::Value, which the totals test expects to add nothing to the amount.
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
