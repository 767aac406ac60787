/*
 * Implements the routines both edition sheets share. It covers the database reads (certifications,
 * the application's association kind, the next progressive number, the expense total), the anomaly
 * question and the check of the two yes/no pairs. It also holds the handlers that open, close and
 * reset the boxes those pairs govern, plus the focus and formatting behaviour of numeric boxes.
 * Each routine works only on its arguments and keeps no state of its own.
 */
#include "courses/RoutineScheda.h"

#include "courses/CicloCorso.h"

#include "core/General.h"
#include "core/VbConv.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/MaskedDateEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace courses {

db::Status IniCert(db::Connection& db, Lista& lista) {
    return riempi(db, u"SELECT CodCert, DesCert FROM Certif ORDER BY CodCert"_s, {}, lista);
}

db::Status LeggiTipoAssociazione(db::Connection& db, qint32 numDoma, QString& tipo) {
    db::Recordset rs(&db);
    if (db::Status st =
            rs.open(u"SELECT TipoAssociazione FROM Domande WHERE NumDoma = ?"_s, {qint64(numDoma)});
        !st.ok())
        return st;
    // No Domande row gives NoCurrentRow, with the application number in the text for the caller to
    // show.
    if (rs.eof())
        return db::Status::error(db::ErrorCode::NoCurrentRow, db::errnum::NoCurrentRow,
                                 u"La domanda "_s + QString::number(numDoma) + u" non è registrata."_s);
    const db::Value v = rs.value(u"TipoAssociazione");
    // A Null column becomes an empty string, so "" means the application has no kind.
    tipo = v.isNull() ? QString() : v.toString();
    return {};
}

db::Status ProssimoProgre(db::Connection& db, const QString& tabella, qint32 numDoma, qint32 sede,
                          const QString& corso, qint32& progre) {
    // Only a plain table name of this database is put into the statement.
    static const QRegularExpression nome(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    db::Status st;
    // The pattern test short-circuits: a name it rejects never reaches the query, leaves `st` ok
    // and gets the "does not exist" error.
    const bool esiste =
        nome.match(tabella).hasMatch() &&
        db.scalar(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"_s, {tabella}, &st)
                .toInt() > 0;
    // A failed lookup in sqlite_master is returned as it is, ahead of the missing-table message.
    if (!st.ok())
        return st;
    if (!esiste)
        return db::Status::error(db::ErrorCode::Sql, u"La tabella \""_s + tabella + u"\" non esiste."_s);
    // The table name reaches the text only after both checks; the clause's placeholders take
    // numDoma, sede and corso in that order.
    const db::Value max = db.scalar(u"SELECT MAX(Progre) FROM "_s + tabella + ClausolaEdizione,
                                    {qint64(numDoma), qint64(sede), corso}, &st);
    if (!st.ok())
        return st;
    // MAX over no rows is Null, so the first row gets 1; with Progre 1 to 4 stored, 4 gives 5.
    progre = max.isNull() ? 1 : qint32(max.toInt()) + 1;
    return {};
}

void IniPannelloMassimali(PannelloMassimali& p) {
    p.TopPannelloMassimali = 90;
}

db::Status MostraTotaleAttivita(db::Connection& db, const EdizioneSpese& ed, QString& didascalia) {
    db::Status st;
    const db::Value v = db.scalar(u"SELECT SUM(TotaleSpesa) FROM CorsiPropSpeseApp"_s + ClausolaEdizione,
                                  {qint64(ed.numDoma), qint64(ed.sede), ed.corso}, &st);
    if (!st.ok())
        return st;
    // SUM is Null when the edition has no expense lines; NumeroDaCampo turns the field into the
    // number formatted here.
    didascalia = core::formatNumber(double(core::NumeroDaCampo(v)), u"##,##0.00");
    return {};
}

QString TestoAnomalia() {
    return u"Il corso che si sta cercando di visualizzare presenta delle anomalie."_s;
}

bool ChiediEliminaAnomalia(ui::Ui& ui) {
    // Only "Yes" returns true; any other answer keeps the edition.
    return ui.msgBox(TestoAnomalia() +
                         u"\r\nE' possibile che il precedente tentativo di salvataggio non sia andato a buon "
                         u"fine.\r\nSi consiglia di eliminare il corso in questione, quindi reinserirlo al "
                         u"successivo avvio.\r\nEliminare il corso?"_s,
                     ui::Buttons::YesNo, ui::Icon::Critical, TitoloAnomalia) == ui::Answer::Yes;
}

EsitoVerificaCorso VerificaGISL(const PariGISL& p, const ContestoGISL& c) {
    // The failed result carries one critical message, naming the control to focus and the tab that
    // holds it.
    const auto fallita = [](QString testo, QString campo, int pagina) {
        EsitoVerificaCorso e;
        e.ok = false;
        e.messaggi.push_back(
            {std::move(testo), ui::Title(u"Verifica dati"_s), ui::Icon::Critical, std::move(campo), pagina});
        return e;
    };
    // The checks run in order and the first failure returns, so with both GI boxes clear no SL
    // problem is reported.
    if (!p.chkGISI && !p.chkGINO)
        return fallita(u"Occorre indicare se l'intervento è relativo alla Gestione o Innovazione in campo "
                       u"ambientale."_s,
                       u"chkGISI"_s, scheda::Partecipanti);
    if (c.chiediSL && !p.chkSLSI && !p.chkSLNO)
        return fallita(u"Occorre indicare se l'intervento è relativo alla Sicurezza sul lavoro."_s,
                       u"chkSLSI"_s, c.paginaSL);
    // Both SL boxes ticked fails even when `chiediSL` is false; no control is named, only the tab.
    if (p.chkSLSI && p.chkSLNO)
        return fallita(
            u"Selezionare SI o NO per indicare se l'intervento è relativo alla Sicurezza sul lavoro."_s,
            QString(), c.paginaSL);
    return {};
}

namespace {

void chiudiConZero(QLineEdit* box) {
    box->setEnabled(false);
    box->setText(u"0"_s);
}

} // namespace

void RispostaGI(const QCheckBox* si, QLineEdit* accompagnatori, bool bloccata) {
    // On a locked application the box is neither opened nor reset to "0".
    if (bloccata)
        return;
    if (si->isChecked())
        accompagnatori->setEnabled(true);
    else
        chiudiConZero(accompagnatori);
}

void RispostaSL(const QCheckBox* si, const QCheckBox* no, QLineEdit* durata, bool bloccata, bool siApre) {
    // A ticked "NO" closes the box even when locked or without `siApre`; without `siApre` that is
    // the only case acted on.
    if (no->isChecked())
        chiudiConZero(durata);
    else if (!siApre)
        return;
    else if (si->isChecked())
        durata->setEnabled(!bloccata);
    else
        chiudiConZero(durata);
}

void RispostaPre(const QCheckBox* si, QWidget* cornice, std::initializer_list<QLineEdit*> testi,
                 std::initializer_list<ui::MaskedDateEdit*> date, bool bloccata) {
    if (si->isChecked()) {
        cornice->setEnabled(!bloccata);
        return;
    }
    // Unticking empties the boxes and dates whether or not the application is locked.
    cornice->setEnabled(false);
    for (QLineEdit* t : testi)
        t->clear();
    for (ui::MaskedDateEdit* d : date)
        d->clearDate();
}

void CasellaNumericaFocus(QLineEdit* box, bool entrata, bool bloccata) {
    if (bloccata || box->isReadOnly() || !box->isEnabled())
        return;
    if (entrata) {
        const QString testo = box->text().trimmed();
        // `value_or(1)` makes a text that is no number count as non-zero, so "abc" and "12" stay
        // and "0" is cleared.
        if (!testo.isEmpty() && core::numeroDaTesto(testo).value_or(1) == 0)
            box->clear();
    } else if (box->text().isEmpty()) {
        box->setText(u"0"_s);
    }
}

void RiformattaDurata(QLineEdit* box) {
    const QString formattato = FormattaDurata(box->text());
    // An unchanged text is left alone, and so is a grouped form longer than `maxLength`: "1234" ->
    // "1.234" needs a limit of at least 5.
    if (formattato == box->text() || formattato.size() > box->maxLength())
        return;
    const int cursore = box->cursorPosition();
    box->setText(formattato);
    // The caret keeps its index, clamped to the new length: typing "1234" leaves it at 4, which
    // after "1.234" is one place before the end.
    box->setCursorPosition(std::min(cursore, int(formattato.size())));
}

} // namespace courses
