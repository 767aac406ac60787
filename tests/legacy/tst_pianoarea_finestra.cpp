/*
 * Drives the area-plan sheet frmPianoArea and its three pickers against a fresh AmbientePianoArea
 * per test. Each test scripts on a.ui the boxes it expects and the actions for each modal picker
 * before the click that raises them, then checks controls and stored rows; allDone() confirms
 * every scripted step was consumed and failures() lists what went differently. Pickers are matched
 * by object name and driven through the RicercaPianoArea interface. A second workstation with its
 * own connection to the same file exercises edits made concurrently.
 */
#include "TestRegistry.h"
#include "legacy/PianoAreaRicerca.h"
#include "legacy/PianoAreaScheda.h"
#include "legacy/TabAEco.h"
#include "legacy/frmTabCompo.h"
#include "legacy/frmTerritoriale.h"
#include "platform/db/Guarded.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PictureButton.h"
#include "tst_pianoarea_ambiente.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using legacy::frmPianoArea;
using legacy::RicercaPianoArea;
using testsupport::ScriptedUi;

namespace {

// A control that is missing, or is not of type T, logs its name and yields null, so the log names
// the control when a lookup fails.
template <typename T = QWidget> T* figlio(QWidget* w, const QString& nome) {
    T* c = w->findChild<T*>(nome);
    if (!c)
        qWarning("missing control %s", qPrintable(nome));
    return c;
}
QRadioButton* opzione(QWidget* w, const QString& nome) {
    return figlio<QRadioButton>(w, nome);
}
// Item texts in row order; the tests compare whole lists, so order matters.
QStringList voci(QWidget* w, const QString& lista) {
    QStringList out;
    auto* l = figlio<QListWidget>(w, lista);
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}
// A click on an option as the user makes it: the option is chosen, then its click runs.
void clicca(QRadioButton* o) {
    // A real mouse press at the left edge, vertically centred, hits the button; setChecked would
    // not emit clicked.
    QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2));
}
// A picker's action: searches the text, then confirms the row it found.
ScriptedUi::ModalAction cercaEConferma(const QString& testo) {
    // The text is captured by value because the action runs later, when the sheet opens the picker
    // modally.
    return [testo](QDialog* d) {
        auto* p = qobject_cast<RicercaPianoArea*>(d);
        p->casellaRicerca()->setText(testo);
        p->CercaVoce();
        p->cmdSele2_Click();
        return ScriptedUi::OwnResult;
    };
}
// The sheet's window title, which is also the title of its save and information boxes.
const QString Titolo = u"Sezione 2 - Piano Formativo di Area"_s;

// A second workstation on the same database file: its own connection, dialogs and context.
struct PostazionePiano {
    ScriptedUi ui;
    data::DE de;
    core::AppState stato;
    core::Services servizi;
    bool ok = false;

    // The context is a copy of the first environment's, so both work on application 7. ok records
    // whether the shared opening of the same database file succeeded. servizi points at this
    // object's own members, so a copy of the struct would still point at the original's.
    explicit PostazionePiano(const AmbientePianoArea& a)
        : stato(a.stato) {
        ok = de.apri(a.db.path(), db::Connection::Mode::Shared).ok();
        servizi.ui = &ui;
        servizi.de = &de;
    }
};

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the test of the same
// name.
class TestFinestraPianoArea : public QObject {
    Q_OBJECT
private slots:
    // A territorial plan is made from nothing, saved and found again at the next opening.
    void territorialRoundTrip() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        {
            // The sheet lives in an inner scope so it is destroyed before the stored row and the
            // recordset are checked.
            frmPianoArea w(a.stato, a.servizi);
            QCOMPARE(w.windowTitle(), Titolo);
            QCOMPARE(a.righe(u"SchedePFA"_s), 1); // the blank row
            // The proposal label shows the application number.
            QCOMPARE(figlio<QLabel>(&w, u"lblProposta"_s)->text(), u"7"_s);
            QVERIFY(!figlio(&w, u"lblProvincia"_s)->isVisibleTo(&w));
            // No area yet: both list toggles are offered.
            QVERIFY(!figlio(&w, u"cmdComu"_s)->isHidden());
            QVERIFY(!figlio(&w, u"cmdsett"_s)->isHidden());
            figlio<QLineEdit>(&w, u"txtDenPFA"_s)->setText(u"PIANO DEL NORD"_s);
            w.show();
            // Choosing the territorial area hides the sectoral list toggle.
            clicca(opzione(&w, u"optTerritoriale"_s));
            QVERIFY(opzione(&w, u"optTerritoriale"_s)->isChecked());
            QVERIFY(figlio(&w, u"cmdsett"_s)->isHidden());

            // "SANT'AN" matches SANT'ANNA but not SANT'AMBROGIO. The list shows code, name and
            // province abbreviation, while lstIDCom holds the bare code on the same row.
            a.ui.onModal(u"frmTerritoriale"_s, cercaEConferma(u"SANT'AN"_s));
            w.cmdAggCom_Click();
            QCOMPARE(voci(&w, u"lstTerritoriale"_s), QStringList{u"066091 - SANT'ANNA - AQ"_s});
            QCOMPARE(voci(&w, u"lstIDCom"_s), QStringList{u"066091"_s});

            // Saving without a seat is refused.
            a.ui.expectBox(u"Indicare almeno una Sede Accreditata"_s, u"Verifica dati"_s, ui::Answer::Ok,
                           ui::Buttons::Ok, ui::Icon::Critical);
            w.cmdSalva_Click();
            // The refused save leaves the blank row's area at 0.
            QCOMPARE(a.valore(u"SELECT COD_AREA FROM SchedePFA"_s).toInt(), 0);

            a.ui.onModal(u"frmTabCompo"_s, cercaEConferma(u"L'OFF"_s));
            w.cmdAggiungi_Click();
            // Choosing B-9's seat stores group, operator and component as strings, plus the
            // matching course filter.
            QCOMPARE(a.stato.SedeAccreditataScelta, (QStringList{u"B"_s, u"9"_s, u"1"_s}));
            QCOMPARE(a.stato.FiltroCorsiSede, u"GrupOpe='B' And Operatore=9 And Componente=1"_s);
            auto* griglia = figlio<ui::DataGrid>(&w, u"grdSedi"_s);
            QCOMPARE(griglia->model()->rowCount(), 1);
            // Column 5 holds the seat's name and column 7 its municipality, looked up from code
            // 015210.
            QCOMPARE(griglia->model()->text(0, 5), u"L'OFFICINA SRL"_s);
            QCOMPARE(griglia->model()->text(0, 7), u"SANT'AMBROGIO"_s);

            a.ui.expectBox(u"Salvataggio della scheda P.F.A. effettuato."_s, Titolo, ui::Answer::Ok,
                           ui::Buttons::Ok, ui::Icon::Information);
            w.cmdSalva_Click();
            // After a successful save the sheet matches what is stored.
            QVERIFY(w.SchedaPFAInvariata());
            w.cmdEsci_Click(); // valid: saved again without a box, and closed
            QCOMPARE(w.result(), int(QDialog::Accepted));
        }
        // Area 1 is the territorial area, as the mapping in areaSwitchQuestion also shows.
        QCOMPARE(a.valore(u"SELECT DenPFA || '|' || COD_AREA || '|' || PFA FROM SchedePFA"_s).toString(),
                 u"PIANO DEL NORD|1|0001"_s);
        // Once the sheet is gone, the designer's seats recordset is no longer open.
        QVERIFY(!a.de.rsQrySchedePFA_SediAccreditate().isOpen());

        frmPianoArea w(a.stato, a.servizi);
        QCOMPARE(figlio<QLineEdit>(&w, u"txtDenPFA"_s)->text(), u"PIANO DEL NORD"_s);
        QVERIFY(opzione(&w, u"optTerritoriale"_s)->isChecked());
        QCOMPARE(voci(&w, u"lstTerritoriale"_s), QStringList{u"066091 - SANT'ANNA - AQ"_s});
        QCOMPARE(figlio<ui::DataGrid>(&w, u"grdSedi"_s)->model()->rowCount(), 1);
        QVERIFY(w.SchedaPFAInvariata());
        // A trailing space alone already makes the sheet differ from what is stored.
        figlio<QLineEdit>(&w, u"txtDenPFA"_s)->setText(u"PIANO DEL NORD "_s);
        QVERIFY(!w.SchedaPFAInvariata());
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Another area with stored data asks first; No keeps everything, Yes removes that data.
    void areaSwitchQuestion_data() {
        QTest::addColumn<int>("area");       // stored area
        QTest::addColumn<QString>("scelta"); // option clicked
        QTest::addColumn<QString>("nome");   // area named in the question; empty: no question
        QTest::addColumn<bool>("si");
        QTest::addColumn<QString>("attesa"); // option chosen afterwards
        // With No the stored area's option stays chosen; with Yes the clicked one does.
        QTest::newRow("municipalities, sectoral, No")
            << 1 << u"optSettoriale"_s << u"Territoriale"_s << false << u"optTerritoriale"_s;
        QTest::newRow("municipalities, sectoral, Yes")
            << 1 << u"optSettoriale"_s << u"Territoriale"_s << true << u"optSettoriale"_s;
        QTest::newRow("description, territorial, Yes")
            << 3 << u"optTerritoriale"_s << u"Professionale"_s << true << u"optTerritoriale"_s;
        QTest::newRow("description, territorial, No")
            << 3 << u"optTerritoriale"_s << u"Professionale"_s << false << u"optProfessionale"_s;
    }
    void areaSwitchQuestion() {
        QFETCH(int, area);
        QFETCH(QString, scelta);
        QFETCH(QString, nome);
        QFETCH(bool, si);
        QFETCH(QString, attesa);
        AmbientePianoArea a;
        QVERIFY(a.ok);
        // The description is stored only for area 3 and a municipality only for area 1, so the
        // data at stake always belongs to the stored area.
        QVERIFY(a.piano(area, u"PIANO"_s, area == 3 ? u"DESCRIZIONE"_s : QString()));
        if (area == 1)
            QVERIFY(a.comune(u"015146"));
        QVERIFY(a.sede(u"A", 123, 1));
        frmPianoArea w(a.stato, a.servizi);
        w.show();
        a.ui.expectBox(
            u"Il cambio di area comporterà la perdita dei dati precedentemente inseriti sull'area "_s + nome +
                u".\r\nSi desidera continuare?"_s,
            u"Cambio area"_s, si ? ui::Answer::Yes : ui::Answer::No, ui::Buttons::YesNo,
            ui::Icon::Exclamation);
        // The question comes from the click itself, so the scripted answer decides what follows.
        clicca(opzione(&w, scelta));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QVERIFY(opzione(&w, attesa)->isChecked());
        QCOMPARE(w.areaScelta(), legacy::AreaPFA(attesa == u"optTerritoriale" ? 1
                                                 : attesa == u"optSettoriale" ? 2
                                                                              : 3));
        // Municipalities survive only when the territorial area is kept; likewise the description
        // only when the professional one is kept.
        const bool comuni = area == 1 && !si;
        QCOMPARE(a.righe(u"SchedePFA_Comuni"_s), comuni ? 1 : 0);
        QCOMPARE(voci(&w, u"lstTerritoriale"_s).size(), comuni ? 1 : 0);
        const bool descrizione = area == 3 && !si;
        QCOMPARE(a.valore(u"SELECT Professionale_Descr FROM SchedePFA"_s).toString(),
                 descrizione ? u"DESCRIZIONE"_s : QString());
        QCOMPARE(figlio<QLineEdit>(&w, u"txtProfessionale"_s)->text(),
                 descrizione ? u"DESCRIZIONE"_s : QString());
        // The description field is visible only when the professional option ends up chosen.
        QCOMPARE(figlio(&w, u"txtProfessionale"_s)->isHidden(), attesa != u"optProfessionale");
        // The seats never belong to an area.
        QCOMPARE(a.righe(u"SchedePFA_SediAccreditate"_s), 1);
    }

    // The description this sheet emptied by changing area is its own write, not another
    // workstation's: back on the professional area, a new description saves.
    void ownAreaChangeIsNoChangeElsewhere() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        QVERIFY(a.piano(3, u"PIANO"_s, u"DESCRIZIONE"_s));
        QVERIFY(a.sede(u"A", 123, 1));
        frmPianoArea w(a.stato, a.servizi);
        w.show();
        // Only a part of the text is matched. Answering Yes empties the stored description.
        a.ui.expectBoxContaining(u"sull'area Professionale"_s, u"Cambio area"_s, ui::Answer::Yes);
        clicca(opzione(&w, u"optTerritoriale"_s));
        // Only one box is scripted, so going back to the professional area, with nothing stored
        // for the territorial one, asks nothing.
        clicca(opzione(&w, u"optProfessionale"_s));
        figlio<QLineEdit>(&w, u"txtProfessionale"_s)->setText(u"NUOVA"_s);
        // The save succeeds with no concurrent-access box, even though the stored description was
        // changed after the sheet opened.
        a.ui.expectBox(u"Salvataggio della scheda P.F.A. effettuato."_s, Titolo, ui::Answer::Ok);
        w.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.valore(u"SELECT COD_AREA || '|' || Professionale_Descr FROM SchedePFA"_s).toString(),
                 u"3|NUOVA"_s);
    }

    // The sheet shows the first failing check, titled "Verifica dati", focus on its field.
    void checksShownWithFocus() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        frmPianoArea w(a.stato, a.servizi);
        w.show();
        // Focus is meaningful only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Focus is moved away first, so the later check proves the sheet moved it.
        figlio(&w, u"cmdSalva"_s)->setFocus();
        a.ui.expectBox(u"Indicare la Denominazione del P.F.A."_s, u"Verifica dati"_s, ui::Answer::Ok,
                       ui::Buttons::Ok, ui::Icon::Critical);
        w.cmdSalva_Click();
        QCOMPARE(QApplication::focusWidget(), figlio(&w, u"txtDenPFA"_s));
        figlio<QLineEdit>(&w, u"txtDenPFA"_s)->setText(u"PIANO"_s);
        a.ui.expectBox(u"Indicare l' Area del P.F.A."_s, u"Verifica dati"_s, ui::Answer::Ok);
        // This refusal repeats the save's area check.
        w.cmdEsci_Click(); // a name without an area: the exit checks and stays
        QVERIFY(w.isVisible());
        // Choosing the professional area puts focus on its description.
        clicca(opzione(&w, u"optProfessionale"_s));
        QCOMPARE(QApplication::focusWidget(), figlio(&w, u"txtProfessionale"_s));
        figlio(&w, u"cmdSalva"_s)->setFocus();
        a.ui.expectBox(u"Indicare una descrizione per l'area Professionale."_s, u"Verifica dati"_s,
                       ui::Answer::Ok);
        w.cmdSalva_Click();
        QCOMPARE(QApplication::focusWidget(), figlio(&w, u"txtProfessionale"_s));
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The frame's close saves a valid sheet without a box and closes an invalid one as it is.
    void frameCloseSavesOnlyValidSheet() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        {
            frmPianoArea w(a.stato, a.servizi);
            w.show();
            figlio<QLineEdit>(&w, u"txtDenPFA"_s)->setText(u"SOLO NOME"_s);
            // A name without an area fails the checks: the close shows no box and stores nothing.
            w.close();
            QVERIFY(!w.isVisible());
        }
        // The blank row keeps an empty name.
        QCOMPARE(a.valore(u"SELECT DenPFA FROM SchedePFA"_s).toString(), QString());
        {
            frmPianoArea w(a.stato, a.servizi);
            // The seat is added while the sheet is open, before it is shown, so the save's seat
            // check passes.
            QVERIFY(a.sede(u"A", 123, 2)); // the opening emptied the lists of the unfinished plan
            w.show();
            figlio<QLineEdit>(&w, u"txtDenPFA"_s)->setText(u"PROFESSIONI"_s);
            clicca(opzione(&w, u"optProfessionale"_s));
            // The surrounding spaces are trimmed on save, as the stored value shows.
            figlio<QLineEdit>(&w, u"txtProfessionale"_s)->setText(u" SALDATORI "_s);
            w.close();
            QVERIFY(!w.isVisible());
        }
        QCOMPARE(a.valore(u"SELECT DenPFA || '|' || COD_AREA || '|' || Professionale_Descr FROM SchedePFA"_s)
                     .toString(),
                 u"PROFESSIONI|3|SALDATORI"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A course of the application blocks deletion; the box gives the number of linked courses.
    void deletionRefusedWithEditions() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        QVERIFY(a.piano(1));
        QVERIFY(a.comune(u"015146"));
        QVERIFY(a.corso(u"0001"));
        frmPianoArea w(a.stato, a.servizi);
        a.ui.expectBox(
            u"ATTENZIONE: 1 corsi sono collegati alla presente scheda P.F.A.\r\nE' pertanto impossibile "
            u"cancellarla. Per procedere all'eliminaizone, è necessario cancellare i corsi ad essa "
            u"associata. Questa operazione può essere effettuata dalla finestra di gestione dei Corsi."_s,
            u"Elimina Scheda P.F.A."_s, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Critical);
        w.cmdElimina_Click();
        // Neither the plan row nor its municipality is touched.
        QCOMPARE(a.valore(u"SELECT COD_AREA FROM SchedePFA"_s).toInt(), 1);
        QCOMPARE(a.righe(u"SchedePFA_Comuni"_s), 1);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void deletionComplete() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        QVERIFY(a.piano(1, u"DA CANCELLARE"_s));
        QVERIFY(a.comune(u"015146"));
        QVERIFY(a.comune(u"066091"));
        QVERIFY(a.comune(u"015210"));
        QVERIFY(a.sede(u"A", 123, 1));
        QVERIFY(a.sede(u"A", 123, 2));
        frmPianoArea w(a.stato, a.servizi);
        QCOMPARE(voci(&w, u"lstTerritoriale"_s).size(), 3);
        // The same question is asked twice; only the answer changes what happens.
        const QString domanda = u"Sei sicuro di voler eliminare la scheda?"_s;
        a.ui.expectBox(domanda, u"Elimina Scheda P.F.A."_s, ui::Answer::No, ui::Buttons::YesNo,
                       ui::Icon::Information);
        w.cmdElimina_Click();
        QCOMPARE(a.righe(u"SchedePFA_Comuni"_s), 3);
        a.ui.expectBox(domanda, u"Elimina Scheda P.F.A."_s, ui::Answer::Yes);
        w.cmdElimina_Click();
        // Yes clears every list of the plan and resets its row to area 0 and an empty name; the
        // row itself stays.
        QCOMPARE(a.righe(u"SchedePFA_Comuni"_s), 0);
        QCOMPARE(a.righe(u"SchedePFA_SediAccreditate"_s), 0);
        QCOMPARE(a.valore(u"SELECT COD_AREA || '|' || DenPFA FROM SchedePFA"_s).toString(), u"0|"_s);
        QVERIFY(figlio<QLineEdit>(&w, u"txtDenPFA"_s)->text().isEmpty());
        QCOMPARE(w.areaScelta(), legacy::AreaPFA::Nessuna);
        // Unlike the first opening without an area, both list toggles are hidden after the
        // deletion.
        QVERIFY(figlio(&w, u"cmdComu"_s)->isHidden());
        QVERIFY(figlio(&w, u"cmdsett"_s)->isHidden());
        QVERIFY(voci(&w, u"lstTerritoriale"_s).isEmpty());
        QCOMPARE(figlio<ui::DataGrid>(&w, u"grdSedi"_s)->model()->rowCount(), 0);
        // A name without an area is still refused afterwards.
        figlio<QLineEdit>(&w, u"txtDenPFA"_s)->setText(u"NUOVO"_s);
        a.ui.expectBox(u"Indicare l' Area del P.F.A."_s, u"Verifica dati"_s, ui::Answer::Ok);
        w.cmdSalva_Click();
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // Each picker's search takes the text as it is, an apostrophe included, and finds the first
    // row beginning with it in the picker's order.
    void pickerSearchWithApostrophe_data() {
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("colonna");
        QTest::addColumn<QString>("trovato");
        QTest::addColumn<QString>("nessuno");
        QTest::addColumn<QString>("titolo");
        const QString comune = u"Nessun comune trovato"_s;
        const QString sede = u"Nessun componente trovato"_s;
        // "SANT'A" matches both SANT'AMBROGIO and SANT'ANNA; the first in the picker's order wins.
        // A curly apostrophe finds the name stored with a straight one, a lowercase description
        // finds the uppercase one, and colonna is the grid column whose text is compared at the
        // found row.
        QTest::newRow("municipality") << u"frmTerritoriale"_s << u"SANT'A"_s << 1 << u"SANT'AMBROGIO"_s
                                      << comune << u"Ricerca comune"_s;
        QTest::newRow("municipality, curly apostrophe") << u"frmTerritoriale"_s << u"SANT\u2019AN"_s << 1
                                                        << u"SANT'ANNA"_s << comune << u"Ricerca comune"_s;
        QTest::newRow("activity, by its description")
            << u"TabAEco"_s << u"estrazione d'"_s << 2 << u"ESTRAZIONE D'ARGILLA"_s
            << u"Nessuna descrizione trovata"_s << u"Ricerca Attività Economica"_s;
        QTest::newRow("seat of another operator")
            << u"frmTabCompo"_s << u"L'OFF"_s << 4 << u"L'OFFICINA SRL"_s << sede << u"Ricerca componente"_s;
        QTest::newRow("empty text: the first row")
            << u"frmTabCompo"_s << QString() << 4 << u"FORMAZIONE ESTERO SRL"_s << sede
            << u"Ricerca componente"_s;
    }
    void pickerSearchWithApostrophe() {
        QFETCH(QString, picker);
        QFETCH(QString, testo);
        QFETCH(int, colonna);
        QFETCH(QString, trovato);
        QFETCH(QString, nessuno);
        QFETCH(QString, titolo);
        AmbientePianoArea a;
        QVERIFY(a.ok);
        // The picker is held through its base interface and chosen by name; its object name is the
        // one onModal keys on.
        std::unique_ptr<RicercaPianoArea> p;
        if (picker == u"frmTerritoriale")
            p = std::make_unique<legacy::frmTerritoriale>(a.stato, a.servizi);
        else if (picker == u"TabAEco")
            p = std::make_unique<legacy::TabAEco>(a.stato, a.servizi);
        else
            p = std::make_unique<legacy::frmTabCompo>(a.stato, a.servizi);
        QCOMPARE(p->objectName(), picker);
        // Each picker has three rows here: three municipalities, three activities, or the three
        // seats of both operators.
        QCOMPARE(p->griglia()->model()->rowCount(), 3); // ROMA is outside the region
        p->casellaRicerca()->setText(testo);
        p->CercaVoce();
        QCOMPARE(p->griglia()->columnText(colonna), trovato);
        // After a failed search the exclamation box appears and the current row must not move.
        const int qui = p->griglia()->row();
        a.ui.expectBox(nessuno, titolo, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Exclamation);
        p->casellaRicerca()->setText(u"ZZ'"_s);
        p->CercaVoce();
        QCOMPARE(p->griglia()->row(), qui);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A refused duplicate is never handed back, however the picker is then closed.
    void duplicateNeverReachesPlan() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        QVERIFY(a.piano(2));
        QVERIFY(a.ateco(7));
        QVERIFY(a.sede(u"A", 123, 2));
        frmPianoArea w(a.stato, a.servizi);
        // The activity appears as its id right-aligned in three characters, then " - ", the group
        // code, three spaces and the description.
        QCOMPARE(voci(&w, u"lstSettoriale"_s), QStringList{u"  7 - A01   AGRICOLTURA"_s});
        // The box is scripted inside the modal action because it appears only when the picker
        // confirms the duplicate.
        a.ui.onModal(u"TabAEco"_s, [&a](QDialog* d) {
            auto* p = qobject_cast<RicercaPianoArea*>(d);
            p->casellaRicerca()->setText(u"AGRI"_s);
            p->CercaVoce();
            a.ui.expectBox(u"Attività già presente in elenco!"_s, u"Area Settoriale"_s, ui::Answer::Ok,
                           ui::Buttons::Ok, ui::Icon::Critical);
            p->cmdSele2_Click();
            d->close(); // the window's own close
            return ScriptedUi::OwnResult;
        });
        w.cmdAggSett_Click();
        // Nothing chosen is left in the context for the sheet to add.
        QVERIFY(a.stato.AtecoScelto.isEmpty());
        QCOMPARE(a.righe(u"SchedePFA_ATECO"_s), 1);

        a.ui.onModal(u"frmTabCompo"_s, [&a](QDialog* d) {
            auto* p = qobject_cast<RicercaPianoArea*>(d);
            p->casellaRicerca()->setText(u"SEDE"_s);
            p->CercaVoce();
            a.ui.expectBox(u"Sede Accreditata già presente in elenco!"_s, u"Sedi accreditate"_s,
                           ui::Answer::Ok);
            p->cmdSele2_Click();
            return ScriptedUi::OwnResult; // left open, then closed by the script
        });
        w.cmdAggiungi_Click();
        QVERIFY(a.stato.FiltroCorsiSede.isEmpty());
        QCOMPARE(a.righe(u"SchedePFA_SediAccreditate"_s), 1);

        // "Annulla" adds nothing either.
        a.ui.onModal(u"frmTerritoriale"_s, [](QDialog* d) {
            auto* p = qobject_cast<RicercaPianoArea*>(d);
            // cmdEsci2 is the picker's cancel button.
            p->cmdEsci2_Click();
            return ScriptedUi::OwnResult;
        });
        w.cmdAggCom_Click();
        QCOMPARE(a.righe(u"SchedePFA_Comuni"_s), 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A picker that cannot read its list offers Retry; giving up ends the program through the
    // sheet, which closes with the ending result and writes nothing.
    void pickerLoadFailureEndsProgram() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        frmPianoArea w(a.stato, a.servizi);
        // The table disappears after the sheet has opened, so only the picker's own load fails.
        QVERIFY(a.db.exec(u"ALTER TABLE DB_T_ATECO_2002 RENAME TO Altrove"_s));
        const QString errore = u"Si è verificato un errore imprevisto"_s;
        // Retry brings the same error again; Cancel gives up.
        a.ui.expectBoxContaining(errore, {}, ui::Answer::Retry);
        a.ui.expectBoxContaining(errore, {}, ui::Answer::Cancel);
        w.cmdAggSett_Click();
        // The sheet closes with its ending result instead of Accepted or Rejected.
        QCOMPARE(w.result(), int(frmPianoArea::RisultatoTermina));
        QCOMPARE(a.righe(u"SchedePFA_ATECO"_s), 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    void removals() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        QVERIFY(a.piano(1));
        QVERIFY(a.comune(u"015146"));
        QVERIFY(a.comune(u"066091"));
        QVERIFY(a.sede(u"A", 123, 1));
        QVERIFY(a.sede(u"A", 123, 2));
        frmPianoArea w(a.stato, a.servizi);
        // Nothing selected: nothing removed, nothing said.
        w.cmdEliminaCom_Click();
        QCOMPARE(a.righe(u"SchedePFA_Comuni"_s), 2);
        auto* lista = figlio<QListWidget>(&w, u"lstTerritoriale"_s);
        // Row 1 is SANT'ANNA, so MILANO remains.
        lista->setCurrentRow(1);
        w.cmdEliminaCom_Click();
        QCOMPARE(voci(&w, u"lstTerritoriale"_s), QStringList{u"015146 - MILANO - MI"_s});

        auto* griglia = figlio<ui::DataGrid>(&w, u"grdSedi"_s);
        // Grid row 1 is component 2, so component 1 remains stored.
        QVERIFY(griglia->model()->setCurrentRow(1));
        w.cmdCancella_Click();
        QCOMPARE(griglia->model()->rowCount(), 1);
        QCOMPARE(a.valore(u"SELECT Componente FROM SchedePFA_SediAccreditate"_s).toInt(), 1);
        // A seat removed meanwhile by another workstation: the failure is told.
        QVERIFY(griglia->model()->setCurrentRow(0));
        // A delete from outside the sheet leaves its grid showing a row that no longer exists.
        QVERIFY(a.db.exec(u"DELETE FROM SchedePFA_SediAccreditate"_s));
        a.ui.expectBoxContaining(u"non è più presente"_s, Titolo, ui::Answer::Ok);
        w.cmdCancella_Click();
        // The grid drops the row even though the delete failed.
        QCOMPARE(griglia->model()->rowCount(), 0);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // A locked application: the opening writes nothing, the editing controls are disabled and the
    // exit leaves without saving.
    void lockedApplication() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        // A plan without an area would otherwise raise the missing-area box at opening; here the
        // only box is the locked one.
        QVERIFY(a.piano(0, u"INCOMPIUTO"_s));
        QVERIFY(a.comune(u"015146"));
        // Set before construction, because the sheet checks the lock while opening.
        a.stato.DomandaBloccata = true;
        a.ui.expectBox(u"Domanda già stampata in definitivo\r\nNon sarà possibile modificarne i dati"_s,
                       Titolo, ui::Answer::Ok, ui::Buttons::Ok, ui::Icon::Exclamation);
        frmPianoArea w(a.stato, a.servizi);
        // Unlike an unlocked opening, nothing is emptied or rewritten.
        QCOMPARE(a.righe(u"SchedePFA_Comuni"_s), 1);
        QCOMPARE(a.valore(u"SELECT DenPFA FROM SchedePFA"_s).toString(), u"INCOMPIUTO"_s);
        auto* salva = figlio<ui::PictureButton>(&w, u"cmdSalva"_s);
        auto* elimina = figlio<ui::PictureButton>(&w, u"cmdElimina"_s);
        QVERIFY(!salva->isEnabled());
        QCOMPARE(salva->shownPicture(), u"imgSalvaD"_s);
        QCOMPARE(elimina->shownPicture(), u"imgCanceD"_s);
        for (const QString& n : {u"txtDenPFA"_s, u"optTerritoriale"_s, u"cmdAggCom"_s, u"cmdAggiungi"_s,
                                 u"cmdCancella"_s, u"txtProfessionale"_s})
            QVERIFY2(!figlio(&w, n)->isEnabled(), qPrintable(n));
        // The list toggle stays usable so the stored municipalities can still be viewed.
        QVERIFY(figlio(&w, u"cmdComu"_s)->isEnabled());
        QVERIFY(figlio(&w, u"cmdEsci"_s)->isEnabled());
        figlio<QLineEdit>(&w, u"txtDenPFA"_s)->setText(u"CAMBIATO"_s);
        // The typed name is discarded on exit.
        w.cmdEsci_Click();
        QCOMPARE(a.valore(u"SELECT DenPFA FROM SchedePFA"_s).toString(), u"INCOMPIUTO"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
    }

    // The other workstation renames the plan; this sheet, still showing the old name, saves twice.
    // Untouched, the other's name stays on both saves with no box; typed here too, the save is
    // refused on both ("No" keeps what was typed), or read again ("Sì") and then saved over the
    // other's name as shown.
    void otherWorkstationsNameSurvivesSaves_data() {
        QTest::addColumn<bool>("digitaNome");
        QTest::addColumn<bool>("rileggi");
        QTest::newRow("name untouched") << false << false;
        QTest::newRow("name typed, kept") << true << false;
        QTest::newRow("name typed, read again") << true << true;
    }
    void otherWorkstationsNameSurvivesSaves() {
        QFETCH(bool, digitaNome);
        QFETCH(bool, rileggi);
        AmbientePianoArea a;
        QVERIFY(a.ok);
        QVERIFY(a.piano(3, u"PIANO"_s, u"SALDATORI"_s));
        QVERIFY(a.sede(u"A", 123, 1));
        PostazionePiano b(a);
        QVERIFY(b.ok);
        // Both sheets are open before B saves, so w1 still shows the name PIANO.
        frmPianoArea w1(a.stato, a.servizi);
        frmPianoArea w2(b.stato, b.servizi);
        const QString salvato = u"Salvataggio della scheda P.F.A. effettuato."_s;
        figlio<QLineEdit>(&w2, u"txtDenPFA"_s)->setText(u"PIANO B"_s);
        b.ui.expectBox(salvato, Titolo, ui::Answer::Ok);
        w2.cmdSalva_Click();
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));

        const QString sql = u"SELECT DenPFA || '|' || Professionale_Descr FROM SchedePFA"_s;
        auto* nome = figlio<QLineEdit>(&w1, u"txtDenPFA"_s);
        auto* descrizione = figlio<QLineEdit>(&w1, u"txtProfessionale"_s);
        QString registrato = u"PIANO B|SALDATORI"_s;
        // Each pass saves a new description, "SALDATORI 1" and then "SALDATORI 2".
        for (int salvataggio : {1, 2}) {
            const QString mia = u"SALDATORI %1"_s.arg(salvataggio);
            descrizione->setText(mia);
            if (digitaNome && salvataggio == 1)
                nome->setText(u"PIANO A"_s);
            // Read again, the sheet shows the other's name and saves as any other.
            const bool rifiutato = digitaNome && (salvataggio == 1 || !rileggi);
            if (rifiutato) {
                // Yes reads the stored row again; No keeps what was typed.
                a.ui.expectBoxContaining(db::messageChangedElsewhere(), u"Accesso concorrente"_s,
                                         rileggi ? ui::Answer::Yes : ui::Answer::No);
            } else {
                a.ui.expectBox(salvato, Titolo, ui::Answer::Ok);
                // Every accepted save keeps B's name: either this sheet never touched it, or it
                // was read again.
                registrato = u"PIANO B|"_s + mia;
            }
            w1.cmdSalva_Click();
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QCOMPARE(a.valore(sql).toString(), registrato);
            // The screen keeps its own name, or shows the stored one once read again.
            QCOMPARE(nome->text(), !digitaNome ? u"PIANO"_s : rileggi ? u"PIANO B"_s : u"PIANO A"_s);
        }
        // The frame's close, refused the same way, leaves the sheet open with what was typed.
        if (digitaNome && !rileggi) {
            // Shown so that close() goes through the window's own close handling.
            w1.show();
            a.ui.expectBoxContaining(db::messageChangedElsewhere(), u"Accesso concorrente"_s, ui::Answer::No);
            w1.close();
            QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
            QVERIFY(w1.isVisible());
            QCOMPARE(nome->text(), u"PIANO A"_s);
        }
        // B's script is checked once more at the end, so nothing reached B's workstation after its
        // save.
        QVERIFY2(b.ui.allDone(), qPrintable(b.ui.failures()));
    }

    // A plan left without an area keeps what was typed and listed; the opening asks for the area.
    void planWithoutAreaIsKept() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        QVERIFY(a.piano(0, u"INCOMPIUTO"_s));
        QVERIFY(a.comune(u"015146"));
        // Scripted before construction, because the question is asked during the opening.
        a.ui.expectBoxContaining(u"non ha ancora un'area"_s, Titolo, ui::Answer::Ok);
        frmPianoArea w(a.stato, a.servizi);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(figlio<QLineEdit>(&w, u"txtDenPFA"_s)->text(), u"INCOMPIUTO"_s);
        QCOMPARE(a.righe(u"SchedePFA_Comuni"_s), 1);
        QCOMPARE(a.valore(u"SELECT DenPFA FROM SchedePFA"_s).toString(), u"INCOMPIUTO"_s);
        // The area options stay enabled so the area can be chosen.
        QVERIFY(figlio(&w, u"optTerritoriale"_s)->isEnabled());
    }

    void totalsAndToggles() {
        AmbientePianoArea a;
        QVERIFY(a.ok);
        QVERIFY(a.corso(u"0001", 2600.0)); // 2600 x 10 x 2 = 52000
        // The course with a null parameter still counts in the course and student totals (2
        // courses, 10+10 students) but adds nothing to the amount.
        QVERIFY(a.corso(u"0002", db::Value()));
        frmPianoArea w(a.stato, a.servizi);
        QCOMPARE(figlio<QLabel>(&w, u"lblTotC"_s)->text(), u"2"_s);
        QCOMPARE(figlio<QLabel>(&w, u"lblTotA"_s)->text(), u"20"_s);
        // Amounts use a dot for thousands and a comma for decimals.
        QCOMPARE(figlio<QLabel>(&w, u"lblFrontale"_s)->text(), u"52.000,00"_s);
        QCOMPARE(figlio<QLabel>(&w, u"lblTotale"_s)->text(), u"52.000,00"_s);
        QVERIFY(figlio(&w, u"lblWarning"_s)->isHidden());
        auto* dati = figlio(&w, u"frmDatiComp"_s);
        auto* sez = figlio<QPushButton>(&w, u"cmdSez23"_s);
        QVERIFY(dati->isHidden());
        // The same button shows the panel and switches its text to the hiding label.
        w.cmdSez23_Click();
        QVERIFY(!dati->isHidden());
        QCOMPARE(sez->text(), u"Nascondi dati complessivi del piano formativo <<"_s);

        auto* comu = figlio<QPushButton>(&w, u"cmdComu"_s);
        // With no area stored, both list toggles work and open their panels together.
        w.cmdComu_Click();
        w.cmdsett_Click();
        QVERIFY(!figlio(&w, u"frmTerr"_s)->isHidden());
        QVERIFY(!figlio(&w, u"frmSett"_s)->isHidden());
        QCOMPARE(comu->text(), u"Nascondi elenco"_s);
        // A click on the seats closes both lists.
        QTest::mouseClick(figlio(&w, u"Frame2"_s), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(figlio(&w, u"frmTerr"_s)->isHidden());
        QVERIFY(figlio(&w, u"frmSett"_s)->isHidden());
        QCOMPARE(comu->text(), u"Visualizza elenco"_s);
        // Double-clicking the empty sectoral list still opens the description panel, with an empty
        // text.
        w.lstSettoriale_DblClick();
        QVERIFY(!figlio(&w, u"frmDesc"_s)->isHidden());
        QVERIFY(figlio<QLineEdit>(&w, u"txtDesc"_s)->text().isEmpty());
        // A click on the label closes the description panel.
        QTest::mouseClick(figlio(&w, u"lblChiudi"_s), Qt::LeftButton);
        QVERIFY(figlio(&w, u"frmDesc"_s)->isHidden());
    }
};

// Registers the test class; the moc include is needed because a Q_OBJECT class is declared in this
// .cpp file.
QD_TEST(TestFinestraPianoArea)
#include "tst_pianoarea_finestra.moc"
