// kill -9 at random moments of a bundle split, a backup, an exit copy, a restore and a database
// update: what is left behind is always the old file or the new one, whole, and never a damaged
// copy taken for good. What killed writes leave beside their files is removed later; a file put in
// place by a rename is flushed to disk with its folder, for a power loss.
#include "ScriptedUi.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "TestWidgets.h"
#include "app/CopiaDiRiserva.h"
#include "app/frmBackup.h"
#include "core/AppState.h"
#include "core/Cancelletto.h"
#include "core/IniFile.h"
#include "core/Services.h"
#include "data/Connessione.h"
#include "data/DE.h"
#include "data/SafetyCopy.h"
#include "data/Schema.h"
#include "import/Avvio.h"
#include "import/NotaAggiornamento.h"
#include "import/mdAggiornaDB.h"
#include "platform/files/ScritturaSicura.h"
#include "platform/files/TextFile.h"
#include "platform/files/Zip.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include <csignal>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// How long each test goes on killing; the whole file stays within a few seconds.
constexpr int DurataMs = 1200;

// Runs lavoro over and over in a child process and kills it with SIGKILL after dopoMs.
void interrompi(const std::function<void(int)>& lavoro, int dopoMs) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (int giro = 0;; ++giro)
            lavoro(giro);
    }
    QVERIFY(pid > 0);
    ::usleep(useconds_t(dopoMs) * 1000);
    ::kill(pid, SIGKILL);
    int stato = 0;
    ::waitpid(pid, &stato, 0);
    QVERIFY(WIFSIGNALED(stato));
}

// Runs lavoro in a child process that stops, alive, just before it writes into `ferma` past `dopo`
// bytes. The child's pid once it stands there; -1 when it never got there.
pid_t fermoPrimaDi(const QString& ferma, qint64 dopo, const std::function<void()>& lavoro) {
    int tubo[2];
    if (::pipe(tubo) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tubo[0]);
        // Names of its own for its temporary files, not those the next child would draw too.
        QRandomGenerator::global()->discard(quint64(::getpid()) * 100);
        files::impostaGuastoScrittura([&](const QString& destinazione, qint64 scritti) {
            if (destinazione == ferma && scritti > dopo) {
                if (::write(tubo[1], "x", 1) == 1)
                    for (;;)
                        ::pause();
            }
            return 0;
        });
        lavoro();
        ::_exit(0);
    }
    ::close(tubo[1]);
    pollfd attesa{tubo[0], POLLIN, 0};
    char c = 0;
    const bool fermo = pid > 0 && ::poll(&attesa, 1, 30000) == 1 && ::read(tubo[0], &c, 1) == 1;
    ::close(tubo[0]);
    if (pid > 0 && !fermo) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

void uccidi(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// The files of a folder, hidden ones included, sorted, but for the lock file of the database.
QStringList fileDi(const QString& cartella) {
    QStringList f = QDir(cartella).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    f.removeIf([](const QString& n) { return n.endsWith(u"-lock"_s); });
    return f;
}

// Those of `dopo` that are not in `prima`.
QStringList nuovi(const QStringList& prima, const QStringList& dopo) {
    QStringList n = dopo;
    n.removeIf([&prima](const QString& f) { return prima.contains(f); });
    return n;
}

// The file a name leads to, by its number on the disk; 0 when there is none.
ino_t inode(const QString& percorso) {
    struct stat st {};
    return ::stat(QFile::encodeName(percorso).constData(), &st) == 0 ? st.st_ino : 0;
}

bool invecchia(const QString& percorso, int secondi) {
    QFile f(percorso);
    return f.open(QIODevice::ReadWrite) &&
           f.setFileTime(QDateTime::currentDateTime().addSecs(-secondi), QFileDevice::FileModificationTime);
}

// -1 when the file is no sound database; else its rows of Domande.
int domandeSeIntegro(const QString& path) {
    const QString nome = u"interruzioni_verifica"_s;
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, nome);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        QSqlQuery q(db);
        if (db.open() && q.exec(u"PRAGMA integrity_check"_s) && q.next() && q.value(0).toString() == u"ok" &&
            q.exec(u"SELECT count(*) FROM Domande"_s) && q.next())
            n = q.value(0).toInt();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return n;
}

// A bundle of the files f0..f4, each of many lines marked with the version.
QByteArray pacchetto(char versione, QList<QByteArray>& contenuti) {
    QByteArray b;
    contenuti.clear();
    for (int f = 0; f < 5; ++f) {
        QByteArray c;
        for (int r = 0; r < 3000; ++r)
            c += "#" + QByteArray(1, versione) + "#,#" + QByteArray::number(r) +
                 "#,#riga di prova del pacchetto#\r\n";
        contenuti << c;
        b += "f" + QByteArray::number(f) + ".tx1\r\n" + c + "EOF\r\n";
    }
    return b;
}

int casuale(int da, int a) {
    return int(QRandomGenerator::global()->bounded(da, a));
}

// The program on a SERVER installation's folder, up to its connection.
struct Programma {
    explicit Programma(const QString& cartella) {
        ini.setNomeFile(cartella + u"/QD58VREL.INI"_s);
        stato.PercorsoProgramma = cartella + u'/';
        stato.TipoInstallazione = u"StandAlone"_s;
        servizi.ui = &ui;
        servizi.FileINI = &ini;
        servizi.de = &de;
    }
    bool avvia() { return data::Inizializza(stato, servizi); }
    db::Value valore(const QString& sql) { return de.CorsiDB().scalar(sql); }

    core::IniFile ini;
    testsupport::ScriptedUi ui;
    data::DE de;
    core::AppState stato;
    core::Services servizi;
};

// The settings of a SERVER installation whose program folder holds the database.
void scriviImpostazioni(const QString& cartella, const QString& database) {
    core::IniFile ini;
    ini.setNomeFile(cartella + u"/QD58VREL.INI"_s);
    ini.scrivi(u"Installazione"_s, u"Tipo"_s, u"StandAlone"_s);
    ini.scrivi(u"Installazione"_s, u"PROVIDER"_s, u"QSQLITE"_s);
    ini.scrivi(u"BaseDati"_s, u"Database"_s, database);
    ini.scrivi(u"Help"_s, u"FILEHELP"_s, u"QD58VREL.INI"_s);
    ini.scrivi(u"CONNESSIONE"_s, u"NREG"_s, u"https://server.example/nreg.asp"_s);
}

constexpr int OperatoriPacchetto = 1500;

QString campi(const QStringList& c) {
    QStringList q;
    for (const QString& x : c)
        q << u'#' + x + u'#';
    return q.join(u',');
}

// A registry bundle whose every name ends with the version letter; each file appears whole at
// once, as a download leaves it.
void scriviPacchetto(const QString& cartella, QChar v) {
    QStringList oper, compo;
    for (int i = 0; i < OperatoriPacchetto; ++i) {
        const QString op = QString::number(10000 + i);
        oper << campi({u"D"_s, op, u"Operatore %1 %2"_s.arg(i).arg(v), u"PR"_s, u"CF"_s, u"Nome"_s,
                       u"Comune"_s, u"OV"_s, u"01011970"_s, u"OV"_s, u"123"_s, u"1999"_s, u"2"_s, u"PI"_s});
        compo << campi({u"D"_s, op, u"1"_s, u"SL"_s, u"Sede %1 %2"_s.arg(i).arg(v), u"900001"_s, u"12100"_s,
                        u"Via"_s, u"0123"_s, u"0123/456789"_s, u"0123"_s, u"0123/456790"_s, u"0"_s, u""_s,
                        u""_s, u"851"_s});
    }
    const QList<std::pair<QString, QStringList>> file = {
        {u"oper.tx1"_s, oper},
        {u"compo.tx1"_s, compo},
        {u"MacrocorsiProp.tx1"_s,
         {u"#D#,#10000#,#7000#,#P#,#1#,#0#,##,#7000#,#null#,#3.10IV.12#,#03#,#01#,#Corso "
          u"%1#,#PR-1#,#null#,#1#,"
          u"##,#null#,##,#12#,#N#"_s.arg(v)}},
        {u"MacrocorsiProtocollo.tx1"_s, {u"#D#,#10000#,#7000#,#PROT-%1#,#15/01/2026#,#1#"_s.arg(v)}},
        {u"ProgettiDetermina.tx1"_s, {u"#7000#,#DD %1#,#02/03/2026#"_s.arg(v)}},
        {u"MacrocorsiDestinatario.tx1"_s, {u"#D#,#10000#,#7000#,#170#"_s}},
        {u"MacrocorsiPropSpese.tx1"_s, {u"#7000#,#42#,#14#,#7000#,#275#,#null#,##,#null#,#2#"_s}},
    };
    for (const auto& [nome, righe] : file) {
        const QString p = QDir(cartella).filePath(nome);
        QVERIFY(files::writeLines(p + u".part"_s, righe));
        QVERIFY(::rename(QFile::encodeName(p + u".part"_s).constData(), QFile::encodeName(p).constData()) ==
                0);
    }
}

// The version every part of the registry holds: "X" before any update, else the letter of the
// bundle; anything else names the parts that disagree.
QString versione(Programma& p) {
    const QString o =
        p.valore(u"SELECT group_concat(DISTINCT substr(Denominazione, -1)) FROM CorsiOper"_s).toString();
    const QStringList parti = {
        p.valore(u"SELECT group_concat(DISTINCT substr(Denominazione, -1)) FROM CorsiCompo"_s).toString(),
        p.valore(u"SELECT group_concat(DISTINCT substr(Denominazione, -1)) FROM PromotoriSostenitori_Compo"_s)
            .toString(),
        p.valore(u"SELECT group_concat(DISTINCT substr(DenCorso, -1)) FROM MacrocorsiProp"_s).toString(),
        p.valore(u"SELECT substr(NumDetermina, -1) FROM MacrocorsiProp"_s).toString(),
        p.valore(u"SELECT substr(DenominazioneOp, -1) || substr(DenominazioneSL, -1) FROM Domande"_s)
            .toString(),
        p.valore(u"SELECT count(*) FROM CorsiOper"_s).toString()};
    const QStringList attese = o == u"X"_s
                                   ? QStringList{{}, {}, {}, {}, u"XX"_s, u"1"_s}
                                   : QStringList{o, o, o, o, o + o, QString::number(OperatoriPacchetto)};
    return parti == attese ? o : o + u": "_s + parti.join(u" | "_s);
}

} // namespace

class TestInterruzioni : public QObject {
    Q_OBJECT
private slots:
    void bundleSplit() {
        QTemporaryDir dir;
        QList<QByteArray> a, b;
        writeBytes(dir.filePath(u"$a.tx1"_s), pacchetto('A', a));
        writeBytes(dir.filePath(u"$b.tx1"_s), pacchetto('B', b));
        const QStringList nomi{u"f0.tx1"_s, u"f1.tx1"_s, u"f2.tx1"_s, u"f3.tx1"_s, u"f4.tx1"_s};
        QElapsedTimer tempo;
        tempo.start();
        int interruzioni = 0;
        while (tempo.elapsed() < DurataMs) {
            interrompi(
                [&](int giro) {
                    core::SeparaFileDati(dir.path(), giro % 2 ? u"$b.tx1"_s : u"$a.tx1"_s, nomi);
                },
                casuale(1, 40));
            ++interruzioni;
            for (int f = 0; f < nomi.size(); ++f) {
                const QString p = dir.filePath(nomi[f]);
                if (!QFile::exists(p))
                    continue;
                const QByteArray c = readBytes(p);
                QVERIFY2(c == a[f] || c == b[f],
                         qPrintable(nomi[f] + u" is cut short after %1 kills"_s.arg(interruzioni)));
            }
        }
        // The next split clears what the killed ones left.
        QVERIFY(core::SeparaFileDati(dir.path(), u"$a.tx1"_s, nomi).ok);
        QVERIFY(QDir(dir.path()).entryList({u".scarico*"_s}, QDir::Files | QDir::Hidden).isEmpty());
        for (int f = 0; f < nomi.size(); ++f)
            QCOMPARE(readBytes(dir.filePath(nomi[f])), a[f]);
    }

    void backupAndExitCopy() {
        testsupport::TestDb db;
        QVERIFY(
            db.exec(u"INSERT INTO Domande (NumDoma) SELECT i FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                    u"ALL SELECT i + 1 FROM n WHERE i < 2000) SELECT i FROM n)"_s));
        QTemporaryDir archivi;
        const QString archivio = archivi.filePath(u"copia.zip"_s);
        const QString estratto = archivi.filePath(u"estratto.db"_s);
        QElapsedTimer tempo;
        tempo.start();
        while (tempo.elapsed() < DurataMs) {
            interrompi(
                [&](int giro) {
                    if (giro % 2)
                        app::CopiaDiRiserva(archivi.path(), db.path());
                    else
                        app::EseguiBackup(db.path(), archivio);
                },
                casuale(1, 60));
            if (QFile::exists(archivio)) {
                QVERIFY(files::unzipEntry(archivio, u"QD58VREL.db"_s, estratto));
                QCOMPARE(domandeSeIntegro(estratto), 2000);
            }
            for (const QString& copia : {u"backup.001"_s, u"backup.002"_s, u"backup.003"_s})
                if (QFile::exists(archivi.filePath(copia)))
                    QCOMPARE(domandeSeIntegro(archivi.filePath(copia)), 2000);
        }
        QVERIFY(app::CopiaDiRiserva(archivi.path(), db.path()).ok);
        QVERIFY(app::EseguiBackup(db.path(), archivio).ok);
        // Nothing the killed ones left stays behind.
        const QRegularExpression nostri(u"^(copia\\.zip|estratto\\.db|backup\\.00[123]|00[123]\\.lst)$"_s);
        for (const QString& f : fileDi(archivi.path()))
            QVERIFY2(nostri.match(f).hasMatch(), qPrintable(f));
    }

    // A backup killed while it writes the archive leaves its copy of the database and the unfinished
    // archive: the next backup removes them, with the journal of the copy and the temporary archives
    // of earlier versions, but neither what a backup still running works on nor any file whose name
    // only looks alike.
    void leftoversOfAKilledBackup() {
        testsupport::TestDb db;
        QVERIFY(
            db.exec(u"INSERT INTO Domande (NumDoma, DenominazioneOp) SELECT i, 'Operatore ' || (i * 7919 "
                    u"% 10007) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                    u"i < 2000) SELECT i FROM n)"_s));
        QTemporaryDir archivi;
        const QString archivio = archivi.filePath(u"copia.zip"_s);
        const pid_t ucciso = fermoPrimaDi(archivio, 1024, [&] { app::EseguiBackup(db.path(), archivio); });
        QVERIFY(ucciso > 0);
        uccidi(ucciso);
        const QStringList lasciati = fileDi(archivi.path());
        QCOMPARE(lasciati.size(), 2);
        QVERIFY2(QRegularExpression(u"^\\.copia-[A-Za-z0-9]{6}$"_s).match(lasciati[0]).hasMatch(),
                 qPrintable(lasciati[0]));
        QVERIFY2(
            QRegularExpression(u"^copia\\.zip\\.parziale-[A-Za-z0-9]{6}$"_s).match(lasciati[1]).hasMatch(),
            qPrintable(lasciati[1]));
        writeBytes(archivi.filePath(lasciati[0] + u"-journal"_s), "giornale della copia");
        for (const QString& f : {u".zipAb12Cd"_s, u".zipAb12Cd.Ef34Gh"_s})
            writeBytes(archivi.filePath(f), "archivio di una versione precedente");
        const QStringList simili = {
            u".copia-Ab12"_s, u".copia-Ab12Cd.bak"_s,         u".zipAb12Cd.Ef34G"_s,
            u"zipAb12Cd"_s,   u"copia.zip.parziale-Ab_12C"_s, u"QD58VREL.db-journal"_s,
            u".recupero"_s};
        for (const QString& f : simili)
            writeBytes(archivi.filePath(f), "di qualcun altro");

        const QString altro = archivi.filePath(u"altro.zip"_s);
        const QStringList prima = fileDi(archivi.path());
        const pid_t vivo = fermoPrimaDi(altro, 1024, [&] { app::EseguiBackup(db.path(), altro); });
        QVERIFY(vivo > 0);
        auto ferma = qScopeGuard([vivo] { uccidi(vivo); });
        QStringList suoi = nuovi(prima, fileDi(archivi.path()));
        QCOMPARE(suoi.size(), 2);
        suoi << suoi.filter(u".copia-"_s).first() + u"-journal"_s;
        writeBytes(archivi.filePath(suoi.last()), "giornale della copia in corso");

        QVERIFY(app::EseguiBackup(db.path(), archivio).ok);
        QStringList attesi = simili + suoi + QStringList{u"copia.zip"_s};
        attesi.sort();
        QCOMPARE(fileDi(archivi.path()), attesi);

        ferma.dismiss();
        uccidi(vivo);
        QVERIFY(app::EseguiBackup(db.path(), archivio).ok);
        attesi = simili + QStringList{u"copia.zip"_s};
        attesi.sort();
        QCOMPARE(fileDi(archivi.path()), attesi);
    }

    // A restore killed while it keeps a copy of the current database leaves that copy unfinished in
    // BackupDB and its extract beside the database: the next restore or the start-up removes both,
    // but not the files of a backup still running in the database's folder, though nobody holds the
    // database.
    void leftoversOfAKilledRestore_data() {
        QTest::addColumn<bool>("avvio");
        QTest::newRow("next restore") << false;
        QTest::newRow("start-up") << true;
    }
    void leftoversOfAKilledRestore() {
        QFETCH(bool, avvio);
        testsupport::TestDb db;
        QVERIFY(
            db.exec(u"INSERT INTO Domande (NumDoma, DenominazioneOp) SELECT i, 'Operatore ' || (i * 7919 "
                    u"% 10007) FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE "
                    u"i < 2000) SELECT i FROM n)"_s));
        {
            QSqlDatabase d = db.database();
            d.close();
        }
        const QString cartella = db.folder();
        scriviImpostazioni(cartella, db.path());
        QTemporaryDir archivi;
        const QString archivio = archivi.filePath(u"copia.zip"_s);
        QVERIFY(app::EseguiBackup(db.path(), archivio).ok);
        const QString backupDB = cartella + u"/BackupDB"_s;
        const QString copia = QDir(backupDB).filePath(u"QD58VREL.db"_s);

        const QStringList prima = fileDi(cartella);
        const pid_t ucciso =
            fermoPrimaDi(copia, 0, [&] { app::EseguiRecupero(archivio, db.path(), backupDB); });
        QVERIFY(ucciso > 0);
        uccidi(ucciso);
        const QStringList estratto = nuovi(prima, fileDi(cartella));
        QCOMPARE(estratto.size(), 1);
        QVERIFY2(estratto[0].startsWith(u".recupero"_s), qPrintable(estratto[0]));
        QCOMPARE(fileDi(backupDB).size(), 1);
        QVERIFY(fileDi(backupDB)[0].startsWith(u"QD58VREL.db.parziale-"_s));

        const QString salvataggio = QDir(cartella).filePath(u"salvataggio.zip"_s);
        const QStringList primaDelVivo = fileDi(cartella);
        const pid_t vivo =
            fermoPrimaDi(salvataggio, 1024, [&] { app::EseguiBackup(db.path(), salvataggio); });
        QVERIFY(vivo > 0);
        auto ferma = qScopeGuard([vivo] { uccidi(vivo); });
        const QStringList suoi = nuovi(primaDelVivo, fileDi(cartella));
        QCOMPARE(suoi.size(), 2);

        if (avvio) {
            Programma p(cartella);
            QVERIFY2(p.avvia(), qPrintable(p.ui.shownTexts().join(u'\n')));
        } else {
            const app::RisultatoRecupero r = app::EseguiRecupero(archivio, db.path(), backupDB);
            QVERIFY2(r.esito == app::EsitoRecupero::Ok, qPrintable(r.dettaglio));
        }
        const QStringList restano = fileDi(cartella);
        QVERIFY2(!restano.contains(estratto[0]), qPrintable(restano.join(u' ')));
        for (const QString& f : suoi)
            QVERIFY2(restano.contains(f), qPrintable(f));
        QCOMPARE(fileDi(backupDB), avvio ? QStringList() : QStringList{u"QD58VREL.db"_s});
    }

    void restore() {
        testsupport::TestDb db;
        QTemporaryDir archivi;
        const QString vecchio = archivi.filePath(u"vecchio.zip"_s);
        const QString nuovo = archivi.filePath(u"nuovo.zip"_s);
        QVERIFY(db.exec(u"INSERT INTO Domande (NumDoma) VALUES (1)"_s));
        QVERIFY(app::EseguiBackup(db.path(), vecchio).ok);
        QVERIFY(
            db.exec(u"INSERT INTO Domande (NumDoma) SELECT i FROM (WITH RECURSIVE n(i) AS (SELECT 2 UNION "
                    u"ALL SELECT i + 1 FROM n WHERE i < 2000) SELECT i FROM n)"_s));
        QVERIFY(app::EseguiBackup(db.path(), nuovo).ok);
        {
            QSqlDatabase d = db.database();
            d.close();
        }
        QElapsedTimer tempo;
        tempo.start();
        while (tempo.elapsed() < DurataMs) {
            interrompi([&](int giro) { app::EseguiRecupero(giro % 2 ? nuovo : vecchio, db.path(), {}); },
                       casuale(1, 60));
            const int n = domandeSeIntegro(db.path());
            QVERIFY2(n == 1 || n == 2000, qPrintable(QString::number(n)));
        }
        QVERIFY(app::EseguiRecupero(vecchio, db.path(), {}).esito == app::EsitoRecupero::Ok);
        QCOMPARE(domandeSeIntegro(db.path()), 1);
        QStringList resti = QDir(db.folder()).entryList(QDir::Files | QDir::Hidden);
        resti.removeIf([](const QString& n) { return n.endsWith(u"-lock"_s); });
        QCOMPARE(resti, QStringList{u"QD58VREL.db"_s});
    }

    // An update killed anywhere leaves the registry, the projects and the applications all as
    // before it or all as after it; the next start says when one was left unfinished and leaves
    // neither its note nor its safety copy behind.
    void databaseUpdate() {
        testsupport::TestDb db;
        QVERIFY(db.insert(u"CorsiOper", {{u"GrupOpe", u"D"},
                                         {u"Operatore", 10000},
                                         {u"Denominazione", u"Operatore 0 X"},
                                         {u"Corrispondenza", 0}}));
        QVERIFY(db.insert(u"Domande", {{u"NumDoma", 1},
                                       {u"GrupOpe", u"D"},
                                       {u"Operatore", 10000},
                                       {u"Componente", 1},
                                       {u"DenominazioneOp", u"Operatore 0 X"},
                                       {u"DenominazioneSL", u"Sede 0 X"},
                                       {u"DomandaStampata", 0}}));
        {
            QSqlDatabase d = db.database();
            d.close();
        }
        const QString cartella = db.folder();
        scriviImpostazioni(cartella, db.path());
        const QString server = u"QD58VREL ***SERVER***"_s;
        const QString bak = db.path() + u"_BAK"_s;
        {
            Programma p(cartella);
            QVERIFY2(p.avvia(), qPrintable(p.ui.shownTexts().join(u'\n')));
            QCOMPARE(versione(p), u"X"_s);
        }

        // How long one whole update takes here, so that the kills fall inside one.
        QElapsedTimer tempo;
        tempo.start();
        int durata = 0;
        {
            Programma p(cartella);
            QVERIFY2(p.avvia(), qPrintable(p.ui.shownTexts().join(u'\n')));
            scriviPacchetto(cartella, u'A');
            const qint64 inizio = tempo.elapsed();
            QCOMPARE(import::AvviaAggiornamentoBaseDati(p.stato, p.servizi, server),
                     import::EsitoAggiornamento::Riuscito);
            durata = int(tempo.elapsed() - inizio);
            QCOMPARE(versione(p), u"A"_s);
        }

        int incompiuti = 0;
        int interruzioni = 0;
        tempo.restart();
        while (tempo.elapsed() < 4000 && interruzioni < 25) {
            std::unique_ptr<Programma> figlio;
            interrompi(
                [&](int giro) {
                    if (!figlio) {
                        figlio = std::make_unique<Programma>(cartella);
                        if (!figlio->avvia())
                            ::_exit(1);
                    }
                    scriviPacchetto(cartella, giro % 2 ? u'A' : u'B');
                    import::AvviaAggiornamentoBaseDati(figlio->stato, figlio->servizi, server);
                },
                casuale(1, durata * 3 / 2 + 2));
            ++interruzioni;

            // The next start.
            Programma p(cartella);
            QVERIFY2(p.avvia(), qPrintable(p.ui.shownTexts().join(u'\n')));
            QVERIFY(import::AggiornaTabelleDecodifica(p.stato, p.servizi, nullptr));
            for (const QString& testo : p.ui.shownTexts()) {
                QVERIFY2(testo.startsWith(u"L'aggiornamento della base dati iniziato il "_s),
                         qPrintable(testo));
                if (testo.contains(u"non è stato completato"_s))
                    ++incompiuti;
            }
            const QString v = versione(p);
            QVERIFY2(v == u"A"_s || v == u"B"_s, qPrintable(u"after %1 kills: "_s.arg(interruzioni) + v));
            QCOMPARE(import::LeggiNotaAggiornamento(p.de.CorsiDB()).stato, import::StatoNota::Nessuna);
            QVERIFY(!QFile::exists(bak));
        }
        qInfo("%d kills, %d inside an update of %d ms", interruzioni, incompiuti, durata);

        Programma p(cartella);
        QVERIFY2(p.avvia(), qPrintable(p.ui.shownTexts().join(u'\n')));
        scriviPacchetto(cartella, u'B');
        QCOMPARE(import::AvviaAggiornamentoBaseDati(p.stato, p.servizi, server),
                 import::EsitoAggiornamento::Riuscito);
        QCOMPARE(versione(p), u"B"_s);
    }

    // A settings write killed halfway leaves its temporary file beside the settings file: the next
    // start, or the next backup, removes it, and the temporary files that earlier versions left
    // there over an hour ago; never the one of a write still running, the user settings' own files
    // or a file whose name only looks alike. The database lives elsewhere, so that only the
    // settings file's folder is at stake.
    void leftoversOfAKilledSettingsWrite_data() {
        QTest::addColumn<bool>("avvio");
        QTest::addColumn<bool>("copiaVecchia"); // the user's copy beside the settings is two hours old
        QTest::newRow("start-up, the user's new copy") << true << false;
        QTest::newRow("start-up, the user's old copy") << true << true;
        QTest::newRow("backup, the user's new copy") << false << false;
        QTest::newRow("backup, the user's old copy") << false << true;
    }
    void leftoversOfAKilledSettingsWrite() {
        QFETCH(bool, avvio);
        QFETCH(bool, copiaVecchia);
        testsupport::TestDb db;
        {
            QSqlDatabase d = db.database();
            d.close();
        }
        QTemporaryDir programma;
        QTemporaryDir archivi;
        const QString cartella = programma.path();
        scriviImpostazioni(cartella, db.path());
        const QString ini = cartella + u"/QD58VREL.INI"_s;
        const QByteArray impostazioni = readBytes(ini);
        const auto scrivi = [&ini] {
            core::IniFile f;
            f.setNomeFile(ini);
            f.scrivi(u"BaseDati"_s, u"FileBackup"_s, u"/altrove/copia.zip"_s);
        };
        const auto rimuovi = [&] {
            if (avvio) {
                Programma p(cartella);
                QVERIFY2(p.avvia(), qPrintable(p.ui.shownTexts().join(u'\n')));
                return;
            }
            core::AppState stato;
            stato.PercorsoProgramma = cartella + u'/';
            core::IniFile f;
            f.setNomeFile(ini);
            testsupport::ScriptedUi ui;
            core::Services servizi;
            servizi.ui = &ui;
            servizi.FileINI = &f;
            app::frmBackup w(stato, servizi);
            w.show();
            child<QLineEdit>(w, u"txtFileBak")->setText(archivi.filePath(u"copia.zip"_s));
            ui.expectBox(u"Backup eseguito con successo."_s, {}, ui::Answer::Ok, ui::Buttons::Ok,
                         ui::Icon::Information);
            click(w, u"cmdConfermaBak");
            QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
        };

        const QStringList prima = fileDi(cartella);
        const pid_t ucciso = fermoPrimaDi(ini, 0, scrivi);
        QVERIFY2(ucciso > 0, "the settings file is not written through a temporary file marked as in use");
        uccidi(ucciso);
        const QStringList lasciati = nuovi(prima, fileDi(cartella));
        QCOMPARE(lasciati.size(), 1);
        QVERIFY2(
            QRegularExpression(u"^QD58VREL\\.INI\\.parziale-[A-Za-z0-9]{6}$"_s).match(lasciati[0]).hasMatch(),
            qPrintable(lasciati[0]));
        QCOMPARE(readBytes(ini), impostazioni);

        // Only the program's own temporary name is a leftover: a file of any other name beside the
        // settings may be the user's, whatever its age, and an earlier version's stays too.
        const QStringList simili = {u"QD58VREL.INI.backup"_s,
                                    u"QD58VREL.INI.Xy34Zw"_s,
                                    u"QD58VREL.INI.Qw56Er"_s,
                                    u"QD58VREL.INI.parziale-Ab12"_s,
                                    u"QD58VREL.INI.parziale-Ab12Cd.bak"_s,
                                    u"QD58VREL.INI.bak"_s,
                                    u"XQD58VREL.INI.parziale-Ab12Cd"_s,
                                    u"QD58VREL.INI.Ab12C"_s,
                                    u"utente.ini.Ab12Cd"_s,
                                    u"utente.ini.lock"_s};
        for (const QString& f : simili)
            writeBytes(cartella + u'/' + f, "di qualcun altro");
        QVERIFY(invecchia(cartella + u"/utente.ini.Ab12Cd"_s, 7200));
        QVERIFY(invecchia(cartella + u"/QD58VREL.INI.Xy34Zw"_s, 7200));
        if (copiaVecchia)
            QVERIFY(invecchia(cartella + u"/QD58VREL.INI.backup"_s, 7200));

        // A write still running that holds no lock of the settings (which would hold up those of the
        // start-up and of the backup until it ends): its temporary file stays all the same.
        const QStringList primaDelVivo = fileDi(cartella);
        const pid_t vivo = fermoPrimaDi(ini, 0, [&ini] { files::writeLines(ini, {u"[BaseDati]"_s}); });
        QVERIFY(vivo > 0);
        auto ferma = qScopeGuard([vivo] { uccidi(vivo); });
        const QStringList suo = nuovi(primaDelVivo, fileDi(cartella));
        QCOMPARE(suo.size(), 1);

        rimuovi();
        QStringList attesi = prima + simili + suo;
        attesi.sort();
        QCOMPARE(fileDi(cartella), attesi);
        core::IniFile letto;
        letto.setNomeFile(ini);
        QCOMPARE(letto.leggi(u"BaseDati"_s, u"FileBackup"_s, u"-"_s),
                 avvio ? u"-"_s : archivi.filePath(u"copia.zip"_s));

        ferma.dismiss();
        uccidi(vivo);
        rimuovi();
        attesi = prima + simili;
        attesi.sort();
        QCOMPARE(fileDi(cartella), attesi);
    }

    // Each rename that puts a file in place is followed by a flush of its folder, so that after a
    // power loss the name does not lead back to the old file, or to none.
    void renamesIntoPlaceReachTheDisk_data() {
        QTest::addColumn<QString>("operazione");
        for (const char* o :
             {"restore", "consistent copy", "safety copy put back", "bundle split", "new database"})
            QTest::newRow(o) << QString::fromLatin1(o);
    }
    void renamesIntoPlaceReachTheDisk() {
        QFETCH(QString, operazione);
        testsupport::TestDb db;
        QVERIFY(db.insert(u"Domande"_s, {{u"NumDoma"_s, 1}}));
        {
            QSqlDatabase d = db.database();
            d.close();
        }
        QTemporaryDir altra;
        // The name whose file the operation puts in place, and what each flush of a folder found there.
        QString destinazione;
        QList<std::pair<QString, ino_t>> flush;
        files::impostaOsservaSincronia([&](const QString& cartella) {
            flush << std::pair{QFileInfo(cartella).canonicalFilePath(), inode(destinazione)};
        });
        const auto basta = qScopeGuard([] { files::impostaOsservaSincronia({}); });
        if (operazione == u"restore") {
            const QString archivio = altra.filePath(u"copia.zip"_s);
            QVERIFY(app::EseguiBackup(db.path(), archivio).ok);
            destinazione = db.path();
            const app::RisultatoRecupero r = app::EseguiRecupero(archivio, db.path(), {});
            QVERIFY2(r.esito == app::EsitoRecupero::Ok, qPrintable(r.dettaglio));
        } else if (operazione == u"consistent copy") {
            destinazione = altra.filePath(u"copia.db"_s);
            writeBytes(destinazione, "copia precedente");
            QVERIFY(data::CopiaCoerente(db.path(), destinazione).ok());
        } else if (operazione == u"safety copy put back") {
            scriviImpostazioni(db.folder(), db.path());
            Programma p(db.folder());
            QVERIFY2(p.avvia(), qPrintable(p.ui.shownTexts().join(u'\n')));
            QVERIFY(data::Crea_DB_Backup(p.stato, p.servizi, db.path()).ok);
            destinazione = db.path();
            QVERIFY(data::Ripristina_DB_Backup(p.stato, p.servizi, db.path()).ok);
        } else if (operazione == u"bundle split") {
            writeBytes(altra.filePath(u"$a.tx1"_s), "f0.tx1\r\n#riga nuova#\r\nEOF\r\n");
            destinazione = altra.filePath(u"f0.tx1"_s);
            writeBytes(destinazione, "#riga vecchia#\r\n");
            QVERIFY(core::SeparaFileDati(altra.path(), u"$a.tx1"_s, {u"f0.tx1"_s}).ok);
            QCOMPARE(readBytes(destinazione), QByteArray("#riga nuova#\r\n"));
        } else {
            destinazione = altra.filePath(u"nuova.db"_s);
            QVERIFY(data::schema::createEmptyDatabase(destinazione));
        }
        const std::pair<QString, ino_t> inPosto{QFileInfo(destinazione).canonicalPath(), inode(destinazione)};
        QVERIFY(inPosto.second != 0);
        QVERIFY2(flush.contains(inPosto), qPrintable(destinazione + u" is not flushed once in place"_s));
    }
};
QD_TEST(TestInterruzioni)

#include "tst_interruzioni.moc"
