/*
 * Binds sheet controls to database columns with a typing limit that never cuts a stored text. The
 * limit is kept as the dynamic property "qdLimite" on the box, so mostraTesto can reuse it. A
 * multi-line box also keeps "qdConsentiti", the current allowance, and "qdUltimo", the last
 * accepted text, and its textChanged handler updates both. The Binding factories supply the load,
 * save and changed functions for text boxes and the state list. recordDa and testoDi read rows and
 * written values by column name without regard to case.
 */
#include "courses/CampiDialogo.h"

#include "platform/ui/KeyFilters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

const char* const kLimite = "qdLimite";

int limiteDi(const QObject* box, int predefinito) {
    // The limit set by limitaDigitazione takes precedence over the caller's default.
    const QVariant v = box->property(kLimite);
    return v.isValid() ? v.toInt() : predefinito;
}

} // namespace

void limitaDigitazione(QLineEdit* box, int limite) {
    box->setProperty(kLimite, limite);
    box->setMaxLength(limite);
    // Deleting part of an over-long text lowers what the box takes back to its limit.
    QObject::connect(box, &QLineEdit::textEdited, box,
                     [box, limite](const QString& t) { box->setMaxLength(std::max(limite, int(t.size()))); });
}

void mostraTesto(QLineEdit* box, int limite, const QString& testo) {
    // The maximum is raised to the text's length first, because QLineEdit::setText would otherwise
    // cut the text to the old maximum.
    box->setMaxLength(std::max(limiteDi(box, limite), int(testo.size())));
    box->setText(testo);
}

void limitaDigitazione(QPlainTextEdit* box, int limite, ui::Ui& ui) {
    box->setProperty(kLimite, limite);
    box->setProperty("qdConsentiti", limite);
    // textChanged fires for program changes as well as typing, so mostraTesto's setPlainText also
    // passes through here and records qdUltimo.
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, limite, &ui] {
        const QString t = box->toPlainText();
        const int consentiti = box->property("qdConsentiti").toInt();
        if (t.size() <= consentiti) {
            // The allowance shrinks with the text but never below the limit: with a limit of 100
            // and an allowance of 120, a text of 110 sets the allowance to 110.
            box->setProperty("qdConsentiti", std::max(limite, int(t.size())));
            box->setProperty("qdUltimo", t);
            return;
        }
        // What came in: the text between the parts that did not change.
        const QString prima = box->property("qdUltimo").toString();
        qsizetype inizio = 0;
        while (inizio < prima.size() && inizio < t.size() && prima[inizio] == t[inizio])
            ++inizio;
        qsizetype fine = 0;
        // The suffix scan stops before the common prefix, so the two never overlap. With "abcd"
        // before and "abXYZcd" after, inizio = 2, fine = 2 and the incoming text is "XYZ".
        while (fine < prima.size() - inizio && fine < t.size() - inizio &&
               prima[prima.size() - 1 - fine] == t[t.size() - 1 - fine])
            ++fine;
        const QString entrato = t.mid(inizio, t.size() - inizio - fine);
        // This is the room left for the inserted text: an allowance of 5 with 4 characters kept on
        // either side leaves 1, so only "X" of "XYZ" stays.
        const qsizetype spazio = std::max<qsizetype>(0, consentiti - (inizio + fine));
        // One typed character past the limit goes back; a paste or drop is cut to fit, and said.
        const QString tenuto = entrato.size() > 1 ? entrato.left(spazio) : QString();
        {
            // Signals are blocked so the rewrite does not run this handler again. The cursor is
            // then put just after the kept text.
            const QSignalBlocker blocco(box);
            box->setPlainText(prima.left(inizio) + tenuto + prima.right(fine));
            QTextCursor c = box->textCursor();
            c.setPosition(int(inizio + tenuto.size()));
            box->setTextCursor(c);
        }
        box->setProperty("qdUltimo", box->toPlainText());
        if (entrato.size() > 1)
            ui::avvisaTestoTroncato(ui, consentiti, entrato.size(), tenuto.size());
    });
}

void mostraTesto(QPlainTextEdit* box, int limite, const QString& testo) {
    const int l = limiteDi(box, limite);
    // The allowance is raised to the stored text's length, so a longer template text is taken
    // whole and recorded as the last accepted text.
    box->setProperty("qdConsentiti", std::max(l, int(testo.size())));
    box->setPlainText(testo);
}

ui::Binding listaStato(QComboBox* lista) {
    ui::Binding b;
    b.column = u"Cod_Stato"_s;
    b.control = lista;
    b.load = [lista](const ui::Record& r) {
        const QString c = ui::shownText(r(u"Cod_Stato"));
        int scelta = -1;
        // The first entry whose first two characters equal the code is chosen. When none matches,
        // the index is -1 and nothing is selected.
        for (int i = 0; i < lista->count() && scelta < 0; ++i)
            if (lista->itemText(i).left(2) == c)
                scelta = i;
        lista->setCurrentIndex(scelta);
    };
    b.save = [lista](ui::ColumnValues& out) {
        out.append({u"Cod_Stato"_s, db::Value(lista->currentText().left(2))});
    };
    b.changed = [lista](const ui::Record& r) {
        return lista->currentText().left(2) != ui::shownText(r(u"Cod_Stato"));
    };
    return b;
}

ui::Binding testoLimitato(QLineEdit* box, const QString& colonna, int limite) {
    limitaDigitazione(box, limite);
    // The limit is applied once, when the binding is built. Loading goes through mostraTesto, so a
    // stored text longer than the limit is shown whole.
    return ui::textBox(box, colonna).loadWith([box, colonna, limite](const ui::Record& r) {
        mostraTesto(box, limite, ui::shownText(r(colonna)));
    });
}

ui::Binding testoLimitato(QPlainTextEdit* box, const QString& colonna, int limite, ui::Ui& ui) {
    limitaDigitazione(box, limite, ui);
    ui::Binding b;
    b.column = colonna;
    b.control = box;
    b.load = [box, colonna, limite](const ui::Record& r) {
        mostraTesto(box, limite, ui::shownText(r(colonna)));
    };
    b.save = [box, colonna](ui::ColumnValues& out) { out.append({colonna, db::Value(box->toPlainText())}); };
    b.changed = [box, colonna](const ui::Record& r) {
        return box->toPlainText() != ui::shownText(r(colonna));
    };
    return b;
}

ui::Record recordDa(const QHash<QString, db::Value>& colonne) {
    QHash<QString, db::Value> minuscole;
    // Keys are lowered once here, and each lookup lowers the requested name, so "COD_STATO" and
    // "cod_stato" find the same value. A missing column gives a default db::Value.
    for (auto it = colonne.begin(); it != colonne.end(); ++it)
        minuscole.insert(it.key().toLower(), it.value());
    return [minuscole](QStringView c) { return minuscole.value(c.toString().toLower()); };
}

QString testoDi(const ui::ColumnValues& valori, const QString& colonna) {
    // The first name matching without regard to case wins.
    for (const auto& [c, v] : valori)
        if (c.compare(colonna, Qt::CaseInsensitive) == 0)
            return ui::shownText(v);
    return {};
}

} // namespace courses
