/*
 * Filters what each text box accepts and bundles small field helpers: the empty-field check,
 * in-place number formatting, the e-mail check and the help display. FiltroCampo is an event
 * filter whose QObject parent is the box, so it is deleted with it. It sends typed characters
 * through applicaFiltro, and pasted, dropped or middle-clicked text through filtraTesto, before
 * the box sees them. The helpers report through ui::Ui message boxes and put the focus back on the
 * control at fault.
 */
#include "core/CampiUi.h"

#include "core/AppState.h"
#include "core/Controlli.h"
#include "platform/ui/Ui.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace core {

namespace {

// The paste entry of a box's standard context menu: named in newer Qt, found by the text Qt
// gives it (in the box's own translation context) otherwise.
bool azioneIncolla(const QAction* a) {
    if (a->objectName() == u"edit-paste"_s)
        return true;
    // The part before the tab drops the shortcut that Qt appends, e.g. "&Paste\tCtrl+V" becomes
    // "&Paste".
    const QString testo = a->text().section(u'\t', 0, 0);
    return !testo.isEmpty() && testo == QCoreApplication::translate("QLineEdit", "&Paste");
}

// Typed keys are filtered in the key-press event, before the box changes; text that arrives
// all at once (paste by key, context menu or middle button, drop) is filtered as a whole
// before it is inserted.
class FiltroCampo final : public QObject {
public:
    FiltroCampo(QLineEdit* box, ui::Ui& ui, FiltroTasti filtro)
        : QObject(box)
        , m_box(box)
        , m_ui(ui)
        , m_filtro(filtro) {
        // An installed filter sees each event before the box does, so returning true keeps the
        // box's own handling from running.
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override {
        // While the box is being destroyed it is no longer a QLineEdit (it still gets focus events).
        if (obj != m_box || !qobject_cast<QLineEdit*>(obj) || m_box->isReadOnly())
            return false;
        // Read-only boxes get every event unfiltered.
        switch (event->type()) {
        case QEvent::KeyPress:
            return tasto(static_cast<QKeyEvent*>(event));
        case QEvent::Drop:
            return rilascio(static_cast<QDropEvent*>(event));
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            QClipboard* cb = QGuiApplication::clipboard();
            // Middle-click paste is handled only where a selection clipboard exists; elsewhere the
            // box's default handling runs.
            if (me->button() != Qt::MiddleButton || !cb->supportsSelection())
                return false;
            // The caret is moved to the click point first, as the default middle-click paste would
            // do.
            m_box->setCursorPosition(m_box->cursorPositionAt(me->position().toPoint()));
            inserisci(cb->text(QClipboard::Selection));
            return true;
        }
        case QEvent::ContextMenu:
            // Returning true suppresses the box's own menu; the replacement menu is shown instead.
            menu(static_cast<QContextMenuEvent*>(event));
            return true;
        default:
            return false;
        }
    }

private:
    bool tasto(QKeyEvent* ke) {
        // Paste is tested first because its key text is not a printable character and would
        // otherwise pass through unfiltered.
        if (ke->matches(QKeySequence::Paste)) {
            inserisci(QGuiApplication::clipboard()->text());
            return true;
        }
        const QString t = ke->text();
        // Only a single printable character is filtered; control characters below 32 and DEL reach
        // the box unchanged.
        if (t.size() != 1 || t.at(0).unicode() < 32 || t.at(0) == QChar(127))
            return false; // editing and navigation keys
        if ((ke->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0)
            return false; // other shortcuts
        // 0 swallows the key, a different character is inserted in its place (e.g. 'a' mapped to
        // 'A' inserts "A"), and the same character lets the box type it itself.
        const char16_t k = applicaFiltro(m_ui, m_filtro, t.at(0).unicode());
        if (k == 0)
            return true;
        if (k != t.at(0).unicode()) {
            m_box->insert(QString(QChar(k)));
            return true;
        }
        return false;
    }

    bool rilascio(QDropEvent* de) {
        if (!de->mimeData()->hasText())
            return false;
        if (de->source() == m_box && de->dropAction() == Qt::MoveAction)
            return false; // text moved inside the box was filtered when it came in
        const QString testo = de->mimeData()->text();
        const std::optional<QString> filtrato = filtraTesto(m_ui, m_filtro, testo);
        // Text the filter leaves unchanged keeps Qt's normal drop; otherwise the drop is cancelled
        // and, unless the whole text is refused, the filtered text is inserted at the drop point.
        if (filtrato && *filtrato == testo)
            return false;
        de->setDropAction(Qt::IgnoreAction);
        de->ignore();
        if (filtrato) {
            m_box->setCursorPosition(m_box->cursorPositionAt(de->position().toPoint()));
            m_box->insert(*filtrato);
            m_box->setFocus(Qt::MouseFocusReason);
        }
        return true;
    }

    void menu(QContextMenuEvent* ce) {
        QMenu* menu = m_box->createStandardContextMenu();
        // The menu is not blocking, so it deletes itself once closed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction* a : menu->actions()) {
            if (azioneIncolla(a)) {
                // Removing the existing connections means the menu's paste runs only the filtered
                // insert, not the box's own paste.
                a->disconnect();
                connect(a, &QAction::triggered, this,
                        [this] { inserisci(QGuiApplication::clipboard()->text()); });
            }
        }
        menu->popup(ce->globalPos());
    }

    // An empty clipboard or selection changes nothing.
    void inserisci(const QString& testo) {
        if (testo.isEmpty())
            return;
        if (const std::optional<QString> filtrato = filtraTesto(m_ui, m_filtro, testo))
            m_box->insert(*filtrato);
    }

    QLineEdit* m_box;
    ui::Ui& m_ui;
    FiltroTasti m_filtro;
};

QString testoControllo(QWidget* control) {
    if (auto* le = qobject_cast<QLineEdit*>(control))
        return le->text();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(control))
        return pe->toPlainText();
    if (auto* te = qobject_cast<QTextEdit*>(control))
        return te->toPlainText();
    if (auto* cb = qobject_cast<QComboBox*>(control))
        return cb->currentText();
    // Other widgets give their "text" property, which is empty when they have none.
    return control->property("text").toString();
}

} // namespace

void collegaFiltro(QLineEdit* box, ui::Ui& ui, FiltroTasti filtro) {
    // No delete is needed here: the box owns the filter through its QObject parent.
    new FiltroCampo(box, ui, filtro);
}

bool VerificaCampoVuoto(ui::Ui& ui, QWidget* control, const QString& messaggio) {
    if (!testoControllo(control).isEmpty())
        return true;
    ui.msgBox(messaggio, ui::Buttons::Ok, ui::Icon::Critical, u"Verifica dati"_s);
    control->setFocus();
    return false;
}

void FormattaNumero(QLineEdit* box, QStringView formato) {
    const NumeroFormattato r = FormattaNumero(box->text(), box->cursorPosition(), formato);
    // setText is skipped when nothing changed, because it clears the box's undo history and moves
    // the caret.
    if (r.testo != box->text())
        box->setText(r.testo);
    box->setCursorPosition(std::min<int>(r.cursore, r.testo.size()));
}

void ControllaEmailCampo(ui::Ui& ui, AppState& state, QLineEdit* box) {
    // Cleared first, so a failed check always leaves it false.
    state.EmailValida = false;
    const int regola = regolaEmailViolata(box->text());
    if (regola != 0) {
        ui.msgBox(messaggioRegolaEmail(regola), ui::Buttons::Ok, ui::Icon::Information,
                  u"Indirizzo e-mail"_s);
        box->setFocus();
        return;
    }
    state.EmailValida = true;
}

void MostraAiuto(ui::Ui& ui, const AppState& state, int contesto) {
    // Help needs both a configured path and an existing regular file there.
    if (!state.PercorsoAiuto.isEmpty() && QFileInfo(state.PercorsoAiuto).isFile()) {
        ui.showHelp(contesto);
        return;
    }
    ui.msgBox(u"File di Aiuto non presente"_s, ui::Buttons::Ok, ui::Icon::Information, u"Aiuto"_s);
}

} // namespace core
