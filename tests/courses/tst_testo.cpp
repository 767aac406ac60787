/*
 * Drives the Testo text dialog through its widgets, with ScriptedUi answering its message boxes.
 * The dialog works on a PopupTesto holding the text, the caret position, a title, a line count and
 * a mode, which is either "READ" or "READWRITE". Read-only mode blocks typing and confirmation.
 * Editable mode caps the length from the line count, refuses "#", and trims or announces over-long
 * input. Only "Conferma" writes the edited text and a caret of 0 back into the PopupTesto.
 * ApriTesto wraps the same dialog for a QLineEdit, here under a modal handler registered with
 * ScriptedUi.
 */
#include "ScriptedUi.h"
#include "TestRegistry.h"
#include "courses/Testo.h"
#include "platform/ui/PictureButton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

using namespace Qt::StringLiterals;
using courses::PopupTesto;
using courses::Testo;
using testsupport::ScriptedUi;

class TestTesto : public QObject {
    Q_OBJECT

    static QPlainTextEdit* box(Testo& w) { return w.findChild<QPlainTextEdit*>(u"txtTesto"_s); }
    // Widgets are found by object name, so a renamed button or box makes these lookups return
    // null.
    static ui::PictureButton* pulsante(Testo& w, const QString& nome) {
        return w.findChild<ui::PictureButton*>(nome);
    }

private slots:
    // Read-only: the red label, "Conferma" greyed, "Esci", and typing changes nothing.
    void readOnly() {
        ScriptedUi ui;
        // The last field "READ" makes the dialog read-only. The caret 3 must come back unchanged.
        PopupTesto p{u"ORIGINALE"_s, 3, u"Titolo"_s, 3, u"READ"_s};
        Testo w(ui, p);
        w.show();
        QVERIFY(w.findChild<QLabel*>(u"lblNonModif"_s)->isVisible());
        QVERIFY(!pulsante(w, u"cmdConfTesto"_s)->isEnabled());
        QCOMPARE(pulsante(w, u"cmAnnTesto"_s)->text(), u"Esci"_s);
        QTest::keyClicks(box(w), u"ABC"_s);
        QCOMPARE(box(w)->toPlainText(), u"ORIGINALE"_s);
        QCOMPARE(w.findChild<QLabel*>(u"lblTesto"_s)->text(), u"Titolo"_s);
        QTest::mouseClick(pulsante(w, u"cmAnnTesto"_s), Qt::LeftButton);
        // "Esci" closes without touching the text or the caret.
        QCOMPARE(p.testo, u"ORIGINALE"_s);
        QCOMPARE(p.inizioSel, 3);
        // No scripted box was expected, so allDone confirms none was left waiting or shown
        // unexpectedly.
        QVERIFY(ui.allDone());
    }

    // Editable with 3 lines: at most 210 characters, "#" refused; "Conferma" hands the text back
    // with the caret at 0, "Annulla" leaves the opener's text.
    void editable() {
        ScriptedUi ui;
        PopupTesto p{u"AB"_s, 2, u"Titolo"_s, 3, u"READWRITE"_s};
        Testo w(ui, p);
        w.show();
        QVERIFY(!w.findChild<QLabel*>(u"lblNonModif"_s)->isVisible());
        QCOMPARE(w.findChild<QLabel*>(u"lblMaxRighe"_s)->text(), u"Numero massimo di righe:  3"_s);
        QCOMPARE(pulsante(w, u"cmAnnTesto"_s)->text(), u"Annulla"_s);
        // The cap is 70 characters per line: 3 lines give 210. A line count of 1000 is capped at
        // 468 lines, which is 32760 characters.
        QCOMPARE(Testo::limite(3), 210);
        QCOMPARE(Testo::limite(1000), 468 * 70);

        // The "#" warning must come up exactly once while typing "C#D", and the "#" is dropped.
        ui.expectBox(u"Non è possibile inserire il carattere #."_s, u"Verifica cancelletto"_s,
                     ui::Answer::Ok);
        QTest::keyClicks(box(w), u"C#D"_s);
        QCOMPARE(box(w)->toPlainText(), u"ABCD"_s);
        // 250 more characters hit the 210 cap: 4 already typed plus 206 'x'. The refused
        // keystrokes beep.
        QTest::keyClicks(box(w), QString(250, u'x'));
        QCOMPARE(box(w)->toPlainText().size(), 210);
        QVERIFY(ui.beeps() > 0);

        QTest::mouseClick(pulsante(w, u"cmdConfTesto"_s), Qt::LeftButton);
        QCOMPARE(p.testo, u"ABCD"_s + QString(206, u'x'));
        QCOMPARE(p.inizioSel, 0);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));

        // Here the title is left empty, unlike the first dialog.
        PopupTesto q{u"AB"_s, 1, {}, 3, u"READWRITE"_s};
        Testo w2(ui, q);
        w2.show();
        QTest::keyClicks(box(w2), u"Z"_s);
        QTest::mouseClick(pulsante(w2, u"cmAnnTesto"_s), Qt::LeftButton);
        // "Annulla" leaves both the text and the caret (1) as the opener passed them, even after a
        // "Z" was typed.
        QCOMPARE(q.testo, u"AB"_s);
        QCOMPARE(q.inizioSel, 1);
    }

    // A paste longer than the room left is cut to fit, and the cut is said with the box's length.
    void pasteCutIsSaid() {
        ScriptedUi ui;
        PopupTesto p{u"AB"_s, 2, u"Titolo"_s, 3, u"READWRITE"_s};
        Testo w(ui, p);
        w.show();
        // The caret goes to the end, so the paste fills the room left after "AB": 210 − 2 = 208
        // characters.
        box(w)->moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(QString(250, u'x'));
        // The message names the cap (210), the pasted length (250) and the characters kept (208).
        ui.expectBox(
            u"Il testo incollato è stato troncato: la casella accetta al massimo 210 caratteri, e dei "
            u"250 incollati ne sono stati inseriti 208.\r\nControllare la fine del testo e, se "
            u"serve, abbreviarlo."_s,
            u"Testo troncato"_s, ui::Answer::Ok);
        box(w)->paste();
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
        QCOMPARE(box(w)->toPlainText(), u"AB"_s + QString(208, u'x'));
    }

    // The opener's box gets the edited text back only when editable.
    void apriTesto() {
        ScriptedUi ui;
        QLineEdit campo;
        campo.setText(u"VECCHIO"_s);
        // The handler replaces the text with "NUOVO" and clicks "Conferma" itself. Returning
        // OwnResult leaves the outcome to that click instead of a fixed dialog code.
        const auto scrivi = [](QDialog* d) {
            auto* b = d->findChild<QPlainTextEdit*>(u"txtTesto"_s);
            b->selectAll();
            QTest::keyClicks(b, u"NUOVO"_s);
            QTest::mouseClick(d->findChild<ui::PictureButton*>(u"cmdConfTesto"_s), Qt::LeftButton);
            return ScriptedUi::OwnResult;
        };
        ui.onModal(u"Testo"_s, scrivi);
        // Two lines give a 140-character cap, well above "NUOVO". The field takes the text back
        // with its cursor at 0.
        courses::ApriTesto(ui, &campo, u"Note"_s, 2);
        QCOMPARE(campo.text(), u"NUOVO"_s);
        QCOMPARE(campo.cursorPosition(), 0);

        ui.onModal(u"Testo"_s, [](QDialog*) { return int(QDialog::Rejected); });
        // In READ mode, with the dialog rejected, the field keeps the text from the previous call.
        courses::ApriTesto(ui, &campo, u"Note"_s, 2, u"READ"_s);
        QCOMPARE(campo.text(), u"NUOVO"_s);
        QVERIFY2(ui.allDone(), qPrintable(ui.failures()));
    }
};

QD_TEST(TestTesto)
#include "tst_testo.moc"
