/*
 * Data-driven Qt tests of the legacy course-sheet checks. valida builds an edition that passes
 * VerifCorso13. Each checks row applies one Modifica lambda to it and expects exactly one message
 * with a given text, title, focused control, page and icon. Each passes row expects ok with no
 * messages, and estimateThenAgreement covers a case that returns two messages. numeroCasella fixes
 * how box text becomes a count under both NonNumero modes, and verificaGISL steps the shared GI/SL
 * check through its states.
 */
#include "TestRegistry.h"
#include "courses/CicloCorso.h"
#include "courses/RoutineScheda.h"
#include "legacy/VerificaCorso13.h"

#include <QTest>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using legacy::DatiVerificaCorso13;

// QTest::addColumn needs each column type known to QMetaType, so the lambda type and ui::Icon are
// declared here before the data functions use them.
Q_DECLARE_METATYPE(std::function<void(DatiVerificaCorso13&)>)
Q_DECLARE_METATYPE(ui::Icon)

namespace {

using Modifica = std::function<void(DatiVerificaCorso13&)>;

// A stored edition that passes every check.
DatiVerificaCorso13 valida() {
    // Every field sits just inside its rule: 10 recipients against the maximum of 14, one tutor
    // against the maximum of 1, 3 weeks, both yes/no questions answered, and one partner, one
    // subject and a total of 1500. corsoInserito is set, so the partner, subject and estimate
    // checks all apply.
    DatiVerificaCorso13 d;
    d.macrocorso = u"1-1  CUCINA  15"_s;
    d.cert = u"2  ATTESTATO"_s;
    d.dest = u"7  GIOVANI"_s;
    d.numAll0 = u"10"_s;
    d.numAll1 = u"1"_s;
    d.durata1 = u"3"_s;
    d.chkSLSI = true;
    d.chkPreNo = true;
    d.corsoInserito = true;
    d.partner = 1;
    d.soggetti = 1;
    d.totale = 1500;
    return d;
}

} // namespace

class TestVerificaCorso13 : public QObject {
    Q_OBJECT
private slots:
    void numeroCasella_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("atteso"); // -1: not a number
        QTest::newRow("empty") << u""_s << 0;
        QTest::newRow("blanks") << u"  "_s << 0;
        QTest::newRow("whole") << u"14"_s << 14;
        // Commas are decimal marks and halves round to even: "14,5" gives 14 while "1,5" gives 2,
        // and the dot in "1.234" is a grouping mark.
        QTest::newRow("half to even down") << u"14,5"_s << 14;
        QTest::newRow("half to even up") << u"1,5"_s << 2;
        QTest::newRow("grouped") << u"1.234"_s << 1234;
        QTest::newRow("lone comma") << u","_s << -1;
        QTest::newRow("two commas") << u"1,2,3"_s << -1;
        QTest::newRow("letters") << u"dieci"_s << -1;
        // Eleven digits exceed the int range, so the text counts as not a number rather than being
        // cut short.
        QTest::newRow("beyond a whole number") << u"99999999999"_s << -1;
    }
    void numeroCasella() {
        QFETCH(QString, testo);
        QFETCH(int, atteso);
        // The earlier sheet refuses a text that is no number; the current sheet reads it as 0.
        const std::optional<int> n = courses::NumeroCasella(testo, courses::NonNumero::Rifiuto);
        // Rifiuto returns no value for non-numbers, which value_or maps to -1. Zero returns 0
        // instead, so std::max(atteso, 0) turns the same -1 rows into an expected 0, for example
        // "dieci" gives nullopt and 0.
        QCOMPARE(n.value_or(-1), atteso);
        QCOMPARE(courses::NumeroCasella(testo, courses::NonNumero::Zero),
                 std::optional<int>(std::max(atteso, 0)));
    }

    // Each failing check: its message, title, focused control and page; the first failure wins.
    void checks_data() {
        QTest::addColumn<Modifica>("modifica");
        QTest::addColumn<QString>("messaggio");
        QTest::addColumn<QString>("titolo");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("pagina");
        QTest::addColumn<ui::Icon>("icona");
        // The two titles differ only in the case of "Dati"; the comparison goes through
        // ui::Title::shown, so each row names the exact form its check uses.
        const QString vd = u"Verifica dati"_s, vD = u"Verifica Dati"_s;
        // A check that stops the save shows the critical icon.
        auto row = [&](const char* nome, Modifica m, const QString& msg, const QString& tit,
                       const QString& campo, int pag, ui::Icon icona = ui::Icon::Critical) {
            QTest::newRow(nome) << m << msg << tit << campo << pag << icona;
        };
        row(
            "no macrocourse", [](auto& d) { d.macrocorso.clear(); }, u"Selezionare il macrocorso"_s, vd,
            u"cmbMacrocorso"_s, 0);
        row(
            "no certification", [](auto& d) { d.cert.clear(); }, u"Inserire la CERTIFICAZIONE"_s, vd,
            u"cmbCert"_s, 1);
        row(
            "no recipient type", [](auto& d) { d.dest.clear(); }, u"Inserire i DESTINATARI"_s, vd,
            u"cmbDest"_s, 1);
        row(
            "no recipients", [](auto& d) { d.numAll0 = u"0"_s; }, u"Inserire il numero dei DESTINATARI"_s, vd,
            u"txtNumAll_0"_s, 1);
        // An empty box is read as 0 and not refused as a non-number, so it gets the missing-count
        // message rather than the "deve contenere un numero" one.
        row(
            "empty recipients read as 0", [](auto& d) { d.numAll0.clear(); },
            u"Inserire il numero dei DESTINATARI"_s, vd, u"txtNumAll_0"_s, 1);
        // When the recipients box is disabled the message is still raised but names no control to
        // focus.
        row(
            "recipients disabled: no focus",
            [](auto& d) {
                d.numAll0 = u"0"_s;
                d.txtNumAll0Abilitato = false;
            },
            u"Inserire il numero dei DESTINATARI"_s, vd, QString(), 1);
        row(
            "recipients not a number", [](auto& d) { d.numAll0 = u","_s; },
            u"Il campo \"n. Complessivo destinatari\" deve contenere un numero."_s, vD, u"txtNumAll_0"_s, 1);
        row(
            "two tutors", [](auto& d) { d.numAll1 = u"2"_s; }, u"il numero dei TUTOR massimo è 1"_s, vd,
            u"txtNumAll_1"_s, 1);
        // "1,5" rounds to 2 tutors, which exceeds the maximum of 1.
        row(
            "tutors 1,5 count as 2", [](auto& d) { d.numAll1 = u"1,5"_s; },
            u"il numero dei TUTOR massimo è 1"_s, vd, u"txtNumAll_1"_s, 1);
        row(
            "tutors not a number", [](auto& d) { d.numAll1 = u"1,2,3"_s; },
            u"Il campo \"n. Complessivo tutor\" deve contenere un numero."_s, vD, u"txtNumAll_1"_s, 1);
        row(
            "fifteen recipients", [](auto& d) { d.numAll0 = u"15"_s; },
            u"Il numero dei DESTINATARI massimo è pari a 14"_s, vd, u"txtNumAll_0"_s, 1);
        // With both counts over their limits only the tutor message comes back, so the tutor check
        // runs before the recipients maximum.
        row(
            "tutors before recipients",
            [](auto& d) {
                d.numAll0 = u"15"_s;
                d.numAll1 = u"2"_s;
            },
            u"il numero dei TUTOR massimo è 1"_s, vd, u"txtNumAll_1"_s, 1);
        row(
            "training activity unanswered", [](auto& d) { d.chkSLSI = false; },
            u"Occorre indicare se è prevista l'ATTIVITA' FORMATIVA."_s, vd, u"chkSLSI"_s, 2);
        row(
            "training activity both", [](auto& d) { d.chkSLNO = true; },
            u"Selezionare SI o NO per indicare se è prevista l'ATTIVITA' FORMATIVA."_s, vd, u"chkSLSI"_s, 2);
        row(
            "training activity without weeks", [](auto& d) { d.durata1 = u"0"_s; },
            u"Indicare la DURATA in settimane del corso per l'ATTIVITA' FORMATIVA."_s, vD,
            u"txtDurataOre_1"_s, 2);
        row(
            "weeks not a number", [](auto& d) { d.durata1 = u","_s; },
            u"Il campo \"Durata (in settimane)\" deve contenere un numero."_s, vD, u"txtDurataOre_1"_s, 2);
        row(
            "prior funding unanswered", [](auto& d) { d.chkPreNo = false; },
            u"Occorre indicare se per questo intervento è già stata presentata richiesta di finanziamento ad "
            u"altre autorità pubbliche."_s,
            vD, u"chkPreSI"_s, 2);
        row(
            "no partner", [](auto& d) { d.partner = 0; },
            u"Indicare almeno un partner intermediario nella sezione 2.3."_s, vD, QString(), 4);
        row(
            "no subject", [](auto& d) { d.soggetti = 0; },
            u"Indicare almeno un soggetto interessato nella sezione 2.4."_s, vD, QString(), 5);
        // A non-empty out-of-range text is appended to the message after CRLF. The message has no
        // title, control or page (-1) and icon None, yet checks() still expects ok to be false.
        row(
            "recipients out of range", [](auto& d) { d.fuoriIntervallo = u"Vitto: 3-10"_s; },
            u"Il numero di destinatari non rientra nell'intervallo previsto per l'azione selezionata\r\n"
            u"Vitto: 3-10"_s,
            QString(), QString(), -1, ui::Icon::None);
        row(
            "no expense estimate", [](auto& d) { d.totale = 0; },
            u"Occorre indicare il preventivo di spesa del corso."_s, vd, QString(), 3);
        row(
            "agreement without details", [](auto& d) { d.chkPOC4 = true; },
            u"Occorre indicare gli estremi dell’accordo quadro."_s, vd, u"txtEstremiAccordo"_s, 4);
        // The agreement box and its details must go together: details without the box fail, and so
        // does the box without details in the row above.
        row(
            "details without agreement", [](auto& d) { d.estremiAccordo = u"n. 4"_s; },
            u"Gli estremi dell’accordo quadro possono essere indicati solo se l'opzione omonima viene "
            u"attivata."_s,
            vd, u"txtEstremiAccordo"_s, 4);
    }
    void checks() {
        QFETCH(Modifica, modifica);
        QFETCH(QString, messaggio);
        QFETCH(QString, titolo);
        QFETCH(QString, campo);
        QFETCH(int, pagina);
        QFETCH(ui::Icon, icona);
        DatiVerificaCorso13 d = valida();
        modifica(d);
        // Every row starts from the valid edition, so the one change is the only failing rule,
        // apart from rows such as "tutors before recipients" that set two.
        const courses::EsitoVerificaCorso e = legacy::VerifCorso13(d);
        QVERIFY(!e.ok);
        QCOMPARE(e.messaggi.size(), size_t(1));
        QCOMPARE(e.messaggi[0].testo, messaggio);
        QCOMPARE(e.messaggi[0].titolo.shown(), ui::Title(titolo).shown());
        QCOMPARE(e.messaggi[0].campo, campo);
        QCOMPARE(e.messaggi[0].pagina, pagina);
        // ui::Icon is compared through int so that QCOMPARE works on plain integer values.
        QCOMPARE(int(e.messaggi[0].icona), int(icona));
    }

    void passes_data() {
        QTest::addColumn<Modifica>("modifica");
        QTest::newRow("complete") << Modifica([](auto&) {});
        QTest::newRow("14,5 recipients count as 14") << Modifica([](auto& d) { d.numAll0 = u"14,5"_s; });
        QTest::newRow("no tutor") << Modifica([](auto& d) { d.numAll1 = u"0"_s; });
        // With chkSLSI disabled, neither the answer nor the weeks are asked, even with durata1
        // empty.
        QTest::newRow("training activity not foreseen") << Modifica([](auto& d) {
            d.chkSLSIAbilitato = false;
            d.chkSLSI = false;
            d.durata1.clear();
        });
        QTest::newRow("training activity NO") << Modifica([](auto& d) {
            d.chkSLSI = false;
            d.chkSLNO = true;
        });
        // A single blank counts as given details, so the check does not trim the text.
        QTest::newRow("blank details satisfy the agreement") << Modifica([](auto& d) {
            d.chkPOC4 = true;
            d.estremiAccordo = u" "_s;
        });
        // Before its first insertion an edition needs no partner, subject or expense.
        QTest::newRow("new edition") << Modifica([](auto& d) {
            d.nuovoCorso = true;
            d.corsoInserito = false;
            d.partner = d.soggetti = 0;
            d.totale = 0;
            d.fuoriIntervallo = u"x"_s;
        });
    }
    void passes() {
        QFETCH(Modifica, modifica);
        DatiVerificaCorso13 d = valida();
        modifica(d);
        const courses::EsitoVerificaCorso e = legacy::VerifCorso13(d);
        QVERIFY(e.ok);
        QVERIFY(e.messaggi.empty());
    }

    // A missing estimate does not hide the agreement's message: both are shown, the last page wins.
    void estimateThenAgreement() {
        DatiVerificaCorso13 d = valida();
        d.totale = 0;
        d.chkPOC4 = true;
        const courses::EsitoVerificaCorso e = legacy::VerifCorso13(d);
        QVERIFY(!e.ok);
        QCOMPARE(e.messaggi.size(), size_t(2));
        QCOMPARE(e.messaggi[0].pagina, 3);
        QCOMPARE(e.messaggi[1].testo, u"Occorre indicare gli estremi dell’accordo quadro."_s);
        QCOMPARE(e.messaggi[1].pagina, 4);
    }

    // The earlier sheet's reading of the shared check: every message on the first page, the
    // training-activity pair asked only of an action that has one.
    void verificaGISL() {
        courses::PariGISL d;
        courses::ContestoGISL c{courses::scheda::Partecipanti, true};
        QCOMPARE(courses::VerificaGISL(d, c).messaggi.at(0).campo, u"chkGISI"_s);
        // The unset PariGISL fails first on chkGISI; with both GI boxes ticked, the next failure
        // is the unanswered training-activity pair.
        d.chkGISI = d.chkGINO = true; // both GI boxes are not refused
        const courses::EsitoVerificaCorso sl = courses::VerificaGISL(d, c);
        QCOMPARE(sl.messaggi.at(0).campo, u"chkSLSI"_s);
        QCOMPARE(sl.messaggi.at(0).pagina, courses::scheda::Partecipanti);
        c.chiediSL = false; // the action has no training activity
        QVERIFY(courses::VerificaGISL(d, c).ok);
        d.chkSLSI = d.chkSLNO = true;
        const courses::EsitoVerificaCorso entrambe = courses::VerificaGISL(d, c);
        // The both-boxes message still appears with chiediSL false, so ticking SI and NO together
        // is refused even when the answer is not asked for.
        QCOMPARE(entrambe.messaggi.at(0).testo,
                 u"Selezionare SI o NO per indicare se l'intervento è relativo alla Sicurezza sul lavoro."_s);
        QCOMPARE(entrambe.messaggi.at(0).pagina, courses::scheda::Partecipanti);
        d.chkSLNO = false;
        // SI alone, with chiediSL false, passes.
        QVERIFY(courses::VerificaGISL(d, c).ok);
    }
};

QD_TEST(TestVerificaCorso13)
#include "tst_verificacorso13.moc"
