#include "Fixture.h"
#include "TestRegistry.h"
#include "import/Scrittura.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace importtest;

// The loaders' statements: texts stored as given, and the row that one statement adds or writes
// into, with the values a stored row takes only where the line has them.
class ScritturaTest final : public QObject {
    Q_OBJECT

private slots:
    void textsAreStoredAsGiven_data() {
        QTest::addColumn<QString>("testo");
        QTest::newRow("empty") << u""_s;
        QTest::newRow("ascii") << u"Via Roma 1"_s;
        QTest::newRow("256 ascii") << QString(256, u'x');
        QTest::newRow("257 ascii") << QString(257, u'y');
        QTest::newRow("accented") << u"Città"_s;
        QTest::newRow("NUL inside") << u"a"_s + QChar(u'\0') + u"b"_s;
        QTest::newRow("NUL at the end") << u"ab"_s + QChar(u'\0');
    }

    // Texts are bound in more than one way (short ASCII narrowed, the rest as UTF-16): each comes
    // back whole, a NUL included.
    void textsAreStoredAsGiven() {
        QFETCH(QString, testo);
        Ambiente a;
        QVERIFY(a.db.exec(u"CREATE TABLE Testi (Id INTEGER, Testo TEXT)"_s));
        import::TabellaSql t(a.conn, u"Testi"_s);
        QVERIFY(t.valida());
        import::Errore e;
        QVERIFY2(t.inserisci({{u"Id"_s, 1}, {u"Testo"_s, testo}}, e), qPrintable(e.descrizione));
        QCOMPARE(a.valore(u"SELECT length(CAST(Testo AS BLOB)) FROM Testi"_s).toInt(),
                 qint64(testo.toUtf8().size()));
        QCOMPARE(a.valore(u"SELECT typeof(Testo) FROM Testi"_s).toString(), u"text"_s);
        QCOMPARE(a.valore(u"SELECT hex(Testo) FROM Testi"_s).toString(),
                 QString::fromLatin1(testo.toUtf8().toHex().toUpper()));
    }

    void addedOrWrittenIntoTheStoredRow_data() {
        QTest::addColumn<QString>("chiave");
        QTest::addColumn<bool>("scriviNome");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("proprio");
        QTest::addColumn<QString>("atteso");
        // Case only, Null against the empty text, a value the line does not have: the stored row
        // changes exactly as a look-up followed by an update of the applying values would change it.
        // A value of its own for a stored row is not the one added to a new row ("Aggiunto").
        QTest::newRow("new key: the whole row") << u"E"_s << false << u"Nuovo"_s << false << u"E|2|Nuovo|x"_s;
        QTest::newRow("new key, own value unused")
            << u"E"_s << true << u"Proprio"_s << true << u"E|2|Aggiunto|x"_s;
        QTest::newRow("letter case of the name")
            << u"D"_s << true << u"VECCHIO"_s << false << u"D|1|VECCHIO|s"_s;
        QTest::newRow("letter case, own value")
            << u"D"_s << true << u"VECCHIO"_s << true << u"D|1|VECCHIO|s"_s;
        QTest::newRow("letter case of the key")
            << u"d"_s << true << u"Vecchio"_s << false << u"d|1|Vecchio|s"_s;
        QTest::newRow("same values") << u"D"_s << true << u"Vecchio"_s << false << u"D|1|Vecchio|s"_s;
        QTest::newRow("empty text over a text") << u"D"_s << true << u""_s << false << u"D|1||s"_s;
        QTest::newRow("own value over a text")
            << u"D"_s << true << u"Proprio"_s << true << u"D|1|Proprio|s"_s;
        QTest::newRow("value the row keeps") << u"D"_s << false << u"Altro"_s << false << u"D|1|Vecchio|s"_s;
        QTest::newRow("own value the row keeps")
            << u"D"_s << false << u"Altro"_s << true << u"D|1|Vecchio|s"_s;
    }

    void addedOrWrittenIntoTheStoredRow() {
        QFETCH(QString, chiave);
        QFETCH(bool, scriviNome);
        QFETCH(QString, nome);
        QFETCH(bool, proprio);
        QFETCH(QString, atteso);
        Ambiente a;
        // Both the table's own key (one statement) and a key the table does not declare (a
        // look-up, then an update or an insert) give the same rows.
        const QStringList tabelle{u"ConChiave"_s, u"SenzaChiave"_s};
        QVERIFY(
            a.db.exec(u"CREATE TABLE ConChiave (G TEXT COLLATE NOCASE, N INTEGER, Nome TEXT COLLATE NOCASE, "
                      u"Nota TEXT, PRIMARY KEY (G, N))"_s));
        QVERIFY(a.db.exec(
            u"CREATE TABLE SenzaChiave (G TEXT COLLATE NOCASE, N INTEGER, Nome TEXT COLLATE NOCASE, Nota TEXT)"_s));
        for (const QString& tabella : tabelle) {
            QVERIFY(a.db.exec(u"INSERT INTO %1 VALUES ('D', 1, 'Vecchio', 's')"_s.arg(tabella)));
            import::TabellaSql t(a.conn, tabella);
            const int n = chiave == u"E"_s ? 2 : 1;
            const import::Valori aggiunta{{u"G"_s, chiave},
                                          {u"N"_s, n},
                                          {u"Nome"_s, proprio ? u"Aggiunto"_s : nome},
                                          {u"Nota"_s, u"x"_s}};
            const import::ValoriEsistente esistente{
                {u"G"_s, true, std::nullopt},
                {u"N"_s, true, std::nullopt},
                {u"Nome"_s, scriviNome, proprio ? std::optional<db::Value>(nome) : std::nullopt}};
            import::Errore e;
            QVERIFY2(t.aggiungiOAggiorna({u"G"_s, u"N"_s}, aggiunta, esistente, e),
                     qPrintable(e.descrizione));
            const QString righe =
                a.valore(
                     u"SELECT group_concat(G || '|' || N || '|' || IFNULL(Nome, 'NULL') || '|' || Nota, ';') "
                     u"FROM (SELECT * FROM %1 ORDER BY rowid DESC LIMIT 1)"_s.arg(tabella))
                    .toString();
            QCOMPARE(righe, atteso);
            QCOMPARE(a.conta(tabella), chiave == u"E"_s ? 2 : 1);
        }
    }

    void storedNullTakesTheEmptyText() {
        Ambiente a;
        QVERIFY(a.db.exec(u"CREATE TABLE T (K INTEGER PRIMARY KEY, Nome TEXT)"_s));
        QVERIFY(a.db.exec(u"INSERT INTO T VALUES (1, NULL)"_s));
        import::TabellaSql t(a.conn, u"T"_s);
        import::Errore e;
        QVERIFY(t.aggiungiOAggiorna({u"K"_s}, {{u"K"_s, 1}, {u"Nome"_s, u""_s}},
                                    {{u"K"_s, true, std::nullopt}, {u"Nome"_s, true, std::nullopt}}, e));
        QCOMPARE(a.valore(u"SELECT Nome IS NOT NULL AND Nome = '' FROM T"_s).toInt(), 1);
        // The party copy's statement writes a letter-case change too.
        QVERIFY(t.scrivi({u"K"_s}, {{u"K"_s, 1}, {u"Nome"_s, u"abc"_s}}, e));
        QVERIFY(t.scrivi({u"K"_s}, {{u"K"_s, 1}, {u"Nome"_s, u"ABC"_s}}, e));
        QCOMPARE(a.valore(u"SELECT Nome FROM T"_s).toString(), u"ABC"_s);
    }
};
QD_TEST(ScritturaTest)

#include "tst_scrittura.moc"
