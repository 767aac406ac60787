/*
 * Tests the applicant's operator sheet in two layers: the pure field check VerificaDatiOperatore,
 * driven row by row from a table of edited sheets, and the Operator window itself. Each
 * TestOperator case builds its own AmbienteDomanda, opens Operator over its state and services,
 * drives the controls by object name, and queues the message boxes it expects on the scripted ui
 * with the answer each one gets. The database is then read back through a.valore, and
 * a.ui.allDone() confirms every queued box was shown in order. Other workstations are played by
 * writing through a.db while the sheet is open, or from UiConSonda hooks that run when a given box
 * text appears. FinestreFinte stands in for the seats windows and counts how often each one is
 * opened.
 */
#include "AmbienteDomanda.h"
#include "ImprontaBaseDati.h"
#include "TestRegistry.h"
#include "UiConSonda.h"
#include "app/Application.h"
#include "app/Finestre.h"
#include "applicant/Operator.h"
#include "applicant/ScritturaOperatore.h"
#include "applicant/TabComu.h"
#include "applicant/TabNaz.h"
#include "applicant/VerificaOperatore.h"
#include "data/DomandaBloccata.h"
#include "platform/db/Recordset.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using applicant::CampiOperatore;

namespace {

// A sheet whose fields pass every check.
CampiOperatore schedaValida() {
    // Each checks_data row copies this sheet and edits only a few fields, so the check a row
    // expects comes from that edit alone. Changing any value here can change which check fires
    // first in every row of the table.
    CampiOperatore c;
    c.txtDenomi = u"FORMAZIONE SRL"_s;
    c.txtIBAN = u"IT60X0542811101000000123456"_s;
    c.cmbCorrispondenza = u"1     - SEDE LEGALE - SL - VIA ROMA 1"_s;
    c.txtLegNome = u"ROSSI MARIO"_s;
    c.txtcomleg = u"MILANO"_s;
    c.txtProvLeg = u"MI"_s;
    c.txtProvCC = u"MI"_s;
    c.txtCodCC = u"1234567"_s;
    c.txtAnnCC = u"1999"_s;
    c.txtGGLeg = u"05"_s;
    c.txtMMLeg = u"04"_s;
    c.txtAAAALeg = u"1970"_s;
    c.cmbAEco = u"80    - ISTRUZIONE"_s;
    return c;
}

// Shared by every birth-date failure, whichever of day, month or year is wrong; only the field
// that gets focus differs between those rows. The CR LF splits the box text over two lines.
const QString dataNonValida = u"Data di nascita del legale\r\nrappresentante non valida"_s;

// The refusal of a save over another workstation's change, with its question.
const QString modificataAltrove =
    u"Impossibile aggiornare la riga: è stata modificata da un'altra postazione dopo la lettura. "
    u"Rileggere i dati e ripetere le modifiche.\r\n\r\nRileggere ora i dati?\r\n"
    u"(No: i dati digitati restano a video, non salvati.)"_s;

} // namespace

// These declarations let CampiOperatore and ui::Answer be stored in QTest data columns and read
// back with QFETCH; addColumn of either type does not compile without them.
Q_DECLARE_METATYPE(applicant::CampiOperatore)
Q_DECLARE_METATYPE(ui::Answer)

class TestVerificaOperatore : public QObject {
    Q_OBJECT
private slots:
    // Columns are the edited sheet, the expected message (empty means the sheet passes), the box
    // title, the object name of the field that should get focus, and the tab that should be in
    // front. The title's case varies between checks ("Verifica dati" or "Verifica Dati"), and the
    // rows pin it exactly. The number that starts a row name is that check's place in the order
    // the checks run.
    void checks_data() {
        QTest::addColumn<CampiOperatore>("campi");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("scheda");

        // Takes a generic lambda that edits the copy in place, so each row states only what it
        // changes from the valid sheet.
        const auto con = [](auto change) {
            CampiOperatore c = schedaValida();
            change(c);
            return c;
        };
        // A passing sheet has empty message, title and field; its tab value is never compared,
        // because checks skips the tab when the outcome is ok.
        QTest::newRow("all fine") << schedaValida() << QString() << QString() << QString() << 0;
        QTest::newRow("1 name empty")
            << con([](auto& c) { c.txtDenomi.clear(); }) << u"Inserire denominazione operatore"_s
            << u"Verifica dati"_s << u"txtDenomi"_s << 0;
        // A name of blanks alone passes, so check 1 looks only at whether the text is empty, not
        // at trimmed content.
        QTest::newRow("1 name of blanks passes")
            << con([](auto& c) { c.txtDenomi = u"   "_s; }) << QString() << QString() << QString() << 0;
        QTest::newRow("2 IBAN empty")
            << con([](auto& c) { c.txtIBAN.clear(); }) << u"Inserire il codice IBAN"_s << u"Verifica dati"_s
            << u"txtIBAN"_s << 1;
        // chop(1) turns the 27-character value into 26 characters, and check 3 fires instead of
        // check 2 because the field is no longer empty.
        QTest::newRow("3 IBAN of 26")
            << con([](auto& c) { c.txtIBAN.chop(1); }) << u"Il codice IBAN deve essere di 27 caratteri"_s
            << u"Verifica Dati"_s << u"txtIBAN"_s << 1;
        // Only the length is checked: 27 copies of one letter pass, with no test of the IBAN's
        // structure.
        QTest::newRow("3 any 27 characters pass") << con([](auto& c) { c.txtIBAN = QString(27, u'Z'); })
                                                  << QString() << QString() << QString() << 0;
        QTest::newRow("4 no correspondence") << con([](auto& c) { c.cmbCorrispondenza.clear(); })
                                             << u"Inserire il componente responsabile della corrispondenza"_s
                                             << u"Verifica dati"_s << u"cmbCorrispondenza"_s << 0;
        QTest::newRow("5 no representative")
            << con([](auto& c) { c.txtLegNome.clear(); }) << u"Inserire il legale rappresentante"_s
            << u"Verifica dati"_s << u"txtLegNome"_s << 0;
        // Municipality present, province cleared and province box still enabled: check 6 asks for
        // the province.
        QTest::newRow("6 municipality without province")
            << con([](auto& c) { c.txtProvLeg.clear(); })
            << u"Inserire la provincia di nascita del legale rappresentante"_s << u"Verifica Dati"_s
            << u"txtProvLeg"_s << 0;
        // With the province box disabled, as it is after a foreign state is chosen, an empty
        // province passes, so check 6 applies only while txtProvLegAbilitato is true.
        QTest::newRow("6 foreign state passes") << con([](auto& c) {
            c.txtcomleg = u"FRANCIA"_s;
            c.txtProvLeg.clear();
            c.txtProvLegAbilitato = false;
        }) << QString() << QString() << QString()
                                                << 0;
        // Place and province both empty pass; both checks 6 and 7 apply only when one of the pair
        // is filled.
        QTest::newRow("6/7 no birth place passes") << con([](auto& c) {
            c.txtcomleg.clear();
            c.txtProvLeg.clear();
        }) << QString() << QString() << QString() << 0;
        // Province kept but place cleared: check 7 asks for the municipality and focuses
        // txtcomleg.
        QTest::newRow("7 province without place")
            << con([](auto& c) { c.txtcomleg.clear(); })
            << u"Inserire il comune di nascita del legale rappresentante"_s << u"Verifica Dati"_s
            << u"txtcomleg"_s << 0;
        // Only the CCIAA number filled fails; focus goes to txtProvCC even though the number field
        // is the one that is filled.
        QTest::newRow("8 only the number") << con([](auto& c) {
            c.txtProvCC.clear();
            c.txtAnnCC.clear();
        }) << u"Inserire tutti i dati relativi alla CCIAA"_s
                                           << u"Verifica dati"_s << u"txtProvCC"_s << 1;
        // A single missing piece, here the year, fails the same way with the same field focused,
        // so all three CCIAA fields must be filled together.
        QTest::newRow("8 year missing")
            << con([](auto& c) { c.txtAnnCC.clear(); }) << u"Inserire tutti i dati relativi alla CCIAA"_s
            << u"Verifica dati"_s << u"txtProvCC"_s << 1;
        // All three CCIAA fields empty pass, so check 8 asks for all or none.
        QTest::newRow("8 none passes") << con([](auto& c) {
            c.txtProvCC.clear();
            c.txtCodCC.clear();
            c.txtAnnCC.clear();
        }) << QString() << QString() << QString()
                                       << 0;
        // A two-digit year is refused with its own message and focuses txtAnnCC; the four-digit
        // year of the valid sheet passes.
        QTest::newRow("9 year 99") << con([](auto& c) { c.txtAnnCC = u"99"_s; })
                                   << u"L'anno di iscrizione alla CCIAA non è valido"_s << u"Verifica dati"_s
                                   << u"txtAnnCC"_s << 1;
        // A three-digit birth year is reported as an invalid date and focuses the year field, not
        // the day.
        QTest::newRow("10 year 970") << con([](auto& c) { c.txtAAAALeg = u"970"_s; }) << dataNonValida
                                     << u"Verifica dati"_s << u"txtAAAALeg"_s << 0;
        // Day 31 in month 04 does not exist, so the day field gets focus.
        QTest::newRow("11 31 April") << con([](auto& c) { c.txtGGLeg = u"31"_s; }) << dataNonValida
                                     << u"Verifica dati"_s << u"txtGGLeg"_s << 0;
        // Year alone, with day and month empty, counts as an invalid date rather than as an empty
        // one, and focus goes to the day.
        QTest::newRow("11 only the year") << con([](auto& c) {
            c.txtGGLeg.clear();
            c.txtMMLeg.clear();
        }) << dataNonValida << u"Verifica dati"_s
                                          << u"txtGGLeg"_s << 0;
        // 29 February is refused in 1971, which is not a leap year, so the check knows month
        // lengths by year.
        QTest::newRow("11 29 February of a common year") << con([](auto& c) {
            c.txtGGLeg = u"29"_s;
            c.txtMMLeg = u"02"_s;
            c.txtAAAALeg = u"1971"_s;
        }) << dataNonValida << u"Verifica dati"_s << u"txtGGLeg"_s
                                                         << 0;
        // A trailing comma in the day makes the date invalid; the day text must be a plain number.
        QTest::newRow("11 a comma in the day") << con([](auto& c) { c.txtGGLeg = u"1,"_s; }) << dataNonValida
                                               << u"Verifica dati"_s << u"txtGGLeg"_s << 0;
        // Day 5 and month 4 without leading zeros pass the check as they are; padding happens only
        // in the window, when the field is left.
        QTest::newRow("date 5/4 unpadded passes") << con([](auto& c) {
            c.txtGGLeg = u"5"_s;
            c.txtMMLeg = u"4"_s;
        }) << QString() << QString() << QString() << 0;
        // All three date parts empty pass: the birth date is optional, but once any part is typed
        // the whole date must be valid.
        QTest::newRow("date all empty passes") << con([](auto& c) {
            c.txtGGLeg.clear();
            c.txtMMLeg.clear();
            c.txtAAAALeg.clear();
        }) << QString() << QString() << QString()
                                               << 0;
        // No economic activity selected fails on tab 1, where that combo sits.
        QTest::newRow("12 no activity")
            << con([](auto& c) { c.cmbAEco.clear(); }) << u"Bisogna selezionare l'attività economica"_s
            << u"Verifica dati"_s << u"cmbAEco"_s << 1;
        // Four faults at once: the name is still valid and the IBAN is not empty, so check 3 (the
        // two-character IBAN) is the first to fire, ahead of the representative (5), the CCIAA
        // year (9) and the activity (12). Only that first message is returned.
        QTest::newRow("several faults: the first is told") << con([](auto& c) {
            c.cmbAEco.clear();
            c.txtAnnCC = u"99"_s;
            c.txtLegNome.clear();
            c.txtIBAN = u"IT"_s;
        }) << u"Il codice IBAN deve essere di 27 caratteri"_s
                                                           << u"Verifica Dati"_s << u"txtIBAN"_s << 1;
    }
    // ok() must be true exactly when the row expects no message; message, title and field are
    // compared in every row, and the tab only when the check failed.
    void checks() {
        QFETCH(CampiOperatore, campi);
        QFETCH(QString, messaggio);
        QFETCH(QString, titolo);
        QFETCH(QString, campo);
        QFETCH(int, scheda);
        // Runs the check on plain field values with no widget involved; the window's own use of
        // the same check is covered by checkShowsTabAndField.
        const applicant::EsitoVerificaOperatore e = applicant::VerificaDatiOperatore(campi);
        QCOMPARE(e.ok(), messaggio.isEmpty());
        QCOMPARE(e.messaggio, messaggio);
        QCOMPARE(e.titolo, titolo);
        QCOMPARE(e.campo, campo);
        if (!e.ok())
            QCOMPARE(e.scheda, scheda);
    }
};
QD_TEST(TestVerificaOperatore)

namespace {

using applicant::Operator;

// Looks up a child of type W by object name through findChild, which gives null when no child has
// that name and type. Callers dereference the result at once, so a renamed control in Operator
// stops the test at that call.
template <typename W> W* campo(const QWidget& w, const char16_t* nome) {
    return w.findChild<W*>(QString::fromUtf16(nome));
}

// Shorthand for the line edits, which most of the cases read and type into.
QLineEdit* casella(const QWidget& w, const char16_t* nome) {
    return campo<QLineEdit>(w, nome);
}

// Hooks that stand in for the sites windows and count how often they were shown.
struct FinestreFinte {
    // Each counter goes up in one hook of finestre(): componen in the first, selComp in the
    // second, composizione in the third, so a case can tell which seats windows Operator asked for
    // and how many times.
    int componen = 0;
    int selComp = 0;
    int composizione = 0;
    QString sedeScelta = u"1"_s; // what the seat picker confirms; empty: the user cancels

    // The three lambdas capture this and stato by reference, so both the FinestreFinte and the
    // AppState must outlive the Operator that holds the hooks. The second hook plays the seat
    // picker: it stores sedeScelta as the chosen seat.
    applicant::FinestreSedi finestre(core::AppState& stato) {
        return {[this](QWidget*) { ++componen; },
                [this, &stato](QWidget*) {
                    ++selComp;
                    // With sedeScelta empty the selection in the state is left as it was, which
                    // Operator reads as a cancelled picker.
                    if (!sedeScelta.isEmpty())
                        stato.ComponenteSelezione = sedeScelta;
                },
                [this](QWidget*) { ++composizione; }};
    }
};

} // namespace

class TestOperator : public QObject {
    Q_OBJECT
private slots:
    // The fixture's application row as first shown: group and operator labels, the type combo
    // fixed and disabled, and the stored correspondence seat, activity and bank details, with the
    // length limits of two boxes.
    void loadsTheApplicationRow() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        Operator s(a.stato, a.servizi);
        QCOMPARE(s.windowTitle(), u"Sezione 1.2 - Soggetto Attuatore"_s);
        QCOMPARE(campo<QLabel>(s, u"lblGrOpe")->text(), u"A"_s);
        QCOMPARE(campo<QLabel>(s, u"lblOpe")->text(), u"123"_s);
        QCOMPARE(campo<QComboBox>(s, u"cmbTOper")->currentText(), u"01 - ENTE DI FORMAZIONE"_s);
        // Three entries: the leading empty entry plus the two types the list offers for group A.
        QCOMPARE(campo<QComboBox>(s, u"cmbTOper")->count(), 3); // the empty entry and group A's two
        QVERIFY(!campo<QComboBox>(s, u"cmbTOper")->isEnabled());
        QCOMPARE(campo<QComboBox>(s, u"cmbCorrispondenza")->currentText(),
                 u"1     - FORMAZIONE ESTERO SRL - SL - VIA ROMA 1"_s);
        QCOMPARE(campo<QComboBox>(s, u"cmbAEco")->currentText(), u"80    - ISTRUZIONE"_s);
        QCOMPARE(casella(s, u"txtIBAN")->text(), u"IT60X0542811101000000123456"_s);
        QCOMPARE(casella(s, u"txtProvLeg")->text(), u"MI"_s);
        QVERIFY(casella(s, u"txtProvLeg")->isEnabled());
        QVERIFY(!campo<QCheckBox>(s, u"chkATS")->isChecked());
        QCOMPARE(casella(s, u"txtIBAN")->maxLength(), 27);
        QCOMPARE(casella(s, u"txtLegNome")->maxLength(), 35);
        // Right after loading nothing counts as changed, so the loaded values are the baseline
        // DatiModificati compares against.
        QVERIFY(!s.DatiModificati());
        // No box was queued, so allDone also proves the load showed none.
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Which number the sheet shows depends on the stored pair: a VAT number that is not empty
    // wins, an empty-string VAT number counts as absent and lets the tax code show, and with
    // neither the label names both and the shown text is empty. The last two columns are the
    // columns after a save.
    void taxNumberLabel_data() {
        QTest::addColumn<db::Value>("piva");
        QTest::addColumn<db::Value>("codFisc");
        QTest::addColumn<QString>("etichetta");
        QTest::addColumn<QString>("mostrato");
        QTest::addColumn<QString>("pivaDopo");
        QTest::addColumn<QString>("codFiscDopo");
        QTest::newRow("VAT number") << db::Value(u"01234567890"_s) << db::Value(u"CF1"_s) << u"Partita IVA"_s
                                    << u"01234567890"_s << u"01234567890"_s << u"CF1"_s;
        QTest::newRow("tax code") << db::Value() << db::Value(u"RSSMRA70D05F205X"_s) << u"Codice Fiscale"_s
                                  << u"RSSMRA70D05F205X"_s << QString() << u"RSSMRA70D05F205X"_s;
        QTest::newRow("empty VAT, tax code") << db::Value(u""_s) << db::Value(u"CF2"_s) << u"Codice Fiscale"_s
                                             << u"CF2"_s << QString() << u"CF2"_s;
        QTest::newRow("neither") << db::Value(u""_s) << db::Value() << u"Codice Fiscale/Partita IVA"_s
                                 << QString() << QString() << QString();
    }
    // The label says which number is shown, and the save writes that column only.
    void taxNumberLabel() {
        QFETCH(db::Value, piva);
        QFETCH(db::Value, codFisc);
        QFETCH(QString, etichetta);
        QFETCH(QString, mostrato);
        QFETCH(QString, pivaDopo);
        QFETCH(QString, codFiscDopo);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        // Both rows get the same pair, so the save starts from an application row and a registry
        // row that agree.
        QVERIFY(a.db.exec(u"UPDATE Domande SET PIVA=?, CodFisc=? WHERE NumDoma=7"_s, {piva, codFisc}));
        QVERIFY(a.db.exec(u"UPDATE CorsiOper SET PIVA=?, CodFisc=?"_s, {piva, codFisc}));
        Operator s(a.stato, a.servizi);
        QCOMPARE(campo<QLabel>(s, u"lblCodFiscPIva")->text(), etichetta);
        QCOMPARE(campo<QLabel>(s, u"lblCodFisc")->text(), mostrato);
        // The save runs with nothing typed and still writes the shown number back; the loop then
        // reads both rows. toString() turns Null and an empty text alike into an empty string, so
        // these comparisons cannot tell them apart.
        QCOMPARE(s.SalvaOperatore(), ui::EsitoSalvataggio::Salvato);
        for (const QString& t : {u"Domande"_s, u"CorsiOper"_s}) {
            QCOMPARE(a.valore(u"SELECT PIVA FROM "_s + t).toString(), pivaDopo);
            QCOMPARE(a.valore(u"SELECT CodFisc FROM "_s + t).toString(), codFiscDopo);
        }
        // Neither number: the tax code becomes an empty text, not Null.
        if (etichetta == u"Codice Fiscale/Partita IVA"_s)
            QVERIFY(!a.valore(u"SELECT CodFisc FROM Domande"_s).isNull());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The checks on the window: message, title, then the tab in front and the focus on the field.
    void checkShowsTabAndField_data() {
        // Columns are the line edit to fill, the text to put in it, the expected message and
        // title, and the tab that should be in front afterwards.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<int>("scheda");
        QTest::newRow("IBAN of 26") << u"txtIBAN"_s << u"IT60X054281110100000012345"_s
                                    << u"Il codice IBAN deve essere di 27 caratteri"_s << u"Verifica Dati"_s
                                    << 1;
        QTest::newRow("representative") << u"txtLegNome"_s << QString()
                                        << u"Inserire il legale rappresentante"_s << u"Verifica dati"_s << 0;
        QTest::newRow("CCIAA year") << u"txtAnnCC"_s << u"99"_s
                                    << u"L'anno di iscrizione alla CCIAA non è valido"_s << u"Verifica dati"_s
                                    << 1;
        QTest::newRow("year of birth")
            << u"txtAAAALeg"_s << u"970"_s << u"Data di nascita del legale\r\nrappresentante non valida"_s
            << u"Verifica dati"_s << 0;
    }
    // Each row breaks one check through the window and expects VerificaESalva to show the error,
    // bring the field's tab forward and focus the field.
    void checkShowsTabAndField() {
        QFETCH(QString, nome);
        QFETCH(QString, testo);
        QFETCH(QString, messaggio);
        QFETCH(QString, titolo);
        QFETCH(int, scheda);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        Operator s(a.stato, a.servizi);
        s.show();
        // The focus check further down needs an active window; without waiting for it,
        // focusWidget() can still be null.
        QVERIFY(QTest::qWaitForWindowActive(&s));
        auto* t = s.findChild<QLineEdit*>(nome);
        t->setText(testo);
        // With scheda 0 or 1, 1 - scheda puts the other tab in front first, so the result shows
        // the check actually switched tabs.
        campo<QTabWidget>(s, u"SSTab1")->setCurrentIndex(1 - scheda);
        // Check errors come as a Critical box with only Ok, which the scripted ui answers.
        a.ui.expectBox(messaggio, titolo, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        // false means the save was not attempted; the row still holds the stored representative
        // name, checked below.
        QVERIFY(!s.VerificaESalva());
        QCOMPARE(campo<QTabWidget>(s, u"SSTab1")->currentIndex(), scheda);
        QCOMPARE(QApplication::focusWidget(), t);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Nothing was written.
        QCOMPARE(a.valore(u"SELECT LegNome FROM Domande"_s).toString(), u"ROSSI MARIO"_s);
    }

    // Columns are the place typed, the answers to the look-up's questions in order, the province
    // and enabled state expected afterwards, and whether leaving again with the same text asks
    // again. A found municipality fills its province, a found state clears and disables it, and an
    // unknown name asks whether to keep it and, if kept, whether it is a state.
    void birthPlaceLookUp_data() {
        QTest::addColumn<QString>("luogo");
        QTest::addColumn<QStringList>("risposte"); // answers to the questions, in order
        QTest::addColumn<QString>("provincia");
        QTest::addColumn<bool>("abilitata");
        QTest::addColumn<bool>("ricontrolla"); // a second leaving asks again
        QTest::newRow("municipality") << u"ROMA"_s << QStringList() << u"RM"_s << true << false;
        QTest::newRow("municipality with apostrophe")
            << u"SANT'ANNA"_s << QStringList() << u"AQ"_s << true << false;
        QTest::newRow("foreign state") << u"COSTA D'AVORIO"_s << QStringList() << QString() << false << false;
        QTest::newRow("unknown, not kept")
            << u"ATLANTIDE"_s << QStringList{u"No"_s} << u"MI"_s << true << true;
        QTest::newRow("unknown, kept as a state")
            << u"ATLANTIDE"_s << QStringList{u"Yes"_s, u"Yes"_s} << QString() << false << false;
        QTest::newRow("unknown, kept as Italian")
            << u"ATLANTIDE"_s << QStringList{u"Yes"_s, u"No"_s} << QString() << true << false;
    }
    void birthPlaceLookUp() {
        QFETCH(QString, luogo);
        QFETCH(QStringList, risposte);
        QFETCH(QString, provincia);
        QFETCH(bool, abilitata);
        QFETCH(bool, ricontrolla);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        Operator s(a.stato, a.servizi);
        QLineEdit* comune = casella(s, u"txtcomleg");
        QLineEdit* prov = casella(s, u"txtProvLeg");
        const QString domanda1 = u"Il comune/stato estero inserito non è stato trovato nell'elenco\r\n"
                                 u"dei comuni italiani/stati esteri. Mantenere la denominazione inserita ?"_s;
        const QString domanda2 = u"La denominazione inserita corrisponde ad uno stato estero?\r\n"
                                 u"Rispondendo NO la denominazione sarà considerata un comune italiano."_s;
        const QString titolo = u"Verifica Comune/Stato Estero"_s;
        // Boxes are queued only as far as the answers go: no answers means no box may appear, so a
        // found name must be found without asking.
        if (!risposte.isEmpty())
            a.ui.expectBox(domanda1, titolo, risposte[0] == u"Yes"_s ? ui::Answer::Yes : ui::Answer::No,
                           ui::Buttons::YesNo, ui::Icon::Exclamation);
        if (risposte.size() > 1)
            a.ui.expectBox(domanda2, titolo, risposte[1] == u"Yes"_s ? ui::Answer::Yes : ui::Answer::No,
                           ui::Buttons::YesNo, ui::Icon::Information);
        // The focus slots are called directly, so the look-up runs without a shown window;
        // entering comes first so that leaving has text to compare with.
        s.txtcomleg_GotFocus();
        comune->setText(luogo);
        s.txtcomleg_LostFocus();
        // Neither the look-up nor any answer rewrites the typed name, even when the stored
        // spelling differs.
        QCOMPARE(comune->text(), luogo); // the typed text is never changed
        QCOMPARE(prov->text(), provincia);
        QCOMPARE(prov->isEnabled(), abilitata);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));

        // Leaving again with the same text: a new look-up only after "not kept".
        if (ricontrolla)
            a.ui.expectBox(domanda1, titolo, ui::Answer::No);
        s.txtcomleg_GotFocus();
        s.txtcomleg_LostFocus();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));

        // Yes then No keeps an Italian place with an empty, enabled province, which check 6 then
        // refuses on save.
        if (risposte == QStringList{u"Yes"_s, u"No"_s}) {
            // An Italian place without its province stops the save.
            a.ui.expectBox(u"Inserire la provincia di nascita del legale rappresentante"_s,
                           u"Verifica Dati"_s, ui::Answer::Ok);
            QVERIFY(!s.VerificaESalva());
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        }
    }

    // Through real focus changes: typing and leaving runs the look-up; "not kept" brings the
    // focus back to the field; tabbing through without a change asks nothing.
    void lookUpRunsOnLeavingTheField() {
        // Unlike birthPlaceLookUp, this case uses the shown window and setFocus, so the look-up
        // runs from the widgets' own focus events.
        AmbienteDomanda a;
        QVERIFY(a.ok);
        Operator s(a.stato, a.servizi);
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        QLineEdit* comune = casella(s, u"txtcomleg");
        QLineEdit* nome = casella(s, u"txtLegNome");
        comune->setFocus();
        comune->clear();
        // Lower-case keys come out upper-case, so the field converts what is typed.
        QTest::keyClicks(comune, u"roma"_s);
        QCOMPARE(comune->text(), u"ROMA"_s);
        nome->setFocus();
        // Moving focus to the name field is what ran the look-up and filled the province.
        QCOMPARE(casella(s, u"txtProvLeg")->text(), u"RM"_s);

        comune->setFocus();
        nome->setFocus(); // unchanged: no look-up, no question
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));

        comune->setFocus();
        comune->setText(u"ATLANTIDE"_s);
        a.ui.expectBoxContaining(u"Mantenere la denominazione inserita ?"_s,
                                 u"Verifica Comune/Stato Estero"_s, ui::Answer::No);
        nome->setFocus();
        // Answering No pulls the focus back into the place field instead of letting it move on.
        QCOMPARE(QApplication::focusWidget(), comune);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Leaving again after "not kept" asks again; Yes and Yes keep the name as a state, so the
        // focus is allowed to move and the province box is disabled.
        a.ui.expectBoxContaining(u"Mantenere la denominazione inserita ?"_s,
                                 u"Verifica Comune/Stato Estero"_s, ui::Answer::Yes);
        a.ui.expectBoxContaining(u"stato estero?"_s, u"Verifica Comune/Stato Estero"_s, ui::Answer::Yes);
        nome->setFocus();
        QCOMPARE(QApplication::focusWidget(), nome);
        QVERIFY(!casella(s, u"txtProvLeg")->isEnabled());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Reference tables in mixed case, as the administration ships them: a name typed in the
    // upper-case box is found whatever its accents, and a curly apostrophe counts as straight.
    void accentedBirthPlaces_data() {
        // Columns are the upper-case place typed, the expected province, and whether the province
        // box stays enabled.
        QTest::addColumn<QString>("luogo");
        QTest::addColumn<QString>("provincia");
        QTest::addColumn<bool>("abilitata");
        QTest::newRow("Forlì") << u"FORLÌ"_s << u"FC"_s << true;
        QTest::newRow("Châtillon") << u"CHÂTILLON"_s << u"AO"_s << true;
        QTest::newRow("Curaçao") << u"CURAÇAO"_s << QString() << false;
        QTest::newRow("curly apostrophe") << u"SANT\u2019ANNA"_s << u"AQ"_s << true;
    }
    void accentedBirthPlaces() {
        QFETCH(QString, luogo);
        QFETCH(QString, provincia);
        QFETCH(bool, abilitata);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        // Reference rows are inserted in mixed case with accents, as the shipped tables spell
        // them; the curly-apostrophe row relies on the reference row already found in
        // birthPlaceLookUp with a straight apostrophe.
        QVERIFY(a.db.insert(u"Province",
                            {{u"Prov", u"040"}, {u"DesProv", u"FORLI'-CESENA"}, {u"SigProv", u"FC"}}));
        QVERIFY(a.db.insert(u"Province", {{u"Prov", u"007"}, {u"DesProv", u"AOSTA"}, {u"SigProv", u"AO"}}));
        QVERIFY(a.db.insert(u"Comuni",
                            {{u"CodComune", u"040012"}, {u"Denominazione", u"Forlì"}, {u"Prov", u"040"}}));
        QVERIFY(a.db.insert(
            u"Comuni", {{u"CodComune", u"007017"}, {u"Denominazione", u"Châtillon"}, {u"Prov", u"007"}}));
        QVERIFY(a.db.insert(u"StatiEsteri", {{u"CodStato", u"CW"}, {u"DenomStato", u"Curaçao"}}));
        Operator s(a.stato, a.servizi);
        QLineEdit* comune = casella(s, u"txtcomleg");
        s.txtcomleg_GotFocus();
        comune->setText(luogo);
        s.txtcomleg_LostFocus(); // no question: the name is found
        QCOMPARE(casella(s, u"txtProvLeg")->text(), provincia);
        QCOMPARE(casella(s, u"txtProvLeg")->isEnabled(), abilitata);
        QCOMPARE(comune->text(), luogo);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A picker that cannot load its list and is given up ends the program through the sheet,
    // instead of opening empty.
    void pickerLoadErrorEndsTheProgram() {
        // Dropping StatiEsteri makes the state picker fail to load its list, and Cancel on the
        // retry box gives up.
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"DROP TABLE StatiEsteri"_s));
        Operator s(a.stato, a.servizi);
        s.show();
        a.ui.expectBoxContaining(u"scegliere riprova per ritentare l'operazione."_s, {}, ui::Answer::Cancel);
        s.cmdStatoEstero_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The picker dialog is never shown, the sheet hides with RisultatoTermina as its result,
        // the shared recordset is closed, and the birth place keeps its loaded value.
        QVERIFY(!a.ui.modalsShown().contains(u"TabNaz"_s));
        QVERIFY(!s.isVisible());
        QCOMPARE(s.result(), Operator::RisultatoTermina);
        QVERIFY(!a.de.rsQryDomande().isOpen());
        QVERIFY(casella(s, u"txtcomleg")->text() == u"MILANO"_s);
    }

    // The binding table is the sheet: every data control has one row, and what a control
    // shows reaches its column in both rows through the save.
    void bindingTableDrivesTheSave() {
        // Builds the sheet and reads its binding table, which maps each data control to its
        // column.
        AmbienteDomanda a;
        QVERIFY(a.ok);
        Operator s(a.stato, a.servizi);
        const ui::BindingTable& legami = s.legami();
        QSet<QWidget*> legati;
        for (const ui::Binding& b : legami.rows()) {
            // Every binding needs a control and no control may appear twice, so the table cannot
            // write one control into two columns by mistake.
            QVERIFY2(b.control && !legati.contains(b.control), qPrintable(b.column));
            legati.insert(b.control);
        }
        // Every line edit, combo and check box must have a binding row; a new data control added
        // without one fails here and prints its object name.
        for (QWidget* w : s.findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w))
                QVERIFY2(legati.contains(w), qPrintable(w->objectName()));
        }
        // The table offers 23 values, the count of columns the sheet reads and writes.
        QCOMPARE(legami.values().size(), 23);

        int n = 0;
        for (const ui::Binding& b : legami.rows()) {
            auto* t = qobject_cast<QLineEdit*>(b.control);
            if (!t)
                continue;
            // Gives each line edit a different number, padded to two digits, or to one where the
            // box's maxLength is below 2: the seventh box gets "07". Because the values differ, a
            // text written to the wrong column is caught below.
            t->setText(QString::number(++n).rightJustified(t->maxLength() < 2 ? 1 : 2, u'0'));
        }
        QVERIFY(s.DatiModificati());
        // The save has to clear DatiModificati, so the saved values become the new baseline.
        QCOMPARE(s.SalvaOperatore(), ui::EsitoSalvataggio::Salvato);
        QVERIFY(!s.DatiModificati());
        for (const ui::Binding& b : legami.rows()) {
            auto* t = qobject_cast<QLineEdit*>(b.control);
            if (!t)
                continue;
            QCOMPARE(a.valore(u"SELECT "_s + b.column + u" FROM Domande"_s).toString(), t->text());
            // The registry table uses the same column names as the application row except for the
            // denomination, which it stores as Denomination under the name Denominazione.
            const QString colonnaOper = b.column == u"DenominazioneOp"_s ? u"Denominazione"_s : b.column;
            QCOMPARE(a.valore(u"SELECT "_s + colonnaOper + u" FROM CorsiOper"_s).toString(), t->text());
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The save as a function: values in, result out; the registry row failing takes the
    // application row back with it.
    void writeFunctionIsAllOrNothing() {
        // Calls the write function directly, with the application side going through the shared
        // recordset.
        AmbienteDomanda a;
        QVERIFY(a.ok);
        db::Recordset& rs = a.de.rsQryDomande();
        // The recordset must be open, filtered on application 7 and set to key-only update
        // criteria before ScriviOperatore writes through it.
        QVERIFY(rs.open().ok());
        QVERIFY(rs.setFilter(u"NumDoma=7"_s).ok());
        rs.setUpdateCriteria(db::Recordset::UpdateCriteria::KeyOnly);
        // Group, operator, then column/value pairs in the application's column names; the two
        // trailing parts are left empty.
        applicant::DatiOperatore dati{u"A"_s,
                                      u"123"_s,
                                      {{u"LegNome"_s, db::Value(u"VERDI LUCA"_s)},
                                       {u"DenominazioneOp"_s, db::Value(u"NUOVA SRL"_s)},
                                       {u"ATIATS"_s, db::Value(u"S"_s)}},
                                      {},
                                      {}};
        applicant::EsitoScritturaOperatore e = applicant::ScriviOperatore(a.de.CorsiDB(), rs, dati);
        QVERIFY2(e.ok(), qPrintable(e.status.text));
        // Denomination typed under DenominazioneOp lands in the registry's Denominazione, as with
        // the sheet's binding table.
        QCOMPARE(a.valore(u"SELECT LegNome FROM CorsiOper"_s).toString(), u"VERDI LUCA"_s);
        QCOMPARE(a.valore(u"SELECT Denominazione FROM CorsiOper"_s).toString(), u"NUOVA SRL"_s);
        QCOMPARE(a.valore(u"SELECT ATIATS FROM Domande"_s).toString(), u"S"_s);

        // Group Z has no registry row, so the registry side fails; latoDomande stays false and
        // both the application row and the recordset's value keep the first write's name.
        dati.GrupOpe = u"Z"_s; // no registry row
        dati.colonne[0].second = db::Value(u"NERI ADA"_s);
        e = applicant::ScriviOperatore(a.de.CorsiDB(), rs, dati);
        QVERIFY(!e.ok());
        QVERIFY(!e.latoDomande);
        QCOMPARE(a.valore(u"SELECT LegNome FROM Domande"_s).toString(), u"VERDI LUCA"_s);
        QCOMPARE(rs.value(u"LegNome").toString(), u"VERDI LUCA"_s);

        // The copy into the registry of bodies: once, with the seats.
        for (int i = 0; i < 2; ++i)
            QVERIFY(applicant::CopiaOperatoreInAnagrafe(a.de.CorsiDB(), u"A"_s, u"123"_s).ok());
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM Operatori"_s).toInt(), 1);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM Componenti"_s).toInt(), 2);
        rs.closeUnfiltered();
    }

    // Starts from a stored foreign state, which loads with the province box disabled; clearing the
    // place enables it at once, without a focus change, and it stays empty.
    void emptyingBirthPlaceEnablesProvince() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE Domande SET LegComNasc='FRANCIA', LegProvNasc=''"_s));
        Operator s(a.stato, a.servizi);
        QVERIFY(!casella(s, u"txtProvLeg")->isEnabled());
        casella(s, u"txtcomleg")->clear();
        QVERIFY(casella(s, u"txtProvLeg")->isEnabled());
        QVERIFY(casella(s, u"txtProvLeg")->text().isEmpty());
    }

    // The onModal hooks script the picker dialogs by class name: search, select, and return
    // OwnResult so the dialog's own outcome reaches the sheet.
    void pickersFillBirthPlace() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        Operator s(a.stato, a.servizi);
        a.ui.onModal(u"TabNaz"_s, [](QDialog* d) {
            auto* p = static_cast<applicant::TabNaz*>(d);
            p->casellaRicerca()->setText(u"FRA"_s);
            p->CercaStato();
            p->cmdSele2_Click();
            return testsupport::ScriptedUi::OwnResult;
        });
        s.cmdStatoEstero_Click();
        // A state chosen in TabNaz fills the place, empties the province and disables its box.
        QCOMPARE(casella(s, u"txtcomleg")->text(), u"FRANCIA"_s);
        QVERIFY(casella(s, u"txtProvLeg")->text().isEmpty());
        QVERIFY(!casella(s, u"txtProvLeg")->isEnabled());

        a.ui.onModal(u"TabComu"_s, [](QDialog* d) {
            auto* p = static_cast<applicant::TabComu*>(d);
            p->casellaRicerca()->setText(u"ROMA"_s);
            p->CercaComune();
            p->cmdSele2_Click();
            return testsupport::ScriptedUi::OwnResult;
        });
        s.cmdComuNasc_Click();
        QCOMPARE(casella(s, u"txtcomleg")->text(), u"ROMA"_s);
        // A municipality chosen in TabComu fills both place and province and enables the province
        // box again.
        QCOMPARE(casella(s, u"txtProvLeg")->text(), u"RM"_s);
        QVERIFY(casella(s, u"txtProvLeg")->isEnabled());
        // Depth 0 means every wait cursor set during the two pickers was taken off again.
        QCOMPARE(a.ui.waitCursorDepth(), 0);

        // Cancelling a picker changes nothing.
        a.ui.onModal(u"TabNaz"_s, [](QDialog*) { return int(QDialog::Rejected); });
        s.cmdStatoEstero_Click();
        QCOMPARE(casella(s, u"txtcomleg")->text(), u"ROMA"_s);
        QVERIFY(casella(s, u"txtProvLeg")->isEnabled());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A single digit gets a leading zero when the field is left; two digits and empty text are
    // kept as they are.
    void dayAndMonthGetLeadingZero_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("one digit") << u"7"_s << u"07"_s;
        QTest::newRow("two digits") << u"07"_s << u"07"_s;
        QTest::newRow("empty") << QString() << QString();
    }
    void dayAndMonthGetLeadingZero() {
        QFETCH(QString, testo);
        QFETCH(QString, atteso);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        Operator s(a.stato, a.servizi);
        s.show();
        QVERIFY(QTest::qWaitForWindowActive(&s));
        // The same rule is checked on day and month; moving the focus to the name field is what
        // triggers the padding.
        for (const char16_t* nome : {u"txtGGLeg", u"txtMMLeg"}) {
            QLineEdit* t = casella(s, nome);
            t->setFocus();
            t->setText(testo);
            casella(s, u"txtLegNome")->setFocus();
            QCOMPARE(t->text(), atteso);
        }
    }

    // Each answer gets a fresh fixture with the grouping switch on, two member rows for
    // application 7 (the lead body and another) and one for application 8.
    void clearingGroupingSwitch() {
        for (const ui::Answer risposta : {ui::Answer::No, ui::Answer::Yes}) {
            AmbienteDomanda a;
            QVERIFY(a.ok);
            QVERIFY(a.db.exec(u"UPDATE Domande SET ATIATS='S'"_s));
            QVERIFY(a.db.insert(u"CorsiOperAtt", {{u"NumDoma", 7},
                                                  {u"GrupOpe", u"A"},
                                                  {u"Operatore", 123},
                                                  {u"Capofila", true},
                                                  {u"Componente", 1}}));
            QVERIFY(a.db.insert(u"CorsiOperAtt", {{u"NumDoma", 7},
                                                  {u"GrupOpe", u"B"},
                                                  {u"Operatore", 9},
                                                  {u"Capofila", false},
                                                  {u"Componente", 0}}));
            QVERIFY(a.db.insert(u"CorsiOperAtt", {{u"NumDoma", 8},
                                                  {u"GrupOpe", u"B"},
                                                  {u"Operatore", 9},
                                                  {u"Capofila", false},
                                                  {u"Componente", 0}}));
            FinestreFinte finte;
            Operator s(a.stato, a.servizi);
            s.setFinestreSedi(finte.finestre(a.stato));
            auto* chk = campo<QCheckBox>(s, u"chkATS");
            auto* cmd = campo<QToolButton>(s, u"CmdATS");
            QVERIFY(chk->isChecked());
            QVERIFY(cmd->isEnabled());
            a.ui.expectBox(u"Per questa domanda era stata compilata la sezione 1.1.5.\r\n"
                           u"Confermando l'operazione le Componenti R.T. precedentemente specificate \r\n"
                           u"verranno rimosse. Procedere con la cancellazione?"_s,
                           u"Raggruppamento Temporaneo."_s, risposta, ui::Buttons::YesNo, ui::Icon::None);
            // Unchecking the box asks first, and the YesNo box has no icon; Yes deletes
            // application 7's members, unchecks the box and disables CmdATS, while No keeps all
            // three as they were.
            QTest::mouseClick(chk, Qt::LeftButton);
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            const int restanti =
                int(a.valore(u"SELECT COUNT(*) FROM CorsiOperAtt WHERE NumDoma=7"_s).toInt());
            if (risposta == ui::Answer::Yes) {
                QCOMPARE(restanti, 0);
                QVERIFY(!chk->isChecked());
                QVERIFY(!cmd->isEnabled());
            } else {
                QCOMPARE(restanti, 2);
                QVERIFY(chk->isChecked());
                QVERIFY(cmd->isEnabled());
            }
            // Another application's members are never touched.
            QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiOperAtt WHERE NumDoma=8"_s).toInt(), 1);
            // The switch reaches the row only through "Salva": leaving asks nothing.
            s.cmdEsci_Click();
            QCOMPARE(a.valore(u"SELECT ATIATS FROM Domande"_s).toString(), u"S"_s);
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        }
    }

    // The grouping button's first use: copy the applicant into the registry, ask for its seat, add
    // it as lead body, then open the composition window.
    void groupingButtonAddsLeadBodyOnce() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE Domande SET ATIATS='S'"_s));
        FinestreFinte finte;
        Operator s(a.stato, a.servizi);
        s.setFinestreSedi(finte.finestre(a.stato));

        // Cancelled seat picker: no row, no composition window.
        finte.sedeScelta.clear();
        a.ui.expectBox(u"E' necessario indicare la sede accreditata.\r\n\r\nInserimento annullato."_s, {},
                       ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        s.CmdATS_Click();
        QCOMPARE(finte.selComp, 1);
        QCOMPARE(finte.composizione, 0);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiOperAtt"_s).toInt(), 0);
        // Before the picker opens, the state names the caller and the group and operator whose
        // seats it should list.
        QCOMPARE(a.stato.ChiamanteSelezione, u"frmComposizioneATS"_s);
        QCOMPARE(a.stato.GrupOpeSelezione, u"A"_s);
        QCOMPARE(a.stato.OperatoreSelezione, u"123"_s);
        // The applicant went into the registry of bodies, with its seats.
        QCOMPARE(
            a.valore(u"SELECT Denominazione FROM Operatori WHERE GrupOpe='A' AND Operatore=123"_s).toString(),
            u"FORMAZIONE ESTERO SRL"_s);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM Componenti"_s).toInt(), 2);

        // Seat "0" (the empty entry) is a seat too; then the composition window opens.
        finte.sedeScelta = u"0"_s;
        // With a seat chosen, the lead body row is written with Capofila stored as -1 and
        // Componente 0, and the composition window opens.
        s.CmdATS_Click();
        QCOMPARE(finte.composizione, 1);
        QCOMPARE(a.valore(u"SELECT Componente FROM CorsiOperAtt WHERE NumDoma=7 AND Capofila<>0"_s).toInt(),
                 0);
        QCOMPARE(a.valore(u"SELECT Capofila FROM CorsiOperAtt"_s).toInt(), -1);

        // Later presses go straight to the composition window and copy nothing again.
        QVERIFY(a.db.exec(u"DELETE FROM Componenti"_s));
        s.CmdATS_Click();
        QCOMPARE(finte.selComp, 2);
        QCOMPARE(finte.composizione, 2);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiOperAtt"_s).toInt(), 1);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM Componenti"_s).toInt(), 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Without setFinestreSedi the sheet has no seats windows, so both seats buttons stay disabled
    // while Salva is enabled.
    void sitesButtonsNeedTheirWindows() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE Domande SET ATIATS='S'"_s));
        Operator s(a.stato, a.servizi);
        QVERIFY(!campo<QToolButton>(s, u"CmdATS")->isEnabled());
        QVERIFY(!campo<QToolButton>(s, u"cmdSedeLeg")->isEnabled());
        QVERIFY(campo<QToolButton>(s, u"cmdSalva")->isEnabled());
    }

    // The lock box is queued before construction because the sheet shows it while being built;
    // afterwards every line edit and combo, the switch and the editing buttons are disabled. Help,
    // Esci and the legal seat button remain enabled.
    void lockedApplicationIsReadOnly() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE Domande SET ATIATS='S'"_s));
        a.stato.DomandaBloccata = true;
        FinestreFinte finte;
        a.ui.expectBox(u"Domanda già stampata in definitivo\r\nNon sarà possibile modificarne i dati"_s,
                       u"Sezione 1.2 - Soggetto Attuatore"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Exclamation);
        Operator s(a.stato, a.servizi);
        s.setFinestreSedi(finte.finestre(a.stato));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        for (QLineEdit* t : s.findChildren<QLineEdit*>())
            QVERIFY2(!t->isEnabled(), qPrintable(t->objectName()));
        for (QComboBox* c : s.findChildren<QComboBox*>())
            QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
        QVERIFY(!campo<QCheckBox>(s, u"chkATS")->isEnabled());
        for (const char16_t* nome : {u"cmdSalva", u"CmdATS", u"cmdComuNasc", u"cmdStatoEstero"})
            QVERIFY2(!campo<QToolButton>(s, nome)->isEnabled(), qPrintable(QString::fromUtf16(nome)));
        for (const char16_t* nome : {u"cmdAiuto", u"cmdEsci", u"cmdSedeLeg"})
            QVERIFY2(campo<QToolButton>(s, nome)->isEnabled(), qPrintable(QString::fromUtf16(nome)));
    }

    // The program's own legal-seat window, opened from the sheet and left with Esci: no box on
    // the way back, the sheet stays on its application and its next save lands there.
    void legalSeatLeavesTheSheetOnItsApplication_data() {
        // Rows cover an untouched seat, a changed seat left unsaved or saved, and a locked
        // application.
        QTest::addColumn<bool>("bloccata");
        QTest::addColumn<bool>("sedeModificata");
        QTest::addColumn<ui::Answer>("salvaSede"); // the answer to the seat's "Salvare le modifiche ?"
        QTest::newRow("untouched") << false << false << ui::Answer::No;
        QTest::newRow("changed, not saved") << false << true << ui::Answer::No;
        QTest::newRow("changed and saved") << false << true << ui::Answer::Yes;
        QTest::newRow("locked") << true << false << ui::Answer::No;
    }
    void legalSeatLeavesTheSheetOnItsApplication() {
        QFETCH(bool, bloccata);
        QFETCH(bool, sedeModificata);
        QFETCH(ui::Answer, salvaSede);
        AmbienteDomanda a;
        // Applications before and after this one: a save on the wrong row would land there.
        for (int n : {5, 8})
            a.ins(u"Domande",
                  {{u"NumDoma", n}, {u"GrupOpe", u"A"}, {u"Operatore", 123}, {u"LegNome", u"ALTRA DOMANDA"}});
        // A described legal seat copies its contacts into the application's row.
        a.ins(u"TipoCompo", {{u"TipoCompo", u"SL"}, {u"Descrizione", u"SEDE LEGALE"}});
        // a.ok is checked after the extra inserts, so it also reflects whether they were added.
        QVERIFY(a.ok);
        a.stato.DomandaBloccata = bloccata;
        const QString bloccataTesto =
            u"Domanda già stampata in definitivo\r\nNon sarà possibile modificarne i dati"_s;
        if (bloccata)
            a.ui.expectBox(bloccataTesto, u"Sezione 1.2 - Soggetto Attuatore"_s, ui::Answer::Ok);

        QString filtroDopo;
        int domandaDopo = 0;
        // The outer hook scripts Operator when the program's window list opens it below; inside
        // it, a second hook scripts the legal seat window Componen for the duration of the click.
        a.ui.onModal(u"Operator"_s, [&](QDialog* s) {
            if (bloccata)
                a.ui.expectBox(bloccataTesto, u"Sezione 1.4 - Sede Legale"_s, ui::Answer::Ok);
            a.ui.onModal(u"Componen"_s, [&](QDialog* sede) {
                if (sedeModificata) {
                    casella(*sede, u"txtTel")->setText(u"0300"_s);
                    casella(*sede, u"txtPostaElettronica")->setText(u"sede@x.it"_s);
                    casella(*sede, u"txtPEC")->setText(u"sede@pec.it"_s);
                    casella(*sede, u"txtRiferimento")->setText(u"BIANCHI"_s);
                    a.ui.expectBox(
                        u"Sono stati modificati uno o più dati del COMPONENTE\r\nSalvare le modifiche ?"_s,
                        u"Anagrafica Componenti"_s, salvaSede);
                }
                QTest::mouseClick(campo<QToolButton>(*sede, u"cmdEsci"), Qt::LeftButton);
                return testsupport::ScriptedUi::OwnResult;
            });
            // Clicking the button runs the seat script and returns; the filter and current row of
            // the shared recordset are read right after, before any save.
            QTest::mouseClick(campo<QToolButton>(*s, u"cmdSedeLeg"), Qt::LeftButton);
            filtroDopo = a.de.rsQryDomande().filter();
            domandaDopo = int(a.de.rsQryDomande().value(u"NumDoma").toInt());
            if (!bloccata) {
                casella(*s, u"txtLegNome")->setText(u"VERDI LUCA"_s);
                QTest::mouseClick(campo<QToolButton>(*s, u"cmdSalva"), Qt::LeftButton);
            }
            QTest::mouseClick(campo<QToolButton>(*s, u"cmdEsci"), Qt::LeftButton);
            return testsupport::ScriptedUi::OwnResult;
        });
        QCOMPARE(app::finestreProgramma().Operator(a.stato, a.servizi, nullptr),
                 app::EsitoFinestra::Prosegui);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // A locked run shows the lock box twice, once for each sheet; an unlocked run shows only
        // the seat's save question, and only if the seat was changed.
        QCOMPARE(a.ui.shownBoxes().size(), bloccata ? 2 : (sedeModificata ? 1 : 0));
        QCOMPARE(filtroDopo, u"NumDoma=7"_s);
        QCOMPARE(domandaDopo, 7);
        QCOMPARE(a.valore(u"SELECT LegNome FROM Domande WHERE NumDoma=7"_s).toString(),
                 bloccata ? u"ROSSI MARIO"_s : u"VERDI LUCA"_s);
        // Both neighbour rows keep their marker name, so no save reached them.
        QCOMPARE(
            a.valore(u"SELECT COUNT(*) FROM Domande WHERE NumDoma<>7 AND LegNome='ALTRA DOMANDA'"_s).toInt(),
            2);
        // The seat's own save in the application's row outlives the sheet's.
        QCOMPARE(a.valore(u"SELECT IFNULL(Tel, '') FROM Domande WHERE NumDoma=7"_s).toString(),
                 salvaSede == ui::Answer::Yes ? u"0300"_s : QString());
    }

    // The seat's window saves its contacts, and another workstation (a second connection) may
    // change application 7, while the sheet waits for it. The sheet's saves after the visit are
    // refused as they are without it (twice: the visit's reading never becomes the sheet's), what
    // was typed stays on screen; with nobody else writing both saves go through and the seat's
    // contacts stay.
    void legalSeatVisitKeepsTheSheetsReading_data() {
        // Columns are the application column a second connection changes during the seat visit
        // (empty when nobody else writes) and the value it writes.
        QTest::addColumn<QString>("colonna"); // changed by the other workstation; empty: none
        QTest::addColumn<QString>("suo");
        QTest::newRow("a field A did not touch") << u"DenominazioneOp"_s << u"ALTRA SRL"_s;
        QTest::newRow("the field A typed") << u"LegNome"_s << u"NERI ADA"_s;
        QTest::newRow("nobody else") << QString() << QString();
    }
    void legalSeatVisitKeepsTheSheetsReading() {
        QFETCH(QString, colonna);
        QFETCH(QString, suo);
        const bool altrove = !colonna.isEmpty();
        AmbienteDomanda a;
        a.ins(u"TipoCompo", {{u"TipoCompo", u"SL"}, {u"Descrizione", u"SEDE LEGALE"}});
        QVERIFY(a.ok);
        // Starts true when nobody else writes, so the final QVERIFY(scritto) checks only runs
        // where the other write is expected.
        bool scritto = !altrove;
        QStringList aVideo; // LegNome, bank and name as shown after the saves
        a.ui.onModal(u"Operator"_s, [&](QDialog* s) {
            casella(*s, u"txtDesBanca")->setText(u"BANCA DUE"_s);
            a.ui.onModal(u"Componen"_s, [&](QDialog* sede) {
                casella(*sede, u"txtTel")->setText(u"0300"_s);
                casella(*sede, u"txtPostaElettronica")->setText(u"sede@x.it"_s);
                casella(*sede, u"txtPEC")->setText(u"sede@pec.it"_s);
                casella(*sede, u"txtRiferimento")->setText(u"BIANCHI"_s);
                // The other workstation writes while the seat window is open, after the sheet read
                // the row and before its save.
                if (altrove)
                    scritto = a.db.exec(u"UPDATE Domande SET "_s + colonna + u"=? WHERE NumDoma=7"_s, {suo});
                a.ui.expectBox(
                    u"Sono stati modificati uno o più dati del COMPONENTE\r\nSalvare le modifiche ?"_s,
                    u"Anagrafica Componenti"_s, ui::Answer::Yes);
                QTest::mouseClick(campo<QToolButton>(*sede, u"cmdEsci"), Qt::LeftButton);
                return testsupport::ScriptedUi::OwnResult;
            });
            QTest::mouseClick(campo<QToolButton>(*s, u"cmdSedeLeg"), Qt::LeftButton);
            casella(*s, u"txtLegNome")->setText(u"VERDI LUCA"_s);
            // Two saves: with another writer both are refused and answered No; with none the
            // second one carries a new name, so it is a real change and not an empty save.
            for (int volta = 0; volta < 2; ++volta) {
                if (altrove)
                    a.ui.expectBox(modificataAltrove, u"Accesso concorrente"_s, ui::Answer::No,
                                   ui::Buttons::YesNo, ui::Icon::Exclamation);
                else if (volta == 1)
                    casella(*s, u"txtLegNome")->setText(u"BIANCHI ANNA"_s);
                QTest::mouseClick(campo<QToolButton>(*s, u"cmdSalva"), Qt::LeftButton);
            }
            aVideo = QStringList{casella(*s, u"txtLegNome")->text(), casella(*s, u"txtDesBanca")->text(),
                                 casella(*s, u"txtDenomi")->text()};
            // After refused saves the typed text is still unsaved, so Esci asks and No closes
            // without writing.
            if (altrove)
                a.ui.expectBoxContaining(u"Salvare le modifiche ?"_s, u"Sezione 1 - Operatore"_s,
                                         ui::Answer::No);
            QTest::mouseClick(campo<QToolButton>(*s, u"cmdEsci"), Qt::LeftButton);
            return testsupport::ScriptedUi::OwnResult;
        });
        QCOMPARE(app::finestreProgramma().Operator(a.stato, a.servizi, nullptr),
                 app::EsitoFinestra::Prosegui);
        QVERIFY(scritto);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(aVideo, (QStringList{altrove ? u"VERDI LUCA"_s : u"BIANCHI ANNA"_s, u"BANCA DUE"_s,
                                      u"FORMAZIONE ESTERO SRL"_s}));
        const auto domanda = [&a](const QString& c) {
            return a.valore(u"SELECT "_s + c + u" FROM Domande WHERE NumDoma=7"_s).toString();
        };
        // Refused saves leave the other workstation's value, the stored name and bank, and a
        // registry LegNome that stays Null.
        if (altrove) {
            QCOMPARE(domanda(colonna), suo);
            if (colonna != u"LegNome"_s)
                QCOMPARE(domanda(u"LegNome"_s), u"ROSSI MARIO"_s);
            QCOMPARE(domanda(u"ContDesBanca"_s), u"BANCA UNO"_s);
            QVERIFY(a.valore(u"SELECT LegNome FROM CorsiOper"_s).isNull());
        } else {
            // Without another writer, the second save's name reaches both rows, and the bank typed
            // before the visit is saved with it.
            QCOMPARE(domanda(u"LegNome"_s), u"BIANCHI ANNA"_s);
            QCOMPARE(domanda(u"ContDesBanca"_s), u"BANCA DUE"_s);
            QCOMPARE(domanda(u"DenominazioneOp"_s), u"FORMAZIONE ESTERO SRL"_s);
            QCOMPARE(a.valore(u"SELECT LegNome FROM CorsiOper"_s).toString(), u"BIANCHI ANNA"_s);
        }
        // What the seat wrote stays as it wrote it.
        QCOMPARE(domanda(u"Tel"_s), u"0300"_s);
        QCOMPARE(domanda(u"EMail"_s), u"sede@x.it"_s);
    }

    // The shared recordset reads application 7 again after another workstation (a second
    // connection) changed it, as another window may: the sheet's save still compares with what the
    // sheet read, and is refused.
    void saveComparesWithTheSheetsOwnReading() {
        // Requery makes the shared recordset hold the other connection's row, yet the save still
        // compares with what the sheet read at opening, so it is refused.
        AmbienteDomanda a;
        QVERIFY(a.ok);
        Operator s(a.stato, a.servizi);
        QVERIFY(a.db.exec(u"UPDATE Domande SET DenominazioneOp='ALTRA SRL' WHERE NumDoma=7"_s));
        QVERIFY(a.de.rsQryDomande().requery().ok());
        casella(s, u"txtLegNome")->setText(u"VERDI LUCA"_s);
        a.ui.expectBox(modificataAltrove, u"Accesso concorrente"_s, ui::Answer::No, ui::Buttons::YesNo,
                       ui::Icon::Exclamation);
        // Answering No returns Fermato, writes nothing and keeps the typed name on screen.
        QCOMPARE(s.SalvaOperatore(), ui::EsitoSalvataggio::Fermato);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT DenominazioneOp FROM Domande"_s).toString(), u"ALTRA SRL"_s);
        QCOMPARE(a.valore(u"SELECT LegNome FROM Domande"_s).toString(), u"ROSSI MARIO"_s);
        QCOMPARE(casella(s, u"txtLegNome")->text(), u"VERDI LUCA"_s);
    }

    // Another workstation deletes the application while the seat's window is open: the sheet's
    // save says so and offers to insert it again, as without the visit, and "Esci" then leaves.
    void applicationDeletedDuringTheSeatVisit_data() {
        // One row puts the deleted application back, the other does not.
        QTest::addColumn<ui::Answer>("reinserisci");
        QTest::newRow("inserted again") << ui::Answer::Yes;
        QTest::newRow("not inserted") << ui::Answer::No;
    }
    void applicationDeletedDuringTheSeatVisit() {
        QFETCH(ui::Answer, reinserisci);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        bool cancellata = false;
        a.ui.onModal(u"Operator"_s, [&](QDialog* s) {
            a.ui.onModal(u"Componen"_s, [&](QDialog* sede) {
                // The delete runs while the seat window is open, between the sheet's reading and
                // its save.
                cancellata = a.db.exec(u"DELETE FROM Domande WHERE NumDoma=7"_s);
                QTest::mouseClick(campo<QToolButton>(*sede, u"cmdEsci"), Qt::LeftButton);
                return testsupport::ScriptedUi::OwnResult;
            });
            QTest::mouseClick(campo<QToolButton>(*s, u"cmdSedeLeg"), Qt::LeftButton);
            casella(*s, u"txtLegNome")->setText(u"VERDI LUCA"_s);
            a.ui.expectBox(
                u"Il record che si sta cercando di aggiornare è stato cancellato da un altro operatore.\r\n"
                u"Reinserire il record?"_s,
                u"Accesso concorrente"_s, reinserisci, ui::Buttons::YesNo, ui::Icon::Exclamation);
            if (reinserisci == ui::Answer::Yes)
                a.ui.expectBox(u"Operatore reinserito."_s, u"Accesso concorrente"_s, ui::Answer::Ok,
                               ui::Buttons::Ok, ui::Icon::Information);
            QTest::mouseClick(campo<QToolButton>(*s, u"cmdSalva"), Qt::LeftButton);
            // Saved, or showing what is stored (nothing): leaving asks nothing.
            QTest::mouseClick(campo<QToolButton>(*s, u"cmdEsci"), Qt::LeftButton);
            return testsupport::ScriptedUi::OwnResult;
        });
        QCOMPARE(app::finestreProgramma().Operator(a.stato, a.servizi, nullptr),
                 app::EsitoFinestra::Prosegui);
        QVERIFY(cancellata);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        if (reinserisci == ui::Answer::Yes) {
            QCOMPARE(a.valore(u"SELECT LegNome FROM Domande WHERE NumDoma=7"_s).toString(), u"VERDI LUCA"_s);
            // The reinserted row carries IdProgetto too, so reinsertion writes back the whole row
            // as read, not only the sheet's columns.
            QCOMPARE(a.valore(u"SELECT IdProgetto FROM Domande WHERE NumDoma=7"_s).toInt(), 44);
        } else {
            QCOMPARE(a.conta(u"Domande"_s), 0);
        }
    }

    void missingRowClosesTheSheet() {
        // Built with false, the fixture leaves the sheet without an operator: the box is queued
        // before construction, and showing the dialog closes it at once with the recordset closed.
        AmbienteDomanda a(false);
        QVERIFY(a.ok);
        a.ui.expectBox(u"Nessun Operatore  \r\nImpossibile gestire la proposta corsi"_s,
                       u"Sezione 1 - Operatore"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Exclamation);
        Operator s(a.stato, a.servizi);
        a.ui.onModal(u"Operator"_s, [](QDialog*) { return testsupport::ScriptedUi::OwnResult; });
        a.ui.showModal(&s);
        QVERIFY(!s.isVisible());
        QVERIFY(!a.de.rsQryDomande().isOpen());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A row that cannot be read is said, and the sheet closes instead of offering to save.
    void loadingFailureIsReported() {
        // Dropping the view the sheet reads from makes loading fail; the error box is expected
        // during construction and Salva is disabled.
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"DROP VIEW QryDomande"_s));
        a.ui.expectBoxContaining(u"Errore "_s, u"Sezione 1 - Operatore"_s, ui::Answer::Ok);
        Operator s(a.stato, a.servizi);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!campo<QToolButton>(s, u"cmdSalva")->isEnabled());
        a.ui.onModal(u"Operator"_s, [](QDialog*) { return testsupport::ScriptedUi::OwnResult; });
        // Showing the sheet after a failed load closes it instead of leaving it open with nothing
        // to save.
        a.ui.showModal(&s);
        QVERIFY(!s.isVisible());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Sets a state as birth place with the province emptied and disabled, picks entry 2 in both
    // combos, and puts the switch in its partial state.
    void saveWritesBothRows() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        Operator s(a.stato, a.servizi);
        casella(s, u"txtLegNome")->setText(u"BIANCHI ANNA"_s);
        casella(s, u"txtcomleg")->setText(u"FRANCIA"_s);
        casella(s, u"txtProvLeg")->clear();
        casella(s, u"txtProvLeg")->setEnabled(false);
        campo<QComboBox>(s, u"cmbAEco")->setCurrentIndex(2);
        campo<QComboBox>(s, u"cmbCorrispondenza")->setCurrentIndex(2);
        campo<QCheckBox>(s, u"chkATS")->setCheckState(Qt::PartiallyChecked);
        QVERIFY(s.DatiModificati());
        // true means the checks passed and the save went through; no box was queued, so none was
        // shown.
        QVERIFY(s.VerificaESalva());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        for (const QString& t : {u"Domande"_s, u"CorsiOper"_s}) {
            QCOMPARE(a.valore(u"SELECT LegNome FROM "_s + t).toString(), u"BIANCHI ANNA"_s);
            QCOMPARE(a.valore(u"SELECT LegComNasc FROM "_s + t).toString(), u"FRANCIA"_s);
            // The emptied province is written as empty text, not Null, in both rows.
            QVERIFY(!a.valore(u"SELECT LegProvNasc FROM "_s + t).isNull());
            QCOMPARE(a.valore(u"SELECT LegProvNasc FROM "_s + t).toString(), QString());
            // Entry 2 of each combo is written as its code: 85 for the activity and 2 for the
            // correspondence seat.
            QCOMPARE(a.valore(u"SELECT AttEcono FROM "_s + t).toInt(), 85);
            QCOMPARE(a.valore(u"SELECT Corrispondenza FROM "_s + t).toInt(), 2);
        }
        QCOMPARE(a.valore(u"SELECT Denominazione FROM CorsiOper"_s).toString(), u"FORMAZIONE ESTERO SRL"_s);
        // A partially checked switch is stored as "N".
        QCOMPARE(a.valore(u"SELECT ATIATS FROM Domande"_s).toString(), u"N"_s);
        QVERIFY(!s.DatiModificati());
        s.cmdEsci_Click(); // nothing changed since the save: no question
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A stored type that the group's list does not offer (no row at all, or another group's) is
    // shown as stored: showing it is no change, and a save keeps it in both rows.
    void typeTheListLacksIsKept_data() {
        // Types 05 and 09 are both absent from group A's list, 09 because it belongs to another
        // group.
        QTest::addColumn<QString>("tipo");
        QTest::newRow("no row") << u"05"_s;
        QTest::newRow("another group's") << u"09"_s;
    }
    // The first sheet, in its own scope, only shows the stored code and leaves without a question;
    // the second one saves an unrelated change and the stored type must survive it in both rows.
    void typeTheListLacksIsKept() {
        QFETCH(QString, tipo);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        for (const QString& t : {u"Domande"_s, u"CorsiOper"_s})
            QVERIFY(a.db.exec(u"UPDATE "_s + t + u" SET TipoOper=?"_s, {tipo}));
        {
            Operator s(a.stato, a.servizi);
            s.show();
            QCOMPARE(campo<QComboBox>(s, u"cmbTOper")->currentText(), tipo);
            QVERIFY(!s.DatiModificati());
            s.cmdEsci_Click(); // no question
            QVERIFY(!s.isVisible());
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        }
        Operator s(a.stato, a.servizi);
        casella(s, u"txtLegNome")->setText(u"BIANCHI ANNA"_s);
        QVERIFY(s.VerificaESalva());
        for (const QString& t : {u"Domande"_s, u"CorsiOper"_s}) {
            QCOMPARE(a.valore(u"SELECT TipoOper FROM "_s + t).toString(), tipo);
            QCOMPARE(a.valore(u"SELECT LegNome FROM "_s + t).toString(), u"BIANCHI ANNA"_s);
        }
        QCOMPARE(campo<QComboBox>(s, u"cmbTOper")->currentText(), tipo);
        QVERIFY(!s.DatiModificati());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A failing registry row takes the application row back with it; Cancel keeps the sheet.
    void saveWritesBothOrNeither() {
        // Deleting the registry row makes the registry side of every save fail.
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiOper"_s));
        Operator s(a.stato, a.servizi);
        s.show();
        casella(s, u"txtLegNome")->setText(u"BIANCHI ANNA"_s);
        // Retry repeats the save, which fails again, and Cancel stops; the application row keeps
        // its stored name and the sheet stays open with the typed text.
        a.ui.expectBoxContaining(
            u"Si è verificato un errore inaspettato durante l'aggiornamento del record."_s,
            u"Accesso concorrente"_s, ui::Answer::Retry);
        a.ui.expectBoxContaining(
            u"Scegliere riprova per cercare di ripetere l'operazione, altrimenti annullare."_s,
            u"Accesso concorrente"_s, ui::Answer::Cancel);
        QCOMPARE(s.SalvaOperatore(), ui::EsitoSalvataggio::Fermato);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT LegNome FROM Domande"_s).toString(), u"ROSSI MARIO"_s);
        QVERIFY(s.isVisible());
        QCOMPARE(casella(s, u"txtLegNome")->text(), u"BIANCHI ANNA"_s);

        // The same through "Esci": Yes, then Cancel in the error box, and the sheet stays open.
        a.ui.expectBox(u"Sono stati modificati uno o più dati dell' OPERATORE\r\nSalvare le modifiche ?"_s,
                       u"Sezione 1 - Operatore"_s, ui::Answer::Yes, ui::Buttons::YesNoCancel,
                       ui::Icon::Information);
        // Through Esci the same failure, cancelled, keeps the sheet open, the recordset open and
        // its value unchanged, so leaving does not discard the typed text.
        a.ui.expectBoxContaining(u"Errore "_s, u"Accesso concorrente"_s, ui::Answer::Cancel);
        s.cmdEsci_Click();
        QVERIFY(s.isVisible());
        QVERIFY(a.de.rsQryDomande().isOpen());
        QCOMPARE(a.de.rsQryDomande().value(u"LegNome").toString(), u"ROSSI MARIO"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The application row is deleted after the sheet read it; Yes puts it back with the typed
    // name.
    void rowDeletedElsewhereIsWrittenBackWhole() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        Operator s(a.stato, a.servizi);
        casella(s, u"txtLegNome")->setText(u"BIANCHI ANNA"_s);
        QVERIFY(a.db.exec(u"DELETE FROM Domande WHERE NumDoma=7"_s));
        a.ui.expectBox(
            u"Il record che si sta cercando di aggiornare è stato cancellato da un altro operatore.\r\n"
            u"Reinserire il record?"_s,
            u"Accesso concorrente"_s, ui::Answer::Yes, ui::Buttons::YesNo, ui::Icon::Exclamation);
        a.ui.expectBox(u"Operatore reinserito."_s, u"Accesso concorrente"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Information);
        QCOMPARE(s.SalvaOperatore(), ui::EsitoSalvataggio::Salvato);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM Domande WHERE NumDoma=7"_s).toInt(), 1);
        QCOMPARE(a.valore(u"SELECT LegNome FROM Domande"_s).toString(), u"BIANCHI ANNA"_s);
        // Province, number, project and course names come back too: the whole row as the sheet
        // read it is written again.
        QCOMPARE(a.valore(u"SELECT Prov FROM Domande"_s).toString(), u"015"_s);
        QCOMPARE(a.valore(u"SELECT Domanda FROM Domande"_s).toInt(), 2);
        QCOMPARE(a.valore(u"SELECT IdProgetto FROM Domande"_s).toInt(), 44);
        QCOMPARE(a.valore(u"SELECT DenomPFP FROM Domande"_s).toString(), u"A1, A2 e A3"_s);
        QCOMPARE(a.valore(u"SELECT LegNome FROM CorsiOper"_s).toString(), u"BIANCHI ANNA"_s);

        // No: the sheet shows what is stored again, and nothing is written.
        QVERIFY(a.db.exec(u"DELETE FROM Domande WHERE NumDoma=7"_s));
        casella(s, u"txtLegNome")->setText(u"VERDI LUCA"_s);
        a.ui.expectBoxContaining(u"Reinserire il record?"_s, u"Accesso concorrente"_s, ui::Answer::No);
        // No returns NonSalvato, writes nothing, and reloads the sheet from what is stored, which
        // is now nothing, so the name box is empty.
        QCOMPARE(s.SalvaOperatore(), ui::EsitoSalvataggio::NonSalvato);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM Domande"_s).toInt(), 0);
        QCOMPARE(a.valore(u"SELECT LegNome FROM CorsiOper"_s).toString(), u"BIANCHI ANNA"_s);
        QCOMPARE(casella(s, u"txtLegNome")->text(), QString());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Another workstation stores the application again while "Reinserire il record?" is open: one
    // box says so and offers to read again, as for a row changed elsewhere; its row stays, and "No"
    // keeps what was typed on screen.
    void reinsertionMeetsTheRowStoredAgain_data() {
        // Yes reads the other workstation's row into the sheet; No keeps the typed name.
        QTest::addColumn<ui::Answer>("rileggi");
        QTest::addColumn<QString>("aVideo");
        QTest::newRow("read again") << ui::Answer::Yes << u"NERI PIA"_s;
        QTest::newRow("keep typed") << ui::Answer::No << u"VERDI LUCA"_s;
    }
    void reinsertionMeetsTheRowStoredAgain() {
        QFETCH(ui::Answer, rileggi);
        QFETCH(QString, aVideo);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        bool reinserita = false;
        // The probe wraps the scripted ui and runs the lambda with each box text; while
        // "Reinserire il record?" is shown, it inserts application 7 again with its own values.
        testsupport::UiConSonda sonda(a.ui, [&](const QString& testo) {
            if (testo.contains(u"Reinserire il record?"_s))
                reinserita = a.db.insert(u"Domande", {{u"NumDoma", 7},
                                                      {u"GrupOpe", u"A"},
                                                      {u"Operatore", 123},
                                                      {u"IdProgetto", 45},
                                                      {u"LegNome", u"NERI PIA"}});
        });
        // The sheet must be built after the services point at the probe, so its boxes pass through
        // it; the expectations are still queued on a.ui.
        a.servizi.ui = &sonda;
        Operator s(a.stato, a.servizi);
        casella(s, u"txtLegNome")->setText(u"VERDI LUCA"_s);
        QVERIFY(a.db.exec(u"DELETE FROM Domande WHERE NumDoma=7"_s));
        a.ui.expectBoxContaining(u"Reinserire il record?"_s, u"Accesso concorrente"_s, ui::Answer::Yes);
        a.ui.expectBox(
            u"Nel frattempo un'altra postazione ha registrato di nuovo la domanda 7: i dati digitati "
            u"non sono stati salvati e quelli dell'altra postazione restano.\r\n\r\n"
            u"Rileggere ora i dati?\r\n(No: i dati digitati restano a video, non salvati.)"_s,
            u"Accesso concorrente"_s, rileggi, ui::Buttons::YesNo, ui::Icon::Exclamation);
        // The insert collides with the other workstation's row, so the save stops with Fermato;
        // that row keeps its own name and project, and the registry gets no name.
        QCOMPARE(s.SalvaOperatore(), ui::EsitoSalvataggio::Fermato);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(reinserita);
        QCOMPARE(a.conta(u"Domande"_s), 1);
        QCOMPARE(a.valore(u"SELECT LegNome FROM Domande"_s).toString(), u"NERI PIA"_s);
        QCOMPARE(a.valore(u"SELECT IdProgetto FROM Domande"_s).toInt(), 45);
        QCOMPARE(a.valore(u"SELECT LegNome FROM CorsiOper"_s).toString(), QString());
        QCOMPARE(casella(s, u"txtLegNome")->text(), aVideo);
    }

    // Leaving ("Esci", the close box, Esc) with "Salvare le modifiche?" Sì, and the save refused for
    // another workstation's change (the application changed, or stored again while "Reinserire il
    // record?" was open): the sheet stays open, on the row read again (Sì) or on what was typed
    // (No), and nothing is written.
    void leavingRefusedForAChangeElsewhereKeepsTheSheet_data() {
        // Crosses three ways of leaving with two causes of refusal and both answers to the
        // read-again question: twelve rows.
        QTest::addColumn<QString>("via");
        QTest::addColumn<bool>("registrataDiNuovo");
        QTest::addColumn<ui::Answer>("rileggi");
        for (const char* via : {"Esci", "close box", "Esc"})
            for (bool r : {false, true})
                for (ui::Answer a : {ui::Answer::Yes, ui::Answer::No})
                    QTest::addRow("%s, %s, %s", via, r ? "stored again" : "changed",
                                  a == ui::Answer::Yes ? "read again" : "keep typed")
                        << QString::fromLatin1(via) << r << a;
    }
    void leavingRefusedForAChangeElsewhereKeepsTheSheet() {
        QFETCH(QString, via);
        QFETCH(bool, registrataDiNuovo);
        QFETCH(ui::Answer, rileggi);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QStringList prima;
        // The probe stores application 7 again while the reinsert question is open and
        // fingerprints the whole database right then, so the comparison at the end covers
        // everything after the other workstation's write.
        testsupport::UiConSonda sonda(a.ui, [&](const QString& testo) {
            if (!testo.contains(u"Reinserire il record?"_s))
                return;
            QVERIFY(a.db.insert(u"Domande", {{u"NumDoma", 7},
                                             {u"GrupOpe", u"A"},
                                             {u"Operatore", 123},
                                             {u"IdProgetto", 45},
                                             {u"LegNome", u"NERI PIA"}}));
            prima = testsupport::ImprontaBaseDati(a.db);
        });
        a.servizi.ui = &sonda;
        Operator s(a.stato, a.servizi);
        s.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s));
        casella(s, u"txtLegNome")->setText(u"VERDI LUCA"_s);
        // Each way of leaving asks to save, and Yes starts the save that gets refused.
        a.ui.expectBox(u"Sono stati modificati uno o più dati dell' OPERATORE\r\nSalvare le modifiche ?"_s,
                       u"Sezione 1 - Operatore"_s, ui::Answer::Yes);
        if (registrataDiNuovo) {
            QVERIFY(a.db.exec(u"DELETE FROM Domande WHERE NumDoma=7"_s));
            a.ui.expectBoxContaining(u"Reinserire il record?"_s, u"Accesso concorrente"_s, ui::Answer::Yes);
            a.ui.expectBoxContaining(
                u"Nel frattempo un'altra postazione ha registrato di nuovo la domanda 7"_s,
                u"Accesso concorrente"_s, rileggi);
        } else {
            QVERIFY(a.db.exec(u"UPDATE Domande SET LegNome='NERI PIA' WHERE NumDoma=7"_s));
            // In the changed case the fingerprint is taken right after the other workstation's
            // update.
            prima = testsupport::ImprontaBaseDati(a.db);
            a.ui.expectBox(modificataAltrove, u"Accesso concorrente"_s, rileggi, ui::Buttons::YesNo,
                           ui::Icon::Exclamation);
        }
        if (via == u"Esci")
            QTest::mouseClick(campo<QToolButton>(s, u"cmdEsci"), Qt::LeftButton);
        else if (via == u"close box")
            s.reject();
        else
            QTest::keyClick(&s, Qt::Key_Escape);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(s.isVisible());
        QVERIFY(a.de.rsQryDomande().isOpen());
        QCOMPARE(casella(s, u"txtLegNome")->text(),
                 rileggi == ui::Answer::Yes ? u"NERI PIA"_s : u"VERDI LUCA"_s);
        // An empty fingerprint would mean neither path took it, and the comparison below would
        // prove nothing.
        QVERIFY(!prima.isEmpty());
        QCOMPARE(testsupport::ImprontaBaseDati(a.db), prima);
    }

    // Another workstation (a second connection) changes the registry copy while the sheet is
    // open: the sheet's save is refused, nothing of either is lost, and what was typed stays
    // until the user reads again.
    void registryChangedElsewhereIsNotOverwritten() {
        // The second connection changes the registry copy after the sheet read it but before the
        // save.
        AmbienteDomanda a;
        QVERIFY(a.ok);
        Operator s(a.stato, a.servizi);
        casella(s, u"txtLegNome")->setText(u"BIANCHI ANNA"_s);
        QVERIFY(a.db.exec(u"UPDATE CorsiOper SET LegNome='NERI ADA'"_s));

        // The refusal leaves both rows as they are and the typed name on screen.
        a.ui.expectBoxContaining(u"modificata da un'altra postazione"_s, u"Accesso concorrente"_s,
                                 ui::Answer::No);
        QCOMPARE(s.SalvaOperatore(), ui::EsitoSalvataggio::Fermato);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT LegNome FROM CorsiOper"_s).toString(), u"NERI ADA"_s);
        QCOMPARE(a.valore(u"SELECT LegNome FROM Domande"_s).toString(), u"ROSSI MARIO"_s);
        QCOMPARE(casella(s, u"txtLegNome")->text(), u"BIANCHI ANNA"_s);

        // Sì: the sheet shows what is stored, and the next save goes through.
        a.ui.expectBoxContaining(u"modificata da un'altra postazione"_s, u"Accesso concorrente"_s,
                                 ui::Answer::Yes);
        // Yes reads again: the save still returns Fermato, but the sheet now shows the stored
        // name, and typing and saving again succeed in both rows.
        QCOMPARE(s.SalvaOperatore(), ui::EsitoSalvataggio::Fermato);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(casella(s, u"txtLegNome")->text(), u"ROSSI MARIO"_s);
        QCOMPARE(a.valore(u"SELECT LegNome FROM CorsiOper"_s).toString(), u"NERI ADA"_s);
        casella(s, u"txtLegNome")->setText(u"BIANCHI ANNA"_s);
        QCOMPARE(s.SalvaOperatore(), ui::EsitoSalvataggio::Salvato);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        for (const QString& t : {u"Domande"_s, u"CorsiOper"_s})
            QCOMPARE(a.valore(u"SELECT LegNome FROM "_s + t).toString(), u"BIANCHI ANNA"_s);

        // A save that changes nothing writes nothing over the other workstation's later change.
        QVERIFY(a.db.exec(u"UPDATE CorsiOper SET LegNome='NERI ADA', Denominazione='ALTRA SRL'"_s));
        QCOMPARE(s.SalvaOperatore(), ui::EsitoSalvataggio::Salvato);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT LegNome FROM CorsiOper"_s).toString(), u"NERI ADA"_s);
        QCOMPARE(a.valore(u"SELECT Denominazione FROM CorsiOper"_s).toString(), u"ALTRA SRL"_s);
    }

    // Another workstation (a second connection) stores the registry copy after the sheet was
    // read: the first save leaves the columns the user did not touch as the other stored them, and
    // so does the next one; a column typed before the next one is refused, not written over the
    // other's. The registry read after a save is not the sheet's reading.
    void registryReadAfterASaveIsNotTheReading_data() {
        QTest::addColumn<bool>("digitato"); // LegNome typed before the second save
        QTest::newRow("untouched") << false;
        QTest::newRow("typed") << true;
    }
    // The registry is first made to agree with the application row, the sheet reads both, and then
    // a second connection changes two registry columns.
    void registryReadAfterASaveIsNotTheReading() {
        QFETCH(bool, digitato);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE CorsiOper SET LegNome='ROSSI MARIO', ContDesBanca='BANCA UNO'"_s));
        Operator s(a.stato, a.servizi);
        QVERIFY(a.db.exec(u"UPDATE CorsiOper SET LegNome='NERI ADA', ContDesBanca='BANCA TRE'"_s));
        // The first save writes neither changed column over the other workstation's values, and
        // the application row keeps its own name.
        QCOMPARE(s.SalvaOperatore(), ui::EsitoSalvataggio::Salvato);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Typing the name before the second save makes it a real change to a column the other
        // workstation wrote after the sheet's reading, so that save is refused, where an untouched
        // second save goes through.
        if (digitato) {
            casella(s, u"txtLegNome")->setText(u"VERDI LUCA"_s);
            a.ui.expectBox(modificataAltrove, u"Accesso concorrente"_s, ui::Answer::No, ui::Buttons::YesNo,
                           ui::Icon::Exclamation);
        }
        QCOMPARE(s.SalvaOperatore(),
                 digitato ? ui::EsitoSalvataggio::Fermato : ui::EsitoSalvataggio::Salvato);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT LegNome FROM CorsiOper"_s).toString(), u"NERI ADA"_s);
        QCOMPARE(a.valore(u"SELECT ContDesBanca FROM CorsiOper"_s).toString(), u"BANCA TRE"_s);
        QCOMPARE(a.valore(u"SELECT LegNome FROM Domande"_s).toString(), u"ROSSI MARIO"_s);
        QCOMPARE(casella(s, u"txtLegNome")->text(), digitato ? u"VERDI LUCA"_s : u"ROSSI MARIO"_s);
    }

    // Transmitted by another workstation after the sheet was opened: the save writes nothing.
    void transmittedMeanwhileIsNotWritten() {
        // Marks application 7 as transmitted after the sheet opened and the name and denomination
        // were typed.
        AmbienteDomanda a;
        QVERIFY(a.ok);
        Operator s(a.stato, a.servizi);
        const QString registro = a.valore(u"SELECT LegNome FROM CorsiOper"_s).toString();
        casella(s, u"txtLegNome")->setText(u"BIANCHI ANNA"_s);
        casella(s, u"txtDenomi")->setText(u"NUOVA SRL"_s);
        QVERIFY(a.db.exec(u"UPDATE Domande SET DomandaTrasmessa = -1 WHERE NumDoma = 7"_s));
        const QStringList prima = testsupport::ImprontaBaseDati(a.db);
        // The fingerprint must include application 7's row and some registry rows, or the final
        // comparison would not cover them.
        QVERIFY(prima.filter(u"Domande: 7|"_s).size() == 1 && !prima.filter(u"CorsiOper: "_s).isEmpty());
        a.ui.expectBoxContaining(data::messaggioDomandaBloccata(), u"Sezione 1.2 - Soggetto Attuatore"_s,
                                 ui::Answer::Ok);
        // The lock box comes with this sheet's title; NonSalvato leaves the database exactly as
        // fingerprinted and the typed name on screen.
        QCOMPARE(s.SalvaOperatore(), ui::EsitoSalvataggio::NonSalvato);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT LegNome FROM Domande"_s).toString(), u"ROSSI MARIO"_s);
        QCOMPARE(a.valore(u"SELECT LegNome FROM CorsiOper"_s).toString(), registro);
        QCOMPARE(testsupport::ImprontaBaseDati(a.db), prima);
        QCOMPARE(casella(s, u"txtLegNome")->text(), u"BIANCHI ANNA"_s);
    }

    // Under "DEBUG" a failing save shows "RESUME" and tries again, a bounded number of times.
    void debugRepeatsFailingSave() {
        // With the registry row gone, every attempt fails; in Debug each failure shows RESUME and
        // tries again, ten times here, before the usual error box, which is cancelled.
        AmbienteDomanda a;
        QVERIFY(a.ok);
        a.stato.Debug = true;
        QVERIFY(a.db.exec(u"DELETE FROM CorsiOper"_s));
        Operator s(a.stato, a.servizi);
        for (int i = 0; i < 10; ++i)
            a.ui.expectBox(u"RESUME"_s, {}, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::None);
        a.ui.expectBoxContaining(u"Si è verificato un errore inaspettato"_s, u"Accesso concorrente"_s,
                                 ui::Answer::Cancel);
        QCOMPARE(s.SalvaOperatore(), ui::EsitoSalvataggio::Fermato);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Pressing help records one context for the sheet on the scripted ui.
    void helpShowsTheSheetsTopic() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        a.stato.PercorsoAiuto = a.db.path(); // any existing file stands for the help file
        Operator s(a.stato, a.servizi);
        QTest::mouseClick(campo<QToolButton>(s, u"cmdAiuto"), Qt::LeftButton);
        QCOMPARE(a.ui.helpContexts(), QList<int>{17000});
    }

    // Rows are untouched, a name typed over a stored Null, a bank typed, and the stored IBAN typed
    // again unchanged.
    void leavingAsksOnlyAfterChanges_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("chiede");
        QTest::newRow("untouched") << QString() << QString() << false;
        QTest::newRow("name typed where it was Null") << u"txtLegNome"_s << u"ROSSI MARIO"_s << true;
        QTest::newRow("bank") << u"txtDesBanca"_s << u"BANCA DUE"_s << true;
        QTest::newRow("same text again") << u"txtIBAN"_s << u"IT60X0542811101000000123456"_s << false;
    }
    void leavingAsksOnlyAfterChanges() {
        QFETCH(QString, nome);
        QFETCH(QString, testo);
        QFETCH(bool, chiede);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        // The stored name is Null, so the untouched row shows that a Null shown as empty text is
        // not a change.
        QVERIFY(a.db.exec(u"UPDATE Domande SET LegNome=NULL"_s));
        Operator s(a.stato, a.servizi);
        s.show();
        if (!nome.isEmpty())
            s.findChild<QLineEdit*>(nome)->setText(testo);
        if (chiede) {
            // Cancel keeps the sheet; No closes it without writing.
            a.ui.expectBoxContaining(u"Salvare le modifiche ?"_s, u"Sezione 1 - Operatore"_s,
                                     ui::Answer::Cancel);
            s.cmdEsci_Click();
            QVERIFY(s.isVisible());
            a.ui.expectBoxContaining(u"Salvare le modifiche ?"_s, u"Sezione 1 - Operatore"_s, ui::Answer::No);
        }
        // Leaving hides the sheet, closes the shared recordset and clears its filter, and the name
        // stays Null because nothing was written.
        s.cmdEsci_Click();
        QVERIFY(!s.isVisible());
        QVERIFY(!a.de.rsQryDomande().isOpen());
        QVERIFY(a.de.rsQryDomande().filter().isEmpty());
        QVERIFY(a.valore(u"SELECT LegNome FROM Domande"_s).isNull());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Another workstation (a second connection) saves the operator while the sheet is open and
    // untouched: leaving asks nothing, also after the shared recordset has read the row again,
    // and nothing is written.
    void leavingUntouchedAfterAnotherSaveAsksNothing_data() {
        QTest::addColumn<bool>("riletta");
        QTest::newRow("recordset as read") << false;
        QTest::newRow("recordset read again") << true;
    }
    // The sheet keeps the values read at opening, and other workstations' later changes are not
    // the sheet's changes, whether or not the shared recordset has read them again.
    void leavingUntouchedAfterAnotherSaveAsksNothing() {
        QFETCH(bool, riletta);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        Operator s(a.stato, a.servizi);
        s.show();
        QVERIFY(a.db.exec(u"UPDATE Domande SET LegNome='NERI ADA', ContDesBanca='BANCA DUE', AttEcono=85"_s));
        QVERIFY(a.db.exec(u"UPDATE CorsiOper SET LegNome='NERI ADA'"_s));
        if (riletta)
            QVERIFY(a.de.rsQryDomande().requery().ok());
        QCOMPARE(casella(s, u"txtLegNome")->text(), u"ROSSI MARIO"_s);
        QVERIFY(!s.DatiModificati());
        s.cmdEsci_Click();
        QVERIFY(!s.isVisible());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT LegNome FROM Domande"_s).toString(), u"NERI ADA"_s);
        QCOMPARE(a.valore(u"SELECT ContDesBanca FROM Domande"_s).toString(), u"BANCA DUE"_s);
    }

    // Activity: a stored code other than 0 counts as unchanged when the list shows nothing.
    void activityChangeRules() {
        // The first sheet starts from a stored activity code: index 0, the blank entry, still
        // counts as unchanged, while index 2 counts as a change.
        AmbienteDomanda a;
        QVERIFY(a.ok);
        {
            Operator s(a.stato, a.servizi);
            auto* aeco = campo<QComboBox>(s, u"cmbAEco");
            aeco->setCurrentIndex(0);
            QVERIFY(!s.DatiModificati());
            aeco->setCurrentIndex(2);
            QVERIFY(s.DatiModificati());
        }

        // With both codes Null the correspondence combo shows entry 0, nothing counts as changed,
        // and picking activity entry 1 is a change.
        QVERIFY(a.db.exec(u"UPDATE Domande SET AttEcono=NULL, Corrispondenza=NULL"_s));
        Operator t(a.stato, a.servizi);
        QCOMPARE(campo<QComboBox>(t, u"cmbCorrispondenza")->currentIndex(), 0);
        QVERIFY(!t.DatiModificati());
        campo<QComboBox>(t, u"cmbAEco")->setCurrentIndex(1);
        QVERIFY(t.DatiModificati());
    }
};
QD_TEST(TestOperator)

#include "tst_operator.moc"
