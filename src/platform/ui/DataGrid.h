#pragma once

#include "platform/ui/RecordsetModel.h"

#include <QFrame>

class QLabel;
class QTableView;

namespace ui {

// A grid bound to a recordset: a caption above a read-only table whose current row is the
// recordset's current row, both ways: choosing a row in the table moves the recordset, and a
// move of the recordset (a search, a requery) moves the table.
class DataGrid final : public QFrame {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString caption() const;

    void bind(db::Recordset* recordset, QList<GridColumn> columns = {});
    // Reads the rows again and follows the recordset's current row.
    void refresh();
    // Selects the recordset's current row in the table (nothing selected at BOF/EOF).
    void follow();

    RecordsetModel* model() const { return m_model; }
    QTableView* view() const { return m_view; }

    // The model row shown as current; -1 for none.
    int row() const;
    // The text of a column in the current row; empty when there is none.
    QString columnText(int column) const;

signals:
    void rowChosen(int row);

private:
    void onCurrentChanged(const QModelIndex& current);

    QLabel* m_caption = nullptr;
    QTableView* m_view = nullptr;
    RecordsetModel* m_model = nullptr;
    bool m_following = false;
};

} // namespace ui
