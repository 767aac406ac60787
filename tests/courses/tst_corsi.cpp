#include "ScriptedUi.h"
#include "TestRegistry.h"
#include "core/AppState.h"
#include "core/Services.h"
#include "courses/Corsi.h"
#include "courses/CorsiSchede.h"
#include "platform/ui/PictureButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using courses::Edizione;

namespace {

void voci(QComboBox* c, std::initializer_list<std::pair<QString, QString>> elenco) {
    c->clear();
    c->addItem(QString(), QString());
    for (const auto& [testo, codice] : elenco)
        c->addItem(testo, codice);
}

} // namespace

class TestCorsi : public QObject {
    Q_OBJECT
    testsupport::ScriptedUi m_ui;
    core::AppState m_state;
    core::Services m_services;

private slots:
    void init() {
        m_state = core::AppState{};
        m_state.NumDomaCorrente = 7;
        m_state.GrupOpeCorrente = u"A"_s;
        m_state.OperatoreCorrente = u"1234"_s;
        m_state.SedeCorrente = u"2"_s;
        m_services.ui = &m_ui;
    }

    // The frame: header from the context, thirteen toolbar buttons, six tabs.
    void layout() {
        courses::Corsi w(m_state, m_services);
        QCOMPARE(w.windowTitle(), u"Sezione 2 - Caratteristiche dell'edizione dell'intervento"_s);
        QCOMPARE(w.findChild<QLabel*>(u"lblProposta"_s)->text(), u"7"_s);
        QCOMPARE(w.findChild<QLabel*>(u"lblCompo"_s)->text(), u"2"_s);
        QCOMPARE(w.findChild<QLabel*>(u"lblCorso"_s)->text(), u" ---- "_s);
        QCOMPARE(w.findChildren<ui::PictureButton*>(QString(), Qt::FindDirectChildrenOnly).size(), 13);
        for (const QString& n : {u"cmdFirst"_s, u"cmdPrevious"_s, u"cmdNext"_s, u"cmdLast"_s, u"cmdVai"_s,
                                 u"cmdInserisci"_s, u"cmdSalva"_s, u"cmdElimina"_s, u"cmdStampa"_s,
                                 u"cmdDuplica"_s, u"cmdEsci"_s, u"cmdAiuto"_s, u"cmdTest"_s})
            QVERIFY2(w.findChild<ui::PictureButton*>(n), qPrintable(n));
        auto* tab = w.findChild<QTabWidget*>(u"SSTab1"_s);
        QVERIFY(tab);
        QStringList titoli;
        for (int i = 0; i < tab->count(); ++i)
            titoli << tab->tabText(i);
        QCOMPARE(titoli, (QStringList{u"Sez. 2.1"_s, u"Sez. 2.1"_s, u"Sez. 2.1"_s, u"Sez. 2.2"_s,
                                      u"Sez. 2.3"_s, u"Sez. 2.4"_s}));
        for (const QString& n : {u"txtNumAll_0"_s, u"txtNumAll_4"_s, u"txtDurataOre_1"_s, u"txtDenCorso"_s})
            QVERIFY2(w.findChild<QLineEdit*>(n), qPrintable(n));
        QVERIFY(w.findChild<QCheckBox*>(u"chkPOC_5"_s));
        QVERIFY(w.findChild<ui::PictureButton*>(u"cmdTest"_s)->isHidden());
        m_state.Debug = true;
        courses::Corsi debug(m_state, m_services);
        QVERIFY(!debug.findChild<ui::PictureButton*>(u"cmdTest"_s)->isHidden());
    }

    // The five navigation buttons follow the position, each with its greyed picture.
    void navigationButtons() {
        courses::Corsi w(m_state, m_services);
        const auto abilitati = [&w] {
            QString out;
            for (const QString& n :
                 {u"cmdFirst"_s, u"cmdPrevious"_s, u"cmdNext"_s, u"cmdLast"_s, u"cmdVai"_s})
                out += w.findChild<ui::PictureButton*>(n)->isEnabled() ? u'1' : u'0';
            return out;
        };
        w.PulsantiPosizione(1, 3);
        QCOMPARE(abilitati(), u"00111"_s);
        QCOMPARE(w.findChild<ui::PictureButton*>(u"cmdFirst"_s)->shownPicture(), u"imgPrimoD"_s);
        w.PulsantiPosizione(2, 3);
        QCOMPARE(abilitati(), u"11111"_s);
        w.PulsantiPosizione(3, 3);
        QCOMPARE(abilitati(), u"11001"_s);
        w.PulsantiPosizione(1, 1);
        QCOMPARE(abilitati(), u"00000"_s);
    }

    // An edition loaded onto the controls comes back whole from them; the macrocourse entry is
    // the one with the exact id.
    void loadThenSaveRoundTrip() {
        courses::Corsi w(m_state, m_services);
        auto* t0 = w.scheda0();
        voci(t0->cmbMacrocorso, {{u"1-1  CUCINA  15"_s, u"15"_s}, {u"2-1  MECCANICA  5"_s, u"5"_s}});
        voci(t0->cmbAsse, {{u"3.10IV.12  ASSE"_s, u"3.10IV.12"_s}});
        voci(t0->cmbMisura, {{u"03  MISURA"_s, u"03"_s}});
        voci(t0->cmbAzione, {{u"01  A1"_s, u"01"_s}, {u"02  A2"_s, u"02"_s}});
        voci(t0->cmbSpeseViaggi, {{u"DE  GERMANIA"_s, u"DE"_s}, {u"FR  FRANCIA"_s, u"FR"_s}});
        voci(t0->cmbFasciaKm, {{u"100-499"_s, u"100-499"_s}});
        voci(w.scheda1()->cmbDest, {{u"7  GIOVANI"_s, u"7"_s}});
        voci(w.scheda1()->cmbCert, {{u"2  FREQUENZA E PROFITTO"_s, u"2"_s}});

        Edizione e;
        e.numDoma = 7;
        e.grupOpe = u"A"_s;
        e.operatore = 1234;
        e.sede = 2;
        e.corso = u"0003"_s;
        e.idMacrocorso = 5;
        e.denCorso = u"CUOCHI"_s;
        e.denSottotitolo = u"sotto"_s;
        e.progrCodMacrocorso = u"2"_s;
        e.progrAccMacrocorso = u"1"_s;
        e.numProtPiano = u"P1"_s;
        e.dataProtPiano = u"01/02/2024"_s;
        e.codAsse = u"3.10IV.12"_s;
        e.codMisura = u"03"_s;
        e.codAzione = u"02"_s;
        e.codStato = u"FR"_s;
        e.fasciaKM = u"100-499"_s;
        e.numGGviaggio = 2;
        e.codDest = u"7"_s;
        e.codCert = u"2"_s;
        e.gi = false;
        e.sl = true;
        e.pre = true;
        e.numAll = {10, 2, 1, 13};
        e.numAllSostLing = 3;
        e.durataAnnOre = 30;
        e.durataAnnOreFAD = 32;
        e.bando = u"B"_s;
        e.autorita = u"R"_s;
        e.misura = u"M"_s;
        e.dataPresentazione = u"03/04/2024"_s;
        e.dataScadenza = u"05/06/2024"_s;
        e.costoTotale = 1234.5;
        e.chkPOC = {true, false, true};
        e.estremiAccordo = u"acc"_s;
        w.mostraEdizione(e);

        QCOMPARE(t0->cmbMacrocorso->currentIndex(), 2);
        QCOMPARE(w.findChild<QLabel*>(u"lblDenCorso"_s)->text(), u"CUOCHI"_s);
        QCOMPARE(w.findChild<QLabel*>(u"lblCorso"_s)->text(), u"0003"_s);
        QCOMPARE(t0->cmbSpeseViaggi->currentText(), u"FR  FRANCIA"_s);
        QVERIFY(w.scheda1()->chkGINO->isChecked());
        QVERIFY(!w.scheda1()->chkGISI->isChecked());
        QCOMPARE(w.scheda1()->txtNumAll[0]->text(), u"10"_s);
        QVERIFY(w.scheda4()->chkPOC[0]->isChecked());
        // The certification follows the action, not the row: chosen by hand here.
        QCOMPARE(w.scheda1()->cmbCert->currentIndex(), 0);
        w.scheda1()->cmbCert->setCurrentIndex(1);
        w.scheda3()->lblTotale->setText(u"1.234,50"_s);

        QCOMPARE(w.edizioneScheda(), e);

        // A grey priority box is not a ticked one.
        w.scheda4()->chkPOC[1]->setCheckState(Qt::PartiallyChecked);
        QVERIFY(!w.edizioneScheda().chkPOC[1]);
    }

    // A row with Null columns shows empty boxes and the NO answers.
    void emptyEditionShowsNoAnswers() {
        courses::Corsi w(m_state, m_services);
        Edizione e;
        e.pre = false;
        w.mostraEdizione(e);
        QVERIFY(w.scheda1()->chkGINO->isChecked());
        QVERIFY(w.scheda2()->chkSLNO->isChecked());
        QVERIFY(w.scheda2()->chkPreNo->isChecked());
        QCOMPARE(w.scheda0()->txtDenCorso->text(), QString());
    }
};

QD_TEST(TestCorsi)
#include "tst_corsi.moc"
