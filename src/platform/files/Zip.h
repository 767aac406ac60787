#pragma once

#include <QString>
#include <QStringList>

namespace files {

struct ZipResult {
    bool ok = true;
    QString error;
    explicit operator bool() const { return ok; }
};

// Writes a zip archive holding the given files under their own names, without folders.
// The archive is written whole into a temporary file beside it and then renamed over the
// target, so an existing archive is replaced only by a complete one.
ZipResult zipFiles(const QString& archivePath, const QStringList& files);

// The names of the entries of an archive (as stored, folders included).
ZipResult zipEntries(const QString& archivePath, QStringList& entries);

// Extracts one entry (by its stored name) into the file destPath, which is overwritten.
ZipResult unzipEntry(const QString& archivePath, const QString& entryName, const QString& destPath);

// The stored name of the entry whose file name (the part after the last "/" or "\") equals
// fileName, case-insensitively; empty when there is none.
QString findZipEntry(const QStringList& entries, const QString& fileName);

} // namespace files
