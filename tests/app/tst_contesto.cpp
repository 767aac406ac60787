#include "Ambiente.h"
#include "TestRegistry.h"
#include "data/Connessione.h"
#include "data/Contesto.h"

#include <QTest>

using namespace Qt::StringLiterals;
using testapp::Ambiente;

namespace {

bool apri(Ambiente& a) {
    a.ini->setNomeFile(a.percorsoIni());
    a.state.TipoInstallazione = u"Multiutenza"_s;
    return data::Inizializza(a.state, a.services);
}

} // namespace

class TestContesto : public QObject {
    Q_OBJECT
private slots:
    // The lock comes from the transmitted flag only: a final print of an earlier run does not lock.
    void bloccoDallaTrasmissione_data() {
        QTest::addColumn<bool>("stampata");
        QTest::addColumn<bool>("trasmessa");
        QTest::newRow("printed, not sent") << true << false;
        QTest::newRow("sent") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void bloccoDallaTrasmissione() {
        QFETCH(bool, stampata);
        QFETCH(bool, trasmessa);
        Ambiente a;
        a.domanda(7, u"B"_s, 42, u"ENTE"_s);
        QVERIFY(a.db.exec(u"UPDATE Domande SET DomandaStampata=?, DomandaTrasmessa=?, IdProgetto=55"_s,
                          {stampata, trasmessa}));
        QVERIFY(apri(a));
        a.state.NumDomaCorrente = 7;
        QVERIFY(data::SalvaVarINI(a.state, a.services).ok());
        QCOMPARE(a.state.DomandaBloccata, trasmessa);
        QCOMPARE(a.state.IdProgettoCorrente, 55);
        QCOMPARE(a.state.OperatoreCorrente, u"42"_s);
        QCOMPARE(a.state.FiltroOperatore, u"GrupOpe='B' AND Operatore=42"_s);
        QCOMPARE(a.leggiIni(u"BaseDati"_s, u"NumDoma"_s), u"7"_s);
        // The shared recordset is left closed and unfiltered.
        QVERIFY(!a.de->rs(u"Domande").isOpen());
        QCOMPARE(a.de->rs(u"Domande").filter(), QString());
    }

    void nessunaDomandaSvuotaIlContesto() {
        Ambiente a;
        a.domanda(7, u"B"_s, 42, u"ENTE"_s);
        QVERIFY(apri(a));
        a.state.NumDomaCorrente = 0;
        a.state.GrupOpeCorrente = u"Z"_s;
        a.state.OperatoreCorrente = u"9"_s;
        a.state.DomandaBloccata = true;
        a.state.IdProgettoCorrente = 3;
        a.state.FiltroOperatore = u"GrupOpe='Z' AND Operatore=9"_s;
        QVERIFY(data::SalvaVarINI(a.state, a.services).ok());
        QCOMPARE(a.state.GrupOpeCorrente, QString());
        QCOMPARE(a.state.OperatoreCorrente, u"0"_s);
        QCOMPARE(a.state.FiltroOperatore, QString());
        QVERIFY(!a.state.DomandaBloccata);
        QCOMPARE(a.state.IdProgettoCorrente, 0);
        QCOMPARE(a.leggiIni(u"BaseDati"_s, u"NumDoma"_s), u"0"_s);
    }

    // A failure while loading leaves the whole context and the settings file as they were.
    void erroreLasciaIlContesto() {
        Ambiente a;
        a.domanda(7, u"B"_s, 42, u"ENTE"_s);
        QVERIFY(apri(a));
        QVERIFY(a.de->CorsiDB().execute(u"DROP TABLE Province"_s).ok());
        a.state.NumDomaCorrente = 7;
        a.state.GrupOpeCorrente = u"Z"_s;
        a.state.OperatoreCorrente = u"9"_s;
        a.ui.expectBoxContaining(u"Errore in 'SalvaVarINI' - "_s, {}, ui::Answer::Ok);
        QVERIFY(!data::SalvaVarINI(a.state, a.services).ok());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.state.GrupOpeCorrente, u"Z"_s);
        QCOMPARE(a.state.OperatoreCorrente, u"9"_s);
        QVERIFY(a.leggiIni(u"BaseDati"_s, u"NumDoma"_s) != u"7"_s);
        QVERIFY(!a.de->rs(u"Domande").isOpen());

        // At start the failure is reported once and the start goes on.
        a.ui.expectBoxContaining(u"Errore in 'SalvaVarINI' - "_s, {}, ui::Answer::Ok);
        QVERIFY(data::CaricaDomandaCorrente(a.state, a.services).ok());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.state.GrupOpeCorrente, u"Z"_s);
    }
};
QD_TEST(TestContesto)

#include "tst_contesto.moc"
