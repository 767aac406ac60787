#pragma once

#include <QString>

namespace printing {

// The fonts the templates' placeholders are filled in with.
inline const QString Arial = QStringLiteral("Arial");
inline const QString Times = QStringLiteral("Times New Roman");

} // namespace printing
