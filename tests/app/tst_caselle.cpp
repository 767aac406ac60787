/*
 * Checks that the text boxes of the application's windows refuse any character the transmission
 * file cannot hold, and that they accept the texts it can hold. AmbienteCaselle adds to the course
 * test setting the rows, settings files and current province and course that the windows read when
 * they are built. finestraDi and finestreConCaselle build windows from that setting, and
 * casellaVuota readies one box for input. Each test brings text into a box through porta by a
 * given route, then compares the box's text with the message boxes and beeps that the scripted UI
 * recorded. Data functions pair windows, boxes and routes into rows, and each row builds its own
 * fresh setting.
 */
#include "AmbienteCorsi.h"
#include "TestRegistry.h"
#include "TestoInCasella.h"
#include "app/frmBackup.h"
#include "app/frmOpzioni.h"
#include "applicant/ElencoRegistro.h"
#include "applicant/Operator.h"
#include "applicant/SchedaSede.h"
#include "applicant/TabComu.h"
#include "applicant/TabNaz.h"
#include "applicant/frmAziendeInteressate.h"
#include "applicant/frmRiepDomanda.h"
#include "applicant/frmSoggettiPromotori.h"
#include "core/IniFile.h"
#include "core/UserSettings.h"
#include "courses/Corsi.h"
#include "courses/FrmPartnerEstero.h"
#include "courses/FrmSoggetti.h"
#include "courses/Testo.h"
#include "exchange/FrmScaricoAziende.h"
#include "exchange/frmConferma.h"
#include "exchange/frmEmail.h"
#include "exchange/frmInet.h"
#include "exchange/frmInstOper.h"
#include "exchange/frmMailAggInst.h"
#include "legacy/Corsi13.h"
#include "legacy/FrmPartner.h"
#include "legacy/PianoAreaScheda.h"
#include "legacy/TabAEco.h"
#include "legacy/frmTabCompo.h"
#include "legacy/frmTerritoriale.h"
#include "platform/files/TextFile.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using testsupport::porta;
using testsupport::Via;

namespace {

// The name of "Ł" as the refusal messages spell it. The expected messages are built from this
// value, so it must follow any change in how the messages name a character.
const QString NomeElleBarrata = u"\"Ł\" (U+0141)"_s;

// The common setting of the course tests, with what the applicant's windows need besides: the
// registry row and two sites with their municipalities, the application's row, the states of the
// other subjects, and the edition 0001 of site 1 open.
struct AmbienteCaselle : AmbienteCorsi {
    // The arguments the Testo window is built with. Of the windows below, only that one uses it.
    courses::PopupTesto popup{u"TESTO"_s, 0, u"Note"_s, 3, u"READWRITE"_s};
    // db belongs to the base, which is built before these members, so its folder already exists
    // here. The file name is set in the constructor, and then the object is handed to servizi.
    core::IniFile ini{db.folder()};
    // The user's settings file lives in the same folder as the database, so each setting starts
    // from its own file.
    core::UserSettings utente{QDir(db.folder()).filePath(u"utente.ini"_s)};

    // One province and one municipality serve both sites. Site 1 is the legal seat and site 2 an
    // operative one, and both belong to operator A/123, the same operator as the registry row and
    // application 7. The service pointers and the current province and course are set last, and
    // the windows built later read them.
    AmbienteCaselle() {
        insProvincia(u"015", u"MILANO", u"MI");
        insComune(u"015146", u"MILANO", u"015", u"20100");
        // The two component types that the sites refer to by the codes SL and SO.
        ins(u"TipoCompo", {{u"TipoCompo", u"SL"}, {u"Descrizione", u"SEDE LEGALE"}});
        ins(u"TipoCompo", {{u"TipoCompo", u"SO"}, {u"Descrizione", u"SEDE OPERATIVA"}});
        insSede(u"A", 123, 1, u"SL", u"FORMAZIONE ESTERO SRL", u"015146", u"VIA ROMA 1");
        insSede(u"A", 123, 2, u"SO", u"SEDE OPERATIVA", u"015146", u"VIA APPIA 5");
        ins(u"CorsiOper", {{u"GrupOpe", u"A"},
                           {u"Operatore", 123},
                           {u"Denominazione", u"FORMAZIONE ESTERO SRL"},
                           {u"TipoOper", u"01"},
                           {u"CodFisc", u"01234567890"},
                           {u"PIVA", u"01234567890"}});
        // Application 7 carries the same group, operator, province and VAT number as the registry
        // row, so the windows that read the application find matching data.
        ins(u"Domande", {{u"NumDoma", 7},
                         {u"GrupOpe", u"A"},
                         {u"Operatore", 123},
                         {u"Prov", u"015"},
                         {u"Domanda", 2},
                         {u"IdProgetto", 44},
                         {u"DenominazioneOp", u"FORMAZIONE ESTERO SRL"},
                         {u"TipoOper", u"01"},
                         {u"PIVA", u"01234567890"},
                         {u"Fase", 1}});
        // One foreign state and one promoter of another group, so the windows that list these
        // tables have a row to show.
        ins(u"SpeseViaggi", {{u"CodStato", u"FR"}, {u"DesStato", u"FRANCIA"}, {u"CodStato2", u"1"}});
        ins(u"PromotoriSostenitori_Oper",
            {{u"GrupOpe", u"B"}, {u"Operatore", 9}, {u"Denominazione", u"PROMOTORE"}, {u"TipoOper", u"01"}});
        // The settings file name is set before the pointer is handed to servizi, so no window
        // reads an unnamed file.
        ini.setNomeFile(u"QD58VREL.INI"_s);
        servizi.FileINI = &ini;
        servizi.userSettings = &utente;
        // Province 015 and course 0001 match the rows inserted above.
        stato.ProvCorrente = u"015"_s;
        stato.CorsoCorrente = u"0001"_s;
    }
};

using ApriFinestraProva = std::function<std::unique_ptr<QWidget>(AmbienteCaselle&)>;

// Builds a factory for a window whose constructor takes only the shared state and services.
// Windows with other constructors get their own lambda in the list.
template <class Finestra> ApriFinestraProva apriProva() {
    return [](AmbienteCaselle& a) { return std::make_unique<Finestra>(a.stato, a.servizi); };
}

// Every window with text boxes, by its class.
const QList<std::pair<QString, ApriFinestraProva>>& finestreConCaselle() {
    // Built once, on the first call, and shared by the data function and the test, so the index in
    // a data row picks the same entry in both. Each entry is a factory, so every row builds its
    // window in its own setting.
    static const QList<std::pair<QString, ApriFinestraProva>> elenco = {
        {u"Operator"_s, apriProva<applicant::Operator>()},
        {u"SediOperative"_s, apriProva<applicant::SediOperative>()},
        {u"Componen"_s, apriProva<applicant::Componen>()},
        {u"frmSoggettiPromotori"_s, apriProva<applicant::frmSoggettiPromotori>()},
        {u"frmAziendeInteressate"_s, apriProva<applicant::frmAziendeInteressate>()},
        {u"frmRiepDomanda"_s, apriProva<applicant::frmRiepDomanda>()},
        {u"frmElencoOperatori"_s, apriProva<applicant::frmElencoOperatori>()},
        {u"frmElencoAziende"_s, apriProva<applicant::frmElencoAziende>()},
        {u"TabComu"_s, apriProva<applicant::TabComu>()},
        {u"TabNaz"_s, apriProva<applicant::TabNaz>()},
        {u"Corsi"_s, apriProva<courses::Corsi>()},
        {u"FrmPartnerEstero"_s, apriProva<courses::FrmPartnerEstero>()},
        {u"FrmSoggetti"_s, apriProva<courses::FrmSoggetti>()},
        {u"Testo"_s, [](AmbienteCaselle& a) { return std::make_unique<courses::Testo>(a.ui, a.popup); }},
        {u"Corsi13"_s, apriProva<legacy::Corsi13>()},
        {u"FrmPartner"_s, apriProva<legacy::FrmPartner>()},
        {u"frmPianoArea"_s, apriProva<legacy::frmPianoArea>()},
        {u"TabAEco"_s, apriProva<legacy::TabAEco>()},
        {u"frmTerritoriale"_s, apriProva<legacy::frmTerritoriale>()},
        {u"frmTabCompo"_s, apriProva<legacy::frmTabCompo>()},
        {u"frmOpzioni"_s, apriProva<app::frmOpzioni>()},
        {u"frmBackup"_s, apriProva<app::frmBackup>()},
        {u"frmConferma"_s,
         [](AmbienteCaselle& a) {
             // The operators of a download, to confirm.
             const QString operatori = QDir(a.db.folder()).filePath(u"Oper.tx1"_s);
             // frmConferma reads the operators from the files it is given. One line, in the
             // quoted, comma-separated form, is written first; it names operator A/123 of the
             // registry.
             files::writeLines(operatori, {u"#A#,#123#,#01234567890#,#FORMAZIONE ESTERO SRL#"_s});
             return std::make_unique<exchange::frmConferma>(a.stato, a.servizi, QStringList{operatori});
         }},
        {u"frmEmail"_s, apriProva<exchange::frmEmail>()},
        {u"frmInet"_s,
         [](AmbienteCaselle& a) {
             // The window takes a default-built ServiziInvio as its third argument.
             return std::make_unique<exchange::frmInet>(a.stato, a.servizi, exchange::ServiziInvio());
         }},
        {u"frmMailAggInst"_s, apriProva<exchange::frmMailAggInst>()},
        {u"frmInstOper"_s, apriProva<exchange::frmInstOper>()},
        {u"FrmScaricoAziende"_s, apriProva<exchange::FrmScaricoAziende>()},
    };
    return elenco;
}

// The boxes that name a file on this machine: any character goes in.
const QStringList CaselleNomeFile = {u"txtDatabase"_s, u"txtFileBak"_s, u"txtFileZip"_s};

// The window of a site's contact person, a partner's contact person, a subject's role (a
// multi-line box) or the options (the database's file).
std::unique_ptr<QWidget> finestraDi(AmbienteCaselle& a, const QString& finestra) {
    // Any name other than site, partner or options gives the subjects' window, so the "subject"
    // rows land there.
    if (finestra == u"site"_s)
        return std::make_unique<applicant::SediOperative>(a.stato, a.servizi);
    if (finestra == u"partner"_s)
        return std::make_unique<courses::FrmPartnerEstero>(a.stato, a.servizi);
    if (finestra == u"options"_s)
        return std::make_unique<app::frmOpzioni>(a.stato, a.servizi);
    return std::make_unique<courses::FrmSoggetti>(a.stato, a.servizi);
}

// The box `casella` of the window, shown, editable, empty and with the focus.
QWidget* casellaVuota(QWidget* w, const QString& casella) {
    // The window must be shown and exposed before the box can take focus and input events.
    w->show();
    // Every failure below returns null, and the callers QVERIFY the pointer, so a missing,
    // disabled or read-only box fails the row instead of crashing it.
    if (!QTest::qWaitForWindowExposed(w))
        return nullptr;
    auto* box = w->findChild<QWidget*>(casella);
    if (!box || !box->isEnabled())
        return nullptr;
    // A widget of any other kind is returned as found, without being cleared.
    if (auto* riga = qobject_cast<QLineEdit*>(box)) {
        if (riga->isReadOnly())
            return nullptr;
        riga->clear();
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(box)) {
        if (area->isReadOnly())
            return nullptr;
        area->clear();
    }
    box->setFocus();
    return box;
}

} // namespace

// Each test builds its own AmbienteCaselle, so no message, beep or settings write carries over
// from one row to the next.
class TestCaselle : public QObject {
    Q_OBJECT
private slots:
    // The boxes of a site's contact person, a partner's contact person and a subject's role (a
    // multi-line box): a character that the transmission file cannot hold is refused, typed,
    // pasted or dropped, with a beep and the message that names it; the box keeps what it had
    // and takes the next text that the file can hold.
    void contactBoxesRefuse_data() {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("casella");
        // The route is stored as an int and cast back to Via in the test.
        QTest::addColumn<int>("via");
        QTest::addColumn<QString>("accettato"); // "lukasz" as the box shows it
        // The site's box shows its text in upper case, so "lukasz" reads "LUKASZ" there, while the
        // other two boxes keep the case as given.
        const std::tuple<const char*, QString, QString> caselle[] = {
            {"site", u"txtRiferimento"_s, u"LUKASZ"_s},
            {"partner", u"txtPersRif"_s, u"lukasz"_s},
            {"subject", u"txtAttivitaSvolta"_s, u"lukasz"_s},
        };
        // Three boxes times three routes give nine rows, each named by the box's window and the
        // route.
        for (const auto& [nome, casella, accettato] : caselle)
            for (const Via via : {Via::Digitato, Via::Incollato, Via::Rilasciato})
                QTest::addRow("%s %s", nome, testsupport::nomeVia(via))
                    << QString::fromLatin1(nome) << casella << int(via) << accettato;
    }
    void contactBoxesRefuse() {
        QFETCH(QString, finestra);
        QFETCH(QString, casella);
        QFETCH(int, via);
        QFETCH(QString, accettato);
        AmbienteCaselle a;
        QVERIFY(a.ok);
        const std::unique_ptr<QWidget> w = finestraDi(a, finestra);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Opening the window must show no message box, because the final count of one box is meant
        // to hold the refusal alone.
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        auto* box = w->findChild<QWidget*>(casella);
        QVERIFY(box && box->isEnabled());
        box->setFocus();
        // The text before the attempt, which the box must still hold after the refusal.
        const QString prima = testsupport::testoCasella(box);

        // Exactly one box is expected: the refusal of "Ł" at the start of the text, with the
        // refusal title, answered Ok.
        a.ui.expectBox(testsupport::rifiutoPer(Via(via), NomeElleBarrata, u"all'inizio"_s),
                       testsupport::TitoloRifiutoCarattere, ui::Answer::Ok);
        // Typing sends the single character. Pasting and dropping send a whole text that begins
        // with it, so in every route the refused character stands at the start.
        porta(box, Via(via), Via(via) == Via::Digitato ? u"Ł"_s : u"Łukasz Nowak"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        // The refusal must beep exactly once.
        QCOMPARE(a.ui.beeps(), 1);
        QCOMPARE(testsupport::testoCasella(box), prima);

        // Emptied so that the accepted text is compared alone. The subject's role is a
        // QPlainTextEdit, and the other two boxes are line edits.
        if (auto* riga = qobject_cast<QLineEdit*>(box))
            riga->clear();
        else
            qobject_cast<QPlainTextEdit*>(box)->clear();
        // This entry must go in without a new box; the count of one at the end proves it.
        porta(box, Via(via), u"lukasz"_s);
        QCOMPARE(testsupport::testoCasella(box), accettato);
        QCOMPARE(a.ui.shownBoxes().size(), 1);
    }

    // An accent that another program copied apart from its letter ("Perche" and U+0301) goes in on
    // the letter, as the box writes it, by every route that brings a text at once, with no message.
    // A box that names a file keeps the text as given: composed, it would name another file.
    void accentApartGoesInComposed_data() {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<int>("via");
        QTest::addColumn<QString>("atteso");
        // The site's box composes the text and puts it in upper case. The file-name box keeps the
        // letter and the accent apart.
        const std::tuple<const char*, QString, QString> caselle[] = {
            {"site", u"txtRiferimento"_s, u"PERCHÉ NO"_s},
            {"partner", u"txtPersRif"_s, u"Perché no"_s},
            {"subject", u"txtAttivitaSvolta"_s, u"Perché no"_s},
            {"options", u"txtDatabase"_s, u"Perche\u0301 no"_s},
        };
        // Four boxes times three routes give twelve rows. Typing is left out because it does not
        // bring the text all at once.
        for (const auto& [nome, casella, atteso] : caselle)
            for (const Via via : {Via::Incollato, Via::Rilasciato, Via::Composto})
                QTest::addRow("%s %s", nome, testsupport::nomeVia(via))
                    << QString::fromLatin1(nome) << casella << int(via) << atteso;
    }
    void accentApartGoesInComposed() {
        QFETCH(QString, finestra);
        QFETCH(QString, casella);
        QFETCH(int, via);
        QFETCH(QString, atteso);
        AmbienteCaselle a;
        QVERIFY(a.ok);
        a.ui.answerBoldly();
        const std::unique_ptr<QWidget> w = finestraDi(a, finestra);
        QWidget* box = casellaVuota(w.get(), casella);
        QVERIFY(box);
        // Counted after the window opens, so that only the boxes raised by the entry are compared.
        const qsizetype messaggi = a.ui.shownBoxes().size();
        // "Perche" followed by U+0301, the combining acute accent, must come out as the single
        // composed "é" wherever the box composes text.
        porta(box, Via(via), u"Perche\u0301 no"_s);
        QCOMPARE(testsupport::testoCasella(box), atteso);
        QCOMPARE(a.ui.shownBoxes().size(), messaggi);
        // Accepting a composed text must not beep.
        QCOMPARE(a.ui.beeps(), 0);
    }

    // A pasted or dropped text with a character that does not show is refused whole, with a message
    // that names it invisible, says where it stands and that the text was not inserted.
    void invisibleCharacterRefusesTheText_data() {
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<QString>("casella");
        QTest::addColumn<int>("via");
        // Two boxes times two routes give four rows. Only pasting and dropping bring a whole text
        // that can be refused whole.
        const auto righe = {std::pair{"site", u"txtRiferimento"_s},
                            std::pair{"subject", u"txtAttivitaSvolta"_s}};
        for (const auto& [nome, casella] : righe)
            for (const Via via : {Via::Incollato, Via::Rilasciato})
                QTest::addRow("%s %s", nome, testsupport::nomeVia(via))
                    << QString::fromLatin1(nome) << casella << int(via);
    }
    void invisibleCharacterRefusesTheText() {
        QFETCH(QString, finestra);
        QFETCH(QString, casella);
        QFETCH(int, via);
        AmbienteCaselle a;
        QVERIFY(a.ok);
        const std::unique_ptr<QWidget> w = finestraDi(a, finestra);
        QWidget* box = casellaVuota(w.get(), casella);
        QVERIFY(box);
        // No message may be pending before the entry, so the only box expected is the one set
        // below.
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        const bool incollato = Via(via) == Via::Incollato;
        // The message names the route twice and places U+200B after the text that precedes it,
        // here "Mario". It also states the Windows-1252 encoding of the transmitted texts.
        a.ui.expectBox(
            (incollato ? u"Il testo incollato"_s : u"Il testo trascinato"_s) +
                u" non è stato inserito: contiene, dopo \"Mario\", il carattere invisibile U+200B, "
                u"che il file di trasmissione della domanda e gli altri testi inviati "
                u"all'amministrazione non possono contenere (codifica Windows-1252).\r\nCorreggere "
                u"il testo togliendo quel carattere, poi "_s +
                (incollato ? u"incollarlo di nuovo."_s : u"trascinarlo di nuovo."_s),
            testsupport::TitoloRifiutoCarattere, ui::Answer::Ok);
        porta(box, Via(via), u"Mario\u200BRossi"_s);
        QVERIFY2(a.ui.allDone(), qPrintable(a.ui.failures()));
        QCOMPARE(a.ui.beeps(), 1);
        // casellaVuota emptied the box, so a refusal of the whole text leaves it empty.
        QCOMPARE(testsupport::testoCasella(box), QString());
    }

    // Every text box of every window, made editable, pasted "Ł" into: each refuses it with the
    // message, but a box that names a file, which takes it. A box that bypasses the form builder
    // fails here. A date box takes digits only by its mask.
    void everyBoxRefuses_data() {
        // One row per window, named by its class, carrying the window's index into the static
        // list.
        QTest::addColumn<int>("indice");
        for (int i = 0; i < finestreConCaselle().size(); ++i)
            QTest::newRow(qPrintable(finestreConCaselle().at(i).first)) << i;
    }
    void everyBoxRefuses() {
        QFETCH(int, indice);
        AmbienteCaselle a;
        QVERIFY(a.ok);
        a.ui.answerBoldly();
        const std::unique_ptr<QWidget> w = finestreConCaselle().at(indice).second(a);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));

        // Only line edits and plain text edits are gathered. Other kinds of widget are not tested.
        QList<QWidget*> caselle;
        for (QLineEdit* b : w->findChildren<QLineEdit*>())
            caselle << b;
        for (QPlainTextEdit* b : w->findChildren<QPlainTextEdit*>())
            caselle << b;
        // A window with no box fails, so every entry in the list must hold at least one box.
        QVERIFY(!caselle.isEmpty());
        QStringList sbagliate;
        int provate = 0;
        for (QWidget* box : std::as_const(caselle)) {
            const QString nome = box->objectName();
            auto* riga = qobject_cast<QLineEdit*>(box);
            // Every ancestor up to the window is enabled, and read-only is lifted below, so boxes
            // the window normally locks are exercised too.
            for (QWidget* p = box; p && p != w.get(); p = p->parentWidget())
                p->setEnabled(true);
            if (riga)
                riga->setReadOnly(false);
            else
                qobject_cast<QPlainTextEdit*>(box)->setReadOnly(false);
            const QString prima = testsupport::testoCasella(box);
            const qsizetype messaggi = a.ui.shownBoxes().size();
            porta(box, Via::Incollato, u"Ł"_s);
            const QString dopo = testsupport::testoCasella(box);
            const QList<testsupport::ScriptedUi::ShownBox> nuovi = a.ui.shownBoxes().mid(messaggi);
            // A masked box is only checked to keep "Ł" out. It is not counted in provate, and its
            // messages are not checked.
            if (riga && !riga->inputMask().isEmpty()) {
                if (dopo.contains(u'Ł'))
                    sbagliate << nome + u" (date box)"_s;
                continue;
            }
            ++provate;
            // A file-name box must take "Ł" and raise no message.
            if (CaselleNomeFile.contains(nome)) {
                if (!dopo.contains(u'Ł') || !nuovi.isEmpty())
                    sbagliate << nome + u" (file name)"_s;
                continue;
            }
            // Every other box must keep its text and raise exactly one new box, with the expected
            // refusal text and title. A box with no object name is reported by its class name.
            if (dopo != prima || nuovi.size() != 1 ||
                nuovi.first().text !=
                    testsupport::rifiutoTesto(Via::Incollato, NomeElleBarrata, u"all'inizio"_s) ||
                nuovi.first().title != testsupport::TitoloRifiutoCarattere)
                sbagliate << (nome.isEmpty() ? QString::fromLatin1(box->metaObject()->className()) : nome);
        }
        // At least one box other than a masked one must have been tried.
        QVERIFY(provate > 0);
        // Every failing box is listed at once, separated by commas, so one run shows them all.
        QVERIFY2(sbagliate.isEmpty(), qPrintable(sbagliate.join(u", "_s)));
    }
};
QD_TEST(TestCaselle)

#include "tst_caselle.moc"
