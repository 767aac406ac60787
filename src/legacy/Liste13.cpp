/*
 * Holds three helpers for an earlier sheet. One fills a list with the countries in SpeseViaggi
 * through courses::riempi. One reads an action's route texts into a PercorsoAzione. One reads the
 * text box chosen by an index.
 */
#include "legacy/Liste13.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace legacy {

db::Status IniPaesi13(db::Connection& db, courses::Lista& lista) {
    return courses::riempi(db, u"SELECT CodStato, DesStato FROM SpeseViaggi ORDER BY CodStato"_s, {}, lista);
}

db::Status MostraPercorsoAzione(db::Connection& db, const QString& codAsse, const QString& codMisura,
                                const QString& codAzione, PercorsoAzione& esito) {
    // Resetting first makes every early return leave the default texts with trovata false.
    esito = PercorsoAzione{};
    if (codAzione.isEmpty())
        return db::Status::success();
    db::Recordset rs(&db);
    if (db::Status st =
            rs.open(u"SELECT Percorso, DescDurata2 FROM Azione WHERE CodAsse = ? AND CodMisura = ? AND "
                    u"CodAzione = ?"_s,
                    {db::Value(codAsse), db::Value(codMisura), db::Value(codAzione)});
        !st.ok())
        return st;
    if (rs.eof())
        return db::Status::success();
    esito.trovata = true;
    esito.percorso = rs.value(0).toString();
    const QString d2 = rs.value(1).toString();
    // A second-duration name made only of blanks becomes "non previsto", so previsto() is false; a
    // name with text is kept untrimmed.
    esito.tipoPercorso = d2.trimmed().isEmpty() ? u"non previsto"_s : d2;
    return db::Status::success();
}

QString LeggiCasella(const QVariant& indice, const std::vector<QLineEdit*>& caselle) {
    bool ok = false;
    const int i = indice.toInt(&ok);
    // Example: with three boxes, index "2" returns box 2's text, while "7", "-1", a non-number or
    // a null box returns the index's own text.
    if (ok && i >= 0 && i < int(caselle.size()) && caselle[size_t(i)])
        return caselle[size_t(i)]->text();
    return indice.toString();
}

} // namespace legacy
