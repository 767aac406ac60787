/*
 * Builds, on top of AmbienteOperatore, the data an applicant test starts from: reference tables
 * (provinces, municipalities, foreign states, operator types, economic activities), two sites and
 * a CorsiOper row for operator A-123, and by default application 7. Every row goes in through the
 * base's insert helpers before apri() runs. The constructor then sets the current name and
 * province in `stato`. Tests read and change that shared `stato`, and add rows of their own on
 * top.
 */
#pragma once

#include "AmbienteOperatore.h"

#include <QTest>

// One application (NumDoma 7) of operator A-123 with its registry rows, reference tables with
// a few municipalities and states, and the data designer open on it: the setting that the
// applicant sheet, the pickers and the summaries work in.
struct AmbienteDomanda : testsupport::AmbienteOperatore {
    // With `conDomanda` false, every reference row, both sites and the CorsiOper row are still
    // inserted; only the Domande row 7 is left out.
    explicit AmbienteDomanda(bool conDomanda = true) {
        using namespace Qt::StringLiterals;
        using db::Value;
        // Province codes 015, 058 and 066 pair with the abbreviations MI, RM and AQ; the name
        // "L'AQUILA" carries an apostrophe inside a quoted literal.
        insProvincia(u"015", u"MILANO", u"MI");
        insProvincia(u"058", u"ROMA", u"RM");
        insProvincia(u"066", u"L'AQUILA", u"AQ");
        // Each municipality's third argument is its province code and matches the first three
        // digits of its own code (015146 → 015). SANT'ANNA appears twice, under 066 and 015, and
        // SANTA MARINELLA shares its first letters, so a lookup by name alone matches more than
        // one row.
        insComune(u"015146", u"MILANO", u"015", u"20100");
        insComune(u"058091", u"ROMA", u"058", u"00100");
        insComune(u"066091", u"SANT'ANNA", u"066", u"67100");
        insComune(u"015210", u"SANT'ANNA", u"015", u"20010");
        insComune(u"058001", u"SANTA MARINELLA", u"058", u"00058");
        // Two state names start with "COSTA", and one holds an apostrophe.
        ins(u"StatiEsteri", {{u"CodStato", u"FR"}, {u"DenomStato", u"FRANCIA"}});
        ins(u"StatiEsteri", {{u"CodStato", u"CI"}, {u"DenomStato", u"COSTA D'AVORIO"}});
        ins(u"StatiEsteri", {{u"CodStato", u"AT"}, {u"DenomStato", u"AUSTRIA"}});
        ins(u"StatiEsteri", {{u"CodStato", u"CR"}, {u"DenomStato", u"COSTA RICA"}});
        // Group A has two operator types (01, 02) and group B has one, so a list filtered by group
        // A shows two entries.
        ins(u"TipoOper", {{u"GrupOpe", u"A"}, {u"TipoOper", u"01"}, {u"Descrizione", u"ENTE DI FORMAZIONE"}});
        ins(u"TipoOper", {{u"GrupOpe", u"A"}, {u"TipoOper", u"02"}, {u"Descrizione", u"UNIVERSITA'"}});
        ins(u"TipoOper", {{u"GrupOpe", u"B"}, {u"TipoOper", u"09"}, {u"Descrizione", u"ALTRO GRUPPO"}});
        ins(u"AttEcono", {{u"AttEcono", 80}, {u"Descrizione", u"ISTRUZIONE"}});
        ins(u"AttEcono", {{u"AttEcono", 85}, {u"Descrizione", u"SANITA'"}});
        // Seat 1 of A-123 is type SL in MILANO (015146) and seat 2 is type SO in ROMA (058091).
        insSede(u"A", 123, 1, u"SL", u"FORMAZIONE ESTERO SRL", u"015146", u"VIA ROMA 1");
        insSede(u"A", 123, 2, u"SO", u"SEDE OPERATIVA", u"058091", u"VIA APPIA 5");
        // CodFisc here is 01234567890 while application 7 holds "CF-VECCHIO", so the operator
        // record and the application disagree on that one field.
        ins(u"CorsiOper", {{u"GrupOpe", u"A"},
                           {u"Operatore", 123},
                           {u"Denominazione", u"FORMAZIONE ESTERO SRL"},
                           {u"TipoOper", u"01"},
                           {u"CodFisc", u"01234567890"},
                           {u"Corrispondenza", 1},
                           {u"PIVA", u"01234567890"}});
        // Prov 015 and DenominazioneOp equal the values set in `stato` below. AttEcono 80 is the
        // ISTRUZIONE row and the birthplace MILANO/MI matches inserted rows. ATIATS is 'N', so
        // tests that need a temporary association set it to 'S' themselves.
        if (conDomanda)
            ins(u"Domande", {{u"NumDoma", 7},
                             {u"GrupOpe", u"A"},
                             {u"Operatore", 123},
                             {u"Prov", u"015"},
                             {u"Domanda", 2},
                             {u"IdProgetto", 44},
                             {u"DenominazioneOp", u"FORMAZIONE ESTERO SRL"},
                             {u"TipoOper", u"01"},
                             {u"CodFisc", u"CF-VECCHIO"},
                             {u"PIVA", u"01234567890"},
                             {u"Corrispondenza", 1},
                             {u"LegNome", u"ROSSI MARIO"},
                             {u"LegComNasc", u"MILANO"},
                             {u"LegProvNasc", u"MI"},
                             {u"LegGGNasc", u"05"},
                             {u"LegMMNasc", u"04"},
                             {u"LegAAAANasc", u"1970"},
                             {u"ContIBAN", u"IT60X0542811101000000123456"},
                             {u"ContDesBanca", u"BANCA UNO"},
                             {u"ContAge", u"12"},
                             {u"ContIndirAge", u"VIA DANTE 2"},
                             {u"ContNumCC", u"998877"},
                             {u"ContIntCC", u"FORMAZIONE ESTERO"},
                             {u"ProvCCIAA", u"MI"},
                             {u"CodCCIAA", u"1234567"},
                             {u"AnnoCCIAA", u"1999"},
                             {u"AttEcono", 80},
                             {u"DenomPFP", u"A1, A2 e A3"},
                             {u"Fase", 1},
                             {u"ATIATS", u"N"},
                             {u"DimAzienda", u"M"},
                             {u"NumAddetti", 15},
                             {u"Cap", u"20100"}});
        // apri() runs only after every row above is in place.
        apri();
        // These are assigned after apri(), so they are the values in `stato` when the constructor
        // returns, whatever apri() left there.
        stato.DenominazioneOPCorrente = u"FORMAZIONE ESTERO SRL"_s;
        stato.ProvCorrente = u"015"_s;
    }
};
