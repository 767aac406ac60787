/*
 * Checks that ui::RecordsetModel and ui::DataGrid stay in step with a db::Recordset on a real
 * database file made in a temporary folder. StatiDb builds that fixture. Each test attaches a
 * model or a grid to its recordset, then drives one side (filter, sort, writes, nested
 * transactions, moves, or a row picked in the view) and checks the other side follows. A
 * QAbstractItemModelTester watches every model so that any break of Qt's model rules fails the
 * test.
 */
#include "TestRegistry.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/RecordsetModel.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using db::Value;

namespace {

// A table of states in an order that is neither by code nor by name.
struct StatiDb {
    // Members are destroyed in reverse order (rs, then conn, then dir), so the temporary folder
    // outlives the open connection and recordset.
    QTemporaryDir dir;
    db::Connection conn;
    db::Recordset rs;
    // True only when every step of the constructor succeeded. Each test checks it before using the
    // fixture.
    bool ok = false;

    StatiDb() {
        // An empty file is created first, so conn.open is given a path that already exists.
        const QString path = dir.filePath(u"g.db"_s);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.close();
        // The && chain stops at the first failed step, leaving ok false.
        ok = conn.open(path, db::Connection::Mode::Shared).ok() &&
             conn.execute(u"CREATE TABLE Stati (CodStato VARCHAR(3) PRIMARY KEY, DenomStato VARCHAR(50), "
                          u"Importo DOUBLE)"_s)
                 .ok() &&
             conn.execute(u"INSERT INTO Stati VALUES ('F', 'FRANCIA', 1234.5), ('A', 'AUSTRIA', NULL), "
                          u"('D', 'GERMANIA', 7), ('B', 'BELGIO', 0.25)"_s)
                 .ok();
        // The recordset gets its connection before open. open itself is skipped through && when an
        // earlier step failed.
        rs.setConnection(&conn);
        ok = ok && rs.open(u"Stati"_s).ok();
    }
};

// Returns the shown text of one column for every row, in model order, so row order can be checked
// as well as content.
QStringList columnTexts(const ui::RecordsetModel& m, int column) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.text(r, column);
    return out;
}

} // namespace

class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    // The model follows the recordset by itself: filter, sort, writes, added and removed rows.
    void modelFollowsRecordsetChanges() {
        // Follows one recordset through filter, sort, an update, an added row, a removal, close,
        // reopen and detach, checking the model after each step.
        StatiDb d;
        QVERIFY(d.ok);
        ui::RecordsetModel m;
        // The tester exists before setRecordset, so the reset that attaching causes is checked
        // too.
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setRecordset(&d.rs);
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(m.columnCount(), 3);
        QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), u"DenomStato"_s);

        // Importo > 1 keeps F (1234.5) and D (7). A's NULL and B's 0.25 drop out, and the kept
        // rows stay in table order.
        QVERIFY(d.rs.setFilter(u"Importo > 1"_s).ok());
        QCOMPARE(columnTexts(m, 0), (QStringList{u"F"_s, u"D"_s}));

        QVERIFY(d.rs.setFilter(QString()).ok());
        // Descending by name gives GERMANIA, FRANCIA, BELGIO, AUSTRIA.
        QVERIFY(d.rs.setSort(u"DenomStato DESC"_s).ok());
        QCOMPARE(columnTexts(m, 1), (QStringList{u"GERMANIA"_s, u"FRANCIA"_s, u"BELGIO"_s, u"AUSTRIA"_s}));

        // The spy is made just before the write, so a count of 1 means one updated row produced
        // one dataChanged.
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        QVERIFY(d.rs.moveFirst().ok());
        QVERIFY(d.rs.setValue(u"DenomStato", u"GERMANIA FED."_s).ok());
        QVERIFY(d.rs.update().ok());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m.text(0, 1), u"GERMANIA FED."_s);

        // An added row raises the count from 4 to 5. Only its presence is checked, not its place.
        QVERIFY(d.rs.addNew().ok());
        QVERIFY(d.rs.setValue(u"CodStato", u"I"_s).ok());
        QVERIFY(d.rs.setValue(u"DenomStato", u"ITALIA"_s).ok());
        QVERIFY(d.rs.update().ok());
        QCOMPARE(m.rowCount(), 5);
        QVERIFY(columnTexts(m, 1).contains(u"ITALIA"_s));

        // remove takes the current row out, and the model drops it from 5 rows back to 4.
        QVERIFY(d.rs.moveFirst().ok());
        QVERIFY(d.rs.remove().ok());
        QCOMPARE(m.rowCount(), 4);
        QVERIFY(!columnTexts(m, 1).contains(u"GERMANIA FED."_s));

        // close empties the model. open() with no argument reloads the same table, giving the 4
        // remaining rows.
        d.rs.close();
        QCOMPARE(m.rowCount(), 0);
        QVERIFY(d.rs.open().ok());
        QCOMPARE(m.rowCount(), 4);
        // Detaching leaves no rows and no columns.
        m.setRecordset(nullptr);
        QCOMPARE(m.rowCount(), 0);
        QCOMPARE(m.columnCount(), 0);
    }

    // Writes undone by a rollback must not stay on screen; grids hear of writes only once the
    // outermost transaction is over.
    void rollbackLeavesTheGridShowingTheDatabase_data() {
        // The same writes are run once rolled back and once committed.
        QTest::addColumn<bool>("commit");
        QTest::newRow("rolled back") << false;
        QTest::newRow("committed") << true;
    }
    void rollbackLeavesTheGridShowingTheDatabase() {
        QFETCH(bool, commit);
        StatiDb d;
        QVERIFY(d.ok);
        // Sorting by code makes the grid order A, B, D, F, matching the ORDER BY of the database
        // check below.
        QVERIFY(d.rs.setSort(u"CodStato"_s).ok());
        ui::RecordsetModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        m.setRecordset(&d.rs);
        // Both spies are made after setRecordset, so the reset from attaching is not counted.
        QSignalSpy reset(&m, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        {
            db::Transaction outer(d.conn);
            QVERIFY(d.rs.moveFirst().ok());
            QVERIFY(d.rs.setValue(u"DenomStato", u"AUSTRIA-UNGHERIA"_s).ok());
            QVERIFY(d.rs.update().ok());
            {
                db::Transaction inner(d.conn);
                QVERIFY(d.rs.addNew().ok());
                QVERIFY(d.rs.setValue(u"CodStato", u"I"_s).ok());
                QVERIFY(d.rs.update().ok());
                QVERIFY(inner.commit().ok());
            }
            QVERIFY(d.rs.moveLast().ok());
            QVERIFY(d.rs.remove().ok());
            // While the outer transaction is open, the model has emitted neither a reset nor a
            // dataChanged.
            QCOMPARE(reset.count() + changed.count(), 0);
            // When commit is false, outer leaves scope uncommitted, and the expected text below
            // shows the rename undone.
            if (commit)
                QVERIFY(outer.commit().ok());
        }
        // Either way, the end of the outermost transaction brings exactly one reset.
        QCOMPARE(reset.count(), 1);
        // The ordered subquery makes group_concat join names by code, in the same order as the
        // grid.
        const QString inDb = d.conn
                                 .scalar(u"SELECT group_concat(DenomStato, ',') FROM "
                                         u"(SELECT DenomStato FROM Stati ORDER BY CodStato)"_s)
                                 .toString();
        QCOMPARE(columnTexts(m, 1).join(u','), inDb);
        QCOMPARE(inDb, commit ? u"AUSTRIA-UNGHERIA,BELGIO,GERMANIA,FRANCIA"_s
                              : u"AUSTRIA,BELGIO,GERMANIA,FRANCIA"_s);
        QCOMPARE(m.rowCount(), 4);
        // The grid and the recordset both count 4 rows after the reset.
        QCOMPARE(d.rs.recordCount(), 4);
    }

    void columnsCaptionsAndFormats() {
        StatiDb d;
        QVERIFY(d.ok);
        ui::RecordsetModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The field is named in lower case and still found. The Importo formatter shows NULL as
        // "-" and anything else with two decimals: 1234.5 becomes 1234.50 and 0.25 stays 0.25.
        // NonEsiste names no field of the table.
        m.setRecordset(&d.rs, {{u"denomstato"_s, u"Nome"_s, 200, {}},
                               {u"Importo"_s, u"Euro"_s, 0,
                                [](const Value& v) {
                                    return v.isNull() ? u"-"_s : QString::number(v.toDouble(), 'f', 2);
                                },
                                Qt::AlignRight | Qt::AlignVCenter},
                               {u"NonEsiste"_s, u"X"_s, 0, {}}});
        // A column for an unknown field still counts, so there are three columns.
        QCOMPARE(m.columnCount(), 3);
        QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), u"Nome"_s);
        QCOMPARE(columnTexts(m, 0), (QStringList{u"FRANCIA"_s, u"AUSTRIA"_s, u"GERMANIA"_s, u"BELGIO"_s}));
        QCOMPARE(columnTexts(m, 1), (QStringList{u"1234.50"_s, u"-"_s, u"7.00"_s, u"0.25"_s}));
        QCOMPARE(m.data(m.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignRight | Qt::AlignVCenter);
        QVERIFY(m.value(2, 2).isNull()); // an unknown field shows nothing rather than failing
        // A model is read-only unless setEditable is called.
        QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
    }

    // An editable model stores a changed cell at once in its row; a refused value changes nothing.
    void editableModelStoresEachCell_data() {
        // Each row holds the cell (model row and column), the value given to setData, and whether
        // it must reach the database.
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("stored");
        QTest::newRow("name") << 1 << 1 << QVariant(u"AUSTRIA FELIX"_s) << true;
        QTest::newRow("amount") << 2 << 2 << QVariant(12.5) << true;
        // An empty QVariant stores NULL, and that counts as stored.
        QTest::newRow("amount emptied") << 0 << 2 << QVariant() << true;
        // Fifty-one characters is one more than the VARCHAR(50) the table declares for DenomStato.
        QTest::newRow("name too long") << 1 << 1 << QVariant(QString(51, u'X')) << false;
        QTest::newRow("amount not a number") << 2 << 2 << QVariant(u"dodici"_s) << false;
        // Column 0 is not marked editable: setData refuses it without emitting editFailed, as the
        // check below expects.
        QTest::newRow("read-only column") << 1 << 0 << QVariant(u"Z"_s) << false;
    }
    void editableModelStoresEachCell() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(bool, stored);
        StatiDb d;
        QVERIFY(d.ok);
        ui::RecordsetModel m;
        QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // editable is not among the initialised fields, so it is set afterwards.
        ui::GridColumn nome{u"DenomStato"_s, u"Nome"_s, 0, {}};
        nome.editable = true;
        ui::GridColumn importo{u"Importo"_s, u"Importo"_s, 0, {}};
        importo.editable = true;
        m.setRecordset(&d.rs, {{u"CodStato"_s, u"Codice"_s, 0, {}}, nome, importo});
        // Per-column editable has no effect until the whole model is made editable.
        QVERIFY(!(m.flags(m.index(0, 1)) & Qt::ItemIsEditable)); // read-only until asked
        m.setEditable(true);
        QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
        QVERIFY(m.flags(m.index(0, 1)) & Qt::ItemIsEditable);

        // The code and the old value are read before the edit: the code finds the row in the
        // database afterwards, and the old value is what a refusal must leave.
        const QString codice = m.text(row, 0);
        const QVariant prima = m.data(m.index(row, column), Qt::EditRole);
        QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
        QSignalSpy failed(&m, &ui::RecordsetModel::editFailed);
        QCOMPARE(m.setData(m.index(row, column), value), stored);
        // Maps the model column to the field it shows under the column list given to setRecordset
        // above.
        const QString campo = column == 1 ? u"DenomStato"_s : column == 2 ? u"Importo"_s : u"CodStato"_s;
        // Reads the value straight from the database, with the code bound to the ? placeholder.
        const Value nelDb = d.conn.scalar(u"SELECT "_s + campo + u" FROM Stati WHERE CodStato=?"_s, {codice});
        if (stored) {
            QCOMPARE(changed.count(), 1);
            QVERIFY(m.lastEditStatus().ok());
            // Both sides are compared through toSql, so a QVariant and a database value meet in
            // one form.
            QCOMPARE(nelDb.toSql(), Value::fromVariant(value).toSql());
            QCOMPARE(m.data(m.index(row, column), Qt::EditRole), nelDb.toSql());
        } else {
            // Refused edits on editable columns report through editFailed, once per edit.
            QCOMPARE(failed.count(), column == 0 ? 0 : 1);
            QCOMPARE(m.data(m.index(row, column), Qt::EditRole), prima);
            QCOMPARE(nelDb.toSql(), prima);
            // A refused value does not leave the recordset in edit mode.
            QCOMPARE(d.rs.editMode(), db::Recordset::EditMode::None); // nothing left pending
        }
    }

    void gridAndRecordsetFollowEachOther() {
        StatiDb d;
        QVERIFY(d.ok);
        ui::DataGrid g;
        g.setCaption(u"STATI ESTERI"_s);
        // The first column is 80 wide and the second 300.
        g.bind(&d.rs, {{u"CodStato"_s, u"Codice"_s, 80, {}}, {u"DenomStato"_s, u"Deniminazione"_s, 300, {}}});
        g.show();
        QCOMPARE(g.caption(), u"STATI ESTERI"_s);
        QCOMPARE(g.view()->columnWidth(0), 80);
        // After binding, the first row is current and the column texts follow it.
        QCOMPARE(g.row(), 0);
        QCOMPARE(g.columnText(1), u"FRANCIA"_s);

        // The user picks a row: the recordset moves there.
        g.view()->selectionModel()->setCurrentIndex(g.model()->index(3, 0),
                                                    QItemSelectionModel::ClearAndSelect);
        QCOMPARE(d.rs.value(u"CodStato").toString(), u"B"_s);
        QCOMPARE(g.columnText(0), u"B"_s);

        // The recordset moves: the grid follows by itself.
        QVERIFY(d.rs.moveFirst().ok());
        // find searches from the current record. The * in the LIKE pattern is a wildcard, and
        // GERMANIA is row 2 in table order.
        QVERIFY(d.rs.find(u"DenomStato LIKE 'GER*'"_s).ok());
        QCOMPARE(g.view()->currentIndex().row(), 2);
        QCOMPARE(g.columnText(1), u"GERMANIA"_s);

        // Past the last row nothing is current and the column texts are empty.
        QVERIFY(d.rs.find(u"DenomStato LIKE 'ZZZ*'"_s).ok());
        QCOMPARE(g.row(), -1);
        QCOMPARE(g.columnText(0), QString());
        QVERIFY(!g.view()->selectionModel()->hasSelection());

        // A requery keeps the table on the recordset's current row.
        QVERIFY(d.rs.moveLast().ok());
        QVERIFY(d.rs.requery().ok());
        // absolutePosition counts from 1 and view rows from 0, hence the -1.
        QCOMPARE(g.view()->currentIndex().row(), d.rs.absolutePosition() - 1);
    }
};
QD_TEST(TestDataGrid)

#include "tst_datagrid.moc"
