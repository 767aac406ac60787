#include "TestRegistry.h"
#include "legacy/Corsi13.h"
#include "platform/db/Connection.h"
#include "tst_corsi13_ambiente.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;
using legacy::Corsi13;

namespace {

void focus(QLineEdit* box, QEvent::Type tipo) {
    QFocusEvent e(tipo);
    QCoreApplication::sendEvent(box, &e);
}

QLineEdit* casella(const Corsi13& w, const QString& nome) {
    if (nome.startsWith(u"txtNumAll"_s))
        return w.txtNumAll[size_t(nome.back().digitValue())];
    return w.txtDurataOre[size_t(nome.back().digitValue())];
}

} // namespace

// The sheet's numeric boxes as the user enters and leaves them, the edition's name in the header,
// and saving twice in a row.
class TestCorsi13Caselle : public QObject {
    Q_OBJECT

private slots:
    // Entering empties a zero so typing replaces it; leaving an empty box puts the zero back;
    // other texts, a disabled box and a locked application are left as they are.
    void enterAndLeaveNumericBox_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("entrata");
        QTest::addColumn<bool>("bloccata");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("recipients 0, enter") << u"txtNumAll0"_s << u"0"_s << true << false << QString();
        QTest::newRow("recipients 00, enter") << u"txtNumAll0"_s << u"00"_s << true << false << QString();
        QTest::newRow("recipients 12, enter") << u"txtNumAll0"_s << u"12"_s << true << false << u"12"_s;
        QTest::newRow("recipients empty, leave") << u"txtNumAll0"_s << QString() << false << false << u"0"_s;
        QTest::newRow("recipients 12, leave") << u"txtNumAll0"_s << u"12"_s << false << false << u"12"_s;
        QTest::newRow("recipients 0, leave") << u"txtNumAll0"_s << u"0"_s << false << false << u"0"_s;
        QTest::newRow("tutors 0, enter") << u"txtNumAll1"_s << u"0"_s << true << false << QString();
        QTest::newRow("tutors empty, leave") << u"txtNumAll1"_s << QString() << false << false << u"0"_s;
        // The training activity's weeks are never usable: they stay as written.
        QTest::newRow("activity disabled 0, enter")
            << u"txtDurataOre1"_s << u"0"_s << true << false << u"0"_s;
        QTest::newRow("activity disabled empty, leave")
            << u"txtDurataOre1"_s << QString() << false << false << QString();
        QTest::newRow("activity 12, enter") << u"txtDurataOre1"_s << u"12"_s << true << false << u"12"_s;
        QTest::newRow("escorts disabled, leave")
            << u"txtNumAll2"_s << QString() << false << false << QString();
        QTest::newRow("locked 0, enter") << u"txtNumAll0"_s << u"0"_s << true << true << u"0"_s;
        QTest::newRow("locked empty, leave") << u"txtNumAll0"_s << QString() << false << true << QString();
    }
    void enterAndLeaveNumericBox() {
        QFETCH(QString, nome);
        QFETCH(QString, testo);
        QFETCH(bool, entrata);
        QFETCH(bool, bloccata);
        QFETCH(QString, atteso);
        Ambiente13 a;
        QVERIFY(a.ok);
        a.stato.DomandaBloccata = bloccata;
        if (bloccata)
            a.ui.expectBox(kBloccata, u"Sezione 3 - Corsi"_s, ui::Answer::Ok);
        Corsi13 w(a.stato, a.servizi);
        QLineEdit* box = casella(w, nome);
        box->setText(testo);
        focus(box, entrata ? QEvent::FocusIn : QEvent::FocusOut);
        QCOMPARE(box->text(), atteso);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The zero put back on leaving runs the box's change handling: the total follows.
    void leavingEmptyRecomputesTotal() {
        Ambiente13 a;
        QVERIFY(a.ok);
        Corsi13 w(a.stato, a.servizi);
        w.txtNumAll[0]->setText(u"0"_s);
        focus(w.txtNumAll[0], QEvent::FocusIn);
        QCOMPARE(w.txtNumAll[0]->text(), QString());
        QCOMPARE(w.txtNumAll[3]->text(), u"1"_s); // the total waits while a box is empty
        w.txtNumAll[1]->setText(QString());
        focus(w.txtNumAll[1], QEvent::FocusOut);
        focus(w.txtNumAll[0], QEvent::FocusOut);
        QCOMPARE(w.txtNumAll[0]->text(), u"0"_s);
        QCOMPARE(w.txtNumAll[3]->text(), u"0"_s);
        QCOMPARE(w.txtNumAll[4]->text(), u"0"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The header shows the edition's name as it is typed.
    void headerFollowsName() {
        Ambiente13 a;
        QVERIFY(a.ok);
        Corsi13 w(a.stato, a.servizi);
        QCOMPARE(w.lblDenCorso->text(), u"PRIMA"_s);
        w.txtDenCorso->setText(u"NUOVO NOME"_s);
        QCOMPARE(w.lblDenCorso->text(), u"NUOVO NOME"_s);
        w.txtDenCorso->clear();
        QCOMPARE(w.lblDenCorso->text(), QString());
    }

    // After a save what is stored counts as read: the next change saves without being taken for
    // another workstation's, and leaving asks nothing.
    void saveThenSaveAgainAndLeave_data() {
        QTest::addColumn<bool>("conteggio");
        QTest::newRow("subtitle") << false;
        QTest::newRow("recipients") << true;
    }
    void saveThenSaveAgainAndLeave() {
        QFETCH(bool, conteggio);
        Ambiente13 a;
        QVERIFY(a.ok);
        Corsi13 w(a.stato, a.servizi);
        QLineEdit* box = conteggio ? w.txtNumAll[0] : w.txtDenSottotitolo;
        const QString letto = u"SELECT %1 FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = '0001'"_s.arg(
            conteggio ? u"NumAll0"_s : u"DenSottotitolo"_s);
        for (const QString& v : conteggio ? QStringList{u"9"_s, u"8"_s} : QStringList{u"UNO"_s, u"DUE"_s}) {
            box->setText(v);
            w.cmdSalva->click();
            QCOMPARE(a.valore(letto).toString(), v);
        }
        QVERIFY(w.cmdEsci_Click());
        QCOMPARE(a.valore(letto).toString(), conteggio ? u"8"_s : u"DUE"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }
};

QD_TEST(TestCorsi13Caselle)
#include "tst_corsi13_caselle.moc"
