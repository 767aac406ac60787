#pragma once

#include "platform/db/Value.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace db {
class Recordset;
}

namespace ui {

// One column of a grid bound to a recordset: the field it shows, its header, its width in
// pixels (0: the view's own) and how a value becomes text (empty: the value's own text).
struct GridColumn {
    QString field;
    QString caption;
    int width = 0;
    std::function<QString(const db::Value&)> format;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// A read-only table model over the rows of a recordset, in the recordset's order under its
// filter and sort. The rows are read when the model is refreshed (the recordset itself has
// no change signals); the recordset's current row is left where it was.
class RecordsetModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);

    // Binds the model; no columns means every field of the recordset, captioned by name.
    void setRecordset(db::Recordset* recordset, QList<GridColumn> columns = {});
    db::Recordset* recordset() const { return m_rs; }
    const QList<GridColumn>& columns() const { return m_columns; }

    // Reads the rows again (after open, requery, filter or sort changes).
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    db::Value value(int row, int column) const;
    QString text(int row, int column) const;

    // The model row of the recordset's current row; -1 at BOF, EOF or when unbound.
    int currentRow() const;
    // Makes a model row the recordset's current row; false when it no longer exists there.
    bool setCurrentRow(int row);

private:
    db::Recordset* m_rs = nullptr;
    QList<GridColumn> m_columns;
    bool m_allFields = false;
    std::vector<std::vector<db::Value>> m_rows;
    std::vector<qint64> m_bookmarks;
    QHash<qint64, int> m_rowOfBookmark;
};

} // namespace ui
