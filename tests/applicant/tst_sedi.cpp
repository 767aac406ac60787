/*
 * Qt Test cases for the applicant's sites. The contact checks and the list-line formatting are
 * tested as plain functions. The windows tested are the operating-sites sheet SediOperative, the
 * legal-seat sheet Componen, the site list FrmEleSedi and the picker SelComp. Each test builds a
 * TreSedi database and constructs a window on its shared a.stato and a.servizi. It clicks buttons
 * found by object name and scripts on a.ui each message box it expects, in order and with its
 * answer, then checks a.ui.allDone(). Another workstation is played by SQL on a.db between steps,
 * by a UiConSonda probe while a box is open, or by AltraPostazione during a read.
 */
#include "AmbienteDomanda.h"
#include "ImprontaBaseDati.h"
#include "ScritturaAllaLettura.h"
#include "TestRegistry.h"
#include "UiConSonda.h"
#include "applicant/FrmEleSedi.h"
#include "applicant/SchedaSede.h"
#include "applicant/Sedi.h"
#include "applicant/SelComp.h"
#include "data/Schema.h"
#include "platform/ui/PictureButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using applicant::ContattiSede;
using applicant::NavigatoreSedi;
using Stato = NavigatoreSedi::Stato;

namespace {

// Box shown after "No" to re-inserting a site deleted elsewhere. %1 takes the site number; the
// tests that delete site 2 fill it with arg(2) and compare the whole text with expectBox.
const QString SedeCancellata =
    QStringLiteral("La sede %1 è stata cancellata da un'altra postazione: i dati digitati non sono stati "
                   "salvati.\r\nLa scheda mostra ora le sedi rimaste.");

// Operator A-123 with three sites: 1 the legal seat, 2 an operating site, 3 a site abroad whose
// type has no description. Complete contacts on every site.
struct TreSedi : AmbienteDomanda {
    // Adds two site types and site 3, whose type XX has no TipoCompo row, so it has no
    // description. The tests use sites 1 and 2 of operator A-123 without inserting them here.
    TreSedi() {
        ins(u"TipoCompo", {{u"TipoCompo", u"SL"}, {u"Descrizione", u"SEDE LEGALE"}});
        ins(u"TipoCompo", {{u"TipoCompo", u"SO"}, {u"Descrizione", u"SEDE OPERATIVA"}});
        ins(u"CorsiCompo", {{u"GrupOpe", u"A"},
                            {u"Operatore", 123},
                            {u"Componente", 3},
                            {u"TipoCompo", u"XX"},
                            {u"Denominazione", u"SEDE ESTERA"},
                            {u"Cap", u"12345"},
                            {u"StatoEstero", u"FRANCIA"},
                            {u"CittaEstero", u"PARIGI"}});
        // The update has no WHERE clause, so every site row gets the same contacts and
        // Sez22_Acc_A=-1. The tests read -1 back as ticked accreditation and 0 as unticked. Its
        // result folds into ok, so a failure shows as a false a.ok, which each test checks first.
        ok = ok && db.exec(u"UPDATE CorsiCompo SET Email='a@b.it', PEC='p@pec.it', Riferimento='ROSSI', "
                           u"Tel='06', Sez22_Acc_A=-1"_s);
    }
    // Reads one column of one site of operator A-123 as text. The column name is pasted into the
    // SQL, so it must be a real CorsiCompo column; only the site number is bound.
    QString campo(int componente, const QString& col) const {
        return valore(u"SELECT "_s + col +
                          u" FROM CorsiCompo WHERE GrupOpe='A' AND Operatore=123 AND Componente=?"_s,
                      {componente})
            .toString();
    }
};

// Finds a child button by object name. findChild gives null when nothing matches, and callers use
// the result straight away.
ui::PictureButton* pulsante(QWidget* w, const QString& nome) {
    return w->findChild<ui::PictureButton*>(nome);
}
QLineEdit* casella(QWidget* w, const QString& nome) {
    return w->findChild<QLineEdit*>(nome);
}
// Site number shown on screen, read from the lblComponente label rather than from state, so a test
// can compare screen and a.stato.SedeCorrente separately.
QString componente(QWidget* w) {
    return w->findChild<QLabel*>(u"lblComponente"_s)->text();
}
// Enabled states of First, Previous, Next, Last, Go.
QString pulsanti(QWidget* w) {
    // One character per button in the order listed. On the first of three sites this gives 00111:
    // First and Previous are off; Next, Last and Go are on.
    QString s;
    for (const QString& n : {u"cmdFirst"_s, u"cmdPrevious"_s, u"cmdNext"_s, u"cmdLast"_s, u"cmdVai"_s})
        s += pulsante(w, n)->isEnabled() ? u'1' : u'0';
    return s;
}

} // namespace

// A slot with a _data twin runs once per row the twin adds and reads its columns with QFETCH. Most
// tests build a fresh TreSedi and script every box they expect. They then drive the widget and end
// with a.ui.allDone(), which reports any scripted box that was not shown.
class TestSedi : public QObject {
    Q_OBJECT
private slots:
    // An empty messaggio and campo mean the contacts pass; otherwise campo names the widget the
    // error points at. An e-mail or PEC of blanks fails both checks. A reference of blanks passes
    // for sites, while a null one fails. Only the site check requires accreditation: the last
    // legal row has accreditata false and still passes.
    void checks_data() {
        QTest::addColumn<bool>("legale");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("pec");
        QTest::addColumn<QString>("riferimento");
        QTest::addColumn<bool>("accreditata");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("campo");
        const QString ok = u"a@b.it"_s;
        QTest::newRow("sites: all good") << false << ok << ok << u"X"_s << true << QString() << QString();
        QTest::newRow("sites: blank e-mail")
            << false << u"   "_s << ok << u"X"_s << true << u"Inserire l'indirizzo di posta elettronica."_s
            << u"txtPostaElettronica"_s;
        QTest::newRow("sites: e-mail with a comma")
            << false << u"a,b@c.it"_s << ok << u"X"_s << true
            << u"L'indirizzo e-mail non può contenere virgole."_s << u"txtPostaElettronica"_s;
        QTest::newRow("sites: blank PEC")
            << false << ok << u"  "_s << u"X"_s << true
            << u"Inserire l'indirizzo di posta elettronica certificata."_s << u"txtPEC"_s;
        QTest::newRow("sites: reference of blanks passes")
            << false << ok << ok << u"  "_s << true << QString() << QString();
        QTest::newRow("sites: no reference")
            << false << ok << ok << QString() << true << u"Inserire la persona di riferimento."_s
            << u"txtRiferimento"_s;
        QTest::newRow("sites: not accredited")
            << false << ok << ok << u"X"_s << false << u"L'ACCREDITAMENTO è obbligatorio."_s
            << u"chkSez22_Acc_A"_s;
        QTest::newRow("legal: blank e-mail is empty")
            << true << u"  "_s << ok << u"X"_s << false << u"Inserire l'inidirizo di posta elettronica."_s
            << u"txtPostaElettronica"_s;
        QTest::newRow("legal: blank PEC is empty")
            << true << ok << u" "_s << u"X"_s << false << u"Inserire l'indirizzo di posta certificata."_s
            << u"txtPEC"_s;
        QTest::newRow("legal: bad PEC")
            << true << ok << u"p@x."_s << u"X"_s << false
            << u"Dopo l'ultimo '.' deve essere specificato il provider (es. 'it', "
               u"'com', ecc.)"_s
            << u"txtPEC"_s;
        QTest::newRow("legal: accreditation not asked")
            << true << ok << ok << u"X"_s << false << QString() << QString();
    }
    // Builds the contacts straight from the row, with no database or window. It picks the legal or
    // the site check and compares the whole message and field name returned.
    void checks() {
        QFETCH(bool, legale);
        QFETCH(QString, email);
        QFETCH(QString, pec);
        QFETCH(QString, riferimento);
        QFETCH(bool, accreditata);
        QFETCH(QString, messaggio);
        QFETCH(QString, campo);
        ContattiSede c;
        c.email = email;
        c.pec = pec;
        c.riferimento = riferimento;
        c.accreditata = accreditata;
        const auto e = legale ? applicant::VerificaDatiSedeLegale(c) : applicant::VerificaDatiSede(c);
        QCOMPARE(e.messaggio, messaggio);
        QCOMPARE(e.campo, campo);
    }

    void listLines() {
        // Allinea pads to the width: on the right for sx, on the left for dx. cx gives an empty
        // string.
        QCOMPARE(applicant::Allinea(u"ab"_s, 4, u"sx"_s), u"ab  "_s);
        QCOMPARE(applicant::Allinea(u"ab"_s, 4, u"dx"_s), u"  ab"_s);
        QCOMPARE(applicant::Allinea(u"ab"_s, 4, u"cx"_s), QString());
        const QString venti = u"ABCDEFGHIJKLMNOPQRST"_s;
        // RigaEleSedi puts the number in six columns before "- ", then the name in 21 columns,
        // then " - " type " - " address. A 20-letter name gets one trailing space; a 21-letter one
        // is cut to 20 letters plus a dot.
        QCOMPARE(applicant::RigaEleSedi(3, venti, u"SO"_s, u"VIA A"_s),
                 u"3     - "_s + venti + u"  - SO - VIA A"_s);
        // A null type and a null address become empty, leaving the separators in place.
        QCOMPARE(applicant::RigaEleSedi(12, venti + u"U"_s, db::Value(), db::Value()),
                 u"12    - "_s + venti + u". -  - "_s);
        // A Null name shows as empty.
        QCOMPARE(applicant::RigaEleSedi(4, db::Value(), u"SO"_s, u"V"_s),
                 u"4     - "_s + QString(21, u' ') + u" - SO - V"_s);
        // Nulls in a picker entry also show as empty. CodiceVoce returns the trimmed text before
        // the first separator, so " 17 - X - SL - V" gives 17.
        QCOMPARE(applicant::VoceSelComp(5, db::Value(), db::Value(), db::Value()), u"5 -  -  - "_s);
        QCOMPARE(applicant::CodiceVoce(u" 17 - X - SL - V"_s), u"17"_s);
    }

    // mosse are the buttons clicked in order, sede the site shown afterwards, and stato the five
    // flags from pulsanti. With three sites, only the first disables First and Previous (00111).
    // Only the last disables Next and Last (11001). Go stays on everywhere.
    void buttonStates_data() {
        QTest::addColumn<QStringList>("mosse");
        QTest::addColumn<QString>("sede");
        QTest::addColumn<QString>("stato");
        QTest::newRow("first") << QStringList{} << u"1"_s << u"00111"_s;
        QTest::newRow("middle") << QStringList{u"cmdNext"_s} << u"2"_s << u"11111"_s;
        QTest::newRow("last") << QStringList{u"cmdNext"_s, u"cmdNext"_s} << u"3"_s << u"11001"_s;
        QTest::newRow("previous from last")
            << QStringList{u"cmdLast"_s, u"cmdPrevious"_s} << u"2"_s << u"11111"_s;
        QTest::newRow("previous from second")
            << QStringList{u"cmdNext"_s, u"cmdPrevious"_s} << u"1"_s << u"00111"_s;
        QTest::newRow("first from last") << QStringList{u"cmdLast"_s, u"cmdFirst"_s} << u"1"_s << u"00111"_s;
    }
    // The sheet opens on site 1. Both the label and the shared a.stato.SedeCorrente must reach the
    // expected site. No box is scripted, so a plain move must ask nothing.
    void buttonStates() {
        QFETCH(QStringList, mosse);
        QFETCH(QString, sede);
        QFETCH(QString, stato);
        TreSedi a;
        QVERIFY(a.ok);
        applicant::SediOperative w(a.stato, a.servizi);
        for (const QString& m : mosse)
            pulsante(&w, m)->click();
        QCOMPARE(componente(&w), sede);
        QCOMPARE(a.stato.SedeCorrente, sede);
        QCOMPARE(pulsanti(&w), stato);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // With site 1 alone every navigation button, Go included, is off. The loop builds the sheet
    // unlocked and then locked, and only the locked build shows the read-only box. Save depends
    // only on the lock, not on the number of sites.
    void singleSiteHasNoMoves() {
        TreSedi a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiCompo WHERE Componente<>1"_s));
        for (bool bloccata : {false, true}) {
            a.stato.DomandaBloccata = bloccata;
            if (bloccata)
                a.ui.expectBox(
                    u"Domanda già inviata alla Provincia\r\nNon sarà possibile modificare i dati della "
                    u"Sezione 1"_s,
                    u"Sezione 1 - Sedi Interessate"_s, ui::Answer::Ok);
            applicant::SediOperative w(a.stato, a.servizi);
            QCOMPARE(pulsanti(&w), u"00000"_s);
            QCOMPARE(pulsante(&w, u"cmdSalva"_s)->isEnabled(), !bloccata);
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // With no site left, the constructor shows its box. OwnResult lets showModal keep the dialog's
    // own result. The dialog is not visible afterwards, so the sheet closed itself.
    void noSiteCloses() {
        TreSedi a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiCompo"_s));
        a.ui.expectBox(
            u"Nessun Componente per l'Operatore selezionato.\r\nImpossibile gestire la Sezione 1"_s,
            u"Sezione 1 - Sedi Operative Interessate"_s, ui::Answer::Ok);
        applicant::SediOperative w(a.stato, a.servizi);
        a.ui.onModal(u"SediOperative"_s, [](QDialog*) { return testsupport::ScriptedUi::OwnResult; });
        a.ui.showModal(&w);
        QVERIFY(!w.isVisible());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // With the application locked, the sheet shows the read-only box at construction and disables
    // its fields. setText still changes a disabled box, so the test types a Tel that a move must
    // not store.
    void lockedMoveWritesNothing() {
        TreSedi a;
        QVERIFY(a.ok);
        a.stato.DomandaBloccata = true;
        a.ui.expectBox(u"Domanda già inviata alla Provincia\r\nNon sarà possibile modificare i dati della "
                       u"Sezione 1"_s,
                       u"Sezione 1 - Sedi Interessate"_s, ui::Answer::Ok);
        applicant::SediOperative w(a.stato, a.servizi);
        // Every write to the sites, changed or not, leaves a trace.
        QVERIFY(a.db.exec(u"CREATE TABLE Scritture (Tipo TEXT)"_s));
        for (const QString& evento : {u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s})
            QVERIFY(a.db.exec(u"CREATE TRIGGER Traccia"_s + evento + u" AFTER "_s + evento +
                              u" ON CorsiCompo BEGIN INSERT INTO Scritture VALUES ('"_s + evento +
                              u"'); END"_s));
        QVERIFY(!casella(&w, u"txtTel"_s)->isEnabled());
        casella(&w, u"txtTel"_s)->setText(u"999"_s);
        pulsante(&w, u"cmdNext"_s)->click();
        // The move happened and the navigation stays usable on the read-only sheet.
        QVERIFY(pulsante(&w, u"cmdVai"_s)->isEnabled());
        QVERIFY(pulsante(&w, u"cmdPrevious"_s)->isEnabled());
        QCOMPARE(componente(&w), u"2"_s);
        // No trigger fired: the move wrote nothing, and all three sites still hold the Tel that
        // TreSedi set.
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM Scritture"_s).toInt(), 0);
        QCOMPARE(a.campo(1, u"Tel"_s), u"06"_s);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiCompo WHERE Tel='06'"_s).toInt(), 3);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A changed text box and an unticked check box must both count as a change on closing.
    void closeBoxAsksWhenChanged_data() {
        QTest::addColumn<QString>("nome");
        QTest::newRow("postcode") << u"txtCap"_s;
        QTest::newRow("accreditation") << u"chkSez22_Acc_A"_s;
    }
    // The first closing is answered Cancel, which leaves the change pending, since the second
    // closing asks again. No then closes with Accepted and drops the change. The stored -1 proves
    // this for the check-box row.
    void closeBoxAsksWhenChanged() {
        QFETCH(QString, nome);
        TreSedi a;
        QVERIFY(a.ok);
        applicant::SediOperative w(a.stato, a.servizi);
        if (auto* c = w.findChild<QCheckBox*>(nome))
            c->setChecked(false);
        else
            casella(&w, nome)->setText(u"00100"_s);
        const QString domanda =
            u"Sono stati modificati uno o più dati del COMPONENTE\r\nSalvare le modifiche ?"_s;
        a.ui.expectBox(domanda, u"Anagrafica Componenti"_s, ui::Answer::Cancel);
        w.reject(); // the close box
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        a.ui.expectBox(domanda, u"Anagrafica Componenti"_s, ui::Answer::No);
        w.reject();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(a.campo(1, u"Sez22_Acc_A"_s), u"-1"_s); // No dropped the change
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void closeWithoutChangesAsksNothing() {
        TreSedi a;
        QVERIFY(a.ok);
        // Site 1 gets a null Fax and Cap. They load as empty boxes and must compare as unchanged,
        // so closing asks nothing; no box is scripted for it.
        QVERIFY(a.db.exec(u"UPDATE CorsiCompo SET Fax=NULL, Cap=NULL WHERE Componente=1"_s));
        applicant::SediOperative w(a.stato, a.servizi);
        w.reject();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Site 3 has type XX with no description, so the type combo shows nothing. The test then
    // breaks two rules of VerificaDatiSede: a blank e-mail and unticked accreditation. The move
    // stores the site anyway, without checks or questions, and keeps XX rather than the empty
    // combo choice.
    void moveSavesWithoutChecksAndKeepsType() {
        TreSedi a;
        QVERIFY(a.ok);
        applicant::SediOperative w(a.stato, a.servizi);
        pulsante(&w, u"cmdLast"_s)->click();
        QCOMPARE(componente(&w), u"3"_s);
        QCOMPARE(w.findChild<QComboBox*>(u"cmbTipoCompo"_s)->currentText(), QString());
        // A site abroad keeps its postcode.
        QCOMPARE(casella(&w, u"txtCap"_s)->text(), u"12345"_s);
        casella(&w, u"txtPostaElettronica"_s)->clear();
        w.findChild<QCheckBox*>(u"chkSez22_Acc_A"_s)->setChecked(false);
        casella(&w, u"txtTel"_s)->setText(u"0033"_s);
        pulsante(&w, u"cmdFirst"_s)->click();
        QCOMPARE(componente(&w), u"1"_s);
        QCOMPARE(a.campo(3, u"TipoCompo"_s), u"XX"_s);
        QCOMPARE(a.campo(3, u"Cap"_s), u"12345"_s);
        QCOMPARE(a.campo(3, u"Tel"_s), u"0033"_s);
        QCOMPARE(a.campo(3, u"Email"_s), QString());
        QCOMPARE(a.campo(3, u"Sez22_Acc_A"_s), u"0"_s);
        // Moving off the legal seat unchanged keeps its SL type too.
        pulsante(&w, u"cmdNext"_s)->click();
        QCOMPARE(a.campo(1, u"TipoCompo"_s), u"SL"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Go opens FrmEleSedi modally. The handler records the line the list shows selected, picks row
    // 2 (site 3) and confirms through cmdSele2_Click; OwnResult keeps the dialog's own result. The
    // selected line for site 2 starts with the padded number and the name, as RigaEleSedi builds
    // it.
    void goPreselectsCurrentLine() {
        TreSedi a;
        QVERIFY(a.ok);
        applicant::SediOperative w(a.stato, a.servizi);
        pulsante(&w, u"cmdNext"_s)->click();
        QString preselezionata;
        a.ui.onModal(u"FrmEleSedi"_s, [&](QDialog* d) {
            auto* e = static_cast<applicant::FrmEleSedi*>(d);
            preselezionata = e->lstSedi()->currentItem() ? e->lstSedi()->currentItem()->text() : QString();
            e->lstSedi()->setCurrentRow(2);
            e->cmdSele2_Click();
            return testsupport::ScriptedUi::OwnResult;
        });
        pulsante(&w, u"cmdVai"_s)->click();
        QVERIFY(preselezionata.startsWith(u"2     - SEDE OPERATIVA"_s));
        QCOMPARE(componente(&w), u"3"_s);
        QCOMPARE(pulsanti(&w), u"11001"_s);
        // "Annulla" keeps the site shown; a site gone meanwhile leaves the sheet where it was.
        a.ui.onModal(u"FrmEleSedi"_s, [](QDialog*) { return int(QDialog::Rejected); });
        pulsante(&w, u"cmdVai"_s)->click();
        QCOMPARE(componente(&w), u"3"_s);
        // Site 1 is deleted while the list is open, after its row is chosen. The sheet keeps site
        // 3 and its buttons instead of moving to a site that no longer exists.
        bool cancellata = false;
        a.ui.onModal(u"FrmEleSedi"_s, [&](QDialog* d) {
            auto* e = static_cast<applicant::FrmEleSedi*>(d);
            e->lstSedi()->setCurrentRow(0);
            cancellata = a.db.exec(u"DELETE FROM CorsiCompo WHERE Componente=1"_s);
            e->cmdSele2_Click();
            return testsupport::ScriptedUi::OwnResult;
        });
        pulsante(&w, u"cmdVai"_s)->click();
        QVERIFY(cancellata);
        QCOMPARE(componente(&w), u"3"_s);
        QCOMPARE(pulsanti(&w), u"11001"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A second @ breaks the e-mail rule. The save shows that rule in its own box, sets
    // a.stato.EmailValida to false and stores nothing, so site 1 keeps its e-mail from TreSedi.
    void badEmailShowsItsRule() {
        TreSedi a;
        QVERIFY(a.ok);
        applicant::SediOperative w(a.stato, a.servizi);
        casella(&w, u"txtPostaElettronica"_s)->setText(u"mario@@x.it"_s);
        a.ui.expectBox(u"L'indirizzo e-mail non può contenere più di 1 carattere '@'."_s,
                       u"Indirizzo e-mail"_s, ui::Answer::Ok);
        w.cmdSalva_Click();
        QVERIFY(!a.stato.EmailValida);
        QCOMPARE(a.campo(1, u"Email"_s), u"a@b.it"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // All sites start unticked. The first save fails only on accreditation: after the box it ticks
    // the check box and turns to tab 1, but stores nothing, not even the typed Tel. The second
    // save passes and stores both. Esci then has nothing unsaved and closes with Accepted without
    // asking.
    void accreditationTicksThenSecondSaveStores() {
        TreSedi a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE CorsiCompo SET Sez22_Acc_A=0"_s));
        applicant::SediOperative w(a.stato, a.servizi);
        casella(&w, u"txtTel"_s)->setText(u"0611"_s);
        a.ui.expectBox(u"L'ACCREDITAMENTO è obbligatorio."_s, u"Verifica Dati"_s, ui::Answer::Ok);
        w.cmdSalva_Click();
        QVERIFY(w.findChild<QCheckBox*>(u"chkSez22_Acc_A"_s)->isChecked());
        QCOMPARE(w.findChild<QTabWidget*>(u"SSTab1"_s)->currentIndex(), 1);
        QCOMPARE(a.campo(1, u"Tel"_s), u"06"_s);
        w.cmdSalva_Click();
        QCOMPARE(a.campo(1, u"Sez22_Acc_A"_s), u"-1"_s);
        QCOMPARE(a.campo(1, u"Tel"_s), u"0611"_s);
        w.cmdEsci_Click(); // stored: nothing to ask
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Site 2 is deleted after it loaded and after Tel was typed. Yes to the question re-inserts
    // the row, and a second box confirms it. The row comes back with the typed Tel and with every
    // column read at the load, not only the key and the contacts.
    void rowDeletedElsewhereOffersReinsertion() {
        TreSedi a;
        QVERIFY(a.ok);
        applicant::SediOperative w(a.stato, a.servizi);
        pulsante(&w, u"cmdNext"_s)->click();
        casella(&w, u"txtTel"_s)->setText(u"0777"_s);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiCompo WHERE Componente=2"_s));
        a.ui.expectBox(
            u"Il record che si sta cercando di aggiornare è stato cancellato da un altro operatore.\r\n"
            u"Reinserire il record?"_s,
            u"Accesso concorrente"_s, ui::Answer::Yes, ui::Buttons::YesNo, ui::Icon::Exclamation);
        a.ui.expectBox(u"Componente reinserito."_s, u"Accesso concorrente"_s, ui::Answer::Ok);
        w.cmdSalva_Click();
        QCOMPARE(a.campo(2, u"Tel"_s), u"0777"_s);
        QCOMPARE(a.campo(2, u"TipoCompo"_s), u"SO"_s);
        // Everything the sheet read came back, not only the key and the contacts.
        QCOMPARE(a.campo(2, u"Denominazione"_s), u"SEDE OPERATIVA"_s);
        QCOMPARE(a.campo(2, u"CodComune"_s), u"058091"_s);
        QCOMPARE(a.campo(2, u"Indirizzo"_s), u"VIA APPIA 5"_s);
        // No: the rows are read again and the move stops on the first of them, as the box says.
        casella(&w, u"txtTel"_s)->setText(u"0888"_s);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiCompo WHERE Componente=2"_s));
        a.ui.expectBox(
            u"Il record che si sta cercando di aggiornare è stato cancellato da un altro operatore.\r\n"
            u"Reinserire il record?"_s,
            u"Accesso concorrente"_s, ui::Answer::No);
        a.ui.expectBox(SedeCancellata.arg(2), u"Sez. 1 - Sedi Operative Interessate"_s, ui::Answer::Ok,
                       ui::Buttons::Ok, ui::Icon::Information);
        // The boxes come from this move, which saves first. After No, site 2 stays absent, and the
        // sheet rereads the sites and stops on site 1 instead of going on to site 3.
        pulsante(&w, u"cmdNext"_s)->click();
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiCompo WHERE Componente=2"_s).toInt(), 0);
        QCOMPARE(componente(&w), u"1"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Another workstation stores the site again while "Reinserire il record?" is open: one box says
    // so and offers to read again; its row stays, and "No" keeps what was typed on screen.
    void reinsertionMeetsTheRowStoredAgain_data() {
        // rileggi is the answer to the second box; aVideo is the Tel the sheet shows afterwards.
        QTest::addColumn<ui::Answer>("rileggi");
        QTest::addColumn<QString>("aVideo");
        QTest::newRow("read again") << ui::Answer::Yes << u"0555"_s;
        QTest::newRow("keep typed") << ui::Answer::No << u"0777"_s;
    }
    void reinsertionMeetsTheRowStoredAgain() {
        QFETCH(ui::Answer, rileggi);
        QFETCH(QString, aVideo);
        TreSedi a;
        QVERIFY(a.ok);
        bool reinserita = false;
        // UiConSonda passes each box on to a.ui and calls this probe with its text. The probe
        // plays the other workstation: it inserts site 2 again while the re-insertion question is
        // open, after Yes has already been scripted. The sheet's own insert then meets that row.
        testsupport::UiConSonda sonda(a.ui, [&](const QString& testo) {
            if (testo.contains(u"Reinserire il record?"_s))
                reinserita = a.db.insert(u"CorsiCompo", {{u"GrupOpe", u"A"},
                                                         {u"Operatore", 123},
                                                         {u"Componente", 2},
                                                         {u"TipoCompo", u"SO"},
                                                         {u"Denominazione", u"SEDE NUOVA"},
                                                         {u"Tel", u"0555"}});
        });
        // The sheet must be built after this so that it uses the probe as its ui.
        a.servizi.ui = &sonda;
        applicant::SediOperative w(a.stato, a.servizi);
        pulsante(&w, u"cmdNext"_s)->click();
        casella(&w, u"txtTel"_s)->setText(u"0777"_s);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiCompo WHERE Componente=2"_s));
        a.ui.expectBoxContaining(u"Reinserire il record?"_s, u"Accesso concorrente"_s, ui::Answer::Yes);
        a.ui.expectBox(u"Nel frattempo un'altra postazione ha registrato di nuovo la sede 2: i dati digitati "
                       u"non sono stati salvati e quelli dell'altra postazione restano.\r\n\r\n"
                       u"Rileggere ora i dati?\r\n(No: i dati digitati restano a video, non salvati.)"_s,
                       u"Accesso concorrente"_s, rileggi, ui::Buttons::YesNo, ui::Icon::Exclamation);
        w.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(reinserita);
        // Whatever the answer, the database keeps the other workstation's row; only the screen
        // differs.
        QCOMPARE(a.campo(2, u"Tel"_s), u"0555"_s);
        QCOMPARE(a.campo(2, u"Denominazione"_s), u"SEDE NUOVA"_s);
        QCOMPARE(componente(&w), u"2"_s);
        QCOMPARE(casella(&w, u"txtTel"_s)->text(), aVideo);
    }

    // A move or "Vai al Modulo" whose save is refused for another workstation's change (the site
    // changed, or stored again while "Reinserire il record?" was open) stays on the site: Sì shows
    // it as stored now, No keeps what was typed. Nothing is written, and the list does not open.
    void refusedSaveStopsTheMove_data() {
        // Every move button and Go are tried with a plain concurrent change. Next and Go are also
        // tried with the site stored again during the re-insertion question. Each is answered Yes
        // and No to reading again: 5×2 plus 2×2, so fourteen rows.
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<bool>("registrataDiNuovo");
        QTest::addColumn<ui::Answer>("rileggi");
        const auto riga = [](const QString& p, bool r, ui::Answer a) {
            QTest::addRow("%s, %s, %s", qPrintable(p), r ? "stored again" : "changed",
                          a == ui::Answer::Yes ? "read again" : "keep typed")
                << p << r << a;
        };
        for (const QString& p : {u"cmdFirst"_s, u"cmdPrevious"_s, u"cmdNext"_s, u"cmdLast"_s, u"cmdVai"_s})
            for (ui::Answer a : {ui::Answer::Yes, ui::Answer::No})
                riga(p, false, a);
        for (const QString& p : {u"cmdNext"_s, u"cmdVai"_s})
            for (ui::Answer a : {ui::Answer::Yes, ui::Answer::No})
                riga(p, true, a);
    }
    // The local QString pulsante hides the helper function, hence the ::pulsante calls. prima is
    // the database fingerprint right after the other workstation's last write; in the stored-again
    // case the probe takes it. Checking that it is not empty proves it was taken; comparing it at
    // the end proves the refused save wrote nothing.
    void refusedSaveStopsTheMove() {
        QFETCH(QString, pulsante);
        QFETCH(bool, registrataDiNuovo);
        QFETCH(ui::Answer, rileggi);
        TreSedi a;
        QVERIFY(a.ok);
        QStringList prima;
        testsupport::UiConSonda sonda(a.ui, [&](const QString& testo) {
            if (!testo.contains(u"Reinserire il record?"_s))
                return;
            QVERIFY(a.db.insert(u"CorsiCompo", {{u"GrupOpe", u"A"},
                                                {u"Operatore", 123},
                                                {u"Componente", 2},
                                                {u"TipoCompo", u"SO"},
                                                {u"Denominazione", u"SEDE NUOVA"},
                                                {u"Tel", u"0555"}}));
            prima = testsupport::ImprontaBaseDati(a.db);
        });
        a.servizi.ui = &sonda;
        applicant::SediOperative w(a.stato, a.servizi);
        ::pulsante(&w, u"cmdNext"_s)->click();
        casella(&w, u"txtTel"_s)->setText(u"0777"_s);
        // Stored again: deleting site 2 makes the save ask to re-insert, and the probe inserts it
        // meanwhile. Changed: another workstation sets the same Tel the sheet changes, so the save
        // is refused with the question.
        if (registrataDiNuovo) {
            QVERIFY(a.db.exec(u"DELETE FROM CorsiCompo WHERE Componente=2"_s));
            a.ui.expectBoxContaining(u"Reinserire il record?"_s, u"Accesso concorrente"_s, ui::Answer::Yes);
            a.ui.expectBoxContaining(u"Nel frattempo un'altra postazione ha registrato di nuovo la sede 2"_s,
                                     u"Accesso concorrente"_s, rileggi);
        } else {
            QVERIFY(a.db.exec(u"UPDATE CorsiCompo SET Tel='0555' WHERE Componente=2"_s));
            prima = testsupport::ImprontaBaseDati(a.db);
            a.ui.expectBoxContaining(u"modificata da un'altra postazione"_s, u"Accesso concorrente"_s,
                                     rileggi);
        }
        ::pulsante(&w, pulsante)->click(); // no list is expected to open
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The move did not happen: site 2 stays shown with all five buttons on. Yes shows the
        // stored 0555; No keeps the typed 0777.
        QCOMPARE(componente(&w), u"2"_s);
        QCOMPARE(a.stato.SedeCorrente, u"2"_s);
        QCOMPARE(pulsanti(&w), u"11111"_s);
        QCOMPARE(casella(&w, u"txtTel"_s)->text(), rileggi == ui::Answer::Yes ? u"0555"_s : u"0777"_s);
        QVERIFY(!prima.isEmpty());
        QCOMPARE(testsupport::ImprontaBaseDati(a.db), prima);
    }

    // "No" to storing again a site deleted elsewhere, on a move or "Vai al Modulo": the box says
    // that the sheet shows the sites left, and the way stops on the first of them.
    void noToReinsertionStopsTheMoveOnTheFirstSite_data() {
        // The three ways off site 2 tested here: moving forward with Next or Last, or Go.
        QTest::addColumn<QString>("pulsante");
        QTest::newRow("next") << u"cmdNext"_s;
        QTest::newRow("last") << u"cmdLast"_s;
        QTest::newRow("go") << u"cmdVai"_s;
    }
    // After No, the box and the stop on site 1 replace the chosen move. Site 1 shows its stored
    // Tel 06 with First and Previous off. The database matches the fingerprint taken right after
    // the deletion.
    void noToReinsertionStopsTheMoveOnTheFirstSite() {
        QFETCH(QString, pulsante);
        TreSedi a;
        QVERIFY(a.ok);
        applicant::SediOperative w(a.stato, a.servizi);
        ::pulsante(&w, u"cmdNext"_s)->click();
        casella(&w, u"txtTel"_s)->setText(u"0888"_s);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiCompo WHERE Componente=2"_s));
        const QStringList prima = testsupport::ImprontaBaseDati(a.db);
        a.ui.expectBoxContaining(u"Reinserire il record?"_s, u"Accesso concorrente"_s, ui::Answer::No);
        a.ui.expectBox(SedeCancellata.arg(2), u"Sez. 1 - Sedi Operative Interessate"_s, ui::Answer::Ok,
                       ui::Buttons::Ok, ui::Icon::Information);
        ::pulsante(&w, pulsante)->click(); // no list is expected to open
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(componente(&w), u"1"_s);
        QCOMPARE(a.stato.SedeCorrente, u"1"_s);
        QCOMPARE(pulsanti(&w), u"00111"_s);
        QCOMPARE(casella(&w, u"txtTel"_s)->text(), u"06"_s);
        QCOMPARE(testsupport::ImprontaBaseDati(a.db), prima);
    }

    // "No" to storing again a site deleted elsewhere: the sheet says that the typed data were not
    // saved and that it left the site; a second "Salva" on the site now shown, unchanged, rightly
    // writes nothing. With no site left the window closes, saying why.
    void noToReinsertionSaysTheSheetLeftTheSite() {
        TreSedi a;
        QVERIFY(a.ok);
        applicant::SediOperative w(a.stato, a.servizi);
        // show() gives the final isVisible check meaning, since a widget never shown is never
        // visible.
        w.show();
        pulsante(&w, u"cmdNext"_s)->click();
        casella(&w, u"txtTel"_s)->setText(u"0888"_s);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiCompo WHERE Componente=2"_s));
        // Each remaining site's number joined to its Tel, such as 106 for site 1 with Tel 06. It
        // lets the test check that nothing changed.
        const QString prima =
            a.valore(u"SELECT group_concat(Componente || Tel, ',') FROM CorsiCompo"_s).toString();
        a.ui.expectBoxContaining(u"Reinserire il record?"_s, u"Accesso concorrente"_s, ui::Answer::No);
        a.ui.expectBox(SedeCancellata.arg(2), u"Sez. 1 - Sedi Operative Interessate"_s, ui::Answer::Ok,
                       ui::Buttons::Ok, ui::Icon::Information);
        // Here the save itself triggers the question; after No the sheet shows site 1. The second
        // save finds site 1 unchanged and writes nothing, which the unchanged list proves.
        w.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(componente(&w), u"1"_s);
        w.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT group_concat(Componente || Tel, ',') FROM CorsiCompo"_s).toString(),
                 prima);

        // The last site gone too: the window closes after saying so.
        QVERIFY(a.db.exec(u"DELETE FROM CorsiCompo"_s));
        casella(&w, u"txtTel"_s)->setText(u"0999"_s);
        a.ui.expectBoxContaining(u"Reinserire il record?"_s, u"Accesso concorrente"_s, ui::Answer::No);
        a.ui.expectBoxContaining(u"La sede 1 è stata cancellata da un'altra postazione"_s,
                                 u"Sez. 1 - Sedi Operative Interessate"_s, ui::Answer::Ok);
        w.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!w.isVisible());
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiCompo"_s).toInt(), 0);
    }

    // Another workstation's change is never written back: an unchanged move writes nothing, a
    // save writes only the fields typed, and a field both changed is refused with the offer to
    // read again ("No" keeps what was typed on screen).
    void otherWorkstationsChangesStay() {
        TreSedi a;
        QVERIFY(a.ok);
        applicant::SediOperative w(a.stato, a.servizi);
        // First step: another workstation changes site 2's e-mail, and the unchanged move off site
        // 2 must not write the old e-mail back.
        pulsante(&w, u"cmdNext"_s)->click();
        QVERIFY(a.db.exec(u"UPDATE CorsiCompo SET Email='altro@x.it' WHERE Componente=2"_s));
        pulsante(&w, u"cmdNext"_s)->click();
        QCOMPARE(a.campo(2, u"Email"_s), u"altro@x.it"_s);

        // Second step: the other workstation changes PEC while the sheet changes only Tel. The
        // move writes only Tel, so both changes stay.
        pulsante(&w, u"cmdPrevious"_s)->click();
        QVERIFY(a.db.exec(u"UPDATE CorsiCompo SET PEC='nuova@pec.it' WHERE Componente=2"_s));
        casella(&w, u"txtTel"_s)->setText(u"0999"_s);
        pulsante(&w, u"cmdNext"_s)->click();
        QCOMPARE(a.campo(2, u"Tel"_s), u"0999"_s);
        QCOMPARE(a.campo(2, u"PEC"_s), u"nuova@pec.it"_s);

        // Third step: both change Tel. No keeps the stored 0111 and leaves the typed 0222 on
        // screen. The second save asks again, and Yes rereads, showing 0111.
        pulsante(&w, u"cmdPrevious"_s)->click();
        QVERIFY(a.db.exec(u"UPDATE CorsiCompo SET Tel='0111' WHERE Componente=2"_s));
        casella(&w, u"txtTel"_s)->setText(u"0222"_s);
        a.ui.expectBoxContaining(u"modificata da un'altra postazione"_s, u"Accesso concorrente"_s,
                                 ui::Answer::No);
        w.cmdSalva_Click();
        QCOMPARE(a.campo(2, u"Tel"_s), u"0111"_s);
        QCOMPARE(casella(&w, u"txtTel"_s)->text(), u"0222"_s);
        a.ui.expectBoxContaining(u"modificata da un'altra postazione"_s, u"Accesso concorrente"_s,
                                 ui::Answer::Yes);
        w.cmdSalva_Click();
        QCOMPARE(casella(&w, u"txtTel"_s)->text(), u"0111"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The legal seat: changing the telephone leaves the PEC another workstation stored meanwhile,
    // in the application's copy and in the site's row.
    void legalSeatKeepsOtherChanges() {
        // Componen edits the legal seat and shows the contacts of application 7 from Domande.
        // After it loads, another workstation stores a new PEC in Domande.PECSL and in the site's
        // PEC. Saving a new Tel writes Tel to both rows and leaves both PECs as the other
        // workstation stored them.
        TreSedi a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE Domande SET Tel='0299', EMail='dom@x.it', PECSL='d@pec.it', "
                          u"Riferimento='BIANCHI' WHERE NumDoma=7"_s));
        applicant::Componen w(a.stato, a.servizi);
        QVERIFY(a.db.exec(u"UPDATE Domande SET PECSL='altra@pec.it' WHERE NumDoma=7"_s));
        QVERIFY(a.db.exec(u"UPDATE CorsiCompo SET PEC='altra@pec.it' WHERE Componente=1"_s));
        casella(&w, u"txtTel"_s)->setText(u"0300"_s);
        w.cmdSalva_Click();
        QCOMPARE(a.valore(u"SELECT Tel FROM Domande WHERE NumDoma=7"_s).toString(), u"0300"_s);
        QCOMPARE(a.valore(u"SELECT PECSL FROM Domande WHERE NumDoma=7"_s).toString(), u"altra@pec.it"_s);
        QCOMPARE(a.campo(1, u"PEC"_s), u"altra@pec.it"_s);
        QCOMPARE(a.campo(1, u"Tel"_s), u"0300"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The sheet and the reading its save compares with come from one read: what another
    // workstation stores while a site loads is never written over by an older value. B writes
    // again at each statement that reads the column, so that two reads would see two values.
    void changeStoredAtTheLoadIsKept_data() {
        // valori are the values the other workstation writes in turn; past the end of the list it
        // keeps writing the last one.
        QTest::addColumn<bool>("legale");
        QTest::addColumn<QString>("colonna");
        QTest::addColumn<QStringList>("valori");
        QTest::newRow("operating site, e-mail")
            << false << u"Email"_s
            << QStringList{u"altro1@x.it"_s, u"altro2@x.it"_s, u"altro3@x.it"_s, u"altro4@x.it"_s};
        QTest::newRow("legal seat, accreditation")
            << true << u"Sez22_Acc_A"_s << QStringList{u"-1"_s, u"0"_s, u"-1"_s, u"0"_s};
    }
    void changeStoredAtTheLoadIsKept() {
        QFETCH(bool, legale);
        QFETCH(QString, colonna);
        QFETCH(QStringList, valori);
        TreSedi a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE Domande SET Tel='0299', EMail='dom@x.it', PECSL='d@pec.it', "
                          u"Riferimento='BIANCHI' WHERE NumDoma=7"_s));
        const int sede = legale ? 1 : 2;
        // b runs the update with its n-th value on each call. std::ref passes b itself, so the
        // b.ultimo() read later sees what the seam made it write.
        AltraPostazione b(
            a.db, u"UPDATE CorsiCompo SET "_s + colonna + u"=? WHERE Componente="_s + QString::number(sede),
            [valori](int n) { return db::Value(valori.value(n - 1, valori.last())); });
        const QByteArray col = colonna.toLatin1();
        std::unique_ptr<applicant::SchedaSede> w;
        // The seam is active only while its object lives. The legal sheet loads in its
        // constructor, so the seam covers the construction. The operating sheet loads site 1 when
        // built, so the seam covers only the move that loads site 2.
        if (legale) {
            ScritturaAllaLettura seam(a.de.CorsiDB(), "CorsiCompo", col.constData(), std::ref(b));
            w = std::make_unique<applicant::Componen>(a.stato, a.servizi);
        } else {
            w = std::make_unique<applicant::SediOperative>(a.stato, a.servizi);
            ScritturaAllaLettura seam(a.de.CorsiDB(), "CorsiCompo", col.constData(), std::ref(b));
            pulsante(w.get(), u"cmdNext"_s)->click();
        }
        QCOMPARE(componente(w.get()), QString::number(sede));
        // b wrote at least once during the load, so the column changed under the read.
        QVERIFY(!b.ultimo().isNull());
        casella(w.get(), u"txtTel"_s)->setText(u"0300"_s);
        w->cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.campo(sede, u"Tel"_s), u"0300"_s);
        // After the Tel save, the column holds b's last write whatever the sheet showed. The sheet
        // and its comparison baseline came from one read, so the save finds no change of its own
        // in that column and leaves it alone.
        QCOMPARE(a.campo(sede, colonna), b.ultimo().toString());
    }

    // The sheet's one read gives the whole row that a re-insertion writes back, columns under
    // another name in the view included, and nothing of the joined tables.
    void siteReadingHoldsEveryColumn() {
        TreSedi a;
        QVERIFY(a.ok);
        // LeggiSede fills riga with name and value pairs in the schema's CorsiCompo column order.
        // It fills vista with the view's columns under lower-case names such as
        // corsicompo_denominazione. riga[4] is the fifth column and holds the name inserted for
        // site 3.
        applicant::LetturaSede l;
        QVERIFY(applicant::LeggiSede(a.de.CorsiDB(), {u"A"_s, 123, 3}, l).ok());
        QStringList nomi;
        for (const auto& [n, v] : l.riga)
            nomi << n;
        QCOMPARE(nomi, data::schema::findTable(u"CorsiCompo")->columnNames());
        QCOMPARE(l.riga[4].second.toString(), u"SEDE ESTERA"_s);
        QCOMPARE(l.vista.value(u"corsicompo_denominazione"_s).toString(), u"SEDE ESTERA"_s);
        // A missing site, 9 here, is not an error: the status is ok and both parts are emptied,
        // though l held site 3 before.
        QVERIFY(applicant::LeggiSede(a.de.CorsiDB(), {u"A"_s, 123, 9}, l).ok());
        QVERIFY(l.riga.empty() && l.vista.isEmpty());
    }

    // Site 2 is deleted before the move loads it. The move shows its box, still lands on site 2
    // and disables Save. Calling cmdSalva_Click directly then does nothing, with no box scripted.
    // The next move neither saves nor re-inserts site 2 and turns Save back on at site 3.
    void siteThatDidNotLoadIsNeverWritten() {
        TreSedi a;
        QVERIFY(a.ok);
        applicant::SediOperative w(a.stato, a.servizi);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiCompo WHERE Componente=2"_s));
        a.ui.expectBoxContaining(u"La sede 2 non è più presente."_s, u"Sez. 1 - Sedi Operative Interessate"_s,
                                 ui::Answer::Ok);
        pulsante(&w, u"cmdNext"_s)->click();
        QVERIFY(!pulsante(&w, u"cmdSalva"_s)->isEnabled());
        w.cmdSalva_Click();
        pulsante(&w, u"cmdNext"_s)->click(); // no save of the site that did not load, no re-insertion
        QCOMPARE(componente(&w), u"3"_s);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiCompo WHERE Componente=2"_s).toInt(), 0);
        QVERIFY(pulsante(&w, u"cmdSalva"_s)->isEnabled());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The contacts come from Domande row 7, not from the site row, and Go is hidden on this sheet.
    // A save writes Tel to Domande and sets its Componente to 1. It also copies the contacts to
    // site 1, which keeps type SL.
    void legalSeatShowsApplicationContactsAndSavesBoth() {
        TreSedi a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE Domande SET Tel='0299', EMail='dom@x.it', PECSL='d@pec.it', "
                          u"Riferimento='BIANCHI', Fax=NULL WHERE NumDoma=7"_s));
        applicant::Componen w(a.stato, a.servizi);
        QCOMPARE(componente(&w), u"1"_s);
        QCOMPARE(casella(&w, u"txtTel"_s)->text(), u"0299"_s);
        QCOMPARE(casella(&w, u"txtPostaElettronica"_s)->text(), u"dom@x.it"_s);
        QCOMPARE(casella(&w, u"txtCap"_s)->text(), u"20100"_s);
        QVERIFY(!pulsante(&w, u"cmdVai"_s)->isVisible());
        casella(&w, u"txtTel"_s)->setText(u"0300"_s);
        w.cmdSalva_Click();
        QCOMPARE(a.valore(u"SELECT Tel FROM Domande WHERE NumDoma=7"_s).toString(), u"0300"_s);
        QCOMPARE(a.valore(u"SELECT Componente FROM Domande WHERE NumDoma=7"_s).toInt(), 1);
        QCOMPARE(a.campo(1, u"Tel"_s), u"0300"_s);
        QCOMPARE(a.campo(1, u"Email"_s), u"dom@x.it"_s);
        QCOMPARE(a.campo(1, u"TipoCompo"_s), u"SL"_s);

        // The application row gone: neither row is written, no site is re-inserted.
        casella(&w, u"txtTel"_s)->setText(u"0400"_s);
        QVERIFY(a.db.exec(u"DELETE FROM Domande WHERE NumDoma=7"_s));
        // With the Domande row gone, the save shows an unexpected-error box. Cancel closes the
        // sheet with Rejected, and site 1 keeps 0300.
        a.ui.expectBoxContaining(u"Si è verificato un errore inaspettato"_s, u"Accesso concorrente"_s,
                                 ui::Answer::Cancel);
        w.cmdSalva_Click();
        QCOMPARE(a.campo(1, u"Tel"_s), u"0300"_s);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Domande row 7 has null contacts here, so the first sheet shows them empty, and closing asks
    // nothing yet still accepts. The second sheet is locked: it shows its box at construction,
    // disables Save and the six contact boxes, and Esci closes with Accepted.
    void legalSeatLockedAndNullContacts() {
        TreSedi a;
        QVERIFY(a.ok);
        // Null contacts in the application row count as empty: leaving asks nothing.
        {
            applicant::Componen w(a.stato, a.servizi);
            QCOMPARE(casella(&w, u"txtTel"_s)->text(), QString());
            w.reject();
            QCOMPARE(w.result(), int(QDialog::Accepted));
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        }
        a.stato.DomandaBloccata = true;
        a.ui.expectBox(u"Domanda già stampata in definitivo\r\nNon sarà possibile modificarne i dati"_s,
                       u"Sezione 1.4 - Sede Legale"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Exclamation);
        applicant::Componen w(a.stato, a.servizi);
        QVERIFY(!pulsante(&w, u"cmdSalva"_s)->isEnabled());
        for (const QString& n : {u"txtCap"_s, u"txtTel"_s, u"txtFax"_s, u"txtPostaElettronica"_s,
                                 u"txtRiferimento"_s, u"txtPEC"_s})
            QVERIFY(!casella(&w, n)->isEnabled());
        w.cmdEsci_Click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Calls SalvaSedeLegale directly, passing the Domande fields as read, the baseline it compares
    // with. With site 1 deleted, it returns RowDeletedElsewhere and leaves Domande Tel still null
    // or empty. The same call with true succeeds: it puts the site row back with type SL and
    // writes Tel 1 to Domande.
    void legalSeatSaveIsAllOrNothing() {
        TreSedi a;
        QVERIFY(a.ok);
        ContattiSede c;
        c.tel = u"1"_s;
        c.email = u"e@x.it"_s;
        // The site row is gone: the application row is not written either.
        QVERIFY(a.db.exec(u"DELETE FROM CorsiCompo WHERE Componente=1"_s));
        db::Fields domanda;
        for (const QString& col : {u"Cap"_s, u"Tel"_s, u"Fax"_s, u"EMail"_s, u"Riferimento"_s, u"PECSL"_s})
            domanda.emplace_back(col, a.valore(u"SELECT "_s + col + u" FROM Domande WHERE NumDoma=7"_s));
        const applicant::ScritturaSede s{{u"A"_s, 123, 1}, {}, u"SL"_s, c};
        const db::Status st = applicant::SalvaSedeLegale(a.de.CorsiDB(), 7, s, domanda);
        QCOMPARE(st.code, db::ErrorCode::RowDeletedElsewhere);
        QCOMPARE(a.valore(u"SELECT IFNULL(Tel,'') FROM Domande WHERE NumDoma=7"_s).toString(), QString());
        QVERIFY(applicant::SalvaSedeLegale(a.de.CorsiDB(), 7, s, domanda, true).ok());
        QCOMPARE(a.campo(1, u"TipoCompo"_s), u"SL"_s);
        QCOMPARE(a.valore(u"SELECT Tel FROM Domande WHERE NumDoma=7"_s).toString(), u"1"_s);
    }

    // With no SL site, the legal sheet refuses at construction with a box; nothing else is driven.
    void legalSeatMissing() {
        TreSedi a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE CorsiCompo SET TipoCompo='SO' WHERE Componente=1"_s));
        a.ui.expectBox(
            u"Nessuna Sede Legale per l'Operatore selezionato.\r\nImpossibile gestire la proposta corsi"_s,
            u"Sede Legale"_s, ui::Answer::Ok);
        applicant::Componen w(a.stato, a.servizi);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void pickerAccessOpensCoursesForSite() {
        TreSedi a;
        QVERIFY(a.ok);
        // The legal seat in the middle of the list.
        QVERIFY(a.db.exec(u"UPDATE CorsiCompo SET TipoCompo=CASE Componente WHEN 2 THEN 'SL' ELSE 'SO' END "
                          u"WHERE Componente IN (1,2)"_s));
        a.stato.ChiamanteSelezione = u"AccessoAiCorsi"_s;
        QStringList aperti;
        // The callback runs each time the picker opens a site. It records a.stato.SedeCorrente and
        // a.stato.FiltroCorsiSede as they are at that moment.
        applicant::SelComp p(a.stato, a.servizi, [&](QWidget*) {
            aperti << a.stato.SedeCorrente + u"|"_s + a.stato.FiltroCorsiSede;
        });
        QCOMPARE(p.cmbCompo()->count(), 3);
        // In AccessoAiCorsi mode the picker lists all three sites and preselects the legal seat.
        // Confirming site 3 calls the callback once, with the site and the course filter already
        // set, and the picker accepts.
        QCOMPARE(p.cmbCompo()->currentText(), u"2 - SEDE OPERATIVA - SL - VIA APPIA 5"_s);
        p.cmbCompo()->setCurrentIndex(2);
        p.cmdConfer_Click();
        QCOMPARE(aperti, QStringList{u"3|NumDoma=7 AND SedeInteressata=3"_s});
        QCOMPARE(p.result(), int(QDialog::Accepted));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // In Main mode the constructor confirms the legal seat itself: it calls the callback with site
    // 1 and disables the combo. Run modally afterwards, the picker does not stay visible and does
    // not open a site again.
    void pickerUnderMainConfirmsLegalSeatAtOnce() {
        TreSedi a;
        QVERIFY(a.ok);
        a.stato.ChiamanteSelezione = u"Main"_s;
        QStringList aperti;
        applicant::SelComp p(a.stato, a.servizi, [&](QWidget*) { aperti << a.stato.SedeCorrente; });
        QCOMPARE(aperti, QStringList{u"1"_s});
        QVERIFY(!p.cmbCompo()->isEnabled());
        a.ui.onModal(u"SelComp"_s, [](QDialog*) { return testsupport::ScriptedUi::OwnResult; });
        a.ui.showModal(&p);
        QVERIFY(!p.isVisible());
        QCOMPARE(aperti.size(), 1);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // With no SL site in AccessoAiCorsi mode, the picker shows the anomaly box and never calls the
    // callback. It leaves SedeCorrente empty and does not stay open when run.
    void pickerWithoutLegalSeatRefuses() {
        TreSedi a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE CorsiCompo SET TipoCompo='SO' WHERE Componente=1"_s));
        a.stato.ChiamanteSelezione = u"AccessoAiCorsi"_s;
        a.ui.expectBox(u"ANOMALIA: Non è presente la sede legale dell'operatore"_s, u"Selezione componente"_s,
                       ui::Answer::Ok);
        bool aperto = false;
        applicant::SelComp p(a.stato, a.servizi, [&](QWidget*) { aperto = true; });
        a.ui.onModal(u"SelComp"_s, [](QDialog*) { return testsupport::ScriptedUi::OwnResult; });
        a.ui.showModal(&p);
        QVERIFY(!aperto);
        QVERIFY(a.stato.SedeCorrente.isEmpty());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The seat of group B operator 9 is in Componenti, and CorsiOperAtt already links it to
    // application 7. In frmComposizioneATS mode the picker lists a blank entry and that seat,
    // selects neither, and uses help context 2500. An empty callback is passed because no site
    // opens here.
    void pickerGroupingMode() {
        TreSedi a;
        QVERIFY(a.ok);
        QVERIFY(a.db.insert(
            u"Componenti",
            {{u"GrupOpe", u"B"}, {u"Operatore", 9}, {u"Componente", 4}, {u"Denominazione", u"ALTRA SEDE"}}));
        QVERIFY(a.db.insert(u"CorsiOperAtt",
                            {{u"NumDoma", 7}, {u"GrupOpe", u"B"}, {u"Operatore", 9}, {u"Componente", 4}}));
        a.stato.ChiamanteSelezione = u"frmComposizioneATS"_s;
        a.stato.GrupOpeSelezione = u"B"_s;
        a.stato.OperatoreSelezione = u"9"_s;
        applicant::SelComp p(a.stato, a.servizi, {});
        QCOMPARE(p.contestoAiuto(), 2500);
        QCOMPARE(p.cmbCompo()->count(), 2);
        QCOMPARE(p.cmbCompo()->currentIndex(), -1);
        // The seat already in the grouping is refused and the picker stays open.
        p.cmbCompo()->setCurrentIndex(1);
        a.ui.expectBox(u"L'azienda è già stata selezionata per la domanda in compilazione."_s,
                       u"Selezione azienda"_s, ui::Answer::Ok);
        p.cmdConfer_Click();
        // The refusal leaves ComponenteSelezione empty and the result 0, since the dialog has not
        // finished.
        QCOMPARE(a.stato.ComponenteSelezione, QString());
        QCOMPARE(p.result(), 0);
        // The blank entry: no accredited seat.
        p.cmbCompo()->setCurrentIndex(0);
        // The blank entry stores 0 and accepts.
        p.cmdConfer_Click();
        QCOMPARE(a.stato.ComponenteSelezione, u"0"_s);
        QCOMPARE(p.result(), int(QDialog::Accepted));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // F1 opens the help at the site list's context and at the picker's, which depends on its
    // mode.
    void helpKeyOfListAndPicker() {
        // PercorsoAiuto points at an existing temporary file. Each window is shown and waited on
        // until active before F1 is sent. helpContexts then lists each context in order: the list,
        // the picker in course mode, the picker in grouping mode. Each block destroys its window
        // before the next mode is set.
        TreSedi a;
        QVERIFY(a.ok);
        QTemporaryFile aiuto;
        QVERIFY(aiuto.open());
        a.stato.PercorsoAiuto = aiuto.fileName();
        {
            applicant::FrmEleSedi e(a.stato, a.servizi, 1);
            e.show();
            QVERIFY(QTest::qWaitForWindowActive(&e));
            QTest::keyClick(e.lstSedi(), Qt::Key_F1);
        }
        a.stato.ChiamanteSelezione = u"AccessoAiCorsi"_s;
        {
            applicant::SelComp p(a.stato, a.servizi, [](QWidget*) {});
            p.show();
            QVERIFY(QTest::qWaitForWindowActive(&p));
            QTest::keyClick(p.cmbCompo(), Qt::Key_F1);
        }
        QVERIFY(a.db.insert(
            u"Componenti",
            {{u"GrupOpe", u"B"}, {u"Operatore", 9}, {u"Componente", 4}, {u"Denominazione", u"ALTRA SEDE"}}));
        a.stato.ChiamanteSelezione = u"frmComposizioneATS"_s;
        a.stato.GrupOpeSelezione = u"B"_s;
        a.stato.OperatoreSelezione = u"9"_s;
        {
            applicant::SelComp p(a.stato, a.servizi, {});
            p.show();
            QVERIFY(QTest::qWaitForWindowActive(&p));
            QTest::keyClick(p.cmbCompo(), Qt::Key_F1);
        }
        QCOMPARE(a.ui.helpContexts(), (QList<int>{4000, 6000, 2500}));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The legal seat opens its topic with F1 as with "Aiuto"; the operating sites have none.
    void helpOfTheSiteSheets_data() {
        QTest::addColumn<bool>("legale");
        QTest::addColumn<QList<int>>("contesti");
        QTest::newRow("legal seat") << true << QList<int>{17000, 17000};
        QTest::newRow("operating sites") << false << QList<int>{};
    }
    // Both sheets are driven through the SchedaSede base pointer. The legal one must record its
    // context twice, once for F1 on Tel and once for Aiuto; the operating one records nothing.
    void helpOfTheSiteSheets() {
        QFETCH(bool, legale);
        QFETCH(QList<int>, contesti);
        TreSedi a;
        QVERIFY(a.ok);
        QTemporaryFile aiuto;
        QVERIFY(aiuto.open());
        a.stato.PercorsoAiuto = aiuto.fileName();
        std::unique_ptr<applicant::SchedaSede> w;
        if (legale)
            w = std::make_unique<applicant::Componen>(a.stato, a.servizi);
        else
            w = std::make_unique<applicant::SediOperative>(a.stato, a.servizi);
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(casella(w.get(), u"txtTel"_s), Qt::Key_F1);
        pulsante(w.get(), u"cmdAiuto"_s)->click();
        QCOMPARE(a.ui.helpContexts(), contesti);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }
};
QD_TEST(TestSedi)

#include "tst_sedi.moc"
