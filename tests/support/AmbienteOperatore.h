#pragma once

#include "ScriptedUi.h"
#include "TestDb.h"
#include "core/AppState.h"
#include "core/Services.h"
#include "data/DE.h"

namespace testsupport {

// A test database, scripted boxes and the data designer, with application 7 of operator A-123 as
// the current one. Environments add their rows with ins() and then call apri().
struct AmbienteOperatore {
    TestDb db;
    ScriptedUi ui;
    data::DE de;
    core::AppState stato;
    core::Services servizi;
    bool ok = db.isValid();

    // One row more; a failure leaves ok false.
    void ins(QStringView tabella, TestDb::Row riga) { ok = ok && db.insert(tabella, riga); }

    // Reference and registry rows that most environments need, one call a row.
    void insProvincia(const char16_t* prov, const char16_t* nome, const char16_t* sigla,
                      const char16_t* regione = nullptr) {
        if (regione)
            ins(u"Province",
                {{u"Prov", prov}, {u"DesProv", nome}, {u"SigProv", sigla}, {u"REGIONE", regione}});
        else
            ins(u"Province", {{u"Prov", prov}, {u"DesProv", nome}, {u"SigProv", sigla}});
    }
    void insComune(const char16_t* codice, const char16_t* nome, const char16_t* prov, const char16_t* cap) {
        ins(u"Comuni", {{u"CodComune", codice}, {u"Denominazione", nome}, {u"Prov", prov}, {u"Cap", cap}});
    }
    // A site of an operator: "SL" the legal seat, "SO" an operating site.
    void insSede(const char16_t* grupOpe, int operatore, int componente, const char16_t* tipo,
                 const char16_t* nome, const char16_t* codComune, const char16_t* indirizzo) {
        ins(u"CorsiCompo", {{u"GrupOpe", grupOpe},
                            {u"Operatore", operatore},
                            {u"Componente", componente},
                            {u"TipoCompo", tipo},
                            {u"Denominazione", nome},
                            {u"CodComune", codComune},
                            {u"Indirizzo", indirizzo}});
    }

    // Opens the data designer on the rows written so far and makes application 7 current.
    void apri() {
        using namespace Qt::StringLiterals;
        ok = ok && de.apri(db.path(), db::Connection::Mode::Shared).ok();
        stato.NumDomaCorrente = 7;
        stato.GrupOpeCorrente = u"A"_s;
        stato.OperatoreCorrente = u"123"_s;
        servizi.ui = &ui;
        servizi.de = &de;
    }

    db::Value valore(const QString& sql, const QList<db::Value>& params = {}) const {
        return db.scalar(sql, params);
    }
    qint64 conta(const QString& tabella, const QString& dove = QStringLiteral("1=1"),
                 const QList<db::Value>& params = {}) const {
        return db
            .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabella + QStringLiteral(" WHERE ") + dove,
                    params)
            .toInt();
    }
};

} // namespace testsupport
