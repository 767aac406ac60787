#pragma once

#include "platform/db/Value.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui {

class MaskedDateEdit;

// The row a sheet shows: reads a column of it by name (Null when absent).
using Record = std::function<db::Value(QStringView column)>;
// The columns a save writes, in order, with their values.
using ColumnValues = QList<std::pair<QString, db::Value>>;

// A sheet declares its table once, after building its controls, in the order of its save:
//
//     m_legami.add(ui::textBox(m_txtDenCorso, u"DenCorso"_s));
//     m_legami.add(ui::optionPair(m_chkGISI, m_chkGINO, u"GI"_s, true));
//     m_legami.add(ui::listEntry(m_cmbAsse, u"CodAsse"_s, voceAsse, codiceAsse));
//
// and then loads with m_legami.load(record), asks m_legami.changed(record) before leaving and
// hands m_legami.values() to its save function. A column the common conversions do not fit
// gets its own load/save/changed (loadWith, saveWith, changedWhen) in the same row.
//
// One row of a binding table: a column, the control that shows it, and the conversions in
// both directions. `load` fills the control from the row; `save` adds the column's value to
// what is written (empty: the column is never written); `changed` tells whether the control
// differs from the row (empty: not part of the change test).
struct Binding {
    QString column;
    QWidget* control = nullptr;
    std::function<void(const Record&)> load;
    std::function<void(ColumnValues&)> save;
    std::function<bool(const Record&)> changed;

    // Shown and written, but left out of the "have the data changed?" test.
    Binding&& outsideChangeTest() && {
        changed = nullptr;
        return std::move(*this);
    }
    // Loaded and compared, never written.
    Binding&& notSaved() && {
        save = nullptr;
        return std::move(*this);
    }
    Binding&& loadWith(std::function<void(const Record&)> f) && {
        load = std::move(f);
        return std::move(*this);
    }
    Binding&& saveWith(std::function<void(ColumnValues&)> f) && {
        save = std::move(f);
        return std::move(*this);
    }
    Binding&& changedWhen(std::function<bool(const Record&)> f) && {
        changed = std::move(f);
        return std::move(*this);
    }
};

// The text of a column as a sheet shows it: Null is the empty text.
QString shownText(const db::Value& v);

// The usual conversions.
// A text box: Null shows the empty text; written as its text (an empty box as an empty text,
// never Null); changed when its text differs from the column's text.
Binding textBox(QLineEdit* box, const QString& column);
// A masked date box holding the column's text under its mask; written as the masked text
// ("" when the box is empty).
Binding maskedDate(MaskedDateEdit* box, const QString& column);
// A caption: shown as text, written as text, not in the change test.
Binding label(QLabel* label, const QString& column);
// A check box ticked exactly when the column equals `yes` (text compared as text, case
// respected); written as `yes` when ticked (a grey box is not ticked), `no` otherwise.
Binding checkBox(QCheckBox* box, const QString& column, const db::Value& yes, const db::Value& no);
// A yes/no pair of check boxes over a Boolean column: True ticks `yes` and clears `no`;
// anything else (False, Null) the reverse. Written True unless `no` is ticked, when
// `noDecides`; True only when `yes` is ticked otherwise.
Binding optionPair(QCheckBox* yes, QCheckBox* no, const QString& column, bool noDecides);
// A list whose entries begin with a code before " - ": `entry` composes the entry to select
// from the row (empty: the first, empty entry); an entry that is not in the list selects
// nothing. `value` turns the shown entry's text (empty when none) into the column's value.
Binding listEntry(QComboBox* list, const QString& column, std::function<QString(const Record&)> entry,
                  std::function<db::Value(const QString& shown)> value);
// A list whose entries carry their code as item data (VociCodice.h): the stored code selects the
// entry with that code (the empty code the first, empty entry), and a code the list does not
// offer is shown in an entry of its own; the shown entry's code is written, so showing such a
// code is no change and a save keeps it.
Binding codedEntry(QComboBox* list, const QString& column);

// A sheet's bindings, in the order of its save.
class BindingTable {
public:
    BindingTable& add(Binding b);

    // Fills every control from the row, in table order.
    void load(const Record& row) const;
    // The values to write, in table order.
    ColumnValues values() const;
    // True at the first control that differs from its column.
    bool changed(const Record& row) const;

    const std::vector<Binding>& rows() const { return m_rows; }
    // The binding of a column (case ignored); nullptr when none.
    const Binding* find(QStringView column) const;

private:
    std::vector<Binding> m_rows;
};

// The text of a list's shown entry; empty when nothing is selected.
QString shownEntry(const QComboBox* list);
// The code of an entry: the text before the first " - ", trimmed.
QString entryCode(const QString& entry);

} // namespace ui
