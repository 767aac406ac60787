/*
 * Qt Test cases for the files layer: CP1252 encoding and the naming of characters that the code
 * page lacks, reading and writing lines, case-insensitive lookup with copy, move and remove, and
 * how zip writes and reads report failures. Each data-driven slot has a matching _data function
 * whose columns the test QFETCHes by name. The two helpers in the anonymous namespace read a
 * file's permission bits and libzip's record of one entry; they check rewrites and size a
 * file-size limit. The zip tests build real archives in a QTemporaryDir, then damage or restrict
 * them, and compare the ZipResult's fault, entry, system error and Italian message.
 */
#include "ArchiviZip.h"
#include "DiscoPiccolo.h"
#include "LimiteFile.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "platform/files/ScritturaSicura.h"
#include "platform/files/TextFile.h"
#include "platform/files/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

// Returns the permission bits (st_mode & 0777) of the path, or -1 when stat fails; stat follows
// symbolic links, so a link reports its target's bits.
int modo(const QString& percorso) {
    struct stat st {};
    return ::stat(QFile::encodeName(percorso).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// Opens the archive read-only and stats one entry by its UTF-8 name; succeeds only if the entry
// exists and its compressed size is valid. zip_discard drops the handle without writing anything
// back. If the open fails, st is left as the caller passed it.
bool zipStat(const QString& archivio, const QString& voce, zip_stat_t& st) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archivio).constData(), ZIP_RDONLY, &err);
    if (!za)
        return false;
    zip_stat_init(&st);
    const bool ok = zip_stat(za, voce.toUtf8().constData(), 0, &st) == 0 && (st.valid & ZIP_STAT_COMP_SIZE);
    zip_discard(za);
    return ok;
}

} // namespace

// Checks the CP1252 encoder and decoder, and how characters outside the code page are named.
class TestCp1252 : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a string with its exact bytes. Rows past ASCII and Latin-1 cover the
    // 0x80–0x9F range, where CP1252 holds printable characters such as the euro sign at 0x80.
    void knownCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringLiteral("Abc #1,2") << QByteArray("Abc #1,2");
        QTest::newRow("latin-1 range") << QStringLiteral("è à ° ÿ") << QByteArray("\xE8 \xE0 \xB0 \xFF");
        QTest::newRow("euro") << QStringLiteral("€") << QByteArray("\x80");
        QTest::newRow("typographic quotes") << QStringLiteral("’“”") << QByteArray("\x92\x93\x94");
        QTest::newRow("dashes, ellipsis") << QStringLiteral("–—…") << QByteArray("\x96\x97\x85");
        QTest::newRow("S caron, Y diaeresis") << QStringLiteral("ŠŸ") << QByteArray("\x8A\x9F");
    }
    // Both directions are checked, so each row must encode and decode to the same pair.
    void knownCharacters() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(files::toCp1252(text), bytes);
        QCOMPARE(files::fromCp1252(bytes), text);
    }

    // U+0080 is a C1 control. Latin-1 would store it as 0x80, but here that byte belongs to the
    // euro sign, so the control must become '?'.
    void unmappableBecomesQuestionMark_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("greek") << QStringLiteral("aΩb") << QByteArray("a?b");
        QTest::newRow("c1 control not in the page") << QString(QChar(0x0080)) << QByteArray("?");
        // The emoji is a surrogate pair, two QChars, yet yields a single '?', so the encoder
        // replaces whole code points.
        QTest::newRow("astral: one code point, one mark") << QStringLiteral("x😀y") << QByteArray("x?y");
    }
    // Only encoding is checked, since the '?' decodes back to itself and not to the lost
    // character.
    void unmappableBecomesQuestionMark() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(files::toCp1252(text), bytes);
    }

    // How a message names a character that the code page lacks: one the user cannot see as
    // invisible, one that passes for another by what it looks like, an accent written apart on its
    // letter; and what the code page holds in its place.
    void characterNames_data() {
        QTest::addColumn<QString>("text");
        // pos is a QChar index into text. For the emoji row it is the first half of the surrogate
        // pair, and the name still shows the whole code point U+1F600.
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("alPosto");
        QTest::addColumn<bool>("invisibile");
        QTest::newRow("letter") << u"aŁ"_s << 1 << u"\"Ł\" (U+0141)"_s << QString() << false;
        QTest::newRow("emoji, one character") << u"😀"_s << 0 << u"\"😀\" (U+1F600)"_s << QString() << false;
        QTest::newRow("zero-width space")
            << u"a\u200Bb"_s << 1 << u"invisibile U+200B"_s << QString() << true;
        QTest::newRow("byte-order mark") << u"\uFEFF"_s << 0 << u"invisibile U+FEFF"_s << QString() << true;
        QTest::newRow("narrow no-break space")
            << u"10\u202F%"_s << 2 << u"invisibile U+202F (uno spazio diverso da quello normale)"_s
            << u"uno spazio normale"_s << true;
        QTest::newRow("non-breaking hyphen")
            << u"\u2011"_s << 0 << u"\"\u2011\" (U+2011, un trattino simile a \"-\")"_s << u"\"-\""_s
            << false;
        QTest::newRow("minus sign") << u"\u2212"_s << 0
                                    << u"\"\u2212\" (U+2212, il segno meno, simile al trattino \"-\")"_s
                                    << u"\"-\""_s << false;
        QTest::newRow("ligature") << u"\uFB01ne"_s << 0
                                  << u"\"\uFB01\" (U+FB01, le lettere \"fi\" unite in un solo carattere)"_s
                                  << u"\"fi\""_s << false;
        QTest::newRow("full-width letter")
            << u"\uFF21"_s << 0 << u"\"\uFF21\" (U+FF21, simile a \"A\")"_s << u"\"A\""_s << false;
        // pos 6 is the combining acute after "Perche". The name quotes the letter together with
        // its accent, and alPosto is the precomposed "é".
        QTest::newRow("accent apart")
            << u"Perche\u0301"_s << 6
            << u"\"e\u0301\" (U+0301, un accento o segno scritto a parte, dopo la lettera \"e\")"_s
            << u"\"é\""_s << false;
        // pos 2 is the second mark. The quoted text spans the letter and both marks, but the code
        // point given is the one at pos. alPosto stays empty because the combined letter has no
        // CP1252 byte.
        QTest::newRow("second accent apart, letter outside the code page")
            << u"u\u0308\u0300"_s << 2
            << u"\"u\u0308\u0300\" (U+0300, un accento o segno scritto a parte, dopo la lettera \"u\")"_s
            << QString() << false;
        // A mark after a space has no letter to name, so the "dopo la lettera" part is dropped.
        QTest::newRow("accent without a letter")
            << u" \u0301"_s << 1 << u"\"\u0301\" (U+0301, un accento o segno scritto a parte)"_s << QString()
            << false;
    }
    // nomeCarattere must return the same text as the nome field of descriviCarattere.
    void characterNames() {
        QFETCH(QString, text);
        QFETCH(int, pos);
        QFETCH(QString, nome);
        QFETCH(QString, alPosto);
        QFETCH(bool, invisibile);
        const files::DescrizioneCarattere d = files::descriviCarattere(text, pos);
        QCOMPARE(d.nome, nome);
        QCOMPARE(d.alPosto, alPosto);
        QCOMPARE(d.invisibile, invisibile);
        QCOMPARE(files::nomeCarattere(text, pos), nome);
    }

    // Decodes all 256 byte values. The size of 256 shows each byte becomes exactly one QChar, and
    // re-encoding gives the same bytes back, so no byte, not even one with no character in the
    // code page, turns into '?'.
    void everyByteSurvivesRoundTrip() {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString decoded = files::fromCp1252(all);
        QCOMPARE(decoded.size(), 256);
        QCOMPARE(files::toCp1252(decoded), all);
    }
};
QD_TEST(TestCp1252)

class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    // A lone CR, a lone LF and a CR LF each end a line, while LF then CR counts as two ends. A
    // final line without an end is still returned, and a trailing end adds no empty line. An empty
    // file yields no lines, while a bare "\r\n" yields one empty line.
    void readLines_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("lf only") << QByteArray("a\nb\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("mixed") << QByteArray("a\r\nb\nc\r\n") << QStringList{u"a"_s, u"b"_s, u"c"_s};
        QTest::newRow("last line without end") << QByteArray("a\r\nb") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("one blank line") << QByteArray("\r\n") << QStringList{QString()};
        QTest::newRow("blank lines kept")
            << QByteArray("a\r\n\r\n b \r\n") << QStringList{u"a"_s, QString(), u" b "_s};
        QTest::newRow("cp1252 decoded") << QByteArray("citt\xE0 \x80\r\n") << QStringList{u"città €"_s};
        QTest::newRow("cr only") << QByteArray("a\rb\r") << QStringList{u"a"_s, u"b"_s};
        // CR, LF, CR LF, then a lone CR: the last CR ends an empty line before "d".
        QTest::newRow("cr, lf and cr lf mixed")
            << QByteArray("a\rb\nc\r\n\rd") << QStringList{u"a"_s, u"b"_s, u"c"_s, QString(), u"d"_s};
        QTest::newRow("lf cr is two line ends")
            << QByteArray("a\n\rb") << QStringList{u"a"_s, QString(), u"b"_s};
    }

    // The reader reads in blocks: a CR LF split between two blocks is one line end.
    void lineEndAcrossBlocks_data() {
        QTest::addColumn<QByteArray>("fine");
        QTest::newRow("cr lf") << QByteArray("\r\n");
        QTest::newRow("cr") << QByteArray("\r");
        QTest::newRow("lf") << QByteArray("\n");
    }
    void lineEndAcrossBlocks() {
        QFETCH(QByteArray, fine);
        // The first line end starts at byte offset lunghezza - 1, that is 65534, 65535 or 65536. A
        // CR LF at 65535 puts the CR in the first 65536 bytes and the LF in the next ones. 200000
        // spans several such stretches.
        for (const int lunghezza : {65535, 65536, 65537, 200000}) {
            QByteArray bytes(lunghezza - 1, 'x');
            bytes += fine + "y" + fine + "z";
            QTemporaryDir dir;
            const QString path = dir.filePath(u"b.txt"_s);
            writeBytes(path, bytes);
            files::LineReader reader(path);
            QStringList streamed;
            QString line;
            while (reader.readLine(line))
                streamed << line;
            // The error state is checked after the loop, since readLine returning false alone
            // cannot tell end of file from a read failure.
            QVERIFY(!reader.hasError());
            const QStringList attese{QString(lunghezza - 1, u'x'), u"y"_s, u"z"_s};
            QCOMPARE(streamed, attese);
            // The whole-file reader must agree with the streaming one on the same input.
            QCOMPARE(*files::readLines(path), attese);
        }
    }
    // Each row is read both ways, all at once with readLines and line by line with LineReader, and
    // both must match.
    void readLines() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"t.txt"_s);
        writeBytes(path, bytes);
        const auto read = files::readLines(path);
        QVERIFY(read.has_value());
        QCOMPARE(*read, lines);

        files::LineReader reader(path);
        QVERIFY(reader.isOpen());
        QStringList streamed;
        QString line;
        while (reader.readLine(line))
            streamed << line;
        QVERIFY(!reader.hasError());
        QCOMPARE(streamed, lines);
    }

    // A missing file gives nullopt from readLines. The reader reports it as both not open and in
    // error, and readLine fails at once.
    void missingFile() {
        QTemporaryDir dir;
        QVERIFY(!files::readLines(dir.filePath(u"none.txt"_s)).has_value());
        files::LineReader reader(dir.filePath(u"none.txt"_s));
        QVERIFY(!reader.isOpen());
        QVERIFY(reader.hasError());
        QString line;
        QVERIFY(!reader.readLine(line));
    }

    void writeLinesEndsEveryLineWithCrLf() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"w.txt"_s);
        // The old content is longer than the new one, so any leftover byte would show that the
        // file was not replaced or truncated.
        writeBytes(path, "old content that is longer than the new one\r\n");
        QVERIFY(files::writeLines(path, {u"perché"_s, QString(), u"#A#,#1#"_s}));
        // "é" becomes the single byte 0xE9, and every line ends with CR LF, including the empty
        // one and the last.
        QCOMPARE(readBytes(path), QByteArray("perch\xE9\r\n\r\n#A#,#1#\r\n"));
        // A file in a folder that does not exist is not written; the call fails rather than
        // creating the folders.
        QVERIFY(!files::writeLines(dir.filePath(u"no/such/folder/x.txt"_s), {u"a"_s}));
    }

    // A rewrite replaces the file a link names, not the link, and keeps the permissions the
    // replaced file had; those given instead apply from the temporary file's creation.
    void writeLinesKeepsTheLinkAndThePermissions() {
        QTemporaryDir dir;
        const QString cartella = dir.filePath(u"dati"_s);
        const QString file = cartella + u"/impostazioni.ini"_s;
        QVERIFY(QDir().mkpath(cartella));
        writeBytes(file, "vecchio\r\n");
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
        const QString link = dir.filePath(u"impostazioni.ini"_s);
        // The link target is relative, so it resolves from the link's own folder to
        // dati/impostazioni.ini.
        QVERIFY(QFile::link(u"dati/impostazioni.ini"_s, link));
        QVERIFY(files::writeLines(link, {u"nuovo"_s}));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readBytes(file), QByteArray("nuovo\r\n"));
        // The new content went into the real file, which keeps its 0640 bits even though it was
        // rewritten.
        QCOMPARE(modo(file), 0640);

        int temporaneo = -1;
        // The hook gets the path and the bytes written so far, and returning 0 lets the write go
        // on. While data is flowing it looks for the single "*.parziale-*" file in the target's
        // folder, not the link's, and records that file's bits.
        files::impostaGuastoScrittura([&](const QString&, qint64 scritti) {
            const QStringList t = QDir(cartella).entryList({u"*.parziale-*"_s}, QDir::Files);
            if (scritti > 0 && t.size() == 1)
                temporaneo = modo(cartella + u'/' + t[0]);
            return 0;
        });
        // The scope guard clears the hook even when a QVERIFY returns early, so no later test
        // meets it.
        const auto togli = qScopeGuard([] { files::impostaGuastoScrittura({}); });
        // Passing 0600 must apply to the temporary file while data is written, not only after the
        // rename, and then to the final file.
        QVERIFY(files::writeLines(link, {u"segreto"_s}, 0600));
        QCOMPARE(temporaneo, 0600);
        QCOMPARE(modo(file), 0600);
    }

    void lineWriterStreams() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"s.txt"_s);
        writeBytes(path, "previous\r\n");
        files::LineWriter w;
        // Opening replaces the earlier "previous" content rather than appending to it.
        QVERIFY(w.open(path));
        QVERIFY(w.writeLine(u"€1"));
        // writeRawLine writes its bytes as given, with only the CR LF added.
        QVERIFY(w.writeRawLine("raw"));
        QVERIFY(w.close());
        // The literal is split because a hex escape takes every hex digit after it: "\x801" would
        // be one escape, not 0x80 followed by '1'.
        QCOMPARE(readBytes(path), QByteArray("\x80"
                                             "1\r\nraw\r\n"));
        QVERIFY(!w.open(dir.filePath(u"missing/dir.txt"_s)));
        // After a failed open the writer refuses further lines.
        QVERIFY(!w.writeLine(u"x"));
    }
};
QD_TEST(TestTextFile)

class TestFileOps : public QObject {
    Q_OBJECT
private slots:
    // The match is made folder by folder: "car" finds the folder CAR, and the result uses the
    // spelling on disk, joined to the base folder. An empty name gives an empty result, not the
    // base folder itself.
    void findCaseInsensitive_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found"); // relative to the folder, empty for none
        QTest::newRow("exact") << u"oper.tx1"_s << u"oper.tx1"_s;
        QTest::newRow("other case") << u"Oper.TX1"_s << u"oper.tx1"_s;
        QTest::newRow("folder and file in other case") << u"car/COMPO.CAR"_s << u"CAR/compo.car"_s;
        QTest::newRow("missing") << u"sedi.tx1"_s << QString();
        QTest::newRow("missing inside folder") << u"CAR/oper.car"_s << QString();
        QTest::newRow("empty name") << QString() << QString();
    }
    void findCaseInsensitive() {
        QFETCH(QString, name);
        QFETCH(QString, found);
        QTemporaryDir dir;
        writeBytes(dir.filePath(u"oper.tx1"_s), "x");
        QVERIFY(QDir(dir.path()).mkdir(u"CAR"_s));
        writeBytes(dir.filePath(u"CAR/compo.car"_s), "x");
        const QString result = files::findCaseInsensitive(dir.path(), name);
        QCOMPARE(result, found.isEmpty() ? QString() : dir.filePath(found));
    }

    // copyFile replaces an existing destination, and copying a file onto itself succeeds with the
    // content intact. moveFile replaces its destination and removes the source. Both fail on a
    // missing source and leave the destination as it was. removeFile treats an already missing
    // file as success but refuses a folder.
    void copyMoveRemove() {
        QTemporaryDir dir;
        const QString a = dir.filePath(u"a.txt"_s);
        const QString b = dir.filePath(u"b.txt"_s);
        const QString c = dir.filePath(u"c.txt"_s);
        writeBytes(a, "AAA");
        writeBytes(b, "old B");

        QVERIFY(files::copyFile(a, b)); // replaces the destination
        QCOMPARE(readBytes(b), QByteArray("AAA"));
        QCOMPARE(readBytes(a), QByteArray("AAA"));
        QVERIFY(files::copyFile(a, a)); // onto itself: nothing lost
        QCOMPARE(readBytes(a), QByteArray("AAA"));

        writeBytes(c, "old C");
        QVERIFY(files::moveFile(b, c));
        QVERIFY(!QFile::exists(b));
        QCOMPARE(readBytes(c), QByteArray("AAA"));

        QVERIFY(!files::copyFile(dir.filePath(u"none"_s), c));
        QVERIFY(!files::moveFile(dir.filePath(u"none"_s), c));
        QCOMPARE(readBytes(c), QByteArray("AAA")); // a failed copy leaves the destination

        QVERIFY(files::removeFile(c));
        QVERIFY(!QFile::exists(c));
        QVERIFY(files::removeFile(c));           // already gone
        QVERIFY(!files::removeFile(dir.path())); // a folder is not a file
    }
};
QD_TEST(TestFileOps)

class TestZip : public QObject {
    Q_OBJECT
private slots:
    // An entry whose size is over the limit is refused before anything is written: a small
    // archive may hold a huge file.
    void oversizedEntryIsRefused() {
        QTemporaryDir dir;
        const QString grande = dir.filePath(u"zeri.db"_s);
        {
            QFile f(grande);
            QVERIFY(f.open(QIODevice::WriteOnly));
            for (int i = 0; i < 8; ++i)
                f.write(QByteArray(1024 * 1024, '\0'));
        }
        const QString archivio = dir.filePath(u"bomba.zip"_s);
        // A ZipItem pairs the source path with the name it takes inside the archive.
        QVERIFY(files::zipFiles(archivio, QList<files::ZipItem>{{grande, u"QD58VREL.db"_s}}));
        QVERIFY(QFileInfo(archivio).size() < 100 * 1024);
        const QString destinazione = dir.filePath(u"estratto"_s);
        // The limit of 1 MiB is below the entry's 8 MiB, so the entry is refused by its declared
        // size before any data is extracted.
        const files::ZipResult r = files::unzipEntry(archivio, u"QD58VREL.db"_s, destinazione, 1024 * 1024);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(u"troppo grande"_s), qPrintable(r.error));
        // At most an empty destination file may exist after the refusal.
        QVERIFY(!QFileInfo(destinazione).exists() || QFileInfo(destinazione).size() == 0);
        // The same archive extracts in full once the limit of 16 MiB is above 8 MiB.
        QVERIFY(files::unzipEntry(archivio, u"QD58VREL.db"_s, destinazione, 16 * 1024 * 1024));
        QCOMPARE(QFileInfo(destinazione).size(), 8 * 1024 * 1024);
    }

    // An archive the system refuses to write, in the library's own writes, says why in Italian (the
    // library's words only as detail); an older archive stays whole and nothing is left beside it.
    void writeRefusedBySystem_data() {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<int>("codice");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("cosaFare");
        const QString liberare = u"Liberare spazio sul disco della cartella %d e ripetere l'operazione."_s;
        QTest::newRow("file size limit")
            << u"limite"_s << EFBIG << u"file troppo grande per il disco"_s << liberare;
        QTest::newRow("full disk") << u"disco"_s << ENOSPC << u"disco pieno"_s << liberare;
        // For other errors, the message gives the errno number and the system's text for it.
        QTest::newRow("any other system error") << u"guasto"_s << EOVERFLOW
                                                << u"errore di sistema %1 (%2)"_s.arg(EOVERFLOW).arg(
                                                       QString::fromLocal8Bit(std::strerror(EOVERFLOW)))
                                                << u"Verificare la cartella %d e ripetere l'operazione."_s;
    }
    void writeRefusedBySystem() {
        QFETCH(QString, modo);
        QFETCH(int, codice);
        QFETCH(QString, motivo);
        QFETCH(QString, cosaFare);
        QTemporaryDir dir;
        QByteArray dati;
        for (int i = 0; i < 20000; ++i)
            dati += "riga " + QByteArray::number(i * 7919 % 10007) + " della base dati\n";
        const QString sorgente = dir.filePath(u"QD58VREL.db"_s);
        writeBytes(sorgente, dati);
        QString cartella = dir.filePath(u"archivi"_s);
        QVERIFY(QDir().mkpath(cartella));
        // Kept in an optional so that a file system is mounted only in "disco" mode; if it cannot
        // be mounted, the case is skipped instead of failed.
        std::optional<testsupport::DiscoPiccolo> disco;
        if (modo == u"disco") {
            disco.emplace(cartella, 32 * 1024);
            if (!disco->montato())
                QSKIP("No small file system can be mounted here; the file size limit fails the same writes.");
        }
        const QString archivio = cartella + u"/copia.zip"_s;
        // An earlier archive stands at the target path, so the test can show it survives the
        // failed write.
        writeBytes(archivio, "archivio precedente");
        files::ZipResult r;
        if (modo == u"limite") {
            // Just below the end of the compressed entry, where the library has its last bytes
            // still in its buffer and meets the refusal when it seeks back to the entry's header.
            const QString prova = dir.filePath(u"prova.zip"_s);
            // A first archive is built only to measure the entry's compressed size, so the limit
            // can be placed inside the real write.
            QVERIFY(files::zipFiles(prova, {sorgente}));
            zip_stat_t st;
            QVERIFY(zipStat(prova, u"QD58VREL.db"_s, st));
            // In an archive whose first entry is this one, 30 bytes of fixed local header plus the
            // 11-character name "QD58VREL.db" plus comp_size is where the entry's data ends. The
            // limit lies 16 bytes short of that end.
            const testsupport::LimiteFile limite(rlim_t(30 + 11 + st.comp_size - 16));
            QFile::remove(prova);
            // ok() confirms the limit took effect; otherwise the write would not fail.
            QVERIFY(limite.ok());
            r = files::zipFiles(archivio, {sorgente});
        } else {
            if (modo == u"guasto")
                files::impostaGuastoScrittura(
                    [codice](const QString&, qint64 scritti) { return scritti > 32 * 1024 ? codice : 0; });
            r = files::zipFiles(archivio, {sorgente});
            // The hook is cleared straight after the call, before any check can leave the test.
            files::impostaGuastoScrittura({});
        }
        QVERIFY(!r.ok);
        // The message gives the path and reason, then on new lines the advice naming the folder
        // and the assurance that the old file is unchanged, each separated by CR LF.
        QCOMPARE(r.error, u"Impossibile scrivere il file "_s + archivio + u": "_s + motivo + u".\r\n"_s +
                              QString(cosaFare).replace(u"%d"_s, cartella) +
                              u"\r\nIl file che c'era prima è rimasto invariato."_s);
        QCOMPARE(int(r.fault), int(files::ZipFault::Write));
        QCOMPARE(r.systemError, codice);
        // The earlier archive keeps its bytes, and the folder holds only copia.zip, hidden files
        // included, so no partial file is left behind.
        QCOMPARE(readBytes(archivio), QByteArray("archivio precedente"));
        QCOMPARE(QDir(cartella).entryList(QDir::Files | QDir::Hidden), QStringList{u"copia.zip"_s});
    }

    // What is wrong with an archive that cannot be read comes back as data (the kind, the entry)
    // and as an Italian sentence; "%a" stands for the archive's path.
    void readFaults_data() {
        // caso chooses how prova.zip is made. voce is the entry the fault concerns, empty when the
        // fault is with the whole archive.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("elencoRiesce"); // the entries can still be listed
        QTest::addColumn<int>("guasto");
        QTest::addColumn<QString>("voce");
        QTest::addColumn<QString>("testo");
        const int nonArchivio = int(files::ZipFault::NotAnArchive);
        const int danneggiato = int(files::ZipFault::Damaged);
        const int assente = int(files::ZipFault::Missing);
        const QString db = u"QD58VREL.db"_s;
        QTest::newRow("not an archive")
            << u"testo"_s << false << nonArchivio << QString() << u"Il file \"%a\" non è un archivio zip."_s;
        QTest::newRow("empty file") << u"vuoto"_s << false << nonArchivio << QString()
                                    << u"Il file \"%a\" non è un archivio zip."_s;
        QTest::newRow("cut in half") << u"metà"_s << false << danneggiato << QString()
                                     << u"L'archivio \"%a\" è incompleto o danneggiato."_s;
        QTest::newRow("cut in its directory") << u"coda"_s << false << danneggiato << QString()
                                              << u"L'archivio \"%a\" è incompleto o danneggiato."_s;
        const QString voceGuasta =
            u"L'archivio \"%a\" è danneggiato: il file \"QD58VREL.db\" che contiene non si può estrarre."_s;
        QTest::newRow("stored entry altered (checksum)")
            << u"memorizzata"_s << true << danneggiato << db << voceGuasta;
        QTest::newRow("deflated entry altered") << u"compressa"_s << true << danneggiato << db << voceGuasta;
        QTest::newRow("encrypted entry")
            << u"cifrata"_s << true << int(files::ZipFault::Unsupported) << db
            << u"L'archivio \"%a\" contiene il file \"QD58VREL.db\" compresso o "
               u"protetto da password in un modo che il programma non sa leggere."_s;
        QTest::newRow("no such file")
            << u"manca"_s << false << assente << QString() << u"Il file \"%a\" non esiste."_s;
        QTest::newRow("no such entry") << u"altra voce"_s << true << assente << db
                                       << u"L'archivio \"%a\" non contiene il file \"QD58VREL.db\"."_s;
    }
    void readFaults() {
        QFETCH(QString, caso);
        QFETCH(bool, elencoRiesce);
        QFETCH(int, guasto);
        QFETCH(QString, voce);
        QFETCH(QString, testo);
        QTemporaryDir dir;
        QByteArray dati;
        for (int i = 0; i < 2000; ++i)
            dati += "riga " + QByteArray::number(i * 7919 % 1000) + " della base dati\n";
        const QString sano = dir.filePath(u"sano.zip"_s);
        // The last argument is true only for "memorizzata", so that entry is stored, while the
        // others are compressed.
        QVERIFY(testsupport::scriviArchivio(sano, {{u"QD58VREL.db"_s, dati}}, caso == u"memorizzata"));
        const QByteArray zip = readBytes(sano);
        const QString archivio = dir.filePath(u"prova.zip"_s);
        if (caso == u"testo")
            writeBytes(archivio, "questo non è un archivio");
        else if (caso == u"vuoto")
            writeBytes(archivio, {});
        else if (caso == u"metà")
            writeBytes(archivio, zip.left(zip.size() / 2));
        else if (caso == u"coda")
            writeBytes(archivio, zip.left(zip.size() - 10));
        else if (caso == u"memorizzata" || caso == u"compressa") {
            const QByteArray alterato = testsupport::conDatiAlterati(zip);
            // An empty result would mean conDatiAlterati made no altered copy, and the case could
            // not test anything.
            QVERIFY(!alterato.isEmpty());
            writeBytes(archivio, alterato);
        } else if (caso == u"cifrata") {
            int err = 0;
            zip_t* za = zip_open(QFile::encodeName(archivio).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
            QVERIFY(za);
            // The last argument 0 tells libzip not to free dati, which stays alive until zip_close
            // writes the entry, encrypted with AES-256 under a password.
            zip_source_t* s = zip_source_buffer(za, dati.constData(), zip_uint64_t(dati.size()), 0);
            const zip_int64_t i = zip_file_add(za, "QD58VREL.db", s, 0);
            QVERIFY(i >= 0);
            QVERIFY(zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_AES_256, "segreta") == 0);
            QVERIFY(zip_close(za) == 0);
        } else if (caso == u"altra voce") {
            QVERIFY(testsupport::scriviArchivio(archivio, {{u"altro.db"_s, dati}}));
        }

        QStringList voci;
        // Listing is tried first; for archives that can still be listed only its ok flag is
        // checked.
        const files::ZipResult elenco = files::zipEntries(archivio, voci);
        QCOMPARE(elenco.ok, elencoRiesce);
        const QString destinazione = dir.filePath(u"estratto"_s);
        // The data is at most about 2000 × 25 bytes, far below the 1 MiB limit, so the size limit
        // never causes these failures.
        const files::ZipResult r = files::unzipEntry(archivio, u"QD58VREL.db"_s, destinazione, 1 << 20);
        QVERIFY(!r.ok);
        QCOMPARE(int(r.fault), guasto);
        QCOMPARE(r.entry, voce);
        // The path in the message uses the platform's native separators.
        QCOMPARE(r.error, QString(testo).replace(u"%a"_s, QDir::toNativeSeparators(archivio)));
        // The library's own words are kept in detail, apart from the Italian sentence.
        QVERIFY2(!r.detail.isEmpty(), "the library's words are kept");
        QVERIFY(!QFile::exists(destinazione));
        // When listing fails too, it must report the same fault and the same sentence as
        // extraction.
        if (!elencoRiesce) {
            QCOMPARE(int(elenco.fault), guasto);
            QCOMPARE(elenco.error, r.error);
        }
    }
};
QD_TEST(TestZip)

#include "tst_files.moc"
