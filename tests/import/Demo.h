#pragma once

#include <QDir>
#include <QString>

// A file of the demo bundle in the source tree (QD_SOURCE_DIR when set, as CTest sets it).
inline QString demo(const QString& parte) {
    return QDir(qEnvironmentVariable("QD_SOURCE_DIR", QStringLiteral(QD_SOURCE_DIR_FALLBACK)))
        .filePath(QStringLiteral("demo/") + parte);
}
