#include "AmbienteCorsi.h"
#include "SchedaCorsiProva.h"
#include "TestRegistry.h"
#include "courses/Corsi.h"
#include "courses/CorsiSchede.h"
#include "courses/ElencoCorsi.h"
#include "courses/Testo.h"
#include "courses/VerificaCorso.h"
#include "platform/ui/PictureButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryFile>
#include <QTest>

using namespace Qt::StringLiterals;
using courses::Corsi;

namespace {

// Macrocourse 5 complete: its plan's protocol, classification, country, recipient type and
// the template lines the copy reads; macrocourse 15 the same, so that a test can break it.
void modelli(AmbienteCorsi& a) {
    a.ok = a.ok && a.db.exec(u"UPDATE MacrocorsiProp SET NumProtocollo = 'PROT/7', Data_Protocollo = "
                             u"'2024-02-01' WHERE IdAttivita = 44"_s);
    a.ok = a.ok &&
           a.db.exec(u"UPDATE MacrocorsiProp SET CodAsse = '3.10IV.12', CodMisura = '03', CodAzione = '02', "
                     u"CodStato = 'FR', CodDest = 8 WHERE IdAttivita IN (5, 15)"_s);
    for (int id : {5, 15})
        for (auto [cod, sett, ucs] : {std::tuple{14, 2.0, 275.0}, {28, 32.0, 0.0}})
            a.ok = a.ok && a.db.insert(u"MacrocorsiPropSpese", {{u"IdAttivita", id},
                                                                {u"CodCentro", 42},
                                                                {u"CodSpesa", cod},
                                                                {u"Sett", sett},
                                                                {u"UCS", ucs},
                                                                {u"Dest", 0}});
}

// A new edition on the empty site 3.
void nuovaEdizione(AmbienteCorsi& a, Corsi& w) {
    a.ui.expectBoxContaining(u"Vuoi inserirne uno ?"_s, u"Interventi proposti"_s, ui::Answer::Yes);
    w.Form_Activate();
}

} // namespace

// What the sheet's lists, checks and boxes do with values that are not what they expect.
class TestCorsiScelte : public QObject {
    Q_OBJECT

private slots:
    // A stored code that its list no longer offers is shown as its own entry, enabled; the
    // checks refuse it naming the field; leaving without a change writes nothing and asks
    // nothing. A listed choice opens every list its cascade refilled, for the user to fill.
    void unlistedStoredCode_data() {
        QTest::addColumn<QString>("colonna");
        QTest::addColumn<QString>("valore");
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QStringList>("riempite");
        // Action 02 admits the recipient types 7 and 8.
        QTest::newRow("recipient type")
            << u"CodDest"_s << u"9"_s << u"cmbDest"_s << u"la tipologia dei DESTINATARI"_s << QStringList();
        QTest::newRow("band") << u"FasciaKM"_s << u"oltre 2000"_s << u"cmbFasciaKm"_s
                              << u"la fascia chilometrica"_s << QStringList();
        QTest::newRow("country") << u"CodStato"_s << u"ZZ"_s << u"cmbSpeseViaggi"_s
                                 << u"il PAESE DI DESTINAZIONE"_s << QStringList();
        QTest::newRow("macrocourse") << u"idMacrocorso"_s << u"77"_s << u"cmbMacrocorso"_s
                                     << u"il MACROCORSO"_s << QStringList();
        QTest::newRow("axis") << u"CodAsse"_s << u"9.99ZZ.99"_s << u"cmbAsse"_s << u"la MISURA"_s
                              << QStringList{u"cmbMisura"_s, u"cmbAzione"_s, u"cmbDest"_s};
        QTest::newRow("measure") << u"CodMisura"_s << u"07"_s << u"cmbMisura"_s << u"la LINEA DI INTERVENTO"_s
                                 << QStringList{u"cmbAzione"_s, u"cmbDest"_s};
        QTest::newRow("action") << u"CodAzione"_s << u"09"_s << u"cmbAzione"_s << u"l'AZIONE"_s
                                << QStringList{u"cmbDest"_s};
    }
    void unlistedStoredCode() {
        QFETCH(QString, colonna);
        QFETCH(QString, valore);
        QFETCH(QString, lista);
        QFETCH(QString, nome);
        QFETCH(QStringList, riempite);
        AmbienteCorsi a;
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE CorsiProp SET "_s + colonna + u" = ? WHERE Corso = '0001'"_s, {valore}));
        {
            Corsi w(a.stato, a.servizi);
            auto* l = w.findChild<QComboBox*>(lista);
            QCOMPARE(l->currentData().toString(), valore);
            QVERIFY(l->currentText().startsWith(valore));
            QVERIFY(l->isEnabled());

            a.ui.expectBox(u"Il codice \""_s + valore + u"\" indicato per "_s + nome +
                               u" non è più tra quelli ammessi.\r\nSceglierne uno dall'elenco."_s,
                           u"Verifica dati"_s, ui::Answer::Ok);
            w.Naviga(u"Successivo"_s);
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QCOMPARE(a.stato.CorsoCorrente, u"0001"_s);

            QTest::mouseClick(pulsante(w, u"cmdEsci"_s), Qt::LeftButton);
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QVERIFY(w.daChiudere());
        }
        QCOMPARE(a.valore(u"SELECT "_s + colonna + u" FROM CorsiProp WHERE Corso = '0001'"_s).toString(),
                 valore);

        // A listed choice passes again; the lists it emptied are open to be filled.
        Corsi w(a.stato, a.servizi);
        auto* l = w.findChild<QComboBox*>(lista);
        l->setCurrentIndex(1);
        QVERIFY(w.datiVerifica().nonAmmesse.empty());
        for (const QString& r : riempite) {
            auto* dipendente = w.findChild<QComboBox*>(r);
            QCOMPARE(dipendente->currentIndex(), 0);
            QVERIFY2(dipendente->isEnabled(), qPrintable(r));
        }
        // The entry of the stored code stays offered to put it back, still refused.
        l->setCurrentIndex(l->findData(valore));
        QCOMPARE(int(w.datiVerifica().nonAmmesse.size()), 1);
    }

    // A locked application shows the stored code and its print passes the checks; an edition
    // with one escort passes too, although the read-only state disables the pair.
    void lockedShowsAndPrintsAsStored() {
        AmbienteCorsi a;
        // Macrocourse 5 pays escorts (template line 29).
        a.ins(u"MacrocorsiPropSpese",
              {{u"IdAttivita", 5}, {u"CodCentro", 42}, {u"CodSpesa", 29}, {u"Dest", 1}});
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"UPDATE CorsiProp SET CodDest = 9, GI = -1, NumAll2 = 1 WHERE Corso = '0001'"_s));
        a.stato.DomandaBloccata = true;
        a.ui.expectBox(kBloccata, u"Sezione 3 - Corsi"_s, ui::Answer::Ok);
        Corsi w(a.stato, a.servizi);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(w.scheda1()->cmbDest->currentData().toString(), u"9"_s);
        QVERIFY(!w.scheda1()->chkGISI->isEnabled());

        courses::DatiVerificaCorso d = w.datiVerifica();
        d.ed = w.edizioneScheda();
        d.edizioneRegistrata = true;
        QCOMPARE(d.ed.codDest, u"9"_s);
        QCOMPARE(d.ed.numAll[2], 1);
        const courses::EsitoVerificaCorso e = courses::VerifCorso(d);
        QVERIFY2(e.ok, e.bloccante() ? qPrintable(e.bloccante()->testo) : "");
    }

    // Choosing a macrocourse whose copy cannot be complete copies nothing, names the field and
    // keeps the list and the id on the macrocourse the sheet shows.
    void macrocourseCopyAllOrNothing_data() {
        QTest::addColumn<QString>("guasto");
        QTest::addColumn<QString>("parola");
        QTest::newRow("recipient type the action does not admit")
            << u"UPDATE MacrocorsiProp SET CodAzione = '03', CodDest = 7 WHERE IdAttivita = 15"_s
            << u"Il codice \"7\" indicato dal macrocorso per la tipologia dei DESTINATARI"_s;
        QTest::newRow("no stay days")
            << u"DELETE FROM MacrocorsiPropSpese WHERE IdAttivita = 15 AND CodSpesa = 28"_s << u"42-28"_s;
        QTest::newRow("stay days not a number")
            << u"UPDATE MacrocorsiPropSpese SET Sett = 'tre' WHERE IdAttivita = 15 AND CodSpesa = 28"_s
            << u"non sono un numero (\"tre\")"_s;
        QTest::newRow("no classification")
            << u"UPDATE MacrocorsiProp SET CodAsse = NULL WHERE IdAttivita = 15"_s
            << u"Impossibile riportare i dati del macrocorso"_s;
    }
    void macrocourseCopyAllOrNothing() {
        QFETCH(QString, guasto);
        QFETCH(QString, parola);
        AmbienteCorsi a;
        modelli(a);
        QVERIFY(a.ok);
        // The loaders check the types; a value that slipped past them is made here.
        QVERIFY(a.db.exec(u"PRAGMA ignore_check_constraints = ON"_s));
        QVERIFY(a.db.exec(guasto));
        a.stato.SedeCorrente = u"3"_s;
        Corsi w(a.stato, a.servizi);
        nuovaEdizione(a, w);
        auto* t0 = w.scheda0();
        t0->cmbMacrocorso->setCurrentIndex(t0->cmbMacrocorso->findData(u"5"_s));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(t0->txtDenCorso->text(), u"MECCANICA"_s);

        a.ui.expectBoxContaining(parola, u"Macrocorso"_s, ui::Answer::Ok);
        t0->cmbMacrocorso->setCurrentIndex(t0->cmbMacrocorso->findData(u"15"_s));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.IdMacrocorsoCorrente, 5);
        QCOMPARE(t0->cmbMacrocorso->currentData().toString(), u"5"_s);
        QCOMPARE(t0->txtDenCorso->text(), u"MECCANICA"_s);
        QCOMPARE(t0->txtProgrInter->text(), u"2"_s);
        QCOMPARE(w.scheda1()->cmbDest->currentData().toString(), u"8"_s);
        QCOMPARE(w.edizioneScheda().idMacrocorso, 5);
    }

    // The first choice failing leaves the sheet empty, with no macrocourse.
    void firstMacrocourseFailing() {
        AmbienteCorsi a;
        modelli(a);
        QVERIFY(a.ok);
        QVERIFY(a.db.exec(u"DELETE FROM MacrocorsiPropSpese WHERE IdAttivita = 15 AND CodSpesa = 14"_s));
        a.stato.SedeCorrente = u"3"_s;
        Corsi w(a.stato, a.servizi);
        nuovaEdizione(a, w);
        a.ui.expectBoxContaining(u"42-14"_s, u"Macrocorso"_s, ui::Answer::Ok);
        auto* t0 = w.scheda0();
        t0->cmbMacrocorso->setCurrentIndex(t0->cmbMacrocorso->findData(u"15"_s));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.IdMacrocorsoCorrente, 0);
        QCOMPARE(t0->cmbMacrocorso->currentIndex(), 0);
        QCOMPARE(t0->txtDenCorso->text(), QString());
        QVERIFY(t0->cmbAsse->isEnabled());
    }

    // A new edition starts without the priorities and the agreement of the edition shown
    // before.
    void newEditionStartsWithoutPriorities() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        auto* t4 = w.scheda4();
        QVERIFY(t4->chkPOC[0]->isChecked());
        QCOMPARE(t4->txtEstremiAccordo->text(), u"ACCORDO"_s);
        QTest::mouseClick(pulsante(w, u"cmdInserisci"_s), Qt::LeftButton);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(w.NuovaEdizione());
        for (int i = 0; i < 3; ++i)
            QVERIFY(!t4->chkPOC[i]->isChecked());
        QCOMPARE(t4->txtEstremiAccordo->text(), QString());
        // The shown edition keeps its own.
        QCOMPARE(a.valore(u"SELECT EstremiAccordo FROM CorsiProp WHERE Corso = '0001'"_s).toString(),
                 u"ACCORDO"_s);
    }

    // The language-support box has no key filter: a text that is no number is refused naming
    // the box, and nothing is written; empty is 0 and a grouped number reads whole.
    void languageSupportText_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("numerico");
        QTest::addColumn<int>("valore");
        QTest::newRow("empty") << QString() << true << 0;
        QTest::newRow("digits") << u"3"_s << true << 3;
        QTest::newRow("two digits") << u"12"_s << true << 12;
        QTest::newRow("letters") << u"tre"_s << false << 0;
        QTest::newRow("digits and a letter") << u"3a"_s << false << 0;
    }
    void languageSupportText() {
        QFETCH(QString, testo);
        QFETCH(bool, numerico);
        QFETCH(int, valore);
        AmbienteCorsi a;
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        w.scheda2()->txtNumAllSostLing->setText(testo);
        QCOMPARE(w.datiVerifica().sostLingNumerico, numerico);
        QCOMPARE(w.edizioneScheda().numAllSostLing, valore);
        if (numerico)
            return;
        a.ui.expectBoxContaining(u"sostegno linguistico deve essere un numero intero"_s, u"Verifica Dati"_s,
                                 ui::Answer::Ok);
        w.Naviga(u"Successivo"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.CorsoCorrente, u"0001"_s);
        QCOMPARE(a.valore(u"SELECT NumAllSostLing FROM CorsiProp WHERE Corso = '0001'"_s).toInt(), 0);
    }

    // The checks' own reads failing is said as such, never as a missing partner.
    void failedReadIsNoMissingPartner() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        QVERIFY(a.db.exec(u"ALTER TABLE CorsiPartnerEstero RENAME TO AltroNome"_s));
        a.ui.expectBoxContaining(u"Non è stato possibile leggere i dati dell'edizione"_s, u"Verifica dati"_s,
                                 ui::Answer::Ok);
        w.Naviga(u"Successivo"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.CorsoCorrente, u"0001"_s);
    }

    // The counts take four characters; the partner and subject tabs carry their notes.
    void countsAndNotes() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        Corsi w(a.stato, a.servizi);
        for (int i = 0; i < 3; ++i) {
            QLineEdit* box = w.scheda1()->txtNumAll[i];
            box->setEnabled(true); // the escorts' box opens with "SI"
            box->clear();
            QTest::keyClicks(box, u"10005"_s);
            QCOMPARE(box->text(), u"1000"_s);
        }
        QStringList note;
        for (const QWidget* tab : std::initializer_list<const QWidget*>{w.scheda4(), w.scheda5()})
            for (const QLabel* l : tab->findChildren<QLabel*>())
                note << l->text();
        for (const QString& attesa :
             {u"(sono riportati i dati indicati a livello di macrocorso. Rimuovere gli eventuali partner "
              u"intermediari non pertinenti con l'edizione)"_s,
              u"L'eventuale inserimento di nuovi partner o la modifica di quelli indicati in sede di "
              u"presentazione ZKT sono soggetti ad autorizzazione da parte degli uffici regionali."_s,
              u"(inserie un dettaglio per ogni altro soggetto coinvolto nell'organizzazione dell'edizione)"_s,
              u"N.B.: Compilare tante sezioni 2.4 quanti sono i partner intermediari all'estero e gli altri "
              u"soggetti coinvolti nell'organizzazione dell'edizione"_s})
            QVERIFY2(note.contains(attesa), qPrintable(attesa));
    }

    // A debug run notes the reading of the work lines' action when another action is chosen.
    void debugNoteOfTheActionChoice() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        a.stato.Debug = true;
        Corsi w(a.stato, a.servizi);
        const qsizetype prima = a.ui.shownBoxes().size();
        a.ui.expectBox(u"LeggiAzioneSpesa - verificare"_s, u"Messaggio visibile solo in debug"_s,
                       ui::Answer::Ok);
        auto* azione = w.scheda0()->cmbAzione;
        azione->setCurrentIndex(azione->findText(u"01  TIROCINIO"_s));
        QVERIFY(a.ui.shownBoxes().size() > prima);
        QCOMPARE(a.ui.shownBoxes()[prima].text, u"LeggiAzioneSpesa - verificare"_s);
        QCOMPARE(a.ui.shownBoxes()[prima].title, u"Messaggio visibile solo in debug"_s);
    }

    // F1 opens the help at each window's context.
    void helpKey() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        QTemporaryFile aiuto;
        QVERIFY(aiuto.open());
        a.stato.PercorsoAiuto = aiuto.fileName();
        {
            Corsi w(a.stato, a.servizi);
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QTest::keyClick(w.scheda0()->txtDenCorso, Qt::Key_F1);
        }
        {
            courses::ElencoCorsi e(a.stato, a.servizi);
            QCOMPARE(e.property("helpContext").toInt(), 6000);
            e.show();
            QVERIFY(QTest::qWaitForWindowActive(&e));
            QTest::keyClick(e.lstAllCorsi(), Qt::Key_F1);
        }
        {
            courses::PopupTesto p{u"TESTO"_s, 0, u"Titolo"_s, 2, u"READWRITE"_s};
            courses::Testo t(a.ui, p);
            t.show();
            QVERIFY(QTest::qWaitForWindowActive(&t));
            QTest::keyClick(&t, Qt::Key_F1);
        }
        QCOMPARE(a.ui.helpContexts(), (QList<int>{6000, 6000, 6000}));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }
};

QD_TEST(TestCorsiScelte)
#include "tst_corsiscelte.moc"
