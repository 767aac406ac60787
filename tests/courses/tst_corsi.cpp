#include "AmbienteCorsi.h"
#include "SchedaCorsiProva.h"
#include "SommaNegata.h"
#include "TestRegistry.h"
#include "UiConSonda.h"
#include "courses/Corsi.h"
#include "courses/CorsiSchede.h"
#include "courses/ElencoCorsi.h"
#include "platform/db/Connection.h"
#include "platform/db/Guarded.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskedDateEdit.h"
#include "platform/ui/PictureButton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using courses::Corsi;
using courses::Edizione;

namespace {

// Enabled states of First, Previous, Next, Last, Go.
QString navigazione(const Corsi& w) {
    QString out;
    for (const QString& n : {u"cmdFirst"_s, u"cmdPrevious"_s, u"cmdNext"_s, u"cmdLast"_s, u"cmdVai"_s})
        out += w.findChild<ui::PictureButton*>(n)->isEnabled() ? u'1' : u'0';
    return out;
}

bool abilitato(const Corsi& w, const QString& nome) {
    auto* c = w.findChild<QWidget*>(nome);
    if (!c)
        qWarning("missing control %s", qPrintable(nome));
    return c && c->isEnabled();
}

// The edition as the controls give it back: the code descriptions are read, never written.
Edizione senzaDescrizioni(Edizione e) {
    e.desAsse.clear();
    e.desMisura.clear();
    e.desAzione.clear();
    e.desDest.clear();
    return e;
}

const QString kNessuno = u" Nessun intervento \r\n Vuoi inserirne uno ? "_s;

} // namespace

class TestCorsi : public QObject {
    Q_OBJECT

private slots:
    // The frame: header from the context, thirteen toolbar buttons, six tabs, the lowest code
    // loaded.
    void layout() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        QCOMPARE(w.windowTitle(), u"Sezione 2 - Caratteristiche dell'edizione dell'intervento"_s);
        QCOMPARE(w.findChild<QLabel*>(u"lblProposta"_s)->text(), u"7"_s);
        QCOMPARE(w.findChild<QLabel*>(u"lblCompo"_s)->text(), u"1"_s);
        QCOMPARE(w.findChild<QLabel*>(u"lblCorso"_s)->text(), u"0001"_s);
        QCOMPARE(w.findChild<QLabel*>(u"lblDenCorso"_s)->text(), u"PRIMA"_s);
        QCOMPARE(w.findChildren<ui::PictureButton*>(QString(), Qt::FindDirectChildrenOnly).size(), 13);
        auto* tab = w.findChild<QTabWidget*>(u"SSTab1"_s);
        QStringList titoli;
        for (int i = 0; i < tab->count(); ++i)
            titoli << tab->tabText(i);
        QCOMPARE(titoli, (QStringList{u"Sez. 2.1"_s, u"Sez. 2.1"_s, u"Sez. 2.1"_s, u"Sez. 2.2"_s,
                                      u"Sez. 2.3"_s, u"Sez. 2.4"_s}));
        QVERIFY(w.findChild<ui::PictureButton*>(u"cmdTest"_s)->isHidden());
        // A stored edition: save and exit are offered; the commands not built yet look disabled.
        QVERIFY(abilitato(w, u"cmdSalva"_s));
        QVERIFY(abilitato(w, u"cmdEsci"_s));
        QVERIFY(!abilitato(w, u"cmdDuplica"_s));
        QCOMPARE(w.ContestoAiuto(), 6000);
        // Fields a stored edition keeps fixed; the counts stay open.
        for (const QString& n :
             {u"txtDenCorso"_s, u"cmbAsse"_s, u"cmbAzione"_s, u"cmbSpeseViaggi"_s, u"cmbCert"_s, u"cmbDest"_s,
              u"cmbFasciaKm"_s, u"txtDurataOre_0"_s, u"txtNumGGviaggio"_s, u"txtNumAll_3"_s})
            QVERIFY2(!abilitato(w, n), qPrintable(n));
        for (const QString& n : {u"txtNumAll_0"_s, u"txtNumAll_1"_s, u"cmbMacrocorso"_s, u"chkPreSI"_s,
                                 u"FraPrec"_s, u"txtDenSottotitolo"_s})
            QVERIFY2(abilitato(w, n), qPrintable(n));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));

        a.stato.Debug = true;
        Corsi debug(a.stato, a.servizi);
        QVERIFY(!debug.findChild<ui::PictureButton*>(u"cmdTest"_s)->isHidden());
    }

    // First, middle, last and single states; every move writes the shown edition and loads the
    // next one by code.
    void navigationStates() {
        AmbienteCorsi a;
        a.edizione(1, u"0004"_s, u"QUARTA"_s);
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        QCOMPARE(w.codiciEdizioni(), (QStringList{u"0001"_s, u"0003"_s, u"0004"_s}));
        QCOMPARE(navigazione(w), u"00111"_s);
        w.scheda0()->txtDenSottotitolo->setText(u"CAMBIATO"_s);
        QTest::mouseClick(w.findChild<ui::PictureButton*>(u"cmdNext"_s), Qt::LeftButton);
        QCOMPARE(a.stato.CorsoCorrente, u"0003"_s);
        QCOMPARE(a.stato.FiltroCorso, u"NumDoma=7 AND SedeInteressata=1 AND Corso = '0003'"_s);
        QCOMPARE(navigazione(w), u"11111"_s);
        QCOMPARE(a.valore(u"SELECT DenSottotitolo FROM CorsiProp WHERE Corso='0001'"_s).toString(),
                 u"CAMBIATO"_s);
        w.Naviga(u"Successivo"_s);
        QCOMPARE(w.findChild<QLabel*>(u"lblCorso"_s)->text(), u"0004"_s);
        QCOMPARE(navigazione(w), u"11001"_s);
        w.Naviga(u"Precedente"_s);
        QCOMPARE(a.stato.CorsoCorrente, u"0003"_s);
        w.Naviga(u"Primo"_s);
        QCOMPARE(a.stato.CorsoCorrente, u"0001"_s);
        QCOMPARE(navigazione(w), u"00111"_s);
        w.Naviga(u"Ultimo"_s);
        QCOMPARE(a.stato.CorsoCorrente, u"0004"_s);
        QCOMPARE(w.scheda0()->txtDenCorso->text(), u"QUARTA"_s);

        a.stato.SedeCorrente = u"2"_s;
        Corsi singola(a.stato, a.servizi);
        QCOMPARE(singola.findChild<QLabel*>(u"lblCorso"_s)->text(), u"0002"_s);
        QCOMPARE(navigazione(singola), u"00000"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Go to: the picker lists the site's editions on the shown one; a choice moves there, a
    // cancel leaves everything as it was.
    void goToChosenEdition() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        a.ui.onModal(u"EleCorsi"_s, [](QDialog* d) {
            auto* p = static_cast<courses::ElencoCorsi*>(d);
            [&] {
                QCOMPARE(p->lstAllCorsi()->count(), 2);
                QCOMPARE(p->lstAllCorsi()->currentItem()->text(), u"0001 PRIMA"_s);
            }();
            p->lstAllCorsi()->setCurrentRow(1);
            p->cmdSele2_Click();
            return testsupport::ScriptedUi::OwnResult;
        });
        QTest::mouseClick(w.findChild<ui::PictureButton*>(u"cmdVai"_s), Qt::LeftButton);
        QCOMPARE(a.stato.CorsoCorrente, u"0003"_s);
        QCOMPARE(navigazione(w), u"11001"_s);

        w.scheda0()->txtDenSottotitolo->setText(u"NON SCRITTO"_s);
        a.ui.onModal(u"EleCorsi"_s, [](QDialog*) { return int(QDialog::Rejected); });
        QTest::mouseClick(w.findChild<ui::PictureButton*>(u"cmdVai"_s), Qt::LeftButton);
        QCOMPARE(a.stato.CorsoCorrente, u"0003"_s);
        QCOMPARE(a.valore(u"SELECT DenSottotitolo FROM CorsiProp WHERE Corso='0003'"_s).toString(),
                 u"SOTTO"_s);

        // A code gone meanwhile: the search stops at the end and the shown edition stays.
        w.setCorsoScelto(u"0009"_s);
        w.Naviga(u"Vai"_s);
        QCOMPARE(a.stato.CorsoCorrente, u"0003"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A site without editions: an empty sheet with its inputs locked, the question asked once.
    void emptySheetAsksOnce() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        a.stato.SedeCorrente = u"3"_s;
        Corsi w(a.stato, a.servizi);
        QVERIFY(w.SchedaVuota());
        QVERIFY(!w.EdizioneRegistrata());
        QCOMPARE(w.findChild<QLabel*>(u"lblCorso"_s)->text(), u" ---- "_s);
        QCOMPARE(navigazione(w), u"00000"_s);
        for (const QString& n :
             {u"cmbMacrocorso"_s, u"txtDenCorso"_s, u"cmbAsse"_s, u"txtNumAll_0"_s, u"CmdModSpesa"_s,
              u"CmdInsPartner"_s, u"CmdCancSoggetto"_s, u"cmdSalva"_s, u"cmdElimina"_s, u"cmdStampa"_s})
            QVERIFY2(!abilitato(w, n), qPrintable(n));
        for (const QString& n :
             {u"grdSpese"_s, u"GrdPartnerEstero"_s, u"GrdSoggetti"_s, u"cmdEsci"_s, u"cmdAiuto"_s})
            QVERIFY2(abilitato(w, n), qPrintable(n));
        a.ui.expectBox(kNessuno, u"Interventi proposti"_s, ui::Answer::No, ui::Buttons::YesNo,
                       ui::Icon::Information);
        w.Form_Activate();
        w.Form_Activate();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.ui.shownBoxes().size(), 1);
    }

    // The expense lines are computed and their edit command does nothing: on a sheet open to
    // changes the expense frame is enabled, its command is not.
    void expenseEditStaysDisabled_data() {
        QTest::addColumn<QString>("sede");
        QTest::addColumn<bool>("nuova");
        QTest::newRow("stored edition") << u"1"_s << false;
        QTest::newRow("new edition beside stored ones") << u"1"_s << true;
        QTest::newRow("new edition on an empty site") << u"3"_s << true;
    }
    void expenseEditStaysDisabled() {
        QFETCH(QString, sede);
        QFETCH(bool, nuova);
        AmbienteCorsi a;
        QVERIFY(a.ok);
        a.stato.SedeCorrente = sede;
        Corsi w(a.stato, a.servizi);
        // An empty site offers a new edition; on the others the user asks for one.
        if (w.SchedaVuota())
            a.ui.expectBox(kNessuno, u"Interventi proposti"_s, ui::Answer::Yes);
        w.Form_Activate();
        if (nuova && !w.NuovaEdizione())
            QTest::mouseClick(pulsante(w, u"cmdInserisci"_s), Qt::LeftButton);
        QCOMPARE(w.NuovaEdizione(), nuova);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The rest of the frame is open: the sheet is one the user may change.
        const QWidget* spese = w.scheda3()->FraSpese;
        QVERIFY(abilitato(w, u"txtNumAll_0"_s));
        for (QLabel* l : spese->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            QVERIFY2(l->isEnabled(), qPrintable(l->text()));
        QVERIFY(abilitato(w, u"grdSpese"_s));
        QVERIFY(!abilitato(w, u"CmdModSpesa"_s));
    }

    // Only the three stored priorities are offered; the uncaptioned boxes, never stored, are hidden.
    void onlyStoredPrioritiesShown() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        QString nascoste;
        for (const auto* c : w.scheda4()->chkPOC)
            nascoste += c->isHidden() ? u'1' : u'0';
        QCOMPARE(nascoste, u"000111"_s);
        QVERIFY(!w.scheda4()->chkPOC[0]->text().isEmpty());
    }

    // A locked application: the warning, a read-only sheet; moving writes nothing, the expense
    // tab runs no save, and no question on an empty site.
    void lockedOpensReadOnly() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        a.stato.DomandaBloccata = true;
        a.ui.expectBox(kBloccata, u"Sezione 3 - Corsi"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Exclamation);
        Corsi w(a.stato, a.servizi);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        for (const QString& n :
             {u"cmdInserisci"_s, u"cmdDuplica"_s, u"cmdElimina"_s, u"cmdSalva"_s, u"cmbMacrocorso"_s,
              u"txtNumAll_0"_s, u"txtNumAll_2"_s, u"chkPreSI"_s, u"lblTotale"_s, u"txtDenSottotitolo"_s,
              u"txtEstremiAccordo"_s, u"chkPOC_0"_s, u"chkGISI"_s, u"chkSLNO"_s, u"CmdInsPartner"_s,
              u"CmdModSpesa"_s, u"txtNumAllSostLing"_s})
            QVERIFY2(!abilitato(w, n), qPrintable(n));
        QVERIFY(abilitato(w, u"cmdEsci"_s));
        QVERIFY(abilitato(w, u"cmdAiuto"_s));
        QCOMPARE(navigazione(w), u"00111"_s);

        w.scheda0()->txtDenSottotitolo->setText(u"NON SCRITTO"_s);
        w.findChild<QTabWidget*>(u"SSTab1"_s)->setCurrentIndex(3);
        w.Naviga(u"Successivo"_s);
        QCOMPARE(a.stato.CorsoCorrente, u"0003"_s);
        QCOMPARE(a.valore(u"SELECT DenSottotitolo FROM CorsiProp WHERE Corso='0001'"_s).toString(),
                 u"SOTTO"_s);
        // Still read-only after the move.
        QVERIFY(!abilitato(w, u"chkPOC_1"_s));
        QVERIFY(!abilitato(w, u"txtNumAll_0"_s));

        a.stato.SedeCorrente = u"3"_s;
        a.ui.expectBox(kBloccata, u"Sezione 3 - Corsi"_s, ui::Answer::Ok);
        Corsi vuota(a.stato, a.servizi);
        vuota.Form_Activate();
        QVERIFY(!abilitato(vuota, u"cmdStampa"_s));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The cascade: an axis empties the action and the key; action A2 gives its key, its
    // recipient types and its one certification.
    void actionCascade() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        a.stato.SedeCorrente = u"3"_s;
        Corsi w(a.stato, a.servizi);
        auto* t0 = w.scheda0();
        auto* t1 = w.scheda1();
        t0->cmbAsse->setCurrentIndex(1);
        QCOMPARE(t0->cmbMisura->currentIndex(), 0);
        QCOMPARE(t0->cmbMisura->count(), 2);
        QCOMPARE(t0->cmbAzione->count(), 4);
        QCOMPARE(w.ChiaveAzione(), QString());
        t0->cmbMisura->setCurrentIndex(1);
        t0->cmbAzione->setCurrentIndex(t0->cmbAzione->findData(u"02"_s));
        QCOMPARE(t0->cmbAzione->currentText(), u"02  CORSO"_s);
        QCOMPARE(w.ChiaveAzione(), u"3.10IV.12.03.02"_s);
        QCOMPARE(t1->cmbCert->currentText(), u"2  FREQUENZA E PROFITTO"_s);
        QCOMPARE(t1->cmbCert->currentData().toString(), u"2"_s);
        QCOMPARE(t1->cmbDest->count(), 3);
        QCOMPARE(t1->cmbDest->currentIndex(), 0);
        QCOMPARE(t1->cmbDest->itemText(2), u"8  ADULTI"_s);
        QVERIFY(w.scheda2()->txtNumAllSostLing->isHidden());
        QCOMPARE(w.scheda2()->lblPercorso->text(), u"CORSO FORMAZ. TRANSNAZ."_s);
        // The language-support count belongs to the placement action alone.
        t0->cmbAzione->setCurrentIndex(t0->cmbAzione->findData(u"01"_s));
        QVERIFY(!w.scheda2()->txtNumAllSostLing->isHidden());
        QVERIFY(!w.scheda2()->lblSostLing->isHidden());
        t0->cmbAzione->setCurrentIndex(t0->cmbAzione->findData(u"03"_s));
        QCOMPARE(t1->cmbCert->currentText(), u"12  ATTESTATO DI PARTECIPAZIONE"_s);
        t0->cmbAsse->setCurrentIndex(0);
        QCOMPARE(w.ChiaveAzione(), QString());
        QCOMPARE(t1->cmbDest->count(), 1);
        // The certification list stays as it was when no action is chosen.
        QCOMPARE(t1->cmbCert->currentText(), u"12  ATTESTATO DI PARTECIPAZIONE"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Every loaded column comes back from the controls; the write adds its constants and the
    // total of the expense lines, and a new load shows what was written.
    void writeThenLoadRoundTrip() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        for (auto [spesa, tot] : {std::pair{14, 1000.25}, {28, 134.25}})
            QVERIFY(a.db.insert(u"CorsiPropSpese", {{u"NumDoma", 7},
                                                    {u"PFA", 1},
                                                    {u"SedeInteressata", 1},
                                                    {u"Corso", u"0001"},
                                                    {u"CodCentro", 42},
                                                    {u"CodSpesa", spesa},
                                                    {u"TotaleSpesa", tot}}));
        QVERIFY(a.db.exec(u"UPDATE CorsiProp SET CostoTotale = 1234.5 WHERE Corso = '0001'"_s));
        QVERIFY(a.db.exec(u"UPDATE CorsiProp SET CompoResp = 3, CodQualif = 'X', Percorso = 'N', PFA = 0"_s));
        Corsi w(a.stato, a.servizi);
        QCOMPARE(w.scheda3()->lblTotale->text(), u"1.234,50"_s);
        Edizione attesa = senzaDescrizioni(w.rigaCorrente());
        QCOMPARE(attesa.denCorso, u"PRIMA"_s);
        QCOMPARE(w.edizioneScheda(), attesa);
        QCOMPARE(w.scheda0()->cmbSpeseViaggi->currentText(), u"FR  FRANCIA"_s);
        QCOMPARE(w.scheda0()->cmbMisura->currentText(), u"03  MISURA TRE"_s);
        QCOMPARE(w.scheda1()->cmbDest->currentText(), u"8  ADULTI"_s);
        QCOMPARE(w.scheda2()->mskDataPresentazione->maskedText(), u"03/04/2024"_s);

        w.scheda0()->txtDenSottotitolo->setText(u"NUOVO"_s);
        w.scheda1()->txtNumAll[0]->setText(u"11"_s);
        QCOMPARE(w.scheda1()->txtNumAll[3]->text(), u"12"_s);
        w.scheda4()->chkPOC[1]->setCheckState(Qt::PartiallyChecked);
        w.scheda4()->txtEstremiAccordo->setText(u"ALTRO"_s);
        QCOMPARE(w.AggQuery(), Corsi::Esito::Scritta);
        QVERIFY(!w.NuovaEdizione());
        QCOMPARE(
            a.valore(u"SELECT PFA || '|' || IFNULL(CompoResp, 'null') || '|' || CodQualif || '|' || "
                     u"Percorso || '|' || CostoTotale || '|' || NumAll3 || '|' || chkPOC_1 FROM CorsiProp "
                     u"WHERE Corso = '0001'"_s)
                .toString(),
            u"1|null||S|1234.5|12|0"_s);

        attesa.denSottotitolo = u"NUOVO"_s;
        attesa.numAll = {11, 1, 0, 12};
        attesa.estremiAccordo = u"ALTRO"_s;
        QCOMPARE(senzaDescrizioni(w.rigaCorrente()), attesa);
        Corsi riaperta(a.stato, a.servizi);
        QCOMPARE(riaperta.edizioneScheda(), attesa);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The macrocourse entry is chosen by the exact id: 5 is not 15.
    void macrocourseByExactId() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        QComboBox* m = w.scheda0()->cmbMacrocorso;
        QCOMPARE(m->count(), 3);
        QCOMPARE(m->itemText(1), u"1-1  CUCINA  15"_s);
        QCOMPARE(m->currentText(), u"2-1  MECCANICA  5"_s);
        QCOMPARE(a.stato.IdMacrocorsoCorrente, 5);
        QCOMPARE(w.edizioneScheda().idMacrocorso, 5);
    }

    // Null ordinary columns load as empty, 0 or unchecked, without any question.
    void nullColumnsLoadEmpty() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE CorsiProp SET DenCorso = NULL, NumGGviaggio = NULL, "
                          u"Bando = NULL, idMacrocorso = NULL, CodStato = NULL, "
                          u"DurataAnnOreFAD = NULL WHERE Corso = '0001'"_s));
        Corsi w(a.stato, a.servizi);
        QVERIFY(!w.daChiudere());
        QCOMPARE(w.scheda0()->txtDenCorso->text(), QString());
        QCOMPARE(w.findChild<QLabel*>(u"lblDenCorso"_s)->text(), QString());
        QCOMPARE(w.scheda2()->txtNumGGviaggio->text(), u"0"_s);
        QCOMPARE(w.scheda2()->txtBando->text(), QString());
        QCOMPARE(w.scheda0()->cmbMacrocorso->currentIndex(), 0);
        QCOMPARE(w.scheda0()->cmbSpeseViaggi->currentIndex(), 0);
        // The checks ask for the country: its list is open to be filled; a stored one stays closed.
        QVERIFY(w.scheda0()->cmbSpeseViaggi->isEnabled());
        QVERIFY(!w.scheda0()->cmbFasciaKm->isEnabled());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void brokenEdition_data() {
        QTest::addColumn<bool>("elimina");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }

    // An edition that cannot be read (its row stored but not readable): Yes removes it with all
    // that hangs on it in one go, No keeps it; either way the sheet closes and the program goes
    // on. (A macrocourse that is gone is no such case: the edition shows it as stored.)
    void brokenEdition() {
        QFETCH(bool, elimina);
        AmbienteCorsi a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"DROP VIEW QryCorsi"_s));
        QVERIFY(a.db.exec(u"CREATE VIEW QryCorsi AS SELECT * FROM CorsiProp WHERE Corso <> '0001'"_s));
        a.ui.expectBoxContaining(u"Eliminare il corso?"_s, u"Anomalia del corso"_s,
                                 elimina ? ui::Answer::Yes : ui::Answer::No);
        Corsi w(a.stato, a.servizi);
        QVERIFY(w.daChiudere());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        const int resta = elimina ? 0 : 1;
        for (const QString& t :
             {u"CorsiProp"_s, u"CorsiPartnerEstero"_s, u"SoggettiInteressati"_s, u"CorsiPropSpese"_s})
            QCOMPARE(a.valore(u"SELECT COUNT(*) FROM "_s + t + u" WHERE Corso = '0001'"_s).toInt(), resta);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiProp"_s).toInt(), 2 + resta);
        courses::ApriCorsi(a.stato, a.servizi, nullptr); // not shown: the box comes again
    }

    // The shown edition deleted by another workstation: Yes stores it again under its code; No
    // on a site left without editions shows the empty sheet.
    void rowDeletedElsewhere() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        a.stato.SedeCorrente = u"2"_s;
        Corsi w(a.stato, a.servizi);
        w.scheda0()->txtDenSottotitolo->setText(u"CAMBIATO"_s);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiProp WHERE Corso = '0002'"_s));
        a.ui.expectBoxContaining(u"cancellato da un altro operatore"_s, u"Accesso concorrente"_s,
                                 ui::Answer::Yes);
        a.ui.expectBox(u"Corso reinserito."_s, u"Accesso concorrente"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Information);
        QCOMPARE(w.AggQuery(), Corsi::Esito::Scritta);
        QCOMPARE(a.valore(u"SELECT DenCorso FROM CorsiProp WHERE Corso = '0002' AND SedeInteressata = 2"_s)
                     .toString(),
                 u"SECONDA"_s);

        w.scheda0()->txtDenSottotitolo->setText(u"ANCORA"_s);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiProp WHERE Corso = '0002'"_s));
        a.ui.expectBoxContaining(u"cancellato da un altro operatore"_s, u"Accesso concorrente"_s,
                                 ui::Answer::No);
        QCOMPARE(w.AggQuery(), Corsi::Esito::NonScritta);
        QVERIFY(w.SchedaVuota());
        QCOMPARE(w.findChild<QLabel*>(u"lblCorso"_s)->text(), u" ---- "_s);
        QCOMPARE(navigazione(w), u"00000"_s);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiProp WHERE SedeInteressata = 2"_s).toInt(), 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Another workstation stores a change between this sheet's commit and the end of its save (the
    // wait cursor going off): the save's reading is what it read and wrote, not that change, so the
    // next save with something typed is refused with the changed-elsewhere box and the other change
    // stays; with nothing typed since, nothing is written and nothing asked.
    void changeStoredRightAfterSaveIsKept_data() {
        QTest::addColumn<QString>("altrove");
        QTest::addColumn<QString>("controllo");
        QTest::addColumn<QString>("valoreAltrove");
        QTest::addColumn<QString>("digitato");
        QTest::addColumn<ui::Answer>("risposta");
        const QString bando = u"UPDATE CorsiProp SET Bando = 'DI B' WHERE Corso = '0001'"_s;
        const QString leggiBando = u"SELECT Bando FROM CorsiProp WHERE Corso = '0001'"_s;
        QTest::newRow("untouched field, keep typing")
            << bando << leggiBando << u"DI B"_s << u"A2"_s << ui::Answer::No;
        QTest::newRow("typed field, read again")
            << u"UPDATE CorsiProp SET DenSottotitolo = 'DI B' WHERE Corso = '0001'"_s
            << u"SELECT DenSottotitolo FROM CorsiProp WHERE Corso = '0001'"_s << u"DI B"_s << u"A2"_s
            << ui::Answer::Yes;
        QTest::newRow("expense line") << u"UPDATE CorsiPropSpese SET TotaleSpesa = 7 WHERE Corso = '0001'"_s
                                      << u"SELECT TotaleSpesa FROM CorsiPropSpese WHERE Corso = '0001'"_s
                                      << u"7"_s << u"A2"_s << ui::Answer::No;
        QTest::newRow("nothing typed since")
            << bando << leggiBando << u"DI B"_s << QString() << ui::Answer::No;
    }
    void changeStoredRightAfterSaveIsKept() {
        QFETCH(QString, altrove);
        QFETCH(QString, controllo);
        QFETCH(QString, valoreAltrove);
        QFETCH(QString, digitato);
        QFETCH(ui::Answer, risposta);
        AmbienteCorsi a;
        QVERIFY(a.ok);
        db::Connection b;
        QVERIFY(b.open(a.db.path(), db::Connection::Mode::Shared).ok());
        const QString sottotitolo = u"SELECT DenSottotitolo FROM CorsiProp WHERE Corso = '0001'"_s;
        bool scrittaAltrove = false;
        testsupport::UiConSonda sonda(a.ui, testsupport::Sonde{.fineAttesa = [&] {
                                          if (scrittaAltrove || a.valore(sottotitolo).toString() != u"A1")
                                              return;
                                          scrittaAltrove = true;
                                          QVERIFY(b.execute(altrove).ok());
                                      }});
        a.servizi.ui = &sonda;
        Corsi w(a.stato, a.servizi);
        auto* salva = w.findChild<ui::PictureButton*>(u"cmdSalva"_s);
        w.scheda0()->txtDenSottotitolo->setText(u"A1"_s);
        salva->click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(scrittaAltrove);
        QCOMPARE(a.valore(controllo).toString(), valoreAltrove);

        if (!digitato.isEmpty()) {
            w.scheda0()->txtDenSottotitolo->setText(digitato);
            a.ui.expectBox(db::messageChangedElsewhere() + u"\r\n\r\nRileggere ora i dati?\r\n(No: i dati "
                                                           u"digitati restano a video, non salvati.)"_s,
                           u"Accesso concorrente"_s, risposta, ui::Buttons::YesNo, ui::Icon::Exclamation);
        }
        salva->click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(controllo).toString(), valoreAltrove);
        if (risposta == ui::Answer::No) {
            QCOMPARE(w.scheda0()->txtDenSottotitolo->text(), digitato.isEmpty() ? u"A1"_s : digitato);
            QCOMPARE(a.valore(sottotitolo).toString(), u"A1"_s);
            return;
        }
        // Read again: the sheet shows the stored edition and saves its own change on top of it.
        QCOMPARE(w.scheda0()->txtDenSottotitolo->text(), valoreAltrove);
        w.scheda4()->txtEstremiAccordo->setText(u"DI A"_s);
        salva->click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT EstremiAccordo FROM CorsiProp WHERE Corso = '0001'"_s).toString(),
                 u"DI A"_s);
        QCOMPARE(a.valore(controllo).toString(), valoreAltrove);
    }

    // The expense tab of a stored edition writes nothing: an edition without lines whose code another
    // workstation gave to a new edition meanwhile gets no line of the old one's.
    void expenseTabWritesNothingOnReusedCode() {
        AmbienteCorsi a;
        QVERIFY(a.db.exec(u"DELETE FROM CorsiPropSpese WHERE Corso = '0003'"_s));
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        w.Naviga(u"Successivo"_s);
        QCOMPARE(a.stato.CorsoCorrente, u"0003"_s);
        db::Connection b;
        QVERIFY(b.open(a.db.path(), db::Connection::Mode::Shared).ok());
        bool trovata = false;
        QVERIFY(courses::EliminaEdizione(b, 7, 1, u"0003"_s, trovata).ok());
        Edizione nuova = w.rigaCorrente();
        nuova.corso.clear();
        nuova.idMacrocorso = 15;
        nuova.numAll = {3, 1, 0, 4};
        QVERIFY(courses::InserisciEdizione(b, nuova).ok());
        QCOMPARE(nuova.corso, u"0003"_s);

        w.findChild<QTabWidget*>()->setCurrentIndex(courses::scheda::Preventivo);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.conta(u"CorsiPropSpese"_s, u"Corso = '0003'"_s), 0);
        QCOMPARE(a.valore(u"SELECT idMacrocorso || '/' || NumAll0 FROM CorsiProp WHERE Corso = '0003'"_s)
                     .toString(),
                 u"15/3"_s);
    }

    // "Aggiungi riga" of the partner and subject grids on a stored edition: the dialog's row is added
    // only while the stored edition still holds the macrocourse and the action the sheet read.
    // Deleted, or its code given to a new edition, by another workstation while the dialog was
    // open: nothing is added, the sheet says so and shows what is stored (a changed one once read
    // again).
    void addedRowGoesOnlyToTheEditionRead_data() {
        QTest::addColumn<bool>("partner");
        QTest::addColumn<QString>("altrove"); // "", "elimina", "riusa"
        QTest::addColumn<QString>("avviso");
        QTest::addColumn<int>("righe"); // of edition 0003 afterwards, in the dialog's table
        QTest::addColumn<QString>("mostrato");
        // The save's question, answered Sì.
        const QString cambiato =
            db::messageChangedElsewhere() +
            u"\r\n\r\nRileggere ora i dati?\r\n(No: i dati digitati restano a video, non salvati.)"_s;
        const QString eliminato =
            u"Il corso 0003 è stato eliminato da un'altra postazione, con le sue righe di spesa, i partner "
            u"e i soggetti: i dati a video non sono stati salvati.\r\nViene mostrato un corso ancora "
            u"registrato."_s;
        for (bool partner : {true, false}) {
            const QByteArray n = partner ? "partner" : "subject";
            QTest::newRow(n + ", code given to a new edition")
                << partner << u"riusa"_s << cambiato << 0 << u"0003"_s;
            QTest::newRow(n + ", edition deleted") << partner << u"elimina"_s << eliminato << 0 << u"0001"_s;
            QTest::newRow(n + ", unchanged") << partner << QString() << QString() << 2 << u"0003"_s;
        }
    }
    void addedRowGoesOnlyToTheEditionRead() {
        QFETCH(bool, partner);
        QFETCH(QString, altrove);
        QFETCH(QString, avviso);
        QFETCH(int, righe);
        QFETCH(QString, mostrato);
        AmbienteCorsi a;
        a.ok = a.ok && a.db.insert(u"SpeseViaggi", {{u"CodStato", u"FR"}, {u"DesStato", u"FRANCIA"}});
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        w.Naviga(u"Successivo"_s);
        QCOMPARE(a.stato.CorsoCorrente, u"0003"_s);
        db::Connection b;
        QVERIFY(b.open(a.db.path(), db::Connection::Mode::Shared).ok());
        const Edizione letta = w.rigaCorrente();

        a.ui.onModal(partner ? u"FrmPartnerEstero"_s : u"FrmSoggetti"_s, [&](QDialog* d) {
            // The other workstation acts while the dialog is open.
            bool trovata = false;
            if (!altrove.isEmpty() && !courses::EliminaEdizione(b, 7, 1, u"0003"_s, trovata).ok())
                return int(QDialog::Rejected);
            if (altrove == u"riusa") {
                Edizione nuova = letta;
                nuova.corso.clear();
                nuova.idMacrocorso = 15;
                if (!courses::InserisciEdizione(b, nuova).ok() || nuova.corso != u"0003")
                    return int(QDialog::Rejected);
            }
            const auto scrivi = [d](const QString& nome, const QString& testo) {
                if (auto* c = d->findChild<QComboBox*>(nome))
                    c->setCurrentIndex(c->findText(testo));
                else if (auto* e = d->findChild<QPlainTextEdit*>(nome))
                    e->setPlainText(testo);
                else
                    d->findChild<QLineEdit*>(nome)->setText(testo);
            };
            scrivi(u"txtDenominazione"_s, u"NUOVO"_s);
            scrivi(u"cmbSpeseViaggi"_s, u"FR  FRANCIA"_s);
            scrivi(u"txtCitta"_s, u"LIONE"_s);
            scrivi(u"txtIndirizzo"_s, u"RUE 2"_s);
            if (partner) {
                for (const QString& c : {u"txtPrefTel"_s, u"txtNumTel"_s, u"txtPrefFax"_s, u"txtNumFax"_s})
                    scrivi(c, u"0033"_s);
                scrivi(u"txtEmail"_s, u"c@d.fr"_s);
                scrivi(u"txtPersRif"_s, u"JEAN"_s);
            } else {
                scrivi(u"txtMail"_s, u"c@d.fr"_s);
                scrivi(u"txtAttivitaSvolta"_s, u"ALLOGGIO"_s);
            }
            d->findChild<QAbstractButton*>(u"cmdSalva"_s)->click();
            return testsupport::ScriptedUi::OwnResult;
        });
        const bool domanda = avviso.startsWith(db::messageChangedElsewhere());
        if (!avviso.isEmpty())
            a.ui.expectBox(avviso, u"Accesso concorrente"_s, domanda ? ui::Answer::Yes : ui::Answer::Ok,
                           domanda ? ui::Buttons::YesNo : ui::Buttons::Ok, ui::Icon::Exclamation);
        pulsante(w, partner ? u"CmdInsPartner"_s : u"CmdInsSoggetto"_s)->click();
        const QString tabella = partner ? u"CorsiPartnerEstero"_s : u"SoggettiInteressati"_s;
        QCOMPARE(a.conta(tabella, u"Corso = '0003'"_s), righe);
        QCOMPARE(a.conta(tabella, u"Denominazione = 'NUOVO'"_s), righe > 0 ? 1 : 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.CorsoCorrente, mostrato);
        QCOMPARE(w.findChild<QLabel*>(u"lblCorso"_s)->text(), mostrato);
    }

    // The lines of the edition moved to cannot be read and the user gives up: the grid and the
    // total show nothing of the edition left. Leaving it says the lines were not read and offers
    // to read them again: "No" leaves an unchanged edition writing nothing and keeps a changed
    // one; "Sì" reads them and the move goes on as any other.
    void expenseLinesUnreadAfterFailedLoad() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        QAbstractItemModel* righe = w.scheda3()->grdSpese->view()->model();
        QLabel* totale = w.scheda3()->lblTotale;
        QCOMPARE(righe->rowCount(), 1);
        QCOMPARE(totale->text(), u"100,00"_s);
        // The work table is this connection's own.
        QVERIFY(a.de.CorsiDB()
                    .execute(u"CREATE TEMP TRIGGER illeggibili BEFORE INSERT ON CorsiPropSpeseApp "
                             u"WHEN NEW.Corso = '0003' BEGIN SELECT RAISE(ABORT, 'disco guasto'); END"_s)
                    .ok());
        const auto caricaFallita = [&] {
            a.ui.expectBoxContaining(u"disco guasto"_s, u"AggControl"_s, ui::Answer::Cancel);
        };
        const QString domanda = u"Non è stato possibile leggere le righe di spesa dell'edizione 0003"_s;
        caricaFallita();
        w.Naviga(u"Successivo"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.CorsoCorrente, u"0003"_s);
        QCOMPARE(righe->rowCount(), 0);
        QCOMPARE(totale->text(), QString());

        // Changed: kept on screen, nothing written.
        w.scheda0()->txtDenSottotitolo->setText(u"CAMBIATO"_s);
        a.ui.expectBoxContaining(domanda, u"Interventi proposti"_s, ui::Answer::No);
        w.Naviga(u"Precedente"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.CorsoCorrente, u"0003"_s);
        w.scheda0()->txtDenSottotitolo->setText(u"SOTTO"_s);

        // Unchanged: left, nothing written.
        a.ui.expectBoxContaining(domanda, u"Interventi proposti"_s, ui::Answer::No);
        w.Naviga(u"Precedente"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.CorsoCorrente, u"0001"_s);
        QCOMPARE(righe->rowCount(), 1);
        const QString riga3 = u"SELECT DenSottotitolo || '/' || CostoTotale || '/' || "
                              u"(SELECT COUNT(*) FROM CorsiPropSpese s WHERE s.Corso = '0003') "
                              u"FROM CorsiProp WHERE Corso = '0003'"_s;
        QCOMPARE(a.valore(riga3).toString(), u"SOTTO/0.0/1"_s);

        // Read again when the failure is over: the edition shows its lines and is left as usual.
        caricaFallita();
        w.Naviga(u"Successivo"_s);
        QVERIFY(a.de.CorsiDB().execute(u"DROP TRIGGER illeggibili"_s).ok());
        a.ui.expectBoxContaining(domanda, u"Interventi proposti"_s, ui::Answer::Yes);
        w.Naviga(u"Precedente"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.CorsoCorrente, u"0001"_s);
        QCOMPARE(a.valore(riga3).toString(), u"SOTTO/0.0/1"_s);
    }

    // The lines of the edition moved to are read but its total is not, and the user gives up: the
    // sheet shows nothing of the edition left, and the save does not take the total of that one
    // for this one's. It asks to read the lines again, and then stores this edition's total.
    void totalUnreadAfterMove() {
        AmbienteCorsi a;
        QVERIFY(a.db.exec(u"UPDATE CorsiPropSpese SET TotaleSpesa = 250 WHERE Corso = '0003'"_s));
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        QAbstractItemModel* righe = w.scheda3()->grdSpese->view()->model();
        QLabel* totale = w.scheda3()->lblTotale;
        QCOMPARE(totale->text(), u"100,00"_s);
        {
            testsupport::SommaNegata negata(a.de.CorsiDB());
            a.ui.expectBoxContaining(u"not authorized"_s, u"AggControl"_s, ui::Answer::Cancel);
            w.Naviga(u"Successivo"_s);
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        }
        QCOMPARE(a.stato.CorsoCorrente, u"0003"_s);
        QCOMPARE(totale->text(), QString());
        QCOMPARE(righe->rowCount(), 0);

        w.scheda0()->txtDenSottotitolo->setText(u"CAMBIATO"_s);
        a.ui.expectBoxContaining(u"Non è stato possibile leggere le righe di spesa dell'edizione 0003"_s,
                                 u"Interventi proposti"_s, ui::Answer::Yes);
        w.findChild<ui::PictureButton*>(u"cmdSalva"_s)->click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(
            a.valore(u"SELECT DenSottotitolo || '/' || CostoTotale FROM CorsiProp WHERE Corso = '0003'"_s)
                .toString(),
            u"CAMBIATO/250.0"_s);
        QCOMPARE(totale->text(), u"250,00"_s);
        QCOMPARE(righe->rowCount(), 1);
    }

    // At the size the sheet takes on a 1024 x 768 screen, a whole expense line is read without
    // scrolling sideways: the total's column ends inside the grid, long descriptions wrap.
    void expenseLineReadsWholeOnSmallScreen() {
        AmbienteCorsi a;
        for (int i = 1; i <= 25; ++i)
            a.ins(u"CorsiPropSpese",
                  {{u"NumDoma", 7},
                   {u"SedeInteressata", 1},
                   {u"Corso", u"0001"},
                   {u"CodCentro", 42},
                   {u"CodSpesa", i},
                   {u"DescrizioneSpesa", u"Spese di viaggio, vitto e alloggio dei destinatari e dei tutor "
                                         u"accompagnatori per l'intera durata del soggiorno all'estero"},
                   {u"EtiTtutorDest", u"tutor/destinatari"},
                   {u"TotaleSpesa", 1234567.89},
                   {u"posizione", i}});
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        w.resize(1024 - 40, 768 - 60);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.findChild<QTabWidget*>(u"SSTab1"_s)->setCurrentIndex(3);
        QTableView* v = w.scheda3()->grdSpese->view();
        QTRY_VERIFY(v->isVisible());
        QCOMPARE(v->model()->rowCount(), 26);
        const int totale = v->model()->columnCount() - 1;
        QCOMPARE(v->model()->headerData(totale, Qt::Horizontal).toString(), u"Totale"_s);
        QTRY_VERIFY(!v->horizontalScrollBar()->isVisible());
        QVERIFY(v->columnViewportPosition(totale) >= 0);
        QVERIFY2(v->columnViewportPosition(totale) + v->columnWidth(totale) <= v->viewport()->width(),
                 qPrintable(u"%1 + %2 > %3"_s.arg(v->columnViewportPosition(totale))
                                .arg(v->columnWidth(totale))
                                .arg(v->viewport()->width())));
        const QString importo = v->model()->index(0, totale).data().toString();
        QCOMPARE(importo, u"1.234.567,89"_s);
        QVERIFY(v->columnWidth(totale) >= v->fontMetrics().horizontalAdvance(importo));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Derived fields follow what is typed; the yes/no pairs open and close their inputs.
    void fieldEvents() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        auto& n = w.scheda1()->txtNumAll;
        n[0]->setText(u"10"_s);
        n[1]->setText(u"1"_s);
        n[2]->setText(u"1"_s);
        QCOMPARE(n[3]->text(), u"12"_s);
        QCOMPARE(n[4]->text(), u"2"_s);
        n[2]->clear();
        QCOMPARE(n[3]->text(), u"12"_s);

        auto* t2 = w.scheda2();
        t2->txtNumGGviaggio->setText(u"2"_s);
        t2->txtDurataOre[0]->setText(u"30"_s);
        QCOMPARE(t2->txtDurataOre[1]->text(), u"32"_s);
        // Grouped, 1234 would not fit its four characters: it stays as typed.
        t2->txtDurataOre[0]->setText(u"1234"_s);
        QCOMPARE(t2->txtDurataOre[0]->text(), u"1234"_s);
        QCOMPARE(t2->txtDurataOre[1]->text(), u"1236"_s);

        w.scheda1()->chkGISI->setChecked(true);
        QVERIFY(!w.scheda1()->chkGINO->isChecked());
        QVERIFY(n[2]->isEnabled());
        w.scheda1()->chkGINO->setChecked(true);
        QVERIFY(!n[2]->isEnabled());
        QCOMPARE(n[2]->text(), u"0"_s);

        QVERIFY(t2->FraPrec->isEnabled());
        t2->chkPreNo->setChecked(true);
        QVERIFY(!t2->FraPrec->isEnabled());
        QCOMPARE(t2->txtBando->text(), QString());
        QCOMPARE(t2->mskDataScadenza->maskedText(), ui::MaskedDateEdit::EmptyText);

        w.scheda0()->txtDenSottotitolo->setFocus();
        w.scheda0()->txtDenCorso->setText(u"NOME"_s);
        QCOMPARE(w.findChild<QLabel*>(u"lblDenCorso"_s)->text(), u"NOME"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }
    // Entering a count that holds 0 empties it, leaving it empty puts the 0 back; travel days
    // left empty stay empty.
    void focusEvents() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        QLineEdit* scorta = w.scheda1()->txtNumAll[2];
        QCOMPARE(scorta->text(), u"0"_s);
        // A count the user can enter: a closed box is never written on entry or exit.
        w.scheda1()->chkGISI->setChecked(true);
        QVERIFY(scorta->isEnabled());
        QFocusEvent dentro(QEvent::FocusIn);
        QFocusEvent fuori(QEvent::FocusOut);
        QCoreApplication::sendEvent(scorta, &dentro);
        QCOMPARE(scorta->text(), QString());
        QCoreApplication::sendEvent(scorta, &fuori);
        QCOMPARE(scorta->text(), u"0"_s);
        // A stored edition keeps these two closed; opened as a new edition has them.
        QLineEdit* viaggio = w.scheda2()->txtNumGGviaggio;
        viaggio->setEnabled(true);
        viaggio->setText(u"0"_s);
        QCoreApplication::sendEvent(viaggio, &dentro);
        QCOMPARE(viaggio->text(), QString());
        QCoreApplication::sendEvent(viaggio, &fuori);
        QCOMPARE(viaggio->text(), QString());
        QLineEdit* sostegno = w.scheda2()->txtNumAllSostLing;
        sostegno->setEnabled(true);
        sostegno->clear();
        QCoreApplication::sendEvent(sostegno, &fuori);
        QCOMPARE(sostegno->text(), u"0"_s);
    }

    // The macrocourse's template opens the language-support count and the special-needs pair.
    void macrocourseOptions() {
        AmbienteCorsi a;
        for (auto [spesa, dest] : {std::pair{29, 1}, {31, 2}})
            QVERIFY(
                a.db.insert(u"MacrocorsiPropSpese",
                            {{u"IdAttivita", 5}, {u"CodCentro", 42}, {u"CodSpesa", spesa}, {u"Dest", dest}}));
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        QVERIFY(w.scheda1()->chkGISI->isEnabled());
        QVERIFY(w.scheda2()->txtNumAllSostLing->isEnabled());
        QVERIFY(a.db.exec(u"DELETE FROM MacrocorsiPropSpese"_s));
        w.scheda0()->cmbMacrocorso->setCurrentIndex(1);
        QVERIFY(!w.scheda1()->chkGINO->isEnabled());
        QVERIFY(!w.scheda2()->txtNumAllSostLing->isEnabled());
        // Outside a new edition the choice copies nothing.
        QCOMPARE(w.scheda0()->txtDenCorso->text(), u"PRIMA"_s);
        w.scheda0()->cmbMacrocorso->setCurrentIndex(0);
        QCOMPARE(a.stato.IdMacrocorsoCorrente, 0);
    }

    // The test button (debug runs only) fills the sheet without storing anything; help opens at
    // the sheet's context.
    void testFillAndHelp() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        a.stato.Debug = true;
        a.stato.SedeCorrente = u"3"_s;
        Corsi w(a.stato, a.servizi);
        QTest::mouseClick(w.findChild<ui::PictureButton*>(u"cmdTest"_s), Qt::LeftButton);
        QCOMPARE(w.scheda0()->txtDenCorso->text(), u"prova M2"_s);
        QCOMPARE(w.ChiaveAzione(), u"3.10IV.12.03.01"_s);
        QCOMPARE(w.scheda1()->txtNumAll[3]->text(), u"15"_s);
        // The total follows the stay and the travel days whatever was typed into it.
        QCOMPARE(w.scheda2()->txtDurataOre[1]->text(), u"102"_s);
        QVERIFY(w.scheda1()->chkGISI->isChecked());
        QVERIFY(w.scheda2()->chkPreNo->isChecked());
        QCOMPARE(w.scheda1()->cmbCert->currentText(), u"12  ATTESTATO DI PARTECIPAZIONE"_s);
        QCOMPARE(a.valore(u"SELECT COUNT(*) FROM CorsiProp"_s).toInt(), 3);
        QTest::mouseClick(w.findChild<ui::PictureButton*>(u"cmdAiuto"_s), Qt::LeftButton);
        QCOMPARE(a.ui.helpContexts(), QList<int>{6000});
    }

    // Each workstation has its own work lines: a sheet emptied on one leaves the other's alone.
    void workLinesPerWorkstation() {
        AmbienteCorsi a;
        QVERIFY(a.db.insert(u"CorsiPropSpese", {{u"NumDoma", 7},
                                                {u"SedeInteressata", 1},
                                                {u"Corso", u"0001"},
                                                {u"CodCentro", 42},
                                                {u"CodSpesa", 14},
                                                {u"TotaleSpesa", 400.0}}));
        QVERIFY(a.ok);
        Corsi prima(a.stato, a.servizi);
        QCOMPARE(prima.scheda3()->lblTotale->text(), u"500,00"_s);

        data::DE altra;
        QVERIFY(altra.apri(a.db.path(), db::Connection::Mode::Shared).ok());
        core::AppState stato2 = a.stato;
        stato2.SedeCorrente = u"3"_s;
        core::Services servizi2 = a.servizi;
        servizi2.de = &altra;
        Corsi seconda(stato2, servizi2);
        QVERIFY(seconda.SchedaVuota());
        QCOMPARE(a.de.CorsiDB().scalar(u"SELECT COUNT(*) FROM CorsiPropSpeseApp"_s).toInt(), 2);
        QCOMPARE(altra.CorsiDB().scalar(u"SELECT COUNT(*) FROM CorsiPropSpeseApp"_s).toInt(), 0);
    }
};

QD_TEST(TestCorsi)
#include "tst_corsi.moc"
