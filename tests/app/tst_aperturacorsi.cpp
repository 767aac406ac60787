/*
 * Runs the course-edition flow end to end in a scripted test environment. It seeds two sites and
 * one course proposal for operator 123 of group A, opens that database and sets the session state.
 * It then calls the main window's site-picker entry, with scripted handlers answering each modal
 * as it appears. The asserts check what the course sheet displayed and how the picker left the
 * state.
 */
#include "Ambiente.h"
#include "TestRegistry.h"
#include "app/Application.h"
#include "courses/Corsi.h"
#include "platform/ui/PictureButton.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

// The course-edition sheet is reached from the main window's command through the site picker.
class TestAperturaCorsi : public QObject {
    Q_OBJECT

private slots:
    void sitePickerOpensTheSheet() {
        testapp::Ambiente a;
        QVERIFY(a.db.insert(u"CorsiCompo", {{u"GrupOpe", u"A"},
                                            {u"Operatore", 123},
                                            {u"Componente", 1},
                                            {u"TipoCompo", u"SL"},
                                            {u"Denominazione", u"SEDE LEGALE"}}));
        QVERIFY(a.db.insert(u"CorsiCompo", {{u"GrupOpe", u"A"},
                                            {u"Operatore", 123},
                                            {u"Componente", 2},
                                            {u"TipoCompo", u"SO"},
                                            {u"Denominazione", u"SEDE OPERATIVA"}}));
        // The proposal's SedeInteressata is 2, matching the second seeded component, so picking
        // that site should bring up course 0001 CUOCHI.
        QVERIFY(a.db.insert(u"CorsiProp", {{u"NumDoma", 7},
                                           {u"GrupOpe", u"A"},
                                           {u"Operatore", 123},
                                           {u"SedeInteressata", 2},
                                           {u"Corso", u"0001"},
                                           {u"DenCorso", u"CUOCHI"},
                                           {u"GI", false},
                                           {u"SL", false},
                                           {u"pre", false},
                                           {u"chkPOC_0", false},
                                           {u"chkPOC_1", false},
                                           {u"chkPOC_2", false}}));
        // Opening here makes a failed open fail the test directly, rather than surfacing later
        // inside the scripted dialogs.
        QVERIFY(a.de->apri(a.db.path(), db::Connection::Mode::Shared).ok());
        a.state.NumDomaCorrente = 7;
        a.state.GrupOpeCorrente = u"A"_s;
        a.state.OperatoreCorrente = u"123"_s;
        // Set to AccessoAiCorsi here; the final assertion expects SelComp to leave it as Main.
        a.state.ChiamanteSelezione = u"AccessoAiCorsi"_s;
        // Locked, so that leaving checks nothing.
        a.state.DomandaBloccata = true;

        const app::FinestreMain f = app::finestreProgramma();
        QVERIFY(f.SelComp);
        QString mostrato;
        // Handlers are registered before SelComp runs and are keyed by dialog name. This one picks
        // the last site in the combo, which the SedeCorrente check expects to be component 2, then
        // confirms.
        a.ui.onModal(u"SelComp"_s, [](QDialog* d) {
            auto* sedi = d->findChild<QComboBox*>();
            sedi->setCurrentIndex(sedi->count() - 1);
            QTest::mouseClick(d->findChild<ui::PictureButton*>(u"cmdConfer"_s), Qt::LeftButton);
            return testsupport::ScriptedUi::OwnResult;
        });
        // Both the text fragment and the title must match, and the box is answered with Ok.
        a.ui.expectBoxContaining(u"Comunicazione già TRASMESSA"_s, u"Sezione 3 - Corsi"_s, ui::Answer::Ok);
        // Records the course code and name labels joined by one space, then leaves through
        // cmdEsci.
        a.ui.onModal(u"Corsi"_s, [&mostrato](QDialog* d) {
            mostrato = d->findChild<QLabel*>(u"lblCorso"_s)->text() + u' ' +
                       d->findChild<QLabel*>(u"lblDenCorso"_s)->text();
            QTest::mouseClick(d->findChild<ui::PictureButton*>(u"cmdEsci"_s), Qt::LeftButton);
            return testsupport::ScriptedUi::OwnResult;
        });
        QCOMPARE(f.SelComp(a.state, a.services, nullptr), app::EsitoFinestra::Prosegui);
        // Shows the recorded failures if any scripted dialog or box was not consumed.
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(mostrato, u"0001 CUOCHI"_s);
        QCOMPARE(a.state.SedeCorrente, u"2"_s);
        QCOMPARE(a.state.ChiamanteSelezione, u"Main"_s);
    }
};

QD_TEST(TestAperturaCorsi)
#include "tst_aperturacorsi.moc"
