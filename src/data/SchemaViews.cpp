// The stored queries. A field the windows read as "Table.Column" is returned as "Table_Column"
// (the view's own name dropped when it leads); fields read unqualified keep their names.
#include "data/SchemaBuild.h"

namespace data::schema::build {

namespace {

using namespace Qt::StringLiterals;

// Builds a View carrying only a name and its SELECT text; every other View field keeps its
// default.
View view(QString name, QString select) {
    View v;
    v.name = std::move(name);
    v.select = std::move(select);
    return v;
}

// Adds to view() the base table, the key columns and the alias pairs. Each pair is the view's
// output name, then the base-table column it selects; in QryCompo "CorsiCompo_Denominazione" is
// C.Denominazione.
View writableView(QString name, QString select, QString base, QStringList key,
                  QList<std::pair<QString, QString>> aliases = {}) {
    View v = view(std::move(name), std::move(select));
    v.baseTable = std::move(base);
    v.key = std::move(key);
    v.aliases = std::move(aliases);
    return v;
}

} // namespace

// Returns the stored queries in declaration order. Each SELECT carries its own ORDER BY, so row
// order comes from the SQL and not from this list.
QList<View> declareViews() {
    QList<View> v;

    // The lead body first: booleans are stored as -1, so a plain DESC would put it last.
    v << view(u"QryATSAtt"_s,
              uR"(SELECT A.NumDoma, A.GrupOpe, A.Operatore, O.Denominazione, A.Capofila, A.Componente
FROM CorsiOperAtt A
LEFT JOIN Operatori O ON O.GrupOpe = A.GrupOpe AND O.Operatore = A.Operatore
ORDER BY A.NumDoma, (A.Capofila <> 0) DESC, A.GrupOpe, A.Operatore, A.Componente)"_s);

    // The inner JOIN drops any SchedePFA_ATECO row whose ID_ATECO has no DB_T_ATECO_2002 row. Rows
    // are keyed on NumDoma and ID_ATECO in the base table.
    v << writableView(u"QryAttEcoPFA"_s, uR"(SELECT S.NumDoma, S.PFA, S.ID_ATECO, T.COD_GRUPPO, T.DESCR_GRUPPO
FROM SchedePFA_ATECO S
JOIN DB_T_ATECO_2002 T ON T.ID_ATECO = S.ID_ATECO
ORDER BY T.COD_GRUPPO)"_s,
                      u"SchedePFA_ATECO"_s, {u"NumDoma"_s, u"ID_ATECO"_s});

    // Both joins are inner on all five code columns, so a ceiling with no matching
    // AzioneCentroCostoSpesa row is not returned. A.Pos orders the rows within each action.
    v << view(
        u"QryAzioneMassimali"_s,
        uR"(SELECT M.CodAsse, M.CodMisura, M.CodAzione, A.Pos, M.CodCentro, M.CodSpesa, M.Sett, M.Ore, M.UCS, M.Dest,
       M.OreMax, M.UCSMax
FROM MassimaliPar M
JOIN AzioneCentroCostoSpesa A ON A.CodAsse = M.CodAsse AND A.CodMisura = M.CodMisura AND A.CodAzione = M.CodAzione
     AND A.CodCentro = M.CodCentro AND A.CodSpesa = M.CodSpesa
ORDER BY M.CodAsse, M.CodMisura, M.CodAzione, A.Pos)"_s);

    // LEFT JOIN: a cost/expense pair with no CentroCostoSpesa row still appears, with DescrSpesa
    // NULL.
    v << view(u"QryAzioneSpese"_s,
              uR"(SELECT A.CodAsse, A.CodMisura, A.CodAzione, A.CodCentro, A.CodSpesa, A.Pos, C.DescrSpesa
FROM AzioneCentroCostoSpesa A
LEFT JOIN CentroCostoSpesa C ON C.CodCentro = A.CodCentro AND C.CodSpesa = A.CodSpesa
ORDER BY A.CodAsse, A.CodMisura, A.CodAzione, A.Pos)"_s);

    // REGIONE is renamed Regione. A comune without a Province row keeps SigProv and Regione NULL.
    v << view(u"QryComuniProv"_s,
              uR"(SELECT C.CodComune, C.Denominazione, C.Cap, P.SigProv, P.REGIONE AS Regione
FROM Comuni C
LEFT JOIN Province P ON P.Prov = C.Prov
ORDER BY C.Denominazione)"_s);

    // The component's own name becomes CorsiCompo_Denominazione and the comune's name becomes
    // QryComuniProv_Denominazione, following the file's Table_Column rule. The alias maps the
    // first back to CorsiCompo.Denominazione, and the key is the three columns of the ORDER BY.
    v << writableView(
        u"QryCompo"_s,
        uR"(SELECT C.GrupOpe, C.Operatore, C.Componente, C.TipoCompo, C.Denominazione AS CorsiCompo_Denominazione,
       C.CodComune, C.Cap, C.Indirizzo, C.Pref, C.Tel, C.PrefFax, C.Fax, C.Cod_Quartiere, C.StatoEstero,
       C.CittaEstero, C.Email, C.Riferimento, C.PEC, C.Sez22_Acc_A, C.Sez22_Acc_B, C.Sez22_nAcc, C.ID_ATECO_2002,
       T.Descrizione AS TipoCompo_Descrizione, M.Denominazione AS QryComuniProv_Denominazione, P.SigProv AS SIGPROV
FROM CorsiCompo C
LEFT JOIN TipoCompo T ON T.TipoCompo = C.TipoCompo
LEFT JOIN Comuni M ON M.CodComune = C.CodComune
LEFT JOIN Province P ON P.Prov = M.Prov
ORDER BY C.GrupOpe, C.Operatore, C.Componente)"_s,
        u"CorsiCompo"_s, {u"GrupOpe"_s, u"Operatore"_s, u"Componente"_s},
        {{u"CorsiCompo_Denominazione"_s, u"Denominazione"_s}});

    // One row per site that holds editions of the application; the legal seat first, since the
    // transmission file takes the first row as the legal seat.
    v << view(u"QryCompoCorsi"_s, uR"(SELECT E.NumDoma, C.Componente, C.GrupOpe, C.Operatore, C.TipoCompo,
       C.Denominazione AS CorsiCompo_Denominazione, M.Denominazione AS QryComuniProv_Denominazione, C.CodComune,
       C.Cap, C.Indirizzo, C.Pref, C.Tel, C.PrefFax, C.Fax, C.Email, C.Riferimento, C.PEC
FROM (SELECT DISTINCT NumDoma, GrupOpe, Operatore, SedeInteressata FROM CorsiProp) E
JOIN CorsiCompo C ON C.GrupOpe = E.GrupOpe AND C.Operatore = E.Operatore AND C.Componente = E.SedeInteressata
LEFT JOIN Comuni M ON M.CodComune = C.CodComune
ORDER BY E.NumDoma, CASE WHEN C.TipoCompo = 'SL' THEN 0 ELSE 1 END, C.Componente)"_s);

    // The comune join is inner, so a sheet row whose CodComune is not in Comuni is dropped. The
    // province join is LEFT.
    v << view(u"QryComuniPFA"_s, uR"(SELECT S.NumDoma, S.PFA, S.CodComune, M.Denominazione, P.SigProv
FROM SchedePFA_Comuni S
JOIN Comuni M ON M.CodComune = S.CodComune
LEFT JOIN Province P ON P.Prov = M.Prov
ORDER BY M.Denominazione)"_s);

    // The country's name from the travel table, else from the unit-cost table.
    v << writableView(u"QryCorsi"_s, uR"(SELECT P.*, A.DesAsse, M.DesMisura, Z.DesAzione, D.DesDest,
       COALESCE(S.DesStato, E.Denom) AS DesStato, C.DesCert
FROM CorsiProp P
LEFT JOIN Asse A ON A.CodAsse = P.CodAsse
LEFT JOIN Misura M ON M.CodAsse = P.CodAsse AND M.CodMisura = P.CodMisura
LEFT JOIN Azione Z ON Z.CodAsse = P.CodAsse AND Z.CodMisura = P.CodMisura AND Z.CodAzione = P.CodAzione
LEFT JOIN Destin D ON D.CodDest = P.CodDest
LEFT JOIN Certif C ON C.CodCert = P.CodCert
LEFT JOIN SpeseViaggi S ON S.CodStato = P.CodStato
LEFT JOIN dbVrelSostegniE1 E ON E.Paese = P.CodStato
ORDER BY P.NumDoma, P.SedeInteressata, P.Corso)"_s,
                      u"CorsiProp"_s, {u"NumDoma"_s, u"SedeInteressata"_s, u"Corso"_s});

    // The application's own Fase/SottoFase stay unqualified; the plan's are not exposed.
    v << writableView(u"QryDomande"_s, uR"(SELECT D.*, D.Cap AS Domande_CAP,
       M.NumProtocollo, M.ProgrAttivita, M.Data_Protocollo AS DATA_PROTOCOLLO, M.NumDetermina, M.DataDetermina,
       P.DesProv AS DESPROV, P.SigProv AS SIGPROV,
       T.Descrizione AS TipoOper_Descrizione, A.Descrizione AS AttEcono_Descrizione,
       C.Denominazione AS CorsiCompo_Denominazione, C.TipoCompo AS QryCompo_TipoCompo,
       C.Indirizzo AS QryCompo_Indirizzo
FROM Domande D
LEFT JOIN MacrocorsiProp M ON M.IdAttivita = D.IdProgetto
LEFT JOIN Province P ON P.Prov = D.Prov
LEFT JOIN TipoOper T ON T.GrupOpe = D.GrupOpe AND T.TipoOper = D.TipoOper
LEFT JOIN AttEcono A ON A.AttEcono = D.AttEcono
LEFT JOIN CorsiCompo C ON C.GrupOpe = D.GrupOpe AND C.Operatore = D.Operatore AND C.Componente = D.Corrispondenza
ORDER BY P.DesProv, D.Domanda)"_s,
                      u"Domande"_s, {u"NumDoma"_s}, {{u"Domande_CAP"_s, u"Cap"_s}});

    // TipoOper is matched on both GrupOpe and TipoOper. An operator with no matching type or
    // activity row keeps its row, with NULL descriptions.
    v << view(u"QryOper"_s,
              uR"(SELECT O.*, T.Descrizione AS TipoOper_Descrizione, A.Descrizione AS AttEcono_Descrizione
FROM CorsiOper O
LEFT JOIN TipoOper T ON T.GrupOpe = O.GrupOpe AND T.TipoOper = O.TipoOper
LEFT JOIN AttEcono A ON A.AttEcono = O.AttEcono
ORDER BY O.GrupOpe, O.Operatore)"_s);

    // The country name comes only from SpeseViaggi, returned as DenomStato. EMail and
    // PersonaRiferimento are renamed Email and PersonaRif.
    v << view(
        u"QryPartnerIntermediario"_s,
        uR"(SELECT P.NumDoma, P.GrupOpe, P.Operatore, P.SedeInteressata, P.Corso, P.Denominazione, P.Cod_Stato,
       S.DesStato AS DenomStato, P.Citta, P.Indirizzo, P.Telefono, P.Fax, P.EMail AS Email,
       P.PersonaRiferimento AS PersonaRif
FROM PartnerIntermediario P
LEFT JOIN SpeseViaggi S ON S.CodStato = P.Cod_Stato
ORDER BY P.Denominazione)"_s);

    // LEFT joins keep a sheet whose NumDoma has no Domande row, with the application and province
    // columns NULL.
    v << view(u"QrySchedePFA"_s, uR"(SELECT S.*, D.GrupOpe, D.Operatore, D.Prov, D.Domanda, D.DenominazioneOp,
       P.DesProv AS DESPROV, P.SigProv AS SIGPROV
FROM SchedePFA S
LEFT JOIN Domande D ON D.NumDoma = S.NumDoma
LEFT JOIN Province P ON P.Prov = D.Prov
ORDER BY S.NumDoma)"_s);

    // The component join is inner, so a sheet seat whose CorsiCompo row is missing is not
    // returned. The names carry two prefixes under the file's naming rule.
    v << view(u"QrySchedePFA_SediAccreditate"_s,
              uR"(SELECT S.NumDoma, S.PFA, S.GrupOpe, S.Operatore, S.Componente,
       C.Denominazione AS QryCompo_CorsiCompo_Denominazione, C.Indirizzo,
       M.Denominazione AS QryCompo_QryComuniProv_Denominazione
FROM SchedePFA_SediAccreditate S
JOIN CorsiCompo C ON C.GrupOpe = S.GrupOpe AND C.Operatore = S.Operatore AND C.Componente = S.Componente
LEFT JOIN Comuni M ON M.CodComune = C.CodComune
ORDER BY S.Componente)"_s);

    // Twenty columns in the grid's order (cells 0, 8 and 9 are read by position). The seat join is
    // LEFT: a party just added has no correspondence seat yet.
    v << view(
        u"QrySchedePromotoriSostenitori"_s,
        uR"(SELECT S.NumDoma, D.GrupOpe AS QryDomande_GrupOpe, D.Operatore AS QryDomande_Operatore, D.Prov AS PROV,
       P.DesProv AS DESPROV, P.SigProv AS SIGPROV, D.Domanda, D.DenominazioneOp,
       S.GrupOpe AS SchedePromotoriSostenitori_GrupOpe, S.Operatore AS SchedePromotoriSostenitori_Operatore,
       O.Denominazione AS PromotoriSostenitori_Oper_Denominazione, O.TipoOper, O.CodFisc, S.Corrispondenza,
       C.TipoCompo AS PromotoriSostenitori_Compo_TipoCompo,
       C.Denominazione AS PromotoriSostenitori_Compo_Denominazione, C.Indirizzo, S.Email, S.Riferimento,
       S.Promotore
FROM SchedePromotoriSostenitori S
JOIN Domande D ON D.NumDoma = S.NumDoma
LEFT JOIN Province P ON P.Prov = D.Prov
LEFT JOIN PromotoriSostenitori_Oper O ON O.GrupOpe = S.GrupOpe AND O.Operatore = S.Operatore
LEFT JOIN PromotoriSostenitori_Compo C ON C.GrupOpe = S.GrupOpe AND C.Operatore = S.Operatore
     AND C.Componente = COALESCE(S.Corrispondenza, O.Corrispondenza)
ORDER BY S.NumDoma, S.GrupOpe, S.Operatore)"_s);

    // The inner JOIN hides any link whose SedeOcc has no CorsiSediOcc row.
    v << view(u"QrySediOccUtil"_s, uR"(SELECT U.GrupOpe, U.Operatore, U.SedeOcc, U.Email, U.Riferimento,
       S.Denominazione, S.Indirizzo, S.CodComune, S.Cap, S.Pref, S.Tel, S.PrefFax, S.Fax, S.Cod_Quartiere,
       S.TipoCompo
FROM CorsiSediOccUtil U
JOIN CorsiSediOcc S ON S.SedeOcc = U.SedeOcc
ORDER BY U.GrupOpe, U.Operatore, U.SedeOcc)"_s);

    // Same columns and order as QrySediOccUtil, limited to operators with at least one CorsiProp
    // row. EXISTS keeps one row per link however many courses the operator has.
    v << view(u"QrySediOccUtilCorsi"_s, uR"(SELECT U.GrupOpe, U.Operatore, U.SedeOcc, U.Email, U.Riferimento,
       S.Denominazione, S.Indirizzo, S.CodComune, S.Cap, S.Pref, S.Tel, S.PrefFax, S.Fax, S.Cod_Quartiere,
       S.TipoCompo
FROM CorsiSediOccUtil U
JOIN CorsiSediOcc S ON S.SedeOcc = U.SedeOcc
WHERE EXISTS (SELECT 1 FROM CorsiProp P WHERE P.GrupOpe = U.GrupOpe AND P.Operatore = U.Operatore)
ORDER BY U.GrupOpe, U.Operatore, U.SedeOcc)"_s);

    // S.* plus the country name, which is NULL when Cod_Stato has no SpeseViaggi row.
    v << view(u"QrySoggettiInteressati"_s, uR"(SELECT S.*, V.DesStato
FROM SoggettiInteressati S
LEFT JOIN SpeseViaggi V ON V.CodStato = S.Cod_Stato
ORDER BY S.NumDoma, S.SedeInteressata, S.Corso, S.Denominazione)"_s);

    return v;
}

} // namespace data::schema::build
