#include "platform/ui/RecordsetModel.h"

#include "platform/db/Recordset.h"

namespace ui {

RecordsetModel::RecordsetModel(QObject* parent) : QAbstractTableModel(parent) {}

void RecordsetModel::setRecordset(db::Recordset* recordset, QList<GridColumn> columns)
{
    beginResetModel();
    m_rs = recordset;
    m_allFields = columns.isEmpty();
    m_columns = std::move(columns);
    m_rows.clear();
    m_bookmarks.clear();
    endResetModel();
    refresh();
}

void RecordsetModel::refresh()
{
    beginResetModel();
    m_rows.clear();
    m_bookmarks.clear();
    m_rowOfBookmark.clear();
    if (m_rs && m_rs->isOpen()) {
        if (m_allFields) {
            m_columns.clear();
            for (const QString& f : m_rs->fieldNames())
                m_columns.append(GridColumn{f, f, 0, {}});
        }
        std::vector<int> fields;
        fields.reserve(size_t(m_columns.size()));
        for (const GridColumn& c : m_columns)
            fields.push_back(m_rs->fieldIndex(c.field));

        // Walk the rows and come back to where the recordset stood.
        const bool atEof = m_rs->eof() && m_rs->recordCount() > 0;
        const qint64 here = m_rs->bookmark();
        m_rs->moveFirst();
        m_rows.reserve(size_t(qMax(0, m_rs->recordCount())));
        while (!m_rs->eof()) {
            std::vector<db::Value> row;
            row.reserve(fields.size());
            for (int f : fields)
                row.push_back(f >= 0 ? m_rs->value(f) : db::Value());
            m_rows.push_back(std::move(row));
            m_rowOfBookmark.insert(m_rs->bookmark(), int(m_bookmarks.size()));
            m_bookmarks.push_back(m_rs->bookmark());
            if (!m_rs->moveNext().ok())
                break;
        }
        if (here != 0)
            m_rs->setBookmark(here);
        else if (!atEof)
            m_rs->moveFirst();
    }
    endResetModel();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecordsetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

db::Value RecordsetModel::value(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= int(m_columns.size()))
        return {};
    return m_rows[size_t(row)][size_t(column)];
}

QString RecordsetModel::text(int row, int column) const
{
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= int(m_columns.size()))
        return {};
    const db::Value& v = m_rows[size_t(row)][size_t(column)];
    const GridColumn& c = m_columns[column];
    return c.format ? c.format(v) : v.toString();
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[index.column()].alignment);
    default:
        return {};
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section].caption) : QVariant();
    return section >= 0 && section < int(m_rows.size()) ? QVariant(section + 1) : QVariant();
}

Qt::ItemFlags RecordsetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int RecordsetModel::currentRow() const
{
    if (!m_rs || !m_rs->isOpen() || m_rs->bof() || m_rs->eof())
        return -1;
    return m_rowOfBookmark.value(m_rs->bookmark(), -1);
}

bool RecordsetModel::setCurrentRow(int row)
{
    if (!m_rs || row < 0 || row >= int(m_bookmarks.size()))
        return false;
    return m_rs->setBookmark(m_bookmarks[size_t(row)]).ok();
}

} // namespace ui
