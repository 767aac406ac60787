#pragma once

#include <QString>

namespace exchange {

// The message of the first e-mail address rule that the address breaks, or "" when it passes all.
QString VerificaEmail(const QString& indirizzo);

} // namespace exchange
