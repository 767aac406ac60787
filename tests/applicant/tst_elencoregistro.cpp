/*
 * Tests the two registry pickers built on ElencoRegistro: frmElencoAziende over the Operatori
 * table and frmElencoOperatori over PromotoriSostenitori_Oper. riempi seeds either table from the
 * same six Registro rows, elenco builds the matching picker, and gruppiElencati reads back the
 * group column so filters can be compared as lists. The tests drive the group options, the name,
 * tax-code and VAT searches, and confirm and cancel. ScriptedUi answers each message box the tests
 * expect.
 */
#include "AmbienteDomanda.h"
#include "TestRegistry.h"
#include "applicant/ElencoRegistro.h"
#include "platform/ui/DataGrid.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace Qt::StringLiterals;
using applicant::frmElencoAziende;
using applicant::frmElencoOperatori;

namespace {

// One registry entry: group, operator code, name and tax code, held as UTF-16 literals that riempi
// turns into QString.
struct Riga {
    const char16_t* gruppo;
    int codice;
    const char16_t* nome;
    const char16_t* codFisc;
};
// In registry order (group, code).
const Riga Registro[] = {
    {u"A", 1, u"ALFA FORMAZIONE", u"AAA111"},   {u"B", 2, u"L'ARCA SOCIETA'", u"BBB'22"},
    {u"B", 3, u"BETA SERVIZI", u"BBB333"},      {u"C", 40000, u"L'ARCA DUE", u"CCC444"},
    {u"F", 5, u"EFFE ASSOCIAZIONE", u"FFF555"}, {u"G", 6, u"GAMMA ALTRO", u"GGG666"},
};

// Inserts the Registro rows into the given table and returns false once an insert fails, skipping
// the rest.
bool riempi(AmbienteDomanda& a, const QString& tabella) {
    bool ok = true;
    // The array is already in group and code order, so grid row indices match it. Row 1 is B-2 and
    // row 3 is C-40000, the rows the confirm tests pick.
    for (const Riga& r : Registro) {
        testsupport::TestDb::Row riga{{u"GrupOpe", QString::fromUtf16(r.gruppo)},
                                      {u"Operatore", r.codice},
                                      {u"Denominazione", QString::fromUtf16(r.nome)},
                                      {u"CodFisc", QString::fromUtf16(r.codFisc)}};
        ok = ok && a.db.insert(tabella, riga);
    }
    return ok;
}

// The company picker or the party picker over the registry.
std::unique_ptr<applicant::ElencoRegistro> elenco(AmbienteDomanda& a, bool aziende) {
    // Returned through the shared base class so one test body can drive either picker.
    if (aziende)
        return std::make_unique<frmElencoAziende>(a.stato, a.servizi);
    return std::make_unique<frmElencoOperatori>(a.stato, a.servizi);
}

// Reads column 0, the group, of every row the grid's model currently holds, in display order.
QStringList gruppiElencati(applicant::ElencoRegistro& p) {
    QStringList out;
    for (int r = 0; r < p.griglia()->model()->rowCount(); ++r)
        out << p.griglia()->model()->text(r, 0);
    return out;
}

} // namespace

class TestElencoRegistro : public QObject {
    Q_OBJECT
private slots:
    void groupFilters_data() {
        QTest::addColumn<bool>("aziende");
        QTest::addColumn<QString>("opzione");
        QTest::addColumn<QStringList>("attesi");
        const QStringList tutti{u"A"_s, u"B"_s, u"B"_s, u"C"_s, u"F"_s, u"G"_s};
        QTest::newRow("parties: Tutti lists every group") << false << u"Tutti"_s << tutti;
        QTest::newRow("parties: F") << false << u"F"_s << QStringList{u"F"_s};
        QTest::newRow("parties: B") << false << u"B"_s << QStringList{u"B"_s, u"B"_s};
        QTest::newRow("companies: Tutti is A to D")
            << true << u"Tutti"_s << QStringList{u"A"_s, u"B"_s, u"B"_s, u"C"_s};
        QTest::newRow("companies: C") << true << u"C"_s << QStringList{u"C"_s};
    }
    // Each picker opens with Tutti checked; clicking an option button refilters the grid. For
    // companies, Tutti covers only groups A to D, so F and G drop out.
    void groupFilters() {
        QFETCH(bool, aziende);
        QFETCH(QString, opzione);
        QFETCH(QStringList, attesi);
        AmbienteDomanda a;
        QVERIFY(a.ok && riempi(a, aziende ? u"Operatori"_s : u"PromotoriSostenitori_Oper"_s));
        const std::unique_ptr<applicant::ElencoRegistro> p = elenco(a, aziende);
        QVERIFY(p->opzione(u"Tutti"_s)->isChecked());
        p->opzione(opzione)->click();
        QCOMPARE(gruppiElencati(*p), attesi);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // For companies, option F does not refilter: the grid keeps the two B rows from the previous
    // filter.
    void companyOptionFKeepsTheList() {
        AmbienteDomanda a;
        QVERIFY(a.ok && riempi(a, u"Operatori"_s));
        frmElencoAziende p(a.stato, a.servizi);
        p.Filtra(u"B"_s);
        p.Filtra(u"F"_s);
        QCOMPARE(gruppiElencati(p), (QStringList{u"B"_s, u"B"_s}));
    }

    // Runs for both pickers. 'L'ARCA' matches B-2 and then C-40000, moving forward from the
    // current row; the apostrophe in the search text and in the tax code must not break the
    // lookup.
    void forwardSearchWithApostrophe() {
        for (bool aziende : {false, true}) {
            AmbienteDomanda a;
            QVERIFY(a.ok && riempi(a, aziende ? u"Operatori"_s : u"PromotoriSostenitori_Oper"_s));
            const std::unique_ptr<applicant::ElencoRegistro> p = elenco(a, aziende);
            p->txtRicOper()->setText(u"L'ARCA"_s);
            p->cmdCerca_Click();
            QCOMPARE(p->griglia()->columnText(1), u"2"_s);
            p->cmdCerca_Click(); // the next match
            QCOMPARE(p->griglia()->columnText(1), u"40000"_s);
            // None after it: reported, and the row stays.
            a.ui.expectBox(u"Nessun Operatore trovato."_s, u"Ricerca Operatore"_s, ui::Answer::Ok,
                           ui::Buttons::Ok, ui::Icon::Exclamation);
            p->cmdCerca_Click();
            QCOMPARE(p->griglia()->columnText(1), u"40000"_s);
            // The exact tax code, apostrophe included, found from the top.
            p->griglia()->model()->setCurrentRow(0);
            p->txtRicCod()->setText(u"BBB'22"_s);
            p->txtRicCod_Invio();
            QCOMPARE(p->griglia()->columnText(1), u"2"_s);
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        }
    }

    // A blank name search is where the pickers differ: the party picker stays on row 0, while the
    // company picker moves on.
    void blankSearchOnlyInCompanyPicker() {
        AmbienteDomanda a;
        QVERIFY(a.ok && riempi(a, u"PromotoriSostenitori_Oper"_s) && riempi(a, u"Operatori"_s));
        {
            frmElencoOperatori p(a.stato, a.servizi);
            p.txtRicOper()->setText(u"   "_s);
            p.cmdCerca_Click();
            QCOMPARE(p.griglia()->row(), 0);
            // The tax-code button finds a part of the code.
            p.txtRicCod()->setText(u"333"_s);
            p.cmdCercaCod_Click();
            QCOMPARE(p.griglia()->columnText(1), u"3"_s);
        }
        {
            frmElencoAziende p(a.stato, a.servizi);
            p.txtRicOper()->setText(QString());
            p.cmdCerca_Click();
            QCOMPARE(p.griglia()->row(), 1); // the next row with a name
            // Queued before the partial tax-code search, which is the one that reports no match in
            // the company picker.
            a.ui.expectBox(u"Nessun Operatore trovato."_s, u"Ricerca Operatore"_s, ui::Answer::Ok);
            p.txtRicCod()->setText(u"333"_s); // the whole code is needed
            p.cmdCercaCod_Click();
            QCOMPARE(p.griglia()->row(), 1);
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // No row has group D, so filtering on it empties both grids. The company picker answers both
    // search and confirm with the same empty-grid warning. The party picker reports no match on a
    // tax-code search and asks for a choice on confirm. Neither sets its output fields.
    void emptyListsAndRegistry() {
        AmbienteDomanda a;
        QVERIFY(a.ok && riempi(a, u"Operatori"_s));
        {
            // The party table filled here also serves the second block.
            QVERIFY(riempi(a, u"PromotoriSostenitori_Oper"_s));
            frmElencoAziende p(a.stato, a.servizi);
            p.Filtra(u"D"_s);
            const QString nessuna = u"Nessuna azienda presente in griglia.\r\n\r\nE' opportuno verificare i "
                                    u"criteri di ricerca inseriti "
                                    u"o effettuare lo scarico delle aziende tramite la funzione 'Aggiorna "
                                    u"base dati' -> 'Aggiorna "
                                    u"aziende interessate'."_s;
            a.ui.expectBox(nessuna, u"Elenco Aziende"_s, ui::Answer::Ok, ui::Buttons::Ok,
                           ui::Icon::Exclamation);
            p.cmdCerca_Click();
            a.ui.expectBox(nessuna, u"Elenco Aziende"_s, ui::Answer::Ok);
            p.cmdConferma_Click();
            QVERIFY(p.GrupOpeAziendaScelta.isEmpty());
        }
        {
            frmElencoOperatori p(a.stato, a.servizi);
            p.Filtra(u"D"_s);
            a.ui.expectBox(u"Nessun Operatore trovato."_s, u"Ricerca Operatore"_s, ui::Answer::Ok);
            p.txtRicCod_Invio();
            a.ui.expectBox(u"Selezionare un Operatore oppure Uscire"_s, ui::Title::empty(), ui::Answer::Ok,
                           ui::Buttons::Ok, ui::Icon::Exclamation);
            p.cmdConferma_Click();
            QVERIFY(p.GrupOpeToAdd.isEmpty());
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The party table is left empty. Showing the picker warns that no company is available, the
    // dialog ends Rejected, and the outputs stay empty and 0.
    void emptyPartyRegistryClosesThePicker() {
        AmbienteDomanda a;
        QVERIFY(a.ok);
        frmElencoOperatori p(a.stato, a.servizi);
        a.ui.onModal(u"frmElencoOperatori"_s, [](QDialog*) {
            QTest::qWait(20);
            return testsupport::ScriptedUi::OwnResult;
        });
        a.ui.expectBoxContaining(u"NESSUNA AZIENDA DISPONIBILE in base dati."_s,
                                 u"Soggetti Promotori/Attuatori"_s, ui::Answer::Ok);
        QCOMPARE(a.ui.showModal(&p), int(QDialog::Rejected));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(p.GrupOpeToAdd.isEmpty());
        QCOMPARE(p.OperatoreToAdd, 0);
    }

    // A SchedePromotoriSostenitori row already holds B-2, so confirming B-2 is refused with a
    // critical box and the dialog stays open. C-40000 is then accepted and its code comes back
    // whole.
    void partyConfirmDuplicateAndCancel() {
        AmbienteDomanda a;
        QVERIFY(a.ok && riempi(a, u"PromotoriSostenitori_Oper"_s));
        QVERIFY(a.db.insert(u"SchedePromotoriSostenitori",
                            {{u"NumDoma", 7}, {u"GrupOpe", u"B"}, {u"Operatore", 2}, {u"Promotore", false}}));
        {
            frmElencoOperatori p(a.stato, a.servizi);
            p.griglia()->model()->setCurrentRow(1); // B-2, already listed
            a.ui.expectBox(u"L'operatore è già stata selezionato per la domanda in compilazione."_s,
                           u"Selezione operatore"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
            p.cmdConferma_Click();
            QVERIFY(p.GrupOpeToAdd.isEmpty());
            QCOMPARE(p.OperatoreToAdd, 0);
            QCOMPARE(p.result(), int(QDialog::Rejected)); // still open
            p.griglia()->model()->setCurrentRow(3);       // C-40000: a code above 16 bits
            p.cmdConferma_Click();
            QCOMPARE(p.result(), int(QDialog::Accepted));
            QCOMPARE(p.GrupOpeToAdd, u"C"_s);
            QCOMPARE(p.OperatoreToAdd, 40000);
        }
        {
            frmElencoOperatori p(a.stato, a.servizi);
            p.cmdAnnulla_Click();
            QVERIFY(p.GrupOpeToAdd.isEmpty());
            QCOMPARE(p.OperatoreToAdd, 0);
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The letter is rejected with a warning and left out, so the digits typed before and after it
    // form the eleven-digit number. Enter then runs the search and lands on code 3, whose
    // PartitaIVA was set above.
    void companyVatNumberSearch() {
        AmbienteDomanda a;
        QVERIFY(a.ok && riempi(a, u"Operatori"_s));
        QVERIFY(a.db.exec(u"UPDATE Operatori SET PartitaIVA='01234567890' WHERE Operatore=3"_s));
        frmElencoAziende p(a.stato, a.servizi);
        QLineEdit* iva = p.txtRicPartitaIVA();
        a.ui.expectBox(u"Carattere non numerico"_s, u"Campo Numerico"_s, ui::Answer::Ok);
        QTest::keyClicks(iva, u"0123456789a0"_s);
        QCOMPARE(iva->text(), u"01234567890"_s);
        QTest::keyClick(iva, Qt::Key_Return);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(p.griglia()->columnText(1), u"3"_s);
        QCOMPARE(p.result(), int(QDialog::Rejected)); // Enter searches, it does not close
    }

    // With ChiamanteSelezione set to frmComposizioneATS, the help context is 2500. Confirming row
    // 3 hands back group C, the code as text, and the name and tax code at positions 0 and 2 of
    // DatiAziendaScelta.
    void companyConfirmHandsBackTheRow() {
        AmbienteDomanda a;
        QVERIFY(a.ok && riempi(a, u"Operatori"_s));
        a.stato.ChiamanteSelezione = u"frmComposizioneATS"_s;
        frmElencoAziende p(a.stato, a.servizi);
        QCOMPARE(p.contestoAiuto(), 2500);
        p.griglia()->model()->setCurrentRow(3);
        p.cmdConferma_Click();
        QCOMPARE(p.result(), int(QDialog::Accepted));
        QCOMPARE(p.GrupOpeAziendaScelta, u"C"_s);
        QCOMPARE(p.OperatoreAziendaScelta, u"40000"_s);
        QCOMPARE(p.DatiAziendaScelta.value(0), u"L'ARCA DUE"_s);
        QCOMPARE(p.DatiAziendaScelta.value(2), u"CCC444"_s);
    }
};
QD_TEST(TestElencoRegistro)

#include "tst_elencoregistro.moc"
