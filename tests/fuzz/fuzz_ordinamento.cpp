// The sort text and the filter text of the recordsets, over a fixed row shape.
#include "Supporto.h"
#include "platform/db/Criteria.h"
#include "platform/db/Status.h"
#include "platform/db/Value.h"

#include <QStringList>
#include <cstdlib>

// The same text is given to both the sort parser and the filter compiler. Fields are looked up by
// name among five fixed columns. A filter is run against a row and turned into SQL only when it
// compiled with no error and is not empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QStringList campi{QStringLiteral("NumDoma"), QStringLiteral("GrupOpe"),
                                   QStringLiteral("Operatore"), QStringLiteral("Capofila"),
                                   QStringLiteral("Data Inizio")};
    // Names match without regard to case, and an unknown name gives -1. So every sort key the
    // parser returns must hold an index from 0 to 4; for example, "operatore" resolves to 2.
    const db::detail::FieldResolver risolvi = [](QStringView nome) {
        for (int i = 0; i < campi.size(); ++i)
            if (nome.compare(campi[i], Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    const QString testo = QString::fromUtf8(fuzz::byte(data, size));
    db::Status st;
    for (const db::detail::SortKey& k : db::detail::parseSort(testo, risolvi, &st))
        if (k.field < 0 || k.field >= campi.size())
            std::abort();
    db::Status sf;
    const db::detail::Criteria c = db::detail::Criteria::compile(testo, risolvi, &sf);
    if (sf.ok() && !c.isEmpty()) {
        // The row follows the order of campi: NumDoma 7, GrupOpe "D", Operatore 1234, Capofila
        // true, and "Data Inizio" a null Value. matches reads it by the resolved index.
        const db::Value riga[] = {db::Value(qint64(7)), db::Value(QStringLiteral("D")),
                                  db::Value(qint64(1234)), db::Value(true), db::Value()};
        (void)c.matches([&](int i) { return riga[i]; });
        QList<db::Value> parametri;
        (void)c.toSql([](int i) { return u'"' + campi[i] + u'"'; }, parametri);
    }
    return 0;
}
