/*
 * Runs the SELECT statements that the printed documents read and turns stored values into the text
 * that is printed. Each leggi function passes a fixed SQL text and its bound values to leggiRighe.
 * leggiRighe runs the query through esegui and, while the connection reports that it is not open,
 * reopens it and runs the query again. The result is every row, as a Riga keyed by lowercased
 * column name, together with the status of the read. CampoInTesto and TestoCampo format one value
 * of such a row.
 */
#include "printing/DatiStampa.h"

#include "platform/db/Connection.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

// Upper bound on reopen attempts. A reopen that fails still uses up an attempt, so at most three
// reopens and three repeated reads follow the first read.
constexpr int TentativiRiconnessione = 3;

// Prepares the query forward-only and binds the values by position in the order of the "?" marks.
// Each row is copied column by column under the record's field names. Failing to prepare or to
// execute returns no rows and the error.
Righe esegui(db::Connection& db, const QString& sql, const QList<db::Value>& parametri) {
    Righe r;
    if (!db.isOpen()) {
        r.stato = db::Status::error(db::ErrorCode::NotOpen, db::errnum::NotOpen, u"Connessione chiusa."_s);
        return r;
    }
    QSqlQuery q(db.database());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        r.stato = db::Connection::statusFromError(q.lastError());
        return r;
    }
    for (const db::Value& p : parametri)
        q.addBindValue(p.toSql());
    if (!q.exec()) {
        r.stato = db::Connection::statusFromError(q.lastError());
        return r;
    }
    const QSqlRecord rec = q.record();
    while (q.next()) {
        Riga riga;
        for (int i = 0; i < rec.count(); ++i)
            riga.imposta(rec.fieldName(i), db::Value::fromVariant(q.value(i)));
        r.righe.append(riga);
    }
    // An error that arises while stepping through the rows keeps the rows already read and adds
    // the failure status, so callers must check stato even when righe is not empty.
    if (q.lastError().isValid())
        r.stato = db::Connection::statusFromError(q.lastError());
    return r;
}

QString numeroSenzaSpazi(const db::Value& v) {
    return v.toString().trimmed();
}

} // namespace

// Retries only on NotOpen and only when the connection has a path to reopen. Any other error, or a
// connection without a path, returns the first result unchanged.
Righe leggiRighe(db::Connection& db, const QString& sql, const QList<db::Value>& parametri) {
    Righe r = esegui(db, sql, parametri);
    for (int i = 0;
         i < TentativiRiconnessione && r.stato.code == db::ErrorCode::NotOpen && !db.path().isEmpty(); ++i) {
        if (db.reopen().ok())
            r = esegui(db, sql, parametri);
    }
    return r;
}

Righe leggiDomanda(db::Connection& db, qint32 numDoma) {
    return leggiRighe(db,
                      u"SELECT DenominazioneOp, numProtocollo, DATA_PROTOCOLLO, NumDetermina, DataDetermina "
                      "FROM QryDomande WHERE NumDoma=?"_s,
                      {numDoma});
}

Righe leggiUfficio(db::Connection& db, const QString& prov) {
    return leggiRighe(db,
                      u"SELECT Settore, SottoSettore, Indirizzo, CAP, Comune FROM ProvinceLoghiIndir "
                      "WHERE PROV=? ORDER BY rowid"_s,
                      {prov});
}

Righe leggiDenomPFP(db::Connection& db, qint32 numDoma) {
    return leggiRighe(db, u"SELECT DenomPFP FROM Domande WHERE NumDoma=?"_s, {numDoma});
}

// A blank or all-space sede reads every site. Otherwise the trimmed text is bound as an integer,
// so "12 " binds 12 and a text that is not a number binds 0.
Righe leggiSedi(db::Connection& db, qint32 numDoma, const QString& sede) {
    if (sede.trimmed().isEmpty())
        return leggiRighe(db, u"SELECT * FROM QryCompoCorsi WHERE NumDoma=? ORDER BY Componente"_s,
                          {numDoma});
    return leggiRighe(db,
                      u"SELECT * FROM QryCompoCorsi WHERE NumDoma=? AND Componente=? ORDER BY Componente"_s,
                      {numDoma, sede.trimmed().toInt()});
}

Righe leggiEdizioni(db::Connection& db, qint32 numDoma) {
    return leggiRighe(db, u"SELECT * FROM QryCorsi WHERE NumDoma=? ORDER BY Corso"_s, {numDoma});
}

// The key is taken from the edition row by column name; a column the row lacks binds Null.
Righe leggiPartner(db::Connection& db, const Riga& edizione) {
    return leggiRighe(db,
                      u"SELECT * FROM CorsiPartnerEstero WHERE NumDoma=? AND SedeInteressata=? AND Corso=? "
                      "ORDER BY Denominazione"_s,
                      {edizione[u"NumDoma"], edizione[u"SedeInteressata"], edizione[u"Corso"]});
}

Righe leggiSoggetti(db::Connection& db, const Riga& edizione) {
    return leggiRighe(
        db,
        u"SELECT * FROM QrySoggettiInteressati WHERE NumDoma=? AND SedeInteressata=? AND Corso=? "
        "ORDER BY Denominazione"_s,
        {edizione[u"NumDoma"], edizione[u"SedeInteressata"], edizione[u"Corso"]});
}

Righe leggiEdizione(db::Connection& db, qint32 numDoma, qint32 sede, const QString& corso) {
    return leggiRighe(db, u"SELECT * FROM QryCorsi WHERE NumDoma=? AND SedeInteressata=? AND Corso=?"_s,
                      {numDoma, sede, corso});
}

Righe leggiPartnerIntermediari(db::Connection& db, const Riga& edizione) {
    return leggiRighe(
        db,
        u"SELECT * FROM QryPartnerIntermediario WHERE NumDoma=? AND SedeInteressata=? AND Corso=? "
        "ORDER BY Denominazione"_s,
        {edizione[u"NumDoma"], edizione[u"SedeInteressata"], edizione[u"Corso"]});
}

// Example: the number 12 gives " 12" and -3 gives "-3". A text value is returned as it is,
// untrimmed.
QString CampoInTesto(const db::Value& v) {
    if (v.isNull())
        return {};
    if (v.isText())
        return v.toString();
    const QString t = numeroSenzaSpazi(v);
    return t.startsWith(u'-') ? t : u' ' + t;
}

QString TestoCampo(const db::Value& v) {
    if (v.isNull())
        return {};
    if (v.type() == db::Value::Type::Date)
        return v.toDate().toString(u"dd/MM/yyyy"_s);
    const QString t = v.toString();
    // Only a bare date, or a date followed by T or a blank and a midnight time, is rewritten as
    // day/month/year. A date with any other time of day is printed unchanged.
    if (v.isText()) {
        // Dates are stored as ISO texts; they print in the Italian short form.
        static const QRegularExpression iso(
            u"^(\\d{4})-(\\d{2})-(\\d{2})(?:[T ]00:00(?::00(?:\\.0+)?)?)?$"_s);
        const QRegularExpressionMatch m = iso.match(t);
        if (m.hasMatch())
            return m.captured(3) + u'/' + m.captured(2) + u'/' + m.captured(1);
        return t;
    }
    return numeroSenzaSpazi(v);
}

} // namespace printing
