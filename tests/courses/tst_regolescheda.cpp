#include "AmbienteCorsi.h"
#include "ProgrammaStampa.h"
#include "TestRegistry.h"
#include "courses/Corsi.h"
#include "courses/CorsiSchede.h"
#include "courses/Edizione.h"
#include "platform/db/Connection.h"
#include "printing/FinestreStampa.h"
#include "printing/SchedeEdizione.h"
#include "printing/StampaBozzaCorso.h"

#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

using namespace Qt::StringLiterals;
using courses::Corsi;

// The current sheet as a client of the rules and flows both edition sheets share.
class TestRegoleScheda : public QObject {
    Q_OBJECT

private slots:
    // On the empty sheet of a site without editions the expense tab runs the save: its checks
    // say what is missing first, and nothing is written.
    void expenseTabOnEmptySheetShowsFirstCheck() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        a.stato.SedeCorrente = u"3"_s;
        Corsi w(a.stato, a.servizi);
        QVERIFY(w.SchedaVuota());
        a.ui.expectBox(u"Selezionare il macrocorso"_s, u"Verifica dati"_s, ui::Answer::Ok, ui::Buttons::Ok,
                       ui::Icon::Critical);
        const qint64 righe = a.conta(u"CorsiProp"_s);
        auto* tab = w.findChild<QTabWidget*>(u"SSTab1"_s);
        QVERIFY(tab);
        tab->setCurrentIndex(3);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(tab->currentIndex(), 0);
        QCOMPARE(a.conta(u"CorsiProp"_s), righe);
    }

    // The draft through the print engine with the sheet's own check, save and reload: the
    // edition is written as shown, the engine prints it on file, and the sheet then shows the
    // edition as stored at that moment, under its own filter again.
    void draftPrintWithTheSheetsOwnSteps() {
        AmbienteCorsi a;
        QVERIFY(a.ok);
        const QString cartella = a.db.folder() + u"/"_s;
        a.stato.PercorsoProgramma = cartella;
        a.stato.StampaPDF = false;
        a.stato.StampaSuFile = true;
        QVERIFY(testsupport::copiaModelli(cartella));
        // The headings read the application's protocol and the macrocourse's progressive.
        QVERIFY(a.db.exec(
            u"INSERT INTO Domande (NumDoma, GrupOpe, Operatore, IdProgetto) VALUES (7, 'A', 123, 44)"_s));
        QVERIFY(a.db.exec(u"UPDATE MacrocorsiProp SET IdMacrocorso = IdAttivita, NumProtocollo = 'P-44'"_s));
        Corsi w(a.stato, a.servizi);
        QCOMPARE(a.stato.CorsoCorrente, u"0001"_s);
        const QString riga = u" FROM CorsiProp WHERE SedeInteressata = 1 AND Corso = '0001'"_s;
        w.scheda0()->txtDenSottotitolo->setText(u"STAMPATO"_s);

        QStringList passi;
        printing::AzioniBozzaCorso azioni;
        azioni.verifica = [&] {
            passi << u"verifica"_s;
            return w.verificaCorso();
        };
        azioni.salva = [&] {
            passi << u"salva"_s;
            return w.AggQuery() == Corsi::Esito::Scritta;
        };
        azioni.stampa = [&] {
            passi << u"stampa"_s;
            if (a.valore(u"SELECT DenSottotitolo"_s + riga).toString() != u"STAMPATO"_s)
                passi << u"non salvata prima della stampa"_s;
            printing::SchedeEdizione schede;
            printing::ViewStam v(a.stato, a.servizi, &schede, &w);
            a.ui.showModal(&v);
            // Meanwhile another workstation renames the edition.
            (void)a.db.exec(u"UPDATE CorsiProp SET DenCorso = 'RINOMINATO' WHERE Corso = '0001'"_s);
            return v.riuscita();
        };
        azioni.ricarica = [&](const QString& corso) {
            passi << u"ricarica "_s + corso;
            return w.AggControl(corso);
        };
        a.ui.onModal(u"ViewStam"_s, [](QDialog*) { return testsupport::ScriptedUi::OwnResult; });
        a.ui.expectBox(u"Stampa Bozza del Corso effettuata."_s, u"Stampa Corso"_s, ui::Answer::Ok,
                       ui::Buttons::Ok, ui::Icon::Information);
        const printing::EsitoBozzaCorso esito =
            printing::StampaBozzaCorso(a.stato, a.ui, a.de.CorsiDB(), u"0001"_s, azioni);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(passi, (QStringList{u"verifica"_s, u"salva"_s, u"stampa"_s, u"ricarica 0001"_s}));
        QCOMPARE(int(esito), int(printing::EsitoBozzaCorso::Effettuata));
        QCOMPARE(a.stato.TipoStampa, u"BOZZA CORSO"_s);
        // The edition's sheet and expenses at least, on file.
        QVERIFY(QDir(cartella).entryList({u"*.odt"_s}, QDir::Files).size() >= 2);
        QCOMPARE(a.stato.FiltroCorso, courses::FiltroCorso(7, 1, u"0001"_s));
        QCOMPARE(w.scheda0()->txtDenCorso->text(), u"RINOMINATO"_s);
        QCOMPARE(w.scheda0()->txtDenSottotitolo->text(), u"STAMPATO"_s);
    }
};

QD_TEST(TestRegoleScheda)
#include "tst_regolescheda.moc"
