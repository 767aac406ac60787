/*
 * Tests the legacy partner dialog FrmPartner and the partner and subject grids built by
 * GrigliaPartner13 and GrigliaSoggetti13. Every test makes its own AmbienteFrmPartner, which holds
 * one edition, two foreign states and the scripted UI. On that UI each expected message box or
 * modal dialog is queued before the action that shows it, and allDone then confirms that
 * everything queued was seen. The dialog is driven through its controls by object name and through
 * its click handlers, and the outcome is read back as stored rows through tutto and partners.
 * Concurrency cases change or delete rows directly between the dialog's read and its save.
 */
#include "AmbienteOperatore.h"
#include "TestRegistry.h"
#include "courses/FrmSoggetti.h"
#include "courses/GrigliePartner.h"
#include "legacy/FrmPartner.h"
#include "legacy/GrigliePartner13.h"
#include "legacy/SpeseCorsi13.h"
#include "platform/db/Guarded.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PictureButton.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using courses::GrigliaPartner;
using legacy::FrmPartner;
using legacy::PartnerIntermediario;
using testsupport::ScriptedUi;

namespace {

// Edition 0001 of application 7 (operator A-123, site 2), two states, the data designer open.
struct AmbienteFrmPartner : testsupport::AmbienteOperatore {
    // Stores the edition row and two states in SpeseViaggi, calls apri, and then points the shared
    // state at site 2 and course 0001. Every dialog and grid reads those values.
    AmbienteFrmPartner() {
        ins(u"CorsiProp", {{u"NumDoma", 7},
                           {u"GrupOpe", u"A"},
                           {u"Operatore", 123},
                           {u"SedeInteressata", 2},
                           {u"Corso", u"0001"}});
        ins(u"SpeseViaggi", {{u"CodStato", u"FR"}, {u"DesStato", u"FRANCIA"}, {u"CodStato2", u"1"}});
        ins(u"SpeseViaggi", {{u"CodStato", u"ES"}, {u"DesStato", u"SPAGNA"}, {u"CodStato2", u"2"}});
        apri();
        stato.SedeCorrente = u"2"_s;
        stato.CorsoCorrente = u"0001"_s;
    }
    // Stores a complete partner under the edition's key and owner. Passing a null state stores a
    // NULL Cod_Stato, which changeAndDeleteWithoutState relies on.
    bool partner(const QString& nome, const char16_t* stato = u"FR") {
        return db.insert(u"PartnerIntermediario", {{u"NumDoma", 7},
                                                   {u"GrupOpe", u"A"},
                                                   {u"Operatore", 123},
                                                   {u"SedeInteressata", 2},
                                                   {u"Corso", u"0001"},
                                                   {u"Denominazione", nome},
                                                   {u"Cod_Stato", stato ? db::Value(stato) : db::Value()},
                                                   {u"Citta", u"PARIGI"},
                                                   {u"Indirizzo", u"RUE 1"},
                                                   {u"Telefono", u"12345"},
                                                   {u"Fax", u"6789"},
                                                   {u"EMail", u"a@b.fr"},
                                                   {u"PersonaRiferimento", u"JEAN"}});
    }
    // Counts partners of every edition; the environment holds only edition 0001.
    qint64 partners() const { return conta(u"PartnerIntermediario"_s); }
    // Returns all partners as one string, with fields joined by '|' and rows joined by ';', sorted
    // by name. Cod_Stato alone is wrapped in IFNULL, so a partner without a state still shows as
    // an empty field.
    QString tutto() const {
        return db
            .scalar(
                u"SELECT group_concat(Denominazione || '|' || IFNULL(Cod_Stato,'') || '|' || Citta || '|' || "
                u"Indirizzo || '|' || Telefono || '|' || Fax || '|' || EMail || '|' || PersonaRiferimento, "
                u"';') "
                u"FROM (SELECT * FROM PartnerIntermediario ORDER BY Denominazione)"_s)
            .toString();
    }
};

// Finds the control by object name. A line edit takes the text; a combo box selects the item whose
// text matches exactly, and an empty or unknown text gives index -1, which leaves no item
// selected. A missing control only logs a warning.
void scrivi(QWidget* w, const QString& nome, const QString& testo) {
    if (auto* b = w->findChild<QLineEdit*>(nome))
        b->setText(testo);
    else if (auto* c = w->findChild<QComboBox*>(nome))
        c->setCurrentIndex(c->findText(testo));
    else
        qWarning("control %s not found", qPrintable(nome));
}

// Fills every field with valid values. The state item text is the code, two spaces, then the name,
// matching how the dialog lists the states.
void compila(QWidget* d, const QString& nome) {
    scrivi(d, u"txtDenominazione"_s, nome);
    scrivi(d, u"cmbSpeseViaggi"_s, u"ES  SPAGNA"_s);
    scrivi(d, u"txtCitta"_s, u"MADRID"_s);
    scrivi(d, u"txtIndirizzo"_s, u"CALLE 2"_s);
    scrivi(d, u"txtTelefono"_s, u"0034"_s);
    scrivi(d, u"txtFax"_s, u"0035"_s);
    scrivi(d, u"txtMail"_s, u"m@n.es"_s);
    scrivi(d, u"txtPersRif"_s, u"PEDRO"_s);
}

// A grid with its three buttons, standing where the sheet's tab has them.
struct TabGriglia {
    QWidget pagina;
    ui::DataGrid* griglia = new ui::DataGrid(&pagina);
    ui::PictureButton* ins = new ui::PictureButton(&pagina);
    ui::PictureButton* mod = new ui::PictureButton(&pagina);
    ui::PictureButton* canc = new ui::PictureButton(&pagina);
    TabGriglia() {
        auto* l = new QVBoxLayout(&pagina);
        for (QWidget* w : std::initializer_list<QWidget*>{griglia, ins, mod, canc})
            l->addWidget(w);
    }
    // The four widgets are passed in the order grid, insert, modify, delete.
    GrigliaPartner::Controlli controlli() { return {griglia, ins, mod, canc}; }
};

} // namespace

// The partner-intermediary dialog and the earlier sheet's partner and subject grids.
class TestFrmPartner : public QObject {
    Q_OBJECT
private slots:
    // The checks in order; the state's box has no icon and leaves the focus where it is.
    void requiredFields_data() {
        // Rows follow the order in which the dialog runs its checks. The icon is carried as an int
        // and turned back into ui::Icon when used.
        QTest::addColumn<QString>("vuoto");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<int>("icona");
        QTest::newRow("name") << u"txtDenominazione"_s << u"Inserire la denominazione"_s
                              << int(ui::Icon::Critical);
        QTest::newRow("state") << u"cmbSpeseViaggi"_s << u"Selezionare lo stato estero"_s
                               << int(ui::Icon::None);
        QTest::newRow("town") << u"txtCitta"_s << u"Inserire la città"_s << int(ui::Icon::Critical);
        QTest::newRow("address") << u"txtIndirizzo"_s << u"Inserire l'indirizzo"_s << int(ui::Icon::Critical);
        QTest::newRow("telephone") << u"txtTelefono"_s << u"Inserire il telefono"_s
                                   << int(ui::Icon::Critical);
        QTest::newRow("fax") << u"txtFax"_s << u"Inserire il fax"_s << int(ui::Icon::Critical);
        QTest::newRow("e-mail") << u"txtMail"_s << u"Inserire l'indirizzo di posta elettronica"_s
                                << int(ui::Icon::Critical);
        QTest::newRow("contact") << u"txtPersRif"_s << u"Indicare la persona di riferimento"_s
                                 << int(ui::Icon::Critical);
    }
    void requiredFields() {
        QFETCH(QString, vuoto);
        QFETCH(QString, messaggio);
        QFETCH(int, icona);
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        FrmPartner d(a.stato, a.servizi);
        d.show();
        compila(&d, u"ALFA"_s);
        // A city made of spaces passes the required check, so it never triggers the town row by
        // accident.
        scrivi(&d, u"txtCitta"_s, u"   "_s); // blanks are content
        scrivi(&d, vuoto, QString());
        // Unless the e-mail field itself is the one emptied, it gets an invalid address. Only the
        // required-field box is queued, so each required check is proven to run before the address
        // check.
        scrivi(&d, u"txtMail"_s, vuoto == u"txtMail" ? QString() : u"sbagliato"_s);
        // The focus starts on the last field, so each case can show whether the failing check
        // moved it.
        d.findChild<QWidget*>(u"txtPersRif"_s)->setFocus();
        // The state check shows no title and no icon; every other check is titled "Verifica dati"
        // and shows the critical icon.
        a.ui.expectBox(messaggio, icona == int(ui::Icon::None) ? QString() : u"Verifica dati"_s,
                       ui::Answer::Ok, ui::Buttons::Ok, ui::Icon(icona));
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(d.isVisible());
        // The focus moves to the emptied field, except for the state box, which leaves it on
        // txtPersRif.
        QCOMPARE(d.focusWidget(),
                 d.findChild<QWidget*>(vuoto == u"cmbSpeseViaggi" ? u"txtPersRif"_s : vuoto));
        QCOMPARE(a.partners(), 0);
    }

    // With every field filled a wrong address is refused by the e-mail check.
    void wrongAddress() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        FrmPartner d(a.stato, a.servizi);
        // The dialog is never shown here; the check still runs through cmdSalva_Click.
        compila(&d, u"ALFA"_s);
        scrivi(&d, u"txtMail"_s, u"senza-chiocciola"_s);
        // Expects one box titled "Indirizzo e-mail" with no required text.
        a.ui.expectBoxContaining(QString(), u"Indirizzo e-mail"_s, ui::Answer::Ok);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.partners(), 0);
    }

    // A new partner is saved once, under the edition's key and owner; the name is kept for the grid.
    void savesOnce() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        // An existing partner proves that the save adds a row rather than replacing one.
        QVERIFY(a.partner(u"ESISTENTE"_s));
        FrmPartner d(a.stato, a.servizi);
        d.show();
        compila(&d, u"ALFA"_s);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // A successful save hides the dialog.
        QVERIFY(!d.isVisible());
        QCOMPARE(d.nomeSalvato(), u"ALFA"_s);
        // The saved name is also written to the shared state, where the grid can pick it up.
        QCOMPARE(a.stato.DenominazionePartnerIntermediario, u"ALFA"_s);
        QCOMPARE(a.tutto(), u"ALFA|ES|MADRID|CALLE 2|0034|0035|m@n.es|PEDRO;"
                            u"ESISTENTE|FR|PARIGI|RUE 1|12345|6789|a@b.fr|JEAN"_s);
        // The new row carries the environment's owner, group A and operator 123, as well as the
        // edition key, so both rows match.
        QCOMPARE(
            a.conta(u"PartnerIntermediario"_s,
                    u"NumDoma=7 AND GrupOpe='A' AND Operatore=123 AND SedeInteressata=2 AND Corso='0001'"_s),
            2);
    }

    // A repeated name is refused with the partner's name and the dialog stays; once changed, one
    // save adds one row.
    void refusesDuplicate() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        QVERIFY(a.partner(u"ALFA"_s));
        const QString prima = a.tutto();
        FrmPartner d(a.stato, a.servizi);
        d.show();
        compila(&d, u"ALFA"_s);
        // The duplicate message names the partner and breaks its two sentences with a carriage
        // return and line feed.
        a.ui.expectBox(u"Il soggetto partner 'ALFA' è stato già inserito.\r\n"
                       u"Cambiare la denominazione e riprovare a salvare."_s,
                       QString(), ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(d.isVisible());
        QCOMPARE(a.tutto(), prima);
        scrivi(&d, u"txtDenominazione"_s, u"BETA"_s);
        // After the rename nothing is queued, so the second save passes every check and adds
        // exactly one row.
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.partners(), 2);
        // ALFA sorts before BETA, so the old row stays first in the joined string.
        QVERIFY(a.tutto().startsWith(prima + u";BETA|ES"_s));
    }

    // A name with an apostrophe is stored, opened and rewritten under its own name.
    void apostropheRoundTrip() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        {
            FrmPartner d(a.stato, a.servizi);
            compila(&d, u"L'ACCOGLIENZA"_s);
            d.cmdSalva_Click();
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        }
        // Setting the stored name in the shared state makes the next dialog load that partner
        // instead of starting a new one.
        a.stato.DenominazionePartnerIntermediario = u"L'ACCOGLIENZA"_s;
        FrmPartner d(a.stato, a.servizi);
        d.show();
        QCOMPARE(d.findChild<QLineEdit*>(u"txtCitta"_s)->text(), u"MADRID"_s);
        QCOMPARE(d.findChild<QComboBox*>(u"cmbSpeseViaggi"_s)->currentText(), u"ES  SPAGNA"_s);
        // SaveModif is true right after loading and false after an edit, so it reports whether the
        // screen still matches what was loaded.
        QVERIFY(d.SaveModif());
        scrivi(&d, u"txtCitta"_s, u"TOLEDO"_s);
        QVERIFY(!d.SaveModif());
        // Saving the existing partner rewrites its single row, since the count stays 1 and the
        // city becomes TOLEDO.
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.partners(), 1);
        QCOMPARE(a.tutto(), u"L'ACCOGLIENZA|ES|TOLEDO|CALLE 2|0034|0035|m@n.es|PEDRO"_s);
    }

    // The name takes upper case; a "#" pasted into it is refused with its box and nothing of the
    // paste goes in, while a name that holds one (set by code) turns it into "SHARP" when left; the
    // telephone and fax take digits and "," only, a typed "." becoming ",".
    void keyFilters() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        FrmPartner d(a.stato, a.servizi);
        d.show();
        // The window must be exposed before simulated keys reach the line edits.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto* nome = d.findChild<QLineEdit*>(u"txtDenominazione"_s);
        auto* tel = d.findChild<QLineEdit*>(u"txtTelefono"_s);
        nome->setFocus();
        // Lower-case letters typed into the name come out in upper case.
        QTest::keyClicks(nome, u"alfa"_s);
        QCOMPARE(nome->text(), u"ALFA"_s);
        QGuiApplication::clipboard()->setText(u"b#c"_s);
        // Queued before the paste, because the refusal box appears during the Ctrl+V.
        a.ui.expectBox(u"Non è possibile inserire il carattere #."_s, u"Verifica cancelletto"_s,
                       ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        QTest::keyClick(nome, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(nome->text(), u"ALFA"_s);
        QGuiApplication::clipboard()->setText(u" beta"_s);
        // A paste without "#" goes in and is upper-cased like typed text, giving "ALFA BETA".
        QTest::keyClick(nome, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(nome->text(), u"ALFA BETA"_s);
        // setText bypasses the key filter. The "#" is replaced only when the focus leaves the
        // name, giving "ASHARPB".
        nome->setText(u"A#B"_s);
        tel->setFocus();
        QCOMPARE(nome->text(), u"ASHARPB"_s);
        // "1", "2", "." and "5" give "12,5", because the "." is stored as ",".
        QTest::keyClicks(tel, u"12.5"_s);
        QCOMPARE(tel->text(), u"12,5"_s);
        a.ui.expectBox(u"Carattere non numerico"_s, u"Campo Numerico"_s, ui::Answer::Ok);
        // "+" is neither a digit nor a separator, so it is refused with the "Campo Numerico" box
        // and the text stays "12,5".
        QTest::keyClicks(tel, u"+"_s);
        QCOMPARE(tel->text(), u"12,5"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // One fixed size, a plain grey window, bold boxes, the state list beside the city and the fax
    // beside the telephone, and the tab order from the name through the buttons to the other fields.
    void windowLayout() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        FrmPartner d(a.stato, a.servizi);
        QCOMPARE(d.size(), QSize(639, 450));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(d.minimumSize(), d.maximumSize());
        QCOMPARE(d.palette().color(QPalette::Window), QColor(224, 224, 224));
        QVERIFY(d.autoFillBackground());
        const auto w = [&](const char16_t* nome) { return d.findChild<QWidget*>(QString::fromUtf16(nome)); };
        for (const char16_t* n : {u"txtDenominazione", u"txtCitta", u"txtIndirizzo", u"txtTelefono",
                                  u"txtFax", u"txtMail", u"txtPersRif"})
            QVERIFY2(w(n)->font().bold(), qPrintable(QString::fromUtf16(n)));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // riga gives a control's vertical centre and colonna its left edge, both in the dialog's
        // coordinates, so controls in different containers can be compared.
        const auto riga = [&](const char16_t* n) { return w(n)->mapTo(&d, w(n)->rect().center()).y(); };
        const auto colonna = [&](const char16_t* n) { return w(n)->mapTo(&d, QPoint()).x(); };
        QVERIFY(riga(u"txtDenominazione") < riga(u"cmbSpeseViaggi"));
        // A 2-pixel tolerance lets controls of different heights count as being on the same row.
        QVERIFY(qAbs(riga(u"cmbSpeseViaggi") - riga(u"txtCitta")) <= 2);
        QVERIFY(colonna(u"cmbSpeseViaggi") < colonna(u"txtCitta"));
        QVERIFY(riga(u"txtCitta") < riga(u"txtIndirizzo"));
        QVERIFY(qAbs(riga(u"txtTelefono") - riga(u"txtFax")) <= 2);
        QVERIFY(colonna(u"txtTelefono") < colonna(u"txtFax"));
        QVERIFY(riga(u"txtIndirizzo") < riga(u"txtTelefono") && riga(u"txtFax") < riga(u"txtMail") &&
                riga(u"txtMail") < riga(u"txtPersRif"));
        QCOMPARE(w(u"txtDenominazione")->width(), w(u"txtIndirizzo")->width());
        QStringList ordine;
        QWidget* corrente = w(u"txtDenominazione");
        // Walks 11 stops along the focus chain. Widgets that take no focus or have no object name,
        // such as labels and containers, are skipped, so only named controls are recorded.
        for (int i = 0; i < 11; ++i) {
            ordine << corrente->objectName();
            corrente = corrente->nextInFocusChain();
            while (corrente->focusPolicy() == Qt::NoFocus || corrente->objectName().isEmpty())
                corrente = corrente->nextInFocusChain();
        }
        QCOMPARE(ordine, (QStringList{u"txtDenominazione"_s, u"cmdAiuto"_s, u"cmdSalva"_s, u"cmdEsci"_s,
                                      u"cmbSpeseViaggi"_s, u"txtCitta"_s, u"txtIndirizzo"_s, u"txtTelefono"_s,
                                      u"txtFax"_s, u"txtMail"_s, u"txtPersRif"_s}));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Leaving a new partner always asks, and No adds nothing; an unchanged existing one closes.
    void exitQuestion() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        {
            // No stored name is set, so this dialog starts a new partner. Leaving it asks even
            // though nothing was typed, and No closes without storing.
            FrmPartner d(a.stato, a.servizi);
            d.show();
            a.ui.expectBox(u"Sono stati modificati uno o più dati del PARTNER\r\nSalvare le modifiche ?"_s,
                           u"Sezione 1 - Operatore"_s, ui::Answer::No);
            d.cmdEsci_Click();
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QVERIFY(!d.isVisible());
        }
        QCOMPARE(a.partners(), 0);
        QVERIFY(a.partner(u"ALFA"_s));
        a.stato.DenominazionePartnerIntermediario = u"ALFA"_s;
        FrmPartner d(a.stato, a.servizi);
        d.show();
        // An existing partner left unchanged closes without a question, since nothing is queued.
        d.cmdEsci_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!d.isVisible());
    }

    // A stored row with empty columns opens with empty fields.
    void nullColumnsLoadEmpty() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        // Only the key and name are given; every other column stays NULL.
        QVERIFY(
            a.db.exec(u"INSERT INTO PartnerIntermediario (NumDoma, SedeInteressata, Corso, Denominazione) "
                      u"VALUES (7, 2, '0001', 'VUOTO')"_s));
        a.stato.DenominazionePartnerIntermediario = u"VUOTO"_s;
        FrmPartner d(a.stato, a.servizi);
        QCOMPARE(d.findChild<QLineEdit*>(u"txtDenominazione"_s)->text(), u"VUOTO"_s);
        QCOMPARE(d.findChild<QLineEdit*>(u"txtFax"_s)->text(), QString());
        QCOMPARE(d.findChild<QComboBox*>(u"cmbSpeseViaggi"_s)->currentText(), QString());
        // Empty fields loaded from NULL columns do not count as a change.
        QVERIFY(d.SaveModif());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Another workstation changed the row after the dialog read it: the changed-elsewhere box, never
    // the re-insertion; No keeps what was typed on screen and the other change in the row; read
    // again, the next save writes on top of the other change.
    void changedElsewhere() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        QVERIFY(a.partner(u"ALFA"_s));
        a.stato.DenominazionePartnerIntermediario = u"ALFA"_s;
        FrmPartner d(a.stato, a.servizi);
        d.show();
        // Changes the row after the dialog has read it, as another workstation would.
        QVERIFY(a.db.exec(u"UPDATE PartnerIntermediario SET Citta='LIONE'"_s));
        scrivi(&d, u"txtFax"_s, u"1111"_s);
        // The changed-elsewhere text from db, followed by the question to read again and the note
        // that No keeps the typed data on screen.
        const QString rilettura = db::messageChangedElsewhere() +
                                  u"\r\n\r\nRileggere ora i dati?\r\n(No: i dati digitati restano a video, "
                                  u"non salvati.)"_s;
        a.ui.expectBox(rilettura, u"Accesso concorrente"_s, ui::Answer::No, ui::Buttons::YesNo,
                       ui::Icon::Exclamation);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(d.isVisible());
        // No keeps the typed fax on screen, while the row keeps the other workstation's city and
        // the original fax.
        QCOMPARE(d.findChild<QLineEdit*>(u"txtFax"_s)->text(), u"1111"_s);
        QCOMPARE(a.tutto(), u"ALFA|FR|LIONE|RUE 1|12345|6789|a@b.fr|JEAN"_s);

        // Yes reads the row again: the other city appears and the typed fax is replaced by the
        // stored one.
        a.ui.expectBox(rilettura, u"Accesso concorrente"_s, ui::Answer::Yes);
        d.cmdSalva_Click();
        QCOMPARE(d.findChild<QLineEdit*>(u"txtCitta"_s)->text(), u"LIONE"_s);
        QCOMPARE(d.findChild<QLineEdit*>(u"txtFax"_s)->text(), u"6789"_s);
        scrivi(&d, u"txtFax"_s, u"2222"_s);
        // After the reread the read matches the row, so this save passes without a box and closes
        // the dialog, keeping LIONE.
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!d.isVisible());
        QCOMPARE(a.tutto(), u"ALFA|FR|LIONE|RUE 1|12345|2222|a@b.fr|JEAN"_s);
    }

    // A partner deleted by another workstation: Yes adds it again and keeps the dialog open; a later
    // save is checked like any other, so a change stored meanwhile elsewhere is not written over.
    void reinsertedThenChangedElsewhere() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        QVERIFY(a.partner(u"ALFA"_s));
        a.stato.DenominazionePartnerIntermediario = u"ALFA"_s;
        FrmPartner d(a.stato, a.servizi);
        d.show();
        scrivi(&d, u"txtFax"_s, u"1111"_s);
        // Deleting the row after it was read makes the save offer to reinsert it.
        QVERIFY(a.db.exec(u"DELETE FROM PartnerIntermediario"_s));
        a.ui.expectBoxContaining(u"Reinserire il record?"_s, u"Accesso concorrente"_s, ui::Answer::Yes);
        a.ui.expectBox(u"Partner reinserito."_s, u"Accesso concorrente"_s, ui::Answer::Ok);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(d.isVisible());
        // The reinserted row holds what is on screen: the typed fax and the loaded values for
        // everything else.
        QCOMPARE(a.tutto(), u"ALFA|FR|PARIGI|RUE 1|12345|1111|a@b.fr|JEAN"_s);

        // A change made after the reinsertion must still be detected, so the reinserted row serves
        // as the new read.
        QVERIFY(a.db.exec(u"UPDATE PartnerIntermediario SET Citta='LIONE'"_s));
        scrivi(&d, u"txtFax"_s, u"2222"_s);
        a.ui.expectBoxContaining(u"modificata da un'altra postazione dopo la lettura"_s,
                                 u"Accesso concorrente"_s, ui::Answer::No);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // Answering No writes nothing: the fax stays 1111 from the reinsertion and the city stays
        // LIONE.
        QCOMPARE(a.tutto(), u"ALFA|FR|LIONE|RUE 1|12345|1111|a@b.fr|JEAN"_s);
        QCOMPARE(a.partners(), 1);
    }

    // A locked application: the fields are read-only and nothing is written, whatever is pressed.
    void lockedWritesNothing() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        QVERIFY(a.partner(u"ALFA"_s));
        // DomandaBloccata locks the application for every control and button the dialog builds.
        a.stato.DomandaBloccata = true;
        a.stato.DenominazionePartnerIntermediario = u"ALFA"_s;
        FrmPartner d(a.stato, a.servizi);
        d.show();
        QVERIFY(d.findChild<QLineEdit*>(u"txtCitta"_s)->isReadOnly());
        QVERIFY(!d.findChild<QComboBox*>(u"cmbSpeseViaggi"_s)->isEnabled());
        // setText bypasses read-only mode, giving the dialog a change it must still refuse to
        // store.
        d.findChild<QLineEdit*>(u"txtCitta"_s)->setText(u"LIONE"_s);
        // Queued with an empty title; the lock message comes from
        // legacy::messaggioDomandaBloccata.
        a.ui.expectBox(legacy::messaggioDomandaBloccata(), QString(), ui::Answer::Ok);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        d.cmdEsci_Click(); // leaves without asking
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!d.isVisible());
        QCOMPARE(a.tutto(), u"ALFA|FR|PARIGI|RUE 1|12345|6789|a@b.fr|JEAN"_s);
    }

    // The grids' titles and columns: partner intermediaries and subjects.
    void gridColumns() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        QVERIFY(a.partner(u"ALFA"_s));
        TabGriglia p, s;
        // An empty insert callback and a null last argument are enough here, since neither grid
        // inserts an edition.
        std::unique_ptr<GrigliaPartner> gp(
            legacy::GrigliaPartner13(a.stato, a.servizi, p.controlli(), {}, nullptr));
        std::unique_ptr<GrigliaPartner> gs(
            legacy::GrigliaSoggetti13(a.stato, a.servizi, s.controlli(), {}, nullptr));
        QStringList titoli;
        QAbstractItemModel* m = p.griglia->view()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            titoli << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titoli, (QStringList{u"Denominazione"_s, u"Cod_Stato"_s, u"Citta"_s, u"Indirizzo"_s,
                                      u"Telefono"_s, u"Fax"_s, u"Email"_s, u"PersonaRiferimento"_s}));
        // Column 6 shows the e-mail.
        QCOMPARE(m->index(0, 6).data().toString(), u"a@b.fr"_s);
        QCOMPARE(gp->righe(), 1);
        // The subject grid is empty because the environment stores no SoggettiInteressati rows.
        QCOMPARE(gs->righe(), 0);
    }

    // "Modifica riga" opens the dialog on a partner without a state code; "Elimina riga" deletes
    // the last partner after the confirmation titled "Partner".
    void changeAndDeleteWithoutState() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        QVERIFY(a.partner(u"SENZA STATO"_s, nullptr));
        TabGriglia p;
        std::unique_ptr<GrigliaPartner> g(
            legacy::GrigliaPartner13(a.stato, a.servizi, p.controlli(), {}, nullptr));
        QString aperto;
        // Catches the modal dialog by its object name, FrmPartner, and records which partner it
        // opened.
        a.ui.onModal(u"FrmPartner"_s, [&](QDialog* d) {
            aperto = d->findChild<QLineEdit*>(u"txtDenominazione"_s)->text();
            return ScriptedUi::OwnResult;
        });
        QTest::mouseClick(p.mod, Qt::LeftButton);
        QCOMPARE(aperto, u"SENZA STATO"_s);
        // The confirmation shows the name followed by three dots, even for a name this short.
        a.ui.expectBox(u"Confermi cancellazione di\r\nSENZA STATO..."_s, u"Partner"_s, ui::Answer::Yes);
        QTest::mouseClick(p.canc, Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.partners(), 0);
        QCOMPARE(g->righe(), 0);
        // With no rows left, pressing delete only shows this box, titled "Elimina Partner".
        a.ui.expectBox(u"Nessuna riga da eliminare!"_s, u"Elimina Partner"_s, ui::Answer::Ok);
        QTest::mouseClick(p.canc, Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The subjects' deletion asks under "Elimina Soggetto"; No keeps the row.
    void subjectDeletionTitles() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        // Only the key and a long name are stored.
        QVERIFY(a.db.insert(u"SoggettiInteressati",
                            {{u"NumDoma", 7},
                             {u"SedeInteressata", 2},
                             {u"Corso", u"0001"},
                             {u"Denominazione", u"UN SOGGETTO CON UN NOME MOLTO LUNGO DAVVERO"}}));
        TabGriglia s;
        std::unique_ptr<GrigliaPartner> g(
            legacy::GrigliaSoggetti13(a.stato, a.servizi, s.controlli(), {}, nullptr));
        // The expected text keeps the first 29 characters of the name, ending at "MOLTO", and adds
        // three dots.
        a.ui.expectBox(u"Confermi cancellazione di\r\nUN SOGGETTO CON UN NOME MOLTO..."_s,
                       u"Elimina Soggetto"_s, ui::Answer::No);
        QTest::mouseClick(s.canc, Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"SoggettiInteressati"_s), 1);
    }

    // "Aggiungi riga" on a new edition: stored first, "Corso inserito", then the dialog; a failed
    // insertion shows nothing more.
    void addOnNewEdition_data() {
        QTest::addColumn<bool>("partner");
        QTest::addColumn<bool>("inserita");
        QTest::newRow("partner, stored") << true << true;
        QTest::newRow("partner, check failed") << true << false;
        QTest::newRow("subject, stored") << false << true;
    }
    void addOnNewEdition() {
        QFETCH(bool, partner);
        QFETCH(bool, inserita);
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        // No current course, so the grid sees an edition that is not yet stored.
        a.stato.CorsoCorrente.clear();
        TabGriglia t;
        int inserimenti = 0;
        // Stands in for storing the edition: it counts the calls and, on success, sets the current
        // course as a real insertion would.
        const auto inserisci = [&] {
            ++inserimenti;
            if (inserita)
                a.stato.CorsoCorrente = u"0001"_s;
            return inserita;
        };
        std::unique_ptr<GrigliaPartner> g(
            partner ? legacy::GrigliaPartner13(a.stato, a.servizi, t.controlli(), inserisci, nullptr)
                    : legacy::GrigliaSoggetti13(a.stato, a.servizi, t.controlli(), inserisci, nullptr));
        bool aperto = false;
        // Only a successful insertion is followed by the confirmation box and the matching dialog.
        // A failed one queues nothing, and the dialog is reported as never opened.
        if (inserita) {
            a.ui.expectBox(u"VERIFICHE OK\r\nCorso inserito"_s, u"Inserimento Corso"_s, ui::Answer::Ok,
                           ui::Buttons::Ok, ui::Icon::Information);
            a.ui.onModal(partner ? u"FrmPartner"_s : u"FrmSoggetti"_s, [&](QDialog*) {
                aperto = true;
                return ScriptedUi::OwnResult;
            });
        }
        QTest::mouseClick(t.ins, Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // One click inserts the edition exactly once, whether the insertion succeeds or fails.
        QCOMPARE(inserimenti, 1);
        QCOMPARE(aperto, inserita);
    }

    // A locked application opens nothing from the grid.
    void lockedGridOpensNothing() {
        AmbienteFrmPartner a;
        QVERIFY(a.ok);
        QVERIFY(a.partner(u"ALFA"_s));
        a.stato.DomandaBloccata = true;
        TabGriglia p;
        std::unique_ptr<GrigliaPartner> g(
            legacy::GrigliaPartner13(a.stato, a.servizi, p.controlli(), {}, nullptr));
        // The handlers are called directly, with nothing queued, and the partner count still shows
        // no deletion.
        g->CmdIns_Click();
        g->CmdMod_Click();
        g->CmdCanc_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.partners(), 1);
    }
};

QD_TEST(TestFrmPartner)
#include "tst_frmpartner.moc"
