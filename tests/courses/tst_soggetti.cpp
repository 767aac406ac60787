#include "AmbientePartner.h"
#include "TestRegistry.h"
#include "courses/FrmSoggetti.h"
#include "courses/GrigliePartner.h"
#include "courses/PartnerEdizione.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextCursor>

using namespace Qt::StringLiterals;
using courses::FrmSoggetti;
using courses::GrigliaPartner;
using courses::SoggettoInteressato;
using testsupport::ScriptedUi;

namespace {

void compilaSoggetto(QWidget* d, const QString& nome) {
    scrivi(d, u"txtDenominazione"_s, nome);
    scrivi(d, u"cmbSpeseViaggi"_s, u"FR  FRANCIA"_s);
    scrivi(d, u"txtCitta"_s, u"LIONE"_s);
    scrivi(d, u"txtIndirizzo"_s, u"RUE 2"_s);
    scrivi(d, u"txtMail"_s, u"c@d.fr"_s);
    scrivi(d, u"txtAttivitaSvolta"_s, u"ALLOGGIO\nE VITTO"_s);
}

} // namespace

class TestSoggetti : public QObject {
    Q_OBJECT

private slots:
    // The checks in order, each with its message and manner: the state's box has no icon and
    // leaves the focus where it is; the e-mail address is checked last, by the common rules.
    void requiredFields_data() {
        QTest::addColumn<QString>("vuoto");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<int>("icona");
        QTest::newRow("name") << u"txtDenominazione"_s << u"Inserire la denominazione"_s << u"Verifica dati"_s
                              << int(ui::Icon::Critical);
        QTest::newRow("state") << u"cmbSpeseViaggi"_s << u"Selezionare lo stato estero"_s << QString()
                               << int(ui::Icon::None);
        QTest::newRow("town") << u"txtCitta"_s << u"Inserire la città"_s << u"Verifica dati"_s
                              << int(ui::Icon::Critical);
        QTest::newRow("address") << u"txtIndirizzo"_s << u"Inserire l'indirizzo"_s << u"Verifica dati"_s
                                 << int(ui::Icon::Critical);
        QTest::newRow("role") << u"txtAttivitaSvolta"_s << u"Descrivere il ruolo svolto"_s
                              << u"Verifica dati"_s << int(ui::Icon::Critical);
        QTest::newRow("e-mail") << u"txtMail"_s << u"Inserire l'indirizzo di posta elettronica"_s
                                << u"Verifica dati"_s << int(ui::Icon::Critical);
    }
    void requiredFields() {
        QFETCH(QString, vuoto);
        QFETCH(QString, messaggio);
        QFETCH(QString, titolo);
        QFETCH(int, icona);
        AmbientePartner a;
        QVERIFY(a.ok);
        FrmSoggetti d(a.stato, a.servizi);
        d.show();
        compilaSoggetto(&d, u"GAMMA"_s);
        if (vuoto != u"txtIndirizzo")
            scrivi(&d, u"txtIndirizzo"_s, u"   "_s); // blanks are content
        scrivi(&d, vuoto, QString());
        campo<QWidget>(&d, u"txtCitta"_s)->setFocus();
        a.ui.expectBox(messaggio, titolo, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon(icona));
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(d.isVisible());
        QCOMPARE(d.focusWidget(), campo<QWidget>(&d, vuoto == u"cmbSpeseViaggi" ? u"txtCitta"_s : vuoto));
        QCOMPARE(a.conta(u"SoggettiInteressati"_s), 0);

        scrivi(&d, u"cmbSpeseViaggi"_s, u"FR  FRANCIA"_s);
        compilaSoggetto(&d, u"GAMMA"_s);
        scrivi(&d, u"txtMail"_s, u"senza-chiocciola"_s);
        a.ui.expectBoxContaining(QString(), u"Indirizzo e-mail"_s, ui::Answer::Ok);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(d.isVisible());
    }

    // A new subject asks even untouched, and No adds nothing; an existing one closes at once, and
    // a changed role makes it ask.
    void exitQuestion() {
        AmbientePartner a;
        QVERIFY(a.ok && a.soggetto(u"DELTA"_s));
        {
            FrmSoggetti d(a.stato, a.servizi);
            d.show();
            a.ui.expectBox(kEsci, u"Sezione 1 - Operatore"_s, ui::Answer::No, ui::Buttons::YesNoCancel,
                           ui::Icon::Information);
            d.cmdEsci_Click();
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QVERIFY(!d.isVisible());
            QCOMPARE(a.conta(u"SoggettiInteressati"_s), 1);
        }
        a.stato.DenominazioneSoggetto = u"DELTA"_s;
        {
            FrmSoggetti d(a.stato, a.servizi);
            d.show();
            d.cmdEsci_Click();
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QVERIFY(!d.isVisible());
        }
        FrmSoggetti d(a.stato, a.servizi);
        d.show();
        scrivi(&d, u"txtAttivitaSvolta"_s, u"ACCOGLIENZA E GUIDA"_s);
        a.ui.expectBox(kEsci, u"Sezione 1 - Operatore"_s, ui::Answer::Yes);
        d.cmdEsci_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!d.isVisible());
        QCOMPARE(a.valore(u"SELECT AttivitaSvolta FROM SoggettiInteressati"_s), u"ACCOGLIENZA E GUIDA"_s);
    }

    // The state is stored as the entry's first two characters; a code that no entry has opens with
    // no state, and the save stops at the state's message. Null columns open as empty texts.
    void stateCodeAndNulls() {
        AmbientePartner a;
        QVERIFY(a.ok);
        QVERIFY(a.db.insert(u"SoggettiInteressati", {{u"NumDoma", 7},
                                                     {u"SedeInteressata", 2},
                                                     {u"Corso", u"0001"},
                                                     {u"Denominazione", u"L'OSTELLO"},
                                                     {u"Cod_Stato", u"XX"}}));
        a.stato.DenominazioneSoggetto = u"L'OSTELLO"_s;
        FrmSoggetti d(a.stato, a.servizi);
        d.show();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(campo<QComboBox>(&d, u"cmbSpeseViaggi"_s)->currentText(), QString());
        QCOMPARE(campo<QLineEdit>(&d, u"txtCitta"_s)->text(), QString());
        a.ui.expectBox(u"Selezionare lo stato estero"_s, {}, ui::Answer::Ok);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        compilaSoggetto(&d, u"L'OSTELLO"_s);
        scrivi(&d, u"cmbSpeseViaggi"_s, u"ES  SPAGNA"_s);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!d.isVisible());
        QCOMPARE(
            a.valore(u"SELECT Cod_Stato || '|' || Citta FROM SoggettiInteressati WHERE Denominazione=?"_s,
                     {u"L'OSTELLO"_s}),
            u"ES|LIONE"_s);
    }

    // A 50-character template address in the 30-character box loads and saves whole; typing adds
    // nothing to it.
    void longStoredValueKeptWhole() {
        AmbientePartner a;
        QVERIFY(a.ok && a.soggetto(u"DELTA"_s));
        const QString lungo = u"VIA DELLE ANTICHE MURA DI CINTA 12345678901234567"_s;
        QCOMPARE(lungo.size(), 49);
        QVERIFY(a.db.exec(u"UPDATE SoggettiInteressati SET Indirizzo=?"_s, {lungo + u"X"_s}));
        a.stato.DenominazioneSoggetto = u"DELTA"_s;
        FrmSoggetti d(a.stato, a.servizi);
        d.show();
        auto* box = campo<QLineEdit>(&d, u"txtIndirizzo"_s);
        QCOMPARE(box->text(), lungo + u"X"_s);
        box->setFocus();
        box->end(false);
        QTest::keyClicks(box, u"YZ"_s);
        QCOMPARE(box->text(), lungo + u"X"_s);
        QVERIFY(d.SaveModif());
        scrivi(&d, u"txtCitta"_s, u"TOLEDO"_s);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT Indirizzo FROM SoggettiInteressati"_s), lungo + u"X"_s);
        // A new subject's box takes 30 characters.
        a.stato.DenominazioneSoggetto.clear();
        FrmSoggetti n(a.stato, a.servizi);
        auto* nuovo = campo<QLineEdit>(&n, u"txtIndirizzo"_s);
        QTest::keyClicks(nuovo, lungo);
        QCOMPARE(nuovo->text(), lungo.left(30));
    }

    // A paste longer than the room left in the role box goes in cut to fit, where the caret is,
    // and the cut is said with the box's length.
    void rolePasteCutIsSaid() {
        AmbientePartner a;
        QVERIFY(a.ok);
        a.stato.DenominazioneSoggetto.clear();
        FrmSoggetti d(a.stato, a.servizi);
        d.show();
        auto* ruolo = campo<QPlainTextEdit>(&d, u"txtAttivitaSvolta"_s);
        ruolo->setPlainText(u"INIZIO FINE"_s);
        QTextCursor c = ruolo->textCursor();
        c.setPosition(7);
        ruolo->setTextCursor(c);
        QGuiApplication::clipboard()->setText(QString(2000, u'x'));
        a.ui.expectBox(
            u"Il testo incollato è stato troncato: la casella accetta al massimo 2000 caratteri, e dei "
            u"2000 incollati ne sono stati inseriti 1989.\r\nControllare la fine del testo e, se "
            u"serve, abbreviarlo."_s,
            u"Testo troncato"_s, ui::Answer::Ok);
        ruolo->paste();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(ruolo->toPlainText(), u"INIZIO "_s + QString(1989, u'x') + u"FINE"_s);
        QCOMPARE(ruolo->textCursor().position(), 7 + 1989);
        // Typing at the limit still adds nothing, and says nothing.
        QTest::keyClicks(ruolo, u"y"_s);
        QCOMPARE(ruolo->toPlainText().size(), 2000);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Name filter: upper case, "#" refused as typed; pasted "#" in the name and the role become
    // "SHARP" on leaving; the town keeps it.
    void nameAndRoleFilters() {
        AmbientePartner a;
        QVERIFY(a.ok);
        FrmSoggetti d(a.stato, a.servizi);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        auto* nome = campo<QLineEdit>(&d, u"txtDenominazione"_s);
        nome->setFocus();
        a.ui.expectBox(u"Non è possibile inserire il carattere #."_s, u"Verifica cancelletto"_s,
                       ui::Answer::Ok);
        QTest::keyClicks(nome, u"ab#c"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(nome->text(), u"ABC"_s);
        nome->setText(u"A#B"_s);
        auto* ruolo = campo<QPlainTextEdit>(&d, u"txtAttivitaSvolta"_s);
        ruolo->setFocus();
        QCOMPARE(nome->text(), u"ASHARPB"_s);
        ruolo->setPlainText(u"N#1"_s);
        campo<QWidget>(&d, u"txtCitta"_s)->setFocus();
        QCOMPARE(ruolo->toPlainText(), u"NSHARP1"_s);
    }

    // A name already in the edition: the message, the dialog stays open and new; another name
    // then inserts. A rename of an existing subject moves its row and the shared name follows.
    void duplicateAndRename() {
        AmbientePartner a;
        QVERIFY(a.ok && a.soggetto(u"DELTA"_s));
        {
            FrmSoggetti d(a.stato, a.servizi);
            d.show();
            compilaSoggetto(&d, u"DELTA"_s);
            a.ui.expectBoxContaining(u"'DELTA' è stato già inserito."_s, {}, ui::Answer::Ok);
            d.cmdSalva_Click();
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QVERIFY(d.isVisible() && d.nuovo());
            scrivi(&d, u"txtDenominazione"_s, u"EPSILON"_s);
            d.cmdSalva_Click();
            QVERIFY(!d.isVisible());
            QCOMPARE(a.stato.DenominazioneSoggetto, u"EPSILON"_s);
        }
        FrmSoggetti d(a.stato, a.servizi);
        d.show();
        scrivi(&d, u"txtDenominazione"_s, u"ZETA"_s);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.DenominazioneSoggetto, u"ZETA"_s);
        QCOMPARE(a.valore(u"SELECT group_concat(Denominazione) FROM (SELECT Denominazione FROM "
                          u"SoggettiInteressati ORDER BY 1)"_s),
                 u"DELTA,ZETA"_s);
    }

    // Deleted elsewhere: Yes re-inserts and keeps the dialog open on the row; the next save updates
    // it. Changed elsewhere: the changed-elsewhere box, never the re-insertion, and a rename typed
    // before it writes nothing; read again, the rename is saved on top of the other change, one row
    // under the new name.
    void reinsert() {
        AmbientePartner a;
        QVERIFY(a.ok && a.soggetto(u"DELTA"_s));
        a.stato.DenominazioneSoggetto = u"DELTA"_s;
        {
            FrmSoggetti d(a.stato, a.servizi);
            d.show();
            QVERIFY(a.db.exec(u"DELETE FROM SoggettiInteressati"_s));
            a.ui.expectBoxContaining(u"Reinserire il record?"_s, u"Accesso concorrente"_s, ui::Answer::Yes);
            a.ui.expectBox(u"Partner reinserito."_s, u"Accesso concorrente"_s, ui::Answer::Ok);
            d.cmdSalva_Click();
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QVERIFY(d.isVisible());
            QCOMPARE(a.conta(u"SoggettiInteressati"_s), 1);
            d.cmdEsci_Click();
            QVERIFY(!d.isVisible());
        }
        FrmSoggetti d(a.stato, a.servizi);
        d.show();
        scrivi(&d, u"txtDenominazione"_s, u"OMEGA"_s);
        QVERIFY(a.db.exec(u"UPDATE SoggettiInteressati SET Citta='SIVIGLIA'"_s));
        a.ui.expectBoxContaining(u"modificata da un'altra postazione dopo la lettura"_s,
                                 u"Accesso concorrente"_s, ui::Answer::Yes);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(d.isVisible());
        QCOMPARE(a.valore(u"SELECT Denominazione || '|' || Citta FROM SoggettiInteressati"_s),
                 u"DELTA|SIVIGLIA"_s);
        QCOMPARE(campo<QLineEdit>(&d, u"txtDenominazione"_s)->text(), u"DELTA"_s);
        QCOMPARE(campo<QLineEdit>(&d, u"txtCitta"_s)->text(), u"SIVIGLIA"_s);
        scrivi(&d, u"txtDenominazione"_s, u"OMEGA"_s);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!d.isVisible());
        QCOMPARE(a.conta(u"SoggettiInteressati"_s), 1);
        QCOMPARE(a.valore(u"SELECT Denominazione || '|' || Citta FROM SoggettiInteressati"_s),
                 u"OMEGA|SIVIGLIA"_s);
        QCOMPARE(a.stato.DenominazioneSoggetto, u"OMEGA"_s);
    }

    // The subject grid: five columns in name order; the last subject can be deleted, then
    // "Elimina riga" finds nothing; "Modifica riga" opens the dialog on the chosen name.
    void subjectGrid() {
        AmbientePartner a;
        QVERIFY(a.ok && a.soggetto(u"ZETA"_s) && a.soggetto(u"DELTA"_s) && a.soggetto(u"ALTRO"_s, u"0002"_s));
        TabGriglia t;
        GrigliaPartner g(GrigliaPartner::Tipo::Soggetti, a.stato, a.servizi,
                         {t.griglia, t.ins, t.mod, t.canc}, {});
        QCOMPARE(t.griglia->model()->columnCount(), 5);
        QCOMPARE(t.griglia->model()->text(0, 0), u"DELTA"_s);
        QCOMPARE(t.griglia->model()->text(1, 0), u"ZETA"_s);
        g.scegli(u"ZETA"_s);
        QString aperto;
        a.ui.onModal(u"FrmSoggetti"_s, [&aperto](QDialog* d) {
            aperto = campo<QLineEdit>(d, u"txtDenominazione"_s)->text();
            scrivi(d, u"txtDenominazione"_s, u"ALFA"_s);
            static_cast<FrmSoggetti*>(d)->cmdSalva_Click();
            return ScriptedUi::OwnResult;
        });
        g.CmdMod_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(aperto, u"ZETA"_s);
        QCOMPARE(t.griglia->model()->text(0, 0), u"ALFA"_s);
        QCOMPARE(g.denominazioneCorrente(), u"ALFA"_s);
        for (const QString& n : {u"ALFA"_s, u"DELTA"_s}) {
            g.scegli(n);
            a.ui.expectBox(u"Confermi cancellazione di\r\n"_s + n + u"..."_s, u"Partner"_s, ui::Answer::Yes);
            g.CmdCanc_Click();
        }
        QCOMPARE(g.righe(), 0);
        a.ui.expectBox(u"Nessuna riga da eliminare!"_s, u"Elimina Soggetto"_s, ui::Answer::Ok,
                       ui::Buttons::Ok, ui::Icon::Critical);
        g.CmdCanc_Click();
        g.CmdMod_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"SoggettiInteressati"_s), 1);
    }
};

QD_TEST(TestSoggetti)
#include "tst_soggetti.moc"
