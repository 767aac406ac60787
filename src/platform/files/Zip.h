#pragma once

#include <QString>
#include <QStringList>

namespace files {

// What went wrong with an archive, for the caller to tell apart.
enum class ZipFault {
    None,
    NotAnArchive, // the file is not a zip archive
    Damaged,      // an archive cut short, or an entry whose data do not decompress or check
    Unsupported,  // a compression, an encryption or a split into volumes that is not read
    TooLarge,     // an entry over the extraction's limit
    Missing,      // the archive, the entry or a file to archive does not exist
    Read,         // the system refused a read (systemError)
    Write,        // the system refused a write (systemError)
    Other,
};

struct ZipResult {
    bool ok = true;
    QString error; // what is wrong, in Italian, for a message
    ZipFault fault = ZipFault::None;
    QString entry;       // the entry concerned, where known
    int systemError = 0; // the system's error number, where the system refused
    QString detail;      // the library's own words, where it had any
    explicit operator bool() const { return ok; }
};

// Writes a zip archive holding the given files under their own names, without folders.
// The archive is written whole into a temporary file beside it (ScritturaSicura's, marked as in
// use meanwhile), flushed to disk and then renamed over the target, so an existing archive is
// replaced only by a complete one.
ZipResult zipFiles(const QString& archivePath, const QStringList& files);

// One file to archive under a name of its own.
struct ZipItem {
    QString path;
    QString name;
};
// The same with the name each file takes in the archive.
ZipResult zipFiles(const QString& archivePath, const QList<ZipItem>& items);

// The names of the entries of an archive (as stored, folders included).
ZipResult zipEntries(const QString& archivePath, QStringList& entries);

// Extracts one entry (by its stored name) into the file destPath, which is overwritten. An
// entry larger than maxBytes (as stored in the archive, or as it turns out) is refused before
// it fills the disk; 0 sets no limit.
ZipResult unzipEntry(const QString& archivePath, const QString& entryName, const QString& destPath,
                     qint64 maxBytes = 0);

// The size an entry (by its stored name) takes once extracted, as the archive records it.
ZipResult zipEntrySize(const QString& archivePath, const QString& entryName, qint64& size);

// The stored name of the entry whose file name (the part after the last "/" or "\") equals
// fileName, case-insensitively; empty when there is none.
QString findZipEntry(const QStringList& entries, const QString& fileName);

} // namespace files
