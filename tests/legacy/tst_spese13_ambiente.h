/*
 * A test fixture for the expense lines of edition 0001. The constructor feeds rows through ins in
 * a fixed order: the edition, the five items with their box codes and action positions, then the
 * macrocourse-5 template lines. It then calls apri and only afterwards fills stato with site,
 * course and macrocourse. ed reads legacy::edizioneCorrente(stato) at each call, so it follows any
 * later change to stato. riga, righe and istantanea read CorsiPropSpese back so a test can compare
 * stored lines before and after a change.
 */
#pragma once

#include "AmbienteOperatore.h"
#include "legacy/SpeseCorsi13.h"

#include <QTest>

// The counts typed in the sheet's boxes by the tests of its expense lines.
inline const QStringList kBoxes = {QStringLiteral("14"), QStringLiteral("1"), QStringLiteral("0"),
                                   QStringLiteral("15"), QStringLiteral("1")};

// Edition 0001 of application 7 (operator A-123, site 2) on action "V.M.03.13" with
// macrocourse 5, whose expense template has lines 42-7, 42-10, 42-12 and 42-18; the items' boxes
// (CentroCostoSpesa.Dest), the action's positions and ranges; the data designer open on it.
struct AmbienteSpese13 : testsupport::AmbienteOperatore {
    AmbienteSpese13() {
        using namespace Qt::StringLiterals;
        // The edition starts with CostoTotale 0.0, and the constructor itself puts no row into
        // CorsiPropSpese, so righe() starts from whatever the base fixture leaves there.
        ins(u"CorsiProp", {{u"NumDoma", 7},
                           {u"PFA", 1},
                           {u"GrupOpe", u"A"},
                           {u"Operatore", 123},
                           {u"SedeInteressata", 2},
                           {u"Corso", u"0001"},
                           {u"idMacrocorso", 5},
                           {u"CodAsse", u"V.M"},
                           {u"CodMisura", u"03"},
                           {u"CodAzione", u"13"},
                           {u"CostoTotale", 0.0}});
        // Item, box, description, position in the action.
        const std::tuple<int, const char16_t*, const char16_t*, int> voci[] = {
            {7, u"0", u"TUTORING CORSI", 2},
            {10, u"0", u"ATTIVITA FORMATIVA", 0},
            {12, u"0", u"ISCRIZIONE MASTER", 3},
            {18, u"1", u"BACK OFFICE", 1},
            {24, u"N", u"ECCEDENZA DESTINATARI", 10}};
        // Item 24 (box "N") gets its item and action rows but no modello call below, so it belongs
        // to the action without being a template line.
        for (const auto& [spesa, dest, descr, pos] : voci) {
            ins(u"CentroCostoSpesa",
                {{u"CodCentro", 42}, {u"CodSpesa", spesa}, {u"DescrSpesa", descr}, {u"Dest", dest}});
            ins(u"AzioneCentroCostoSpesa", {{u"CodAsse", u"V.M"},
                                            {u"CodMisura", u"03"},
                                            {u"CodAzione", u"13"},
                                            {u"CodCentro", 42},
                                            {u"CodSpesa", spesa},
                                            {u"Pos", pos}});
        }
        // Arguments are item, Sett, Ore, UCS: item 7 gets 3, 120 and 10, while items 12 and 18
        // have zero Sett and Ore and only a UCS of 500 or 30.
        modello(7, 3, 120, 10);
        modello(10, 4, 40, 25);
        modello(12, 0, 0, 500);
        modello(18, 0, 0, 30);
        apri();
        stato.SedeCorrente = u"2"_s;
        stato.CorsoCorrente = u"0001"_s;
        stato.IdMacrocorsoCorrente = 5;
    }

    // idAttivita defaults to 5, the same value as idMacrocorso in the edition row and
    // IdMacrocorsoCorrente in stato; passing another value files the line under a different
    // IdAttivita.
    void modello(int spesa, double sett, double ore, double ucs, int idAttivita = 5) {
        ins(u"MacrocorsiPropSpese", {{u"IdAttivita", idAttivita},
                                     {u"CodCentro", 42},
                                     {u"CodSpesa", spesa},
                                     {u"Sett", sett},
                                     {u"Ore", ore},
                                     {u"UCS", ucs}});
    }

    legacy::EdizioneSpese13 ed() const { return legacy::edizioneCorrente(stato); }
    db::Connection& cdb() { return de.CorsiDB(); }

    // "Dest/Ore/UCS/TotaleSpesa" of a stored line, "-" when there is none.
    QString riga(int spesa) const {
        // With SQL "||", a NULL operand makes the whole result NULL, so a stored line whose Dest,
        // Ore or UCS is NULL also comes back as "-". Only a missing TotaleSpesa is turned into an
        // empty last field, for example "0/120/10/".
        const db::Value v = db.scalar(
            QStringLiteral("SELECT Dest || '/' || Ore || '/' || UCS || '/' || IFNULL(TotaleSpesa, '') FROM "
                           "CorsiPropSpese "
                           "WHERE NumDoma=7 AND SedeInteressata=2 AND Corso='0001' AND CodCentro=42 "
                           "AND CodSpesa=?"),
            {qint64(spesa)});
        return v.isNull() ? QStringLiteral("-") : v.toString();
    }
    // Counts every line of the edition whatever its CodCentro, unlike riga, which looks only at
    // centre 42.
    qint64 righe() const {
        return conta(QStringLiteral("CorsiPropSpese"),
                     QStringLiteral("NumDoma=7 AND SedeInteressata=2 AND Corso='0001'"));
    }
    // Every stored line of the edition, for comparing before and after.
    QString istantanea() const {
        // Lines are filtered by Corso alone, ordered by CodSpesa and joined with spaces, and each
        // NULL is written as N, for example "7:0/120/10/N 18:1/0/30/N".
        return db
            .scalar(QStringLiteral(
                "SELECT group_concat(CodSpesa || ':' || IFNULL(Dest,'N') || '/' || "
                "IFNULL(Ore,'N') || '/' || IFNULL(UCS,'N') || '/' || IFNULL(TotaleSpesa,'N'), "
                "' ') FROM (SELECT * FROM CorsiPropSpese WHERE Corso='0001' ORDER BY CodSpesa)"))
            .toString();
    }
};
