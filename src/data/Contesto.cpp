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

namespace {

// The application a start opens when the settings record `registrato`: that one when the database
// holds it, else the only one there is, else none (0).
db::Status domandaDaAprire(core::Services& s, qint32 registrato, qint32& scelta) {
    db::Connection& c = s.de->CorsiDB();
    db::Status st;
    scelta = 0;
    if (c.scalar(u"SELECT COUNT(*) FROM Domande WHERE NumDoma=?"_s, {registrato}, &st).toInt() > 0) {
        scelta = registrato;
        return st;
    }
    if (!st.ok())
        return st;
    if (c.scalar(u"SELECT COUNT(*) FROM Domande"_s, {}, &st).toInt() == 1 && st.ok())
        scelta = qint32(c.scalar(u"SELECT NumDoma FROM Domande"_s, {}, &st).toInt());
    return st;
}

qint32 numeroRegistrato(const core::IniFile& ini) {
    bool ok = true;
    const qint32 n = core::CLng(core::Val(ini.leggi(u"BaseDati"_s, u"NumDoma"_s, u"0"_s)), &ok);
    return ok ? n : 0;
}

// The session goes on with the chosen application; the user learns which one the next start opens.
void numeroNonRegistrato(const core::AppState& state, core::Services& s) {
    const core::IniFile& ini = *s.FileINI;
    const QString motivo = ini.ErroreScrittura();
    QString prossimo;
    qint32 aprira = 0;
    if (!ini.NonLeggibile().isEmpty())
        prossimo = u"Al prossimo avvio il programma si fermerà finché il file non potrà essere letto."_s;
    else if (!domandaDaAprire(s, numeroRegistrato(ini), aprira).ok())
        prossimo = u"Al prossimo avvio il programma potrebbe non riaprire questa domanda."_s;
    else if (aprira != 0)
        prossimo = u"Al prossimo avvio il programma aprirà la domanda n. "_s + QString::number(aprira) + u'.';
    else
        prossimo = u"Al prossimo avvio il programma non aprirà alcuna domanda: andrà scelta dal Registro "
                   u"Domande."_s;
    const QString cosa =
        state.NumDomaCorrente != 0
            ? u"Si continua a lavorare sulla domanda n. "_s + QString::number(state.NumDomaCorrente) +
                  u", ma non è stato possibile registrarla nelle impostazioni come ultima domanda scelta."_s
            : u"Non è stato possibile registrare nelle impostazioni che nessuna domanda è selezionata."_s;
    s.ui->msgBox(cosa + u"\r\n"_s + prossimo + u"\r\n\r\n"_s + motivo, ui::Buttons::Ok, ui::Icon::Information,
                 u"Domanda corrente"_s);
}

} // namespace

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
    // A failed write changes nothing in this session: only the next start may open another application.
    if (!s.FileINI->scrivi(u"BaseDati"_s, u"NumDoma"_s, QString::number(state.NumDomaCorrente).trimmed()) &&
        numeroRegistrato(*s.FileINI) != state.NumDomaCorrente)
        numeroNonRegistrato(state, s);
    return {};
}

namespace {

// The application numbered NumDomaCorrente when the file holds it; else the only one, or none.
db::Status scegliDomanda(core::AppState& state, core::Services& s) {
    qint32 scelta = 0;
    if (db::Status st = domandaDaAprire(s, state.NumDomaCorrente, scelta); !st.ok())
        return st;
    state.NumDomaCorrente = scelta;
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
    state.NumDomaCorrente = numeroRegistrato(*s.FileINI);
    if (db::Status st = scegliDomanda(state, s); !st.ok())
        return st;
    // SalvaVarINI reports its own failure, and the start goes on with the context as it was.
    (void)SalvaVarINI(state, s);
    return {};
}

} // namespace data
