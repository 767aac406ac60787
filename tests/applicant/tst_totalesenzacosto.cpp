/*
 * Checks that an application whose second edition has no CostoTotale is reported by name, in the
 * summary window and in the companies window alike, and that the total-expense field then stays
 * empty. Each data row picks one window. The environment supplies the database, state, services
 * and a scripted UI. Message-box expectations are queued before the window runs, and allDone
 * checks afterwards that each one was met.
 */
#include "AmbienteDomanda.h"
#include "TestRegistry.h"
#include "applicant/frmAziendeInteressate.h"
#include "applicant/frmRiepDomanda.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;
using applicant::frmAziendeInteressate;
using applicant::frmRiepDomanda;
using testsupport::ScriptedUi;

// An edition without its total cost: the total is not the sum of the others, the window takes
// its failure path and the message names the edition.
class TestTotaleSenzaCosto : public QObject {
    Q_OBJECT
private slots:
    void editionWithoutCostIsNamed_data() {
        QTest::addColumn<bool>("riepilogo"); // the summary, else the companies window
        QTest::newRow("summary") << true;
        QTest::newRow("companies") << false;
    }
    void editionWithoutCostIsNamed() {
        QFETCH(bool, riepilogo);
        AmbienteDomanda a;
        QVERIFY(a.ok);
        // Application 7 gets two editions: 0001 at site 1 costing 1000.25, and 0002 at site 2 with
        // no CostoTotale at all, which is the edition the message must name.
        QVERIFY(a.db.insert(u"CorsiProp", {{u"NumDoma", 7},
                                           {u"SedeInteressata", 1},
                                           {u"Corso", u"0001"},
                                           {u"NumAll0", 12},
                                           {u"CostoTotale", 1000.25}}));
        QVERIFY(a.db.insert(
            u"CorsiProp", {{u"NumDoma", 7}, {u"SedeInteressata", 2}, {u"Corso", u"0002"}, {u"NumAll0", 4}}));
        const QString edizione = u"l'edizione 0002 della sede 2 non ha il costo totale"_s;
        std::unique_ptr<QDialog> f;
        if (riepilogo) {
            a.ui.expectBoxContaining(edizione, {}, ui::Answer::Cancel);
            f = std::make_unique<frmRiepDomanda>(a.stato, a.servizi);
            // The handler lets queued events run so the window can close itself, and returns
            // OwnResult so that showModal yields the window's own result, compared with
            // RisultatoTermina.
            a.ui.onModal(u"frmRiepDomanda"_s, [](QDialog*) {
                QCoreApplication::processEvents(); // the window ends itself once shown
                return ScriptedUi::OwnResult;
            });
            QCOMPARE(a.ui.showModal(f.get()), frmRiepDomanda::RisultatoTermina);
        } else {
            a.ui.expectBoxContaining(edizione, u"Errore di accesso ai dati"_s, ui::Answer::Ok);
            auto* w = new frmAziendeInteressate(a.stato, a.servizi);
            f.reset(w);
            QVERIFY(!w->CaricaRiepilogo());
        }
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // In both windows the total field is left blank rather than showing the partial sum
        // 1000.25.
        QCOMPARE(f->findChild<QLineEdit*>(u"txtTotSpesaCorsi"_s)->text(), QString());
    }
};
QD_TEST(TestTotaleSenzaCosto)

#include "tst_totalesenzacosto.moc"
