#pragma once

// The edition sheet as the life-cycle procedures see it, without the window: the edition its
// controls hold, what it read, and a log of what the procedures asked of it.

#include "courses/CicloCorso.h"
#include "courses/SpeseLavoro.h"
#include "platform/db/Connection.h"

#include <QStringList>
#include <QTest>

namespace vistaprova {

using namespace Qt::StringLiterals;
using courses::Edizione;

inline constexpr qint32 kDoma = 7;
inline constexpr qint32 kSede = 1;
inline constexpr qint32 kMacro = 12345;
inline constexpr qint32 kPiano = 900;

// A stored edition that passes every check.
inline Edizione valida(const QString& corso) {
    Edizione e;
    e.numDoma = kDoma;
    e.grupOpe = u"A"_s;
    e.operatore = 1234;
    e.sede = kSede;
    e.corso = corso;
    e.idMacrocorso = kMacro;
    e.denCorso = u"CORSO "_s + corso;
    e.codAsse = u"3.10IV.12"_s;
    e.codMisura = u"03"_s;
    e.codAzione = u"02"_s;
    e.codStato = u"FR"_s;
    e.fasciaKM = u"da 500 a 1999 km"_s;
    e.numGGviaggio = 2;
    e.codDest = u"7"_s;
    e.codCert = u"2"_s;
    e.gi = false;
    e.pre = false;
    e.numAll = {10, 1, 0, 11};
    e.durataAnnOre = 28;
    e.durataAnnOreFAD = 0;
    e.costoTotale = 100;
    return e;
}

// The sheet as the procedures see it: the edition its controls hold, and a log of what the
// procedures asked of it.
class VistaProva final : public courses::VistaCorso {
public:
    explicit VistaProva(db::Connection& db)
        : m_db(db) {
        m_extra.chkGINO = true;
        m_extra.chkPreNo = true;
        m_extra.partner = 1;
        m_extra.soggetti = 1;
        m_extra.totaleSpese = 100;
    }

    courses::StatoScheda& stato() override { return m_stato; }
    Edizione edizioneScheda() const override { return scheda; }
    courses::LetturaEdizione edizioneLetta() const override { return letta; }
    courses::DatiVerificaCorso datiVerifica() const override { return m_extra; }
    // As the sheet does after its write: what the write stored becomes what was read.
    void adottaScritta(const courses::LetturaEdizione& l) override {
        ++riletture;
        letta = l;
    }
    bool AggControl(const QString& corso) override {
        log << u"AggControl "_s + corso;
        courses::LetturaEdizione l;
        if (!courses::LeggiLettura(m_db, kDoma, kSede, corso, l).ok() ||
            !courses::CaricaSpeseLavoro(m_db, {kDoma, kSede, corso}).ok())
            return false;
        scheda = l.ed;
        letta = l;
        return true;
    }
    void AggiornaPulsantiNavigazione() override { log << u"navigazione"_s; }
    void PulisciScheda() override {
        log << u"pulisci"_s;
        Edizione vuota;
        vuota.numDoma = kDoma;
        vuota.grupOpe = u"A"_s;
        vuota.operatore = 1234;
        vuota.sede = kSede;
        scheda = vuota;
        letta = {};
    }
    void AbilitaCampi(bool abilita) override { log << (abilita ? u"campi si"_s : u"campi no"_s); }
    void PulsantiAbilitati() override { log << u"abilitati"_s; }
    void PulsantiDisabilitati() override { log << u"disabilitati"_s; }
    void PulsantiInserimento() override { log << u"inserimento"_s; }
    void DisattivaPulsanti() override { log << u"disattiva"_s; }
    void mostraCampo(int pagina, const QString& campo) override {
        log << u"mostra %1 %2"_s.arg(pagina).arg(campo);
    }
    void chiudi() override {
        log << u"chiudi"_s;
        ++chiusure;
    }

    // After a write the sheet reads the edition again as stored; what it shows stays.
    void rileggi() {
        courses::LetturaEdizione l;
        QVERIFY(courses::LeggiLettura(m_db, kDoma, kSede, scheda.corso, l));
        letta = l;
    }

    // Shows a stored edition as the opening does.
    void mostra(const QString& corso) {
        QVERIFY(AggControl(corso));
        m_stato = {false, false, true};
        log.clear();
    }

    Edizione scheda;
    courses::LetturaEdizione letta;
    courses::DatiVerificaCorso m_extra;
    courses::StatoScheda m_stato;
    QStringList log;
    int chiusure = 0;
    int riletture = 0; // readings taken by a write

private:
    db::Connection& m_db;
};

} // namespace vistaprova
