#include "TestRegistry.h"
#include "courses/CicloCorso.h"
#include "legacy/Corsi13.h"
#include "platform/db/Connection.h"
#include "platform/ui/MaskedDateEdit.h"
#include "tst_corsi13_ambiente.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using legacy::Corsi13;

// The rules the earlier sheet shares with the current one, as the earlier sheet meets them: the
// earlier-funding pair, the duration boxes' format, and the expense tab on the empty sheet.
class TestCorsi13Regole : public QObject {
    Q_OBJECT

private slots:
    // "NO" to the earlier funding empties the three boxes and both dates, and the save stores
    // the answer with nothing of the "SI" left.
    void earlierFundingNoClearsEverything() {
        Ambiente13 a;
        QVERIFY(a.ok);
        Corsi13 w(a.stato, a.servizi);
        const QString riga = u" FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = '0001'"_s;
        w.chkPreSI->setChecked(true);
        QVERIFY(w.FraPrec->isEnabled());
        w.txtBando->setText(u"BANDO"_s);
        w.txtAutorita->setText(u"REGIONE"_s);
        w.txtMisura->setText(u"M1"_s);
        w.mskDataPresentazione->setDate(QDate(2024, 3, 15));
        w.mskDataScadenza->setDate(QDate(2024, 6, 30));
        w.cmdSalva->click();
        QCOMPARE(a.valore(u"SELECT DataScadenza"_s + riga).toString(), u"30/06/2024"_s);
        QVERIFY(a.valore(u"SELECT pre"_s + riga).toBool());

        w.chkPreNo->setChecked(true);
        QVERIFY(!w.chkPreSI->isChecked());
        QVERIFY(!w.FraPrec->isEnabled());
        for (QLineEdit* b : {w.txtBando, w.txtAutorita, w.txtMisura})
            QCOMPARE(b->text(), QString());
        QVERIFY(w.mskDataPresentazione->isEmpty());
        QVERIFY(w.mskDataScadenza->isEmpty());
        w.cmdSalva->click();
        QVERIFY(!a.valore(u"SELECT pre"_s + riga).toBool());
        for (const QString& c :
             {u"Bando"_s, u"Autorita"_s, u"Misura"_s, u"DataPresentazione"_s, u"DataScadenza"_s})
            QVERIFY2(a.valore(u"SELECT "_s + c + riga).toString().isEmpty(), qPrintable(c));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The duration boxes show a number grouped, however code writes it, and it is stored whole;
    // a text that is no number does not stay.
    void durationFormat_data() {
        QTest::addColumn<QString>("scritto");
        QTest::addColumn<QString>("mostrato");
        QTest::newRow("plain") << u"1234"_s << u"1.234"_s;
        QTest::newRow("grouped") << u"1.234"_s << u"1.234"_s;
        QTest::newRow("small") << u"30"_s << u"30"_s;
        QTest::newRow("no number") << u"abc"_s << QString();
    }
    void durationFormat() {
        QFETCH(QString, scritto);
        QFETCH(QString, mostrato);
        Ambiente13 a;
        QVERIFY(a.ok);
        Corsi13 w(a.stato, a.servizi);
        // The boxes are closed to the user: only code writes them.
        w.txtDurataOre[0]->setText(scritto);
        QCOMPARE(w.txtDurataOre[0]->text(), mostrato);
        if (mostrato.isEmpty())
            return;
        w.cmdSalva->click();
        QCOMPARE(
            a.valore(u"SELECT DurataAnnOre FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = '0001'"_s)
                .toInt(),
            courses::NumeroCampo(mostrato));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A list that cannot be filled names its filler's box as the lists' table gives it; Annulla
    // closes the sheet, as before.
    void listFailureTitles_data() {
        QTest::addColumn<QString>("tabella");
        QTest::addColumn<QString>("titolo");
        QTest::newRow("macrocourses") << u"MacrocorsiProp"_s << u"IniAzione"_s;
        QTest::newRow("countries") << u"SpeseViaggi"_s << u"IniCert"_s;
        QTest::newRow("certifications") << u"Certif"_s << u"IniCert"_s;
    }
    void listFailureTitles() {
        QFETCH(QString, tabella);
        QFETCH(QString, titolo);
        Ambiente13 a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"DROP TABLE "_s + tabella));
        a.ui.expectBoxContaining(u"Si è verificato un errore imprevisto,scegliere riprova"_s, titolo,
                                 ui::Answer::Cancel);
        Corsi13 w(a.stato, a.servizi);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(w.daChiudere());
    }

    // On the empty sheet of a site without editions the expense tab runs the save: its checks
    // say what is missing first, and nothing is written.
    void expenseTabOnEmptySheetShowsFirstCheck() {
        Ambiente13 a;
        QVERIFY(a.ok);
        a.stato.SedeCorrente = u"3"_s;
        Corsi13 w(a.stato, a.servizi);
        QVERIFY(w.InserimentoInCorso());
        a.ui.expectBox(u"Selezionare il macrocorso"_s, u"Verifica dati"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Critical);
        const qint64 righe = a.conta(u"CorsiProp"_s);
        w.SSTab1->setCurrentIndex(3);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(w.SSTab1->currentIndex(), 0);
        QCOMPARE(a.conta(u"CorsiProp"_s), righe);
    }
};

QD_TEST(TestCorsi13Regole)
#include "tst_corsi13_regole.moc"
