/*
 * Exercises the form helpers in two ways. First, FormBuilder makes named controls under a parent
 * widget and applies their options. Second, a BindingTable ties controls to columns: load fills
 * them from a Record, values lists one column and value per binding in the order they were added,
 * and changed compares the controls with a row. A Record is a function from a column name to a
 * db::Value, built here by riga from a hash.
 */
#include "ScriptedUi.h"
#include "TestRegistry.h"
#include "platform/ui/Binding.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/MaskedDateEdit.h"
#include "platform/ui/PictureButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// A row as a table of column values.
ui::Record riga(const QHash<QString, db::Value>& valori) {
    // The hash is captured by copy, so the Record stays valid after its argument is gone. A
    // missing column gives a default-constructed db::Value, which the tests treat as Null.
    return [valori](QStringView c) { return valori.value(c.toString()); };
}

} // namespace

class FormsTest final : public QObject {
    Q_OBJECT
private slots:
    void builderNamesAndSetsControls() {
        ScriptedUi ui;
        QWidget w;
        const ui::FormBuilder f(ui);
        // indexed joins the name and the index with an underscore, so "txtNumAll" and 3 give
        // "txtNumAll_3".
        QCOMPARE(ui::FormBuilder::indexed(u"txtNumAll"_s, 3), u"txtNumAll_3"_s);
        QLineEdit* t = f.box(
            &w, ui::FormBuilder::indexed(u"txtNumAll"_s, 0),
            {.maxLength = 4, .width = 60, .alignment = Qt::AlignRight, .filter = ui::FiltroTasti::Numerico});
        // The box is a child of w and carries the name it was given, so findChild locates it by
        // that name.
        QCOMPARE(w.findChild<QLineEdit*>(u"txtNumAll_0"_s), t);
        QCOMPARE(t->maxLength(), 4);
        QCOMPARE(t->maximumWidth(), 60);
        QVERIFY(t->alignment() & Qt::AlignRight);
        // With the numeric filter, the keys "1a." leave "1,": the letter is dropped and the dot
        // arrives as a comma.
        QTest::keyClicks(t, u"1a."_s);
        QCOMPARE(t->text(), u"1,"_s);
        // The test expects the scripted ui to have recorded one box after one call to box.
        QCOMPARE(ui.shownBoxes().size(), 1);

        QLineEdit* bloccata = f.box(&w, u"txtDenomi"_s, {.locked = true});
        QVERIFY(bloccata->isReadOnly());
        QCOMPARE(f.list(&w, u"cmbAsse"_s)->isEditable(), false);
        QCOMPARE(
            f.pictureButton(&w, u"cmdSalva"_s, u"Salva"_s, u"imgSalva"_s, u"imgSalvaD"_s)->disabledPicture(),
            u"imgSalvaD"_s);
        QCOMPARE(f.maskedDate(&w, u"mskDataScadenza"_s)->objectName(), u"mskDataScadenza"_s);

        // An option pair: one answer at a time, both clear allowed.
        const auto [si, no] = f.optionPair(&w, u"chkGISI"_s, u"chkGINO"_s);
        // Ticking NO after YES clears YES, so the pair never holds two answers.
        si->setChecked(true);
        no->setChecked(true);
        QVERIFY(!si->isChecked());
        // Unticking the only ticked box leaves both clear rather than ticking the other one.
        no->setChecked(false);
        QVERIFY(!si->isChecked() && !no->isChecked());
    }

    // The usual conversions, each in both directions and in the change test.
    void conversions() {
        QWidget w;
        auto* testo = new QLineEdit(&w);
        auto* etichetta = new QLabel(&w);
        auto* spunta = new QCheckBox(&w);
        auto* si = new QCheckBox(&w);
        auto* no = new QCheckBox(&w);
        auto* data = new ui::MaskedDateEdit(&w);
        auto* lista = new QComboBox(&w);
        lista->addItems({QString(), u"01 - UNO"_s, u"02 - DUE"_s});
        // Bindings are added in this order, which values keeps: 0 label, 1 text box, 2 list, 3
        // check box, 4 option pair, 5 date.
        ui::BindingTable t;
        t.add(ui::label(etichetta, u"GrupOpe"_s));
        t.add(ui::textBox(testo, u"LegNome"_s));
        // The first function turns a row into the entry text: Codice "02" and Des "DUE" give "02 -
        // DUE", which is index 2. A Null code gives the empty entry. The second function reads the
        // code back from an entry.
        t.add(ui::listEntry(
            lista, u"Codice"_s,
            [](const ui::Record& r) {
                return r(u"Codice").isNull()
                           ? QString()
                           : ui::shownText(r(u"Codice")) + u" - "_s + ui::shownText(r(u"Des"));
            },
            [](const QString& voce) { return db::Value(ui::entryCode(voce)); }));
        // A ticked box stands for "S" and an unticked one for "N".
        t.add(ui::checkBox(spunta, u"ATIATS"_s, db::Value(u"S"_s), db::Value(u"N"_s)));
        t.add(ui::optionPair(si, no, u"GI"_s, true));
        t.add(ui::maskedDate(data, u"DataScadenza"_s));

        // Nulls: empty boxes, nothing selected but the empty entry, the NO box set.
        const ui::Record vuota = riga({});
        t.load(vuota);
        QCOMPARE(testo->text(), QString());
        QCOMPARE(lista->currentIndex(), 0);
        QVERIFY(!spunta->isChecked());
        QVERIFY(!si->isChecked() && no->isChecked());
        // A row that has just been loaded must not count as changed.
        QVERIFY(!t.changed(vuota));
        const ui::ColumnValues scritti = t.values();
        QCOMPARE(scritti.size(), 6);
        QCOMPARE(scritti[0].first, u"GrupOpe"_s);
        QVERIFY(!scritti[1].second.isNull()); // an empty box is an empty text, never Null
        QCOMPARE(scritti[1].second.toString(), QString());
        QCOMPARE(scritti[2].second.toString(), QString());
        // The unticked check box writes its "N" value, not Null.
        QCOMPARE(scritti[3].second.toString(), u"N"_s);
        // With NO ticked, the option pair writes false.
        QCOMPARE(scritti[4].second.toBool(), false);
        QCOMPARE(scritti[5].second.toString(), QString());

        const QHash<QString, db::Value> piena = {{u"GrupOpe"_s, db::Value(u"A"_s)},
                                                 {u"LegNome"_s, db::Value(u"ROSSI"_s)},
                                                 {u"Codice"_s, db::Value(u"02"_s)},
                                                 {u"Des"_s, db::Value(u"DUE"_s)},
                                                 {u"ATIATS"_s, db::Value(u"S"_s)},
                                                 {u"GI"_s, db::Value(true)},
                                                 {u"DataScadenza"_s, db::Value(u"31/12/2025"_s)}};
        t.load(riga(piena));
        QCOMPARE(etichetta->text(), u"A"_s);
        QCOMPARE(lista->currentIndex(), 2);
        QVERIFY(spunta->isChecked());
        QVERIFY(si->isChecked() && !no->isChecked());
        QCOMPARE(data->maskedText(), u"31/12/2025"_s);
        QVERIFY(!t.changed(riga(piena)));

        // Each control changed alone is seen; the caption is not part of the test.
        etichetta->setText(u"B"_s);
        // The label's text is not compared, so changing the caption alone is not a change.
        QVERIFY(!t.changed(riga(piena)));
        const std::vector<std::function<void()>> modifiche = {
            [&] { testo->setText(u"ROSSI "_s); },
            [&] { lista->setCurrentIndex(1); },
            [&] { spunta->setCheckState(Qt::PartiallyChecked); }, // grey is not ticked
            [&] { no->setChecked(true); },
            [&] { data->clearDate(); },
        };
        for (const auto& modifica : modifiche) {
            // Each edit starts from a fresh load, so exactly one control differs when changed is
            // called. Even the trailing space in "ROSSI " counts.
            t.load(riga(piena));
            modifica();
            QVERIFY(t.changed(riga(piena)));
        }

        // An entry that is not in the list selects nothing; the table finds rows by column.
        QHash<QString, db::Value> assente = piena;
        assente[u"Codice"_s] = db::Value(u"09"_s);
        t.load(riga(assente));
        // An unknown code gives index -1, not the empty entry at index 0.
        QCOMPARE(lista->currentIndex(), -1);
        // find matches the column name regardless of case, so "legnome" finds "LegNome". An
        // unknown name gives nullptr.
        QCOMPARE(t.find(u"legnome")->control, testo);
        QCOMPARE(t.find(u"Nessuna"), nullptr);
    }
};
QD_TEST(FormsTest)

#include "tst_forms.moc"
