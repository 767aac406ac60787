/*
 * Tests the input checks of the program's forms: e-mail rules and their messages, key filters on
 * line edits, the filtering of text against the Windows-1252 code page of the transmission file,
 * the empty-field check, number formatting and the help lookup. Most tests drive the code through
 * a ScriptedUi, which records every message box, beep and help context so that the test can count
 * and compare them; expectBox scripts a box in advance and allDone/failures report any that never
 * came. RecordingUi only collects boxes, for loops that refuse many characters. Each test class is
 * passed to QD_TEST.
 */
#include "RecordingUi.h"
#include "ScriptedUi.h"
#include "TestRegistry.h"
#include "TestoInCasella.h"
#include "core/AppState.h"
#include "core/Controlli.h"
#include "platform/files/TextFile.h"
#include "platform/ui/CampiUi.h"
#include "platform/ui/KeyFilters.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using testsupport::ScriptedUi;

namespace {

// Shared by the key-filter rows, the text-filter rows and the paste tests: the Cancelletto and
// Maiuscolo filters, and boxes that name a file, all refuse "#" with this same text.
const QString MsgCancelletto = u"Non è possibile inserire il carattere #."_s;

} // namespace

// Checks the number that regolaEmailViolata returns for the first rule an address breaks (0 when
// none), the boxes that ControllaEmail shows for it, and the flag that ControllaEmailCampo keeps
// in AppState.
class TestEmail : public QObject {
    Q_OBJECT
private slots:
    void rules_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("rule");
        QTest::newRow("valid") << u"mario.rossi@esempio.it"_s << 0;
        QTest::newRow("1 empty") << QString() << 1;
        QTest::newRow("2 comma") << u"a,b@c.it"_s << 2;
        QTest::newRow("2 before blank") << u" a,b@c.it"_s << 2;
        QTest::newRow("3 trailing blank") << u"a@b.it "_s << 3;
        QTest::newRow("3 leading blank") << u" a@b.it"_s << 3;
        QTest::newRow("4 inner blank") << u"a b@c.it"_s << 4;
        QTest::newRow("5 slash") << u"a/b@c.it"_s << 5;
        QTest::newRow("6 two stops") << u"a..b@c.it"_s << 6;
        QTest::newRow("6 before no at") << u"a..b"_s << 6;
        QTest::newRow("7 no at") << u"mario.rossi.it"_s << 7;
        QTest::newRow("8 no stop after at") << u"mario.rossi@esempio"_s << 8;
        QTest::newRow("8 stop right after at") << u"mario@.esempio.it"_s << 8;
        QTest::newRow("9 ends with first stop") << u"mario@esempio."_s << 9;
        // The first stop after the "@" here is the one after "esempio", which is not at the end,
        // so rule 9 does not fire even though the address ends with a stop.
        QTest::newRow("9 only first stop counts") << u"mario@esempio.it."_s << 0;
        QTest::newRow("10 begins with at") << u"@esempio.it"_s << 10;
        QTest::newRow("10 begins with stop") << u".mario@esempio.it"_s << 10;
        QTest::newRow("11 two ats") << u"mario@rossi@esempio.it"_s << 11;
        // The placeholder text of the e-mail field has blanks inside, so it fails on rule 4;
        // fieldCheckSetsFlag relies on this to get a failing field.
        QTest::newRow("placeholder has blanks") << u"Indirizzo e-mail..."_s << 4;
        // 300 + 1 + 300 + 3 = 604 characters still give 0, so length alone breaks no rule; the
        // next row differs only in ending with its one stop and so reports 9.
        QTest::newRow("long address")
            << QString(u"a"_s.repeated(300) + u"@"_s + u"b"_s.repeated(300) + u".it"_s) << 0;
        QTest::newRow("long address, first stop last")
            << QString(u"a"_s.repeated(300) + u"@"_s + u"b"_s.repeated(300) + u"."_s) << 9;
    }
    void rules() {
        QFETCH(QString, address);
        QFETCH(int, rule);
        QCOMPARE(core::regolaEmailViolata(address), rule);
    }

    // ControllaEmail returns false and shows one Information box per failed check; its title
    // argument is filled with "Indirizzo e-mail" when it comes in empty, and a title already given
    // is kept and used for the box.
    void messagesAndTitles() {
        ScriptedUi ui;
        QString titolo;
        QVERIFY(!core::ControllaEmail(ui, u"a b@c.it"_s, titolo));
        QCOMPARE(titolo, u"Indirizzo e-mail"_s);
        QCOMPARE(ui.shownBoxes().size(), 1);
        QCOMPARE(ui.shownBoxes()[0].text,
                 u"L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente."_s);
        QCOMPARE(ui.shownBoxes()[0].title, titolo);
        QCOMPARE(ui.shownBoxes()[0].icon, ui::Icon::Information);

        QString proprio = u"Sezione 1.1 - Soggetti Promotori"_s;
        // "x@y" has no stop after the "@", the case of rule 8, and the box uses the caller's
        // section title.
        QVERIFY(!core::ControllaEmail(ui, u"x@y"_s, proprio));
        QCOMPARE(ui.shownBoxes().last().title, u"Sezione 1.1 - Soggetti Promotori"_s);
        QCOMPARE(
            ui.shownBoxes().last().text,
            u"L'indirizzo di e-mail deve contenere almeno 1 '.' dopo il carattere '@', e non nella forma '@.'"_s);
        // A valid address returns true and adds no box, so the count stays at the two shown so
        // far.
        QVERIFY(core::ControllaEmail(ui, u"x@y.it"_s, proprio));
        QCOMPARE(ui.shownBoxes().size(), 2);
        // Every rule number from 1 to 12 has a message, 12 included, though no row of rules_data
        // produces it.
        for (int r = 1; r <= 12; ++r)
            QVERIFY2(!core::messaggioRegolaEmail(r).isEmpty(), qPrintable(QString::number(r)));
    }

    // ControllaEmailCampo writes the outcome into st.EmailValida in both directions: the
    // placeholder clears the flag and shows one box titled "Indirizzo e-mail", a valid address
    // sets it again without a second box.
    void fieldCheckSetsFlag() {
        ScriptedUi ui;
        core::AppState st;
        st.EmailValida = true;
        QVERIFY(!core::ControllaEmailCampo(ui, st, u"Indirizzo e-mail..."_s));
        QVERIFY(!st.EmailValida);
        QCOMPARE(ui.shownBoxes().size(), 1);
        QCOMPARE(ui.shownBoxes()[0].title, u"Indirizzo e-mail"_s);
        QVERIFY(core::ControllaEmailCampo(ui, st, u"mario@esempio.it"_s));
        QVERIFY(st.EmailValida);
        QCOMPARE(ui.shownBoxes().size(), 1);
    }
};
QD_TEST(TestEmail)

class TestKeyFilters : public QObject {
    Q_OBJECT
private slots:
    // applicaFiltro returns the character to insert, with 0 meaning the key is dropped; a row with
    // a message expects exactly one box and one beep, a row without expects neither. Enter is
    // dropped silently by the numeric filter while backspace passes. Maiuscolo upper-cases only
    // where the capital stays in the code page: "µ" is kept because its capital is the Greek Mu,
    // while "ÿ" becomes "Ÿ", which Windows-1252 holds.
    void keys_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QChar>("key");
        QTest::addColumn<QChar>("result");
        QTest::addColumn<QString>("message");
        const int canc = int(ui::FiltroTasti::Cancelletto), mai = int(ui::FiltroTasti::Maiuscolo),
                  num = int(ui::FiltroTasti::Numerico);
        const QString nonNum = u"Carattere non numerico"_s;
        QTest::newRow("cancelletto #") << canc << QChar(u'#') << QChar(0) << MsgCancelletto;
        QTest::newRow("cancelletto keeps case") << canc << QChar(u'a') << QChar(u'a') << QString();
        QTest::newRow("maiuscolo #") << mai << QChar(u'#') << QChar(0) << MsgCancelletto;
        QTest::newRow("maiuscolo letter") << mai << QChar(u'a') << QChar(u'A') << QString();
        QTest::newRow("maiuscolo accented") << mai << QChar(u'è') << QChar(u'È') << QString();
        QTest::newRow("maiuscolo micro stays inside the code page")
            << mai << QChar(u'µ') << QChar(u'µ') << QString();
        QTest::newRow("maiuscolo y diaeresis") << mai << QChar(u'ÿ') << QChar(u'Ÿ') << QString();
        QTest::newRow("maiuscolo digit") << mai << QChar(u'7') << QChar(u'7') << QString();
        QTest::newRow("numerico digit") << num << QChar(u'5') << QChar(u'5') << QString();
        QTest::newRow("numerico comma") << num << QChar(u',') << QChar(u',') << QString();
        QTest::newRow("numerico stop to comma") << num << QChar(u'.') << QChar(u',') << QString();
        QTest::newRow("numerico backspace") << num << QChar(8) << QChar(8) << QString();
        QTest::newRow("numerico enter") << num << QChar(13) << QChar(0) << QString();
        QTest::newRow("numerico minus") << num << QChar(u'-') << QChar(0) << nonNum;
        QTest::newRow("numerico #") << num << QChar(u'#') << QChar(0) << nonNum;
        QTest::newRow("numerico letter") << num << QChar(u'a') << QChar(0) << nonNum;
    }
    void keys() {
        QFETCH(int, filter);
        QFETCH(QChar, key);
        QFETCH(QChar, result);
        QFETCH(QString, message);
        ScriptedUi ui;
        // The filter takes and returns a code unit, so the result is wrapped back into a QChar for
        // the comparison.
        QCOMPARE(QChar(ui::applicaFiltro(ui, ui::FiltroTasti(filter), key.unicode())), result);
        QCOMPARE(ui.shownBoxes().size(), message.isEmpty() ? 0 : 1);
        QCOMPARE(ui.beeps(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(ui.shownBoxes()[0].text, message);
            // The title follows the filter: the numeric filter uses "Campo Numerico", the other
            // two, which refuse only "#" here, use "Verifica cancelletto".
            QCOMPARE(ui.shownBoxes()[0].title, filter == int(ui::FiltroTasti::Numerico)
                                                   ? u"Campo Numerico"_s
                                                   : u"Verifica cancelletto"_s);
        }
    }

    // A character that the transmission file cannot hold is refused in every box, whatever its key
    // filter, with a beep and one message that names it (an emoji as one character); a text that
    // holds one is refused whole. A box that names a file takes any character but "#".
    void outsideCodePage_data() {
        QTest::addColumn<int>("filter"); // -1: none
        QTest::addColumn<bool>("fileName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result"); // null: refused
        QTest::addColumn<QString>("message");
        const int none = -1, canc = int(ui::FiltroTasti::Cancelletto), mai = int(ui::FiltroTasti::Maiuscolo),
                  num = int(ui::FiltroTasti::Numerico);
        // rifiutoCarattere builds the whole expected refusal message from the quoted character and
        // its code point, so the rows give only that part.
        const auto rifiuto = testsupport::rifiutoCarattere;
        QTest::newRow("Polish") << none << false << u"Łukasz"_s << QString() << rifiuto(u"\"Ł\" (U+0141)"_s);
        QTest::newRow("Hungarian, upper case")
            << mai << false << u"Kovács Gő"_s << QString() << rifiuto(u"\"ő\" (U+0151)"_s);
        QTest::newRow("Romanian") << canc << false << u"Iași"_s << QString() << rifiuto(u"\"ș\" (U+0219)"_s);
        QTest::newRow("Greek") << none << false << u"Ωmega"_s << QString() << rifiuto(u"\"Ω\" (U+03A9)"_s);
        QTest::newRow("emoji") << none << false << u"ok 😀"_s << QString() << rifiuto(u"\"😀\" (U+1F600)"_s);
        QTest::newRow("number box") << num << false << u"1Ł"_s << QString() << rifiuto(u"\"Ł\" (U+0141)"_s);
        // The text holds both "#" and "Ł", with "#" first; only the cancelletto message is
        // expected, so a refused text yields one box and one beep however many bad characters it
        // has.
        QTest::newRow("# first") << canc << false << u"a#Ł"_s << QString() << MsgCancelletto;
        QTest::newRow("code page kept, upper-cased")
            << mai << false << u"€ ÿ œ é"_s << u"€ Ÿ Œ É"_s << QString();
        // A box that names a file uses Caratteri::Tutti, so letters outside the code page and an
        // emoji pass unchanged, while the next row shows "#" still refused there.
        QTest::newRow("file name") << canc << true << u"Łódź 😀.zip"_s << u"Łódź 😀.zip"_s << QString();
        QTest::newRow("file name with #") << canc << true << u"a#Ł"_s << QString() << MsgCancelletto;
    }
    void outsideCodePage() {
        QFETCH(int, filter);
        QFETCH(bool, fileName);
        QFETCH(QString, text);
        QFETCH(QString, result);
        QFETCH(QString, message);
        ScriptedUi ui;
        // Only caratteri depends on the row; filtro is set only when the row gives one, otherwise
        // the rule keeps its default.
        ui::RegolaCasella regola{.caratteri = fileName ? ui::Caratteri::Tutti : ui::Caratteri::Codifica};
        if (filter >= 0)
            regola.filtro = ui::FiltroTasti(filter);
        // The expected box is scripted before the call, with its title chosen by the kind of
        // message, and allDone then proves it was shown; a row without a message scripts nothing,
        // so any box would be a failure.
        if (!message.isEmpty())
            ui.expectBox(message,
                         message == MsgCancelletto ? u"Verifica cancelletto"_s
                                                   : testsupport::TitoloRifiutoCarattere,
                         ui::Answer::Ok);
        // filtraTesto returns no value for a refused text; the row marks that case with a null
        // result, hence the has_value check against isNull.
        const std::optional<QString> filtrato = ui::filtraTesto(ui, regola, text);
        QCOMPARE(filtrato.has_value(), !result.isNull());
        if (filtrato)
            QCOMPARE(*filtrato, result);
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
        QCOMPARE(ui.beeps(), message.isEmpty() ? 0 : 1);
    }

    // A box takes exactly the characters that the transmission file takes, the five bytes that
    // Windows-1252 leaves undefined included: one test for both. A character whose composed form
    // the file takes ("K" for the Kelvin sign) goes in as that form.
    void sameCharactersAsTheSend() {
        RecordingUi ui;
        QStringList diversi;
        // The counter is char32_t so that it can pass 0xFFFF and end the loop; a 16-bit counter
        // would wrap to 0 and never stop. Surrogates are skipped because one alone is not a
        // character.
        for (char32_t c = 0x20; c <= 0xFFFF; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const QString s{QChar(char16_t(c))};
            const std::optional<QString> casella = ui::filtraTesto(ui, {}, s);
            const QString composto = s.normalized(QString::NormalizationForm_C);
            // A character counts as different when the box's verdict disagrees with the file's
            // test on its NFC form, or when an accepted result is not that NFC form or still holds
            // a character the file refuses; differences are gathered as hex code points so one
            // failure lists them all.
            if (casella.has_value() != (files::firstNonCp1252(composto) < 0) ||
                (casella && (*casella != composto || files::firstNonCp1252(*casella) >= 0)))
                diversi << QString::number(uint(c), 16);
            // The boxes are cleared on each pass so that tens of thousands of refusals are not
            // kept for the whole loop.
            ui.boxes.clear();
        }
        QVERIFY2(diversi.isEmpty(), qPrintable(diversi.join(u' ')));
        // The Kelvin sign composes to a plain "K" under NFC, so the box accepts it as "K" rather
        // than refusing it.
        QCOMPARE(ui::filtraTesto(ui, {}, u"\u212A"_s), u"K"_s);
        for (const char16_t c : {u'\x81', u'\x8D', u'\x8F', u'\x90', u'\x9D', u'€', u'Ÿ'})
            QVERIFY(ui::filtraTesto(ui, {}, QString(QChar(c))).has_value());
        // An emoji lies beyond 0xFFFF, outside the loop above, and is refused.
        QVERIFY(!ui::filtraTesto(ui, {}, u"\U0001F600"_s).has_value());
    }

    // Some programs copy "è" as "e" and its accent: in a box of Windows-1252 they go in as the
    // letter, before the key filter, which writes its capital. A file's name stays as given.
    void accentApartIsComposed_data() {
        QTest::addColumn<int>("filter"); // -1: none
        QTest::addColumn<bool>("fileName");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        const int none = -1, canc = int(ui::FiltroTasti::Cancelletto), mai = int(ui::FiltroTasti::Maiuscolo);
        // The combining acute U+0301 after "e" composes to "é", which the code page holds, so the
        // text goes in as "Perché no".
        QTest::newRow("plain box") << none << false << u"Perche\u0301 no"_s << u"Perché no"_s;
        // Composition comes before the Maiuscolo filter: "a" with a grave becomes "à" and then
        // "À"; upper-casing first would leave a loose accent.
        QTest::newRow("upper case") << mai << false << u"citta\u0300 e\u0300"_s << u"CITTÀ È"_s;
        // "u" with diaeresis and acute composes to "ǘ", which is outside Windows-1252, so this row
        // is refused on every route.
        QTest::newRow("letter composed outside the code page")
            << canc << false << u"u\u0308\u0301"_s << u"ǘ"_s;
        // A file name is left exactly as given, still decomposed.
        QTest::newRow("file name") << canc << true << u"Perche\u0301.db"_s << u"Perche\u0301.db"_s;
    }
    void accentApartIsComposed() {
        QFETCH(int, filter);
        QFETCH(bool, fileName);
        QFETCH(QString, text);
        QFETCH(QString, result);
        RecordingUi ui;
        ui::RegolaCasella regola{.caratteri = fileName ? ui::Caratteri::Tutti : ui::Caratteri::Codifica};
        if (filter >= 0)
            regola.filtro = ui::FiltroTasti(filter);
        // A text is expected to pass when its composed result fits the code page or the box names
        // a file; a refused text shows one box on each of the three routes, three in all.
        const bool dentro = files::firstNonCp1252(result) < 0 || fileName;
        for (const ui::Arrivo arrivo :
             {ui::Arrivo::Digitato, ui::Arrivo::Incollato, ui::Arrivo::Trascinato}) {
            // The same text is tried as typed, pasted and dropped, and every route must give the
            // same result.
            const std::optional<QString> filtrato = ui::filtraTesto(ui, regola, text, true, arrivo);
            QCOMPARE(filtrato.has_value(), dentro);
            if (filtrato)
                QCOMPARE(*filtrato, result);
        }
        QCOMPARE(ui.boxes.size(), dentro ? 0 : 3);
    }

    // The message of a refused character says what it is when the user cannot see it or tell it
    // from another, and what the code page holds in its place; for a text that came all at once
    // it says that the text was not inserted and where the character stands.
    void refusalMessage_data() {
        // Typed text gets the short message built on nonPuo; pasted or dropped text gets one that
        // says the text was not inserted and where the character stands, built on nonInserito, and
        // both end with what to do instead.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("arrivo");
        QTest::addColumn<QString>("message");
        const int digitato = int(ui::Arrivo::Digitato), incollato = int(ui::Arrivo::Incollato),
                  trascinato = int(ui::Arrivo::Trascinato);
        const QString nonPuo = u": il file di trasmissione della domanda e gli altri testi inviati "
                               u"all'amministrazione non possono contenerlo (codifica Windows-1252).\r\n"_s;
        const QString nonInserito =
            u", che il file di trasmissione della domanda e gli altri testi inviati "
            u"all'amministrazione non possono contenere (codifica Windows-1252).\r\n"_s;
        QTest::newRow("typed, invisible")
            << u"\u200B"_s << digitato
            << u"Non è possibile inserire il carattere invisibile U+200B"_s + nonPuo + u"Ometterlo."_s;
        QTest::newRow("typed, ligature") << u"\uFB01"_s << digitato
                                         << u"Non è possibile inserire il carattere \"\uFB01\" (U+FB01, le "
                                            u"lettere \"fi\" unite in un solo "
                                            u"carattere)"_s +
                                                nonPuo + u"Scrivere al suo posto \"fi\"."_s;
        QTest::newRow("typed, accent without a letter of the code page")
            << u"q\u0301"_s << digitato
            << testsupport::rifiutoCarattere(
                   u"\"q\u0301\" (U+0301, un accento o segno scritto a parte, dopo la lettera \"q\")"_s);
        QTest::newRow("pasted, byte-order mark")
            << u"\uFEFFMario Rossi"_s << incollato
            << u"Il testo incollato non è stato inserito: contiene, all'inizio, il carattere invisibile U+FEFF"_s +
                   nonInserito + u"Correggere il testo togliendo quel carattere, poi incollarlo di nuovo."_s;
        QTest::newRow("pasted, narrow space on the fourth line")
            << u"uno\r\ndue\n\r\n\u202F"_s << incollato
            << u"Il testo incollato non è stato inserito: contiene, all'inizio della riga 4, il carattere "
               u"invisibile U+202F (uno spazio diverso da quello normale)"_s +
                   nonInserito +
                   u"Correggere il testo scrivendo uno spazio normale al posto di quel carattere, poi "
                   u"incollarlo di nuovo."_s;
        // Only the tail of the text before the character is quoted: "Sede della cooperativa
        // sociale Alfa" appears as "sociale Alfa".
        QTest::newRow("dropped, non-breaking hyphen after a long line")
            << u"Sede della cooperativa sociale Alfa\u2011Beta"_s << trascinato
            << u"Il testo trascinato non è stato inserito: contiene, dopo \"sociale Alfa\", il carattere "
               u"\"\u2011\" (U+2011, un trattino simile a \"-\")"_s +
                   nonInserito +
                   u"Correggere il testo scrivendo \"-\" al posto di quel carattere, poi trascinarlo di nuovo."_s;
        QTest::newRow("pasted, minus sign")
            << u"pagine 3\u22125"_s << incollato
            << u"Il testo incollato non è stato inserito: contiene, dopo \"pagine 3\", il carattere "
               u"\"\u2212\" "
               u"(U+2212, il segno meno, simile al trattino \"-\")"_s +
                   nonInserito +
                   u"Correggere il testo scrivendo \"-\" al posto di quel carattere, poi incollarlo di nuovo."_s;
        // The tab before "Łódź" appears as a blank in the quoted context "Via ".
        QTest::newRow("pasted, letter outside the code page")
            << u"Via\tŁódź"_s << incollato
            << testsupport::rifiutoTesto(testsupport::Via::Incollato, u"\"Ł\" (U+0141)"_s,
                                         u"dopo \"Via \""_s);
    }
    // Every row is refused with the default rule, one scripted box with the common refusal title
    // and exactly one beep.
    void refusalMessage() {
        QFETCH(QString, text);
        QFETCH(int, arrivo);
        QFETCH(QString, message);
        ScriptedUi ui;
        ui.expectBox(message, testsupport::TitoloRifiutoCarattere, ui::Answer::Ok);
        QVERIFY(!ui::filtraTesto(ui, {}, text, true, ui::Arrivo(arrivo)));
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
        QCOMPARE(ui.beeps(), 1);
    }

    // The filter is attached to a real QLineEdit with collegaFiltro and keys are sent to it: "#"
    // is dropped in each filter, the numeric one turns "." into "," and refuses "-", each row
    // showing one message.
    void typedIntoBox_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("messages");
        QTest::newRow("cancelletto") << int(ui::FiltroTasti::Cancelletto) << u"a#b"_s << u"ab"_s << 1;
        QTest::newRow("maiuscolo") << int(ui::FiltroTasti::Maiuscolo) << u"ab#c"_s << u"ABC"_s << 1;
        QTest::newRow("numerico") << int(ui::FiltroTasti::Numerico) << u"12.5-"_s << u"12,5"_s << 1;
    }
    void typedIntoBox() {
        QFETCH(int, filter);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, messages);
        ScriptedUi ui;
        QLineEdit box;
        ui::collegaFiltro(&box, ui, {ui::FiltroTasti(filter)});
        // Counting textChanged shows that each accepted key changes the box once: "12,5" has four
        // characters and gives four changes out of five keys.
        int changes = 0;
        QObject::connect(&box, &QLineEdit::textChanged, [&] { ++changes; });
        box.show();
        // Keys are sent only once the box is shown on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.text(), text);
        QCOMPARE(ui.shownBoxes().size(), messages);
        QCOMPARE(changes, text.size()); // a refused key never touches the box
    }

    // Text that does not come as a plain key: an input-method commit, or a key carrying
    // modifiers that a line edit still types (Ctrl+Alt is AltGr on some keyboards, Meta).
    void otherRoutesAreFiltered_data() {
        // An input-method commit is filtered as a whole: "a#é" leaves the box empty rather than
        // "AÉ", and a commit holding "Ł" is refused in the same way.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("messages");
        QTest::newRow("commit with #") << int(ui::FiltroTasti::Maiuscolo) << u"a#é"_s << QString() << 1;
        QTest::newRow("commit upper-cased") << int(ui::FiltroTasti::Maiuscolo) << u"aé"_s << u"AÉ"_s << 0;
        QTest::newRow("commit kept") << int(ui::FiltroTasti::Cancelletto) << u"aé"_s << u"aé"_s << 0;
        QTest::newRow("commit numeric") << int(ui::FiltroTasti::Numerico) << u"1.5"_s << u"1,5"_s << 0;
        QTest::newRow("commit outside the code page")
            << int(ui::FiltroTasti::Cancelletto) << u"Łódź"_s << QString() << 1;
    }
    void otherRoutesAreFiltered() {
        QFETCH(int, filter);
        QFETCH(QString, commit);
        QFETCH(QString, text);
        QFETCH(int, messages);
        ScriptedUi ui;
        QLineEdit box;
        ui::collegaFiltro(&box, ui, {ui::FiltroTasti(filter)});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QInputMethodEvent ev;
        ev.setCommitString(commit);
        QApplication::sendEvent(&box, &ev);
        QCOMPARE(box.text(), text);
        QCOMPARE(ui.shownBoxes().size(), messages);

        box.clear();
        // "#" arrives with Ctrl+Alt, with Meta and with Alt alone; each must be kept out of the
        // box and show its own message, three boxes on top of those from the commit.
        for (const Qt::KeyboardModifiers m :
             {Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier),
              Qt::KeyboardModifiers(Qt::MetaModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_NumberSign, m, u"#"_s);
            QApplication::sendEvent(&box, &key);
            QVERIFY2(!box.text().contains(u'#'), qPrintable(box.text()));
        }
        QCOMPARE(ui.shownBoxes().size(), messages + 3);
        // A real shortcut is left to the box.
        box.setText(u"ab"_s);
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        // The whole text being selected shows that Ctrl+A still reached the box as select-all, and
        // the unchanged box count shows the filter raised nothing for it.
        QCOMPARE(box.selectedText(), u"ab"_s);
        QCOMPARE(ui.shownBoxes().size(), messages + 3);
    }

    // The filter outlives no box: a box destroyed while it has the focus and events pending
    // is not touched by it.
    void boxDestroyedWithFocus() {
        // The box is deleted right after two keys, with focus on it; "ab" in a Maiuscolo box needs
        // no message, so the test passes when the deletion neither crashes nor shows a box.
        ScriptedUi ui;
        QWidget w;
        auto* box = new QLineEdit(&w);
        ui::collegaFiltro(box, ui, {ui::FiltroTasti::Maiuscolo});
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        box->setFocus();
        QTest::keyClicks(box, u"ab"_s);
        delete box;
        QCOMPARE(ui.shownBoxes().size(), 0);
    }

    // A paste holding "#" is refused whole, unlike typing, where only the "#" is dropped: the box
    // keeps "ab" and one message is shown. With the caret at 1 the accepted paste "xy" lands
    // between the letters, giving "axyb".
    void pastedText() {
        ScriptedUi ui;
        QLineEdit box;
        ui::collegaFiltro(&box, ui, {ui::FiltroTasti::Cancelletto});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.setText(u"ab"_s);
        box.setCursorPosition(1);

        QGuiApplication::clipboard()->setText(u"x#y"_s);
        QTest::keySequence(&box, QKeySequence::Paste);
        QCOMPARE(box.text(), u"ab"_s);
        QCOMPARE(ui.shownBoxes().size(), 1);
        QCOMPARE(ui.shownBoxes()[0].text, MsgCancelletto);

        QGuiApplication::clipboard()->setText(u"xy"_s);
        QTest::keySequence(&box, QKeySequence::Paste);
        QCOMPARE(box.text(), u"axyb"_s);
        QCOMPARE(ui.shownBoxes().size(), 1);
    }

    // The box's own context menu pastes through the filter too.
    void contextMenuPaste() {
        // The menu is opened with a context-menu event and QTRY_VERIFY waits until it is the
        // active popup. The action at index 5 is checked by its text starting with "&Paste" before
        // use; the second time it is triggered unchecked.
        ScriptedUi ui;
        QLineEdit box;
        ui::collegaFiltro(&box, ui, {ui::FiltroTasti::Maiuscolo});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QGuiApplication::clipboard()->setText(u"a#b"_s);
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(2, 2), box.mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(&box, &ev);
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        QAction* paste = menu->actions().value(5);
        QVERIFY(paste && paste->text().startsWith(u"&Paste"_s));
        paste->trigger();
        // The refused paste leaves the box empty; the later "ab" goes in upper-cased as "AB".
        QCOMPARE(box.text(), QString());
        QCOMPARE(ui.shownBoxes().size(), 1);
        QCOMPARE(ui.shownBoxes()[0].text, MsgCancelletto);
        // The menu is closed before the event is sent again, so that the next active popup is the
        // new menu.
        menu->close();

        QGuiApplication::clipboard()->setText(u"ab"_s);
        QApplication::sendEvent(&box, &ev);
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        menu->actions().value(5)->trigger();
        QCOMPARE(box.text(), u"AB"_s);
        menu->close();
    }

    // Pasting converts as typing does: the trailing "\r\n" is dropped and "via roma" becomes "VIA
    // ROMA", "1.5" becomes "1,5", and "-1" is refused whole, leaving "1,5" and one "Carattere non
    // numerico" box. The boxes are never shown here.
    void pastedTextIsConverted() {
        ScriptedUi ui;
        QLineEdit upper, number;
        ui::collegaFiltro(&upper, ui, {ui::FiltroTasti::Maiuscolo});
        ui::collegaFiltro(&number, ui, {ui::FiltroTasti::Numerico});
        QGuiApplication::clipboard()->setText(u"via roma\r\n"_s);
        QTest::keySequence(&upper, QKeySequence::Paste);
        QCOMPARE(upper.text(), u"VIA ROMA"_s);
        QGuiApplication::clipboard()->setText(u"1.5"_s);
        QTest::keySequence(&number, QKeySequence::Paste);
        QCOMPARE(number.text(), u"1,5"_s);
        QGuiApplication::clipboard()->setText(u"-1"_s);
        QTest::keySequence(&number, QKeySequence::Paste);
        QCOMPARE(number.text(), u"1,5"_s);
        QCOMPARE(ui.shownBoxes().size(), 1);
        QCOMPARE(ui.shownBoxes()[0].text, u"Carattere non numerico"_s);

        // Text set by the program is not the user's: it passes untouched.
        upper.setText(u"a#c"_s);
        // setText bypasses the filter, so "#" and lower case stay.
        QCOMPARE(upper.text(), u"a#c"_s);
    }
};
QD_TEST(TestKeyFilters)

class TestCampi : public QObject {
    Q_OBJECT
private slots:
    // Only an empty text counts as empty; a single blank fills the field. For an empty field
    // VerificaCampoVuoto returns false, shows the given text in a Critical box titled "Verifica
    // dati" and moves the focus to the field; the focus starts on the other box so that the move
    // can be seen, and QTRY_VERIFY waits for it.
    void emptyField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("filled");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("one blank") << u" "_s << true;
        QTest::newRow("text") << u"x"_s << true;
    }
    void emptyField() {
        QFETCH(QString, text);
        QFETCH(bool, filled);
        ScriptedUi ui;
        QWidget w;
        auto* other = new QLineEdit(&w);
        auto* box = new QLineEdit(text, &w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        other->setFocus();
        QCOMPARE(ui::VerificaCampoVuoto(ui, box, u"Indicare la denominazione"_s), filled);
        QCOMPARE(ui.shownBoxes().size(), filled ? 0 : 1);
        if (!filled) {
            QCOMPARE(ui.shownBoxes()[0].text, u"Indicare la denominazione"_s);
            QCOMPARE(ui.shownBoxes()[0].title, u"Verifica dati"_s);
            QCOMPARE(ui.shownBoxes()[0].icon, ui::Icon::Critical);
            QTRY_VERIFY(box->hasFocus());
        }
    }

    // FormattaNumero groups digits with "." by the "#,###,##0" pattern and keeps the caret after
    // the same number of digits. "123.4567" with the caret at 8 has 7 digits before it; in
    // "1.234.567" the 7th digit ends at 9. "1.23" at 4 has 3 digits and becomes "123" at 3. Text
    // that is not a number gives empty text and caret 0.
    void formatNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("formatted");
        QTest::addColumn<int>("newCaret");
        QTest::newRow("five digits, caret at end") << u"12345"_s << 5 << u"12.345"_s << 6;
        QTest::newRow("digit typed after group") << u"1.2345"_s << 6 << u"12.345"_s << 6;
        QTest::newRow("digit typed in the middle") << u"192.345"_s << 2 << u"192.345"_s << 2;
        QTest::newRow("becomes millions") << u"123.4567"_s << 8 << u"1.234.567"_s << 9;
        QTest::newRow("small") << u"999"_s << 3 << u"999"_s << 3;
        QTest::newRow("group removed") << u"1.23"_s << 4 << u"123"_s << 3;
        QTest::newRow("caret at start") << u"1234"_s << 0 << u"1.234"_s << 0;
        QTest::newRow("not a number") << u"12a"_s << 3 << QString() << 0;
        QTest::newRow("empty") << QString() << 0 << QString() << 0;
    }
    void formatNumber() {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, formatted);
        QFETCH(int, newCaret);
        QLineEdit box(text);
        box.setCursorPosition(caret);
        const core::NumeroFormattato r = core::FormattaNumero(box.text(), box.cursorPosition(), u"#,###,##0");
        // impostaTestoFormattato writes both the text and the caret back into the box, and both
        // are then read from the box itself.
        ui::impostaTestoFormattato(&box, r.testo, r.cursore);
        QCOMPARE(box.text(), formatted);
        QCOMPARE(box.cursorPosition(), newCaret);
    }

    // PercorsoAiuto points into a new temporary directory where the file does not exist yet, so
    // MostraAiuto shows "File di Aiuto non presente" and opens no help. Once an empty file is
    // created, the same call opens context 1200 and adds no box, so the file only has to exist.
    void help() {
        QTemporaryDir dir;
        ScriptedUi ui;
        core::AppState st;
        st.PercorsoAiuto = dir.filePath(u"indice.html"_s);
        core::MostraAiuto(ui, st, 1200);
        QCOMPARE(ui.helpContexts().size(), 0);
        QCOMPARE(ui.shownBoxes().size(), 1);
        QCOMPARE(ui.shownBoxes()[0].text, u"File di Aiuto non presente"_s);
        QCOMPARE(ui.shownBoxes()[0].title, u"Aiuto"_s);
        QFile f(st.PercorsoAiuto);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        core::MostraAiuto(ui, st, 1200);
        QCOMPARE(ui.helpContexts(), QList<int>{1200});
        QCOMPARE(ui.shownBoxes().size(), 1);
    }
};
QD_TEST(TestCampi)

#include "tst_controlli.moc"
