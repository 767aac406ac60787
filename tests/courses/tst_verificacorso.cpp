/*
 * Checks VerifCorso, the validation of a course edition before saving, against a table of cases.
 * Each case starts from valida(), a record that passes every check, applies one lambda, and states
 * the single message expected: its text, title, field to focus and page. An empty message means
 * the edition must pass with no messages. The separate test covers a stored edition, where
 * non-blocking information warnings may come alongside the one blocking message.
 * EsitoVerificaCorso::bloccante() must then point at that blocking message, or be null when there
 * are only warnings.
 */
#include "TestRegistry.h"
#include "courses/VerificaCorso.h"

#include <QTest>
#include <functional>

using namespace Qt::StringLiterals;
using courses::DatiVerificaCorso;
using courses::EsitoVerificaCorso;

namespace {

// A new edition that passes every check.
DatiVerificaCorso valida() {
    DatiVerificaCorso d;
    courses::Edizione& e = d.ed;
    e.idMacrocorso = 12345;
    e.denCorso = u"CUOCHI A LIONE"_s;
    e.codAsse = u"3.10IV.12"_s;
    e.codMisura = u"03"_s;
    e.codAzione = u"02"_s;
    e.codStato = u"FR"_s;
    e.fasciaKM = u"da 500 a 1999 km"_s;
    e.numGGviaggio = 2;
    e.codCert = u"2"_s;
    e.codDest = u"7"_s;
    // Ten recipients, one tutor and no escorts. The fourth value, 11, is the sum of the first
    // three. These sit inside the limits the cases probe: 3 to 14 recipients, and at most one
    // tutor.
    e.numAll = {10, 1, 0, 11};
    e.durataAnnOre = 30;
    // The special-needs answer is NO, and the prior-funding answer is NO.
    d.chkGINO = true;
    d.chkPreNo = true;
    return d;
}

using Modifica = std::function<void(DatiVerificaCorso&)>;

// One row of the table. titolo, campo and pagina are checked only when messaggio is not empty. An
// empty campo means no field is given focus, and pagina -1 means no page is named.
struct Caso {
    const char* nome;
    Modifica modifica;
    QString messaggio; // empty: passes
    QString titolo;
    QString campo;
    int pagina;
};

// The two titles differ only in the case of "Dati". Each check keeps its own spelling, so the two
// cannot be swapped.
const QString vd = u"Verifica dati"_s;
const QString vD = u"Verifica Dati"_s;
const QString dataNonValida = u"La data indicata non esiste o non è completa: scriverla come gg/mm/aaaa (ad "
                              u"esempio 28/02/2026) oppure cancellarla del tutto."_s;

// Built once on first use. checks_data and checks index the same vector, so a row's index stays
// valid between the two calls.
const std::vector<Caso>& casi() {
    static const std::vector<Caso> c = {
        {"valid", [](DatiVerificaCorso&) {}, {}, {}, {}, -1},
        {"no macrocourse", [](DatiVerificaCorso& d) { d.ed.idMacrocorso = 0; },
         u"Selezionare il macrocorso"_s, vd, u"cmbMacrocorso"_s, 0},
        {"no name", [](DatiVerificaCorso& d) { d.ed.denCorso.clear(); },
         u"Inserire la DENOMINAZIONE del corso"_s, vd, u"txtDenCorso"_s, 0},
        {"no axis", [](DatiVerificaCorso& d) { d.ed.codAsse.clear(); }, u"Inserire la MISURA"_s, vd,
         u"cmbAsse"_s, 0},
        {"no measure", [](DatiVerificaCorso& d) { d.ed.codMisura.clear(); },
         u"Inserire la LINEA DI INTERVENTO"_s, vd, u"cmbMisura"_s, 0},
        {"no action", [](DatiVerificaCorso& d) { d.ed.codAzione.clear(); }, u"Inserire l'AZIONE"_s, vd,
         u"cmbAzione"_s, 0},
        {"no country", [](DatiVerificaCorso& d) { d.ed.codStato.clear(); },
         u"Inserire il PAESE DI DESTINAZIONE"_s, vd, u"cmbSpeseViaggi"_s, 0},
        {"no band", [](DatiVerificaCorso& d) { d.ed.fasciaKM.clear(); },
         u"Selezionare la fascia chilometrica"_s, vd, u"cmbFasciaKm"_s, 0},
        {"travel days 0", [](DatiVerificaCorso& d) { d.ed.numGGviaggio = 0; }, {}, {}, {}, -1},
        {"travel days 1", [](DatiVerificaCorso& d) { d.ed.numGGviaggio = 1; }, {}, {}, {}, -1},
        {"travel days 3", [](DatiVerificaCorso& d) { d.ed.numGGviaggio = 3; },
         u"Il numero di giorni di viaggio massimo è 2."_s, vd, u"txtNumGGviaggio"_s, 2},
        {"travel days 3, box locked",
         [](DatiVerificaCorso& d) {
             // With the box disabled, the same message comes with no field to focus, but the page
             // is still named.
             d.ed.numGGviaggio = 3;
             d.txtNumGGviaggioAbilitato = false;
         },
         u"Il numero di giorni di viaggio massimo è 2."_s, vd, QString(), 2},
        {"no certification", [](DatiVerificaCorso& d) { d.ed.codCert.clear(); },
         u"Inserire la CERTIFICAZIONE"_s, vd, u"cmbCert"_s, 1},
        {"no recipient type", [](DatiVerificaCorso& d) { d.ed.codDest.clear(); }, u"Inserire i DESTINATARI"_s,
         vd, u"cmbDest"_s, 1},
        {"special needs unanswered", [](DatiVerificaCorso& d) { d.chkGINO = false; },
         u"Occorre indicare se l'intervento prevede persone con bisogni speciali."_s, vd, u"chkGISI"_s, 1},
        {"special needs both", [](DatiVerificaCorso& d) { d.chkGISI = true; },
         u"Selezionare SI o NO per indicare se l'intervento prevede persone con bisogni speciali."_s, vd,
         u"chkGISI"_s, 1},
        {"SI with no escort",
         [](DatiVerificaCorso& d) {
             // SI without escorts fails. Further down, one escort passes and two fail, so exactly
             // one escort is needed under SI.
             d.chkGINO = false;
             d.chkGISI = true;
         },
         u"Inserire almeno 1 accompagnatore per disabili o minori."_s, vd, u"txtNumAll_2"_s, 1},
        // "00" is read as the number 0.
        {"SI with escorts 00",
         [](DatiVerificaCorso& d) {
             d.chkGINO = false;
             d.chkGISI = true;
             d.ed.numAll[2] = 0;
         },
         u"Inserire almeno 1 accompagnatore per disabili o minori."_s, vd, u"txtNumAll_2"_s, 1},
        {"SI with one escort",
         [](DatiVerificaCorso& d) {
             d.chkGINO = false;
             d.chkGISI = true;
             d.ed.numAll[2] = 1;
         },
         {},
         {},
         {},
         -1},
        {"recipients 2", [](DatiVerificaCorso& d) { d.ed.numAll[0] = 2; },
         u"Il numero di DESTINATARI deve essere compreso tra 3 e 14."_s, vd, u"txtNumAll_0"_s, 1},
        {"recipients 3", [](DatiVerificaCorso& d) { d.ed.numAll[0] = 3; }, {}, {}, {}, -1},
        {"recipients 14", [](DatiVerificaCorso& d) { d.ed.numAll[0] = 14; }, {}, {}, {}, -1},
        {"recipients 15", [](DatiVerificaCorso& d) { d.ed.numAll[0] = 15; },
         u"Il numero di DESTINATARI deve essere compreso tra 3 e 14."_s, vd, u"txtNumAll_0"_s, 1},
        {"recipients 15, box locked",
         [](DatiVerificaCorso& d) {
             d.ed.numAll[0] = 15;
             d.txtNumAllAbilitato[0] = false;
         },
         u"Il numero di DESTINATARI deve essere compreso tra 3 e 14."_s, vd, QString(), 1},
        {"tutors 0", [](DatiVerificaCorso& d) { d.ed.numAll[1] = 0; }, {}, {}, {}, -1},
        {"tutors 2", [](DatiVerificaCorso& d) { d.ed.numAll[1] = 2; }, u"Inserire 1 e uno solo TUTOR"_s, vd,
         u"txtNumAll_1"_s, 1},
        {"pair enabled, two escorts",
         [](DatiVerificaCorso& d) {
             d.chkGINO = false;
             d.chkGISI = true;
             d.ed.numAll[2] = 2;
         },
         u"Puo' essere indicato un solo accompagnatore"_s, vd, u"txtNumAll_2"_s, 1},
        {"no escorts in the template, one escort",
         [](DatiVerificaCorso& d) {
             // When the template provides no escorts, even one escort is refused, whatever the
             // special-needs answer.
             d.accompagnatoriPrevisti = false;
             d.ed.numAll[2] = 1;
         },
         u"Non puo' essere indicato alcun accompagnatore"_s, vd, u"txtNumAll_2"_s, 1},
        {"no escorts in the template, box locked",
         [](DatiVerificaCorso& d) {
             d.accompagnatoriPrevisti = false;
             d.txtNumAllAbilitato[2] = false;
             d.ed.numAll[2] = 1;
         },
         u"Non puo' essere indicato alcun accompagnatore"_s, vd, QString(), 1},
        {"pair enabled, NO, one escort", [](DatiVerificaCorso& d) { d.ed.numAll[2] = 1; }, {}, {}, {}, -1},
        {"no stay", [](DatiVerificaCorso& d) { d.ed.durataAnnOre = 0; },
         u"Indicare la DURATA in settimane del corso"_s, vD, u"txtDurataOre_0"_s, 2},
        {"stay 30 with language support", [](DatiVerificaCorso& d) { d.ed.numAllSostLing = 1; },
         u"Attenzione il numero di allievi con Sostegno Linguistico possono essere indicati solo se "
         u"l'attività ha una durata superiore ai 30 gg."_s,
         vD, u"txtNumAllSostLing"_s, 2},
        {"stay 31 with language support",
         [](DatiVerificaCorso& d) {
             d.ed.durataAnnOre = 31;
             d.ed.numAllSostLing = 1;
         },
         {},
         {},
         {},
         -1},
        {"language support above recipients",
         [](DatiVerificaCorso& d) {
             // Four pupils with language support exceed the three recipients, even though the
             // duration of 31 allows the field.
             d.ed.durataAnnOre = 31;
             d.ed.numAll[0] = 3;
             d.ed.numAllSostLing = 4;
         },
         u"Attenzione il numero di allievi con Sostegno Linguistico non puo' superare il numero complessivo "
         u"dei destinatari."_s,
         vD, u"txtNumAllSostLing"_s, 2},
        {"language support not a number", [](DatiVerificaCorso& d) { d.sostLingNumerico = false; },
         u"Il numero di destinatari che necessitano di sostegno linguistico deve essere un numero intero: "
         u"correggerlo o lasciare la casella vuota."_s,
         vD, u"txtNumAllSostLing"_s, 2},
        {"recipient type no longer offered",
         [](DatiVerificaCorso& d) {
             // Each pair is a field name and the code it holds that is no longer allowed. The
             // message quotes the code and names the field's subject.
             d.nonAmmesse = {{u"cmbDest"_s, u"7"_s}};
         },
         u"Il codice \"7\" indicato per la tipologia dei DESTINATARI non è più tra quelli ammessi.\r\n"
         u"Sceglierne uno dall'elenco."_s,
         vd, u"cmbDest"_s, 1},
        {"band and macrocourse no longer offered: the first one named",
         [](DatiVerificaCorso& d) {
             // Both fields are refused, but only the macrocourse, named first, is reported, on
             // page 0.
             d.nonAmmesse = {{u"cmbMacrocorso"_s, u"12345"_s}, {u"cmbFasciaKm"_s, u"oltre 2000 km"_s}};
         },
         u"Il codice \"12345\" indicato per il MACROCORSO non è più tra quelli ammessi.\r\n"
         u"Sceglierne uno dall'elenco."_s,
         vd, u"cmbMacrocorso"_s, 0},
        // The edition's partners could not be counted: a failed read, not a missing partner.
        {"read failed",
         [](DatiVerificaCorso& d) {
             d.edizioneRegistrata = true;
             // The read error's own text is quoted between the fixed lines. No field or page is
             // named.
             d.lettura = db::Status::error(db::ErrorCode::Locked, 3218, u"database is locked"_s);
         },
         u"Non è stato possibile leggere i dati dell'edizione da verificare:\r\ndatabase is locked\r\n\r\n"
         u"Nulla è stato scritto. Riprovare tra qualche istante."_s,
         vd, QString(), -1},
        {"prior funding unanswered", [](DatiVerificaCorso& d) { d.chkPreNo = false; },
         u"Occorre indicare se per questo intervento è già stata presentata richiesta di finanziamento ad "
         u"altre autorità pubbliche."_s,
         vD, u"chkPreSI"_s, 2},
        {"prior funding yes",
         [](DatiVerificaCorso& d) {
             d.chkPreNo = false;
             d.chkPreSI = true;
         },
         {},
         {},
         {},
         -1},
        // A date that does not exist, or is partly typed, is refused; an empty one is not; a
        // transmitted application is printed as it was stored.
        {"no such presentation day",
         [](DatiVerificaCorso& d) {
             // 31 February does not exist. 29/02/2024 further down is accepted because 2024 is a
             // leap year.
             d.chkPreNo = false;
             d.chkPreSI = true;
             d.ed.dataPresentazione = u"31/02/2026"_s;
         },
         dataNonValida, vD, u"mskDataPresentazione"_s, 2},
        {"deadline partly typed", [](DatiVerificaCorso& d) { d.ed.dataScadenza = u"12/03/20__"_s; },
         dataNonValida, vD, u"mskDataScadenza"_s, 2},
        {"real and empty dates",
         [](DatiVerificaCorso& d) {
             d.ed.dataPresentazione = u"29/02/2024"_s;
             d.ed.dataScadenza = u"__/__/____"_s;
         },
         {},
         {},
         {},
         -1},
        {"impossible date on a locked application",
         [](DatiVerificaCorso& d) {
             // The same impossible date passes once the application is locked.
             d.domandaBloccata = true;
             d.ed.dataPresentazione = u"31/02/2026"_s;
         },
         {},
         {},
         {},
         -1},
        {"first failure wins",
         [](DatiVerificaCorso& d) {
             // Two faults at once: only the name check, which comes earlier, is reported.
             d.ed.denCorso.clear();
             d.ed.numAll[0] = 2;
         },
         u"Inserire la DENOMINAZIONE del corso"_s, vd, u"txtDenCorso"_s, 0},
        // A new edition has no partners, subjects or expenses yet.
        {"new edition without partners",
         [](DatiVerificaCorso& d) {
             // partner, soggetti and totaleSpese matter only for a stored edition. A new one
             // passes with all three at zero.
             d.partner = 0;
             d.soggetti = 0;
             d.totaleSpese = 0;
         },
         {},
         {},
         {},
         -1},
        {"stored edition without partners",
         [](DatiVerificaCorso& d) {
             // A stored edition with no subjects is refused with the intermediary-partner message,
             // on page 4, with no title.
             d.edizioneRegistrata = true;
             d.soggetti = 0;
         },
         u"Deve essere inserito almeno un Partner Intermediario nella sezione 2.4.1."_s, QString(), QString(),
         4},
    };
    return c;
}

} // namespace

class TestVerificaCorso : public QObject {
    Q_OBJECT
private slots:
    void checks_data() {
        QTest::addColumn<int>("caso");
        // Each row carries only the index into casi(). The Caso itself is looked up again in
        // checks.
        for (int i = 0; i < int(casi().size()); ++i)
            QTest::newRow(casi()[i].nome) << i;
    }
    void checks() {
        QFETCH(int, caso);
        const Caso& c = casi()[caso];
        // Every case starts from a fresh valid copy, so no change carries over between rows.
        DatiVerificaCorso d = valida();
        c.modifica(d);
        const EsitoVerificaCorso e = courses::VerifCorso(d);
        if (c.messaggio.isEmpty()) {
            QVERIFY(e.ok);
            QVERIFY(e.messaggi.empty());
            return;
        }
        QVERIFY(!e.ok);
        // A failing case must produce exactly one message, and that message must be the blocking
        // one.
        QCOMPARE(int(e.messaggi.size()), 1);
        const courses::MessaggioVerifica& m = e.messaggi.front();
        QCOMPARE(m.testo, c.messaggio);
        // Both titles go through ui::Title::shown(), so an empty expected title is compared the
        // way the dialog would show it.
        QCOMPARE(m.titolo.shown(), ui::Title(c.titolo).shown());
        QCOMPARE(m.campo, c.campo);
        QCOMPARE(m.pagina, c.pagina);
        QCOMPARE(e.bloccante(), &m);
    }

    // A stored edition: the partner warning, the expense check and the subject warning, in this
    // order; only the expense check blocks, and it does not stop the subject warning.
    void storedEditionWarnings() {
        // Two partners, no subjects and no expenses make one message for each of the three checks.
        DatiVerificaCorso d = valida();
        d.edizioneRegistrata = true;
        d.partner = 2;
        d.soggetti = 0;
        d.totaleSpese = 0;
        EsitoVerificaCorso e = courses::VerifCorso(d);
        QVERIFY(!e.ok);
        QCOMPARE(int(e.messaggi.size()), 3);
        // More than one partner is only an information warning, with the title "Avviso non
        // bloccante.".
        QVERIFY(e.messaggi[0].testo.startsWith(u"E' presente più di un Partner Intermediario"_s));
        QCOMPARE(e.messaggi[0].titolo.shown(), u"Avviso non bloccante."_s);
        QCOMPARE(e.messaggi[0].icona, ui::Icon::Information);
        QCOMPARE(e.messaggi[1].testo, u"Occorre indicare il preventivo di spesa del corso."_s);
        QCOMPARE(e.messaggi[1].pagina, 3);
        // The missing expense estimate is the blocking message, and it points to page 3.
        QCOMPARE(e.bloccante(), &e.messaggi[1]);
        QVERIFY(e.messaggi[2].testo.startsWith(u"Si evidenzia che non è stato inserito alcun soggetto"_s));
        QCOMPARE(e.messaggi[2].icona, ui::Icon::Information);

        d.partner = 1;
        d.soggetti = 1;
        // Any positive total, even 0.01, satisfies the expense check. One partner and one subject
        // raise no warning.
        d.totaleSpese = 0.01;
        e = courses::VerifCorso(d);
        QVERIFY(e.ok);
        QVERIFY(e.messaggi.empty());

        // Warnings alone leave the result true.
        d.partner = 3;
        // Three partners and no subjects give two warnings. Without a blocking message, the result
        // stays ok and bloccante() is null.
        d.soggetti = 0;
        e = courses::VerifCorso(d);
        QVERIFY(e.ok);
        QCOMPARE(int(e.messaggi.size()), 2);
        QCOMPARE(e.bloccante(), nullptr);
    }
};

QD_TEST(TestVerificaCorso)
#include "tst_verificacorso.moc"
