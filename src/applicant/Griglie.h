#pragma once

#include "platform/ui/DataGrid.h"
#include "platform/ui/RecordsetModel.h"

#include <QHeaderView>
#include <QTableView>
#include <functional>

namespace applicant {

// Twips of the original layout to pixels: its font was smaller than ours.
constexpr int pixel(int twip) {
    return twip / 11;
}

// A grid column of the registry and grouping windows.
inline ui::GridColumn colonna(const QString& campo, const QString& titolo, int larghezza,
                              std::function<QString(const db::Value&)> formato = {},
                              Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter) {
    ui::GridColumn c;
    c.field = campo;
    c.caption = titolo;
    c.width = larghezza;
    c.format = std::move(formato);
    c.alignment = allineamento;
    return c;
}

// Widens the columns whose caption would be cut.
inline void adattaIntestazioni(ui::DataGrid* grid) {
    QHeaderView* h = grid->view()->horizontalHeader();
    for (int c = 0; c < h->count(); ++c)
        h->resizeSection(c, std::max(h->sectionSize(c), h->sectionSizeHint(c)));
}

// "SI" / "NO" for a yes/no column; empty for Null.
inline QString testoSiNo(const db::Value& v) {
    return v.isNull() ? QString() : v.toBool() ? QStringLiteral("SI") : QStringLiteral("NO");
}

} // namespace applicant
