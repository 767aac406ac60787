#pragma once

#include <QString>

namespace app {

// The program's version as major.minor.revision, without leading zeros ("1.0.8").
inline QString versioneProgramma() {
    return QString::number(QD_VERSION_MAJOR) + u'.' + QString::number(QD_VERSION_MINOR) + u'.' +
           QString::number(QD_VERSION_PATCH);
}

} // namespace app
