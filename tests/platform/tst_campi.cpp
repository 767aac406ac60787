#include "ScriptedUi.h"
#include "TestRegistry.h"
#include "TestoInCasella.h"
#include "platform/ui/FormBuilder.h"
#include "platform/ui/KeyFilters.h"
#include "platform/ui/MaskedDateEdit.h"
#include "platform/ui/TextArea.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

const QString MsgData = u"La data indicata non esiste o non è completa.\r\nScriverla come gg/mm/aaaa (ad "
                        u"esempio 28/02/2026) oppure cancellarla del tutto."_s;

// A window with a date box made by the form builder, a plain box after it and a button.
struct FinestraData {
    explicit FinestraData(ScriptedUi& ui)
        : f(ui) {
        auto* l = new QVBoxLayout(&w);
        data = f.maskedDate(&w, u"mskData"_s);
        dopo = f.box(&w, u"txtDopo"_s);
        esci = new QPushButton(u"Esci"_s, &w);
        l->addWidget(data);
        l->addWidget(dopo);
        l->addWidget(esci);
    }
    bool mostra() {
        w.show();
        w.activateWindow();
        if (!QTest::qWaitForWindowActive(&w))
            return false;
        data->setFocus(Qt::OtherFocusReason);
        data->setCursorPosition(0);
        return data->hasFocus();
    }

    ui::FormBuilder f;
    QWidget w;
    ui::MaskedDateEdit* data;
    QLineEdit* dopo;
    QPushButton* esci;
};

} // namespace

class TestCampi : public QObject {
    Q_OBJECT
private slots:
    // Leaving the box with Tab: a date that does not exist or is partly typed brings a message
    // and the focus back; an empty or real date, or a locked box, lets the focus go.
    void dateBoxLeft_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("refused");
        QTest::newRow("empty") << QString() << false << false;
        QTest::newRow("real date") << u"28022026"_s << false << false;
        QTest::newRow("leap day") << u"29022024"_s << false << false;
        QTest::newRow("no such day") << u"31022026"_s << false << true;
        QTest::newRow("month 13") << u"01132026"_s << false << true;
        QTest::newRow("year 0000") << u"01010000"_s << false << true;
        QTest::newRow("partly typed") << u"120320"_s << false << true;
        QTest::newRow("day only") << u"1"_s << false << true;
        QTest::newRow("locked box") << u"31022026"_s << true << false;
    }
    void dateBoxLeft() {
        QFETCH(QString, keys);
        QFETCH(bool, locked);
        QFETCH(bool, refused);
        ScriptedUi ui;
        FinestraData f(ui);
        QVERIFY(f.mostra());
        QTest::keyClicks(f.data, keys);
        f.data->setReadOnly(locked);
        if (refused)
            ui.expectBox(MsgData, u"Data non valida"_s, ui::Answer::Ok);
        QTest::keyClick(f.data, Qt::Key_Tab);
        QTest::qWait(20);
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
        QCOMPARE(f.data->hasFocus(), refused);
        QCOMPARE(f.dopo->hasFocus(), !refused);
        if (refused)
            QCOMPARE(f.data->selectedText(), f.data->maskedText());
    }

    // A click on another box refuses the date the same way; a click on a control that leaves or
    // clears the dates does not, nor does the window losing the focus.
    void dateBoxLeftByClick() {
        ScriptedUi ui;
        FinestraData f(ui);
        ui::MaskedDateEdit::senzaVerifica(f.esci);
        QVERIFY(f.mostra());
        QTest::keyClicks(f.data, u"3102"_s);

        ui.expectBox(MsgData, u"Data non valida"_s, ui::Answer::Ok);
        f.dopo->setFocus(Qt::MouseFocusReason);
        QTest::qWait(20);
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
        QVERIFY(f.data->hasFocus());

        f.esci->setFocus(Qt::MouseFocusReason);
        QTest::qWait(20);
        QVERIFY(f.esci->hasFocus());
        f.data->setFocus(Qt::OtherFocusReason);
        f.dopo->setFocus(Qt::ActiveWindowFocusReason);
        QTest::qWait(20);
        QVERIFY(f.dopo->hasFocus());
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));

        // Once the dates are cleared the box lets the focus go.
        f.data->setFocus(Qt::OtherFocusReason);
        f.data->clearDate();
        QTest::keyClick(f.data, Qt::Key_Tab);
        QTest::qWait(20);
        QVERIFY(f.dopo->hasFocus());
        QCOMPARE(ui.shownBoxes().size(), 1);
    }

    void dateTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty mask") << u"__/__/____"_s << true;
        QTest::newRow("nothing") << QString() << true;
        QTest::newRow("real") << u"05/12/2019"_s << true;
        QTest::newRow("31 April") << u"31/04/2026"_s << false;
        QTest::newRow("29 Feb of a common year") << u"29/02/2026"_s << false;
        QTest::newRow("partly typed") << u"05/12/20__"_s << false;
        QTest::newRow("day zero") << u"00/12/2019"_s << false;
    }
    void dateTexts() {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(ui::dataAccettabile(text), accepted);
    }

    // Text pasted into a box with a length: what fits goes in, and a box says it was cut and how
    // long the box may be; with a filter the same.
    void pasteLongerThanBox_data() {
        QTest::addColumn<int>("filter"); // -1: none
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("selectFrom"); // -1: cursor at the end
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message"); // empty: none
        const QString lungo = u"ABCDEFGHIJKL"_s;
        const auto msg = [](int inseriti, int incollati) {
            return u"Il testo incollato è stato troncato: la casella accetta al massimo 10 caratteri, e dei "
                   u"%1 incollati ne sono stati inseriti %2.\r\nControllare la fine del testo e, se serve, "
                   u"abbreviarlo."_s.arg(incollati)
                       .arg(inseriti);
        };
        QTest::newRow("fits") << -1 << QString() << -1 << u"ABCDEFGHIJ"_s << u"ABCDEFGHIJ"_s << QString();
        QTest::newRow("too long") << -1 << QString() << -1 << lungo << u"ABCDEFGHIJ"_s << msg(10, 12);
        QTest::newRow("after text") << -1 << u"1234"_s << -1 << lungo << u"1234ABCDEF"_s << msg(6, 12);
        QTest::newRow("over a selection")
            << -1 << u"1234567890"_s << 8 << u"ABC"_s << u"12345678AB"_s << msg(2, 3);
        QTest::newRow("box full") << -1 << u"1234567890"_s << -1 << u"A"_s << u"1234567890"_s << msg(0, 1);
        QTest::newRow("filtered, too long") << int(ui::FiltroTasti::Maiuscolo) << QString() << -1
                                            << u"abcdefghijkl"_s << u"ABCDEFGHIJ"_s << msg(10, 12);
    }
    void pasteLongerThanBox() {
        QFETCH(int, filter);
        QFETCH(QString, before);
        QFETCH(int, selectFrom);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        QFETCH(QString, message);
        ScriptedUi ui;
        const ui::FormBuilder f(ui);
        ui::BoxSpec spec{.maxLength = 10};
        if (filter >= 0)
            spec.filter = ui::FiltroTasti(filter);
        QWidget w;
        QLineEdit* box = f.box(&w, u"txtDenomi"_s, spec);
        box->setText(before);
        if (selectFrom >= 0)
            box->setSelection(selectFrom, int(before.size()) - selectFrom);
        if (!message.isEmpty())
            ui.expectBox(message, u"Testo troncato"_s, ui::Answer::Ok);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(box->text(), after);
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
    }

    // A box with no length of its own is left to Qt.
    void pasteIntoUnboundedBox() {
        ScriptedUi ui;
        const ui::FormBuilder f(ui);
        QWidget w;
        QLineEdit* box = f.box(&w, u"txtNote"_s);
        const QString lungo(500, u'x');
        QGuiApplication::clipboard()->setText(lungo);
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(box->text(), lungo);
        QCOMPARE(ui.shownBoxes().size(), 0);
    }

    // A multi-line box takes what a one-line box takes, by every route: a character that the
    // transmission file cannot hold, or a "#" where the box refuses it, refuses the whole text
    // with one message; line breaks stay; the length cuts a paste with a word.
    void textAreaRoutes_data() {
        QTest::addColumn<int>("via");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("message"); // empty: none
        using testsupport::Via;
        const QString nomeElle = u"\"Ł\" (U+0141)"_s;
        const QString elle = testsupport::rifiutoCarattere(nomeElle);
        const QString cancelletto = u"Non è possibile inserire il carattere #."_s;
        QTest::newRow("typed") << int(Via::Digitato) << u"ŁuÀ"_s << u"uÀ"_s << elle;
        QTest::newRow("typed emoji") << int(Via::Digitato) << u"😀"_s << QString()
                                     << testsupport::rifiutoCarattere(u"\"😀\" (U+1F600)"_s);
        QTest::newRow("pasted") << int(Via::Incollato) << u"Łukasz\r\nNowak"_s << QString()
                                << testsupport::rifiutoTesto(Via::Incollato, nomeElle, u"all'inizio"_s);
        QTest::newRow("pasted #") << int(Via::Incollato) << u"a#b"_s << QString() << cancelletto;
        QTest::newRow("pasted lines") << int(Via::Incollato) << u"a 1\r\nb 2"_s << u"a 1\nb 2"_s << QString();
        QTest::newRow("dropped") << int(Via::Rilasciato) << u"Łukasz"_s << QString()
                                 << testsupport::rifiutoTesto(Via::Rilasciato, nomeElle, u"all'inizio"_s);
        QTest::newRow("dropped lines") << int(Via::Rilasciato) << u"a\nb"_s << u"a\nb"_s << QString();
        QTest::newRow("committed") << int(Via::Composto) << u"Łó"_s << QString() << elle;
        QTest::newRow("committed, kept") << int(Via::Composto) << u"óà"_s << u"óà"_s << QString();
        // An accent written apart goes in on its letter, by every route that brings a text at once.
        for (const Via via : {Via::Incollato, Via::Rilasciato, Via::Composto})
            QTest::addRow("%s, accent apart", testsupport::nomeVia(via))
                << int(via) << u"e\u0301\nu\u0300"_s << u"é\nù"_s << QString();
        QTest::newRow("pasted, invisible on a line")
            << int(Via::Incollato) << u"Via Roma\r\nMario\u200B"_s << QString()
            << u"Il testo incollato non è stato inserito: contiene, dopo \"Mario\", il carattere invisibile "
               u"U+200B, "
               u"che il file di trasmissione della domanda e gli altri testi inviati all'amministrazione non "
               u"possono contenere (codifica Windows-1252).\r\nCorreggere il testo togliendo quel carattere, "
               u"poi incollarlo di nuovo."_s;
        QTest::newRow("pasted, cut")
            << int(Via::Incollato) << u"1234567890AB"_s << u"1234567890"_s
            << u"Il testo incollato è stato troncato: la casella accetta al massimo 10 caratteri, e dei 12 "
               u"incollati ne sono stati inseriti 10.\r\nControllare la fine del testo e, se serve, "
               u"abbreviarlo."_s;
    }
    void textAreaRoutes() {
        QFETCH(int, via);
        QFETCH(QString, text);
        QFETCH(QString, after);
        QFETCH(QString, message);
        ScriptedUi ui;
        const ui::FormBuilder f(ui);
        QWidget w;
        ui::TextArea* box =
            f.textArea(&w, u"txtNote"_s, {.maxLength = 10, .filter = ui::FiltroTasti::Cancelletto});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        box->setFocus();
        if (!message.isEmpty()) {
            const QString titolo = message.contains(u"troncato"_s) ? u"Testo troncato"_s
                                   : message.contains(u'#')        ? u"Verifica cancelletto"_s
                                                                   : testsupport::TitoloRifiutoCarattere;
            ui.expectBox(message, titolo, ui::Answer::Ok);
        }
        testsupport::porta(box, testsupport::Via(via), text);
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
        QCOMPARE(box->toPlainText(), after);
    }

    // What the program puts in a box is shown as it is, so that the user sees a stored character
    // that the transmission file cannot hold, and can correct it.
    void storedTextShown() {
        ScriptedUi ui;
        const ui::FormBuilder f(ui);
        QWidget w;
        QLineEdit* riga = f.box(&w, u"txtPersRif"_s, {.maxLength = 30, .filter = ui::FiltroTasti::Maiuscolo});
        ui::TextArea* area = f.textArea(&w, u"txtAttivitaSvolta"_s);
        riga->setText(u"Łukasz 😀"_s);
        area->setPlainText(u"Łukasz\n😀"_s);
        QCOMPARE(riga->text(), u"Łukasz 😀"_s);
        QCOMPARE(area->toPlainText(), u"Łukasz\n😀"_s);
        riga->setSelection(0, 1);
        testsupport::porta(riga, testsupport::Via::Digitato, u"l"_s);
        QCOMPARE(riga->text(), u"Lukasz 😀"_s);
        QCOMPARE(ui.shownBoxes().size(), 0);
    }

    // A code box takes digits only: the rest is refused with a message, typed or pasted whole;
    // Enter still reaches the box.
    void digitsOnly() {
        ScriptedUi ui;
        QLineEdit box;
        box.setMaxLength(5);
        ui::collegaFiltro(&box, ui, {ui::FiltroTasti::Cifre});
        int invii = 0;
        connect(&box, &QLineEdit::returnPressed, &box, [&] { ++invii; });
        const QString msgA = u"In questa casella vanno solo cifre: il carattere \"a\" non è accettato."_s;
        const QString msgVirgola =
            u"In questa casella vanno solo cifre: il carattere \",\" non è accettato."_s;
        ui.expectBox(msgA, u"Campo Numerico"_s, ui::Answer::Ok);
        ui.expectBox(msgVirgola, u"Campo Numerico"_s, ui::Answer::Ok);
        ui.expectBox(msgA, u"Campo Numerico"_s, ui::Answer::Ok);
        QTest::keyClicks(&box, u"12a3,4"_s);
        QCOMPARE(box.text(), u"1234"_s);
        QGuiApplication::clipboard()->setText(u"12ab34"_s);
        box.clear();
        QTest::keySequence(&box, QKeySequence::Paste);
        QCOMPARE(box.text(), QString());
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(invii, 1);
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
    }
};
QD_TEST(TestCampi)

#include "tst_campi.moc"
