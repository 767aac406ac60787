#include "platform/files/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <zip.h>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace files {

namespace {

ZipResult failure(const QString& text) {
    return {false, text};
}

QString zipError(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&err));
    zip_error_fini(&err);
    return text;
}

QString archiveError(zip_t* za) {
    return QString::fromLocal8Bit(zip_error_strerror(zip_get_error(za)));
}

zip_t* openForReading(const QString& archivePath, ZipResult& result) {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!za)
        result = failure(zipError(code));
    return za;
}

} // namespace

ZipResult zipFiles(const QString& archivePath, const QStringList& files) {
    QList<ZipItem> items;
    for (const QString& f : files)
        items.append({f, QFileInfo(f).fileName()});
    return zipFiles(archivePath, items);
}

ZipResult zipFiles(const QString& archivePath, const QList<ZipItem>& items) {
    if (items.isEmpty())
        return failure(u"Nessun file da archiviare"_s);
    for (const ZipItem& f : items)
        if (!QFileInfo(f.path).isFile())
            return failure(u"File non trovato: "_s + f.path);

    // A free name beside the target, so the final rename stays on one file system.
    QString tempPath;
    {
        QTemporaryFile reserve(QFileInfo(archivePath).absolutePath() + u"/.zipXXXXXX"_s);
        if (!reserve.open())
            return failure(reserve.errorString());
        tempPath = reserve.fileName();
    }
    QFile::remove(tempPath);

    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(tempPath).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!za)
        return failure(zipError(code));
    for (const ZipItem& f : items) {
        zip_source_t* src = zip_source_file(za, QFile::encodeName(f.path).constData(), 0, -1);
        const QByteArray name = f.name.toUtf8();
        if (!src || zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            const QString text = archiveError(za);
            if (src)
                zip_source_free(src);
            zip_discard(za);
            QFile::remove(tempPath);
            return failure(text);
        }
    }
    if (zip_close(za) < 0) {
        const QString text = archiveError(za);
        zip_discard(za);
        QFile::remove(tempPath);
        return failure(text);
    }
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(archivePath).constData()) !=
        0) {
        QFile::remove(tempPath);
        return failure(u"Impossibile scrivere "_s + archivePath);
    }
    return {};
}

ZipResult zipEntries(const QString& archivePath, QStringList& entries) {
    entries.clear();
    ZipResult r;
    zip_t* za = openForReading(archivePath, r);
    if (!za)
        return r;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        if (const char* name = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS))
            entries.append(QString::fromUtf8(name));
    }
    zip_discard(za);
    return r;
}

ZipResult unzipEntry(const QString& archivePath, const QString& entryName, const QString& destPath,
                     qint64 maxBytes) {
    ZipResult r;
    zip_t* za = openForReading(archivePath, r);
    if (!za)
        return r;
    const QString tooLarge = u"Il file %1 dell'archivio è troppo grande (oltre %2 MB): l'archivio non è "
                             u"valido."_s.arg(entryName)
                                 .arg((maxBytes + 1024 * 1024 - 1) / (1024 * 1024));
    zip_stat_t st;
    zip_stat_init(&st);
    if (maxBytes > 0 && zip_stat(za, entryName.toUtf8().constData(), ZIP_FL_ENC_GUESS, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes)) {
        zip_discard(za);
        return failure(tooLarge);
    }
    zip_file_t* zf = zip_fopen(za, entryName.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (!zf) {
        r = failure(archiveError(za));
        zip_discard(za);
        return r;
    }
    QFile out(destPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        r = failure(out.errorString());
    } else {
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        qint64 written = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (got < 0) {
                r = failure(QString::fromLocal8Bit(zip_error_strerror(zip_file_get_error(zf))));
                break;
            }
            if (got == 0)
                break;
            written += got;
            // The stored size may lie: the data themselves are counted too.
            if (maxBytes > 0 && written > maxBytes) {
                r = failure(tooLarge);
                break;
            }
            if (out.write(buffer.constData(), got) != got) {
                r = failure(out.errorString());
                break;
            }
        }
        if (r && (!out.flush() || ::fsync(out.handle()) != 0))
            r = failure(out.errorString());
        out.close();
        if (!r)
            out.remove();
    }
    zip_fclose(zf);
    zip_discard(za);
    return r;
}

QString findZipEntry(const QStringList& entries, const QString& fileName) {
    for (const QString& e : entries) {
        const qsizetype cut = std::max(e.lastIndexOf(u'/'), e.lastIndexOf(u'\\'));
        if (e.mid(cut + 1).compare(fileName, Qt::CaseInsensitive) == 0)
            return e;
    }
    return {};
}

} // namespace files
