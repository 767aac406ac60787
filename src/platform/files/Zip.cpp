/*
 * Builds, lists and extracts zip archives through libzip, turning the library's error codes into a
 * ZipResult with a fault kind, a system error number and an Italian message. To write, libzip is
 * given a custom source whose callback (scriviUscita) sends every write and seek to the temporary
 * file of a ScritturaSicura. That file is concluded, and so replaces the target, only after
 * zip_close has succeeded. Each reading call opens the archive read-only and discards the handle
 * before it returns. Extraction streams one entry through a 64 KiB buffer into a file opened with
 * POSIX calls, counting bytes against the limit as they arrive.
 */
#include "platform/files/Zip.h"

#include "platform/files/TextFile.h"

#include "platform/files/ScritturaSicura.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace files {

namespace {

// A failed result that carries only a message; fault stays None until the caller sets it, together
// with systemError and detail.
ZipResult failure(const QString& text) {
    ZipResult r;
    r.ok = false;
    r.error = text;
    return r;
}

// Paths in messages are shown with the platform's own separators.
QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Sorts libzip error codes into the few kinds a caller acts on. For example, ZIP_ER_CRC counts as
// Damaged and ZIP_ER_WRONGPASSWD as Unsupported, while any code not listed here, such as
// ZIP_ER_MEMORY, falls to Other.
ZipFault faultOf(int code) {
    switch (code) {
    case ZIP_ER_NOZIP:
        return ZipFault::NotAnArchive;
    case ZIP_ER_INCONS:
    case ZIP_ER_EOF:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return ZipFault::Damaged;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_MULTIDISK:
        return ZipFault::Unsupported;
    case ZIP_ER_NOENT:
        return ZipFault::Missing;
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
        return ZipFault::Read;
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_RENAME:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_REMOVE:
        return ZipFault::Write;
    default:
        return ZipFault::Other;
    }
}

// A zip file is told by the signature of its first entry: a file that has it and that the library
// does not take as an archive is one cut short or damaged, not some other kind of file.
bool startsAsZip(const QString& path) {
    // Reads only the first four bytes, so a file that is shorter or cannot be opened is not taken
    // as a zip.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArrayLiteral("PK\x03\x04");
}

// The library's error as data: its kind, the system's error number, the library's words.
ZipResult fromLibrary(zip_error_t* err) {
    // Only a ZIP_ET_SYS error carries an errno, so systemError stays 0 for zlib or library-only
    // errors; error is left empty for the caller to fill.
    ZipResult r = failure({});
    r.fault = faultOf(zip_error_code_zip(err));
    if (zip_error_system_type(err) == ZIP_ET_SYS)
        r.systemError = zip_error_code_system(err);
    r.detail = QString::fromLocal8Bit(zip_error_strerror(err));
    return r;
}

// The library's error in reading an archive, with what it means in Italian.
ZipResult readFailure(zip_error_t* err, const QString& archivePath, const QString& entry = {}) {
    ZipResult r = fromLibrary(err);
    r.entry = entry;
    // A NOZIP answer for a file that starts with the zip signature is reclassified, so a truncated
    // archive reads as damaged rather than as a file of another kind.
    if (r.fault == ZipFault::NotAnArchive && startsAsZip(archivePath))
        r.fault = ZipFault::Damaged;
    const QString archive = u'"' + native(archivePath) + u'"';
    // The entry picks the wording: an empty entry means the archive as a whole failed, a named one
    // means only that entry did.
    switch (r.fault) {
    case ZipFault::NotAnArchive:
        r.error = u"Il file "_s + archive + u" non è un archivio zip."_s;
        break;
    case ZipFault::Damaged:
        r.error = entry.isEmpty() ? u"L'archivio "_s + archive + u" è incompleto o danneggiato."_s
                                  : u"L'archivio "_s + archive + u" è danneggiato: il file \""_s + entry +
                                        u"\" che contiene non si può estrarre."_s;
        break;
    case ZipFault::Unsupported:
        r.error = entry.isEmpty() ? u"L'archivio "_s + archive +
                                        u" è diviso in più parti o è in un formato che il programma non sa "
                                        u"leggere."_s
                                  : u"L'archivio "_s + archive + u" contiene il file \""_s + entry +
                                        u"\" compresso o protetto da password in un modo che il programma "
                                        u"non sa leggere."_s;
        break;
    case ZipFault::Missing:
        r.error = entry.isEmpty()
                      ? u"Il file "_s + archive + u" non esiste."_s
                      : u"L'archivio "_s + archive + u" non contiene il file \""_s + entry + u"\"."_s;
        break;
    case ZipFault::Read:
        // The reason comes from the system's error number that fromLibrary kept.
        r.error =
            u"Impossibile leggere il file "_s + archive + u": "_s + motivoErroreLettura(r.systemError) + u'.';
        break;
    default:
        // Other lands here with the library's own words as the only explanation; faultOf never
        // yields None or TooLarge.
        r.error = u"Errore nella lettura dell'archivio "_s + archive + u" ("_s + r.detail + u")."_s;
        break;
    }
    return r;
}

ZipResult openFailure(int code, const QString& archivePath) {
    // Wraps the bare code that zip_open returns in a zip_error_t, so it goes through the same
    // classification; the error is finalised once readFailure has copied what it needs into
    // QStrings.
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    ZipResult r = readFailure(&err, archivePath);
    zip_error_fini(&err);
    return r;
}

// The library's error in writing an archive, other than a write the system refused (the output
// tells that itself): a file to archive that the system does not let it read, or the library's own
// trouble, said in Italian with the library's words as detail.
ZipResult writeFailure(zip_error_t* err, const QString& archivePath) {
    // A write refused by the system is flagged on Uscita and reported through refused() instead,
    // so a system error number reaching this function is taken as a failed read of a file to
    // archive; without one, the library's message becomes the detail.
    ZipResult r = fromLibrary(err);
    const QString archive = u'"' + native(archivePath) + u'"';
    if (r.systemError != 0) {
        r.fault = ZipFault::Read;
        r.error = u"Impossibile scrivere l'archivio "_s + archive +
                  u": un file da archiviare non si può leggere ("_s + motivoErroreLettura(r.systemError) +
                  u").\r\nVerificare il disco e ripetere l'operazione."_s;
    } else {
        r.error = u"Impossibile scrivere l'archivio "_s + archive +
                  u".\r\nRipetere l'operazione.\r\nDettaglio tecnico: "_s + r.detail;
    }
    return r;
}

// Where the library writes the archive: the temporary file of a ScritturaSicura, so that the
// archive reaches the disk and replaces the old one as any file the user relies on, and stays
// marked as in use while it is written.
struct Uscita {
    // Borrowed for the duration of zipFiles; the callback never opens or closes it.
    ScritturaSicura& file;
    // posizione is the current write offset and fine the highest offset written so far, which is
    // the archive's length; seeks are computed from both.
    zip_uint64_t posizione = 0;
    zip_uint64_t fine = 0;
    bool rifiutata = false; // the system refused a write: file.errore() tells it
    zip_error_t errore{};
};

// libzip's callback for a writable source. Writes go straight to the temporary file at the current
// offset, so a seek back overwrites in place. For example, after 100 bytes are written, a seek to
// 30 followed by a 10-byte write leaves posizione at 40 and fine at 100.
zip_int64_t scriviUscita(void* stato, void* dati, zip_uint64_t quanti, zip_source_cmd_t comando) {
    Uscita& u = *static_cast<Uscita*>(stato);
    switch (comando) {
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_WRITABLE;
    case ZIP_SOURCE_STAT:
        // A new archive: there is nothing to read before it is written.
        zip_error_set(&u.errore, ZIP_ER_READ, ENOENT);
        return -1;
    case ZIP_SOURCE_ERROR:
        // Copies the stored error into libzip's buffer; this is how libzip fetches the error after
        // a callback returns -1.
        return zip_error_to_data(&u.errore, dati, quanti);
    case ZIP_SOURCE_BEGIN_WRITE:
        // Each write session starts an empty archive at offset 0, whatever an earlier session
        // left.
        u.posizione = u.fine = 0;
        return 0;
    case ZIP_SOURCE_WRITE:
        // The refusal is recorded on Uscita along with the system's error number, so zipFiles can
        // report it as a failed write of the target, using ScritturaSicura's own message.
        if (!u.file.scriviIn(qint64(u.posizione), static_cast<const char*>(dati), qint64(quanti))) {
            u.rifiutata = true;
            zip_error_set(&u.errore, ZIP_ER_WRITE, u.file.codice());
            return -1;
        }
        u.posizione += quanti;
        // fine grows only when a write passes the old end; a write after a backward seek leaves it
        // as it was.
        u.fine = std::max(u.fine, u.posizione);
        return zip_int64_t(quanti);
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t nuova =
            zip_source_seek_compute_offset(u.posizione, u.fine, dati, quanti, &u.errore);
        if (nuova < 0)
            return -1;
        u.posizione = zip_uint64_t(nuova);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return zip_int64_t(u.posizione);
    case ZIP_SOURCE_COMMIT_WRITE: // the flush and the rename follow zip_close
    case ZIP_SOURCE_ROLLBACK_WRITE:
    case ZIP_SOURCE_FREE:
        return 0;
    default:
        zip_error_set(&u.errore, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Returns null with result filled by openFailure when the archive cannot be opened; otherwise
// result is left as the caller had it, a success in every caller here.
zip_t* openForReading(const QString& archivePath, ZipResult& result) {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
    if (!za)
        result = openFailure(code, archivePath);
    return za;
}

} // namespace

// Each file is stored under its bare file name, so two paths with the same name collide, and
// ZIP_FL_OVERWRITE lets the later one replace the earlier.
ZipResult zipFiles(const QString& archivePath, const QStringList& files) {
    QList<ZipItem> items;
    for (const QString& f : files)
        items.append({f, QFileInfo(f).fileName()});
    return zipFiles(archivePath, items);
}

ZipResult zipFiles(const QString& archivePath, const QList<ZipItem>& items) {
    // Rejects an empty list and checks that every path is a regular file before the temporary file
    // is created, so a missing file stops the call before anything is written.
    if (items.isEmpty())
        return failure(u"Nessun file da archiviare"_s);
    for (const ZipItem& f : items)
        if (!QFileInfo(f.path).isFile()) {
            ZipResult r = failure(u"File non trovato: "_s + f.path);
            r.fault = ZipFault::Missing;
            return r;
        }

    // Written beside the target, so that the final rename stays on one file system.
    ScritturaSicura file(archivePath);
    // Reports a failure of the ScritturaSicura itself, with its message and error number; detail
    // carries libzip's text when the refusal surfaced through the library.
    const auto refused = [&file](const QString& detail = {}) {
        ZipResult r = failure(file.errore());
        r.fault = ZipFault::Write;
        r.systemError = file.codice();
        r.detail = detail;
        return r;
    };
    // Nothing of the target changes until concludi.
    if (!file.apri())
        return refused();
    Uscita uscita{file};
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* out = zip_source_function_create(scriviUscita, &uscita, &err);
    // ZIP_CREATE on a source whose STAT fails with ENOENT makes libzip start a new, empty archive.
    zip_t* za = out ? zip_open_from_source(out, ZIP_CREATE, &err) : nullptr;
    if (!za) {
        ZipResult r = writeFailure(&err, archivePath);
        zip_error_fini(&err);
        // Until zip_open_from_source succeeds, the source still has to be freed here; after that
        // the archive handle owns it.
        if (out)
            zip_source_free(out);
        return r;
    }
    zip_error_fini(&err);
    // Chooses the report: a write refused by the system is blamed on the target, anything else on
    // the library.
    const auto libraryFailure = [&](zip_error_t* e) {
        return uscita.rifiutata ? refused(QString::fromLocal8Bit(zip_error_strerror(e)))
                                : writeFailure(e, archivePath);
    };
    for (const ZipItem& f : items) {
        // Length -1 takes the whole file; libzip reads the data only at zip_close, so a file that
        // fails to read is reported there.
        zip_source_t* src = zip_source_file(za, QFile::encodeName(f.path).constData(), 0, -1);
        const QByteArray name = f.name.toUtf8();
        if (!src || zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            ZipResult r = libraryFailure(zip_get_error(za));
            // A source that zip_file_add refused is still owned here; one it accepted belongs to
            // the archive.
            if (src)
                zip_source_free(src);
            // Drops the archive without writing anything more.
            zip_discard(za);
            return r;
        }
    }
    // zip_close compresses every file and writes the whole archive through scriviUscita; on
    // failure the handle stays open and must still be discarded.
    if (zip_close(za) < 0) {
        ZipResult r = libraryFailure(zip_get_error(za));
        zip_discard(za);
        return r;
    }
    // Flushed to disk before it replaces the old archive, then the folder's entry too.
    if (!file.concludi())
        return refused();
    // A default ZipResult is ok, with no fault.
    return {};
}

ZipResult zipEntries(const QString& archivePath, QStringList& entries) {
    // Cleared first, so a failed open leaves an empty list.
    entries.clear();
    ZipResult r;
    zip_t* za = openForReading(archivePath, r);
    if (!za)
        return r;
    // zip_get_name gives null for an entry it cannot name; such entries are skipped, so the list
    // can be shorter than n.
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
    // Built ahead because both the stored-size check and the count made while reading use it. The
    // limit is shown in whole megabytes rounded up: 1,500,000 bytes gives (1,500,000 + 1,048,575)
    // / 1,048,576 = 2 MB.
    ZipResult tooLarge = failure(u"Il file %1 dell'archivio è troppo grande (oltre %2 MB): l'archivio non è "
                                 u"valido."_s.arg(entryName)
                                     .arg((maxBytes + 1024 * 1024 - 1) / (1024 * 1024)));
    tooLarge.fault = ZipFault::TooLarge;
    tooLarge.entry = entryName;
    zip_stat_t st;
    zip_stat_init(&st);
    // The stored size is checked first, so an entry that announces more than the limit is refused
    // before the destination is created; a failed stat, or one without a size, falls through to
    // zip_fopen, which reports the missing entry.
    if (maxBytes > 0 && zip_stat(za, entryName.toUtf8().constData(), ZIP_FL_ENC_GUESS, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(maxBytes)) {
        zip_discard(za);
        return tooLarge;
    }
    zip_file_t* zf = zip_fopen(za, entryName.toUtf8().constData(), ZIP_FL_ENC_GUESS);
    if (!zf) {
        r = readFailure(zip_get_error(za), archivePath, entryName);
        zip_discard(za);
        return r;
    }
    // Written through the system's calls, so that a refused write leaves its error number.
    const auto writeRefused = [&destPath](int code) {
        ZipResult w = failure(messaggioScritturaFallita(destPath, code));
        w.fault = ZipFault::Write;
        w.systemError = code;
        return w;
    };
    // Created or truncated with mode 0666 less the umask; O_CLOEXEC keeps the descriptor out of
    // child processes.
    const int out =
        ::open(QFile::encodeName(destPath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        r = writeRefused(errno);
    } else {
        // The entry is copied 64 KiB at a time, so memory stays constant whatever its size.
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        qint64 written = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
            if (got < 0) {
                r = readFailure(zip_file_get_error(zf), archivePath, entryName);
                break;
            }
            if (got == 0)
                break;
            written += got;
            // The stored size may lie: the data themselves are counted too.
            if (maxBytes > 0 && written > maxBytes) {
                r = tooLarge;
                break;
            }
            qint64 done = 0;
            // write may take fewer bytes than asked, so the loop goes on from where it stopped; it
            // retries on EINTR and takes a return of 0 as EIO so it cannot spin.
            while (done < got) {
                const ssize_t n = ::write(out, buffer.constData() + done, size_t(got - done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    r = writeRefused(n < 0 ? errno : EIO);
                    break;
                }
                done += n;
            }
            // A failure inside the copy ends the read loop too.
            if (!r)
                break;
        }
        // fsync runs only after a full copy, and a close error counts only when nothing failed
        // before it, so the caller sees the first failure.
        if (r && ::fsync(out) != 0)
            r = writeRefused(errno);
        if (::close(out) != 0 && r)
            r = writeRefused(errno);
        // A failed extraction removes the partial destination rather than leaving a truncated
        // file.
        if (!r)
            QFile::remove(destPath);
    }
    // zip_fclose's result is looked at only after an otherwise successful copy, so it never
    // overwrites an earlier error.
    if (const int closed = zip_fclose(zf); closed != 0 && r) {
        // A check the library makes only at the end (the entry's checksum) fails here.
        zip_error_t err;
        zip_error_init_with_code(&err, closed);
        r = readFailure(&err, archivePath, entryName);
        zip_error_fini(&err);
        QFile::remove(destPath);
    }
    zip_discard(za);
    return r;
}

ZipResult zipEntrySize(const QString& archivePath, const QString& entryName, qint64& size) {
    // size stays -1 when the archive does not open, when the entry is missing, or when the archive
    // records no size.
    size = -1;
    ZipResult r;
    zip_t* za = openForReading(archivePath, r);
    if (!za)
        return r;
    zip_stat_t st;
    zip_stat_init(&st);
    // A missing entry is reported through readFailure as Missing; a recorded size beyond qint64's
    // range is clamped to its maximum instead of wrapping to a negative number.
    if (zip_stat(za, entryName.toUtf8().constData(), ZIP_FL_ENC_GUESS, &st) != 0)
        r = readFailure(zip_get_error(za), archivePath, entryName);
    else if (st.valid & ZIP_STAT_SIZE)
        size = qint64(qMin<zip_uint64_t>(st.size, zip_uint64_t(std::numeric_limits<qint64>::max())));
    zip_discard(za);
    return r;
}

QString findZipEntry(const QStringList& entries, const QString& fileName) {
    for (const QString& e : entries) {
        // Either separator may end a folder name; with neither, cut is -1 and the whole name is
        // compared, so "dir\Oper.TX1" matches "oper.tx1". The first match in list order wins.
        const qsizetype cut = std::max(e.lastIndexOf(u'/'), e.lastIndexOf(u'\\'));
        if (e.mid(cut + 1).compare(fileName, Qt::CaseInsensitive) == 0)
            return e;
    }
    return {};
}

} // namespace files
