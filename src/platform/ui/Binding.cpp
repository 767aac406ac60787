/*
 * Builds the bindings that carry one column of a record into a Qt control and back, and runs a
 * sheet's table of them. Each factory captures the control and column in lambdas: load fills the
 * control from the row, save appends the column and its value to the write list, and changed
 * compares what the control holds against the row's text as shownText renders it. BindingTable
 * calls these in the order the bindings were added, skipping any that are empty.
 */
#include "platform/ui/Binding.h"

#include "platform/ui/MaskedDateEdit.h"
#include "platform/ui/VociCodice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace ui {

// Double keeps 15 significant digits in 'g' form, so 2.5 shows "2.5" and 1e20 shows "1e+20"; Bool
// and Date use the value's own text, trimmed.
QString shownText(const db::Value& v) {
    switch (v.type()) {
    case db::Value::Type::Null:
        return {};
    case db::Value::Type::Text:
        return v.toString();
    case db::Value::Type::Int:
        return QString::number(v.toInt());
    case db::Value::Type::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case db::Value::Type::Bool:
    case db::Value::Type::Date:
        return v.toString().trimmed();
    }
    return {};
}

namespace {

// An empty box is written as an empty text, never as Null.
db::Value comeTesto(const QString& t) {
    // Both an untouched box and maskedDate's QString() arrive here as a null string.
    return db::Value(t.isNull() ? u""_s : t);
}

} // namespace

Binding textBox(QLineEdit* box, const QString& column) {
    Binding b;
    b.column = column;
    b.control = box;
    b.load = [box, column](const Record& r) { box->setText(shownText(r(column))); };
    b.save = [box, column](ColumnValues& out) { out.append({column, comeTesto(box->text())}); };
    // The test works on text: a Double column holding 2.5 shows "2.5", so a box edited to "2.50"
    // counts as changed.
    b.changed = [box, column](const Record& r) { return box->text() != shownText(r(column)); };
    return b;
}

Binding maskedDate(MaskedDateEdit* box, const QString& column) {
    Binding b;
    b.column = column;
    b.control = box;
    b.load = [box, column](const Record& r) { box->setMaskedText(shownText(r(column))); };
    b.save = [box, column](ColumnValues& out) {
        out.append({column, comeTesto(box->isEmpty() ? QString() : box->maskedText())});
    };
    b.changed = [box, column](const Record& r) {
        // A null and an empty QString compare equal, so an empty box over a Null column is no
        // change.
        return (box->isEmpty() ? QString() : box->maskedText()) != shownText(r(column));
    };
    return b;
}

Binding label(QLabel* label, const QString& column) {
    Binding b;
    b.column = column;
    b.control = label;
    b.load = [label, column](const Record& r) { label->setText(shownText(r(column))); };
    // No changed lambda is set, so a caption never makes the sheet count as modified.
    b.save = [label, column](ColumnValues& out) { out.append({column, comeTesto(label->text())}); };
    return b;
}

Binding checkBox(QCheckBox* box, const QString& column, const db::Value& yes, const db::Value& no) {
    Binding b;
    b.column = column;
    b.control = box;
    const auto spuntata = [yes, column](const Record& r) {
        const db::Value v = r(column);
        // Comparing shown texts means `yes` as Int 1 also matches a Text "1" column; a Null column
        // is never ticked, even if `yes` shows as empty.
        return !v.isNull() && shownText(v) == shownText(yes);
    };
    b.load = [box, spuntata](const Record& r) { box->setChecked(spuntata(r)); };
    b.save = [box, column, yes, no](ColumnValues& out) {
        // A partially checked box is not Qt::Checked, so it writes `no`.
        out.append({column, box->checkState() == Qt::Checked ? yes : no});
    };
    b.changed = [box, spuntata](const Record& r) {
        return (box->checkState() == Qt::Checked) != spuntata(r);
    };
    return b;
}

Binding optionPair(QCheckBox* yes, QCheckBox* no, const QString& column, bool noDecides) {
    Binding b;
    b.column = column;
    b.control = yes;
    const auto vero = [column](const Record& r) {
        const db::Value v = r(column);
        return !v.isNull() && v.toBool();
    };
    // With both boxes clear, noDecides writes True and the other mode writes False; with both
    // ticked, noDecides writes False.
    const auto scritto = [yes, no, noDecides] { return noDecides ? !no->isChecked() : yes->isChecked(); };
    b.load = [yes, no, vero](const Record& r) {
        const bool si = vero(r);
        yes->setChecked(si);
        no->setChecked(!si);
    };
    b.save = [column, scritto](ColumnValues& out) { out.append({column, db::Value(scritto())}); };
    b.changed = [vero, scritto](const Record& r) { return scritto() != vero(r); };
    return b;
}

Binding listEntry(QComboBox* list, const QString& column, std::function<QString(const Record&)> entry,
                  std::function<db::Value(const QString& shown)> value) {
    Binding b;
    b.column = column;
    b.control = list;
    b.load = [list, entry](const Record& r) {
        const QString voce = entry(r);
        // A stored code that is no entry of the list (a row since removed) selects nothing.
        list->setCurrentIndex(voce.isEmpty() ? 0 : list->findText(voce, Qt::MatchExactly));
    };
    b.save = [list, column, value](ColumnValues& out) { out.append({column, value(shownEntry(list))}); };
    b.changed = [list, column, value](const Record& r) {
        // Both sides go through shownText, so the value's type does not matter, only its text.
        return shownText(value(shownEntry(list))) != shownText(r(column));
    };
    return b;
}

Binding codedEntry(QComboBox* list, const QString& column) {
    Binding b;
    b.column = column;
    b.control = list;
    b.load = [list, column](const Record& r) {
        const QString c = shownText(r(column));
        scegliCodice(list, c, c);
    };
    b.save = [list, column](ColumnValues& out) {
        // The item data of the current entry; with no entry selected it is an invalid QVariant,
        // whose text is empty.
        out.append({column, db::Value(list->currentData().toString())});
    };
    b.changed = [list, column](const Record& r) {
        return list->currentData().toString() != shownText(r(column));
    };
    return b;
}

BindingTable& BindingTable::add(Binding b) {
    m_rows.push_back(std::move(b));
    return *this;
}

void BindingTable::load(const Record& row) const {
    for (const Binding& b : m_rows)
        if (b.load)
            b.load(row);
}

ColumnValues BindingTable::values() const {
    ColumnValues out;
    for (const Binding& b : m_rows)
        if (b.save)
            b.save(out);
    return out;
}

bool BindingTable::changed(const Record& row) const {
    for (const Binding& b : m_rows)
        if (b.changed && b.changed(row))
            return true;
    return false;
}

const Binding* BindingTable::find(QStringView column) const {
    for (const Binding& b : m_rows)
        if (b.column.compare(column, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

QString shownEntry(const QComboBox* list) {
    return list->currentIndex() < 0 ? QString() : list->currentText();
}

QString entryCode(const QString& entry) {
    // For "12 - Roma" this gives "12"; an entry without " - " comes back whole, trimmed.
    return entry.section(u" - "_s, 0, 0).trimmed();
}

} // namespace ui
