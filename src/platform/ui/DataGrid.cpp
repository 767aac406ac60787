/*
 * Keeps a QTableView's current row and a RecordsetModel's current row in step. The constructor
 * builds a hidden caption label above a read-only, single-row-select table and connects the two
 * directions. A row picked in the view goes to onCurrentChanged, which moves the model. A move
 * reported by the model calls follow, which moves the view. m_following is held true around every
 * programmatic move, so the echo from the other side is ignored and the two handlers never call
 * each other.
 */
#include "platform/ui/DataGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

DataGrid::DataGrid(QWidget* parent)
    : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::Mid);
    m_caption->setObjectName(QStringLiteral("caption"));
    m_caption->hide();
    layout->addWidget(m_caption);

    m_model = new RecordsetModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("view"));
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setAlternatingRowColors(true);
    // Rows are 6 pixels taller than a line of the view's font.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 6);
    m_view->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_view);
    setFocusProxy(m_view);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current); });
    // The recordset moved (a search, a requery): the table follows.
    connect(m_model, &RecordsetModel::currentRowChanged, this, [this] {
        if (!m_following)
            follow();
    });
}

void DataGrid::setCaption(const QString& caption) {
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
}

QString DataGrid::caption() const {
    return m_caption->text();
}

void DataGrid::bind(db::Recordset* recordset, QList<GridColumn> columns) {
    // Rebinding makes the model report row changes, and these are ignored here. A single follow at
    // the end selects whatever row the recordset ends on.
    m_following = true;
    m_model->setRecordset(recordset, std::move(columns));
    // Only columns with a positive width get one; the others keep the view's default width.
    for (int c = 0; c < m_model->columns().size(); ++c)
        if (m_model->columns()[c].width > 0)
            m_view->setColumnWidth(c, m_model->columns()[c].width);
    m_following = false;
    follow();
}

void DataGrid::refresh() {
    m_following = true;
    m_model->refresh();
    m_following = false;
    follow();
}

void DataGrid::follow() {
    m_following = true;
    const int r = m_model->currentRow();
    // A negative current row leaves the table with nothing selected.
    if (r < 0) {
        m_view->selectionModel()->clear();
    } else {
        const QModelIndex idx = m_model->index(r, 0);
        m_view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
        m_view->scrollTo(idx);
    }
    m_following = false;
}

int DataGrid::row() const {
    return m_model->currentRow();
}

QString DataGrid::columnText(int column) const {
    return m_model->text(m_model->currentRow(), column);
}

void DataGrid::onCurrentChanged(const QModelIndex& current) {
    if (m_following || !current.isValid())
        return;
    m_following = true;
    // setCurrentRow reports whether the recordset really moved, and rowChosen fires only then.
    // m_following is cleared first, so if a handler moves the recordset, the table still follows
    // it.
    const bool moved = m_model->setCurrentRow(current.row());
    m_following = false;
    if (moved)
        emit rowChosen(current.row());
}

} // namespace ui
