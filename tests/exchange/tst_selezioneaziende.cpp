/*
 * Tests how the company download window turns a sorted list of group and operator items into
 * request parameters. It also tests how the list grows, stays within its limit, and is kept or
 * emptied by the window's buttons. The Finestra fixture owns a scripted UI, the state, the
 * services and the window, and its helpers fill the named fields and press insert. The last test
 * checks that the flag dialog offers only the update choice.
 */
#include "ScriptedUi.h"
#include "TestRegistry.h"
#include "core/AppState.h"
#include "core/Services.h"
#include "exchange/FrmScaricoAziende.h"
#include "exchange/ScaricoOperatori.h"
#include "exchange/frmFlagAgg.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// Sorted like the window's list, which matters because items compare as padded text: 'D - 10'
// sorts before 'D - 8', and runs are found in that order.
QStringList voci(const QString& gruppo, std::initializer_list<int> codici) {
    QStringList out;
    for (int c : codici)
        out << exchange::VoceOperatore(gruppo, QString::number(c));
    out.sort();
    return out;
}

struct Finestra {
    ScriptedUi ui;
    core::AppState stato;
    core::Services servizi;
    // Being the last member, it is destroyed first, before the state and services it was built
    // with.
    std::unique_ptr<exchange::FrmScaricoAziende> f;
    Finestra() {
        servizi.ui = &ui;
        // Created after services.ui is set, so the window has the scripted UI from the start.
        f = std::make_unique<exchange::FrmScaricoAziende>(stato, servizi);
    }
    void testo(const char16_t* nome, const QString& t) {
        f->findChild<QLineEdit*>(QString::fromUtf16(nome))->setText(t);
    }
    void clic(const char16_t* nome) { f->findChild<QAbstractButton*>(QString::fromUtf16(nome))->click(); }
    void singolo(const QString& g, const QString& c) {
        testo(u"TxtGrup", g);
        testo(u"TxtOper", c);
        clic(u"CmdIns");
    }
    void intervallo(const QString& g, const QString& da, const QString& a) {
        testo(u"TxtGr1", g);
        testo(u"Txtda1", da);
        testo(u"Txta1", a);
        clic(u"CmdIns");
    }
    // The progress bar's value serves as the count of items in the list.
    int conteggio() { return f->findChild<QProgressBar*>(u"PrgBar"_s)->value(); }
};

} // namespace

class TestSelezioneAziende : public QObject {
    Q_OBJECT
private slots:
    // The expected strings list singles (g, c) before ranges (grda, da, a), and two consecutive
    // codes already form a range. In 'run and single', 5, 6 and 7 become da=5&a=7 while 9 stays
    // single. In 'codes of different lengths', text order puts 10 and 11 before 8 and 9, and the
    // ranges follow that order.
    void composesSinglesThenRanges_data() {
        QTest::addColumn<QStringList>("lista");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("run and single") << voci(u"D"_s, {5, 6, 7, 9}) << u"g=D&c=9&grda=D&da=5&a=7"_s;
        QTest::newRow("codes of different lengths")
            << voci(u"D"_s, {8, 9, 10, 11}) << u"grda=D&da=10&a=11&grda=D&da=8&a=9"_s;
        QTest::newRow("one item") << voci(u"A"_s, {12}) << u"g=A&c=12"_s;
        QTest::newRow("one run") << voci(u"A"_s, {1, 2, 3}) << u"grda=A&da=1&a=3"_s;
        // A run never spans two groups.
        QTest::newRow("group change")
            << (voci(u"A"_s, {4, 5}) + voci(u"B"_s, {6, 7})) << u"grda=A&da=4&a=5&grda=B&da=6&a=7"_s;
        QTest::newRow("group change single")
            << (voci(u"A"_s, {5}) + voci(u"B"_s, {6})) << u"g=A&c=5&g=B&c=6"_s;
    }
    void composesSinglesThenRanges() {
        QFETCH(QStringList, lista);
        QFETCH(QString, atteso);
        const exchange::SelezioneAziende s = exchange::ComponiSelezioneAziende(lista);
        QVERIFY(s.parametri);
        QCOMPARE(*s.parametri, atteso);
    }

    // 51 pairs of consecutive codes give 51 ranges, one over the limit of 50. 101 codes spaced two
    // apart give 101 singles, one over 100, and dropping one of them lets the list through. Every
    // code has five digits, so text order equals numeric order. An empty list gives neither
    // parameters nor a warning.
    void refusesTooManyRangesOrSinglesAndAnEmptyList() {
        QStringList range, singoli;
        for (int i = 0; i < 51; ++i)
            range << exchange::VoceOperatore(u"A"_s, QString::number(10000 + i * 10))
                  << exchange::VoceOperatore(u"A"_s, QString::number(10001 + i * 10));
        range.sort();
        for (int i = 0; i < 101; ++i)
            singoli << exchange::VoceOperatore(u"B"_s, QString::number(10000 + i * 2));
        singoli.sort();
        QVERIFY(!exchange::ComponiSelezioneAziende(range).parametri);
        QVERIFY(exchange::ComponiSelezioneAziende(range).avviso.contains(u"superiore a 50"_s));
        QVERIFY(!exchange::ComponiSelezioneAziende(singoli).parametri);
        QVERIFY(exchange::ComponiSelezioneAziende(singoli).avviso.contains(u"superiore a 100"_s));
        singoli.removeLast();
        QVERIFY(exchange::ComponiSelezioneAziende(singoli).parametri);
        const exchange::SelezioneAziende vuota = exchange::ComponiSelezioneAziende({});
        QVERIFY(!vuota.parametri && vuota.avviso.isEmpty());
    }

    // Code 7 is not repeated when the 5 to 8 range covers it. No box is registered for this test,
    // so none may appear.
    void aCodeAloneAndInARangeGiveTheSameItem() {
        Finestra w;
        w.singolo(u"D"_s, u"7"_s);
        w.intervallo(u"D"_s, u"5"_s, u"8"_s);
        QCOMPARE(w.f->voci(), voci(u"D"_s, {5, 6, 7, 8}));
        QCOMPARE(w.f->voci().first(), u"D      - 5    "_s);
        QCOMPARE(w.conteggio(), 4);
        // An overlapping range adds only the missing codes; a reversed one adds nothing.
        w.intervallo(u"D"_s, u"8"_s, u"9"_s);
        w.intervallo(u"D"_s, u"20"_s, u"12"_s);
        QCOMPARE(w.f->voci(), voci(u"D"_s, {5, 6, 7, 8, 9}));
        QVERIFY2(w.ui.allDone(), qPrintable(w.ui.failures()));
    }

    // The limit applies to a range as a whole. 1 to 4999 fills the list to 4999, so a two-code
    // range would pass 5000 and is refused entirely with a message. A one-code range fits exactly,
    // and after that even a single item is refused.
    void listLimitRefusesWholeRange() {
        Finestra w;
        w.intervallo(u"A"_s, u"1"_s, u"4999"_s);
        QCOMPARE(w.conteggio(), 4999);
        w.ui.expectBox(u"E' stato raggiunto il limite massimo di operatori scaricabili da Internet"_s,
                       u"Attenzione"_s, ui::Answer::Ok);
        w.intervallo(u"B"_s, u"1"_s, u"2"_s);
        QCOMPARE(w.conteggio(), 4999);
        w.intervallo(u"B"_s, u"1"_s, u"1"_s);
        QCOMPARE(w.conteggio(), 5000);
        w.ui.expectBox(u"E' stato raggiunto il limite massimo di operatori scaricabili da Internet"_s,
                       u"Attenzione"_s, ui::Answer::Ok);
        w.singolo(u"C"_s, u"1"_s);
        QCOMPARE(w.conteggio(), 5000);
        QVERIFY2(w.ui.allDone(), qPrintable(w.ui.failures()));
    }

    void confirmKeepsTheListAndCancelEmptiesIt() {
        Finestra w;
        w.singolo(u"D"_s, u"1234"_s);
        // An item is selected first; CmdOk then records 'aziende' and the parameters, and keeps
        // the list.
        w.f->findChild<QListWidget*>(u"LstElenco"_s)->item(0)->setSelected(true);
        w.clic(u"CmdOk");
        QCOMPARE(w.stato.EsitoDialogo, u"aziende"_s);
        QCOMPARE(w.f->ParametriScaricoAziende(), u"g=D&c=1234"_s);
        QCOMPARE(w.f->voci().size(), 1);
        w.clic(u"CmdCanc");
        QVERIFY(w.f->voci().isEmpty());
        w.clic(u"CmdOk"); // an empty list: nothing, no message
        // EsitoDialogo still holds the earlier 'aziende'.
        QCOMPARE(w.stato.EsitoDialogo, u"aziende"_s);
        w.singolo(u"D"_s, u"1"_s);
        // CmdEsci records 'annulla' and empties the list.
        w.clic(u"CmdEsci");
        QCOMPARE(w.stato.EsitoDialogo, u"annulla"_s);
        QVERIFY(w.f->voci().isEmpty());
        QVERIFY2(w.ui.allDone(), qPrintable(w.ui.failures()));
    }

    void flagDialogOffersOnlyTheUpdate() {
        ScriptedUi ui;
        core::AppState stato;
        core::Services servizi;
        servizi.ui = &ui;
        bool nascosto = false;
        // The callback records whether it ran: OK must not call it, while cancel must.
        exchange::frmFlagAgg d(stato, servizi, [&] { nascosto = true; }, {});
        // isVisibleTo checks that the option is hidden within the dialog, even though the dialog
        // itself is never shown.
        QVERIFY(!d.findChild<QRadioButton*>(u"optAziende"_s)->isVisibleTo(&d));
        QVERIFY(d.findChild<QRadioButton*>(u"optAggiorna"_s)->isChecked());
        d.findChild<QAbstractButton*>(u"cmdOK"_s)->click();
        QCOMPARE(stato.EsitoDialogo, u"aggiornamento"_s);
        QVERIFY(!nascosto);
        d.findChild<QAbstractButton*>(u"cmdAnnulla"_s)->click();
        QCOMPARE(stato.EsitoDialogo, u"annulla"_s);
        QVERIFY(nascosto);
    }
};
QD_TEST(TestSelezioneAziende)

#include "tst_selezioneaziende.moc"
