#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>
#include <utility>

#include <zip.h>

namespace testsupport {

// An archive holding the given data under the given entry names; `stored` keeps the data
// uncompressed.
inline bool scriviArchivio(const QString& path, const QList<std::pair<QString, QByteArray>>& voci,
                           bool stored = false) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!za)
        return false;
    QList<QByteArray> dati; // kept alive until zip_close
    for (const auto& [nome, bytes] : voci) {
        dati.append(bytes);
        zip_source_t* s = zip_source_buffer(za, dati.last().constData(), zip_uint64_t(dati.last().size()), 0);
        const zip_int64_t i = zip_file_add(za, nome.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
        if (i < 0 || (stored && zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0) < 0)) {
            if (i < 0)
                zip_source_free(s);
            zip_discard(za);
            return false;
        }
    }
    return zip_close(za) == 0;
}

// The archive's bytes with 16 bytes inverted in the middle of its first entry's data (found
// through the entry's local header), so that the data no longer match their checksum; empty when
// the archive does not start with an entry.
inline QByteArray conDatiAlterati(QByteArray zip) {
    if (!zip.startsWith(QByteArrayLiteral("PK\x03\x04")) || zip.size() < 30)
        return {};
    const auto a16 = [&](int at) { return int(qFromLittleEndian<quint16>(zip.constData() + at)); };
    const qint64 compresso = qFromLittleEndian<quint32>(zip.constData() + 18);
    const qint64 inizio = 30 + a16(26) + a16(28);
    if (compresso < 64 || inizio + compresso > zip.size())
        return {};
    for (qint64 i = inizio + compresso / 2; i < inizio + compresso / 2 + 16; ++i)
        zip[i] = char(~zip[i]);
    return zip;
}

} // namespace testsupport
