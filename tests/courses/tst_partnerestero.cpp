#include "AmbientePartner.h"
#include "TestRegistry.h"
#include "courses/DefaultMacrocorso.h"
#include "courses/Edizione.h"
#include "courses/FrmPartnerEstero.h"
#include "courses/GrigliePartner.h"
#include "courses/PartnerEdizione.h"
#include "platform/db/Guarded.h"

#include <QAbstractItemModelTester>
#include <QTableView>

using namespace Qt::StringLiterals;
using courses::FrmPartnerEstero;
using courses::GrigliaPartner;
using courses::ModoSalva;
using courses::PartnerEstero;
using testsupport::ScriptedUi;

namespace {

const QStringList kCampi = {u"txtDenominazione"_s, u"cmbSpeseViaggi"_s, u"txtCitta"_s,   u"txtIndirizzo"_s,
                            u"txtPrefTel"_s,       u"txtNumTel"_s,      u"txtPrefFax"_s, u"txtNumFax"_s,
                            u"txtEmail"_s,         u"txtPersRif"_s};

PartnerEstero completo() {
    return {u"ALFA"_s,  u"FR"_s,   u"FRANCIA"_s, u"PARIGI"_s, u"RUE 1"_s, u"0033"_s,
            u"12345"_s, u"0033"_s, u"67890"_s,   u"a@b.fr"_s, u"JEAN"_s};
}

// Fills the dialog with a whole partner of the given name.
void compilaPartner(QWidget* d, const QString& nome) {
    scrivi(d, u"txtDenominazione"_s, nome);
    scrivi(d, u"cmbSpeseViaggi"_s, u"FR  FRANCIA"_s);
    scrivi(d, u"txtCitta"_s, u"PARIGI"_s);
    scrivi(d, u"txtIndirizzo"_s, u"RUE 1"_s);
    scrivi(d, u"txtPrefTel"_s, u"0033"_s);
    scrivi(d, u"txtNumTel"_s, u"12345"_s);
    scrivi(d, u"txtPrefFax"_s, u"0033"_s);
    scrivi(d, u"txtNumFax"_s, u"67890"_s);
    scrivi(d, u"txtEmail"_s, u"a@b.fr"_s);
    scrivi(d, u"txtPersRif"_s, u"JEAN"_s);
}

const QString kReinserire = u"Il record che si sta cercando di aggiornare è stato cancellato da un altro "
                            u"operatore.\r\nReinserire il record?"_s;
const QString kRiletturaPartner =
    db::messageChangedElsewhere() +
    u"\r\n\r\nRileggere ora i dati?\r\n(No: i dati digitati restano a video, non salvati.)"_s;

} // namespace

class TestPartnerEstero : public QObject {
    Q_OBJECT

private slots:
    // Each field, emptied in a whole partner, gives its own message; the first empty one wins;
    // blanks count as filled.
    void requiredFields_data() {
        QTest::addColumn<int>("vuoto");
        QTest::addColumn<QString>("messaggio");
        const QStringList m = {u"Inserire la denominazione."_s,
                               u"Inserire lo Stato."_s,
                               u"Inserire la Città."_s,
                               u"Inserire l' indirizzo."_s,
                               u"Inserire il prefisso telefonico."_s,
                               u"Inserire il numero di telefono."_s,
                               u"Inserire il prefisso del Fax."_s,
                               u"Inserire il Fax."_s,
                               u"Inserire l'inidirizzo di posta elettronica."_s,
                               u"Inserire la persona di riferimento."_s};
        for (int i = 0; i < m.size(); ++i)
            QTest::newRow(qPrintable(kCampi[i])) << i << m[i];
    }
    void requiredFields() {
        QFETCH(int, vuoto);
        QFETCH(QString, messaggio);
        PartnerEstero p = completo();
        QString* campi[] = {&p.denominazione, &p.codStato, &p.citta, &p.indirizzo, &p.prefTel,
                            &p.telefono,      &p.prefFax,  &p.fax,   &p.email,     &p.personaRif};
        // Every later field empty too: the first empty one is reported.
        for (int i = vuoto; i < 10; ++i)
            campi[i]->clear();
        const courses::EsitoVerifica e = courses::VerificaDatiPartner(p);
        QCOMPARE(e.messaggio, messaggio);
        QCOMPARE(e.campo, kCampi[vuoto]);
        *campi[vuoto] = u" "_s;
        if (vuoto == 9)
            QVERIFY(courses::VerificaDatiPartner(p).ok());
    }

    // In the dialog: the message titled "Verifica dati", the focus on the field, nothing written,
    // the dialog still open.
    void requiredFieldInDialog() {
        AmbientePartner a;
        QVERIFY(a.ok);
        FrmPartnerEstero d(a.stato, a.servizi);
        compilaPartner(&d, u"ALFA"_s);
        scrivi(&d, u"txtNumTel"_s, QString());
        a.ui.expectBox(u"Inserire il numero di telefono."_s, u"Verifica dati"_s, ui::Answer::Ok,
                       ui::Buttons::Ok, ui::Icon::Critical);
        d.show();
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(d.isVisible());
        QCOMPARE(d.focusWidget(), campo<QWidget>(&d, u"txtNumTel"_s));
        QCOMPARE(a.conta(u"CorsiPartnerEstero"_s), 0);
    }

    // A name the edition already has is refused, naming it; the dialog stays open as a new partner
    // and saves once the name is changed.
    void duplicateNameRefused() {
        AmbientePartner a;
        QVERIFY(a.ok && a.partner(u"ALFA"_s));
        FrmPartnerEstero d(a.stato, a.servizi);
        d.show();
        compilaPartner(&d, u"ALFA"_s);
        a.ui.expectBox(u"Il soggetto partner 'ALFA' è stato già inserito.\r\nCambiare il codice fiscale e "
                       u"riprovare a salvare."_s,
                       {}, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(d.isVisible());
        QVERIFY(d.nuovo());
        scrivi(&d, u"txtDenominazione"_s, u"BETA"_s);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!d.isVisible());
        QCOMPARE(a.conta(u"CorsiPartnerEstero"_s), 2);
    }

    // A name with an apostrophe is stored, opened by name and updated; the country is stored as
    // code and name and shown again as the same entry; "#" in the city reaches the table as a blank.
    void apostropheRoundTrip() {
        AmbientePartner a;
        QVERIFY(a.ok);
        {
            FrmPartnerEstero d(a.stato, a.servizi);
            compilaPartner(&d, u"L'ARTE DEL VIAGGIO"_s);
            scrivi(&d, u"cmbSpeseViaggi"_s, u"DE  GERMANIA"_s);
            scrivi(&d, u"txtCitta"_s, u"BERLINO#1"_s);
            QVERIFY(d.ControllaESalva());
        }
        QCOMPARE(a.valore(u"SELECT CodStato || '|' || DenomStato || '|' || Citta || '|' || PFA FROM "
                          u"CorsiPartnerEstero WHERE Denominazione=?"_s,
                          {u"L'ARTE DEL VIAGGIO"_s}),
                 u"DE|GERMANIA|BERLINO 1|1"_s);
        a.stato.DenominazionePartnerEstero = u"L'ARTE DEL VIAGGIO"_s;
        FrmPartnerEstero d(a.stato, a.servizi);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        auto* nome = campo<QLineEdit>(&d, u"txtDenominazione"_s);
        QCOMPARE(nome->text(), u"L'ARTE DEL VIAGGIO"_s);
        QVERIFY(!nome->isEnabled());
        QCOMPARE(campo<QComboBox>(&d, u"cmbSpeseViaggi"_s)->currentText(), u"DE  GERMANIA"_s);
        QVERIFY(d.SaveModif());
        scrivi(&d, u"txtCitta"_s, u"MONACO"_s);
        QVERIFY(!d.SaveModif());
        QVERIFY(d.ControllaESalva());
        QCOMPARE(a.conta(u"CorsiPartnerEstero"_s), 1);
        QCOMPARE(a.valore(u"SELECT Citta FROM CorsiPartnerEstero"_s), u"MONACO"_s);
    }

    // A template partner without fax opens without an error; "Esci" untouched closes at once, a fax
    // typed into the Null column makes it ask, and Yes stores it.
    void nullFaxOpensAndTypedFaxAsks() {
        AmbientePartner a;
        QVERIFY(a.ok && a.partner(u"MODELLO"_s));
        QCOMPARE(a.valore(u"SELECT Fax FROM CorsiPartnerEstero"_s), u"<Null>"_s);
        QVERIFY(a.db.exec(u"UPDATE CorsiPartnerEstero SET CodStato='GB', DenomStato='REGNO UNITO'"_s));
        a.stato.DenominazionePartnerEstero = u"MODELLO"_s;
        {
            FrmPartnerEstero d(a.stato, a.servizi);
            d.show();
            // A country the list lacks is shown as stored.
            QCOMPARE(campo<QComboBox>(&d, u"cmbSpeseViaggi"_s)->currentText(), u"GB  REGNO UNITO"_s);
            QCOMPARE(campo<QLineEdit>(&d, u"txtPersRif"_s)->text(), u"JEAN"_s);
            QCOMPARE(campo<QLineEdit>(&d, u"txtNumFax"_s)->text(), QString());
            d.cmdEsci_Click();
            QVERIFY(!d.isVisible());
        }
        FrmPartnerEstero d(a.stato, a.servizi);
        d.show();
        scrivi(&d, u"txtNumFax"_s, u"555"_s);
        a.ui.expectBox(kEsci, u"Sezione 1 - Operatore"_s, ui::Answer::Yes, ui::Buttons::YesNoCancel,
                       ui::Icon::Information);
        d.cmdEsci_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!d.isVisible());
        QCOMPARE(a.valore(u"SELECT Fax || CodStato || DenomStato FROM CorsiPartnerEstero"_s),
                 u"555GBREGNO UNITO"_s);
    }

    // "Annulla" abandons a failed step and the program goes on: the country list stays empty and
    // the dialog opens; a failed deletion leaves the grid as stored.
    void abandonedStepsGoOn() {
        AmbientePartner a;
        QVERIFY(a.ok && a.partner(u"ALFA"_s) && a.partner(u"BRAVO"_s));
        QVERIFY(a.db.exec(u"ALTER TABLE dbVrelSostegniE1 RENAME TO Altrove"_s));
        a.ui.expectBoxContaining(u"Errore"_s, u"IniCert"_s, ui::Answer::Retry);
        a.ui.expectBoxContaining(u"Errore"_s, u"IniCert"_s, ui::Answer::Cancel);
        {
            FrmPartnerEstero d(a.stato, a.servizi);
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QCOMPARE(campo<QComboBox>(&d, u"cmbSpeseViaggi"_s)->count(), 1);
            d.show();
            d.cmdEsci_Click();
            QVERIFY(!d.isVisible());
        }
        TabGriglia t;
        GrigliaPartner g(GrigliaPartner::Tipo::PartnerEstero, a.stato, a.servizi,
                         {t.griglia, t.ins, t.mod, t.canc}, {});
        QVERIFY(a.db.exec(u"CREATE TRIGGER blocca BEFORE DELETE ON CorsiPartnerEstero BEGIN "
                          u"SELECT RAISE(ABORT, 'cancellazione rifiutata'); END"_s));
        a.ui.expectBox(u"Confermi cancellazione di\r\nALFA..."_s, u"Partner"_s, ui::Answer::Yes);
        a.ui.expectBoxContaining(u"cancellazione rifiutata"_s, u"cmdCancPartner_Click"_s, ui::Answer::Retry);
        a.ui.expectBoxContaining(u"cancellazione rifiutata"_s, u"cmdCancPartner_Click"_s, ui::Answer::Cancel);
        g.CmdCanc_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(g.righe(), 2);
    }

    // A new partner is compared with nothing: untouched it closes without a question, in an edition
    // with partners or without; anything typed makes "Esci" ask, and Cancel keeps it open.
    void untouchedNewPartnerClosesAtOnce() {
        AmbientePartner a;
        QVERIFY(a.ok && a.partner(u"ALFA"_s));
        {
            FrmPartnerEstero d(a.stato, a.servizi);
            d.show();
            d.cmdEsci_Click();
            QVERIFY(!d.isVisible());
        }
        FrmPartnerEstero d(a.stato, a.servizi);
        d.show();
        scrivi(&d, u"txtCitta"_s, u"X"_s);
        a.ui.expectBox(kEsci, u"Sezione 1 - Operatore"_s, ui::Answer::Cancel);
        d.cmdEsci_Click();
        QVERIFY(d.isVisible());
        a.ui.expectBox(kEsci, u"Sezione 1 - Operatore"_s, ui::Answer::No);
        d.cmdEsci_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!d.isVisible());
        QCOMPARE(a.conta(u"CorsiPartnerEstero"_s), 1);
    }

    // Another workstation changed the row after the dialog read it: the changed-elsewhere box, never
    // the re-insertion. "No" keeps what was typed on screen and writes nothing; "Sì" shows the row as
    // stored, and the next save writes on top of it. The other change stays either way.
    void changedElsewhereIsNotWrittenOver_data() {
        QTest::addColumn<ui::Answer>("risposta");
        QTest::newRow("keep typing") << ui::Answer::No;
        QTest::newRow("read again") << ui::Answer::Yes;
    }
    void changedElsewhereIsNotWrittenOver() {
        QFETCH(ui::Answer, risposta);
        AmbientePartner a;
        QVERIFY(a.ok && a.partner(u"ALFA"_s));
        a.stato.DenominazionePartnerEstero = u"ALFA"_s;
        FrmPartnerEstero d(a.stato, a.servizi);
        d.show();
        scrivi(&d, u"txtNumFax"_s, u"111"_s);
        QVERIFY(a.db.exec(u"UPDATE CorsiPartnerEstero SET Citta='LIONE'"_s));
        a.ui.expectBox(kRiletturaPartner, u"Accesso concorrente"_s, risposta, ui::Buttons::YesNo,
                       ui::Icon::Exclamation);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(d.isVisible());
        QCOMPARE(a.conta(u"CorsiPartnerEstero"_s), 1);
        QCOMPARE(a.valore(u"SELECT Citta || '|' || IFNULL(Fax, '') FROM CorsiPartnerEstero"_s), u"LIONE|"_s);
        if (risposta == ui::Answer::No) {
            QCOMPARE(campo<QLineEdit>(&d, u"txtNumFax"_s)->text(), u"111"_s);
            QCOMPARE(campo<QLineEdit>(&d, u"txtCitta"_s)->text(), u"PARIGI"_s);
            return;
        }
        QCOMPARE(campo<QLineEdit>(&d, u"txtCitta"_s)->text(), u"LIONE"_s);
        QCOMPARE(campo<QLineEdit>(&d, u"txtNumFax"_s)->text(), QString());
        QVERIFY(d.SaveModif());
        scrivi(&d, u"txtNumFax"_s, u"222"_s);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!d.isVisible());
        QCOMPARE(a.valore(u"SELECT Citta || '|' || Fax FROM CorsiPartnerEstero"_s), u"LIONE|222"_s);
    }

    // A row deleted by another workstation: Yes adds it again with the dialog's values and keeps the
    // dialog open on it. A later save is checked like any other: a change stored meanwhile by another
    // workstation is refused, not written over; without one the save updates the row and closes.
    void reinsertAfterDeletionElsewhere() {
        AmbientePartner a;
        QVERIFY(a.ok && a.partner(u"ALFA"_s));
        a.stato.DenominazionePartnerEstero = u"ALFA"_s;
        FrmPartnerEstero d(a.stato, a.servizi);
        d.show();
        scrivi(&d, u"txtNumFax"_s, u"111"_s);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiPartnerEstero"_s));
        a.ui.expectBox(kReinserire, u"Accesso concorrente"_s, ui::Answer::Yes, ui::Buttons::YesNo,
                       ui::Icon::Exclamation);
        a.ui.expectBox(u"Partner reinserito."_s, u"Accesso concorrente"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Information);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(d.isVisible());
        QCOMPARE(a.conta(u"CorsiPartnerEstero"_s), 1);
        QCOMPARE(a.valore(u"SELECT Citta || '|' || Fax FROM CorsiPartnerEstero"_s), u"PARIGI|111"_s);
        QVERIFY(d.SaveModif());

        QVERIFY(a.db.exec(u"UPDATE CorsiPartnerEstero SET Citta='LIONE'"_s));
        scrivi(&d, u"txtNumFax"_s, u"222"_s);
        a.ui.expectBox(kRiletturaPartner, u"Accesso concorrente"_s, ui::Answer::No);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(d.isVisible());
        QCOMPARE(a.valore(u"SELECT Citta || '|' || Fax FROM CorsiPartnerEstero"_s), u"LIONE|111"_s);

        a.ui.expectBox(kRiletturaPartner, u"Accesso concorrente"_s, ui::Answer::Yes);
        d.cmdSalva_Click();
        QCOMPARE(campo<QLineEdit>(&d, u"txtCitta"_s)->text(), u"LIONE"_s);
        scrivi(&d, u"txtNumFax"_s, u"333"_s);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!d.isVisible());
        QCOMPARE(a.conta(u"CorsiPartnerEstero"_s), 1);
        QCOMPARE(a.valore(u"SELECT Citta || '|' || Fax FROM CorsiPartnerEstero"_s), u"LIONE|333"_s);
    }

    // A stored name with "#" is written cleaned; when the re-insertion meets another partner under
    // that name, the duplicate box says so and the dialog stays open; the other partner stays as it was.
    void reinsertMeetingDuplicateName() {
        AmbientePartner a;
        QVERIFY(a.ok && a.partner(u"AL#FA"_s) && a.partner(u"AL FA"_s));
        a.stato.DenominazionePartnerEstero = u"AL#FA"_s;
        FrmPartnerEstero d(a.stato, a.servizi);
        d.show();
        scrivi(&d, u"txtNumFax"_s, u"111"_s);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiPartnerEstero WHERE Denominazione='AL#FA'"_s));
        a.ui.expectBox(kReinserire, u"Accesso concorrente"_s, ui::Answer::Yes);
        a.ui.expectBox(courses::messaggioPartnerDuplicato(u"AL FA"_s), {}, ui::Answer::Ok);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone() && d.isVisible(), qPrintable(a.ui.failures()));
        QCOMPARE(
            a.valore(u"SELECT group_concat(Denominazione || '=' || Citta || '=' || IFNULL(Fax, ''), ';') "
                     u"FROM (SELECT * FROM CorsiPartnerEstero ORDER BY Denominazione)"_s),
            u"AL FA=PARIGI="_s);
    }

    // No to the re-insertion closes the dialog and writes nothing; a failure that is not a
    // duplicate goes to the general box, whose Annulla closes the dialog.
    void concurrencyNoAndGeneralError() {
        AmbientePartner a;
        QVERIFY(a.ok && a.partner(u"ALFA"_s));
        a.stato.DenominazionePartnerEstero = u"ALFA"_s;
        {
            FrmPartnerEstero d(a.stato, a.servizi);
            d.show();
            scrivi(&d, u"txtNumFax"_s, u"111"_s);
            QVERIFY(a.db.exec(u"DELETE FROM CorsiPartnerEstero"_s));
            a.ui.expectBox(kReinserire, u"Accesso concorrente"_s, ui::Answer::No);
            d.cmdSalva_Click();
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QVERIFY(!d.isVisible());
            QCOMPARE(a.conta(u"CorsiPartnerEstero"_s), 0);
        }
        a.stato.DenominazionePartnerEstero.clear();
        FrmPartnerEstero d(a.stato, a.servizi);
        d.show();
        compilaPartner(&d, u"BETA"_s);
        QVERIFY(a.db.exec(u"CREATE TRIGGER rifiuta BEFORE INSERT ON CorsiPartnerEstero BEGIN "
                          u"SELECT RAISE(ABORT, 'scrittura rifiutata'); END"_s));
        a.ui.expectBoxContaining(
            u"Si è verificato un errore inaspettato durante l'aggiornamento del record."_s,
            u"cmdModIter_Click - Accesso concorrente"_s, ui::Answer::Retry);
        a.ui.expectBoxContaining(u"scrittura rifiutata"_s, u"cmdModIter_Click - Accesso concorrente"_s,
                                 ui::Answer::Cancel);
        d.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(!d.isVisible());
    }

    // The grid lists the edition's partners only, in name order; a new edition lists none.
    void gridPerEditionSortedByName() {
        AmbientePartner a;
        QVERIFY(a.ok);
        for (const QString& n : {u"CHARLIE"_s, u"ALFA"_s, u"BRAVO"_s})
            QVERIFY(a.partner(n));
        QVERIFY(a.partner(u"ZULU"_s, u"0002"_s));
        QVERIFY(a.partner(u"ECHO"_s, u"0001"_s, 3));
        TabGriglia t;
        GrigliaPartner g(GrigliaPartner::Tipo::PartnerEstero, a.stato, a.servizi,
                         {t.griglia, t.ins, t.mod, t.canc}, {});
        QAbstractItemModelTester tester(t.griglia->model());
        const auto nomi = [&t] {
            QStringList out;
            for (int r = 0; r < t.griglia->model()->rowCount(); ++r)
                out << t.griglia->model()->text(r, 6);
            return out;
        };
        QCOMPARE(nomi(), (QStringList{u"ALFA"_s, u"BRAVO"_s, u"CHARLIE"_s}));
        QVERIFY(!t.griglia->view()->isColumnHidden(6));
        QVERIFY(t.griglia->view()->isColumnHidden(0));
        QCOMPARE(t.griglia->model()->headerData(8, Qt::Horizontal).toString(), u"Stato"_s);
        a.stato.CorsoCorrente = u"0002"_s;
        g.aggiorna();
        QCOMPARE(nomi(), (QStringList{u"ZULU"_s}));
        a.stato.CorsoCorrente.clear();
        g.aggiorna();
        QCOMPARE(g.righe(), 0);
        // Owned by the sheet, which destroys the grid before it.
        auto* altra = new TabGriglia;
        new GrigliaPartner(GrigliaPartner::Tipo::Soggetti, a.stato, a.servizi,
                           {altra->griglia, altra->ins, altra->mod, altra->canc}, {}, &altra->pagina);
        delete altra;
    }

    // The last partner stays; with two, Yes deletes the chosen one (its name cut to 30 characters in
    // the question); No deletes nothing.
    void deleteKeepsLastPartner() {
        AmbientePartner a;
        const QString lungo = u"ASSOCIAZIONE INTERNAZIONALE PER GLI SCAMBI"_s;
        QVERIFY(a.ok && a.partner(lungo) && a.partner(u"BRAVO"_s));
        TabGriglia t;
        GrigliaPartner g(GrigliaPartner::Tipo::PartnerEstero, a.stato, a.servizi,
                         {t.griglia, t.ins, t.mod, t.canc}, {});
        g.scegli(lungo);
        const QString domanda = u"Confermi cancellazione di\r\nASSOCIAZIONE INTERNAZIONALE PE..."_s;
        a.ui.expectBox(domanda, u"Partner"_s, ui::Answer::No, ui::Buttons::YesNo, ui::Icon::Information);
        g.CmdCanc_Click();
        QCOMPARE(a.conta(u"CorsiPartnerEstero"_s), 2);
        a.ui.expectBox(domanda, u"Partner"_s, ui::Answer::Yes);
        QVERIFY(t.mostra());
        t.canc->click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(g.righe(), 1);
        a.ui.expectBox(u"ATTENZIONE: esiste un solo Partner, non è possibile rimuoverlo."_s,
                       u"Operazione non consentita"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Information);
        g.CmdCanc_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT Denominazione FROM CorsiPartnerEstero"_s), u"BRAVO"_s);
    }

    // A partner deleted meanwhile elsewhere: the other-workstation message, then the grid shows
    // what is stored. The data layer also keeps the last partner when the grid showed more.
    void concurrentDelete() {
        AmbientePartner a;
        QVERIFY(a.ok && a.partner(u"ALFA"_s) && a.partner(u"BRAVO"_s) && a.partner(u"CHARLIE"_s));
        TabGriglia t;
        GrigliaPartner g(GrigliaPartner::Tipo::PartnerEstero, a.stato, a.servizi,
                         {t.griglia, t.ins, t.mod, t.canc}, {});
        g.scegli(u"BRAVO"_s);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiPartnerEstero WHERE Denominazione='BRAVO'"_s));
        a.ui.expectBox(u"Confermi cancellazione di\r\nBRAVO..."_s, u"Partner"_s, ui::Answer::Yes);
        a.ui.expectBox(u"Il record che si è deciso di eliminare è già stato cancellato da un'altra "
                       u"postazione. "_s,
                       u"Accesso concorrente"_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Exclamation);
        g.CmdCanc_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(g.righe(), 2);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiPartnerEstero WHERE Denominazione='CHARLIE'"_s));
        const db::Status st =
            courses::EliminaPartner(a.de.CorsiDB(), courses::chiaveCorrente(a.stato), u"ALFA"_s);
        QCOMPARE(st.code, db::ErrorCode::BadValue);
        QCOMPARE(a.conta(u"CorsiPartnerEstero"_s), 1);
    }

    // "Modifica riga" opens the chosen partner and stays on it; an empty list does nothing; the
    // double click does the same; on a locked application nothing opens.
    void modifyAndDoubleClick() {
        AmbientePartner a;
        QVERIFY(a.ok);
        TabGriglia t;
        GrigliaPartner g(GrigliaPartner::Tipo::PartnerEstero, a.stato, a.servizi,
                         {t.griglia, t.ins, t.mod, t.canc}, {});
        g.CmdMod_Click();
        QVERIFY(a.partner(u"ALFA"_s) && a.partner(u"BRAVO"_s));
        g.aggiorna();
        g.scegli(u"BRAVO"_s);
        QString aperto;
        a.ui.onModal(u"FrmPartnerEstero"_s, [&aperto](QDialog* d) {
            aperto = campo<QLineEdit>(d, u"txtDenominazione"_s)->text();
            scrivi(d, u"txtCitta"_s, u"NIZZA"_s);
            scrivi(d, u"txtNumFax"_s, u"111"_s);
            static_cast<FrmPartnerEstero*>(d)->cmdSalva_Click();
            return ScriptedUi::OwnResult;
        });
        g.CmdMod_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(aperto, u"BRAVO"_s);
        QCOMPARE(g.denominazioneCorrente(), u"BRAVO"_s);
        QCOMPARE(a.valore(u"SELECT Citta FROM CorsiPartnerEstero WHERE Denominazione='BRAVO'"_s), u"NIZZA"_s);

        a.ui.onModal(u"FrmPartnerEstero"_s, [](QDialog* d) {
            static_cast<FrmPartnerEstero*>(d)->cmdEsci_Click();
            return ScriptedUi::OwnResult;
        });
        QVERIFY(t.mostra());
        QTableView* v = t.griglia->view();
        const QRect r = v->visualRect(v->model()->index(0, 6));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));

        // Locked: by the sheet's enabling, or by the application's own state.
        for (int modo = 0; modo < 2; ++modo) {
            a.stato.DomandaBloccata = modo == 1;
            g.setModificabile(modo == 1);
            QVERIFY(!t.ins->isEnabled() && !t.mod->isEnabled() && !t.canc->isEnabled());
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
            g.CmdIns_Click();
            g.CmdMod_Click();
            g.CmdCanc_Click();
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.ui.modalsShown().size(), 2);
    }

    // "Aggiungi riga" on a new edition stores the edition first: a refusal opens nothing; once it is
    // stored the dialog writes the partner under the new code and the grid shows it.
    void addOnNewEdition() {
        AmbientePartner a;
        QVERIFY(a.ok);
        a.stato.CorsoCorrente.clear();
        bool accetta = false;
        int chiamate = 0;
        TabGriglia t;
        GrigliaPartner g(
            GrigliaPartner::Tipo::PartnerEstero, a.stato, a.servizi, {t.griglia, t.ins, t.mod, t.canc}, [&] {
                ++chiamate;
                if (!accetta)
                    return false;
                a.db.insert(u"CorsiProp", {{u"NumDoma", 7}, {u"SedeInteressata", 2}, {u"Corso", u"0002"}});
                a.db.insert(u"CorsiPartnerEstero", {{u"NumDoma", 7},
                                                    {u"SedeInteressata", 2},
                                                    {u"Corso", u"0002"},
                                                    {u"Denominazione", u"DAL MODELLO"}});
                a.stato.CorsoCorrente = u"0002"_s;
                return true;
            });
        g.CmdIns_Click();
        QCOMPARE(chiamate, 1);
        QVERIFY(a.ui.modalsShown().isEmpty());
        accetta = true;
        a.ui.onModal(u"FrmPartnerEstero"_s, [](QDialog* d) {
            compilaPartner(d, u"NUOVO"_s);
            static_cast<FrmPartnerEstero*>(d)->cmdSalva_Click();
            return ScriptedUi::OwnResult;
        });
        g.CmdIns_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(chiamate, 2);
        QCOMPARE(a.conta(u"CorsiPartnerEstero"_s, u"Corso='0002'"_s), 2);
        QCOMPARE(g.righe(), 2);
        QCOMPARE(g.denominazioneCorrente(), u"NUOVO"_s);
        // Stored: the next addition goes straight to the dialog.
        a.ui.onModal(u"FrmPartnerEstero"_s, [](QDialog* d) {
            static_cast<FrmPartnerEstero*>(d)->cmdEsci_Click();
            return ScriptedUi::OwnResult;
        });
        g.CmdIns_Click();
        QCOMPARE(chiamate, 2);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // With the save's insertion of a new edition behind "Aggiungi riga": the edition is stored with
    // its computed expense lines and its template partner before the dialog adds another.
    void addOnNewEditionWithTemplate() {
        AmbientePartner a;
        QVERIFY(a.ok);
        const auto ins = [&a](QStringView t, testsupport::TestDb::Row r) { QVERIFY(a.db.insert(t, r)); };
        ins(u"MacrocorsiProp", {{u"IdAttivita", 12345}, {u"TipoAttivita", u"M"}});
        ins(u"dbVrelViaggiE3", {{u"FasciaKM", u"da 500 a 1999 km"}, {u"Importo", 250.0}});
        for (auto [cod, sett, ucs] : {std::tuple{14, 2.0, 250.0}, std::tuple{28, 30.0, 0.0}})
            ins(u"MacrocorsiPropSpese", {{u"IdAttivita", 12345},
                                         {u"CodCentro", 42},
                                         {u"CodSpesa", cod},
                                         {u"Sett", sett},
                                         {u"UCS", ucs}});
        for (auto [cod, ucs, pos] : {std::tuple{27, 20.0, 1}, std::tuple{14, 0.0, 2}})
            ins(u"CorsiPropSpeseModelli", {{u"CodAsse", u"3.10IV.12"},
                                           {u"CodMisura", u"03"},
                                           {u"CodAzione", u"02"},
                                           {u"CodCentro", 42},
                                           {u"CodSpesa", cod},
                                           {u"UCS", ucs},
                                           {u"posizione", pos}});
        ins(u"MacrocorsiPartnerEstero", {{u"IdAttivita", 12345},
                                         {u"Denominazione", u"ECOLE DE LYON"},
                                         {u"CodStato", u"FR"},
                                         {u"TipoPartner", u"I"}});
        a.stato.CorsoCorrente.clear();
        TabGriglia t;
        GrigliaPartner g(GrigliaPartner::Tipo::PartnerEstero, a.stato, a.servizi,
                         {t.griglia, t.ins, t.mod, t.canc}, [&a] {
                             courses::Edizione ed;
                             ed.numDoma = 7;
                             ed.grupOpe = u"A"_s;
                             ed.operatore = 123;
                             ed.sede = 2;
                             ed.idMacrocorso = 12345;
                             ed.denCorso = u"CUOCHI A LIONE"_s;
                             ed.codAsse = u"3.10IV.12"_s;
                             ed.codMisura = u"03"_s;
                             ed.codAzione = u"02"_s;
                             ed.codStato = u"FR"_s;
                             ed.fasciaKM = u"da 500 a 1999 km"_s;
                             ed.numGGviaggio = 2;
                             ed.numAll = {10, 1, 0, 11};
                             ed.durataAnnOre = 28;
                             if (!courses::InserisciEdizioneDaModello(a.de.CorsiDB(), ed).ok())
                                 return false;
                             a.stato.CorsoCorrente = ed.corso;
                             return true;
                         });
        QCOMPARE(g.righe(), 0);
        qint64 righeAllApertura = -1;
        a.ui.onModal(u"FrmPartnerEstero"_s, [&a, &righeAllApertura](QDialog* d) {
            righeAllApertura = a.conta(u"CorsiPropSpese"_s, u"Corso='0002'"_s);
            compilaPartner(d, u"NUOVO"_s);
            static_cast<FrmPartnerEstero*>(d)->cmdSalva_Click();
            return ScriptedUi::OwnResult;
        });
        g.CmdIns_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.stato.CorsoCorrente, u"0002"_s);
        // The edition was stored, with its lines, before the dialog opened.
        QCOMPARE(righeAllApertura, 2);
        QCOMPARE(g.righe(), 2);
        QCOMPARE(t.griglia->model()->text(0, 6), u"ECOLE DE LYON"_s);
        QCOMPARE(g.denominazioneCorrente(), u"NUOVO"_s);
    }

    // The write modes: Aggiorna refuses a row changed or deleted elsewhere and writes nothing, Nuovo
    // refuses a name already there.
    void saveModes() {
        AmbientePartner a;
        QVERIFY(a.ok && a.partner(u"ALFA"_s));
        db::Connection& cn = a.de.CorsiDB();
        const courses::ChiaveEdizione k = courses::chiaveCorrente(a.stato);
        PartnerEstero letto;
        QVERIFY(courses::LeggiPartner(cn, k, u"ALFA"_s, letto));
        QCOMPARE(letto.fax, QString());
        PartnerEstero nuovo = letto;
        nuovo.fax = u"9"_s;
        QCOMPARE(courses::SalvaPartner(cn, k, letto, u"ALFA"_s, nuovo, ModoSalva::Nuovo).code,
                 db::ErrorCode::DuplicateKey);
        QVERIFY(a.db.exec(u"UPDATE CorsiPartnerEstero SET Email='x@y.fr'"_s));
        QCOMPARE(courses::SalvaPartner(cn, k, letto, u"ALFA"_s, nuovo, ModoSalva::Aggiorna).code,
                 db::ErrorCode::RowChangedElsewhere);
        QCOMPARE(a.valore(u"SELECT Email || IFNULL(Fax, '') FROM CorsiPartnerEstero"_s), u"x@y.fr"_s);
        QVERIFY(a.db.exec(u"DELETE FROM CorsiPartnerEstero"_s));
        QCOMPARE(courses::SalvaPartner(cn, k, nuovo, u"ALFA"_s, nuovo, ModoSalva::Aggiorna).code,
                 db::ErrorCode::RowDeletedElsewhere);
        QCOMPARE(a.conta(u"CorsiPartnerEstero"_s), 0);
        QVERIFY(courses::SalvaPartner(cn, k, {}, {}, nuovo, ModoSalva::Nuovo));
        QCOMPARE(a.conta(u"CorsiPartnerEstero"_s), 1);
    }
};

QD_TEST(TestPartnerEstero)
#include "tst_partnerestero.moc"
