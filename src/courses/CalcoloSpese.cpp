/*
 * Computes an edition's expense lines from the counts typed in the sheet and from rate tables,
 * then writes the changed lines back. leggiConteggi turns the typed texts into ConteggiSpesa.
 * calcolaRighe then runs one of four rule sets over every line: three match the line's
 * "centre-code" key, and daFormula matches its formula text. Each match leads to a Calcolo method
 * that fills days, hours, persons, unit cost and total. Rates come through the Tariffe interface,
 * and Calcolo::st keeps the first lookup failure so the run stops there. CalcolaSpese reads the
 * work lines, computes them, and updates only the lines that differ, inside one transaction.
 */
#include "courses/CalcoloSpese.h"

#include "core/VbConv.h"
#include "data/Lookups.h"
#include "platform/db/Connection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <algorithm>
#include <climits>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace courses {

// Capped at 12 and otherwise unchanged, e.g. 15 gives 12 and 5 gives 5; a negative count passes
// through as it is.
qint64 DestFinoADodici(qint64 r) {
    return std::min<qint64>(r, 12);
}

// From 0 to 12 this gives 0 and 13 gives 1; every other value, 14 and above and also any negative
// count, gives 2. So R = 15 gives 2, and R = 13 gives 1 beside the 12 from DestFinoADodici.
qint64 DestOltreDodici(qint64 r) {
    if (r >= 0 && r <= 12)
        return 0;
    return r == 13 ? 1 : 2;
}

namespace {

double CalcolaMediaOre(qint64 giorni) {
    // The 64-bit count is clamped to a quarter of int's range before narrowing, so the int
    // conversion cannot wrap; ordinary day counts such as 10 pass unchanged.
    return data::CalcolaMediaOre(int(std::clamp<qint64>(giorni, INT_MIN / 4, INT_MAX / 4)));
}

// A count as the sheet's number conversion reads it: nearest whole number, halves to even.
bool leggiConteggio(const QString& testo, qint64& out) {
    const auto n = core::numeroDaTesto(testo.trimmed());
    // An absent, infinite or NaN value is refused, and so is any magnitude above 9.0e15. That
    // bound stays below 2^53, where a double still holds every whole number, and so the qint64
    // conversion that follows is exact.
    if (!n || !std::isfinite(*n) || std::fabs(*n) > 9.0e15)
        return false;
    // nearbyint follows the current rounding mode, which by default rounds to nearest with halves
    // to even: "2.5" reads as 2 and "3.5" reads as 4.
    out = qint64(std::nearbyint(*n));
    return true;
}

// Every count error has the same code and number, and only the field name in the text differs.
db::Status erroreCampo(const QString& campo) {
    return db::Status::error(db::ErrorCode::BadValue, db::errnum::BadValue,
                             u"Il campo \""_s + campo + u"\" deve contenere un numero intero."_s);
}

QString suffissoAzione(const QString& chiave) {
    // This is the action's two-digit suffix, e.g. "1.2.03" gives "03", which soggiorno compares
    // with "01" and "03".
    return chiave.right(2);
}

// The line's own unit cost, where a rule multiplies by it; Null stops the computation.
bool ucsDellaRiga(const RigaSpesa& r, double& ucs, db::Status& st) {
    // When the line has a unit cost it is copied out. When it is empty, st gets an error naming
    // the line's key (e.g. "42-31") and the caller returns false.
    if (r.ucs) {
        ucs = *r.ucs;
        return true;
    }
    st = db::Status::error(db::ErrorCode::BadValue, db::errnum::BadValue,
                           u"La riga di spesa "_s + r.chiave() + u" non ha il costo unitario."_s);
    return false;
}

// Holds the counts, the sheet inputs and the rate source by reference, so all three must outlive
// it. st starts ok, and each method that fails sets it and returns false; calcolaRighe returns st
// as the run's result.
struct Calcolo {
    const ConteggiSpesa& c;
    const IngressiSpesa& in;
    Tariffe& tariffe;
    db::Status st;

    // The country code is the first two characters of the chosen travel entry, and every
    // subsistence rate is looked up by it.
    QString paese() const { return in.paese.left(2); }

    // TH: tutor hours at the fixed rate of 35.5.
    void tutorFisso(RigaSpesa& r) {
        // Always applies and cannot fail: total = hours × 35.5 × tutors, e.g. 6 hours and 2 tutors
        // give 426. The line's own unit cost is overwritten with 35.5.
        const double h = CalcolaMediaOre(c.D);
        r.giorni = c.D;
        r.ore = h;
        r.dest = c.U;
        r.ucs = 35.5;
        r.totale = h * 35.5 * double(c.U);
    }
    // TL: tutor hours at the line's own rate.
    bool tutorRiga(RigaSpesa& r) {
        double ucs = 0;
        if (!ucsDellaRiga(r, ucs, st))
            return false;
        // The same product with the line's own rate: 6 hours, a rate of 30 and 2 tutors give 360.
        // A line without a rate stops the run.
        const double h = CalcolaMediaOre(c.D);
        r.giorni = c.D;
        r.ore = h;
        r.dest = c.U;
        r.totale = h * ucs * double(c.U);
        return true;
    }
    // LS: language support at the line's rate.
    bool sostegnoLinguistico(RigaSpesa& r) {
        double ucs = 0;
        if (!ucsDellaRiga(r, ucs, st))
            return false;
        // An empty language-support box leaves L at 0, so the line's total becomes 0 rather than
        // failing.
        r.dest = c.L;
        r.totale = double(c.L) * ucs;
        return true;
    }
    // HX: hours from table X for N persons at the line's rate.
    bool oreTabella(RigaSpesa& r, const QString& tabella, qint64 n) {
        double ucs = 0;
        if (!ucsDellaRiga(r, ucs, st))
            return false;
        // A missing table row yields 0 with st still ok, which makes the total 0. Only a database
        // failure sets st, and that is checked before anything is written to the line.
        const double m = tariffe.mediaOre(tabella, c.D, st);
        if (!st.ok())
            return false;
        r.giorni = c.D;
        r.ore = m;
        r.dest = n;
        // total = days × hours × persons × rate, e.g. 5 days, 4 hours, 10 persons and a rate of 20
        // give 4000.
        r.totale = double(c.D) * m * double(n) * ucs;
        return true;
    }
    // PR: per recipient at the line's rate.
    bool perDestinatario(RigaSpesa& r) {
        double ucs = 0;
        if (!ucsDellaRiga(r, ucs, st))
            return false;
        r.dest = c.R;
        r.totale = double(c.R) * ucs;
        return true;
    }
    // TR: travel by km band.
    bool viaggio(RigaSpesa& r, qint64 n) {
        // The rate comes from the km band and replaces the line's own unit cost, which is never
        // read here. For example, 3 persons with a band amount of 275 give 825.
        const double k = tariffe.importoFascia(in.fasciaKm, st);
        if (!st.ok())
            return false;
        r.dest = n;
        r.ucs = k;
        r.totale = double(n) * k;
        return true;
    }
    // SA / S1: subsistence for the whole stay, per person. tetto: the days beyond the 14th
    // that are paid at the second rate; perAzione: A3 pays every day at the study-visit rate.
    bool soggiorno(RigaSpesa& r, qint64 n, bool perAzione) {
        // The stay counts travel days too: with D = 20 and T = 2 there are 22 days.
        const qint64 giorni = c.T + c.D;
        const QString suff = suffissoAzione(in.chiaveAzione);
        double s = 0;
        qint64 g = 0;
        // Only in the per-action mode does action 03 pay every day at the E2 table's first-band
        // rate, with no cap on the days.
        if (perAzione && suff == u"03"_s) {
            const double e2 = tariffe.sostegniE2(paese(), u"UCSda1a14"_s, st);
            if (!st.ok())
                return false;
            g = giorni;
            s = double(giorni) * e2;
        } else {
            // With 22 days, g1 = 14 and g2 = 8, so s = 8 × e1b + 14 × e1a. With 400 days and a cap
            // of 112, g2 is clamped to 112 and g is 126. The importiFissi rules (perAzione false)
            // always use the cap of 353.
            const qint64 tetto = (!perAzione || suff == u"01"_s) ? 353 : 112;
            const qint64 g1 = std::min<qint64>(giorni, 14);
            const qint64 g2 = std::clamp<qint64>(giorni - 14, 0, tetto);
            const double e1a = tariffe.sostegniE1(paese(), u"UCSda1a14"_s, st);
            if (!st.ok())
                return false;
            const double e1b = tariffe.sostegniE1(paese(), u"UCSda15a367"_s, st);
            if (!st.ok())
                return false;
            s = double(g2) * e1b + double(g1) * e1a;
            g = g1 + g2;
        }
        r.giorni = g;
        r.dest = n;
        // ucs receives the per-person amount for the whole stay rather than a daily rate, so the
        // total is simply persons × s.
        r.ucs = s;
        r.totale = double(n) * s;
        return true;
    }
};

// True when a rule applied; false with c.st set on an error; false with c.st ok: no rule.
bool standard(Calcolo& c, RigaSpesa& r, bool& applicata) {
    // applicata is set true first and reset only at the end, where no key matched. Returning true
    // with applicata false leaves the line exactly as it was read.
    const QString k = r.chiave();
    const auto& n = c.c;
    applicata = true;
    if (k == u"42-32"_s || k == u"42-33"_s) {
        c.tutorFisso(r);
        return true;
    }
    if (k == u"42-31"_s)
        return c.sostegnoLinguistico(r);
    if (k == u"42-26"_s)
        return c.oreTabella(r, u"B"_s, n.R);
    // 42-34 and 42-35 split the recipients at twelve: R = 15 gives 12 persons on the first line
    // and 2 on the second, and both use table C.
    if (k == u"42-34"_s)
        return c.oreTabella(r, u"C"_s, DestFinoADodici(n.R));
    if (k == u"42-35"_s)
        return c.oreTabella(r, u"C"_s, DestOltreDodici(n.R));
    if (k == u"42-27"_s)
        return c.perDestinatario(r);
    if (k == u"42-14"_s)
        return c.viaggio(r, n.R);
    if (k == u"42-15"_s)
        return c.viaggio(r, n.U);
    if (k == u"42-30"_s)
        return c.viaggio(r, n.E);
    if (k == u"42-28"_s)
        return c.soggiorno(r, n.R, true);
    if (k == u"42-29"_s)
        return c.soggiorno(r, n.E, true);
    applicata = false;
    return true;
}

bool fasce(Calcolo& c, RigaSpesa& r, bool& applicata) {
    const QString k = r.chiave();
    const auto& n = c.c;
    applicata = true;
    // Four keys get the fixed tutor rate. 42-34 takes every recipient with no cap at twelve, and
    // 42-35 is left untouched. Any other key falls through to the standard rules.
    if (k == u"42-6"_s || k == u"42-7"_s || k == u"42-32"_s || k == u"42-33"_s) {
        c.tutorFisso(r);
        return true;
    }
    if (k == u"42-10"_s || k == u"42-34"_s)
        return c.oreTabella(r, u"C"_s, n.R);
    if (k == u"42-35"_s) {
        applicata = false;
        return true;
    }
    return standard(c, r, applicata);
}

bool importiFissi(Calcolo& c, RigaSpesa& r, bool& applicata) {
    const QString k = r.chiave();
    const auto& n = c.c;
    applicata = true;
    // The fixed rule for 42-53 runs before standard, and so do per-line tutor rates for 42-32/33,
    // a flat 150 for 42-31 and 350 per recipient for 42-27. Subsistence runs with perAzione false,
    // so no action suffix changes the day caps.
    if (k == u"42-53"_s) {
        c.tutorFisso(r);
        return true;
    }
    if (k == u"42-32"_s || k == u"42-33"_s)
        return c.tutorRiga(r);
    if (k == u"42-31"_s) {
        r.dest = 1;
        r.ucs = 150.0;
        r.totale = 150.0;
        return true;
    }
    if (k == u"42-27"_s) {
        r.dest = n.R;
        r.ucs = 350.0;
        r.totale = double(n.R) * 350.0;
        return true;
    }
    if (k == u"42-28"_s)
        return c.soggiorno(r, n.R, false);
    if (k == u"42-29"_s)
        return c.soggiorno(r, n.E, false);
    return standard(c, r, applicata);
}

// Matches the line's formula text exactly, spaces included, rather than its key. f is the
// accompanier count already reduced to 0 or 1 by calcolaRighe.
bool daFormula(Calcolo& c, RigaSpesa& r, bool& applicata, qint64 f, const AvvisiSpesa& avvisi) {
    const QString& t = r.calcolo;
    const auto& n = c.c;
    applicata = true;
    if (t == u"giorni * oreA * tutor * UCS"_s) {
        if (avvisi.debug)
            avvisi.debug(r.chiave());
        double ucs = 0;
        if (!ucsDellaRiga(r, ucs, c.st))
            return false;
        const double h = CalcolaMediaOre(n.D);
        r.giorni = n.D;
        r.ore = h;
        r.dest = 1;
        r.totale = h * ucs;
        return true;
    }
    if (t == u"destL * UCS"_s)
        return c.sostegnoLinguistico(r);
    if (t == u"giorni * oreA * dest * UCS"_s)
        return c.oreTabella(r, u"A"_s, n.R);
    if (t == u"giorni * oreB * dest * UCS"_s)
        return c.oreTabella(r, u"B"_s, n.R);
    if (t == u"giorni * oreC * dest * UCS"_s)
        return c.oreTabella(r, u"C"_s, n.R);
    if (t == u"dest * UCS"_s)
        return c.perDestinatario(r);
    if (t == u"dest * UCS(E3)"_s)
        return c.viaggio(r, n.R);
    if (t == u"tutor * UCS(E3)"_s)
        return c.viaggio(r, n.U);
    if (t == u"accomp * UCS(E3)"_s)
        return c.viaggio(r, f);
    if (t == u"giorni * dest * UCS(E1)"_s) {
        // The E1 rate column is chosen from the stay days D alone, while the days paid are T + D.
        // For example, T = 2, D = 10, R = 5 and a rate of 50 give 12 × 5 × 50 = 3000. The
        // day-times-person product is formed in qint64 before conversion.
        const double sb = c.tariffe.sostegniE1PerDurata(c.paese(), n.D, c.st);
        if (!c.st.ok())
            return false;
        const qint64 giorni = n.T + n.D;
        r.giorni = giorni;
        r.dest = n.R;
        r.ucs = sb;
        r.totale = double(giorni * n.R) * sb;
        return true;
    }
    // An unknown formula text only reaches the debug callback, and the line stays as read.
    if (avvisi.debug)
        avvisi.debug(u"..zzo fai?"_s);
    applicata = false;
    return true;
}

} // namespace

// The fields are checked in a fixed order, so the first bad one is the one named. out is assigned
// only after all of them parse, which leaves it untouched on any error.
db::Status leggiConteggi(const IngressiSpesa& in, ConteggiSpesa& out) {
    ConteggiSpesa c;
    if (!leggiConteggio(in.durata, c.D))
        return erroreCampo(u"Durata (giorni)"_s);
    if (!leggiConteggio(in.giorniViaggio, c.T))
        return erroreCampo(u"Giorni di viaggio"_s);
    // The language-support count is the only one that may be blank; blank keeps L at 0.
    if (!in.sostLing.trimmed().isEmpty() && !leggiConteggio(in.sostLing, c.L))
        return erroreCampo(u"Destinatari con sostegno linguistico"_s);
    if (!leggiConteggio(in.destinatari, c.R))
        return erroreCampo(u"Destinatari"_s);
    if (!leggiConteggio(in.tutor, c.U))
        return erroreCampo(u"Tutor"_s);
    if (!leggiConteggio(in.accompagnatori, c.E))
        return erroreCampo(u"Accompagnatori"_s);
    out = c;
    return {};
}

db::Status calcolaRighe(RegoleSpesa regole, const IngressiSpesa& in, std::vector<RigaSpesa>& righe,
                        Tariffe& tariffe, const AvvisiSpesa& avvisi) {
    ConteggiSpesa n;
    qint64 f = 0;
    if (regole == RegoleSpesa::DaFormula) {
        // In formula mode the duration is parsed once before the full read below, so a bad
        // duration is reported before any debug text is shown.
        if (!leggiConteggio(in.durata, n.D))
            return erroreCampo(u"Durata (giorni)"_s);
        if (avvisi.debug)
            avvisi.debug(u"Forse occorre prendere il numero di giorni Complessivi? (ovvero + GG viaggio)"_s);
    }
    if (db::Status st = leggiConteggi(in, n); !st.ok())
        return st;
    if (regole == RegoleSpesa::DaFormula) {
        if (avvisi.debug)
            avvisi.debug(u"Occhio che stai riducendo ad 1 il parametro numero Accompagnatori!!!!!"_s);
        // Any positive number of accompaniers counts as 1, and none counts as 0: E = 3 gives f =
        // 1.
        f = n.E > 0 ? 1 : 0;
        if (avvisi.messaggio)
            avvisi.messaggio(u"Ridurre i parametri in caso di superamento dei valori massimi"_s);
    }

    // Computed on a copy, so a failure leaves every line as it was.
    std::vector<RigaSpesa> nuove = righe;
    // A single Calcolo serves every line, so its status starts ok and holds the failure of the
    // line that stopped the run.
    Calcolo c{n, in, tariffe, {}};
    for (RigaSpesa& r : nuove) {
        bool applicata = false;
        bool ok = false;
        switch (regole) {
        case RegoleSpesa::Standard:
            ok = standard(c, r, applicata);
            break;
        case RegoleSpesa::Fasce:
            ok = fasce(c, r, applicata);
            break;
        case RegoleSpesa::ImportiFissi:
            ok = importiFissi(c, r, applicata);
            break;
        case RegoleSpesa::DaFormula:
            ok = daFormula(c, r, applicata, f, avvisi);
            break;
        }
        // The first line that fails ends the loop, and the copied lines are discarded with the
        // failure.
        if (!ok)
            return c.st;
    }
    // The caller's lines are replaced only after every line has succeeded, and order and count are
    // kept, which CalcolaSpese relies on when it pairs lines by index.
    righe = std::move(nuove);
    return {};
}

// --- database side -------------------------------------------------------------------------

double TariffeDb::leggi(const QString& sql, const QList<QVariant>& parametri, db::Status& errore) {
    QList<db::Value> p;
    for (const QVariant& v : parametri)
        p << db::Value::fromVariant(v);
    db::Status st;
    // A failed query copies its status into errore and yields 0. A Null value also reads as 0, but
    // leaves errore untouched.
    const db::Value v = m_db.scalar(sql, p, &st);
    if (!st.ok()) {
        errore = st;
        return 0;
    }
    return v.isNull() ? 0.0 : v.toDouble();
}

double TariffeDb::mediaOre(const QString& tabella, qint64 giorni, db::Status& errore) {
    // Matches rows whose day range covers the count. They are ordered by GiornoDa so that, when
    // ranges overlap, the scalar read takes the row with the lowest start.
    return leggi(u"SELECT MediaOre FROM dbVrelMediaOre WHERE Tabella = ? AND GiornoDa <= ? AND GiornoA >= ? "
                 u"ORDER BY GiornoDa"_s,
                 {tabella, giorni, giorni}, errore);
}

double TariffeDb::importoFascia(const QString& fascia, db::Status& errore) {
    return leggi(u"SELECT Importo FROM dbVrelViaggiE3 WHERE FasciaKM = ?"_s, {fascia}, errore);
}

namespace {
// Column names cannot be bound: only the table's rate columns are read; any other gives 0.
bool colonnaTariffa(const QString& c, const QStringList& ammesse) {
    // The match is exact and case-sensitive, so only the listed column names ever reach the SQL
    // text.
    return ammesse.contains(c);
}
} // namespace

double TariffeDb::sostegniE1(const QString& paese, const QString& colonna, db::Status& errore) {
    static const QStringList ammesse{u"UCSda1a14"_s, u"UCSda15a367"_s, u"UCSda15a60"_s, u"UCSda61a360"_s};
    // A column outside the list yields 0 without a query, and errore is left as it was.
    if (!colonnaTariffa(colonna, ammesse))
        return 0;
    return leggi(u"SELECT "_s + colonna + u" FROM dbVrelSostegniE1 WHERE Paese = ?"_s, {paese}, errore);
}

double TariffeDb::sostegniE2(const QString& paese, const QString& colonna, db::Status& errore) {
    if (!colonnaTariffa(colonna, {u"UCSda1a14"_s}))
        return 0;
    return leggi(u"SELECT "_s + colonna + u" FROM dbVrelSostegniE2 WHERE Paese = ?"_s, {paese}, errore);
}

double TariffeDb::sostegniE1PerDurata(const QString& paese, qint64 giorni, db::Status& errore) {
    // Beyond 360 days no column applies, so the result is 0 without a query. Up to 14 days (zero
    // and negative counts included) uses UCSda1a14, 15 to 60 uses UCSda15a60, and 61 to 360 uses
    // UCSda61a360.
    if (giorni > 360)
        return 0;
    const QString colonna = giorni <= 14 ? u"UCSda1a14"_s : giorni <= 60 ? u"UCSda15a60"_s : u"UCSda61a360"_s;
    return sostegniE1(paese, colonna, errore);
}

namespace {

template <typename T> QVariant comeVariant(const std::optional<T>& v) {
    // An empty optional becomes a default, null QVariant. That is how an unset value is handed to
    // the update.
    return v ? QVariant::fromValue(*v) : QVariant();
}

template <typename T> std::optional<T> daVariant(const QVariant& v) {
    // A Null column becomes an empty optional; any other value is converted with QVariant::value.
    if (v.isNull())
        return std::nullopt;
    return v.value<T>();
}

// The three-part key of an edition, shared by the read and by every update, which bind it in this
// order.
const QString kWhereEdizione = u" WHERE NumDoma = ? AND SedeInteressata = ? AND Corso = ?"_s;

} // namespace

db::Status leggiRigheLavoro(db::Connection& db, const EdizioneSpese& ed, std::vector<RigaSpesa>& righe) {
    QSqlQuery q(db.database());
    // Forward-only, since the rows are read once in order. The columns are then read by index,
    // matching the SELECT list.
    q.setForwardOnly(true);
    if (!q.prepare(u"SELECT CodCentro, CodSpesa, Calcolo, Giorni, Ore, Dest, UCS, TotaleSpesa "
                   u"FROM CorsiPropSpeseApp"_s +
                   kWhereEdizione + u" ORDER BY posizione, CodCentro, CodSpesa"_s))
        return db::Connection::statusFromError(q.lastError());
    // The bind order follows the placeholders of kWhereEdizione: application number, site, course.
    q.addBindValue(ed.numDoma);
    q.addBindValue(ed.sede);
    q.addBindValue(ed.corso);
    if (!q.exec())
        return db::Connection::statusFromError(q.lastError());
    std::vector<RigaSpesa> out;
    while (q.next()) {
        RigaSpesa r;
        r.codCentro = q.value(0).toInt();
        r.codSpesa = q.value(1).toInt();
        r.calcolo = q.value(2).toString();
        r.giorni = daVariant<qint64>(q.value(3));
        r.ore = daVariant<double>(q.value(4));
        r.dest = daVariant<qint64>(q.value(5));
        r.ucs = daVariant<double>(q.value(6));
        r.totale = daVariant<double>(q.value(7));
        out.push_back(std::move(r));
    }
    // This catches a failure that ended the fetch loop early, so a partial list is never returned
    // as complete.
    if (q.lastError().isValid())
        return db::Connection::statusFromError(q.lastError());
    righe = std::move(out);
    return {};
}

db::Status CalcolaSpese(db::Connection& db, const EdizioneSpese& ed, const IngressiSpesa& in,
                        RegoleSpesa regole, const AvvisiSpesa& avvisi) {
    std::vector<RigaSpesa> righe;
    if (db::Status st = leggiRigheLavoro(db, ed, righe); !st.ok())
        return st;
    // This snapshot from before the computation is what each line is compared with to decide
    // whether to write it.
    const std::vector<RigaSpesa> prima = righe;
    TariffeDb tariffe(db);
    if (db::Status st = calcolaRighe(regole, in, righe, tariffe, avvisi); !st.ok())
        return st;

    // The transaction opens only after every rate lookup has succeeded, so it covers nothing but
    // the updates.
    db::Transaction tr(db);
    if (!tr.status().ok())
        return tr.status();
    for (std::size_t i = 0; i < righe.size(); ++i) {
        const RigaSpesa& r = righe[i];
        const RigaSpesa& p = prima[i];
        // Optionals compare equal when both are empty or both hold the same value. A line that the
        // rules did not change, or changed back to the same figures, is not written.
        if (r.giorni == p.giorni && r.ore == p.ore && r.dest == p.dest && r.ucs == p.ucs &&
            r.totale == p.totale)
            continue;
        QList<db::Value> par;
        for (const QVariant& v : {comeVariant(r.giorni), comeVariant(r.ore), comeVariant(r.dest),
                                  comeVariant(r.ucs), comeVariant(r.totale)})
            par << db::Value::fromVariant(v);
        // The key follows the five new values, in the order of the UPDATE's placeholders.
        par << db::Value(qint64(ed.numDoma)) << db::Value(qint64(ed.sede)) << db::Value(ed.corso)
            << db::Value(qint64(r.codCentro)) << db::Value(qint64(r.codSpesa));
        // The first failed update returns before the commit.
        if (db::Status st =
                db.execute(u"UPDATE CorsiPropSpeseApp SET Giorni = ?, Ore = ?, Dest = ?, UCS = ?, "
                           u"TotaleSpesa = ?"_s +
                               kWhereEdizione + u" AND CodCentro = ? AND CodSpesa = ?"_s,
                           par);
            !st.ok())
            return st;
    }
    return tr.commit();
}

} // namespace courses
