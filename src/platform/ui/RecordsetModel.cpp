/*
 * Presents a db::Recordset as a flat Qt table, keeping m_fields in step with m_columns so that
 * entry i is the recordset field index of column i. setRecordset registers a listener on the
 * recordset: a changed row becomes dataChanged, a moved current row becomes currentRowChanged, and
 * any other change resets the whole model through refresh. Model rows count from 0 while the
 * recordset's absolute positions count from 1, so each conversion adds or subtracts one. setData
 * moves the current record, writes the value and stores it at once, and cancels the pending change
 * when any step fails.
 */
#include "platform/ui/RecordsetModel.h"

#include "platform/db/Recordset.h"

namespace ui {

RecordsetModel::RecordsetModel(QObject* parent)
    : QAbstractTableModel(parent) {}

RecordsetModel::~RecordsetModel() {
    // The listener lambda captures this, so it is removed here before the model goes away.
    unbind();
}

void RecordsetModel::unbind() {
    // A listener id of 0 means none is registered, so only a real registration on a bound
    // recordset is removed.
    if (m_rs && m_listener)
        m_rs->removeListener(m_listener);
    m_listener = 0;
    m_rs = nullptr;
}

void RecordsetModel::setRecordset(db::Recordset* recordset, QList<GridColumn> columns) {
    beginResetModel();
    // The old recordset stops notifying before m_rs is replaced, still inside the reset.
    unbind();
    m_rs = recordset;
    // An empty column list is remembered as "all fields", so resolveFields rebuilds the columns
    // from the field names on every refresh, such as after a requery.
    m_allFields = columns.isEmpty();
    m_columns = std::move(columns);
    if (m_rs) {
        m_listener = m_rs->addListener([this](db::Recordset::Change change, int position) {
            switch (change) {
            case db::Recordset::Change::RowChanged:
                // Positions outside the current row count are ignored, and so is a model with no
                // columns, where columnCount() - 1 would be -1.
                if (position >= 0 && position < rowCount() && columnCount() > 0)
                    emit dataChanged(index(position, 0), index(position, columnCount() - 1));
                break;
            case db::Recordset::Change::CurrentChanged:
                emit currentRowChanged(currentRow());
                break;
            default:
                // Rows came or went: the recordset has already changed, so start again.
                refresh();
                break;
            }
        });
    }
    // Runs after the listener is attached and before endResetModel, so views see the new columns
    // and field indexes together.
    resolveFields();
    endResetModel();
}

void RecordsetModel::resolveFields() {
    if (m_allFields) {
        m_columns.clear();
        // Columns are built from field names only while the recordset is open; a closed recordset
        // leaves the model with no columns.
        if (m_rs && m_rs->isOpen())
            for (const QString& f : m_rs->fieldNames())
                m_columns.append(GridColumn{f, f, 0, {}});
    }
    // Rebuilt on each call; every column gets -1 when there is no recordset or it is closed.
    m_fields.clear();
    for (const GridColumn& c : std::as_const(m_columns))
        m_fields.push_back(m_rs && m_rs->isOpen() ? m_rs->fieldIndex(c.field) : -1);
}

void RecordsetModel::refresh() {
    beginResetModel();
    resolveFields();
    endResetModel();
    // Views drop their current index on a reset, so the recordset's current row is announced
    // again.
    emit currentRowChanged(currentRow());
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || !m_rs || !m_rs->isOpen())
        return 0;
    return m_rs->recordCount();
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

db::Value RecordsetModel::value(int row, int column) const {
    if (!m_rs || column < 0 || column >= int(m_fields.size()))
        return {};
    // The column's resolved field index chooses the field; the row is passed to valueAt unchecked.
    return m_rs->valueAt(row, m_fields[size_t(column)]);
}

QString RecordsetModel::text(int row, int column) const {
    if (column < 0 || column >= m_columns.size())
        return {};
    const db::Value v = value(row, column);
    const GridColumn& c = m_columns[column];
    // A column's format function, when set, replaces the value's own text for both display and
    // tooltip.
    return c.format ? c.format(v) : v.toString();
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return text(index.row(), index.column());
    case Qt::EditRole:
        // Editors receive the raw value in SQL form, not the formatted text, so an edit never
        // passes back through format.
        return value(index.row(), index.column()).toSql();
    case Qt::TextAlignmentRole:
        // checkIndex above ensures the column is within m_columns.
        return QVariant::fromValue(m_columns[index.column()].alignment);
    default:
        return {};
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section].caption) : QVariant();
    // Row headers count from 1: model row 0 shows 1.
    return section >= 0 && section < rowCount() ? QVariant(section + 1) : QVariant();
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Editable only when the model is editable, the column is marked editable and its field was
    // resolved (index >= 0).
    if (m_editable && index.column() < m_columns.size() && m_columns[index.column()].editable &&
        m_fields[size_t(index.column())] >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool RecordsetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole ||
        !checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The edited row becomes current, as a click in a bound grid makes it; the value is stored
    // at once, so nothing stays pending in a recordset other windows share.
    db::Status st = m_rs->setAbsolutePosition(index.row() + 1);
    if (st.ok())
        st = m_rs->setValue(m_fields[size_t(index.column())], db::Value::fromVariant(value));
    if (st.ok())
        st = m_rs->update();
    // Kept whatever the outcome, so lastEditStatus always describes the latest edit.
    m_lastEdit = st;
    if (!st.ok()) {
        // Discards the pending value so the row keeps what it held before.
        m_rs->cancelUpdate();
        emit editFailed(st);
        return false;
    }
    return true;
}

int RecordsetModel::currentRow() const {
    if (!m_rs || !m_rs->isOpen())
        return -1;
    // Subtracting one turns the recordset's 1-based position into a model row.
    return m_rs->absolutePosition() - 1;
}

bool RecordsetModel::setCurrentRow(int row) {
    // Rows outside the model are refused before the recordset is touched.
    if (!m_rs || row < 0 || row >= rowCount())
        return false;
    return m_rs->setAbsolutePosition(row + 1).ok();
}

} // namespace ui
