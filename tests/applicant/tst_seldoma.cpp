/*
 * Tests the application-selection dialog Seldoma against a small database seeded by popola, with
 * two operators and three applications for the first. Each test builds a fresh Ambiente, seeds it,
 * opens the data layer with apri, then builds the dialog over the shared state and services. Any
 * message box a step will raise is queued beforehand with expectBox, with its answer, and allDone
 * then checks that every queued box was shown. The helpers griglia, colonna0, scegliRiga and
 * corrente read and drive the grid named grdDomande. Results are checked in the grid, in the
 * state's current-application fields, in the ini file and in the database.
 */
#include "../app/Ambiente.h"
#include "TestRegistry.h"
#include "applicant/Seldoma.h"
#include "data/Connessione.h"
#include "data/Schema.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using testapp::Ambiente;
using ui::Answer;

namespace {

// Title of the dialog's own boxes; the deletion boxes carry "Elimina Domanda", "Elimina Proposta"
// or no title.
const QString TitoloRegistro = u"Selezione Domanda"_s;

// Two operators; A has applications 101 (province 002) and 102, 103 (province 001); B has none.
void popola(Ambiente& a) {
    a.operatore(u"A"_s, 7, u"FORMAZIONE SRL"_s);
    a.operatore(u"B"_s, 3, u"ALTRO ENTE"_s);
    QVERIFY(a.db.insert(u"Province"_s, {{u"Prov"_s, u"001"_s},
                                        {u"DesProv"_s, u"ALFA"_s},
                                        {u"SigProv"_s, u"AL"_s},
                                        {u"REGIONE"_s, u"00"_s}}));
    QVERIFY(a.db.insert(u"Province"_s, {{u"Prov"_s, u"002"_s},
                                        {u"DesProv"_s, u"BETA"_s},
                                        {u"SigProv"_s, u"BE"_s},
                                        {u"REGIONE"_s, u"00"_s}}));
    // The applications go in in reverse number order, so the grid order checked later (102, 103,
    // 101) comes from the dialog's sort and not from insertion.
    a.domanda(103, u"A"_s, 7, u"FORMAZIONE SRL"_s, 2);
    a.domanda(102, u"A"_s, 7, u"FORMAZIONE SRL"_s, 1);
    a.domanda(101, u"A"_s, 7, u"FORMAZIONE SRL"_s, 1);
    // Moves 101 alone to province 002 (BETA), so the operator's applications span two provinces
    // and the list must order across them.
    QVERIFY(a.db.exec(u"UPDATE Domande SET Prov='002' WHERE NumDoma=101"_s));
}

bool apri(Ambiente& a) {
    // Points the ini at this environment's own file, so the NumDoma the dialog saves under
    // BaseDati can be read back with leggiIni.
    a.ini->setNomeFile(a.percorsoIni());
    // Set before Inizializza, which reads it from the state; callers wrap the returned flag in
    // QVERIFY.
    a.state.TipoInstallazione = u"Multiutenza"_s;
    return data::Inizializza(a.state, a.services);
}

ui::DataGrid* griglia(QWidget& w) {
    // Found by object name; this returns null when absent, and callers use the result without a
    // check.
    return w.findChild<ui::DataGrid*>(u"grdDomande"_s);
}

QStringList colonna0(ui::DataGrid* g) {
    QStringList r;
    // Reads the model, so the result holds every listed row whatever the view shows or selects.
    for (int i = 0; i < g->model()->rowCount(); ++i)
        r << g->model()->text(i, 0);
    return r;
}

// The user picks a row of the list.
void scegliRiga(ui::DataGrid* g, int riga) {
    // Moves the current index and selects the whole row, as a click would, so that the grid's
    // row() then reports this row.
    g->view()->selectionModel()->setCurrentIndex(
        g->model()->index(riga, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The number of the application on the current row; empty when none.
QString corrente(ui::DataGrid* g) {
    // row() is -1 before any pick, which gives an empty string rather than the text of row 0.
    return g->row() < 0 ? QString() : g->columnText(0);
}

// The tables that keep rows under an application's number: every table of the schema with a
// NumDoma column, besides Domande, the per-connection work tables and the administration's
// expense templates (their NumDoma is always 0).
QStringList tabelleDipendenti() {
    QStringList r;
    // Work tables and MacrocorsiPropSpese are left out; Domande is checked on its own by the
    // deletion tests.
    for (const data::schema::Table& t : data::schema::tables())
        if (!t.workTable && t.columnIndex(u"NumDoma") >= 0 && t.name != u"Domande" &&
            t.name != u"MacrocorsiPropSpese")
            r << t.name;
    return r;
}

// One row of application numDoma in every dependent table, the required columns filled with
// values of their type that differ by k (so two applications never clash on a key).
void riempiDipendenti(Ambiente& a, int numDoma, int k) {
    for (const data::schema::Table& t : data::schema::tables()) {
        // The dependent list is rebuilt for each table; the filter only keeps the same set of
        // tables that deletion must empty.
        if (!tabelleDipendenti().contains(t.name))
            continue;
        QList<std::pair<QString, db::Value>> riga;
        for (const data::schema::Column& c : t.columns) {
            using data::schema::ColType;
            db::Value v;
            // Matched without case, so any spelling of the column gets the application's number.
            if (c.name.compare(u"NumDoma", Qt::CaseInsensitive) == 0)
                v = numDoma;
            else if (!c.notNull && !t.isKeyColumn(c.name) && c.defaultSql.isEmpty())
                continue;
            else if (c.type == ColType::Boolean)
                v = false;
            else if (c.isNumeric())
                v = k;
            else if (c.isDate())
                v = QDate(2020, 1, k);
            else if (c.isText())
                v = QString::number(k).right(c.width > 0 ? c.width : 8);
            else
                continue;
            riga.append({c.name, v});
        }
        // On failure the message names the table and the database's last error.
        QVERIFY2(a.db.insert(t.name, riga), qPrintable(t.name + u": "_s + a.db.lastError()));
    }
}

} // namespace

class TestSeldoma : public QObject {
    Q_OBJECT
private slots:
    // Operator B has no applications: its filter lists nothing, confirming and deleting each
    // answer with a box, and inserting is disabled.
    void operatoreSenzaDomande() {
        Ambiente a;
        popola(a);
        QVERIFY(apri(a));
        applicant::Seldoma w(a.state, a.services);
        auto* ope = w.findChild<QComboBox*>(u"cmbOpe"_s);
        QCOMPARE(ope->count(), 2);
        // Combo entries join group, number and name with two spaces between them.
        QCOMPARE(ope->itemText(0), u"A  7  FORMAZIONE SRL"_s);
        ope->setCurrentIndex(1);
        QCOMPARE(w.FiltroOperatoreScelto(), u"GrupOpe='B' AND Operatore=3"_s);
        QCOMPARE(griglia(w)->model()->rowCount(), 0);
        // The boxes are queued in the order cmdConfer_Click and then cmdElimina_Click raise them.
        a.ui.expectBox(u"E' necessario inserire una domanda"_s, TitoloRegistro, Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Critical);
        a.ui.expectBox(u"Nessuna riga da eliminare."_s, u"Elimina Domanda"_s, Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Information);
        w.cmdConfer_Click();
        w.cmdElimina_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!w.findChild<QPushButton*>(u"cmdInserisci"_s)->isEnabled());
    }

    // No current application: the first operator, no current row until the user picks one.
    void sceltaDellaDomanda() {
        Ambiente a;
        popola(a);
        QVERIFY(apri(a));
        applicant::Seldoma w(a.state, a.services);
        auto* g = griglia(w);
        // Every province of the operator, by province name and progressive.
        QCOMPARE(colonna0(g), (QStringList{u"102"_s, u"103"_s, u"101"_s}));
        QCOMPARE(g->model()->text(0, 6), u"No"_s);
        QCOMPARE(g->row(), -1);
        // With no row picked, the chosen province already reports the first operator's first
        // province.
        QCOMPARE(w.ProvScelta(), u"001"_s);
        QCOMPARE(w.DesProvScelta(), u"ALFA"_s);
        // Confirming with no current row shows this box and leaves the dialog open with no result.
        a.ui.expectBox(u"E' necessario selezionare una domanda"_s, TitoloRegistro, Answer::Ok);
        w.cmdConfer_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Row 2 is 101, the only application under BETA, so confirming makes 002/BETA the current
        // province.
        scegliRiga(g, 2);
        w.cmdConfer_Click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(a.state.NumDomaCorrente, 101);
        QCOMPARE(a.state.ProvCorrente, u"002"_s);
        QCOMPARE(a.state.DesProvCorrente, u"BETA"_s);
        QCOMPARE(a.state.GrupOpeCorrente, u"A"_s);
        // The choice is also saved to the ini under BaseDati/NumDoma.
        QCOMPARE(a.leggiIni(u"BaseDati"_s, u"NumDoma"_s), u"101"_s);
    }

    void apertaSullaCorrente() {
        Ambiente a;
        popola(a);
        QVERIFY(apri(a));
        // With a current application set in the state, the dialog opens with that application's
        // row current.
        a.state.NumDomaCorrente = 103;
        a.state.GrupOpeCorrente = u"A"_s;
        a.state.OperatoreCorrente = u"7"_s;
        a.state.DenominazioneOPCorrente = u"FORMAZIONE SRL"_s;
        a.state.ProvCorrente = u"002"_s;
        applicant::Seldoma w(a.state, a.services);
        auto* g = griglia(w);
        QCOMPARE(corrente(g), u"103"_s);
        QCOMPARE(w.ProvScelta(), u"002"_s);
        // Leaving keeps the context as it was.
        w.cmdAnnul_Click();
        // Annul rejects the dialog and leaves NumDomaCorrente as it was.
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(a.state.NumDomaCorrente, 103);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void lasciatoSenzaDomanda() {
        Ambiente a;
        popola(a);
        QVERIFY(apri(a));
        applicant::Seldoma w(a.state, a.services);
        const QString domanda =
            u"E' necessario selezionare una domanda. Premere SI' per selezionarla ora oppure NO "
            u"per terminare l'applicativo"_s;
        // The same question is queued twice: Yes keeps the dialog open, No closes it.
        a.ui.expectBox(domanda, TitoloRegistro, Answer::Yes, ui::Buttons::YesNo, ui::Icon::Exclamation);
        a.ui.expectBox(domanda, TitoloRegistro, Answer::No);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // F1 asks for help context 1000.
        QTest::keyClick(&w, Qt::Key_F1);
        QCOMPARE(a.ui.helpContexts(), QList<int>{1000});
        w.cmdAnnul_Click();
        // After Yes the dialog is still shown, and no application has been chosen.
        QVERIFY(w.isVisible());
        // The Esc key asks the same question.
        QTest::keyClick(&w, Qt::Key_Escape);
        // After No the dialog closes, and NumDomaCorrente stays 0.
        QVERIFY(!w.isVisible());
        QCOMPARE(a.state.NumDomaCorrente, 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void eliminaStampata() {
        Ambiente a;
        popola(a);
        // -1 is the value that the dialog reads as printed, as the second box below shows.
        QVERIFY(a.db.exec(u"UPDATE Domande SET DomandaStampata=-1 WHERE NumDoma=102"_s));
        QVERIFY(apri(a));
        applicant::Seldoma w(a.state, a.services);
        scegliRiga(griglia(w), 0);
        // The confirmation comes first; the refusal follows it, so Domande keeps all three rows.
        a.ui.expectBox(u"Confermi la cancellazione della domanda n. 102 ?"_s, {}, Answer::Ok,
                       ui::Buttons::OkCancel, ui::Icon::Information);
        a.ui.expectBox(u"Domanda già stampata in definitivo. Non è possibile cancellarla"_s,
                       u"Elimina Domanda"_s, Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        w.cmdElimina_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.db.scalar(u"SELECT count(*) FROM Domande"_s).toInt(), 3);
    }

    // Deleting removes the rows kept under the number too; deleting the current application makes
    // another of the same operator current, with its whole context.
    void eliminaCorrente() {
        Ambiente a;
        popola(a);
        // Guards that the schema scan found the dependent tables, so the checks below cannot pass
        // on an empty list.
        QVERIFY(tabelleDipendenti().size() >= 16);
        // 102 and 103 get different k values, so their rows never clash on a key.
        riempiDipendenti(a, 102, 1);
        riempiDipendenti(a, 103, 2);
        QVERIFY(apri(a));
        a.state.NumDomaCorrente = 102;
        a.state.GrupOpeCorrente = u"A"_s;
        a.state.OperatoreCorrente = u"7"_s;
        a.state.DenominazioneOPCorrente = u"FORMAZIONE SRL"_s;
        a.state.ProvCorrente = u"001"_s;
        // Set so that the test can check it is cleared when another application becomes current.
        a.state.DomandaBloccata = true;
        applicant::Seldoma w(a.state, a.services);
        auto* g = griglia(w);
        QCOMPARE(corrente(g), u"102"_s);
        // Deleting the current application asks twice: the usual confirmation, then a warning that
        // another will be chosen.
        a.ui.expectBox(u"Confermi la cancellazione della domanda n. 102 ?"_s, {}, Answer::Ok);
        a.ui.expectBox(
            u"Si sta cercando di cancellare la domanda attualmente selezionata.\nSe si procede verrà "
            u"selezionata automaticamente un'altra domanda per lo stesso operatore.\nContinuare?"_s,
            u"Elimina Proposta"_s, Answer::Ok, ui::Buttons::OkCancel, ui::Icon::Exclamation);
        w.cmdElimina_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(colonna0(g), (QStringList{u"103"_s, u"101"_s}));
        // 103 becomes current, the first remaining row of operator A in list order.
        QCOMPARE(a.state.NumDomaCorrente, 103);
        QVERIFY(!a.state.DomandaBloccata);
        QCOMPARE(a.leggiIni(u"BaseDati"_s, u"NumDoma"_s), u"103"_s);
        QCOMPARE(a.db.scalar(u"SELECT count(*) FROM Domande WHERE NumDoma=102"_s).toInt(), 0);
        // Nothing of 102 stays anywhere; the other application keeps all of its rows.
        for (const QString& t : tabelleDipendenti()) {
            QVERIFY2(a.db.scalar(u"SELECT count(*) FROM "_s + t + u" WHERE NumDoma=102"_s).toInt() == 0,
                     qPrintable(t));
            QVERIFY2(a.db.scalar(u"SELECT count(*) FROM "_s + t + u" WHERE NumDoma=103"_s).toInt() == 1,
                     qPrintable(t));
        }
        // The waiting panel is hidden once the deletion ends.
        QCOMPARE(w.findChild<QWidget*>(u"panel_Attesa"_s)->isVisible(), false);
    }

    void eliminaAltra() {
        Ambiente a;
        popola(a);
        QVERIFY(apri(a));
        a.state.NumDomaCorrente = 102;
        a.state.GrupOpeCorrente = u"A"_s;
        a.state.OperatoreCorrente = u"7"_s;
        a.state.DenominazioneOPCorrente = u"FORMAZIONE SRL"_s;
        applicant::Seldoma w(a.state, a.services);
        // Row 2 is 101, which is not current; Cancel first must leave all three rows.
        scegliRiga(griglia(w), 2);
        a.ui.expectBox(u"Confermi la cancellazione della domanda n. 101 ?"_s, {}, Answer::Cancel);
        w.cmdElimina_Click();
        QCOMPARE(a.db.scalar(u"SELECT count(*) FROM Domande"_s).toInt(), 3);
        a.ui.expectBox(u"Confermi la cancellazione della domanda n. 101 ?"_s, {}, Answer::Ok);
        w.cmdElimina_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Deleting an application that is not current adds no warning box and leaves the current
        // one unchanged.
        QCOMPARE(a.state.NumDomaCorrente, 102);
        QCOMPARE(a.db.scalar(u"SELECT count(*) FROM Domande"_s).toInt(), 2);
    }

    // The new application is listed and chosen, and the focus is on the list: Enter does not
    // create another one.
    void inserisciChiamaLaCreazione() {
        Ambiente a;
        popola(a);
        QVERIFY(apri(a));
        QString operatore;
        int create = 0;
        // The creation step is passed in: it receives the dialog as parent, inserts 104 straight
        // into CorsiDB and makes it current, and returns false if the insert fails.
        applicant::Seldoma w(a.state, a.services, [&](core::AppState& st, core::Services& s, QWidget* parent) {
            ++create;
            auto* r = qobject_cast<applicant::Seldoma*>(parent);
            // Records the filter of the chosen operator, checked below as operator A.
            operatore = r->FiltroOperatoreScelto();
            if (!s.de->CorsiDB()
                     .execute(
                         u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, Domanda) VALUES (104, 'A', 7, 3)"_s)
                     .ok())
                return false;
            st.NumDomaCorrente = 104;
            return true;
        });
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto* ins = w.findChild<QPushButton*>(u"cmdInserisci"_s);
        QVERIFY(ins->isEnabled());
        ins->setFocus(Qt::TabFocusReason);
        // Space on the focused button clicks it, as the keyboard would.
        QTest::keyClick(ins, Qt::Key_Space);
        QCOMPARE(operatore, u"GrupOpe='A' AND Operatore=7"_s);
        auto* g = griglia(w);
        QCOMPARE(g->model()->rowCount(), 4);
        QCOMPARE(corrente(g), u"104"_s);
        QCOMPARE(create, 1);
        // Focus moves to the grid view after the insert, so Return below goes to the list and does
        // not start a second creation; create stays 1.
        QCOMPARE(QApplication::focusWidget(), g->view());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(create, 1);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }
};
QD_TEST(TestSeldoma)

#include "tst_seldoma.moc"
