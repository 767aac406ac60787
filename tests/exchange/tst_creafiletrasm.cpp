/*
 * Checks the text helpers that write numbers into the transmission file under an Italian default
 * locale, then the writer mdCreaFileTrasm on a filled test database. BancoCreazione wraps the
 * scripted UI in UiConGancio so a test can change the database while a message box is up. It also
 * builds the writer over the database's folder with a fixed date and sender, and reads the written
 * file back line by line. Each creation test fills the database with riempi and may damage it with
 * SQL. It then queues the expected boxes, calls CreaFile, and checks the result, the boxes shown
 * and which files were left.
 */
#include "DomandaDiProva.h"
#include "ScriptedUi.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "TestRegistry.h"
#include "exchange/mdCreaFileTrasm.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTest>
#include <limits>

using namespace Qt::StringLiterals;
using testsupport::riempi;
using testsupport::riempiDomanda;
using testsupport::ScriptedUi;
using testsupport::TestDb;

namespace {

// Reference files are looked up under tests/exchange/trasm of the source tree named by
// QD_SOURCE_DIR, or of the compiled-in fallback when the variable is unset.
QString cartellaDati() {
    return QDir(qEnvironmentVariable("QD_SOURCE_DIR", QStringLiteral(QD_SOURCE_DIR_FALLBACK)))
        .filePath(u"tests/exchange/trasm"_s);
}

// The scripted Ui, with a hook that runs when a box is shown (to change the data meanwhile).
class UiConGancio final : public ui::Ui {
public:
    explicit UiConGancio(ScriptedUi& s)
        : m_s(s) {}
    // Empty unless a test sets it. When set, it runs with the box text before the scripted answer
    // is taken, so the changes it makes are seen by whatever the writer does after the answer.
    std::function<void(const QString&)> gancio;

    // Only msgBox adds behaviour; every other call passes straight through to the scripted UI.
    ui::Answer msgBox(const QString& text, ui::Buttons buttons, ui::Icon icon,
                      const ui::Title& title) override {
        if (gancio)
            gancio(text);
        return m_s.msgBox(text, buttons, icon, title);
    }
    std::optional<QString> inputBox(const QString& p, const QString& t, const QString& d) override {
        return m_s.inputBox(p, t, d);
    }
    QString openFileName(const QString& t, const QString& s, const QString& f) override {
        return m_s.openFileName(t, s, f);
    }
    QString saveFileName(const QString& t, const QString& s, const QString& f) override {
        return m_s.saveFileName(t, s, f);
    }
    int showModal(QDialog* d) override { return m_s.showModal(d); }
    void setWaitCursor(bool on) override { m_s.setWaitCursor(on); }
    void beep() override { m_s.beep(); }
    void processEvents() override { m_s.processEvents(); }
    bool openDocument(const QString& p) override { return m_s.openDocument(p); }
    void showHelp(int c) override { m_s.showHelp(c); }
    bool showLog(const QString& p) override { return m_s.showLog(p); }

private:
    // Held by reference, so the ScriptedUi must outlive this object; BancoCreazione declares ui
    // before uiGancio for that reason.
    ScriptedUi& m_s;
};

// A test database with its connection and the writer over the database's folder.
struct BancoCreazione {
    TestDb t;
    // Members are built in declaration order, so t, cn and uiGancio exist before scrittore takes
    // them in the constructor.
    db::Connection cn;
    ScriptedUi ui;
    UiConGancio uiGancio{ui};
    exchange::mdCreaFileTrasm scrittore;

    // debug is passed on to the writer, which then adds the DEBUG_ prefix to the file name and
    // offers retries on failure.
    explicit BancoCreazione(bool debug = false)
        : scrittore(uiGancio, cn, t.folder(), debug) {
        // A fixed date keeps the written file comparable with the reference file byte for byte.
        scrittore.impostaData(QDate(2019, 3, 15));
        scrittore.EmailMittente = u"m.rossi@ditta.it"_s;
    }
    // False when the test database is not valid or cannot be opened in shared mode.
    bool apri() { return t.isValid() && cn.open(t.path(), db::Connection::Mode::Shared).ok(); }
    QString percorso(const QString& nome) const { return QDir(t.folder()).filePath(nome); }
    // The files the creations left in the folder (the database aside).
    QStringList fileLasciati() const {
        QStringList l = QDir(t.folder()).entryList(QDir::Files);
        // Every name starting with QD58VREL.db is dropped, so files sitting beside the database
        // are left out too.
        l.removeIf([](const QString& f) { return f.startsWith(u"QD58VREL.db"_s); });
        return l;
    }
    QList<QByteArray> righe(const QString& nome) const {
        QList<QByteArray> r = testsupport::readBytes(percorso(nome)).split('\n');
        // The file ends with a newline, so the split leaves an empty last element, which is
        // removed. Each line keeps its CR, as in #EOF#\r.
        r.removeLast();
        return r;
    }
};

} // namespace

class TestTestiNumerici : public QObject {
    Q_OBJECT
private slots:
    // The texts keep their point whatever the user's locale.
    void initTestCase() {
        // The locale in force is saved so cleanupTestCase can restore it for later test classes.
        m_prima = QLocale();
        // An Italian default writes a decimal comma, so any helper that formatted through the
        // locale would fail these rows.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    }
    void cleanupTestCase() { QLocale::setDefault(m_prima); }

    void virgolaInPunto_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("decimal comma") << u"12,5"_s << u"12.5"_s;
        QTest::newRow("amount") << u"1234,50"_s << u"1234.50"_s;
        QTest::newRow("no comma") << u"7"_s << u"7"_s;
        // Only the first comma becomes a point: 1,2,3 gives 1.2,3.
        QTest::newRow("only the first") << u"1,2,3"_s << u"1.2,3"_s;
        // A comma in last place is left alone, also when it is the only character, while a leading
        // comma is replaced.
        QTest::newRow("comma last") << u"5,"_s << u"5,"_s;
        QTest::newRow("comma alone") << u","_s << u","_s;
        QTest::newRow("comma first") << u",5"_s << u".5"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void virgolaInPunto() {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        QCOMPARE(exchange::VirgolaInPunto(testo), atteso);
    }

    void importo_data() {
        QTest::addColumn<double>("valore");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("zero") << 0.0 << u"0.00"_s;
        QTest::newRow("one decimal") << 1234.5 << u"1234.50"_s;
        QTest::newRow("one million, no grouping") << 1000000.0 << u"1000000.00"_s;
        QTest::newRow("negative") << -12.345 << u"-12.35"_s;
        QTest::newRow("computed") << 0.1 + 0.2 << u"0.30"_s;
        // 2.675 is held in binary slightly below 2.675, yet the expected text rounds it up to
        // 2.68.
        QTest::newRow("half up") << 2.675 << u"2.68"_s;
        QTest::newRow("negative whole cents") << -0.05 << u"-0.05"_s;
        QTest::newRow("cents below ten") << 3.07 << u"3.07"_s;
        // A negative value that rounds to zero shows no minus sign.
        QTest::newRow("negative rounds to zero") << -0.001 << u"0.00"_s;
        QTest::newRow("large") << 123456789012.34 << u"123456789012.34"_s;
        // 1e16 + 2 is exactly 10000000000000002. The text keeps 15 significant digits and writes
        // zeros after them.
        QTest::newRow("beyond 15 digits") << 1e16 + 2 << u"10000000000000000.00"_s;
    }
    void importo() {
        QFETCH(double, valore);
        QFETCH(QString, atteso);
        QCOMPARE(exchange::TestoImporto(valore), atteso);
    }

    void quantita_data() {
        QTest::addColumn<double>("valore");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("whole") << 40.0 << u"40"_s;
        QTest::newRow("half") << 12.5 << u"12.5"_s;
        QTest::newRow("below one") << 0.75 << u"0.75"_s;
        QTest::newRow("zero") << 0.0 << u"0"_s;
        QTest::newRow("negative zero") << -0.0 << u"0"_s;
        QTest::newRow("negative") << -2.5 << u"-2.5"_s;
        QTest::newRow("computed") << 0.1 + 0.2 << u"0.3"_s;
        QTest::newRow("unit cost") << 13.4 << u"13.4"_s;
        // At most 15 significant digits are kept: 123456789.123456789 rounds at the sixth decimal
        // to 123456789.123457.
        QTest::newRow("15 digits") << 123456789.123456789 << u"123456789.123457"_s;
        // Large and small values alike are written out in full, without an exponent.
        QTest::newRow("large, no exponent") << 1e20 << u"100000000000000000000"_s;
        // 123456789012345678 keeps 15 significant digits, 123456789012346, and is padded with
        // three zeros.
        QTest::newRow("rounded to 15") << 123456789012345678.0 << u"123456789012346000"_s;
        QTest::newRow("small, no exponent") << 0.0000001 << u"0.0000001"_s;
        QTest::newRow("round up carries") << 9.9999999999999999 << u"10"_s;
        QTest::newRow("six places") << 0.123456 << u"0.123456"_s;
        QTest::newRow("seven places") << 1.1234567 << u"1.1234567"_s;
        QTest::newRow("zero after the point") << 2.05 << u"2.05"_s;
        QTest::newRow("negative places") << -13.45 << u"-13.45"_s;
        QTest::newRow("places above a billion") << 1234567890.5 << u"1234567890.5"_s;
        // The .25 is exact in binary, so this is a true tie at the 15th digit. It rounds away from
        // zero to .3, and the next row shows the same for a negative value.
        QTest::newRow("tie away from zero") << 94341335789456.25 << u"94341335789456.3"_s;
        QTest::newRow("negative tie away from zero") << -94341335789456.25 << u"-94341335789456.3"_s;
        // Values that are not finite give an empty text.
        QTest::newRow("not a number") << qQNaN() << QString();
        QTest::newRow("infinite") << qInf() << QString();
    }
    void quantita() {
        QFETCH(double, valore);
        QFETCH(QString, atteso);
        QCOMPARE(exchange::TestoQuantita(valore), atteso);
    }

    void blocchi_data() {
        QTest::addColumn<int>("codice");
        QTest::addColumn<bool>("conRiga");
        QTest::addColumn<QString>("atteso");
        // Code 32 writes five fields: days, hours, recipients, unit cost and total. Each is
        // wrapped in # and followed by a comma, and the total has two decimals.
        QTest::newRow("42-32 example") << 32 << true << u"#10#,#37.5#,#12#,#13.4#,#5025.00#,"_s;
        // Code 14 writes only recipients, unit cost and total; the next row shows code 28 adding
        // days in front.
        QTest::newRow("three fields") << 14 << true << u"#12#,#13.4#,#5025.00#,"_s;
        QTest::newRow("four fields") << 28 << true << u"#10#,#12#,#13.4#,#5025.00#,"_s;
        // Without a line, each field the code asks for is written as 0, and the total as 0.00.
        QTest::newRow("zero five") << 26 << false << u"#0#,#0#,#0#,#0#,#0.00#,"_s;
        QTest::newRow("zero three") << 14 << false << u"#0#,#0#,#0.00#,"_s;
        QTest::newRow("zero four") << 29 << false << u"#0#,#0#,#0#,#0.00#,"_s;
        // A code without a block gives an empty text, not a failure.
        QTest::newRow("other code") << 24 << true << QString();
    }
    void blocchi() {
        QFETCH(int, codice);
        QFETCH(bool, conRiga);
        QFETCH(QString, atteso);
        std::optional<exchange::RigaSpesa> riga;
        if (conRiga)
            riga = exchange::RigaSpesa{10, 37.5, 12, 13.4, 5025.0};
        QCOMPARE(exchange::ScriviBloccoSpesa(riga, codice).value_or(u"<errore>"_s), atteso);
    }

    void bloccoConNulli() {
        // Days and recipients may be missing; hours, unit cost and total may not.
        const exchange::RigaSpesa senzaGiorni{{}, 37.5, {}, 13.4, 5025.0};
        // A missing optional field is written as an empty ## pair.
        QCOMPARE(exchange::ScriviBloccoSpesa(senzaGiorni, 32).value_or(u"<errore>"_s),
                 u"##,#37.5#,##,#13.4#,#5025.00#,"_s);
        const exchange::RigaSpesa senzaOre{10, {}, 12, 13.4, 5025.0};
        // Missing hours do not matter for code 14, which writes no hours.
        QCOMPARE(exchange::ScriviBloccoSpesa(senzaOre, 14).value_or(u"<errore>"_s),
                 u"#12#,#13.4#,#5025.00#,"_s);
        db::Status st;
        // For code 32 the missing hours fail the block, and the status passed as third argument is
        // set to number 94.
        QVERIFY(!exchange::ScriviBloccoSpesa(senzaOre, 32, &st));
        QCOMPARE(st.number, 94);
        const exchange::RigaSpesa senzaCosto{10, 37.5, 12, {}, 5025.0};
        // A missing unit cost or total fails the block, as these two calls show.
        QVERIFY(!exchange::ScriviBloccoSpesa(senzaCosto, 30));
        const exchange::RigaSpesa senzaTotale{10, 37.5, 12, 13.4, {}};
        QVERIFY(!exchange::ScriviBloccoSpesa(senzaTotale, 28));
    }

private:
    QLocale m_prima;
};
QD_TEST(TestTestiNumerici)

class TestCreaFileTrasm : public QObject {
    Q_OBJECT
private slots:
    void fileDiRiferimento() {
        BancoCreazione b;
        QVERIFY(b.apri());
        QVERIFY(riempi(b.t));
        // CreaFile(12) must leave exactly one file, named with the application number and the A345
        // ending, whose bytes equal the reference file.
        QVERIFY(b.scrittore.CreaFile(12));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QCOMPARE(b.scrittore.NomeFileTrasmissione, u"QD58VREL_12.A345"_s);
        QCOMPARE(b.fileLasciati(), QStringList{u"QD58VREL_12.A345"_s});
        const QByteArray scritto = testsupport::readBytes(b.percorso(u"QD58VREL_12.A345"_s));
        const QByteArray atteso =
            testsupport::readBytes(QDir(cartellaDati()).filePath(u"QD58VREL_12.A345"_s));
        // A missing or near-empty reference would make the comparison meaningless, so the
        // reference must be over 100 bytes.
        QVERIFY(atteso.size() > 100);
        // Line by line first, for a readable difference.
        const QList<QByteArray> s = scritto.split('\n'), a = atteso.split('\n');
        for (qsizetype i = 0; i < std::min(s.size(), a.size()); ++i)
            QCOMPARE(s.at(i), a.at(i));
        // The whole comparison also catches extra lines, which the loop skips because it stops at
        // the shorter list.
        QCOMPARE(scritto, atteso);
    }

    // An edition's expense lines are the ones the database matches to it: its code compares without
    // regard to case, and a line of the same code at another site is no line of it.
    void speseDellEdizione() {
        // Each call builds its own bench and renames the edition to AB01. It gives the expense
        // lines the code passed in and adds a line of that code at site 2 with total 777. It
        // returns the first E record of AB01, or a marker text that QVERIFY2 prints.
        const auto rigaE = [](const QString& codiceSpese) {
            BancoCreazione b;
            if (!b.apri() || !riempi(b.t) ||
                !b.t.exec(u"UPDATE CorsiProp SET Corso='AB01' WHERE Corso='0001'"_s) ||
                !b.t.exec(u"UPDATE CorsiPropSpese SET Corso=? WHERE Corso='0001'"_s, {codiceSpese}) ||
                !b.t.insert(u"CorsiPropSpese", {{u"NumDoma", 12},
                                                {u"PFA", 1},
                                                {u"SedeInteressata", 2},
                                                {u"Corso", codiceSpese},
                                                {u"CodCentro", 42},
                                                {u"CodSpesa", 33},
                                                {u"Giorni", 7},
                                                {u"Ore", 7.0},
                                                {u"Dest", 7},
                                                {u"UCS", 7.0},
                                                {u"TotaleSpesa", 777.0}}) ||
                !b.scrittore.CreaFile(12))
                return QByteArray("<fallito>");
            for (const QByteArray& r : b.righe(u"QD58VREL_12.A345"_s))
                if (r.startsWith("#E#") && r.contains("#AB01#"))
                    return r;
            return QByteArray("<nessun record E>");
        };
        const QByteArray stessoCodice = rigaE(u"AB01"_s);
        QVERIFY2(stessoCodice.contains("#10#,#37.5#,#12#,#13.4#,#5025.00#,"), stessoCodice.constData());
        QVERIFY2(!stessoCodice.contains("#777.00#"), stessoCodice.constData());
        // A lower-case code in the expense table yields the same record.
        QCOMPARE(rigaE(u"ab01"_s), stessoCodice);
    }

    void secondaCreazioneSostituisceIlFile() {
        BancoCreazione b;
        QVERIFY(b.apri());
        QVERIFY(riempi(b.t));
        // 10000 bytes already under the target name must be replaced whole, neither appended to
        // nor kept in part.
        testsupport::writeBytes(b.percorso(u"QD58VREL_12.A345"_s), QByteArray(10000, 'x'));
        QVERIFY(b.scrittore.CreaFile(12));
        QVERIFY(b.scrittore.CreaFile(12));
        // After two creations the file still starts with a Z record and ends with the EOF record,
        // so each creation rewrites it from the start.
        QVERIFY(b.righe(u"QD58VREL_12.A345"_s).first().startsWith("#Z#"));
        QCOMPARE(b.righe(u"QD58VREL_12.A345"_s).last(), QByteArray("#Z#,#EOF#\r"));
        QCOMPARE(b.fileLasciati(), QStringList{u"QD58VREL_12.A345"_s});
    }

    void nomeInDebug() {
        BancoCreazione b(true);
        QVERIFY(b.apri());
        QVERIFY(riempi(b.t));
        // Under debug, a notice with no title and no icon explains the changed name, and the file
        // gets the DEBUG_ prefix.
        b.ui.expectBox(
            u"Modifico il nome perchè il file non venga acquisito se mi dimentico di rimuoverlo dal server."_s,
            {}, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::None);
        QVERIFY(b.scrittore.CreaFile(12));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QCOMPARE(b.fileLasciati(), QStringList{u"DEBUG_QD58VREL_12.A345"_s});
    }

    // Each failure shows the messages in order, returns false and leaves no file. The step that
    // meets the failure says it, and no empty "Errore 0" follows.
    void fallimenti_data() {
        QTest::addColumn<QString>("guasto"); // what is done to the application's data first
        QTest::addColumn<int>("domanda");
        QTest::addColumn<bool>("debug");
        QTest::addColumn<QStringList>("messaggi"); // text | title, in order
        // Each message is text|title, where the title is TitoloCreazione followed by the name of
        // the step that failed.
        const QString debug =
            u"Modifico il nome perchè il file non venga acquisito se mi dimentico di rimuoverlo dal server.|"_s;
        const QString nessunaDomanda =
            u"ANOMALIA: domanda non trovata nella tavola delle domande. Impossibile continuare|"_s +
            testsupport::TitoloCreazione + u"NomeFile"_s;
        const QString nessunCorso = u"ANOMALIA: nessun corso trovato. Impossibile continuare|"_s +
                                    testsupport::TitoloCreazione + u"ScriviRec_E"_s;
        const QString nessunaSede =
            u"ANOMALIA: Sede Legale del Soggetto Attuatore non trovata. Impossibile continuare|"_s +
            testsupport::TitoloCreazione + u"ScriviRec_B"_s;
        const QString nessunCorsoSql = u"DELETE FROM CorsiProp"_s;
        // Changing every TipoCompo leaves no component that is taken as the legal seat.
        const QString nessunaSedeSql = u"UPDATE CorsiCompo SET TipoCompo='UL'"_s;
        // Application 13 does not exist. Even under debug, the naming step fails before the debug
        // notice, so only one box appears.
        QTest::newRow("no application") << QString() << 13 << false << QStringList{nessunaDomanda};
        QTest::newRow("no application, debug") << QString() << 13 << true << QStringList{nessunaDomanda};
        QTest::newRow("no edition") << nessunCorsoSql << 12 << false << QStringList{nessunCorso};
        // When an edition is missing under debug, the debug notice comes first and the failure
        // second.
        QTest::newRow("no edition, debug") << nessunCorsoSql << 12 << true << QStringList{debug, nessunCorso};
        QTest::newRow("no legal seat") << nessunaSedeSql << 12 << false << QStringList{nessunaSede};
        QTest::newRow("no legal seat, debug")
            << nessunaSedeSql << 12 << true << QStringList{debug, nessunaSede};
        // A Null an expense block cannot write: edition, line and field, and what to do.
        const auto spesa = [](const QString& riga, const QString& campo) {
            return u"Il file di trasmissione non può essere creato: nel record E (edizione 0001 della sede "
                   u"1, riga di spesa 42-"_s +
                   riga + u") il campo "_s + campo +
                   u" non è compilato.\r\nAprire l'edizione da \"Sezione 2 Edizioni\", ricalcolarne il "
                   u"preventivo di spesa confermando il numero dei destinatari, salvarla e ripetere "
                   u"l'operazione; se il campo resta vuoto, contattare il servizio di assistenza VRK "
                   u"riportando questo messaggio.|"_s +
                   testsupport::TitoloCreazione + u"ScriviRec_E"_s;
        };
        QTest::newRow("expense without unit cost")
            << u"UPDATE CorsiPropSpese SET UCS=NULL WHERE CodSpesa=14"_s << 12 << false
            << QStringList{spesa(u"14"_s, u"UCS"_s)};
        QTest::newRow("expense without hours, five fields")
            << u"UPDATE CorsiPropSpese SET Ore=NULL WHERE CodSpesa=32"_s << 12 << false
            << QStringList{spesa(u"32"_s, u"Ore"_s)};
        QTest::newRow("expense without total, four fields")
            << u"UPDATE CorsiPropSpese SET TotaleSpesa=NULL WHERE CodSpesa=28"_s << 12 << false
            << QStringList{spesa(u"28"_s, u"TotaleSpesa"_s)};
        // Blocks are written in their order (32 comes before 28): the first Null met is named.
        QTest::newRow("two expense lines with a Null")
            << u"UPDATE CorsiPropSpese SET TotaleSpesa=NULL WHERE CodSpesa IN (28, 32)"_s << 12 << false
            << QStringList{spesa(u"32"_s, u"TotaleSpesa"_s)};
    }
    void fallimenti() {
        QFETCH(QString, guasto);
        QFETCH(int, domanda);
        QFETCH(bool, debug);
        QFETCH(QStringList, messaggi);
        BancoCreazione b(debug);
        QVERIFY(b.apri());
        QVERIFY(riempi(b.t));
        // An empty guasto leaves the data as riempi wrote them.
        if (!guasto.isEmpty())
            QVERIFY(b.t.exec(guasto));
        // A file of an earlier creation is not left behind as if it were this one.
        if (domanda == 12)
            testsupport::writeBytes(b.percorso((debug ? u"DEBUG_"_s : QString()) + u"QD58VREL_12.A345"_s),
                                    "vecchio");
        for (const QString& m : messaggi) {
            const QStringList p = m.split(u'|');
            // The debug notice carries no icon, and every failure carries the critical icon.
            b.ui.expectBox(p.at(0), p.at(1), ui::Answer::Ok, ui::Buttons::Ok,
                           p.at(0).startsWith(u"Modifico"_s) ? ui::Icon::None : ui::Icon::Critical);
        }
        // A name left over from an earlier creation must be cleared to empty when this one fails.
        b.scrittore.NomeFileTrasmissione = u"precedente"_s;
        QVERIFY(!b.scrittore.CreaFile(domanda));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        // Exactly as many boxes as listed must appear, with none extra such as an empty Errore 0.
        QCOMPARE(b.ui.shownBoxes().size(), messaggi.size());
        QCOMPARE(b.scrittore.NomeFileTrasmissione, QString());
        QCOMPARE(b.fileLasciati(), QStringList());
    }

    void cartellaMancante() {
        // The file cannot be written: the creation fails with the file error and leaves nothing.
        BancoCreazione b;
        QVERIFY(b.apri());
        QVERIFY(riempi(b.t));
        // A second writer over a folder that does not exist, sharing the bench's UI and
        // connection.
        exchange::mdCreaFileTrasm scrittore(b.uiGancio, b.cn, b.percorso(u"manca"_s), false);
        // The message says why and where, not just the number.
        b.ui.expectBoxContaining(
            u"Errore  75 --> Errore di accesso al percorso/file: Impossibile scrivere il file "_s +
                b.percorso(u"manca/QD58VREL_12.A345"_s) + u": cartella inesistente."_s,
            testsupport::TitoloCreazione + u"Nomina_e_Crea"_s, ui::Answer::Ok);
        // Creation fails at the writing step. The folder is not created along the way, and the
        // bench folder holds no file either.
        QVERIFY(!scrittore.CreaFile(12));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QCOMPARE(scrittore.NomeFileTrasmissione, QString());
        QVERIFY(!QFileInfo::exists(b.percorso(u"manca"_s)));
        QCOMPARE(b.fileLasciati(), QStringList());
    }

    void dopoUnFallimentoSiRiprova() {
        BancoCreazione b;
        QVERIFY(b.apri());
        QVERIFY(riempi(b.t));
        // Moving every edition to application 99 makes the first creation find no edition.
        QVERIFY(b.t.exec(u"UPDATE CorsiProp SET NumDoma=99"_s));
        b.ui.expectBoxContaining(u"nessun corso"_s, testsupport::TitoloCreazione + u"ScriviRec_E"_s,
                                 ui::Answer::Ok);
        QVERIFY(!b.scrittore.CreaFile(12));
        QVERIFY(b.t.exec(u"UPDATE CorsiProp SET NumDoma=12"_s));
        // Once the data are restored, the same writer succeeds and writes all 9 lines, so nothing
        // from the failure carries over.
        QVERIFY(b.scrittore.CreaFile(12));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        QCOMPARE(b.righe(u"QD58VREL_12.A345"_s).size(), 9);
    }

    // Under DEBUG a failing step offers Riprova/Annulla: Riprova tries again, Annulla gives up.
    void riprovaInDebug_data() {
        QTest::addColumn<bool>("spesa"); // the failing step: an expense block, else the partners
        QTest::addColumn<bool>("riprova");
        QTest::newRow("expense, retry after mending") << true << true;
        QTest::newRow("expense, cancel") << true << false;
        QTest::newRow("partners, retry after mending") << false << true;
        QTest::newRow("partners, cancel") << false << false;
    }
    void riprovaInDebug() {
        QFETCH(bool, spesa);
        QFETCH(bool, riprova);
        BancoCreazione b(true);
        QVERIFY(b.apri());
        QVERIFY(riempi(b.t));
        if (spesa)
            QVERIFY(b.t.exec(u"UPDATE CorsiPropSpese SET TotaleSpesa=NULL WHERE CodSpesa=32"_s));
        else
            QVERIFY(b.t.exec(u"ALTER TABLE CorsiPartnerEstero RENAME TO Altrove"_s));
        // An expense failure shows its box titled Errore Bloccante, while a partner failure names
        // the step ScriviRec_F.
        const QString titolo =
            spesa ? u"Errore Bloccante"_s : testsupport::TitoloCreazione + u"ScriviRec_F"_s;
        b.ui.expectBoxContaining(u"Modifico il nome"_s, {}, ui::Answer::Ok);
        b.ui.expectBoxContaining(u"scegliere riprova per ritentare"_s, titolo,
                                 riprova ? ui::Answer::Retry : ui::Answer::Cancel);
        // The data are mended while the retry box is up: the retry reads them again.
        int riprove = 0;
        // Counts each retry box. When retrying, it mends the data before the answer is returned,
        // so the next attempt reads the mended data.
        b.uiGancio.gancio = [&](const QString& testo) {
            if (!testo.contains(u"riprova"_s))
                return;
            ++riprove;
            if (!riprova)
                return;
            if (spesa)
                QVERIFY(b.t.exec(u"UPDATE CorsiPropSpese SET TotaleSpesa=5025 WHERE CodSpesa=32"_s));
            else
                QVERIFY(b.t.exec(u"ALTER TABLE Altrove RENAME TO CorsiPartnerEstero"_s));
        };
        // Retry leads to success, and cancel leads to failure.
        QCOMPARE(b.scrittore.CreaFile(12), riprova);
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        // Exactly one retry box was shown.
        QCOMPARE(riprove, 1);
        if (riprova) {
            const QByteArray atteso =
                testsupport::readBytes(QDir(cartellaDati()).filePath(u"QD58VREL_12.A345"_s));
            // The retried file has the reference content under its debug name.
            QCOMPARE(testsupport::readBytes(b.percorso(u"DEBUG_QD58VREL_12.A345"_s)), atteso);
        } else {
            QCOMPARE(b.fileLasciati(), QStringList());
        }
    }

    void sedeLegaleSenzaEdizioni() {
        BancoCreazione b;
        QVERIFY(b.apri());
        QVERIFY(riempi(b.t));
        // The legal seat holds no edition: its row comes from the applicant's sites.
        QVERIFY(b.t.exec(u"UPDATE CorsiProp SET SedeInteressata=1"_s));
        // Partners move to site 1 as well, leaving site 2 with neither editions nor partners. The
        // third line is still its C record, carrying 2 and SL.
        QVERIFY(b.t.exec(u"UPDATE CorsiPartnerEstero SET SedeInteressata=1"_s));
        QVERIFY(b.scrittore.CreaFile(12));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        const QList<QByteArray> r = b.righe(u"QD58VREL_12.A345"_s);
        QVERIFY2(r.at(2).startsWith("#C#,#1000012#,#25#,#2019#,#A#,#345#,#2#,#SL#,#Formazione Estera Srl#"),
                 r.at(2).constData());
    }

    void domandaNonCorrente() {
        // Two applications: each file carries its own total and expense lines.
        BancoCreazione b;
        QVERIFY(b.apri());
        // riempi with 12 and riempiDomanda with 14 put two applications in the one database.
        QVERIFY(riempi(b.t, 12));
        QVERIFY(riempiDomanda(b.t, 14));
        // Application 14's total is doubled and its expense totals are set to 1, so any values
        // leaking into file 12 would show.
        QVERIFY(b.t.exec(u"UPDATE CorsiProp SET CostoTotale=CostoTotale*2 WHERE NumDoma=14"_s));
        QVERIFY(b.t.exec(u"UPDATE CorsiPropSpese SET TotaleSpesa=1 WHERE NumDoma=14"_s));
        QVERIFY(b.scrittore.CreaFile(12));
        const QList<QByteArray> r = b.righe(u"QD58VREL_12.A345"_s);
        QVERIFY(r.at(1).contains("#1750.25#"));
        QVERIFY(r.at(3).contains("#5025.00#"));
    }

    void numeroDomandaAlLimite() {
        BancoCreazione b;
        QVERIFY(b.apri());
        // The largest qint32, 2147483647, is used as the application number.
        const qint32 n = std::numeric_limits<qint32>::max();
        QVERIFY(riempi(b.t, n));
        QVERIFY(b.scrittore.CreaFile(n));
        const QString nome = u"QD58VREL_2147483647.A345"_s;
        for (const QByteArray& r : b.righe(nome).mid(1, 7))
            QVERIFY2(r.startsWith(r.left(3) + ",#2148483647#"), r.constData());
        QVERIFY(b.righe(nome).first().contains("#RP#,#2148483647#"));
    }

    void testiSuUnaRiga() {
        // Every CR and LF of any text becomes a blank; a Null role gives an empty field.
        BancoCreazione b;
        QVERIFY(b.apri());
        QVERIFY(riempi(b.t));
        // LF, CR and # in partner text each become one blank, giving Via Roma and A B C.
        QVERIFY(b.t.exec(u"UPDATE CorsiPartnerEstero SET Indirizzo=?, PersonaRif=? WHERE Corso='0001'"_s,
                         {u"Via\nRoma"_s, u"A\rB#C"_s}));
        QVERIFY(b.t.exec(u"UPDATE SoggettiInteressati SET AttivitaSvolta=NULL"_s));
        // CR LF CR LF becomes four blanks, and € is written as the single byte 0x80.
        QVERIFY(b.t.exec(u"UPDATE CorsiProp SET DenCorso=? WHERE Corso='0002'"_s, {u"Uno\r\n\r\nDue €"_s}));
        b.scrittore.EmailMittente = u"a\r\nb@c.it"_s;
        QVERIFY(b.scrittore.CreaFile(12));
        const QList<QByteArray> r = b.righe(u"QD58VREL_12.A345"_s);
        // Because breaks become blanks, the file keeps its 9 lines.
        QCOMPARE(r.size(), 9);
        QVERIFY(r.at(1).contains("#a  b@c.it#"));
        QVERIFY(r.at(4).contains("#Uno    Due \x80#"));
        QVERIFY(r.at(5).contains("#Via Roma#") && r.at(5).contains("#A B C#"));
        QVERIFY(r.at(7).contains("#Unter den Linden 5#,##,#info@ahk.de#"));
    }

    // A subject without a name cannot be opened in any window (it is found by its name), so the
    // user could not mend it: its name is written empty, the file is made.
    void soggettoSenzaNome() {
        BancoCreazione b;
        QVERIFY(b.apri());
        QVERIFY(riempi(b.t));
        // With a Null name the creation still succeeds and shows no box.
        QVERIFY(b.t.exec(u"UPDATE SoggettiInteressati SET Denominazione=NULL"_s));
        QVERIFY(b.scrittore.CreaFile(12));
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
        const QList<QByteArray> r = b.righe(u"QD58VREL_12.A345"_s);
        QCOMPARE(r.size(), 9);
        // The name field right after 0001 is written as an empty ## pair.
        QVERIFY2(r.at(7).startsWith("#G#,#1000012#,#25#,#2019#,#A#,#345#,#1#,#0001#,##,#DE#,#Berlino#,"),
                 r.at(7).constData());
    }
};
QD_TEST(TestCreaFileTrasm)

#include "tst_creafiletrasm.moc"
