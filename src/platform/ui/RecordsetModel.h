#pragma once

#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace db {
class Recordset;
}

namespace ui {

// One column of a grid bound to a recordset: the field it shows, its header, its width in
// pixels (0: the view's own), how a value becomes text (empty: the value's own text), and
// whether the user may change it in an editable model.
struct GridColumn {
    QString field;
    QString caption;
    int width = 0;
    std::function<QString(const db::Value&)> format;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool editable = false;
};

// A table model over the rows of a recordset, in the recordset's order under its filter and
// sort; read-only unless made editable, then the columns marked editable take new values, each
// stored at once in its row (a refused value leaves the row as it was and is told by editFailed). It listens
// to the recordset: opening, closing, requery, filter and sort reset it, a stored row refreshes that row, and
// a move of the current row is told by currentRowChanged. The recordset must outlive the binding (or be
// unbound first).
class RecordsetModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit RecordsetModel(QObject* parent = nullptr);
    ~RecordsetModel() override;

    // Binds the model; no columns means every field of the recordset, captioned by name.
    void setRecordset(db::Recordset* recordset, QList<GridColumn> columns = {});
    db::Recordset* recordset() const { return m_rs; }
    const QList<GridColumn>& columns() const { return m_columns; }

    // Reads the rows and fields again.
    void refresh();

    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    // The failure of the last refused edit (ok when the last edit was stored).
    const db::Status& lastEditStatus() const { return m_lastEdit; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    db::Value value(int row, int column) const;
    QString text(int row, int column) const;

    // The model row of the recordset's current row; -1 at BOF, EOF or when unbound.
    int currentRow() const;
    // Makes a model row the recordset's current row; false when it cannot.
    bool setCurrentRow(int row);

signals:
    void currentRowChanged(int row);
    void editFailed(const db::Status& status);

private:
    void resolveFields();
    void unbind();

    db::Recordset* m_rs = nullptr;
    int m_listener = 0;
    QList<GridColumn> m_columns;
    bool m_allFields = false;
    bool m_editable = false;
    db::Status m_lastEdit;
    std::vector<int> m_fields; // recordset field of each column, -1 when unknown
};

} // namespace ui
