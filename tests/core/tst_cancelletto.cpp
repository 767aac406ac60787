/*
 * Qt tests for core's text exchange helpers. SeparaCampi splits one #-delimited record into fixed
 * slots and reports an error number. SeparaFileDati splits a downloaded bundle into its named
 * files, refusing names outside the expected list, and LeggiFileTesto, FileVuoto, FileConRighe and
 * PulisciTesto read or clean text files. The SeparaCampi cases are data-driven, and the bundle
 * cases write into temporary folders and then inspect exactly which files exist and what they
 * hold. Each class is registered through QD_TEST.
 */
#include "TestFiles.h"
#include "TestRegistry.h"
#include "core/Cancelletto.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

// Cuts off the empty tail so expected lists stay short: {"a", "", "b", "", ""} gives ["a", "",
// "b"]. If every slot is empty, last stays -1 and the list is empty.
QStringList filled(const core::CampiRiga& campi) {
    // The slots up to the last one that holds something.
    qsizetype last = -1;
    for (qsizetype i = 0; i < qsizetype(campi.size()); ++i) {
        if (!campi[i].isEmpty())
            last = i;
    }
    return QStringList(campi.begin(), campi.begin() + last + 1);
}

// Builds count quoted fields joined by commas: fields(3, "v") gives "#v#,#v#,#v#".
QString fields(int count, const QString& value) {
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << u'#' + value + u'#';
    return parts.join(u',');
}

} // namespace

class TestSeparaCampi : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a line, its fields up to the last non-empty slot, and the expected error
    // number, where 0 means success.
    void lines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("error");
        QTest::newRow("three values") << u"#A#,#12#,#X#"_s << QStringList{u"A"_s, u"12"_s, u"X"_s} << 0;
        QTest::newRow("empty middle field") << u"#a#,##,#d#"_s << QStringList{u"a"_s, QString(), u"d"_s} << 0;
        QTest::newRow("separator never examined") << u"#1#;#2#"_s << QStringList{u"1"_s, u"2"_s} << 0;
        // The # inside the second field closes it early, so the following fields are read from a
        // shifted position.
        QTest::newRow("inner # shifts the rest")
            << u"#x#,#a#b#,#e#"_s << QStringList{u"x"_s, u"a"_s, u","_s} << 0;
        QTest::newRow("two trailing characters ignored") << u"#a#xy"_s << QStringList{u"a"_s} << 0;
        // Both the third trailing character and the unclosed field below report error 6, but the
        // text read so far is still stored.
        QTest::newRow("third trailing character opens a field")
            << u"#a#xyz"_s << QStringList{u"a"_s, u"z"_s} << 6;
        QTest::newRow("unclosed last field") << u"#a#,#bc"_s << QStringList{u"a"_s, u"bc"_s} << 6;
        QTest::newRow("blanks and NULL kept") << u"# x #,#NULL#"_s << QStringList{u" x "_s, u"NULL"_s} << 0;
        QTest::newRow("empty line") << QString() << QStringList{} << 0;
        QTest::newRow("one character") << u"#"_s << QStringList{} << 0;
        // There are 51 slots. A 52nd field is accepted only when it is empty; one with a character
        // gives error 9, and the first 51 slots stay filled.
        QTest::newRow("51 fields fill every slot") << fields(51, u"v"_s) << QStringList(51, u"v"_s) << 0;
        QTest::newRow("empty 52nd field passes")
            << fields(51, u"v"_s) + u",##"_s << QStringList(51, u"v"_s) << 0;
        QTest::newRow("52nd field with a character") << fields(52, u"v"_s) << QStringList(51, u"v"_s) << 9;
    }
    void lines() {
        QFETCH(QString, line);
        QFETCH(QStringList, expected);
        QFETCH(int, error);
        core::CampiRiga campi;
        // Pre-filling every slot with "stale" makes filled() expose any slot that SeparaCampi
        // leaves untouched.
        campi.fill(u"stale"_s);
        const core::EsitoSeparaCampi esito = core::SeparaCampi(line, campi);
        QCOMPARE(esito.ok, error == 0);
        QCOMPARE(esito.numeroErrore, error);
        QCOMPARE(esito.descrizione.isEmpty(), error == 0);
        QCOMPARE(filled(campi), expected);
    }

    // Reusing one CampiRiga: a short record must clear the slots left over from a longer one.
    void shortRecordAfterLongOne() {
        core::CampiRiga campi;
        QVERIFY(core::SeparaCampi(fields(10, u"long"_s), campi).ok);
        QVERIFY(core::SeparaCampi(u"#s#"_s, campi).ok);
        QCOMPARE(campi[0], u"s"_s);
        for (std::size_t i = 1; i < campi.size(); ++i)
            QVERIFY(campi[i].isEmpty());
        QCOMPARE(filled(campi), QStringList{u"s"_s});
    }

    // 40000 characters exceeds both 32767 and 65535, so a 16-bit position would wrap.
    void veryLongLine() {
        // Longer than the old 16-bit position counter allowed.
        const QString big(40000, u'z');
        core::CampiRiga campi;
        QVERIFY(core::SeparaCampi(u"#"_s + big + u"#,#b#"_s, campi).ok);
        QCOMPARE(campi[0], big);
        QCOMPARE(campi[1], u"b"_s);
    }
};
QD_TEST(TestSeparaCampi)

class TestPacchetto : public QObject {
    Q_OBJECT
private slots:
    // Each section is a name line, content lines, then an EOF line, which may have surrounding
    // blanks; a blank line also ends a section. Names match the expected list regardless of case,
    // and lines before the first name or after an EOF are dropped. Content is written with CR LF
    // even where the name line ended in LF alone. Lowercase "eof" is taken as a name because it is
    // in the list.
    void splitsSections() {
        QTemporaryDir dir;
        writeBytes(dir.filePath(u"compo.tx1"_s), "old content to be replaced\r\n");
        writeBytes(dir.filePath(u"$tmp.tx1"_s), "#orphan# before any name\r\n"
                                                "oper.tx1\r\n"
                                                "AGGIORNAMENTO\r\n"
                                                "#A#,#1#\r\n"
                                                "EOF\r\n"
                                                "compo.tx1\n"
                                                "  INSTALLAZIONE \r\n"
                                                "#A#,#1#,#2#\r\n"
                                                "#citt\xE0#\r\n"
                                                "   EOF   \r\n"
                                                "#lost# after the end line\r\n"
                                                "eof\r\n"
                                                "#E#\r\n"
                                                "\r\n"
                                                "vuoto.tx1\r\n"
                                                "EOF\r\n");
        const core::EsitoSeparaFile esito = core::SeparaFileDati(
            dir.path(), u"$tmp.tx1"_s, {u"oper.tx1"_s, u"COMPO.TX1"_s, u"eof"_s, u"vuoto.tx1"_s});
        QVERIFY2(esito.ok, qPrintable(esito.errore));
        QCOMPARE(esito.scritti.size(), 4);
        QCOMPARE(readBytes(dir.filePath(u"oper.tx1"_s)), QByteArray("AGGIORNAMENTO\r\n#A#,#1#\r\n"));
        QCOMPARE(readBytes(dir.filePath(u"compo.tx1"_s)),
                 QByteArray("  INSTALLAZIONE \r\n#A#,#1#,#2#\r\n#citt\xE0#\r\n"));
        QCOMPARE(readBytes(dir.filePath(u"eof"_s)), QByteArray("#E#\r\n")); // small letters: a name
        QCOMPARE(readBytes(dir.filePath(u"vuoto.tx1"_s)), QByteArray());
        // nothing else written, no temporary file left
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 5);
    }

    // A section naming a file the download does not expect refuses the whole reply: neither the
    // program's own files nor the expected ones change.
    void refusesUnexpectedNames_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("database") << u"qd58vrel.DB"_s;
        QTest::newRow("executable") << u"qd58vrel"_s;
        QTest::newRow("certificate") << u"CA_ROOT.DER"_s;
        QTest::newRow("settings") << u"QD58VREL.INI"_s;
        QTest::newRow("work file") << u"$tmpDenOp.tx1"_s;
        QTest::newRow("other data file") << u"altro.tx1"_s;
        QTest::newRow("parent folder") << u"../x"_s;
        QTest::newRow("absolute") << u"<root>/x.tx1"_s;
        QTest::newRow("subfolder") << u"sub/x.tx1"_s;
        QTest::newRow("backslash") << u"..\\x.tx1"_s;
        QTest::newRow("dot dot alone") << u".."_s;
        QTest::newRow("dot alone") << u"."_s;
    }
    // A refused name must leave everything as before: the program's files unchanged, the expected
    // compo.tx1 after the bad section not created, and nothing written in the parent folder or in
    // sub.
    void refusesUnexpectedNames() {
        QFETCH(QString, name);
        QTemporaryDir root;
        // The "<root>" placeholder becomes the temporary folder's path, turning that row into an
        // absolute name.
        name.replace(u"<root>"_s, root.path());
        QVERIFY(QDir(root.path()).mkdir(u"prog"_s));
        QVERIFY(QDir(root.path()).mkdir(u"prog/sub"_s));
        const QString prog = root.filePath(u"prog"_s);
        const QStringList propri{u"QD58VREL.db"_s,  u"QD58VREL"_s, u"CA_ROOT.DER"_s,
                                 u"QD58VREL.INI"_s, u"oper.tx1"_s, u"altro.tx1"_s};
        for (const QString& f : propri)
            writeBytes(prog + u'/' + f, "original " + f.toLatin1());
        writeBytes(prog + u"/b.tx1"_s, "oper.tx1\r\n#A#\r\nEOF\r\n" + name.toLatin1() +
                                           "\r\n#EVIL#\r\nEOF\r\ncompo.tx1\r\n#C#\r\nEOF\r\n");
        const core::EsitoSeparaFile esito =
            core::SeparaFileDati(prog, u"b.tx1"_s, {u"oper.tx1"_s, u"compo.tx1"_s});
        QVERIFY(!esito.ok);
        QCOMPARE(esito.rifiutato, name);
        QVERIFY(esito.errore.contains(name));
        QVERIFY(esito.scritti.isEmpty());
        for (const QString& f : propri)
            QCOMPARE(readBytes(prog + u'/' + f), "original " + f.toLatin1());
        QVERIFY(!QFile::exists(prog + u"/compo.tx1"_s));
        // The prog folder holds only its original files plus the bundle b.tx1.
        QCOMPARE(QDir(prog).entryList(QDir::Files | QDir::Hidden).size(), propri.size() + 1);
        QCOMPARE(QDir(root.path()).entryList(QDir::Files).size(), 0);
        QCOMPARE(QDir(prog + u"/sub"_s).entryList(QDir::Files).size(), 0);
    }

    // An expected name ends the previous section even without an EOF line between them.
    void nameWithoutEndLineStartsNewFile() {
        QTemporaryDir dir;
        writeBytes(dir.filePath(u"b.tx1"_s), "a.tx1\r\n#1#\r\nb2.tx1\r\n#2#\r\nEOF\r\n");
        QVERIFY(core::SeparaFileDati(dir.path(), u"b.tx1"_s, {u"a.tx1"_s, u"b2.tx1"_s}).ok);
        QCOMPARE(readBytes(dir.filePath(u"a.tx1"_s)), QByteArray("#1#\r\n"));
        QCOMPARE(readBytes(dir.filePath(u"b2.tx1"_s)), QByteArray("#2#\r\n"));
    }

    // Names match regardless of case: the existing Oper.tx1 is replaced under its own name, and
    // when two sections name the same file the last one wins.
    void replacesFileOfOtherCase() {
        QTemporaryDir dir;
        writeBytes(dir.filePath(u"Oper.tx1"_s), "old\r\n");
        writeBytes(dir.filePath(u"b.tx1"_s), "oper.tx1\r\n#first#\r\nEOF\r\nOPER.tx1\r\n#new#\r\nEOF\r\n");
        QVERIFY(core::SeparaFileDati(dir.path(), u"b.tx1"_s, {u"oper.tx1"_s}).ok);
        QCOMPARE(readBytes(dir.filePath(u"Oper.tx1"_s)), QByteArray("#new#\r\n")); // the last section wins
        QVERIFY(!QFile::exists(dir.filePath(u"oper.tx1"_s)));
    }

    // A last file without its end line may have been cut on the way: nothing is written.
    void lastFileWithoutEndLineIsRefused_data() {
        QTest::addColumn<QByteArray>("bundle");
        QTest::addColumn<bool>("ok");
        // A bundle whose last section has no EOF or blank line after it is taken as cut, so
        // nothing is written, not even the complete first file.
        QTest::newRow("cut after a line") << QByteArray("a.tx1\r\n#1#\r\nEOF\r\nb2.tx1\r\n#2#\r\n") << false;
        QTest::newRow("cut inside a line")
            << QByteArray("a.tx1\r\n#1#\r\nEOF\r\nb2.tx1\r\n#2#,#Dit") << false;
        QTest::newRow("only a name") << QByteArray("a.tx1\r\n#1#\r\nEOF\r\nb2.tx1\r\n") << false;
        QTest::newRow("ended by EOF")
            << QByteArray("a.tx1\r\n#1#\r\nEOF\r\nb2.tx1\r\n#2#\r\nEOF\r\n") << true;
        QTest::newRow("EOF without line end")
            << QByteArray("a.tx1\r\n#1#\r\nEOF\r\nb2.tx1\r\n#2#\r\nEOF") << true;
        QTest::newRow("ended by an empty line")
            << QByteArray("a.tx1\r\n#1#\r\n\r\nb2.tx1\r\n#2#\r\n\r\n") << true;
    }
    void lastFileWithoutEndLineIsRefused() {
        QFETCH(QByteArray, bundle);
        QFETCH(bool, ok);
        QTemporaryDir dir;
        writeBytes(dir.filePath(u"b.tx1"_s), bundle);
        const core::EsitoSeparaFile esito =
            core::SeparaFileDati(dir.path(), u"b.tx1"_s, {u"a.tx1"_s, u"b2.tx1"_s});
        QCOMPARE(esito.ok, ok);
        QCOMPARE(QFile::exists(dir.filePath(u"a.tx1"_s)), ok);
        QCOMPARE(QFile::exists(dir.filePath(u"b2.tx1"_s)), ok);
        if (!ok)
            QVERIFY2(esito.errore.contains(u"b2.tx1"_s) && esito.errore.contains(u"incompleto"_s),
                     qPrintable(esito.errore));
    }

    // A missing bundle reports an error and creates no file.
    void missingBundleWritesNothing() {
        QTemporaryDir dir;
        const core::EsitoSeparaFile esito = core::SeparaFileDati(dir.path(), u"none.tx1"_s, {u"none.tx1"_s});
        QVERIFY(!esito.ok);
        QVERIFY(!esito.errore.isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // A leftover .scarico- temporary from an earlier run is removed by a successful split.
    void staleTemporaryFilesAreRemoved() {
        QTemporaryDir dir;
        writeBytes(dir.filePath(u".scarico-AbC123"_s), "#half a sec");
        writeBytes(dir.filePath(u"b.tx1"_s), "a.tx1\r\n#1#\r\nEOF\r\n");
        QVERIFY(core::SeparaFileDati(dir.path(), u"b.tx1"_s, {u"a.tx1"_s}).ok);
        QVERIFY(!QFile::exists(dir.filePath(u".scarico-AbC123"_s)));
    }
};
QD_TEST(TestPacchetto)

class TestFileTesto : public QObject {
    Q_OBJECT
private slots:
    // The result starts with the name as asked, then each line ending in "\n", whether the file
    // used CR LF or LF or lacked a final line end. The byte E8 reads as è, the lookup ignores case
    // ("LF.TXT" finds lf.txt), and a missing file gives no value.
    void leggiFileTesto() {
        QTemporaryDir dir;
        writeBytes(dir.filePath(u"x.txt"_s), "#A#\r\n#B\xE8#\r\n");
        QCOMPARE(core::LeggiFileTesto(dir.path(), u"x.txt"_s),
                 std::optional<QString>(u"x.txt\n#A#\n#Bè#\n"_s));
        writeBytes(dir.filePath(u"lf.txt"_s), "#A#\n#B#");
        QCOMPARE(core::LeggiFileTesto(dir.path(), u"LF.TXT"_s),
                 std::optional<QString>(u"LF.TXT\n#A#\n#B#\n"_s));
        QVERIFY(!core::LeggiFileTesto(dir.path(), u"none.txt"_s).has_value());
    }

    void emptiness_data() {
        QTest::addColumn<QByteArray>("content"); // "<missing>": no file
        QTest::addColumn<bool>("vuoto");
        QTest::addColumn<bool>("conRighe");
        QTest::addColumn<bool>("readable");
        QTest::newRow("missing") << QByteArray("<missing>") << true << false << false;
        QTest::newRow("zero bytes") << QByteArray() << true << false << true;
        QTest::newRow("one blank line") << QByteArray("\r\n") << false << true << true;
        QTest::newRow("line without end") << QByteArray("#A#") << false << true << true;
        QTest::newRow("two lines") << QByteArray("#A#\r\n#B#\r\n") << false << true << true;
    }
    // ok starts at the opposite of the expected value, so the comparison proves that FileConRighe
    // sets it in every case.
    void emptiness() {
        QFETCH(QByteArray, content);
        QFETCH(bool, vuoto);
        QFETCH(bool, conRighe);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"f.tx1"_s);
        if (content != "<missing>")
            writeBytes(path, content);
        // A missing file and a zero-byte file both count as empty and without lines; only the
        // missing one reports ok as false.
        QCOMPARE(core::FileVuoto(path), vuoto);
        bool ok = !readable;
        QCOMPARE(core::FileConRighe(path, &ok), conRighe);
        QCOMPARE(ok, readable);
    }

    void pulisciTesto() {
        // Each #, CR and LF becomes one space: "a#b\r\nc" gives "a b  c". Leading and trailing
        // blanks are kept.
        QCOMPARE(core::PulisciTesto(u"a#b\r\nc"_s), u"a b  c"_s);
        QCOMPARE(core::PulisciTesto(u"  già pulito  "_s), u"  già pulito  "_s);
    }
};
QD_TEST(TestFileTesto)

#include "tst_cancelletto.moc"
