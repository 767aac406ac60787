// The tables of the database, in alphabetical order. Column order is part of the contract wherever
// a loader writes "field k into column k" (the reference tables) or a copy goes by position
// (CorsiOper and CorsiCompo into Domande).
#include "data/SchemaBuild.h"

namespace data::schema::build {

namespace {

using T = ColType;

// The expense line layout shared by the stored lines, their work copy and their templates.
QList<Column> expenseLine(bool withEditionKey) {
    // Without the edition key the layout opens at CodCentro; with it, NumDoma, PFA,
    // SedeInteressata and Corso come first and every expense column moves four places later.
    QList<Column> c;
    if (withEditionKey)
        c << i32(u"NumDoma") << i16(u"PFA") << i16(u"SedeInteressata") << txt(u"Corso", 4);
    // posizione closes the shared part. Callers append after it, as CorsiPropSpese does with Sett,
    // so the stored lines, their work copy and the templates agree column for column from
    // CodCentro to posizione.
    c << i16(u"CodCentro") << i16(u"CodSpesa") << txt(u"DescrizioneSpesa", 255) << txt(u"EtiGG", 20)
      << i16(u"Giorni") << txt(u"EtiORE", 20) << dbl(u"Ore") << txt(u"EtiTtutorDest", 100) << i16(u"Dest")
      << txt(u"EtiEuro", 20) << dbl(u"UCS") << txt(u"EtiTotale", 20) << dbl(u"TotaleSpesa")
      << txt(u"Calcolo", 255) << i16(u"posizione");
    return c;
}

QList<Column> actionCodes() {
    // The widths 9, 2 and 2 are also used by the action codes of CorsiProp, MacrocorsiProp and the
    // Prov_ tables, so values copied between them always fit.
    return {txt(u"CodAsse", 9), txt(u"CodMisura", 2), txt(u"CodAzione", 2)};
}

// Shared by CorsiIter and its work copy CorsiIter_App, so the two tables always have the same
// columns in the same order.
QList<Column> iterColumns() {
    return {i32(u"NumDoma"),        i16(u"PFA"),     i16(u"SedeInteressata"), txt(u"Corso", 4),
            txt(u"Argomento", 255), dbl(u"Ore_Teo"), dbl(u"Ore_Pra"),         dbl(u"Ore_FAD"),
            i32(u"Progre")};
}

// Shared by CorsiStrum and CorsiStrum_App in the same way; Progre is last here, as it is in
// iterColumns.
QList<Column> strumColumns() {
    return {i32(u"NumDoma"),          i16(u"PFA"),   i16(u"SedeInteressata"), txt(u"Corso", 4),
            txt(u"Descrizione", 255), dbl(u"Quant"), i32(u"Progre")};
}

// Leaves out PFA, unlike the CorsiIter and CorsiStrum keys, so two CorsiProp rows that differ only
// in PFA clash.
const QStringList editionKey = keys({u"NumDoma", u"SedeInteressata", u"Corso"});

} // namespace

// Builds a new list on every call. A work copy is a separate Table value with the columns and key
// of its stored twin and workTable set, appended just after that twin.
QList<Table> declareTables() {
    QList<Table> t;

    t << table(u"Aree", {i16(u"COD_AREA"), txt(u"Descrizione", 50)}, keys({u"COD_AREA"}));

    t << table(u"Asse", {txt(u"CodAsse", 9), txt(u"DesAsse", 255)}, keys({u"CodAsse"}));

    t << table(u"AttEcono", {i16(u"AttEcono"), txt(u"Descrizione", 255)}, keys({u"AttEcono"}));

    // The three action codes come first, so the key is made of the first three columns and the
    // descriptions follow.
    t << table(u"Azione",
               actionCodes() << txt(u"DesAzione", 255) << txt(u"Percorso", 50) << txt(u"DescDurata2", 255),
               keys({u"CodAsse", u"CodMisura", u"CodAzione"}));

    // Pos is the panel row counted from 0; numeric, so that the grids sort 2 before 10.
    t << table(u"AzioneCentroCostoSpesa",
               actionCodes() << i16(u"CodCentro") << i16(u"CodSpesa") << i16(u"Pos"),
               keys({u"CodAsse", u"CodMisura", u"CodAzione", u"CodCentro", u"CodSpesa"}));

    // Each child table of Azione repeats the full action key and adds one code, so a code can be
    // listed at most once per action.
    t << table(u"AzioneDestin", actionCodes() << i16(u"CodDest"),
               keys({u"CodAsse", u"CodMisura", u"CodAzione", u"CodDest"}));

    // Has the same five-column key as AzioneCentroCostoSpesa and MassimaliPar, so each action,
    // centre and expense code has at most one DestMin and DestMax pair.
    t << table(u"AzioneMassimaliPar",
               actionCodes() << i16(u"CodCentro") << i16(u"CodSpesa") << i16(u"DestMin") << i16(u"DestMax"),
               keys({u"CodAsse", u"CodMisura", u"CodAzione", u"CodCentro", u"CodSpesa"}));

    t << table(u"AzionePercorsi", actionCodes() << i16(u"CodPerc"),
               keys({u"CodAsse", u"CodMisura", u"CodAzione", u"CodPerc"}));

    t << table(u"AzioneScolari", actionCodes() << i16(u"CodScol"),
               keys({u"CodAsse", u"CodMisura", u"CodAzione", u"CodScol"}));

    // CodCentro here is SmallInt, the type of CodCentro in every expense table.
    t << table(u"CentroCosto", {i16(u"CodCentro"), txt(u"DescrCentro", 255)}, keys({u"CodCentro"}));

    // Dest: "0".."4" or "N".
    t << table(u"CentroCostoSpesa",
               {i16(u"CodCentro"), i16(u"CodSpesa"), txt(u"DescrSpesa", 255), txt(u"Dest", 1), dbl(u"Sett"),
                dbl(u"Ore"), dbl(u"UCS")},
               keys({u"CodCentro", u"CodSpesa"}));

    // Same shape as Destin, Scolari and the other code tables: a SmallInt code as the key, then
    // its text.
    t << table(u"Certif", {i16(u"CodCert"), txt(u"DesCert", 255)}, keys({u"CodCert"}));

    // CodComp alone can repeat across sectors, so the key pairs it with CodSetto.
    t << table(u"Comparto", {i16(u"CodSetto"), i16(u"CodComp"), txt(u"DesComp", 255)},
               keys({u"CodSetto", u"CodComp"}));

    // The first seven follow the component files; the rest is the registry layout.
    t << table(u"Componenti",
               {txt(u"GrupOpe", 1), i32(u"Operatore"), i16(u"Componente"), txt(u"Denominazione", 100),
                txt(u"CodComune", 6), i32(u"Cod_Quartiere"), txt(u"Indirizzo", 50), txt(u"TipoCompo", 2),
                txt(u"Cap", 5), txt(u"Pref", 4), txt(u"Tel", 20), txt(u"PrefFax", 10), txt(u"Fax", 20),
                txt(u"StatoEstero", 30), txt(u"CittaEstero", 30), i32(u"ID_ATECO_2002"), txt(u"Email", 80),
                txt(u"Riferimento", 30)},
               keys({u"GrupOpe", u"Operatore", u"Componente"}));

    // Two trailing columns of the reference file whose meaning the program never uses.
    t << table(u"Comuni",
               {txt(u"CodComune", 6), txt(u"Denominazione", 100), txt(u"Prov", 3), txt(u"Cap", 5),
                memo(u"Col5"), memo(u"Col6")},
               keys({u"CodComune"}), {}, {keys({u"Denominazione", u"Prov"})});

    // ComIstat has width 6, the width of CodComune in Comuni, so a municipality code fits in
    // either.
    t << table(u"Comuni_Quartieri", {txt(u"ComIstat", 6), i32(u"Cod_Quartiere"), txt(u"DesQuartiere", 100)},
               keys({u"ComIstat", u"Cod_Quartiere"}));

    // Columns 2..17 are the twins of Domande 42..57 (copied by position); the last four are not copied.
    t << table(u"CorsiCompo", {txt(u"GrupOpe", 1),    i32(u"Operatore"),          i16(u"Componente"),
                               txt(u"TipoCompo", 2),  txt(u"Denominazione", 100), txt(u"CodComune", 6),
                               txt(u"Cap", 5),        txt(u"Indirizzo", 50),      txt(u"Pref", 4),
                               txt(u"Tel", 20),       txt(u"PrefFax", 10),        txt(u"Fax", 20),
                               i32(u"Cod_Quartiere"), txt(u"StatoEstero", 30),    txt(u"CittaEstero", 30),
                               txt(u"Email", 80),     txt(u"Riferimento", 30),    txt(u"PEC", 80),
                               yn(u"Sez22_Acc_A"),    yn(u"Sez22_Acc_B"),         yn(u"Sez22_nAcc"),
                               i32(u"ID_ATECO_2002")},
               keys({u"GrupOpe", u"Operatore", u"Componente"}));

    // An edition has several topics: Progre tells them apart.
    t << table(u"CorsiIter", iterColumns(),
               keys({u"NumDoma", u"PFA", u"SedeInteressata", u"Corso", u"Progre"}));
    {
        // Has the same columns and key as CorsiIter. workTable can only be set after table(),
        // because the builder takes no parameter for it; it marks the table for
        // createTempWorkTables and keeps it out of schemaDifferences.
        Table w = table(u"CorsiIter_App", iterColumns(),
                        keys({u"NumDoma", u"PFA", u"SedeInteressata", u"Corso", u"Progre"}));
        w.workTable = true;
        t << w;
    }

    // Columns 2..23 are the twins of Domande 6..27 (copied by position); PIVA, the last, goes by name.
    t << table(u"CorsiOper", {txt(u"GrupOpe", 1),       i32(u"Operatore"),      txt(u"Denominazione", 100),
                              txt(u"TipoOper", 2),      txt(u"CodFisc", 16),    i16(u"Corrispondenza"),
                              txt(u"LegNome", 35),      txt(u"LegComNasc", 30), txt(u"LegProvNasc", 2),
                              txt(u"LegGGNasc", 2),     txt(u"LegMMNasc", 2),   txt(u"LegAAAANasc", 4),
                              txt(u"ContIBAN", 27),     txt(u"ContABI", 5),     txt(u"ContCAB", 5),
                              txt(u"ContDesBanca", 30), txt(u"ContAge", 5),     txt(u"ContIndirAge", 30),
                              txt(u"ContNumCC", 15),    txt(u"ContIntCC", 30),  txt(u"ProvCCIAA", 2),
                              txt(u"CodCCIAA", 7),      txt(u"AnnoCCIAA", 4),   i16(u"AttEcono"),
                              txt(u"PIVA", 16)},
               keys({u"GrupOpe", u"Operatore"}));

    // No key: one body may hold two seats; Componente Null means the seat was removed.
    t << table(u"CorsiOperAtt",
               {i32(u"NumDoma"), txt(u"GrupOpe", 1), i32(u"Operatore"), yn(u"Capofila"), i16(u"Componente")},
               {}, {}, {keys({u"NumDoma", u"GrupOpe", u"Operatore"})});

    // Every column is in the key, so a row records only that a link exists, and the same link
    // cannot be stored twice.
    t << table(u"CorsiOperAziende",
               {i32(u"NumDoma"), txt(u"GrupOpe", 1), i32(u"Operatore"), txt(u"GrupOpeAzienda", 1),
                i32(u"OperatoreAzienda")},
               keys({u"NumDoma", u"GrupOpe", u"Operatore", u"GrupOpeAzienda", u"OperatoreAzienda"}));

    // A second partner of the same name in one edition is refused by the key.
    t << table(u"CorsiPartnerEstero",
               {i32(u"NumDoma"), i16(u"PFA"), txt(u"GrupOpe", 1), i32(u"Operatore"), i16(u"SedeInteressata"),
                txt(u"Corso", 4), txt(u"Denominazione", 100), txt(u"CodStato", 2), txt(u"DenomStato", 50),
                txt(u"Citta", 30), txt(u"Indirizzo", 50), txt(u"prefTel", 7), txt(u"Telefono", 13),
                txt(u"prefFax", 7), txt(u"Fax", 13), txt(u"Email", 80), txt(u"PersonaRif", 30),
                txt(u"CodStato2", 10)},
               {}, {keys({u"NumDoma", u"SedeInteressata", u"Corso", u"Denominazione"})});

    // Columns 1..44 in the save order of the course-edition sheet, then the columns of the earlier
    // sheet, the legacy prints and the area-plan totals. Codes are unique per application, not per site.
    {
        // NumDoma through EstremiAccordo make the 44 columns of the save order. Dates such as
        // DataPresentazione and DataScadenza are declared as VarChar(10), not DateText.
        QList<Column> c{i32(u"NumDoma"),
                        i16(u"PFA"),
                        txt(u"GrupOpe", 1),
                        i32(u"Operatore"),
                        i16(u"SedeInteressata"),
                        txt(u"Corso", 4),
                        i16(u"CompoResp"),
                        i32(u"idMacrocorso"),
                        txt(u"CodQualif", 10),
                        txt(u"DenCorso", 255),
                        txt(u"DenSottotitolo", 255),
                        txt(u"ProgrCodMacrocorso", 10),
                        txt(u"ProgrAccMacrocorso", 10),
                        txt(u"NumProtPiano", 50),
                        txt(u"DataProtPiano", 10),
                        txt(u"CodAsse", 9),
                        txt(u"CodMisura", 2),
                        txt(u"CodAzione", 2),
                        txt(u"CodStato", 2),
                        txt(u"FasciaKM", 50),
                        i16(u"NumGGviaggio"),
                        i16(u"CodDest"),
                        i16(u"CodCert"),
                        yn(u"GI"),
                        yn(u"SL"),
                        yn(u"pre"),
                        i16(u"NumAll0"),
                        i16(u"NumAll1"),
                        i16(u"NumAll2"),
                        i16(u"NumAll3"),
                        i16(u"NumAllSostLing"),
                        i16(u"DurataAnnOre"),
                        i16(u"DurataAnnOreFAD"),
                        txt(u"Percorso", 1),
                        txt(u"Bando", 255),
                        txt(u"Autorita", 255),
                        txt(u"Misura", 255),
                        txt(u"DataPresentazione", 10),
                        txt(u"DataScadenza", 10),
                        dbl(u"CostoTotale"),
                        yn(u"chkPOC_0"),
                        yn(u"chkPOC_1"),
                        yn(u"chkPOC_2"),
                        memo(u"EstremiAccordo")};
        // 22 more yes/no flags (chkPOC_3..9, chkB1_1..2, chkB2_1..5, chkB3_1..5, chkB4_1..3), each
        // NOT NULL with default 0 through yn.
        for (const char16_t* n :
             {u"chkPOC_3", u"chkPOC_4", u"chkPOC_5", u"chkPOC_6", u"chkPOC_7", u"chkPOC_8",
              u"chkPOC_9", u"chkB1_1",  u"chkB1_2",  u"chkB2_1",  u"chkB2_2",  u"chkB2_3",
              u"chkB2_4",  u"chkB2_5",  u"chkB3_1",  u"chkB3_2",  u"chkB3_3",  u"chkB3_4",
              u"chkB3_5",  u"chkB4_1",  u"chkB4_2",  u"chkB4_3"})
            c << yn(n);
        // The three memo columns and NumAll bring the count to 70.
        c << memo(u"Motivaz_Corso") << memo(u"Cont_Azio") << memo(u"Profilo_In") << i16(u"NumAll");
        // Nine Double columns follow, bringing the count to 79.
        for (const char16_t* n : {u"a11_ParamA1", u"a11_Ore", u"a11_ParamC1", u"a21_ParamA1", u"a21_Ore",
                                  u"a21_ParamC1", u"b1_ParamB1", u"b1NumGiorni", u"b1NumAll"})
            c << dbl(n);
        // CodPerc ends the table as its 80th column: 44 + 22 + 4 + 9 + 1.
        c << i16(u"CodPerc");
        // The unique key on NumDoma and Corso is stricter than the primary key: rows (100, site 1,
        // "A01") and (100, site 2, "A01") pass the primary key but clash on the unique one.
        t << table(u"CorsiProp", c, editionKey, {keys({u"NumDoma", u"Corso"})});
    }

    // All seven columns form the key, so a company is linked to a given edition and body at most
    // once.
    t << table(u"CorsiPropAziende",
               {i32(u"NumDoma"), txt(u"GrupOpe", 1), i32(u"Operatore"), i16(u"SedeInteressata"),
                txt(u"Corso", 4), txt(u"GrupOpeAzienda", 1), i32(u"OperatoreAzienda")},
               keys({u"NumDoma", u"GrupOpe", u"Operatore", u"SedeInteressata", u"Corso", u"GrupOpeAzienda",
                     u"OperatoreAzienda"}));

    // At most one line per edition, centre and expense code. Sett (weeks) only for the earlier sheet.
    t << table(u"CorsiPropSpese", expenseLine(true) << dbl(u"Sett"),
               keys({u"NumDoma", u"SedeInteressata", u"Corso", u"CodCentro", u"CodSpesa"}));
    {
        // Built without Sett, so it has one column fewer than CorsiPropSpese; the two agree by
        // position only up to posizione.
        Table w = table(u"CorsiPropSpeseApp", expenseLine(true),
                        keys({u"NumDoma", u"SedeInteressata", u"Corso", u"CodCentro", u"CodSpesa"}));
        w.workTable = true;
        t << w;
    }

    // The action codes take the place of the edition key. Counting from 1, CodCentro is column 4
    // here and column 5 in CorsiPropSpese, so a copy between them must go by name or shift every
    // position by one.
    t << table(u"CorsiPropSpeseModelli", actionCodes() << expenseLine(false),
               keys({u"CodAsse", u"CodMisura", u"CodAzione", u"CodCentro", u"CodSpesa"}));

    // SedeOcc alone is the key. Tel and Fax are 10 wide here, against 20 in Componenti and
    // CorsiCompo.
    t << table(u"CorsiSediOcc",
               {i32(u"SedeOcc"), txt(u"Denominazione", 100), txt(u"Indirizzo", 50), txt(u"CodComune", 6),
                txt(u"Cap", 5), txt(u"Pref", 4), txt(u"Tel", 10), txt(u"PrefFax", 4), txt(u"Fax", 10),
                i32(u"Cod_Quartiere"), txt(u"TipoCompo", 2)},
               keys({u"SedeOcc"}));

    // Keyed by body and seat, so a body lists each seat once, with its own Email and Riferimento.
    t << table(
        u"CorsiSediOccUtil",
        {txt(u"GrupOpe", 1), i32(u"Operatore"), i32(u"SedeOcc"), txt(u"Email", 80), txt(u"Riferimento", 30)},
        keys({u"GrupOpe", u"Operatore", u"SedeOcc"}));

    t << table(u"CorsiStrum", strumColumns(),
               keys({u"NumDoma", u"PFA", u"SedeInteressata", u"Corso", u"Progre"}));
    {
        // Has the same columns and key as CorsiStrum and is marked as a work table like
        // CorsiIter_App.
        Table w = table(u"CorsiStrum_App", strumColumns(),
                        keys({u"NumDoma", u"PFA", u"SedeInteressata", u"Corso", u"Progre"}));
        w.workTable = true;
        t << w;
    }

    t << table(u"DB_T_ATECO_2002", {i32(u"ID_ATECO"), txt(u"COD_GRUPPO", 10), txt(u"DESCR_GRUPPO", 255)},
               keys({u"ID_ATECO"}));

    // The key is Tabella and GiornoDa only, so two ranges in one table that start on the same day
    // clash, whatever their GiornoA.
    t << table(u"dbVrelMediaOre", {txt(u"Tabella", 1), i16(u"GiornoDa"), i16(u"GiornoA"), dbl(u"MediaOre")},
               keys({u"Tabella", u"GiornoDa"}));

    // Paese, width 2, is the key; the four UCS columns are Doubles.
    t << table(u"dbVrelSostegniE1",
               {txt(u"Paese", 2), txt(u"Denom", 100), dbl(u"UCSda1a14"), dbl(u"UCSda15a367"),
                dbl(u"UCSda15a60"), dbl(u"UCSda61a360")},
               keys({u"Paese"}));

    // Has the same key as dbVrelSostegniE1, but Denom comes after UCSda1a14 here, so a positional
    // load must follow each table's own order.
    t << table(u"dbVrelSostegniE2", {txt(u"Paese", 2), dbl(u"UCSda1a14"), txt(u"Denom", 100)},
               keys({u"Paese"}));

    // The text key FasciaKM has width 50, the width of FasciaKM in CorsiProp.
    t << table(u"dbVrelViaggiE3", {txt(u"FasciaKM", 50), dbl(u"Importo")}, keys({u"FasciaKM"}));

    t << table(u"Destin", {i16(u"CodDest"), txt(u"DesDest", 255)}, keys({u"CodDest"}));

    // Columns 6..27 twin CorsiOper 2..23 and 42..57 twin CorsiCompo 2..17: the copy goes by position.
    {
        // Positions in the existing comment count from 0. CorsiOper column 2 (Denominazione) lands
        // in column 6 (DenominazioneOp) and CorsiOper 23 (AttEcono) in 27; CorsiCompo 2
        // (Componente) lands in 42 and CorsiCompo 17 (PEC) in 57 (PECSL). The names differ, so
        // only the position links each pair, and inserting a column before 57 breaks both copies.
        QList<Column> c{i32(u"NumDoma"),
                        txt(u"GrupOpe", 1),
                        i32(u"Operatore"),
                        txt(u"Prov", 3),
                        i16(u"Domanda"),
                        i32(u"IdProgetto"),
                        txt(u"DenominazioneOp", 100),
                        txt(u"TipoOper", 2),
                        txt(u"CodFisc", 16),
                        i16(u"Corrispondenza"),
                        txt(u"LegNome", 35),
                        txt(u"LegComNasc", 30),
                        txt(u"LegProvNasc", 2),
                        txt(u"LegGGNasc", 2),
                        txt(u"LegMMNasc", 2),
                        txt(u"LegAAAANasc", 4),
                        txt(u"ContIBAN", 27),
                        txt(u"ContABI", 5),
                        txt(u"ContCAB", 5),
                        txt(u"ContDesBanca", 30),
                        txt(u"ContAge", 5),
                        txt(u"ContIndirAge", 30),
                        txt(u"ContNumCC", 15),
                        txt(u"ContIntCC", 30),
                        txt(u"ProvCCIAA", 2),
                        txt(u"CodCCIAA", 7),
                        txt(u"AnnoCCIAA", 4),
                        i16(u"AttEcono"),
                        txt(u"DenomPFP", 100),
                        i8(u"Fase"),
                        i8(u"SottoFase"),
                        ynNull(u"DomandaStampata"),
                        yn(u"DomandaTrasmessa"),
                        txt(u"PIVA", 16),
                        txt(u"ATIATS", 1),
                        txt(u"TipoAssociazione", 50),
                        yn(u"Allega_1"),
                        yn(u"Allega_2"),
                        yn(u"Allega_3"),
                        yn(u"Allega_4"),
                        yn(u"Allega_5"),
                        yn(u"Allega_6"),
                        i16(u"Componente"),
                        txt(u"TipoCompo", 2),
                        txt(u"DenominazioneSL", 100),
                        txt(u"CodComune", 6),
                        txt(u"Cap", 5),
                        txt(u"Indirizzo", 50),
                        txt(u"Pref", 4),
                        txt(u"Tel", 20),
                        txt(u"PrefFax", 10),
                        txt(u"Fax", 20),
                        i32(u"Cod_Quartiere"),
                        txt(u"StatoEstero", 30),
                        txt(u"CittaEstero", 30),
                        txt(u"EMail", 80),
                        txt(u"Riferimento", 30),
                        txt(u"PECSL", 80)};
        // Adds two blocks of seven text columns, all the A_ ones first and then all the P_ ones:
        // A_DomPrece..A_AnnoDirettiva at 58..64 and P_DomPrece..P_AnnoDirettiva at 65..71,
        // counting from 0.
        for (const char16_t* p : {u"A_", u"P_"}) {
            const QString s = QString::fromUtf16(p);
            // Captures c and the prefix s by reference; each call appends one VarChar column of
            // width w named s + n.
            const auto add = [&](const QString& n, int w) {
                // Made through txt with an empty name and renamed, because the builders take only
                // char16_t literals while this name is computed.
                Column x = txt(u"", w);
                x.name = s + n;
                c << x;
            };
            add(QStringLiteral("DomPrece"), 20);
            add(QStringLiteral("GGPrece"), 2);
            add(QStringLiteral("MMPrece"), 2);
            add(QStringLiteral("AAAAPrece"), 4);
            add(QStringLiteral("DomPROV"), 3);
            add(QStringLiteral("Direttiva"), 80);
            add(QStringLiteral("AnnoDirettiva"), 4);
        }
        // Columns 72 and 73 counting from 0, so Domande has 74 columns in all.
        c << txt(u"DimAzienda", 1) << i32(u"NumAddetti");
        // Keyed by NumDoma alone, so one row per application. DomandaStampata, through ynNull, can
        // be Null, while DomandaTrasmessa is NOT NULL with default 0.
        t << table(u"Domande", c, keys({u"NumDoma"}));
    }

    // Two trailing columns of the reference file whose meaning the program never uses.
    t << table(u"Legami", {txt(u"PROV", 3), i32(u"ID"), txt(u"Numero", 50), memo(u"Col4"), memo(u"Col5")},
               keys({u"PROV", u"ID"}));

    // Keyed by activity and name, so one activity cannot hold two partners of the same name. The
    // column order differs from CorsiPartnerEstero: CodStato2 is third here and last there.
    t << table(u"MacrocorsiPartnerEstero",
               {i32(u"IdAttivita"), txt(u"Denominazione", 100), txt(u"CodStato2", 10), txt(u"CodStato", 2),
                txt(u"Citta", 30), txt(u"Indirizzo", 50), txt(u"Telefono", 13), txt(u"Fax", 13),
                txt(u"Email", 80), txt(u"PersonaRif", 30), txt(u"DenomStato", 50), txt(u"TipoPartner", 1),
                txt(u"prefTel", 7), txt(u"prefFax", 7)},
               keys({u"IdAttivita", u"Denominazione"}));

    // Data_Protocollo and DataDetermina are DateText, unlike the VarChar(10) dates of CorsiProp.
    // IdCorsoPrincipale has a look-up index besides the IdAttivita key.
    t << table(u"MacrocorsiProp",
               {txt(u"GrupOpe", 1),
                i32(u"Operatore"),
                i32(u"IdAttivita"),
                txt(u"TipoAttivita", 1),
                i16(u"ProgrAttivita"),
                i16(u"ProgrAccorp"),
                i16(u"PFA"),
                i32(u"IdCorsoPrincipale"),
                i32(u"IdMacrocorso"),
                txt(u"CodAsse", 9),
                txt(u"CodMisura", 2),
                txt(u"CodAzione", 2),
                txt(u"DenCorso", 255),
                txt(u"NumPratica", 50),
                i32(u"idConvenzione"),
                i16(u"SedeInteressata"),
                txt(u"CodStato", 2),
                i16(u"CodCert"),
                yn(u"GI"),
                txt(u"NumProtocollo", 50),
                date(u"Data_Protocollo"),
                i8(u"Fase"),
                txt(u"NumDetermina", 50),
                date(u"DataDetermina"),
                i16(u"CodDest")},
               keys({u"IdAttivita"}), {}, {keys({u"IdCorsoPrincipale"})});

    // Keyed by activity, centre and expense code. NumDoma, PFA, SedeInteressata and Corso are
    // plain columns outside the key.
    t << table(u"MacrocorsiPropSpese",
               {i32(u"IdAttivita"), i16(u"CodCentro"), i16(u"CodSpesa"), i32(u"IdCorsoPrincipale"),
                dbl(u"UCS"), i16(u"Dest"), dbl(u"Ore"), dbl(u"Sett"), i32(u"NumDoma"), i16(u"PFA"),
                i16(u"SedeInteressata"), txt(u"Corso", 4)},
               keys({u"IdAttivita", u"CodCentro", u"CodSpesa"}));

    // Mode codes "0".."5", "C", "L", "F", "TS", "TV" and the ceilings of the expense panel.
    t << table(u"MassimaliPar",
               actionCodes() << i16(u"CodCentro") << i16(u"CodSpesa") << txt(u"Sett", 2) << txt(u"Ore", 2)
                             << txt(u"UCS", 2) << txt(u"Dest", 2) << dbl(u"OreMax") << dbl(u"UCSMax"),
               keys({u"CodAsse", u"CodMisura", u"CodAzione", u"CodCentro", u"CodSpesa"}));

    // Col2 and Col3 are memo columns with no width, like the other generic trailing columns.
    t << table(u"Metadati", {i32(u"ID"), memo(u"Col2"), memo(u"Col3")}, keys({u"ID"}));

    // CodMisura repeats across axes, so the key pairs it with CodAsse, as Azione adds CodAzione on
    // top of both.
    t << table(u"Misura", {txt(u"CodAsse", 9), txt(u"CodMisura", 2), txt(u"DesMisura", 255)},
               keys({u"CodAsse", u"CodMisura"}));

    // Holds the tax number as PartitaIVA, where CorsiOper and Domande use PIVA; copies between
    // them must map the names.
    t << table(u"Operatori",
               {txt(u"GrupOpe", 1), i32(u"Operatore"), txt(u"Denominazione", 100), txt(u"TipoOper", 2),
                txt(u"CodFisc", 16), txt(u"PartitaIVA", 16), i16(u"ProgrSedeLeg")},
               keys({u"GrupOpe", u"Operatore"}));

    t << table(u"Orari", {i16(u"CodOra"), memo(u"Col2")}, keys({u"CodOra"}));

    // All three columns form the key, so two rows with the same bounds in one province clash,
    // while overlapping ranges are accepted.
    t << table(u"OreParamVoucher", {txt(u"PROV", 3), i16(u"MinOre"), i16(u"MaxOre"), memo(u"Col4")},
               keys({u"PROV", u"MinOre", u"MaxOre"}));

    // Has no primary key, only the unique key on edition and name. Indirizzo is 30 wide here,
    // against 50 in SoggettiInteressati.
    t << table(u"PartnerIntermediario",
               {i32(u"NumDoma"), txt(u"GrupOpe", 1), i32(u"Operatore"), i16(u"SedeInteressata"),
                txt(u"Corso", 4), txt(u"Denominazione", 100), txt(u"Cod_Stato", 2), txt(u"Citta", 30),
                txt(u"Indirizzo", 30), txt(u"Telefono", 20), txt(u"Fax", 20), txt(u"EMail", 80),
                txt(u"PersonaRiferimento", 30)},
               {}, {keys({u"NumDoma", u"SedeInteressata", u"Corso", u"Denominazione"})});

    // Keyed by the SmallInt CodPerc, the type of CodPerc in AzionePercorsi and CorsiProp.
    t << table(u"Percorsi", {i16(u"CodPerc"), memo(u"Col2"), memo(u"Col3")}, keys({u"CodPerc"}));

    // Fase and Sottofase are TinyInt (0..255), the type of Fase and SottoFase in Domande.
    t << table(u"Periodi", {txt(u"PROV", 3), i8(u"Fase"), i8(u"Sottofase"), memo(u"Col4")},
               keys({u"PROV", u"Fase", u"Sottofase"}));

    // The party registry's seats: the CorsiCompo layout without Cod_Quartiere.
    t << table(u"PromotoriSostenitori_Compo",
               {txt(u"GrupOpe", 1),
                i32(u"Operatore"),
                i16(u"Componente"),
                txt(u"TipoCompo", 2),
                txt(u"Denominazione", 100),
                txt(u"CodComune", 6),
                txt(u"Cap", 5),
                txt(u"Indirizzo", 50),
                txt(u"Pref", 4),
                txt(u"Tel", 20),
                txt(u"PrefFax", 10),
                txt(u"Fax", 20),
                txt(u"StatoEstero", 30),
                txt(u"CittaEstero", 30),
                txt(u"Email", 80),
                txt(u"Riferimento", 30),
                txt(u"PEC", 80),
                yn(u"Sez22_Acc_A"),
                yn(u"Sez22_Acc_B"),
                yn(u"Sez22_nAcc"),
                i32(u"ID_ATECO_2002")},
               keys({u"GrupOpe", u"Operatore", u"Componente"}));

    // Keyed like CorsiOper by GrupOpe and Operatore, but with far fewer columns and a different
    // order, so it cannot be copied by position.
    t << table(u"PromotoriSostenitori_Oper",
               {txt(u"GrupOpe", 1), i32(u"Operatore"), txt(u"Denominazione", 100), txt(u"TipoOper", 2),
                txt(u"CodFisc", 16), i16(u"ProgrSedeLeg"), i16(u"Corrispondenza"), txt(u"Email", 80),
                txt(u"Riferimento", 30)},
               keys({u"GrupOpe", u"Operatore"}));

    // Field 1 goes to column 1, fields 2..10 to columns 3..11: column 2 is never loaded.
    t << table(u"PromotoriSostenitori_SediOcc",
               {i32(u"SedeOcc"), txt(u"TipoCompo", 2), txt(u"Denominazione", 100), txt(u"Indirizzo", 50),
                txt(u"CodComune", 6), txt(u"Cap", 5), txt(u"Pref", 4), txt(u"Tel", 10), txt(u"PrefFax", 4),
                txt(u"Fax", 10), i32(u"Cod_Quartiere")},
               keys({u"SedeOcc"}));

    // Has the same layout and key as CorsiSediOccUtil.
    t << table(
        u"PromotoriSostenitori_SediOccUtil",
        {txt(u"GrupOpe", 1), i32(u"Operatore"), i32(u"SedeOcc"), txt(u"Email", 80), txt(u"Riferimento", 30)},
        keys({u"GrupOpe", u"Operatore", u"SedeOcc"}));

    // Prov_Asse, Prov_Misura and Prov_Azione put Prov before one more level of the action codes,
    // and each is keyed on all of its columns.
    t << table(u"Prov_Asse", {txt(u"Prov", 3), txt(u"CodAsse", 9)}, keys({u"Prov", u"CodAsse"}));

    t << table(u"Prov_Azione",
               {txt(u"Prov", 3), txt(u"CodAsse", 9), txt(u"CodMisura", 2), txt(u"CodAzione", 2)},
               keys({u"Prov", u"CodAsse", u"CodMisura", u"CodAzione"}));

    t << table(u"Prov_Misura", {txt(u"Prov", 3), txt(u"CodAsse", 9), txt(u"CodMisura", 2)},
               keys({u"Prov", u"CodAsse", u"CodMisura"}));

    // Prov, width 3, is the key; it has the width of Prov in Domande and PROV in the other
    // reference tables.
    t << table(u"Province", {txt(u"Prov", 3), txt(u"DesProv", 50), txt(u"SigProv", 2), txt(u"REGIONE", 2)},
               keys({u"Prov"}));

    // LOGO is never written by the reference loader.
    t << table(u"ProvinceLoghiIndir",
               {txt(u"PROV", 3), txt(u"Settore", 255), txt(u"SottoSettore", 255), txt(u"Indirizzo", 100),
                txt(u"CAP", 5), txt(u"Comune", 100), blob(u"LOGO")},
               keys({u"PROV"}));

    t << table(u"Qualifica", {txt(u"CodQualif", 10), txt(u"DesQualif", 255)}, keys({u"CodQualif"}));

    t << table(u"Regioni", {txt(u"Regione", 2), txt(u"DesRegione", 100)}, keys({u"Regione"}));

    // PFA here is the plan code "0001", unrelated to the editions' PFA.
    t << table(u"SchedePFA",
               {i32(u"NumDoma"), txt(u"PFA", 4), txt(u"DenPFA", 255), i16(u"COD_AREA"),
                memo(u"Professionale_Descr")},
               keys({u"NumDoma"}));

    // PFA is outside the key here and in SchedePFA_Comuni, but inside the key of
    // SchedePFA_SediAccreditate.
    t << table(u"SchedePFA_ATECO", {i32(u"NumDoma"), txt(u"PFA", 4), i32(u"ID_ATECO")},
               keys({u"NumDoma", u"ID_ATECO"}));

    t << table(u"SchedePFA_Comuni", {i32(u"NumDoma"), txt(u"PFA", 4), txt(u"CodComune", 6)},
               keys({u"NumDoma", u"CodComune"}));

    t << table(u"SchedePFA_SediAccreditate",
               {i32(u"NumDoma"), txt(u"GrupOpe", 1), i32(u"Operatore"), i16(u"Componente"), txt(u"PFA", 4)},
               keys({u"NumDoma", u"PFA", u"GrupOpe", u"Operatore", u"Componente"}));

    // The unique key on NumDoma, GrupOpe and Operatore lets a party appear once per application,
    // with Promotore NOT NULL and defaulting to 0.
    t << table(u"SchedePromotoriSostenitori",
               {i32(u"NumDoma"), txt(u"GrupOpe", 1), i32(u"Operatore"), yn(u"Promotore"),
                i16(u"Corrispondenza"), txt(u"Email", 80), txt(u"Riferimento", 30)},
               {}, {keys({u"NumDoma", u"GrupOpe", u"Operatore"})});

    t << table(u"Scolari", {i16(u"CodScol"), txt(u"DesScol", 100)}, keys({u"CodScol"}));

    t << table(u"Settore", {i16(u"CodSetto"), txt(u"DesSetto", 100)}, keys({u"CodSetto"}));

    // Indirizzo is wider than the dialog's box: the template copy brings partner addresses of up to 50.
    t << table(u"SoggettiInteressati",
               {i32(u"NumDoma"), txt(u"GrupOpe", 1), i32(u"Operatore"), i16(u"SedeInteressata"),
                txt(u"Corso", 4), txt(u"Denominazione", 100), txt(u"Cod_Stato", 2), txt(u"Citta", 30),
                txt(u"Indirizzo", 50), txt(u"EMail", 80), memo(u"AttivitaSvolta")},
               {}, {keys({u"NumDoma", u"SedeInteressata", u"Corso", u"Denominazione"})});

    // CodStato2 holds the number without leading zeros, as text.
    t << table(u"SpeseViaggi",
               {txt(u"CodStato", 2), txt(u"DesStato", 100), dbl(u"ImpSett1"), dbl(u"ImpSett2"),
                dbl(u"ImpSettE"), dbl(u"ImpViaggio"), txt(u"CodStato2", 10)},
               keys({u"CodStato"}), {keys({u"CodStato2"})});

    // CodStato is 3 wide here, against 2 in SpeseViaggi and the partner tables.
    t << table(u"StatiEsteri", {txt(u"CodStato", 3), txt(u"DenomStato", 100), memo(u"Col3")},
               keys({u"CodStato"}));

    t << table(u"TipoCompo", {txt(u"TipoCompo", 2), txt(u"Descrizione", 100)}, keys({u"TipoCompo"}));

    t << table(u"TipoFormazione", {i16(u"CodAzi"), memo(u"Col2")}, keys({u"CodAzi"}));

    // Keyed by province and CodAzi, so each province has its own parameter row per training type
    // of TipoFormazione.
    t << table(u"TipoFormazioneParamAC",
               {txt(u"Prov", 3), i16(u"CodAzi"), memo(u"Col3"), memo(u"Col4"), memo(u"Col5"), memo(u"Col6")},
               keys({u"Prov", u"CodAzi"}));

    // A TipoOper code is scoped by GrupOpe, hence the two-column key.
    t << table(u"TipoOper", {txt(u"GrupOpe", 1), txt(u"TipoOper", 2), txt(u"Descrizione", 100)},
               keys({u"GrupOpe", u"TipoOper"}));

    // Has neither a primary nor a unique key, only a plain index on NumDoma, so nothing declared
    // here stops several rows per application.
    t << table(u"U_SchedeSedi", {i32(u"NumDoma"), i16(u"CodBacino")}, {}, {}, {keys({u"NumDoma"})});

    return t;
}

} // namespace data::schema::build
