/*
 * Qt Test cases that drive the courses sheet (Corsi) through its toolbar across an edition's life:
 * inserting from a macrocourse, recomputing the expense estimate, deleting, leaving, printing and
 * following the grids. Each test builds a fresh AmbienteCorsi, may extend its database with
 * modelloMacrocorso, picks the current site in a.stato, then builds Corsi on that state and its
 * services. Message boxes are scripted in advance through a.ui with the answer to give, and
 * allDone with failures then checks that each scripted box was met. Results are read from widgets,
 * from the shared state and from the database through a.valore. The helpers chain in order:
 * nuovaDaMacrocorso opens a new edition on macrocourse 5, and completaEInserisci then fills what
 * the checks ask and saves it.
 */
#include "AmbienteCorsi.h"
#include "SchedaCorsiProva.h"
#include "SommaNegata.h"
#include "TestRegistry.h"
#include "courses/Corsi.h"
#include "courses/CorsiSchede.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PictureButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using courses::Corsi;

namespace {

// Macrocourse 5 with its plan's protocol, its expense template, its template partners, and the
// expense template of action A2.
void modelloMacrocorso(AmbienteCorsi& a) {
    // Each step is chained with a.ok &&, so once one fails the later ones are skipped and ok stays
    // false for the test's QVERIFY. insertFromEmptySite expects this protocol, PROT/7, in the
    // protocol box once macrocourse 5 is chosen.
    a.ok = a.ok && a.db.exec(u"UPDATE MacrocorsiProp SET NumProtocollo = 'PROT/7', Data_Protocollo = "
                             u"'2024-02-01' WHERE IdAttivita = 44"_s);
    // These codes feed the action key the test reads back: '3.10IV.12', '03' and '02' joined with
    // dots give "3.10IV.12.03.02". CodStato FR and CodDest 8 surface as "FR  FRANCIA" and "8
    // ADULTI".
    a.ok =
        a.ok && a.db.exec(u"UPDATE MacrocorsiProp SET CodAsse = '3.10IV.12', CodMisura = '03', CodAzione = "
                          u"'02', CodStato = 'FR', CodDest = 8 WHERE IdAttivita = 5"_s);
    // Each tuple binds (CodSpesa, Sett, UCS, Dest) for centre 42. The first tuple's types (int,
    // double, double, int) fix the element type, so the later braced rows convert to it.
    for (auto [cod, sett, ucs, dest] : {std::tuple{14, 2.0, 275.0, 0}, {28, 32.0, 0.0, 0}, {29, 0.0, 0.0, 1}})
        a.ok = a.ok && a.db.insert(u"MacrocorsiPropSpese", {{u"IdAttivita", 5},
                                                            {u"CodCentro", 42},
                                                            {u"CodSpesa", cod},
                                                            {u"Sett", sett},
                                                            {u"UCS", ucs},
                                                            {u"Dest", dest}});
    for (auto [cod, ucs, pos] : {std::tuple{27, 20.0, 1}, {14, 0.0, 2}})
        a.ok = a.ok && a.db.insert(u"CorsiPropSpeseModelli", {{u"CodAsse", u"3.10IV.12"},
                                                              {u"CodMisura", u"03"},
                                                              {u"CodAzione", u"02"},
                                                              {u"CodCentro", 42},
                                                              {u"CodSpesa", cod},
                                                              {u"UCS", ucs},
                                                              {u"posizione", pos}});
    // Two partners are inserted, but insertFromEmptySite expects exactly one partner row under the
    // new edition 0004.
    a.ok = a.ok && a.db.insert(u"MacrocorsiPartnerEstero", {{u"IdAttivita", 5},
                                                            {u"Denominazione", u"ECOLE DE LYON"},
                                                            {u"CodStato", u"FR"},
                                                            {u"TipoPartner", u"I"}});
    a.ok = a.ok && a.db.insert(u"MacrocorsiPartnerEstero", {{u"IdAttivita", 5},
                                                            {u"Denominazione", u"MAIRIE"},
                                                            {u"PersonaRif", u"M. DUPONT"},
                                                            {u"TipoPartner", u"A"}});
}

// "Yes" to the empty site's offer of a new edition, then macrocourse 5 chosen.
void nuovaDaMacrocorso(AmbienteCorsi& a, Corsi& w) {
    // Registered before Form_Activate, because the question is asked while activating a site with
    // no editions; Yes makes the sheet start a new edition.
    a.ui.expectBoxContaining(u"Vuoi inserirne uno ?"_s, u"Interventi proposti"_s, ui::Answer::Yes);
    w.Form_Activate();
    auto* t0 = w.scheda0();
    // The combo's item data holds the macrocourse id as text, so it is looked up by "5". Changing
    // the index is what applies the macrocourse's defaults.
    t0->cmbMacrocorso->setCurrentIndex(t0->cmbMacrocorso->findData(u"5"_s));
}

// What the checks still ask of macrocourse 5's new edition, then its first save, which inserts it.
void completaEInserisci(AmbienteCorsi& a, Corsi& w) {
    // Recipients 10 and one tutor. failingCheckBlocksMoveAndPrint shows that a tutor count of 2
    // fails the "1 e uno solo TUTOR" check.
    w.scheda1()->txtNumAll[0]->setText(u"10"_s);
    w.scheda1()->txtNumAll[1]->setText(u"1"_s);
    w.scheda1()->chkGINO->setChecked(true);
    w.scheda2()->chkPreNo->setChecked(true);
    // The confirmation must be scripted before the click, since the save shows it during the
    // click.
    a.ui.expectBoxContaining(u"Corso inserito"_s, u"Inserimento Corso"_s, ui::Answer::Ok);
    QTest::mouseClick(pulsante(w, u"cmdSalva"_s), Qt::LeftButton);
}

// Builds one character per name, in the given order: '1' if enabled, '0' if not. For example,
// enabled save and exit with a disabled delete give "110". Every name must be a child's
// objectName, because findChild's result is used without a check.
QString abilitati(const Corsi& w, std::initializer_list<QString> nomi) {
    QString out;
    for (const QString& n : nomi)
        out += w.findChild<QWidget*>(n)->isEnabled() ? u'1' : u'0';
    return out;
}

} // namespace

// The sheet's toolbar over the edition's life cycle: insertion from a macrocourse, deletion,
// exit and print.
class TestCorsiCiclo : public QObject {
    Q_OBJECT

private slots:
    // An empty site: "Yes" to the question starts a new edition; the macrocourse gives its
    // defaults; the save stores it complete under the application's next code.
    void insertFromEmptySite() {
        AmbienteCorsi a;
        modelloMacrocorso(a);
        QVERIFY(a.ok);
        // Site 3 has no edition, so the sheet opens empty and asks whether to insert one.
        a.stato.SedeCorrente = u"3"_s;
        Corsi w(a.stato, a.servizi);
        a.ui.expectBoxContaining(u"Vuoi inserirne uno ?"_s, u"Interventi proposti"_s, ui::Answer::Yes);
        w.Form_Activate();
        QVERIFY(w.NuovaEdizione());
        // "1110001": save, exit and help are enabled; insert, delete and print are off while the
        // edition is new; the macrocourse combo is open for a choice.
        QCOMPARE(abilitati(w, {u"cmdSalva"_s, u"cmdEsci"_s, u"cmdAiuto"_s, u"cmdInserisci"_s, u"cmdElimina"_s,
                               u"cmdStampa"_s, u"cmbMacrocorso"_s}),
                 u"1110001"_s);

        auto* t0 = w.scheda0();
        t0->cmbMacrocorso->setCurrentIndex(t0->cmbMacrocorso->findData(u"5"_s));
        // Choosing the item writes its id into the shared state as well as filling the fields.
        QCOMPARE(a.stato.IdMacrocorsoCorrente, 5);
        QCOMPARE(t0->txtDenCorso->text(), u"MECCANICA"_s);
        QCOMPARE(t0->txtNumProt->text(), u"PROT/7"_s);
        QCOMPARE(t0->cmbAzione->currentText(), u"02  CORSO"_s);
        QCOMPARE(w.ChiaveAzione(), u"3.10IV.12.03.02"_s);
        QCOMPARE(t0->cmbSpeseViaggi->currentText(), u"FR  FRANCIA"_s);
        QCOMPARE(w.scheda1()->cmbDest->currentText(), u"8  ADULTI"_s);
        QCOMPARE(t0->cmbFasciaKm->currentText(), u"100-499"_s);
        QCOMPARE(w.scheda2()->txtDurataOre[0]->text(), u"30"_s);
        QCOMPARE(w.scheda2()->txtNumGGviaggio->text(), u"2"_s);
        // "000011": the five fields that the macrocourse decides are locked, while the course name
        // stays editable.
        QCOMPARE(abilitati(w, {u"cmbAsse"_s, u"cmbAzione"_s, u"cmbCert"_s, u"txtDurataOre_0"_s, u"chkGISI"_s,
                               u"txtDenCorso"_s}),
                 u"000011"_s);

        completaEInserisci(a, w);
        // allDone confirms that both the "Vuoi inserirne uno ?" question and the "Corso inserito"
        // box were met.
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));

        // Codes run across the sites: 0001 to 0003 are taken.
        QCOMPARE(w.findChild<QLabel*>(u"lblCorso"_s)->text(), u"0004"_s);
        // After the insertion the sheet is no longer new, is registered and is not empty.
        QVERIFY(!w.NuovaEdizione());
        QVERIFY(w.EdizioneRegistrata());
        QVERIFY(!w.SchedaVuota());
        // The concatenation checks site and name in one value: site 3 plus MECCANICA gives
        // "3MECCANICA".
        QCOMPARE(
            a.valore(u"SELECT SedeInteressata || DenCorso FROM CorsiProp WHERE Corso = '0004'"_s).toString(),
            u"3MECCANICA"_s);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiPartnerEstero WHERE Corso = '0004'"_s).toInt(), 1);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM SoggettiInteressati WHERE Corso = '0004'"_s).toInt(), 1);
        // Kept to prove the later recomputation changes the shown total.
        const QString totale = w.scheda3()->lblTotale->text();
        QVERIFY(totale != u"0,00"_s);

        // Leaving a count recomputes the lines and their total.
        w.scheda1()->txtNumAll[0]->setText(u"12"_s);
        // setText alone does not recompute; a FocusOut sent straight to the box runs the leave
        // handling without moving real focus.
        QFocusEvent fuori(QEvent::FocusOut);
        QCoreApplication::sendEvent(w.scheda1()->txtNumAll[0], &fuori);
        QVERIFY(w.scheda3()->lblTotale->text() != totale);
        // "111100": with a stored edition, save, insert, delete and print are on, while cmdFirst
        // and cmdVai are off.
        QCOMPARE(abilitati(w, {u"cmdSalva"_s, u"cmdInserisci"_s, u"cmdElimina"_s, u"cmdStampa"_s,
                               u"cmdFirst"_s, u"cmdVai"_s}),
                 u"111100"_s);
    }

    // Lines recomputed whose total then cannot be read: the total of the lines before is not shown
    // for them, so the save refuses for want of an estimate rather than store a total that is not
    // theirs; leaving the count again shows their total, and the save stores it.
    void recomputedLinesWithUnreadTotalKeepNoOldTotal() {
        AmbienteCorsi a;
        modelloMacrocorso(a);
        QVERIFY(a.ok);
        a.stato.SedeCorrente = u"3"_s;
        Corsi w(a.stato, a.servizi);
        nuovaDaMacrocorso(a, w);
        completaEInserisci(a, w);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QLineEdit* destinatari = w.scheda1()->txtNumAll[0];
        QLabel* totale = w.scheda3()->lblTotale;
        const QString prima = totale->text();
        // Stored course total and the sum of its expense lines; the test keeps these two equal
        // after every save, whether refused or done.
        const auto costo = [&] {
            return a.valore(u"SELECT CostoTotale FROM CorsiProp WHERE Corso = '0004'"_s).toDouble();
        };
        const auto somma = [&] {
            return a.valore(u"SELECT SUM(TotaleSpesa) FROM CorsiPropSpese WHERE Corso = '0004'"_s).toDouble();
        };
        const double costoPrima = costo();
        QCOMPARE(costoPrima, somma());

        // The same event object is sent twice: once while the total cannot be read and once after.
        QFocusEvent fuori(QEvent::FocusOut);
        destinatari->setText(u"12"_s);
        {
            // Scoped to this block, so only the first recomputation happens under it; its end
            // restores a readable total for the second send.
            testsupport::SommaNegata negata(a.de.CorsiDB());
            a.ui.expectBoxContaining(
                u"Il preventivo di spesa è stato ricalcolato, ma non è possibile mostrarlo"_s,
                u"Preventivo di spesa"_s, ui::Answer::Ok);
            QCoreApplication::sendEvent(destinatari, &fuori);
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        }
        // The label no longer shows the earlier total, even though the new one could not be shown.
        QVERIFY(totale->text() != prima);
        // With no total shown, the save must refuse for want of an estimate.
        a.ui.expectBoxContaining(u"Occorre indicare il preventivo di spesa del corso."_s, u"Verifica dati"_s,
                                 ui::Answer::Ok);
        QTest::mouseClick(pulsante(w, u"cmdSalva"_s), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The refused save left the stored cost as it was, and still equal to its lines.
        QCOMPARE(costo(), costoPrima);
        QCOMPARE(costo(), somma());

        // Leaving the box again, now outside the block, recomputes and shows a readable total.
        QCoreApplication::sendEvent(destinatari, &fuori);
        QVERIFY(!totale->text().isEmpty() && totale->text() != prima);
        QTest::mouseClick(pulsante(w, u"cmdSalva"_s), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // This save stores the new total, which again equals the sum of the lines.
        QVERIFY(costo() != costoPrima);
        QCOMPARE(costo(), somma());
    }

    // A macrocourse whose country is "00" (none) still gives its defaults; the country stays for
    // the user to choose.
    void macrocourseWithoutCountry() {
        AmbienteCorsi a;
        modelloMacrocorso(a);
        // Runs after modelloMacrocorso, so it overrides the FR set there.
        a.ok = a.ok && a.db.exec(u"UPDATE MacrocorsiProp SET CodStato = '00' WHERE IdAttivita = 5"_s);
        QVERIFY(a.ok);
        a.stato.SedeCorrente = u"3"_s;
        Corsi w(a.stato, a.servizi);
        nuovaDaMacrocorso(a, w);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        auto* t0 = w.scheda0();
        QCOMPARE(t0->txtDenCorso->text(), u"MECCANICA"_s);
        QCOMPARE(t0->cmbFasciaKm->currentText(), u"100-499"_s);
        // "100": the country combo stays open for the user, while action and km band remain
        // locked.
        QCOMPARE(abilitati(w, {u"cmbSpeseViaggi"_s, u"cmbAzione"_s, u"cmbFasciaKm"_s}), u"100"_s);
        t0->cmbSpeseViaggi->setCurrentIndex(t0->cmbSpeseViaggi->findText(u"FR  FRANCIA"_s));
        QCOMPARE(t0->cmbSpeseViaggi->currentText(), u"FR  FRANCIA"_s);
    }

    // Deleting the site's only edition leaves the empty sheet and offers a new one; a freed
    // highest code comes back at the next insertion.
    void deleteOnlyEdition() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        // Site 2 holds a single edition, which the deletion below removes.
        a.stato.SedeCorrente = u"2"_s;
        Corsi w(a.stato, a.servizi);
        // Order matters: first the deletion is confirmed, then the empty site offers a new
        // edition, which is refused.
        a.ui.expectBox(u"Confermi cancellazione intervento?"_s, u"Interventi proposti"_s, ui::Answer::Yes);
        a.ui.expectBoxContaining(u"Vuoi inserirne uno ?"_s, u"Interventi proposti"_s, ui::Answer::No);
        QTest::mouseClick(pulsante(w, u"cmdElimina"_s), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(w.SchedaVuota());
        // " ---- " is what the code label shows on an empty sheet.
        QCOMPARE(w.findChild<QLabel*>(u"lblCorso"_s)->text(), u" ---- "_s);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiProp WHERE SedeInteressata = 2"_s).toInt(), 0);
        // "0010": on the empty sheet only insert remains enabled.
        QCOMPARE(abilitati(w, {u"cmdSalva"_s, u"cmdElimina"_s, u"cmdInserisci"_s, u"cmbAsse"_s}), u"0010"_s);

        // Deleting the highest code of the application frees it.
        a.stato.SedeCorrente = u"1"_s;
        // A second sheet on site 1, which holds 0001 and 0003.
        Corsi prima(a.stato, a.servizi);
        prima.Naviga(u"Ultimo"_s);
        QCOMPARE(a.stato.CorsoCorrente, u"0003"_s);
        a.ui.expectBox(u"Confermi cancellazione intervento?"_s, u"Interventi proposti"_s, ui::Answer::Yes);
        QTest::mouseClick(pulsante(prima, u"cmdElimina"_s), Qt::LeftButton);
        // After the last edition is deleted, the sheet falls back to 0001, the only one left on
        // site 1.
        QCOMPARE(a.stato.CorsoCorrente, u"0001"_s);
        QCOMPARE(prima.codiciEdizioni(), QStringList{u"0001"_s});
        QString corso;
        // With 0002 (site 2) and 0003 deleted, 0001 is the highest code left, so the next code
        // asked for is 0002.
        QVERIFY(courses::ProgrCorso(a.de.CorsiDB(), 7, corso));
        QCOMPARE(corso, u"0002"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Leaving: an unchanged edition that passes its checks closes; a changed one asks; Esc and
    // the close box go the same way.
    void exitAsks() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        {
            // The block destroys this first sheet before the second one is built on the same
            // state.
            Corsi w(a.stato, a.servizi);
            QTest::mouseClick(pulsante(w, u"cmdEsci"_s), Qt::LeftButton);
            QVERIFY(w.daChiudere());
            // Leaving sets the caller of the selection to "Main".
            QCOMPARE(a.stato.ChiamanteSelezione, u"Main"_s);
        }
        a.stato.ChiamanteSelezione.clear();
        Corsi w(a.stato, a.servizi);
        w.scheda0()->txtDenSottotitolo->setText(u"CAMBIATO"_s);
        // Cancel keeps the sheet open and saves nothing.
        a.ui.expectBoxContaining(u"Salvare le modifiche ?"_s, u"Interventi proposti"_s, ui::Answer::Cancel);
        w.reject();
        QVERIFY(!w.daChiudere());
        // Yes saves the change and then closes, as the stored subtitle shows.
        a.ui.expectBoxContaining(u"Salvare le modifiche ?"_s, u"Interventi proposti"_s, ui::Answer::Yes);
        w.reject();
        QVERIFY(w.daChiudere());
        QCOMPARE(a.valore(u"SELECT DenSottotitolo FROM CorsiProp WHERE Corso = '0001'"_s).toString(),
                 u"CAMBIATO"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // After a save what is stored counts as read: leaving asks nothing, and the next change
    // saves without being taken for another workstation's.
    void saveThenSaveAgainAndLeave_data() {
        QTest::addColumn<int>("campo");
        QTest::newRow("subtitle") << 0;
        // Row 1 changes the recipients, whose leave handling also recomputes the expense lines.
        QTest::newRow("recipients, lines recomputed") << 1;
    }
    void saveThenSaveAgainAndLeave() {
        QFETCH(int, campo);
        AmbienteCorsi a;
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        const auto cambia = [&](const QString& testo) {
            // The same lambda edits either the subtitle or the first count, chosen by the data
            // row.
            QLineEdit* box = campo == 0 ? w.scheda0()->txtDenSottotitolo : w.scheda1()->txtNumAll[0];
            box->setText(testo);
            QFocusEvent fuori(QEvent::FocusOut);
            QCoreApplication::sendEvent(box, &fuori);
        };
        // Reads back the stored column that matches the edited field.
        const QString letto = campo == 0 ? u"SELECT DenSottotitolo FROM CorsiProp WHERE Corso = '0001'"_s
                                         : u"SELECT NumAll0 FROM CorsiProp WHERE Corso = '0001'"_s;
        cambia(campo == 0 ? u"PRIMA"_s : u"9"_s);
        QTest::mouseClick(pulsante(w, u"cmdSalva"_s), Qt::LeftButton);
        QCOMPARE(a.valore(letto).toString(), campo == 0 ? u"PRIMA"_s : u"9"_s);
        cambia(campo == 0 ? u"SECONDA"_s : u"8"_s);
        // A second save right after the first must go through rather than be refused as another
        // workstation's change.
        QTest::mouseClick(pulsante(w, u"cmdSalva"_s), Qt::LeftButton);
        QCOMPARE(a.valore(letto).toString(), campo == 0 ? u"SECONDA"_s : u"8"_s);
        // No box is scripted before leaving; the test expects the sheet to close with no question.
        QTest::mouseClick(pulsante(w, u"cmdEsci"_s), Qt::LeftButton);
        QVERIFY(w.daChiudere());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The expense tab of a new edition saves it first; a failing check keeps it new.
    void expenseTabSavesNewEdition() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        a.stato.SedeCorrente = u"3"_s;
        Corsi w(a.stato, a.servizi);
        a.ui.expectBoxContaining(u"Vuoi inserirne uno ?"_s, u"Interventi proposti"_s, ui::Answer::Yes);
        w.Form_Activate();
        // Selecting the expense tab (index 3) tries to save the new edition first, and the missing
        // macrocourse fails the check.
        a.ui.expectBox(u"Selezionare il macrocorso"_s, u"Verifica dati"_s, ui::Answer::Ok);
        w.findChild<QTabWidget*>(u"SSTab1"_s)->setCurrentIndex(3);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(w.NuovaEdizione());
        // After the refusal the sheet moves back to the first tab and the edition stays new.
        QCOMPARE(w.findChild<QTabWidget*>(u"SSTab1"_s)->currentIndex(), 0);
    }

    // The print asks first; "No" prints and writes nothing.
    void printAsksFirst() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        w.scheda0()->txtDenSottotitolo->setText(u"NON SCRITTO"_s);
        // The box title carries the shown edition's code, 0001.
        a.ui.expectBoxContaining(u"Proseguire con la stampa?"_s, u"Stampa del corso 0001 in PDF"_s,
                                 ui::Answer::No);
        QTest::mouseClick(pulsante(w, u"cmdStampa"_s), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The stored subtitle keeps its earlier value: answering No wrote nothing.
        QCOMPARE(a.valore(u"SELECT DenSottotitolo FROM CorsiProp WHERE Corso = '0001'"_s).toString(),
                 u"SOTTO"_s);
        QVERIFY(w.isEnabled());
    }
    // The partner and subject grids show the shown edition's rows; an empty sheet shows none and
    // offers no command; "Aggiungi riga" opens the partner dialog on the shown edition.
    void gridsFollowTheEdition() {
        AmbienteCorsi a;
        // A second partner row for edition 0003 of site 1, so that edition shows two rows against
        // one for 0001.
        a.ok = a.ok && a.db.insert(u"CorsiPartnerEstero", {{u"NumDoma", 7},
                                                           {u"SedeInteressata", 1},
                                                           {u"Corso", u"0003"},
                                                           {u"Denominazione", u"ALTRO PARTNER"}});
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        const auto righe = [](ui::DataGrid* g) { return g->model()->rowCount(); };
        QCOMPARE(righe(w.scheda4()->GrdPartnerEstero), 1);
        QCOMPARE(righe(w.scheda5()->GrdSoggetti), 1);
        // Moving to the next edition reloads the partner grid for 0003.
        w.Naviga(u"Successivo"_s);
        QCOMPARE(righe(w.scheda4()->GrdPartnerEstero), 2);

        QString aperto;
        // The handler records which edition was current when the dialog opened, and returns
        // Rejected so nothing is saved.
        a.ui.onModal(u"FrmPartnerEstero"_s, [&](QDialog* d) {
            aperto = a.stato.CorsoCorrente;
            (void)d;
            return int(QDialog::Rejected);
        });
        QVERIFY(pulsante(w, u"CmdInsPartner"_s)->isEnabled());
        QTest::mouseClick(pulsante(w, u"CmdInsPartner"_s), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(aperto, u"0003"_s);

        // Site 3 has no edition, so this sheet opens empty.
        a.stato.SedeCorrente = u"3"_s;
        Corsi vuota(a.stato, a.servizi);
        QCOMPARE(righe(vuota.scheda4()->GrdPartnerEstero), 0);
        // On an empty sheet the grid commands are disabled.
        QVERIFY(!pulsante(vuota, u"CmdInsPartner"_s)->isEnabled());
        QVERIFY(!pulsante(vuota, u"CmdModSoggetto"_s)->isEnabled());
    }
    // A sheet that fails a check neither moves nor prints, and nothing is written.
    void failingCheckBlocksMoveAndPrint() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        // Two tutors break the check that requires exactly one.
        w.scheda1()->txtNumAll[1]->setText(u"2"_s);
        a.ui.expectBox(u"Inserire 1 e uno solo TUTOR"_s, u"Verifica dati"_s, ui::Answer::Ok);
        // The failing check blocks the move: the edition stays 0001 and the sheet switches to tab
        // 1, where the tutor count is.
        QTest::mouseClick(pulsante(w, u"cmdNext"_s), Qt::LeftButton);
        QCOMPARE(a.stato.CorsoCorrente, u"0001"_s);
        QCOMPARE(w.findChild<QTabWidget*>(u"SSTab1"_s)->currentIndex(), 1);
        // The print still asks first; only after Yes does the check run and stop it.
        a.ui.expectBoxContaining(u"Proseguire con la stampa?"_s, u"Stampa del corso 0001 in PDF"_s,
                                 ui::Answer::Yes);
        a.ui.expectBox(u"Inserire 1 e uno solo TUTOR"_s, u"Verifica dati"_s, ui::Answer::Ok);
        QTest::mouseClick(pulsante(w, u"cmdStampa"_s), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The stored tutor count is still 1, so nothing was written.
        QCOMPARE(a.valore(u"SELECT NumAll1 FROM CorsiProp WHERE Corso = '0001'"_s).toInt(), 1);
        QVERIFY(w.isEnabled());
    }
};

// Registers the test class with the project's test registry.
QD_TEST(TestCorsiCiclo)
#include "tst_corsiciclo.moc"
