/*
 * Merges the operators' registry files into the applications table. AggCorsiOperCorrisp fills each
 * operator's correspondence seat from its first SL component. AggDomandeOper copies operator and
 * legal-seat data into the applications that match each line, in two passes: oper.tx1, then
 * compo.tx1, from the context's folder, inside one transaction committed only after both succeed.
 * Each pass first reads the set of application keys once, then updates each matching application
 * in rowid order, skipping and logging locked ones. Failures other than an empty file are shown
 * with the operators' loading text as suffix.
 */
#include "import/Contesto.h"
#include "import/mdAggiornaDB.h"

#include "core/AppState.h"
#include "core/Cancelletto.h"
#include "core/Processi.h"
#include "core/VbConv.h"
#include "import/Righe.h"
#include "import/Scrittura.h"
#include "import/Valori.h"
#include "platform/files/TextFile.h"
#include "platform/ui/Ui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace import {

using namespace Qt::StringLiterals;

namespace {

// Suffix of every error box raised through mostraErrore here, in both passes of AggDomandeOper as
// well.
const QString DuranteOperatori = u"durante il caricamento dei dati anagrafici dell' OPERATORE/I"_s;

void mostraErrore(const Contesto& ctx, const Errore& e, const QString& titolo) {
    ctx.ui->msgBox(testoErrore(e) + u"\n\r"_s + DuranteOperatori, ui::Buttons::Ok, ui::Icon::Critical,
                   titolo);
}

// A stored value counts as empty when null or when its text is empty; the passes fill a column
// from the file only in that case, so a stored value stays.
bool vuota(const db::Value& v) {
    return v.isNull() || v.toString().isEmpty();
}

// Appends one line to the update log (Windows-1252, CR LF).
bool scriviLog(const QString& percorso, const QString& riga, Errore& e) {
    // The file is opened in append mode on each call, so earlier lines stay; a failed open or
    // write gives error 75 naming the path.
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(files::toCp1252(riga + u"\r\n"_s)) < 0) {
        e = {75, u"Impossibile scrivere il file di log "_s + QDir::toNativeSeparators(percorso)};
        return false;
    }
    return true;
}

// A final-printed application (or one whose flag has no value) is locked, and so is a transmitted
// one: the send does not need the final print.
bool bloccata(const db::Value& stampata, const db::Value& trasmessa) {
    // Cases: stampata null gives locked; stampata 0 with trasmessa null or 0 gives open; stampata
    // 0 with trasmessa 1 gives locked.
    return stampata.isNull() || stampata.toInt() != 0 || (!trasmessa.isNull() && trasmessa.toInt() != 0);
}

// A key of the applications, loose enough (letter case, number form) that a line whose key might
// match an application is never taken for one without: the statement decides.
QString numeroChiave(const db::Value& v) {
    // Whole numbers below 9e15 print without decimals, so 12 and 12.0 both give "12"; any other
    // value prints with 17 significant digits, as 12.5 gives "12.5".
    const double d = v.toDouble();
    if (std::isfinite(d) && std::abs(d) < 9.0e15 && double(qint64(d)) == d)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 17);
}

QString chiaveDomanda(const QString& gruppo, const db::Value& operatore, const db::Value& componente = {}) {
    // The parts are joined by the U+001F separator and the group is lowered: group "A", operator
    // 12, component 3 give a, 12 and 3 joined by it; a null component leaves a two-part key.
    QString k = gruppo.toLower() + u'\x1f' + numeroChiave(operatore);
    if (!componente.isNull())
        k += u'\x1f' + numeroChiave(componente);
    return k;
}

// The keys of the applications on file, read once, so that the lines of the many operators
// without an application cost no statement.
std::optional<QSet<QString>> chiaviDomande(db::Connection& conn, bool conComponente, Errore& e) {
    // With conComponente the keys have three parts and serve the legal-seat pass; without it two
    // parts for the operator pass. A failed read gives nullopt and the caller shows e.
    const auto r = righeDi(conn,
                           conComponente ? u"SELECT DISTINCT GrupOpe, Operatore, Componente FROM Domande"_s
                                         : u"SELECT DISTINCT GrupOpe, Operatore FROM Domande"_s,
                           {}, e);
    if (!r)
        return std::nullopt;
    QSet<QString> chiavi;
    for (const QList<db::Value>& riga : *r) {
        if (riga.value(0).isNull() || riga.value(1).isNull() || (conComponente && riga.value(2).isNull()))
            continue; // never equal to a value
        chiavi.insert(chiaveDomanda(riga.value(0).toString(), riga.value(1),
                                    conComponente ? riga.value(2) : db::Value()));
    }
    return chiavi;
}

} // namespace

// Log line for each locked application in the operator pass; callers pass the operator as the raw
// text of field 2.
QString RigaLogOperatore(qint64 numDoma, const QString& gruppo, const QString& operatore) {
    return u"- Proposta N. %1 dell'Operatore %2-%3 non aggiornata perchè bloccata (stampata in definitivo)"_s
        .arg(QString::number(numDoma), gruppo, operatore);
}

QString RigaLogSedeLegale(qint64 numDoma, const QString& gruppo, const QString& operatore) {
    return u"- Dati relativi alla sede legale della Proposta N. %1 dell'Operatore %2-%3 non aggiornati "
           u"perchè "
           u"bloccati (proposta sostituita o stampata in definitivo)"_s.arg(QString::number(numDoma), gruppo,
                                                                            operatore);
}

// Walks every line of fileOper in one transaction and sets Corrispondenza for the operator it
// names, unless the stored value is already nonzero. An operator missing from the table stops the
// walk with error 3021.
bool AggCorsiOperCorrisp(const Contesto& ctx, const QString& fileOper, const QString& tabella,
                         const QString& /*percorsoLog*/) {
    const QString titolo = u"Aggiornamento Base Dati - AggCorsiOperCorrisp"_s;
    db::Transaction transazione(*ctx.conn);
    if (!transazione.isActive()) {
        mostraErrore(ctx, erroreDi(transazione.status()), titolo);
        return false;
    }
    TabellaSql oper(*ctx.conn, tabella);
    if (!oper.valida()) {
        mostraErrore(ctx, {3265, u"La tabella %1 non esiste nella base dati"_s.arg(tabella)}, titolo);
        return false;
    }
    qint64 n = 0;
    Errore errore;
    QList<db::Value> letti;
    const QString selSede = u"SELECT Componente FROM CorsiCompo WHERE GrupOpe = ? AND Operatore = ? AND "
                            u"TipoCompo = 'SL' ORDER BY Componente LIMIT 1"_s;
    const bool ok = perOgniRiga(fileOper, n, errore, [&](const Campi& c, Errore& e) {
        // The group is the first character of field 1 with spaces removed; field 2 is converted by
        // the table's column type, and a failed conversion stops the walk.
        const QString g = senzaSpazi(campo(c, 1).left(1));
        db::Value numero;
        if (auto err = oper.converti(u"Operatore"_s, campo(c, 2), numero)) {
            e = *err;
            return false;
        }
        bool trovato = false;
        static const QStringList corrispondenza{u"Corrispondenza"_s};
        // trova reads Corrispondenza into letti for the matched row; trovato false stops the walk
        // with what trova left in e, while an empty id means no row matched.
        const std::optional<qint64> id =
            oper.trova({{u"GrupOpe"_s, g}, {u"Operatore"_s, numero}}, e, &trovato, corrispondenza, &letti);
        if (!trovato)
            return false;
        if (!id) {
            e = {3021, u"L'operatore %1-%2 non è presente nella tabella %3"_s.arg(g, campo(c, 2), tabella)};
            return false;
        }
        const db::Value corr = letti.value(0);
        if (!corr.isNull() && corr.toInt() != 0)
            return true; // a seat already chosen stays
        // The legal seat as data::RecuperaSedeLegale reads it: the first "SL" component in key order,
        // 0 when there is none.
        bool letta = false;
        Errore nonLetta;
        // Example: operator 12 of group A with SL components 5 and 2 gets 2; with none, sede is
        // null and 0 is stored.
        const db::Value sede = valoreDi(*ctx.conn, selSede, {g, numero}, nonLetta, &letta);
        if (!letta) {
            e = {-2147467259, u"Lettura della sede legale non riuscita"_s}; // the database's generic failure
            return false;
        }
        return oper.aggiorna(*id, {{u"Corrispondenza"_s, db::Value(sede.isNull() ? 0 : sede.toInt())}}, e);
    });
    if (!ok) {
        mostraErrore(ctx, errore, titolo);
        return false;
    }
    // Checked after the walk, so an empty file returns before the commit and nothing is committed.
    if (n == 0) {
        ctx.ui->msgBox(
            u"ATTENZIONE: il file Oper.TX1 contenente le anagrafiche degli Operatori da aggiornare "
            u"risulta vuoto. Impossibile continuare l'operazione di aggiornamento."_s,
            ui::Buttons::Ok, ui::Icon::Critical, TitoloAggiornamento);
        return false;
    }
    if (const db::Status st = transazione.commit(); !st.ok()) {
        mostraErrore(ctx, erroreDi(st), titolo);
        return false;
    }
    return true;
}

bool AggDomandeOper(const Contesto& ctx, const QString& percorsoLog) {
    const QString titolo = u"Aggiornamento Base Dati - AggCorsiOper"_s;
    // Shows the error under the AggCorsiOper title and returns false before the commit.
    const auto fallisci = [&](const Errore& e) {
        mostraErrore(ctx, e, titolo);
        return false;
    };
    db::Transaction transazione(*ctx.conn);
    if (!transazione.isActive())
        return fallisci(erroreDi(transazione.status()));
    TabellaSql dom(*ctx.conn, u"Domande"_s);
    if (!dom.valida())
        return fallisci({3265, u"La tabella Domande non esiste nella base dati"_s});
    // Converts a field's text by the Domande column's type; false with e set when the text does
    // not convert.
    const auto numero = [&](const QString& col, const QString& testo, db::Value& v, Errore& e) {
        if (auto err = dom.converti(col, testo, v)) {
            e = *err;
            return false;
        }
        return true;
    };

    // Operator pass.
    static const QStringList legali = {u"LegNome"_s,   u"LegComNasc"_s, u"LegProvNasc"_s,
                                       u"LegGGNasc"_s, u"LegMMNasc"_s,  u"LegAAAANasc"_s,
                                       u"ProvCCIAA"_s, u"CodCCIAA"_s,   u"AnnoCCIAA"_s};
    // Column order: 0 rowid, 1 NumDoma, 2 DomandaStampata, 3 to 11 the nine legal columns, 12
    // AttEcono, 13 DomandaTrasmessa; the index arithmetic below depends on it.
    const QString selOper =
        u"SELECT rowid, NumDoma, DomandaStampata, "_s + legali.join(u", "_s) +
        u", AttEcono, DomandaTrasmessa FROM Domande WHERE GrupOpe = ? AND Operatore = ? ORDER BY rowid"_s;
    qint64 n = 0;
    Errore errore;
    // With an empty key set every line is skipped at the check below, without a statement.
    const std::optional<QSet<QString>> operatori = chiaviDomande(*ctx.conn, false, errore);
    if (!operatori)
        return fallisci(errore);
    bool ok =
        perOgniRiga(percorsoFile(ctx.cartella(), u"oper.tx1"_s), n, errore, [&](const Campi& c, Errore& e) {
            const QString g = senzaSpazi(campo(c, 1).left(1));
            db::Value op;
            if (!numero(u"Operatore"_s, campo(c, 2), op, e))
                return false;
            // A line whose operator converts to null or whose key is absent is skipped as done,
            // not as a failure.
            if (op.isNull() || operatori->isEmpty() || !operatori->contains(chiaveDomanda(g, op)))
                return true;
            const auto domande = righeDi(*ctx.conn, selOper, {g, op}, e);
            if (!domande)
                return false;
            // Field 9 is split into its first two, next two and next four characters, so
            // "01021970" gives "01", "02" and "1970"; nuovi follows the order of legali.
            const QString nascita = campo(c, 9);
            const QStringList nuovi = {
                taglia(campo(c, 6), 35),       taglia(campo(c, 7), 30),       taglia(campo(c, 8), 2),
                senzaSpazi(nascita.mid(0, 2)), senzaSpazi(nascita.mid(2, 2)), senzaSpazi(nascita.mid(4, 4)),
                taglia(campo(c, 10), 2),       taglia(campo(c, 11), 7),       taglia(campo(c, 12), 4)};
            for (const QList<db::Value>& d : *domande) {
                // Index 2 is DomandaStampata and index 4 + 9 = 13 is DomandaTrasmessa.
                if (bloccata(d.value(2), d.value(4 + int(legali.size())))) {
                    if (!scriviLog(percorsoLog, RigaLogOperatore(d.value(1).toInt(), g, campo(c, 2)), e))
                        return false;
                    continue;
                }
                // Group, operator and the texts of fields 3 to 5 are written on every open
                // application; the other columns follow below.
                Valori v{{u"GrupOpe"_s, g},
                         {u"Operatore"_s, op},
                         {u"DenominazioneOp"_s, taglia(campo(c, 3), 100)},
                         {u"TipoOper"_s, taglia(campo(c, 4), 2)},
                         {u"CodFisc"_s, taglia(campo(c, 5), 16)}};
                // Legal column i takes nuovi[i] only where the stored value is empty.
                for (int i = 0; i < legali.size(); ++i)
                    if (vuota(d.value(3 + i)))
                        v.append({legali[i], nuovi[i]});
                // AttEcono, index 12, is set only when stored null and field 13 has text.
                if (d.value(3 + int(legali.size())).isNull() && !campo(c, 13).isEmpty()) {
                    db::Value att;
                    if (!numero(u"AttEcono"_s, campo(c, 13), att, e))
                        return false;
                    v.append({u"AttEcono"_s, att});
                }
                db::Value piva;
                if (!numero(u"PIVA"_s, campo(c, 14), piva, e))
                    return false;
                // PIVA is always written; a field that converts to null is stored as empty text.
                v.append({u"PIVA"_s, piva.isNull() ? db::Value(u""_s) : piva});
                if (!dom.aggiorna(d.value(0).toInt(), v, e))
                    return false;
            }
            return true;
        });
    if (!ok)
        return fallisci(errore);

    // Legal-seat pass.
    static const QStringList soloVuote = {u"Cap"_s, u"Pref"_s, u"Tel"_s, u"PrefFax"_s, u"Fax"_s};
    // Column order: 0 rowid, 1 NumDoma, 2 DomandaStampata, 3 to 7 the five soloVuote columns, 8
    // DomandaTrasmessa.
    const QString selSede =
        u"SELECT rowid, NumDoma, DomandaStampata, "_s + soloVuote.join(u", "_s) +
        u", DomandaTrasmessa FROM Domande WHERE GrupOpe = ? AND Operatore = ? AND Componente = ? ORDER BY rowid"_s;
    // The count and the error variable are reused from the operator pass; n restarts for
    // compo.tx1.
    n = 0;
    const std::optional<QSet<QString>> sedi = chiaviDomande(*ctx.conn, true, errore);
    if (!sedi)
        return fallisci(errore);
    ok = perOgniRiga(percorsoFile(ctx.cartella(), u"compo.tx1"_s), n, errore, [&](const Campi& c, Errore& e) {
        const QString g = senzaSpazi(campo(c, 1).left(1));
        db::Value op, compo;
        if (!numero(u"Operatore"_s, campo(c, 2), op, e) || !numero(u"Componente"_s, campo(c, 3), compo, e))
            return false;
        // Here the key has three parts; a line whose operator or component converts to null is
        // skipped.
        if (op.isNull() || compo.isNull() || sedi->isEmpty() || !sedi->contains(chiaveDomanda(g, op, compo)))
            return true;
        const auto domande = righeDi(*ctx.conn, selSede, {g, op, compo}, e);
        if (!domande)
            return false;
        const QStringList nuovi = {taglia(campo(c, 7), 5), taglia(campo(c, 9), 4),
                                   taglia(EstraiNumeroTelefono(campo(c, 10)), 10), taglia(campo(c, 11), 10),
                                   taglia(EstraiNumeroTelefono(campo(c, 12)), 10)};
        for (const QList<db::Value>& d : *domande) {
            if (bloccata(d.value(2), d.value(3 + int(soloVuote.size())))) {
                if (!scriviLog(percorsoLog, RigaLogSedeLegale(d.value(1).toInt(), g, campo(c, 2)), e))
                    return false;
                continue;
            }
            // Component, type and seat name are written every time; CodComune, Indirizzo,
            // StatoEstero and CittaEstero only when their cut text is not empty.
            Valori v{{u"Componente"_s, compo},
                     {u"TipoCompo"_s, taglia(campo(c, 4), 2)},
                     {u"DenominazioneSL"_s, taglia(campo(c, 5), 100)}};
            const auto seNonVuoto = [&](const QString& col, const QString& valore) {
                if (!valore.isEmpty())
                    v.append({col, valore});
            };
            seNonVuoto(u"CodComune"_s, taglia(campo(c, 6), 6));
            seNonVuoto(u"Indirizzo"_s, taglia(campo(c, 8), 50));
            // Cap, Pref, Tel, PrefFax and Fax fill only the columns stored empty, as the legal
            // columns do above.
            for (int i = 0; i < soloVuote.size(); ++i)
                if (vuota(d.value(3 + i)))
                    v.append({soloVuote[i], nuovi[i]});
            // Cod_Quartiere is taken through core::Val and stored as a whole number when field 13
            // has more than spaces.
            if (!senzaSpazi(campo(c, 13)).isEmpty())
                v.append({u"Cod_Quartiere"_s, db::Value(qint64(core::Val(campo(c, 13))))});
            seNonVuoto(u"StatoEstero"_s, taglia(campo(c, 14), 30));
            seNonVuoto(u"CittaEstero"_s, taglia(campo(c, 15), 30));
            if (!dom.aggiorna(d.value(0).toInt(), v, e))
                return false;
        }
        return true;
    });
    if (!ok)
        return fallisci(errore);
    // The single commit covers both passes.
    if (const db::Status st = transazione.commit(); !st.ok())
        return fallisci(erroreDi(st));
    return true;
}

} // namespace import
