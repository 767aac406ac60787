/*
 * Tests the dialog for section 1.1 (frmSoggettiPromotori) and the free functions behind it, each
 * against a fresh AmbienteDomanda that holds a database, scripted message boxes and scripted modal
 * dialogs. The helpers in the anonymous namespace fill the registry, the rows for each party of an
 * application and a complete section. Each slot builds the dialog, which loads from the database
 * when constructed, then drives its buttons or grid double clicks and checks the dialog result and
 * the stored rows. Expected boxes and modal handlers must be queued on a.ui before the call that
 * raises them, and allDone then confirms each was consumed in order.
 */
#include "AmbienteDomanda.h"
#include "ScritturaAllaLettura.h"
#include "TestRegistry.h"
#include "applicant/ElencoRegistro.h"
#include "applicant/SoggettiPromotori.h"
#include "applicant/frmElencoSchedePrecedenti.h"
#include "applicant/frmSoggettiPromotori.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using applicant::DomandaPrecedente;
using applicant::frmSoggettiPromotori;
using applicant::Soggetto;

namespace {

// Every box the section raises is expected with this title.
const QString TitoloPromotori = u"Sezione 1.1 - Soggetti Promotori"_s;

// Two parties in the registry, the first with two components and its defaults; two provinces of
// the region.
bool registroPromotori(AmbienteDomanda& a) {
    // Because && short-circuits, nothing runs once a.ok is false, and the outcome is read back
    // from a.ok at the end. Putting both provinces in region '01' makes the province combo list
    // them next to the region, which gives the four entries counted in addMarkFillAndSave.
    a.ok = a.ok && a.db.exec(u"UPDATE Province SET REGIONE='01' WHERE Prov IN ('015', '058')"_s);
    // P-1 carries registry defaults (component 2, address, reference person), which must appear in
    // the panel when P-1 is marked as promoter and the saved row has no value of its own.
    a.ins(u"PromotoriSostenitori_Oper", {{u"GrupOpe", u"P"},
                                         {u"Operatore", 1},
                                         {u"Denominazione", u"PRIMO ENTE"},
                                         {u"CodFisc", u"CF0001"},
                                         {u"Corrispondenza", 2},
                                         {u"Email", u"registro@primo.it"},
                                         {u"Riferimento", u"RIF REGISTRO"}});
    // Code 40000 is above 32767, so it checks that party codes survive beyond 16 bits. It is added
    // first in addMarkFillAndSave to show the grid sorts by code.
    a.ins(u"PromotoriSostenitori_Oper", {{u"GrupOpe", u"P"},
                                         {u"Operatore", 40000},
                                         {u"Denominazione", u"SECONDO ENTE"},
                                         {u"CodFisc", u"CF0002"}});
    // Components of P-1 are 2 and 7: 2 is the registry's default correspondence, and 7 is the one
    // sezioneCompleta stores on the saved row.
    a.ins(u"PromotoriSostenitori_Compo", {{u"GrupOpe", u"P"},
                                          {u"Operatore", 1},
                                          {u"Componente", 2},
                                          {u"Denominazione", u"SEDE LEGALE PRIMO"},
                                          {u"TipoCompo", u"SL"},
                                          {u"Indirizzo", u"VIA UNO"}});
    a.ins(u"PromotoriSostenitori_Compo", {{u"GrupOpe", u"P"},
                                          {u"Operatore", 1},
                                          {u"Componente", 7},
                                          {u"Denominazione", u"SEDE SETTE"},
                                          {u"TipoCompo", u"SO"},
                                          {u"Indirizzo", u"VIA SETTE"}});
    return a.ok;
}

using Colonne = QList<std::pair<QString, db::Value>>;

// Inserts a row linking a group P party to the application. Columns in altro are appended after
// the four key columns, and the result of the insert is returned so callers can chain it with &&.
bool parte(AmbienteDomanda& a, qint32 numDoma, int operatore, bool promotore, const Colonne& altro = {}) {
    Colonne r{{u"NumDoma"_s, numDoma},
              {u"GrupOpe"_s, u"P"_s},
              {u"Operatore"_s, operatore},
              {u"Promotore"_s, promotore}};
    r += altro;
    return a.db.insert(u"SchedePromotoriSostenitori", r);
}

// Looks a control up by object name. qFatal stops the whole run, so a renamed control fails loudly
// instead of crashing on a null pointer later.
template <class T> T* campo(QWidget& w, const QString& nome) {
    T* c = w.findChild<T*>(nome);
    if (!c)
        qFatal("control %s missing", qPrintable(nome));
    return c;
}

// A complete, valid section for application 7 with P-1 promoting.
bool sezioneCompleta(AmbienteDomanda& a, const QString& prov) {
    // Component 7 exists in the registry, so the correspondence combo can select it. prov is
    // stored as given, which lets tests use a listed province, the region's code or a code the
    // combo does not contain.
    return parte(
               a, 7, 1, true,
               {{u"Corrispondenza"_s, 7}, {u"Email"_s, u"mio@primo.it"_s}, {u"Riferimento"_s, u"ROSSI"_s}}) &&
           a.db.exec(
               u"UPDATE Domande SET P_DomPrece='12', P_GGPrece='05', P_MMPrece='04', P_AAAAPrece='2020', "
               u"P_DomPROV=?, P_Direttiva='BANDO', P_AnnoDirettiva='2021' WHERE NumDoma=7"_s,
               {prov});
}

// On failure QVERIFY returns only from this helper; the failure is still recorded, but the calling
// test goes on.
void scegliSoggetto(frmSoggettiPromotori& w, int riga) {
    QVERIFY(w.griglia()->model()->setCurrentRow(riga));
}

} // namespace

class TestSoggettiPromotori : public QObject {
    Q_OBJECT
private slots:
    // Every row starts from buona and changes a single field through con, so each row isolates one
    // rule. Empty messaggio and campo mean the block is accepted; otherwise campo names the
    // control that gets the focus.
    void previousApplicationChecks_data() {
        QTest::addColumn<QStringList>("valori"); // number, day, month, year, province, directive, its year
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("campo");
        // The application number may contain a comma: "12,5" is accepted in the complete row and
        // saved as is later.
        const QStringList buona{u"12,5"_s, u"05"_s, u"04"_s, u"2020"_s, u"RXQ"_s, u"BANDO"_s, u"2021"_s};
        const auto con = [&](int i, const QString& v) {
            QStringList l = buona;
            l[i] = v;
            return l;
        };
        const QString data = u"La data immessa per la domanda precedente non è valida"_s;
        // A fully empty block is valid, so the previous application is optional, yet a single
        // filled field (the province here) makes the number required.
        QTest::newRow("all empty") << QStringList(7, QString()) << QString() << QString();
        QTest::newRow("complete") << buona << QString() << QString();
        QTest::newRow("only a province")
            << QStringList{{}, {}, {}, {}, u"015"_s, {}, {}}
            << u"E' necessario indicare in numero di domanda precedente"_s << u"txtDomPrece"_s;
        // A missing month is reported on the day box, txtGGPrece, not on the month box.
        QTest::newRow("no month") << con(2, {})
                                  << u"E' necessario indicare la data per la domanda precedente"_s
                                  << u"txtGGPrece"_s;
        // A three-digit year fails the date check, not the presence check.
        QTest::newRow("year 205") << con(3, u"205"_s) << data << u"txtAAAAPrece"_s;
        // Day 31 of month 02 fails the calendar check, while day 29 of month 02 passes in a leap
        // year; a one-letter directive "B" is enough.
        QTest::newRow("31 February") << QStringList{u"1"_s,   u"31"_s, u"02"_s,  u"2020"_s,
                                                    u"RXQ"_s, u"B"_s,  u"2021"_s}
                                     << data << u"txtGGPrece"_s;
        QTest::newRow("29 February of a leap year")
            << QStringList{u"1"_s, u"29"_s, u"02"_s, u"2020"_s, u"RXQ"_s, u"B"_s, u"2021"_s} << QString()
            << QString();
        QTest::newRow("no place")
            << con(4, {})
            << u"E' necessario indicare la regione/provincia di presentazione per la domanda precedente"_s
            << u"cmbDomProv"_s;
        QTest::newRow("no directive")
            << con(5, {}) << u"E' necessario indicare la direttiva per la domanda precedente"_s
            << u"txtDirettiva"_s;
        QTest::newRow("no directive year")
            << con(6, {}) << u"E' necessario indicare l'anno per la direttiva della domanda precedente"_s
            << u"txtAnnoDirettiva"_s;
        // A two-digit directive year is rejected as an invalid date rather than as a missing one.
        QTest::newRow("directive year 20")
            << con(6, u"20"_s) << u"La data immessa per la direttiva della domanda precedente non è valida"_s
            << u"txtAnnoDirettiva"_s;
    }
    // Builds DomandaPrecedente in the column order of valori: number, day, month, year, province,
    // directive, directive year.
    void previousApplicationChecks() {
        QFETCH(QStringList, valori);
        QFETCH(QString, messaggio);
        QFETCH(QString, campo);
        const DomandaPrecedente d{valori[0], valori[1], valori[2], valori[3],
                                  valori[4], valori[5], valori[6]};
        const applicant::EsitoVerifica e = applicant::VerificaDomandaPrecedente(d);
        QCOMPARE(e.messaggio, messaggio);
        QCOMPARE(e.campo, campo);
    }

    void promoterChecks_data() {
        // A value of -1 leaves corrispondenza unset, the same state as a panel where no component
        // is chosen.
        QTest::addColumn<int>("componente"); // -1: none chosen
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("riferimento");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<bool>("regolaEmail");
        QTest::newRow("complete") << 2 << u"a@b.it"_s << u"ROSSI"_s << QString() << false;
        QTest::newRow("no component") << -1 << u"a@b.it"_s << u"ROSSI"_s << u"cmbCorrispondenza"_s << false;
        QTest::newRow("no address") << 2 << QString() << u"ROSSI"_s << u"txEmail"_s << false;
        // "a@b" holds an '@' but still fails, and the result is flagged as coming from the address
        // rule, whereas an empty address is reported with regolaEmail false.
        QTest::newRow("bad address") << 2 << u"a@b"_s << u"ROSSI"_s << u"txEmail"_s << true;
        QTest::newRow("no person") << 2 << u"a@b.it"_s << QString() << u"txRiferimento"_s << false;
    }
    void promoterChecks() {
        QFETCH(int, componente);
        QFETCH(QString, email);
        QFETCH(QString, riferimento);
        QFETCH(QString, campo);
        QFETCH(bool, regolaEmail);
        applicant::DatiPromotore d;
        if (componente >= 0)
            d.corrispondenza = componente;
        d.email = email;
        d.riferimento = riferimento;
        const applicant::EsitoVerifica e = applicant::VerificaDatiPromotore(d);
        QCOMPARE(e.campo, campo);
        QCOMPARE(e.regolaEmail, regolaEmail);
        // A message is present exactly when a control is named.
        QCOMPARE(e.messaggio.isEmpty(), campo.isEmpty());
    }

    // A group Z party has no registry entry, so the panel is built from the saved row alone: no
    // components, no correspondence, no fiscal code, with the row's address and reference.
    void panelOfAPartyOutsideTheRegistry() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a));
        QVERIFY(a.db.insert(u"SchedePromotoriSostenitori"_s, {{u"NumDoma"_s, 7},
                                                              {u"GrupOpe"_s, u"Z"_s},
                                                              {u"Operatore"_s, 9},
                                                              {u"Promotore"_s, true},
                                                              {u"Email"_s, u"z@z.it"_s},
                                                              {u"Riferimento"_s, u"BIANCHI"_s}}));
        db::Status st;
        const applicant::PannelloPromotore p =
            applicant::CaricaPannelloPromotore(a.de.CorsiDB(), 7, Soggetto{u"Z"_s, 9}, &st);
        QVERIFY(st.ok());
        QVERIFY(p.componenti.isEmpty());
        QVERIFY(!p.dati.corrispondenza);
        QCOMPARE(p.dati.email, u"z@z.it"_s);
        QCOMPARE(p.dati.riferimento, u"BIANCHI"_s);
        QVERIFY(p.codFisc.isEmpty());
    }

    // FormattaDueCifre pads a single digit to two, leaves two digits alone and keeps empty empty.
    // VoceComponente right-aligns the code in five characters ("    7") and joins the parts with "
    // - ".
    void smallHelpers() {
        QCOMPARE(applicant::FormattaDueCifre(u"5"_s), u"05"_s);
        QCOMPARE(applicant::FormattaDueCifre(u"12"_s), u"12"_s);
        QCOMPARE(applicant::FormattaDueCifre(QString()), QString());
        QCOMPARE(applicant::VoceComponente(7, u"SEDE"_s, u"SO"_s, u"VIA X"_s),
                 u"    7 - SEDE - SO - VIA X"_s);
    }

    void promoterMarkingIsExclusive() {
        AmbienteDomanda a;
        // Application 8 already has P-1 as promoter, so the checks on application 7 show that the
        // mark is exclusive per application only.
        QVERIFY(a.ok && registroPromotori(a) && parte(a, 7, 1, false) && parte(a, 7, 40000, false) &&
                parte(a, 8, 1, true));
        db::Connection& c = a.de.CorsiDB();
        using E = applicant::EsitoPromotore;
        db::Status st;
        const Soggetto primo{u"P"_s, 1}, secondo{u"P"_s, 40000};
        // Trace: P-1 marked; P-40000 refused while P-1 holds the mark; P-1 again toggles its mark
        // off; P-40000 can now take it. In the end one row is promoter and CercaPromotore finds
        // P-40000.
        QCOMPARE(applicant::CambiaPromotore(c, 7, primo, &st), E::Marcato);
        QCOMPARE(applicant::CambiaPromotore(c, 7, secondo, &st), E::AltroPromotore);
        QCOMPARE(applicant::CambiaPromotore(c, 7, primo, &st), E::Smarcato);
        QCOMPARE(applicant::CambiaPromotore(c, 7, secondo, &st), E::Marcato);
        QVERIFY(st.ok());
        QCOMPARE(
            a.valore(u"SELECT COUNT(*) FROM SchedePromotoriSostenitori WHERE NumDoma=7 AND Promotore<>0"_s)
                .toInt(),
            1);
        QCOMPARE(applicant::CercaPromotore(c, 7).value_or(Soggetto{}), secondo);
    }

    void okWithoutPromoterIsRefused() {
        AmbienteDomanda a;
        // Parties exist but none is promoter: the previous-application block is enabled, the
        // promoter panel is not, and Ok raises a critical box and leaves the dialog open.
        QVERIFY(a.ok && registroPromotori(a) && parte(a, 7, 1, false));
        frmSoggettiPromotori w(a.stato, a.servizi);
        QVERIFY(campo<QGroupBox>(w, u"fDomandaPrecedente"_s)->isEnabled());
        QVERIFY(!campo<QGroupBox>(w, u"fSoggettoPromotore"_s)->isEnabled());
        a.ui.expectBox(u"E' necessario indicare il Soggetto Promotore"_s, TitoloPromotori, ui::Answer::Ok,
                       ui::Buttons::Ok, ui::Icon::Critical);
        w.cmdOK_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(w.result(), int(QDialog::Rejected)); // still open
    }

    // With a window manager's title bar the window stays within a 1024 x 768 screen, "Ok" and "Aiuto"
    // included.
    void fitsA1024x768Screen() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a) && parte(a, 7, 1, false));
        frmSoggettiPromotori w(a.stato, a.servizi);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // 40 pixels of the 768 are kept for a title bar.
        QVERIFY2(w.width() <= 1024 && w.height() <= 768 - 40,
                 qPrintable(u"%1 x %2"_s.arg(w.width()).arg(w.height())));
        for (const QString& nome : {u"cmdOK"_s, u"cmdAiuto"_s}) {
            auto* b = campo<QWidget>(w, nome);
            QVERIFY(b->isVisible());
            // The button's rectangle, mapped into window coordinates, must lie fully inside the
            // window.
            QVERIFY(w.rect().contains(QRect(b->mapTo(&w, QPoint(0, 0)), b->size())));
        }
    }

    void noPartiesOkClosesWithoutTouching() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a));
        // Without a WHERE every application gets '9', so the later check shows that Ok left the
        // stored value in place even though the empty block showed nothing.
        QVERIFY(a.db.exec(u"UPDATE Domande SET P_DomPrece='9'"_s));
        frmSoggettiPromotori w(a.stato, a.servizi);
        QVERIFY(!campo<QGroupBox>(w, u"fDomandaPrecedente"_s)->isEnabled());
        QVERIFY(campo<QLineEdit>(w, u"txtDomPrece"_s)->text().isEmpty());
        w.cmdOK_Click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(a.valore(u"SELECT P_DomPrece FROM Domande"_s).toString(), u"9"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void addMarkFillAndSave() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a));
        frmSoggettiPromotori w(a.stato, a.servizi);
        for (int codice : {40000, 1}) {
            // The handler is queued before the click that opens the operator list; it makes
            // current the row whose column 1 equals the code and confirms. OwnResult lets the
            // dialog's own result stand.
            a.ui.onModal(u"frmElencoOperatori"_s, [codice](QDialog* d) {
                auto* p = static_cast<applicant::frmElencoOperatori*>(d);
                ui::RecordsetModel* m = p->griglia()->model();
                for (int r = 0; r < m->rowCount(); ++r)
                    if (m->value(r, 1).toInt() == codice)
                        m->setCurrentRow(r);
                p->cmdConferma_Click();
                return testsupport::ScriptedUi::OwnResult;
            });
            w.cmdAggiungi_Click();
        }
        QCOMPARE(w.griglia()->model()->rowCount(), 2);
        QCOMPARE(w.griglia()->model()->value(1, 1).toInt(), 40000); // sorted by code, 32-bit intact
        // Column 3 shows the promoter flag as NO or SI.
        QCOMPARE(w.griglia()->model()->text(0, 3), u"NO"_s);

        // The first party made promoting: the registry's defaults fill the panel.
        scegliSoggetto(w, 0);
        // A double click toggles the promoter mark of the current row.
        w.GrdSoggetti_DblClick();
        QCOMPARE(w.griglia()->model()->text(0, 3), u"SI"_s);
        QVERIFY(campo<QGroupBox>(w, u"fSoggettoPromotore"_s)->isEnabled());
        auto* corr = campo<QComboBox>(w, u"cmbCorrispondenza"_s);
        // The combo has 3 entries for P-1's two components, and the registry default, component 2,
        // is selected.
        QCOMPARE(corr->count(), 3);
        QVERIFY(corr->currentText().startsWith(u"    2 - SEDE LEGALE PRIMO - SL - VIA UNO"_s));
        QCOMPARE(campo<QLineEdit>(w, u"txEmail"_s)->text(), u"registro@primo.it"_s);
        QCOMPARE(campo<QLineEdit>(w, u"txRiferimento"_s)->text(), u"RIF REGISTRO"_s);
        QCOMPARE(campo<QLabel>(w, u"lbCodFiscale"_s)->text(), u"CF0001"_s);

        // Only one promoting party.
        scegliSoggetto(w, 1);
        a.ui.expectBox(
            u"E' già stato indicato un Soggetto Promotore. Per selezionarne un'altro occorre prima "
            u"deselezionarlo."_s,
            TitoloPromotori, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        // With P-1 already promoter, the second row is refused with an information box and no mark
        // moves.
        w.GrdSoggetti_DblClick();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));

        // The previous application: a wrong date stops the save.
        campo<QLineEdit>(w, u"txtDomPrece"_s)->setText(u"12,5"_s);
        campo<QLineEdit>(w, u"txtGGPrece"_s)->setText(u"31"_s);
        campo<QLineEdit>(w, u"txtMMPrece"_s)->setText(u"02"_s);
        campo<QLineEdit>(w, u"txtAAAAPrece"_s)->setText(u"2020"_s);
        auto* prov = campo<QComboBox>(w, u"cmbDomProv"_s);
        QCOMPARE(prov->count(), 4); // empty, region, two provinces
        // The region entry is picked by its text; the save later stores it as RXQ.
        prov->setCurrentIndex(prov->findText(u"REGIONE LORVENIA"_s));
        campo<QLineEdit>(w, u"txtDirettiva"_s)->setText(u"BANDO"_s);
        campo<QLineEdit>(w, u"txtAnnoDirettiva"_s)->setText(u"2021"_s);
        a.ui.expectBox(u"La data immessa per la domanda precedente non è valida"_s, TitoloPromotori,
                       ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        w.cmdOK_Click();
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(a.valore(u"SELECT P_DomPROV FROM Domande"_s).isNull());

        // A bad address, then a good save of both rows.
        campo<QLineEdit>(w, u"txtGGPrece"_s)->setText(u"28"_s);
        campo<QLineEdit>(w, u"txEmail"_s)->setText(u"senza-chiocciola"_s);
        a.ui.expectBox(u"L'indirizzo e-mail deve contenere il carattere '@'."_s, TitoloPromotori,
                       ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Information);
        w.cmdOK_Click();
        campo<QLineEdit>(w, u"txEmail"_s)->setText(u"nuovo@primo.it"_s);
        w.cmdOK_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(a.valore(u"SELECT P_DomPROV FROM Domande"_s).toString(), u"RXQ"_s);
        // The number is kept with its comma, and day and month are stored as two characters each.
        QCOMPARE(a.valore(u"SELECT P_DomPrece || '|' || P_GGPrece || P_MMPrece || P_AAAAPrece FROM Domande"_s)
                     .toString(),
                 u"12,5|28022020"_s);
        // The correspondence and reference saved are the registry defaults the panel was filled
        // with; only the address was edited.
        QCOMPARE(a.valore(u"SELECT Corrispondenza || '|' || Email || '|' || Riferimento FROM "
                          u"SchedePromotoriSostenitori WHERE Operatore=1"_s)
                     .toString(),
                 u"2|nuovo@primo.it|RIF REGISTRO"_s);
    }

    void savedValuesAreNeverReplacedByTheRegistry() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a));
        // The row stores correspondence 99, which matches no component, and an address, but no
        // reference.
        QVERIFY(parte(a, 7, 1, true, {{u"Corrispondenza"_s, 99}, {u"Email"_s, u"mio@primo.it"_s}}));
        frmSoggettiPromotori w(a.stato, a.servizi);
        QCOMPARE(w.promotore(), (Soggetto{u"P"_s, 1}));
        QCOMPARE(campo<QLineEdit>(w, u"txEmail"_s)->text(), u"mio@primo.it"_s);
        // Where the row is empty the registry default fills the field, while the saved address
        // wins over the registry's.
        QCOMPARE(campo<QLineEdit>(w, u"txRiferimento"_s)->text(), u"RIF REGISTRO"_s); // left empty by the row
        // With 99 matching no component, the combo shows the registry's component 2.
        QVERIFY(campo<QComboBox>(w, u"cmbCorrispondenza"_s)->currentText().startsWith(u"    2 - "_s));
        // Unmarked and marked again: the saved values come back.
        scegliSoggetto(w, 0);
        w.GrdSoggetti_DblClick();
        // Unmarking clears the panel and disables it; marking again brings back the saved address,
        // not the registry's.
        QVERIFY(campo<QLineEdit>(w, u"txEmail"_s)->text().isEmpty());
        QVERIFY(!campo<QGroupBox>(w, u"fSoggettoPromotore"_s)->isEnabled());
        scegliSoggetto(w, 0);
        w.GrdSoggetti_DblClick();
        QCOMPARE(campo<QLineEdit>(w, u"txEmail"_s)->text(), u"mio@primo.it"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void lockedApplicationOkClosesAndWritesNothing() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a));
        QVERIFY(parte(a, 7, 1, true, {{u"Email"_s, u"non valida"_s}}));
        // The locked flag is set before construction because the warning box appears while the
        // dialog is being built, so it is also expected before that.
        a.stato.DomandaBloccata = true;
        a.ui.expectBox(u"Domanda già stampata in definitivo\r\nNon sarà possibile modificarne i dati"_s,
                       TitoloPromotori, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Exclamation);
        frmSoggettiPromotori w(a.stato, a.servizi);
        for (const char16_t* n : {u"fDomandaPrecedente", u"fSoggettoPromotore"})
            QVERIFY(!campo<QGroupBox>(w, QString::fromUtf16(n))->isEnabled());
        for (const char16_t* n : {u"cmdAggiungi", u"cmdRimuovi"})
            QVERIFY(!campo<QPushButton>(w, QString::fromUtf16(n))->isEnabled());
        // The edit and the row's invalid address are both ignored: Ok accepts without checks and
        // nothing is written.
        campo<QLineEdit>(w, u"txtDomPrece"_s)->setText(u"77"_s);
        w.cmdOK_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(a.valore(u"SELECT P_DomPrece FROM Domande"_s).isNull());
        QVERIFY(a.valore(u"SELECT Corrispondenza FROM SchedePromotoriSostenitori"_s).isNull());
    }

    void unmatchedProvinceSurvivesAnUnchangedOk() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a) && sezioneCompleta(a, u"999"_s));
        frmSoggettiPromotori w(a.stato, a.servizi);
        // A province code the combo does not list is still shown as text and is saved back
        // unchanged by Ok.
        QCOMPARE(campo<QComboBox>(w, u"cmbDomProv"_s)->currentText(), u"999"_s);
        QVERIFY(
            campo<QComboBox>(w, u"cmbCorrispondenza"_s)->currentText().startsWith(u"    7 - SEDE SETTE"_s));
        w.cmdOK_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(a.valore(u"SELECT P_DomPROV FROM Domande"_s).toString(), u"999"_s);
    }

    void provinceChosenAgainAfterReload() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a) && sezioneCompleta(a, u"058"_s));
        frmSoggettiPromotori w(a.stato, a.servizi);
        // '058' loads as its province name; choosing the other province stores '015', so the
        // selection maps back to the code.
        QCOMPARE(campo<QComboBox>(w, u"cmbDomProv"_s)->currentText(), u"PROVINCIA DI ROMA"_s);
        auto* prov = campo<QComboBox>(w, u"cmbDomProv"_s);
        prov->setCurrentIndex(prov->findText(u"PROVINCIA DI MILANO"_s));
        w.cmdOK_Click();
        QCOMPARE(a.valore(u"SELECT P_DomPROV FROM Domande"_s).toString(), u"015"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void failedSaveLeavesBothRows() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a) && sezioneCompleta(a, u"RXQ"_s));
        // The trigger aborts every update of a party row. The save then reports that the section
        // was not changed, and Domande keeps '12' as well, so neither row takes a partial write.
        QVERIFY(a.db.exec(u"CREATE TRIGGER rifiuta BEFORE UPDATE ON SchedePromotoriSostenitori BEGIN "
                          u"SELECT RAISE(ABORT, 'rifiutato'); END"_s));
        frmSoggettiPromotori w(a.stato, a.servizi);
        campo<QLineEdit>(w, u"txtDomPrece"_s)->setText(u"55"_s);
        campo<QLineEdit>(w, u"txEmail"_s)->setText(u"altro@primo.it"_s);
        a.ui.expectBoxContaining(u"I dati della sezione non sono stati modificati."_s, TitoloPromotori,
                                 ui::Answer::Ok);
        w.cmdOK_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(a.valore(u"SELECT P_DomPrece FROM Domande"_s).toString(), u"12"_s);
        QCOMPARE(a.valore(u"SELECT Email FROM SchedePromotoriSostenitori"_s).toString(), u"mio@primo.it"_s);
    }

    // The panel shown for one party is never stored on another: when another workstation moved
    // the promoter mark meanwhile, "Ok" refuses and offers to read again.
    void panelIsSavedOnItsOwnPartyOnly() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a) && sezioneCompleta(a, u"RXQ"_s));
        QVERIFY(parte(a, 7, 40000, false));
        frmSoggettiPromotori w(a.stato, a.servizi);
        campo<QLineEdit>(w, u"txEmail"_s)->setText(u"pannello@primo.it"_s);
        // Moves the mark behind the dialog's back: the comparison gives 1 for P-40000 and 0 for
        // others, times -1, so P-40000 becomes -1 and P-1 becomes 0.
        QVERIFY(a.db.exec(u"UPDATE SchedePromotoriSostenitori SET Promotore = (Operatore = 40000) * -1"_s));
        // Answering No to the offer to read again leaves both rows untouched and the panel text as
        // edited.
        a.ui.expectBoxContaining(u"non è più il Soggetto Promotore"_s, TitoloPromotori, ui::Answer::No);
        w.cmdOK_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(
            a.valore(u"SELECT IFNULL(Email, '') FROM SchedePromotoriSostenitori WHERE Operatore = 40000"_s)
                .toString(),
            QString());
        QCOMPARE(a.valore(u"SELECT Email FROM SchedePromotoriSostenitori WHERE Operatore = 1"_s).toString(),
                 u"mio@primo.it"_s);
        QCOMPARE(campo<QLineEdit>(w, u"txEmail"_s)->text(), u"pannello@primo.it"_s);
    }

    // The panel and the reading its save compares with come from one read: what another
    // workstation stores while the panel loads is never written over by an older value.
    void changeStoredAtTheLoadIsKept() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a) && sezioneCompleta(a, u"RXQ"_s));
        // b writes a new address to P-1's row each time it is called, numbering its values, so
        // ultimo() is the last one written.
        AltraPostazione b(a.db,
                          u"UPDATE SchedePromotoriSostenitori SET Email=? WHERE NumDoma=7 AND Operatore=1"_s,
                          [](int n) { return db::Value(u"b%1@b.it"_s.arg(n)); });
        std::unique_ptr<frmSoggettiPromotori> w;
        {
            // The seam exists only inside these braces, so only the reads made while the dialog is
            // constructed trigger b.
            ScritturaAllaLettura seam(a.de.CorsiDB(), "SchedePromotoriSostenitori", "Email", std::ref(b));
            w = std::make_unique<frmSoggettiPromotori>(a.stato, a.servizi);
        }
        QVERIFY(!b.ultimo().isNull());
        // Only the reference changes; the saved address must equal b's last value, so the save did
        // not write back an address read before b stored its own.
        campo<QLineEdit>(*w, u"txRiferimento"_s)->setText(u"VERDI"_s);
        w->cmdOK_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(
            a.valore(u"SELECT Riferimento FROM SchedePromotoriSostenitori WHERE Operatore=1"_s).toString(),
            u"VERDI"_s);
        QCOMPARE(a.valore(u"SELECT Email FROM SchedePromotoriSostenitori WHERE Operatore=1"_s).toString(),
                 b.ultimo().toString());
    }

    // A transmitted application takes no parties from another one.
    void importIntoTransmittedIsRefused() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a));
        // Application 8 belongs to a different owner from the group B one in
        // importCopiesAllRowsOrNone; the import goes from 8 into 7, which is marked transmitted.
        QVERIFY(a.db.insert(u"Domande", {{u"NumDoma", 8}, {u"GrupOpe", u"A"}, {u"Operatore", 123}}));
        QVERIFY(parte(a, 8, 1, true));
        QVERIFY(a.db.exec(u"UPDATE Domande SET DomandaTrasmessa = -1 WHERE NumDoma = 7"_s));
        QVERIFY(!applicant::ImportaPromotori(a.de.CorsiDB(), 8, 7).ok());
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM SchedePromotoriSostenitori WHERE NumDoma=7"_s).toInt(), 0);
    }

    void removeAsksFirst() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a) && sezioneCompleta(a, u"RXQ"_s));
        frmSoggettiPromotori w(a.stato, a.servizi);
        const QString domanda = u"Sei sicuro di voler rimuovere il Soggetto selezionato?"_s;
        // No keeps the row; the second call, answered Yes, deletes it.
        a.ui.expectBox(domanda, TitoloPromotori, ui::Answer::No, ui::Buttons::YesNo, ui::Icon::Information);
        w.cmdRimuovi_Click();
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM SchedePromotoriSostenitori"_s).toInt(), 1);
        a.ui.expectBox(domanda, TitoloPromotori, ui::Answer::Yes);
        w.cmdRimuovi_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM SchedePromotoriSostenitori"_s).toInt(), 0);
        // The block empties on screen; the row keeps its values.
        QVERIFY(!campo<QGroupBox>(w, u"fDomandaPrecedente"_s)->isEnabled());
        QVERIFY(campo<QLineEdit>(w, u"txtDomPrece"_s)->text().isEmpty());
        QCOMPARE(a.valore(u"SELECT P_DomPrece FROM Domande"_s).toString(), u"12"_s);
    }

    void dayAndMonthGetTwoDigits() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a) && parte(a, 7, 1, false));
        frmSoggettiPromotori w(a.stato, a.servizi);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* gg = campo<QLineEdit>(w, u"txtGGPrece"_s);
        gg->setFocus();
        QTest::keyClicks(gg, u"5"_s);
        // Moving the focus away formats the single digit typed into the day box as "05".
        campo<QLineEdit>(w, u"txtMMPrece"_s)->setFocus(Qt::TabFocusReason);
        QCOMPARE(gg->text(), u"05"_s);
        // Enter in a box runs no command (no picker opens).
        QTest::keyClick(campo<QLineEdit>(w, u"txtDomPrece"_s), Qt::Key_Return);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // --- Import from an earlier application

    void importCopiesAllRowsOrNone() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a));
        QVERIFY(a.db.insert(u"Domande", {{u"NumDoma", 8}, {u"GrupOpe", u"A"}, {u"Operatore", 123}}));
        QVERIFY(a.db.insert(u"Domande", {{u"NumDoma", 9}, {u"GrupOpe", u"B"}, {u"Operatore", 5}}));
        QVERIFY(a.db.insert(u"Domande", {{u"NumDoma", 10}, {u"GrupOpe", u"A"}, {u"Operatore", 123}}));
        QVERIFY(parte(a, 8, 1, true,
                      {{u"Corrispondenza"_s, 2}, {u"Email"_s, u"e@x.it"_s}, {u"Riferimento"_s, u"R"_s}}));
        QVERIFY(parte(a, 8, 40000, false));
        QVERIFY(parte(a, 9, 1, false));
        db::Connection& c = a.de.CorsiDB();
        // Application 9 has another owner and 10 has no parties, so only 8 is offered as a source.
        QCOMPARE(applicant::DomandeConSoggetti(c, 7, u"A"_s, 123), QList<qint32>{8});

        // The trigger refuses only the P-40000 row for application 7. The failed import must leave
        // no rows at all for 7, including P-1's, so the copy is all or nothing.
        QVERIFY(
            a.db.exec(u"CREATE TRIGGER rifiuta BEFORE INSERT ON SchedePromotoriSostenitori "
                      u"WHEN NEW.NumDoma=7 AND NEW.Operatore=40000 BEGIN SELECT RAISE(ABORT, 'no'); END"_s));
        QVERIFY(!applicant::ImportaPromotori(c, 8, 7).ok());
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM SchedePromotoriSostenitori WHERE NumDoma=7"_s).toInt(), 0);
        QVERIFY(a.db.exec(u"DROP TRIGGER rifiuta"_s));
        QVERIFY(applicant::ImportaPromotori(c, 8, 7).ok());
        // The copy keeps the promoter flag (stored -1), correspondence, address and reference, and
        // leaves empty fields empty.
        QCOMPARE(
            a.valore(
                 u"SELECT GROUP_CONCAT(Operatore || ':' || Promotore || ':' || IFNULL(Corrispondenza, '') "
                 u"|| ':' || IFNULL(Email, '') || ':' || IFNULL(Riferimento, ''), ',') FROM "
                 u"(SELECT * FROM SchedePromotoriSostenitori WHERE NumDoma=7 ORDER BY Operatore)"_s)
                .toString(),
            u"1:-1:2:e@x.it:R,40000:0:::"_s);
        // The source application keeps its own two rows.
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM SchedePromotoriSostenitori WHERE NumDoma=8"_s).toInt(), 2);
    }

    void importOfferThenSection() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a));
        QVERIFY(a.db.insert(u"Domande", {{u"NumDoma", 8}, {u"GrupOpe", u"A"}, {u"Operatore", 123}}));
        QVERIFY(parte(a, 8, 1, true) && parte(a, 8, 40000, false));
        const QString offerta =
            u"Il Soggetto Attuatore ha già compilato altre domande, si desidera importare l "
            u"'elenco dei Soggetti Promotori / Sostenitori da una di esse ?"_s;
        // Yes, then "Seleziona scheda": the parties are copied and the section opens on them.
        int righe = -1;
        a.ui.expectBox(offerta, TitoloPromotori, ui::Answer::Yes, ui::Buttons::YesNo, ui::Icon::Information);
        // If the list of earlier applications does not hold exactly "Domanda n. 8" with two
        // parties, the handler rejects, the section never opens and righe stays -1.
        a.ui.onModal(u"frmElencoSchedePrecedenti"_s, [&](QDialog* d) {
            auto* e = static_cast<applicant::frmElencoSchedePrecedenti*>(d);
            if (e->lstDomande()->count() != 1 || e->lstDomande()->item(0)->text() != u"Domanda n. 8" ||
                e->griglia()->model()->rowCount() != 2)
                return int(QDialog::Rejected);
            e->cmdSeleziona_Click();
            return testsupport::ScriptedUi::OwnResult;
        });
        a.ui.onModal(u"frmSoggettiPromotori"_s, [&](QDialog* d) {
            righe = static_cast<frmSoggettiPromotori*>(d)->griglia()->model()->rowCount();
            return int(QDialog::Accepted);
        });
        applicant::ApriSezioneSoggetti(a.stato, a.servizi, nullptr);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(righe, 2);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM SchedePromotoriSostenitori WHERE NumDoma=7"_s).toInt(), 2);

        // Now the application has parties: straight to the section.
        a.ui.onModal(u"frmSoggettiPromotori"_s, [](QDialog*) { return int(QDialog::Accepted); });
        applicant::ApriSezioneSoggetti(a.stato, a.servizi, nullptr);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void importDeclinedOrCancelledCopiesNothing() {
        AmbienteDomanda a;
        QVERIFY(a.ok && registroPromotori(a));
        QVERIFY(a.db.insert(u"Domande", {{u"NumDoma", 8}, {u"GrupOpe", u"A"}, {u"Operatore", 123}}));
        QVERIFY(parte(a, 8, 1, true));
        // No: the section opens without copying anything.
        a.ui.expectBoxContaining(u"si desidera importare"_s, TitoloPromotori, ui::Answer::No);
        a.ui.onModal(u"frmSoggettiPromotori"_s, [](QDialog*) { return int(QDialog::Accepted); });
        applicant::ApriSezioneSoggetti(a.stato, a.servizi, nullptr);
        a.ui.expectBoxContaining(u"si desidera importare"_s, TitoloPromotori, ui::Answer::Yes);
        // Yes followed by Annulla still opens the section with no rows copied.
        a.ui.onModal(u"frmElencoSchedePrecedenti"_s, [](QDialog* d) {
            static_cast<applicant::frmElencoSchedePrecedenti*>(d)->cmdAnnulla_Click();
            return testsupport::ScriptedUi::OwnResult;
        });
        a.ui.onModal(u"frmSoggettiPromotori"_s, [](QDialog*) { return int(QDialog::Accepted); });
        applicant::ApriSezioneSoggetti(a.stato, a.servizi, nullptr);
        // Closed without either button: nothing further opens.
        a.ui.expectBoxContaining(u"si desidera importare"_s, TitoloPromotori, ui::Answer::Yes);
        // Rejecting the list without either button opens nothing more; no section handler is
        // queued, so allDone would report it if it opened.
        a.ui.onModal(u"frmElencoSchedePrecedenti"_s, [](QDialog*) { return int(QDialog::Rejected); });
        applicant::ApriSezioneSoggetti(a.stato, a.servizi, nullptr);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM SchedePromotoriSostenitori WHERE NumDoma=7"_s).toInt(), 0);
    }
};
QD_TEST(TestSoggettiPromotori)

#include "tst_soggettipromotori.moc"
