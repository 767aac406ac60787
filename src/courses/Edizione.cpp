/*
 * Reads, compares and writes course editions (rows of CorsiProp) and their expense lines, always
 * by the key triple NumDoma, SedeInteressata, Corso, which chiave() binds to ClausolaEdizione in
 * that order. kColonneEdizione and valori() must stay in step position by position: an insertion
 * binds valori() to the column list as it is, while campi() pairs them and drops the key and fixed
 * columns for updates and comparisons. AggiornaEdizione checks the row and its stored lines
 * against a LetturaEdizione inside one transaction, replaces the lines from the work copy, writes
 * the changed columns and then the fixed ones, and rereads before committing. InserisciEdizione
 * takes a new code from ProgrCorso and tries again when another workstation took the same code.
 * The navigation helpers turn a move or a position into an index or button states.
 */
#include "courses/Edizione.h"

#include "courses/SpeseLavoro.h"

#include "data/DomandaBloccata.h"

#include "platform/db/Connection.h"
#include "platform/db/Criteria.h"
#include "platform/db/Recordset.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

// The columns in the order of the save.
const QStringList kColonneEdizione = {
    u"NumDoma"_s,
    u"PFA"_s,
    u"GrupOpe"_s,
    u"Operatore"_s,
    u"SedeInteressata"_s,
    u"Corso"_s,
    u"CompoResp"_s,
    u"idMacrocorso"_s,
    u"CodQualif"_s,
    u"DenCorso"_s,
    u"DenSottotitolo"_s,
    u"ProgrCodMacrocorso"_s,
    u"ProgrAccMacrocorso"_s,
    u"NumProtPiano"_s,
    u"DataProtPiano"_s,
    u"CodAsse"_s,
    u"CodMisura"_s,
    u"CodAzione"_s,
    u"CodStato"_s,
    u"FasciaKM"_s,
    u"NumGGviaggio"_s,
    u"CodDest"_s,
    u"CodCert"_s,
    u"GI"_s,
    u"SL"_s,
    u"pre"_s,
    u"NumAll0"_s,
    u"NumAll1"_s,
    u"NumAll2"_s,
    u"NumAll3"_s,
    u"NumAllSostLing"_s,
    u"DurataAnnOre"_s,
    u"DurataAnnOreFAD"_s,
    u"Percorso"_s,
    u"Bando"_s,
    u"Autorita"_s,
    u"Misura"_s,
    u"DataPresentazione"_s,
    u"DataScadenza"_s,
    u"CostoTotale"_s,
    u"chkPOC_0"_s,
    u"chkPOC_1"_s,
    u"chkPOC_2"_s,
    u"EstremiAccordo"_s,
};

// The values in exactly the order of kColonneEdizione: both hold 44 entries, and a column added to
// one must go into the other at the same position, or every later value lands in the wrong column.
// The fixed columns take their values from ColonneFisseEdizione(), not from the edition.
QList<db::Value> valori(const Edizione& e) {
    QList<db::Value> v;
    v << db::Value(qint64(e.numDoma)) << ValoreFisso(u"PFA") << ValoreTesto(e.grupOpe)
      << db::Value(qint64(e.operatore)) << db::Value(qint64(e.sede)) << ValoreTesto(e.corso)
      << ValoreFisso(u"CompoResp") << db::Value(qint64(e.idMacrocorso)) << ValoreFisso(u"CodQualif")
      << ValoreTesto(e.denCorso) << ValoreTesto(e.denSottotitolo) << ValoreTesto(e.progrCodMacrocorso)
      << ValoreTesto(e.progrAccMacrocorso) << ValoreTesto(e.numProtPiano) << ValoreTesto(e.dataProtPiano)
      << ValoreTesto(e.codAsse) << ValoreTesto(e.codMisura) << ValoreTesto(e.codAzione)
      << ValoreTesto(e.codStato) << ValoreTesto(e.fasciaKM) << db::Value(e.numGGviaggio)
      << ValoreCodiceNumerico(e.codDest) << ValoreCodiceNumerico(e.codCert) << db::Value(e.gi)
      << db::Value(e.sl) << db::Value(e.pre);
    // The four counts go to NumAll0..NumAll3 in index order.
    for (int n : e.numAll)
        v << db::Value(n);
    v << db::Value(e.numAllSostLing) << db::Value(e.durataAnnOre) << db::Value(e.durataAnnOreFAD)
      << ValoreFisso(u"Percorso") << ValoreTesto(e.bando) << ValoreTesto(e.autorita) << ValoreTesto(e.misura)
      << ValoreTesto(e.dataPresentazione) << ValoreTesto(e.dataScadenza) << db::Value(e.costoTotale);
    // The three boxes go to chkPOC_0..chkPOC_2 in index order.
    for (bool b : e.chkPOC)
        v << db::Value(b);
    v << ValoreTesto(e.estremiAccordo);
    return v;
}

// The parameters of ClausolaEdizione, in its order; the three callers that build a key map take
// them back by index 0, 1 and 2.
QList<db::Value> chiave(qint32 numDoma, qint32 sede, const QString& corso) {
    return {db::Value(qint64(numDoma)), db::Value(qint64(sede)), db::Value(corso)};
}

// One placeholder per column, comma separated: with three columns the text would be "?, ?, ?", and
// here there are 44.
QString sqlInserimento() {
    QString marks;
    for (qsizetype i = 0; i < kColonneEdizione.size(); ++i)
        marks += i ? u", ?"_s : u"?"_s;
    return u"INSERT INTO CorsiProp ("_s + kColonneEdizione.join(u", "_s) + u") VALUES ("_s + marks + u')';
}

// The row's columns with the values an update writes: the key and the fixed columns an insertion
// sets left out.
db::Fields campi(const Edizione& e) {
    // Built once: the key columns, which an update never changes, and the fixed columns, which
    // ScriviColonneFisse() writes on its own, so neither counts as a change of the sheet.
    static const QStringList fuori = [] {
        QStringList l{u"NumDoma"_s, u"SedeInteressata"_s, u"Corso"_s};
        for (const auto& [nome, valore] : ColonneFisseEdizione())
            l << nome;
        return l;
    }();
    const QList<db::Value> v = valori(e);
    db::Fields f;
    // The kept columns stay in the order of kColonneEdizione, so two results of campi() can be
    // compared by position.
    for (qsizetype i = 0; i < kColonneEdizione.size(); ++i)
        if (!fuori.contains(kColonneEdizione.at(i)))
            f.emplace_back(kColonneEdizione.at(i), v.at(i));
    return f;
}

// The columns the stored lines and the work copy share, in a stable order.
QString sqlRigheSpese(RigheSpese quali) {
    // The ORDER BY gives both tables the same line order, which RigheUguali() and the
    // unchanged-lines check need because they compare line by line.
    return u"SELECT CodCentro, CodSpesa, DescrizioneSpesa, EtiGG, Giorni, EtiORE, Ore, EtiTtutorDest, "
           u"Dest, EtiEuro, UCS, EtiTotale, TotaleSpesa, Calcolo, posizione FROM "_s +
           (quali == RigheSpese::Registrate ? u"CorsiPropSpese"_s : u"CorsiPropSpeseApp"_s) +
           ClausolaEdizione + u" ORDER BY CodCentro, CodSpesa"_s;
}

// Opens no transaction of its own; both callers run it inside theirs.
db::Status inserisci(db::Connection& db, const Edizione& ed) {
    return db.execute(sqlInserimento(), valori(ed));
}

} // namespace

// A null QString becomes the empty text, so a box never filled stores "" and not Null.
db::Value ValoreTesto(const QString& s) {
    return db::Value(s.isNull() ? u""_s : s);
}

// An empty code becomes Null, because these columns are numeric and cannot hold "".
db::Value ValoreCodiceNumerico(const QString& codice) {
    return codice.isEmpty() ? db::Value::null() : db::Value(codice);
}

// Built once and handed out by reference; campi(), ValoreFisso() and ScriviColonneFisse() all read
// this one list.
const db::Fields& ColonneFisseEdizione() {
    static const db::Fields f{{u"PFA"_s, db::Value(1)},
                              {u"CompoResp"_s, db::Value::null()},
                              {u"CodQualif"_s, ValoreTesto(QString())},
                              {u"Percorso"_s, db::Value(u"S"_s)}};
    return f;
}

// A name not in the list trips the assertion in debug builds and gives Null in the others.
db::Value ValoreFisso(QStringView colonna) {
    for (const auto& [nome, valore] : ColonneFisseEdizione())
        if (nome == colonna)
            return valore;
    Q_ASSERT_X(false, "ValoreFisso", "not a fixed column");
    return db::Value::null();
}

// Builds "UPDATE CorsiProp SET PFA = ?, CompoResp = ?, CodQualif = ?, Percorso = ?" plus the
// clause; the parameters are the four values followed by the key, matching the placeholders left
// to right.
db::Status ScriviColonneFisse(db::Connection& db, qint32 numDoma, qint32 sede, const QString& corso) {
    QStringList assegna;
    QList<db::Value> p;
    for (const auto& [nome, valore] : ColonneFisseEdizione()) {
        assegna << nome + u" = ?"_s;
        p << valore;
    }
    return db.execute(u"UPDATE CorsiProp SET "_s + assegna.join(u", "_s) + ClausolaEdizione,
                      p << chiave(numDoma, sede, corso));
}

// Compares position by position, so the two readings must come in the same order, as
// sqlRigheSpese() gives them; a different line count or a different column count in any line is
// already a difference.
bool RigheUguali(const db::Rows& a, const db::Rows& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size())
            return false;
        for (size_t c = 0; c < a[i].size(); ++c)
            if (!db::sameStored(a[i][c], b[i][c]))
                return false;
    }
    return true;
}

// Both lists come from campi(), so they have the same length and column order and only the values
// need comparing.
bool CampiUguali(const Edizione& a, const Edizione& b) {
    const db::Fields fa = campi(a);
    const db::Fields fb = campi(b);
    for (size_t i = 0; i < fa.size(); ++i)
        if (!db::sameStored(fa[i].second, fb[i].second))
            return false;
    return true;
}

int BoolInNumero(bool valore) {
    return valore ? 1 : 0;
}

// Only 1 reads as true: a clear box (0) and a grey one (2) both give false.
bool NumeroInBool(int valoreCasella) {
    return valoreCasella == 1;
}

// For example, codiceVoce("03  MISURA", 2) takes "03" and trimming leaves "03"; with n larger than
// the code, trailing spaces are dropped.
QString codiceVoce(const QString& voce, int n) {
    return voce.left(n).trimmed();
}

// Trimming first keeps leading blanks from making the first section empty: "  IT  ITALIA" gives
// "IT".
QString primaParola(const QString& voce) {
    const QString t = voce.trimmed();
    return t.section(u' ', 0, 0).trimmed();
}

// The numbers go into the text as they are; only the code is quoted, through db::quoteText.
QString FiltroCorso(qint32 numDoma, qint32 sede, const QString& corso) {
    return u"NumDoma=%1 AND SedeInteressata=%2 AND Corso = %3"_s.arg(numDoma).arg(sede).arg(
        db::quoteText(corso));
}

// Reads QryCorsi rather than CorsiProp, because the descriptions DesAsse, DesMisura, DesAzione and
// DesDest come only from there.
db::Status LeggiEdizione(db::Connection& db, qint32 numDoma, qint32 sede, const QString& corso,
                         Edizione& ed) {
    db::Recordset rs(&db);
    if (db::Status st = rs.open(u"SELECT * FROM QryCorsi"_s + ClausolaEdizione, chiave(numDoma, sede, corso));
        !st.ok())
        return st;
    if (rs.eof())
        return db::Status::error(db::ErrorCode::NoCurrentRow, db::errnum::NoCurrentRow,
                                 u"L'edizione %1 non esiste."_s.arg(corso));
    // Shorthands for a text, an integer and a yes/no column of the current row.
    auto t = [&](QStringView c) { return rs.value(c).toString(); };
    auto i = [&](QStringView c) { return int(rs.value(c).toInt()); };
    auto b = [&](QStringView c) { return rs.value(c).toBool(); };
    Edizione e;
    e.numDoma = i(u"NumDoma");
    e.grupOpe = t(u"GrupOpe");
    e.operatore = i(u"Operatore");
    e.sede = i(u"SedeInteressata");
    e.corso = t(u"Corso");
    e.idMacrocorso = i(u"idMacrocorso");
    e.denCorso = t(u"DenCorso");
    e.denSottotitolo = t(u"DenSottotitolo");
    e.progrCodMacrocorso = t(u"ProgrCodMacrocorso");
    e.progrAccMacrocorso = t(u"ProgrAccMacrocorso");
    e.numProtPiano = t(u"NumProtPiano");
    e.dataProtPiano = t(u"DataProtPiano");
    e.codAsse = t(u"CodAsse");
    e.codMisura = t(u"CodMisura");
    e.codAzione = t(u"CodAzione");
    e.codStato = t(u"CodStato");
    e.fasciaKM = t(u"FasciaKM");
    e.numGGviaggio = i(u"NumGGviaggio");
    e.codDest = t(u"CodDest");
    e.codCert = t(u"CodCert");
    e.gi = b(u"GI");
    e.sl = b(u"SL");
    e.pre = b(u"Pre");
    for (int k = 0; k < int(e.numAll.size()); ++k)
        e.numAll[k] = i(u"NumAll"_s + QString::number(k));
    e.numAllSostLing = i(u"NumAllSostLing");
    e.durataAnnOre = i(u"DurataAnnOre");
    e.durataAnnOreFAD = i(u"DurataAnnOreFAD");
    e.bando = t(u"Bando");
    e.autorita = t(u"Autorita");
    e.misura = t(u"Misura");
    e.dataPresentazione = t(u"DataPresentazione");
    e.dataScadenza = t(u"DataScadenza");
    e.costoTotale = rs.value(u"CostoTotale").toDouble();
    for (int k = 0; k < int(e.chkPOC.size()); ++k)
        e.chkPOC[k] = b(u"chkPOC_"_s + QString::number(k));
    e.estremiAccordo = t(u"EstremiAccordo");
    e.desAsse = t(u"DesAsse");
    e.desMisura = t(u"DesMisura");
    e.desAzione = t(u"DesAzione");
    e.desDest = t(u"DesDest");
    // The edition is filled in a local and moved out only here, so `ed` is untouched on any error.
    ed = std::move(e);
    return db::Status::success();
}

// `registrata` is set only when the count succeeded; on failure it keeps its value and the status
// tells why.
db::Status EdizioneRegistrata(db::Connection& db, qint32 numDoma, qint32 sede, const QString& corso,
                              bool& registrata) {
    db::Status st;
    const db::Value n =
        db.scalar(u"SELECT COUNT(*) FROM CorsiProp"_s + ClausolaEdizione, chiave(numDoma, sede, corso), &st);
    if (st.ok())
        registrata = n.toInt() > 0;
    return st;
}

db::Status EdizioneComeLetta(db::Connection& db, qint32 numDoma, qint32 sede, const QString& corso,
                             const db::Fields& lette) {
    const QList<db::Value> k = chiave(numDoma, sede, corso);
    return db::checkUnchanged(
        db, u"CorsiProp"_s, {{u"NumDoma"_s, k[0]}, {u"SedeInteressata"_s, k[1]}, {u"Corso"_s, k[2]}}, lette);
}

db::Status LeggiRigheSpese(db::Connection& db, RigheSpese quali, qint32 numDoma, qint32 sede,
                           const QString& corso, db::Rows& righe) {
    return db::readRows(db, sqlRigheSpese(quali), chiave(numDoma, sede, corso), righe);
}

// `letta` is replaced only when both reads succeed, and speseLette is set only once the lines are
// read.
db::Status LeggiLettura(db::Connection& db, qint32 numDoma, qint32 sede, const QString& corso,
                        LetturaEdizione& letta) {
    LetturaEdizione l;
    if (db::Status st = LeggiEdizione(db, numDoma, sede, corso, l.ed); !st.ok())
        return st;
    if (db::Status st = LeggiRigheSpese(db, RigheSpese::Registrate, numDoma, sede, corso, l.spese); !st.ok())
        return st;
    l.speseLette = true;
    letta = std::move(l);
    return db::Status::success();
}

// When the lines were not read, the stored total is kept, so campi() finds no change in
// CostoTotale and the update leaves it as stored.
Edizione EdizioneDaScrivere(const LetturaEdizione& letta, const Edizione& scheda) {
    Edizione e = scheda;
    if (!letta.speseLette)
        e.costoTotale = letta.ed.costoTotale;
    return e;
}

// Without `righe` the lines were neither checked nor written, so the reading's lines are still the
// ones the sheet compares with and are copied as they are.
db::Status LeggiDopoScrittura(db::Connection& db, const LetturaEdizione& letta, const Edizione& ed,
                              bool righe, LetturaEdizione& dopo) {
    LetturaEdizione l;
    if (db::Status st = LeggiEdizione(db, ed.numDoma, ed.sede, ed.corso, l.ed); !st.ok())
        return st;
    l.speseLette = letta.speseLette;
    if (!righe)
        l.spese = letta.spese;
    else if (db::Status st =
                 LeggiRigheSpese(db, RigheSpese::Registrate, ed.numDoma, ed.sede, ed.corso, l.spese);
             !st.ok())
        return st;
    dopo = std::move(l);
    return db::Status::success();
}

db::Status AggiornaEdizione(db::Connection& db, const LetturaEdizione& letta, const Edizione& scheda,
                            bool conSpese, bool* scritta, LetturaEdizione* dopo) {
    // Cleared first, so any early return reports that nothing was written.
    if (scritta)
        *scritta = false;
    const Edizione ed = EdizioneDaScrivere(letta, scheda);
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    // An application that may not be changed stops the save before any check or write.
    if (db::Status st = data::VerificaDomandaModificabile(db, ed.numDoma); !st.ok())
        return st;
    db::GuardedRow riga;
    riga.table = u"CorsiProp"_s;
    const QList<db::Value> k = chiave(ed.numDoma, ed.sede, ed.corso);
    riga.key = {{u"NumDoma"_s, k[0]}, {u"SedeInteressata"_s, k[1]}, {u"Corso"_s, k[2]}};
    riga.read = campi(letta.ed);
    riga.write = campi(ed);
    // The row is checked whole, not only in the columns written: its counts, lines and total
    // belong together, and a code given again to a new edition must not take this one's data.
    if (db::Status st = db::checkUnchanged(db, riga.table, riga.key, riga.read); !st.ok())
        return st;
    bool righeScritte = false;
    // The lines are handled only when the caller asks for them and the reading holds them;
    // otherwise only the row is written.
    if (conSpese && letta.speseLette) {
        const QList<db::Value> p = chiave(ed.numDoma, ed.sede, ed.corso);
        // The stored lines must still be the ones read, or another workstation's lines would be
        // overwritten.
        if (db::Status st = db::checkRowsUnchanged(db, sqlRigheSpese(RigheSpese::Registrate), p, letta.spese);
            !st.ok())
            return st;
        db::Rows lavoro;
        if (db::Status st = db::readRows(db, sqlRigheSpese(RigheSpese::Lavoro), p, lavoro); !st.ok())
            return st;
        // SalvaSpese() runs only when the work copy differs from the lines read, so an untouched
        // sheet writes no lines.
        if (!RigheUguali(lavoro, letta.spese)) {
            if (db::Status st = SalvaSpese(db, EdizioneSpese{ed.numDoma, ed.sede, ed.corso}); !st.ok())
                return st;
            righeScritte = true;
        }
    }
    bool rigaScritta = false;
    // Writes only the columns whose value differs from the reading, and reports through
    // rigaScritta whether it wrote any.
    if (db::Status st = db::updateGuarded(db, riga, &rigaScritta); !st.ok())
        return st;
    // The fixed columns are rewritten only when this save wrote the row or its lines, whatever the
    // row held for them.
    if (rigaScritta || righeScritte)
        if (db::Status st = ScriviColonneFisse(db, ed.numDoma, ed.sede, ed.corso); !st.ok())
            return st;
    LetturaEdizione riletta;
    // Reread before the commit, inside the same transaction, so it holds this save's writes and no
    // other workstation's.
    if (dopo)
        if (db::Status st = LeggiDopoScrittura(db, letta, ed, conSpese && letta.speseLette, riletta);
            !st.ok())
            return st;
    if (db::Status st = tr.commit(); !st.ok())
        return st;
    // The outputs are set only after a successful commit; every earlier return leaves them as
    // cleared.
    if (scritta)
        *scritta = rigaScritta || righeScritte;
    if (dopo)
        *dopo = std::move(riletta);
    return db::Status::success();
}

db::Status InserisciEdizione(db::Connection& db, Edizione& ed) {
    // Another workstation may take the same code between our read and our insert: the unique
    // key refuses the second row, and the code is taken again.
    db::Status ultimo;
    // At most five attempts, each in its own transaction, and each takes the code again inside it.
    // For example, with 0007 the highest code it tries 0008; if another workstation stored 0008
    // first, the insert gives DuplicateKey and the next attempt reads 0008 and tries 0009.
    for (int tentativo = 0; tentativo < 5; ++tentativo) {
        db::Transaction tr(db);
        if (!tr.status().ok())
            return tr.status();
        if (db::Status st = data::VerificaDomandaModificabile(db, ed.numDoma); !st.ok())
            return st;
        QString corso;
        if (db::Status st = ProgrCorso(db, ed.numDoma, corso); !st.ok())
            return st;
        // Works on a copy, so `ed` gets its code only when the row is committed and stays
        // unchanged on failure.
        Edizione nuova = ed;
        nuova.corso = corso;
        ultimo = inserisci(db, nuova);
        if (ultimo.ok())
            ultimo = tr.commit();
        if (ultimo.ok()) {
            ed.corso = corso;
            return ultimo;
        }
        // Any error other than a duplicate key ends the attempts at once; after five duplicates
        // the last DuplicateKey is returned.
        if (ultimo.code != db::ErrorCode::DuplicateKey)
            return ultimo;
    }
    return ultimo;
}

// Keeps the edition's own code and takes no new one from ProgrCorso().
db::Status ReinserisciEdizione(db::Connection& db, const Edizione& ed) {
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    if (db::Status st = data::VerificaDomandaModificabile(db, ed.numDoma); !st.ok())
        return st;
    if (db::Status st = inserisci(db, ed); !st.ok())
        return st;
    return tr.commit();
}

QString messaggioCodiciEsauriti() {
    return u"Non è possibile inserire altri corsi: la domanda ha già raggiunto il codice corso 9999."_s;
}

// The maximum is over the whole application, every site included. For example, 41 gives 42 and the
// code "0042"; 9999 gives 10000, above MaxCodiceCorso, and nothing is returned in `corso`.
db::Status ProgrCorso(db::Connection& db, qint32 numDoma, QString& corso) {
    db::Status st;
    // Codes are four digits, so the numeric maximum is the last one in code order too.
    const db::Value max = db.scalar(u"SELECT MAX(CAST(Corso AS INTEGER)) FROM CorsiProp WHERE NumDoma = ?"_s,
                                    {db::Value(qint64(numDoma))}, &st);
    if (!st.ok())
        return st;
    const qint64 prossimo = max.toInt() + 1;
    if (prossimo > MaxCodiceCorso)
        return db::Status::error(db::ErrorCode::BadValue, db::errnum::BadValue, messaggioCodiciEsauriti());
    // Width 4, base 10, padded with '0' on the left: 7 becomes "0007".
    corso = u"%1"_s.arg(prossimo, 4, 10, QLatin1Char('0'));
    return db::Status::success();
}

// `piuDiUno` is set only when the count succeeded.
db::Status CountCorsi(db::Connection& db, qint32 numDoma, qint32 sede, bool& piuDiUno) {
    db::Recordset rs(&db, u"CorsiProp"_s);
    db::Status st;
    const qint64 n = rs.count(db::Filter::eq(u"NumDoma"_s, qint64(numDoma))
                                  .and_(db::Filter::eq(u"SedeInteressata"_s, qint64(sede))),
                              &st);
    if (!st.ok())
        return st;
    piuDiUno = n > 1;
    return db::Status::success();
}

// Examples with 5 editions: "Successivo" from 4 stays at 4, "Precedente" from 0 stays at 0, and an
// unknown move from 7 is clamped to 4. With no editions the result is -1.
int indiceDopoMossa(const QString& direzione, int attuale, int conteggio) {
    if (conteggio <= 0)
        return -1;
    if (direzione == u"Primo")
        return 0;
    if (direzione == u"Precedente")
        return std::max(0, attuale - 1);
    if (direzione == u"Successivo")
        return std::min(conteggio - 1, attuale + 1);
    if (direzione == u"Ultimo")
        return conteggio - 1;
    return std::clamp(attuale, 0, conteggio - 1);
}

// Positions are 1-based: with 5 editions, 1 is Primo, 5 is Ultimo and 3 is Intermedio; a position
// of 0 or less also counts as Primo.
StatoNavigazione AggiornaPulsantiNavigazione(int posizione, int conteggio) {
    if (conteggio <= 1)
        return StatoNavigazione::Singolo;
    if (posizione <= 1)
        return StatoNavigazione::Primo;
    if (posizione >= conteggio)
        return StatoNavigazione::Ultimo;
    return StatoNavigazione::Intermedio;
}

// The fields are, in order, first/previous, next/last and go-to: at the first edition only the
// backward pair is off, at the last only the forward pair, and Singolo turns all three off.
PulsantiNavigazione pulsantiPer(StatoNavigazione stato) {
    switch (stato) {
    case StatoNavigazione::Primo:
        return {false, true, true};
    case StatoNavigazione::Intermedio:
        return {true, true, true};
    case StatoNavigazione::Ultimo:
        return {true, false, true};
    case StatoNavigazione::Singolo:
        break;
    }
    return {false, false, false};
}

// Sorted by the code as text, which matches the numeric order because every code has four digits.
db::Status EleCorsi(db::Connection& db, qint32 numDoma, qint32 sede, std::vector<VoceCorso>& voci) {
    db::Recordset rs(&db, u"CorsiProp"_s);
    rs.setSourceFilter(db::Filter::eq(u"NumDoma"_s, qint64(numDoma))
                           .and_(db::Filter::eq(u"SedeInteressata"_s, qint64(sede))));
    if (db::Status st = rs.setSort(u"Corso"_s); !st.ok())
        return st;
    if (db::Status st = rs.open(); !st.ok())
        return st;
    std::vector<VoceCorso> out;
    for (; !rs.eof();) {
        out.push_back({rs.value(u"Corso").toString(), rs.value(u"DenCorso").toString()});
        if (db::Status st = rs.moveNext(); !st.ok())
            return st;
    }
    // `voci` is replaced only once every row is read; an error while moving leaves it as it was.
    voci = std::move(out);
    return db::Status::success();
}

} // namespace courses
