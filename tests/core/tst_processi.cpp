/*
 * Exercises the process and file helpers of core through Qt Test. VisLog is checked against a
 * RecordingUi that records log views and message boxes instead of showing them. EseguiEAttendi
 * runs real shell commands to check start failure, exit code pass-through and that queued events
 * are served while it waits. SpostaFile is driven by a data table of source and destination
 * layouts. Each slot builds its own QTemporaryDir, so no case sees files left by another.
 */
#include "RecordingUi.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "core/Processi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

} // namespace

class TestProcessi : public QObject {
    Q_OBJECT
private slots:
    // An existing file, even with a blank in its name, must reach the log viewer as one unchanged
    // path and raise no message box.
    void visLogShowsTheLog() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Aggiorna DB.LOG"_s); // a blank in the name
        writeBytes(path, "riga\r\n");
        RecordingUi ui;
        core::VisLog(ui, path);
        QCOMPARE(ui.logs, QStringList{path});
        QVERIFY(ui.boxes.isEmpty());
    }

    // A missing file must not open the viewer; instead one critical Ok box shows this exact text
    // with the path spliced in, so any wording change in VisLog must be mirrored here.
    void visLogReportsAMissingFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"Scarico.log"_s);
        RecordingUi ui;
        core::VisLog(ui, path);
        QVERIFY(ui.logs.isEmpty());
        QCOMPARE(ui.boxes.size(), 1);
        QCOMPARE(ui.boxes[0].text,
                 u"VisLog - 53 - File non trovato\r\nImpossibile visualizzare il file di log.\r\n\r\n"
                 "Sarà possibile visualizzarlo in un secondo tempo entrando in Gestione Risorse, cliccando "
                 "con il tasto destro del mouse sul file "_s +
                     path + u", selezionando Apri con... e NotePad dall'elenco che comparirà a video."_s);
        QCOMPARE(ui.boxes[0].title, u"QD58VREL"_s);
        QCOMPARE(ui.boxes[0].icon, ui::Icon::Critical);
        QCOMPARE(ui.boxes[0].buttons, ui::Buttons::Ok);
    }

    void eseguiEAttendiWaitsServingEvents() {
        bool served = false;
        // The zero-delay timer can only fire if EseguiEAttendi keeps the event loop turning while
        // it waits; a plain blocking wait would leave served false.
        QTimer::singleShot(0, this, [&] { served = true; });
        // The short sleep gives the loop time to run, and exit 3 checks that the real exit code
        // comes back rather than a bare success or failure.
        const core::EsitoProcesso esito = core::EseguiEAttendi(u"sh -c \"sleep 0.2; exit 3\""_s);
        QVERIFY(esito.avviato);
        QCOMPARE(esito.codiceUscita, 3);
        QVERIFY(served); // the event loop ran while the command was going
    }

    void eseguiEAttendiWithBlanksInArguments() {
        QTemporaryDir dir;
        const QString target = dir.filePath(u"con spazi.txt"_s);
        // The target travels as a separate argument read back as $0, so a blank in the path only
        // works if each argument reaches the program whole.
        const core::EsitoProcesso esito =
            core::EseguiEAttendi(u"sh"_s, {u"-c"_s, u"printf ok > \"$0\""_s, target});
        QVERIFY(esito.avviato);
        QCOMPARE(esito.codiceUscita, 0);
        QCOMPARE(readBytes(target), QByteArray("ok"));
    }

    void eseguiEAttendiReportsAProgramThatCannotStart() {
        const core::EsitoProcesso esito = core::EseguiEAttendi(u"/nonexistent/program --x"_s);
        QVERIFY(!esito.avviato);
        QVERIFY(!esito.errore.isEmpty());
        // An empty command line must also report that nothing started.
        QVERIFY(!core::EseguiEAttendi(QString()).avviato);
    }

    void spostaFile_data() {
        QTest::addColumn<QString>("source");      // relative to the temporary folder
        QTest::addColumn<QString>("destination"); // relative, or "<bare>" for a name without folder
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("moved");
        // A missing source returns true but moves nothing. A destination with no folder part or
        // two missing folder levels returns false and leaves the source in place, while one
        // missing level, as CAR, is created.
        QTest::newRow("into a new folder") << u"oper.tx1"_s << u"CAR/oper.car"_s << true << true;
        // The older file is longer, so comparing all bytes after the move shows it was replaced,
        // not partly overwritten.
        QTest::newRow("over an existing file") << u"oper.tx1"_s << u"BAD/old.bad"_s << true << true;
        QTest::newRow("missing source") << u"none.tx1"_s << u"CAR/none.car"_s << true << false;
        QTest::newRow("destination without folder") << u"oper.tx1"_s << u"<bare>"_s << false << false;
        QTest::newRow("two missing levels") << u"oper.tx1"_s << u"A/B/oper.car"_s << false << false;
    }
    void spostaFile() {
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(bool, ok);
        QFETCH(bool, moved);
        QTemporaryDir dir;
        writeBytes(dir.filePath(u"oper.tx1"_s), "#A#\r\n");
        QVERIFY(QDir(dir.path()).mkdir(u"BAD"_s));
        writeBytes(dir.filePath(u"BAD/old.bad"_s), "older and longer content\r\n");
        const QString src = dir.filePath(source);
        // "<bare>" becomes a name with no folder, which resolves against the working directory.
        const QString dst = destination == u"<bare>"_s ? u"oper.car"_s : dir.filePath(destination);
        const QByteArray before = readBytes(src);

        QCOMPARE(core::SpostaFile(src, dst), ok);
        if (moved) {
            QVERIFY(!QFile::exists(src));
            QCOMPARE(readBytes(dst), before);
        } else {
            QCOMPARE(readBytes(src), before); // the source stays where it was
            // The bare name is relative to the working directory, so its absence is not checked.
            if (destination != u"<bare>"_s)
                QVERIFY(!QFile::exists(dst));
        }
    }
};
QD_TEST(TestProcessi)

#include "tst_processi.moc"
