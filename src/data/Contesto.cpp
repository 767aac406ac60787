#include "data/Contesto.h"

#include "core/AppState.h"
#include "core/General.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "core/VbConv.h"
#include "data/DE.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Ui.h"

using namespace Qt::StringLiterals;

namespace data {

namespace {

// The context as loaded from one Domande row, applied only when every read succeeded.
struct Contesto {
    QString GrupOpe;
    QString Operatore = u"0"_s;
    QString DenominazioneOP;
    QString Prov;
    QString DesProv;
    bool Bloccata = false;
    QString Filtro;
    qint32 IdProgetto = 0;
};

// Only the application's row is read, not the whole table.
db::Status riapri(db::Recordset& rs, qint32 numDoma) {
    rs.closeUnfiltered();
    rs.setSourceFilter(db::Filter::eq(u"NumDoma"_s, numDoma));
    return rs.open();
}

db::Status leggiDesProv(core::Services& s, const QString& prov, QString& desProv) {
    desProv.clear();
    if (prov.isEmpty())
        return {};
    db::Status st;
    const db::Value v = s.de->CorsiDB().scalar(u"SELECT DesProv FROM Province WHERE Prov=?"_s, {prov}, &st);
    desProv = core::StringaDaCampo(v);
    return st;
}

} // namespace

QString FiltroOperatore(const QString& grupOpe, qint64 operatore) {
    return u"GrupOpe="_s + db::quoteText(grupOpe) + u" AND Operatore="_s + QString::number(operatore);
}

db::Status SalvaVarINI(core::AppState& state, core::Services& s) {
    db::Recordset& rs = s.de->rsDomande();
    Contesto c;
    db::Status st = riapri(rs, state.NumDomaCorrente);
    if (st.ok() && !rs.eof()) {
        c.GrupOpe = core::StringaDaCampo(rs.value(u"GrupOpe"_s));
        c.Operatore = QString::number(core::NumeroDaCampo(rs.value(u"Operatore"_s)));
        c.DenominazioneOP = core::StringaDaCampo(rs.value(u"DenominazioneOP"_s));
        c.Prov = core::StringaDaCampo(rs.value(u"Prov"_s));
        // A Null lock flag reads as not locked, a Null project as none.
        c.Bloccata = rs.value(u"DomandaTrasmessa"_s).toBool();
        c.Filtro = FiltroOperatore(c.GrupOpe, c.Operatore.toLongLong());
        c.IdProgetto = core::NumeroDaCampo(rs.value(u"IdProgetto"_s));
        st = leggiDesProv(s, c.Prov, c.DesProv);
    }
    rs.closeUnfiltered();
    if (!st.ok()) {
        s.ui->msgBox(u"Errore in 'SalvaVarINI' - "_s + QString::number(st.number) + u" - "_s + st.text,
                     ui::Buttons::Ok, ui::Icon::Critical);
        return st;
    }
    state.GrupOpeCorrente = c.GrupOpe;
    state.OperatoreCorrente = c.Operatore;
    state.DenominazioneOPCorrente = c.DenominazioneOP;
    state.ProvCorrente = c.Prov;
    state.DesProvCorrente = c.DesProv;
    state.DomandaBloccata = c.Bloccata;
    state.FiltroOperatore = c.Filtro;
    state.IdProgettoCorrente = c.IdProgetto;
    s.FileINI->scrivi(u"BaseDati"_s, u"NumDoma"_s, QString::number(state.NumDomaCorrente).trimmed());
    return {};
}

namespace {

// The application numbered NumDomaCorrente when the file holds it; else the only one, or none.
db::Status scegliDomanda(core::AppState& state, core::Services& s) {
    db::Recordset& rs = s.de->rsDomande();
    if (db::Status st = riapri(rs, state.NumDomaCorrente); !st.ok())
        return st;
    if (rs.eof()) {
        // No such application: the only one there is becomes current.
        rs.closeUnfiltered();
        if (db::Status st = rs.open(); !st.ok())
            return st;
        state.NumDomaCorrente = rs.recordCount() == 1 ? qint32(rs.value(u"NumDoma"_s).toInt()) : 0;
    }
    return {};
}

} // namespace

db::Status RicaricaDopoRecupero(core::AppState& state, core::Services& s, bool* cambiata) {
    const qint32 prima = state.NumDomaCorrente;
    if (db::Status st = scegliDomanda(state, s); !st.ok()) {
        s.ui->msgBox(u"Errore in 'SalvaVarINI' - "_s + QString::number(st.number) + u" - "_s + st.text,
                     ui::Buttons::Ok, ui::Icon::Critical);
        return st;
    }
    if (cambiata)
        *cambiata = state.NumDomaCorrente != prima;
    return SalvaVarINI(state, s);
}

db::Status CaricaDomandaCorrente(core::AppState& state, core::Services& s) {
    const QString salvato = s.FileINI->leggi(u"BaseDati"_s, u"NumDoma"_s, u"0"_s);
    bool ok = true;
    state.NumDomaCorrente = core::CLng(core::Val(salvato), &ok);
    if (!ok)
        state.NumDomaCorrente = 0;
    if (db::Status st = scegliDomanda(state, s); !st.ok())
        return st;
    // SalvaVarINI reports its own failure, and the start goes on with the context as it was.
    (void)SalvaVarINI(state, s);
    return {};
}

} // namespace data
