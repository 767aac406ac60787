#include "TestDb.h"
#include "TestRegistry.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSmoke : public QObject {
    Q_OBJECT
private slots:
    // The real program, started offscreen in a ready program folder, reaches its main window.
    void finestraPrincipale() {
        const QString programma = QDir(qEnvironmentVariable("QD_PROGRAM_DIR")).filePath(u"qd58vrel"_s);
        if (!QFile::exists(programma))
            QSKIP("the program is not built");
        testsupport::TestDb db;
        QVERIFY(db.isValid());
        QVERIFY(db.insert(
            u"CorsiOper"_s,
            {{u"GrupOpe"_s, u"A"_s}, {u"Operatore"_s, 7}, {u"Denominazione"_s, u"FORMAZIONE EUROPA SRL"_s}}));
        QVERIFY(db.insert(u"Domande"_s, {{u"NumDoma"_s, 101},
                                         {u"GrupOpe"_s, u"A"_s},
                                         {u"Operatore"_s, 7},
                                         {u"DenominazioneOP"_s, u"FORMAZIONE EUROPA SRL"_s},
                                         {u"Domanda"_s, 1}}));
        const QDir cartella(db.folder());
        QVERIFY(QFile::copy(QDir(qEnvironmentVariable("QD_SOURCE_DIR")).filePath(u"dist/QD58VREL.INI"_s),
                            cartella.filePath(u"QD58VREL.INI"_s)));
        QFile::setPermissions(cartella.filePath(u"QD58VREL.INI"_s), QFile::ReadOwner | QFile::WriteOwner);
        core::IniFile ini(db.folder());
        ini.setNomeFile(cartella.filePath(u"QD58VREL.INI"_s));
        ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
        ini.scrivi(u"Installazione"_s, u"Versione"_s, u"SERVER"_s);
        ini.scrivi(u"BaseDati"_s, u"Database"_s, db.path());
        ini.scrivi(u"BaseDati"_s, u"NFileDB"_s, u"QD58VREL.db"_s);
        ini.scrivi(u"BaseDati"_s, u"NumDoma"_s, u"101"_s);
        cartella.mkpath(u"help"_s);
        QVERIFY(QFile::copy(QDir(qEnvironmentVariable("QD_SOURCE_DIR")).filePath(u"help/indice.html"_s),
                            cartella.filePath(u"help/indice.html"_s)));

        const QString png = QDir(qEnvironmentVariable("QD_BINARY_DIR")).filePath(u"smoke_main.png"_s);
        QFile::remove(png);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"QD58VREL_CARTELLA"_s, db.folder());
        env.insert(u"QD58VREL_UTENTE"_s, cartella.filePath(u"utente.ini"_s));
        env.insert(u"QD58VREL_SCHERMATA"_s, png);
        p.setProcessEnvironment(env);
        p.start(programma, {});
        QVERIFY(p.waitForFinished(60000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(out.contains(u"QD58VREL main \"QD58VREL - Ver. "_s), qPrintable(out));
        QVERIFY2(out.contains(u" ***SERVER***\""_s), qPrintable(out));
        const QImage img(png);
        QVERIFY(!img.isNull());
        QVERIFY(img.width() > 600 && img.height() > 400);
        // The exit of a SERVER took its rotating copy.
        QVERIFY(cartella.exists(u"backup.001"_s));
    }
};
QD_TEST(TestSmoke)

#include "tst_smoke.moc"
