#include "platform/ui/KeyFilters.h"

#include "platform/files/TextFile.h"
#include "platform/ui/Ui.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ui {

namespace {
constexpr char16_t Backspace = 8;
constexpr char16_t Invio = 13;
constexpr char16_t Cancelletto = u'#';

// True when Windows-1252 has the character: the send's own test, so that a box takes what the
// transmission file can hold.
bool inCp1252(char16_t c) {
    return files::firstNonCp1252(QStringView(&c, 1)) < 0;
}

// Where a refused character stands in a text that came all at once: after the words before it on
// its line, so that one that does not show can be found.
QString doveNelTesto(const QString& testo, qsizetype pos) {
    const QString prima = testo.left(pos);
    const qsizetype aCapo = std::max(prima.lastIndexOf(u'\n'), prima.lastIndexOf(u'\r'));
    QString riga = prima.mid(aCapo + 1);
    riga.removeIf([](QChar c) { return c.unicode() < 32 && c != u'\t'; });
    riga.replace(u'\t', u' ');
    if (riga.isEmpty()) {
        if (aCapo < 0)
            return u"all'inizio"_s;
        const qsizetype righe = prima.count(u'\n') + prima.count(u'\r') - prima.count(u"\r\n"_s);
        return u"all'inizio della riga %1"_s.arg(righe + 1);
    }
    constexpr qsizetype Quanti = 20;
    if (riga.size() > Quanti) {
        riga = riga.right(Quanti);
        const qsizetype spazio = riga.indexOf(u' ');
        if (spazio >= 0 && spazio + 1 < riga.size())
            riga = riga.mid(spazio + 1); // from a word's start
    }
    return u"dopo \""_s + riga + u'"';
}

void carattereFuoriCodifica(Ui& ui, const QString& testo, qsizetype pos, Arrivo arrivo) {
    const files::DescrizioneCarattere c = files::descriviCarattere(testo, pos);
    ui.beep();
    if (arrivo == Arrivo::Digitato) {
        const QString consiglio =
            !c.alPosto.isEmpty() ? u"Scrivere al suo posto "_s + c.alPosto + u'.'
            : c.invisibile       ? u"Ometterlo."_s
                           : u"Scrivere al suo posto un carattere simile, ad esempio la stessa lettera senza "
                             u"accento o segno, oppure ometterlo."_s;
        ui.msgBox(
            u"Non è possibile inserire il carattere "_s + c.nome +
                u": il file di trasmissione della domanda e gli altri testi inviati all'amministrazione "
                u"non possono contenerlo (codifica Windows-1252).\r\n"_s +
                consiglio,
            Buttons::Ok, Icon::Information, u"Carattere non ammesso"_s);
        return;
    }
    // A text is refused whole: the message says so, and where the character stands.
    const bool incollato = arrivo == Arrivo::Incollato;
    const QString correzione =
        !c.alPosto.isEmpty() ? u"scrivendo "_s + c.alPosto + u" al posto di quel carattere"_s
        : c.invisibile       ? u"togliendo quel carattere"_s
                       : u"scrivendo al posto di quel carattere uno simile, ad esempio la stessa lettera "
                         u"senza accento o segno, oppure togliendolo"_s;
    ui.msgBox(
        (incollato ? u"Il testo incollato"_s : u"Il testo trascinato"_s) +
            u" non è stato inserito: contiene, "_s + doveNelTesto(testo, pos) + u", il carattere "_s +
            c.nome +
            u", che il file di trasmissione della domanda e gli altri testi inviati all'amministrazione "
            u"non possono contenere (codifica Windows-1252).\r\nCorreggere il testo "_s +
            correzione + (incollato ? u", poi incollarlo di nuovo."_s : u", poi trascinarlo di nuovo."_s),
        Buttons::Ok, Icon::Information, u"Carattere non ammesso"_s);
}
} // namespace

char16_t TastoCancelletto(Ui& ui, char16_t key) {
    if (key == Cancelletto) {
        ui.beep();
        ui.msgBox(u"Non è possibile inserire il carattere #."_s, Buttons::Ok, Icon::Information,
                  u"Verifica cancelletto"_s);
        return 0;
    }
    return key;
}

char16_t TastoMaiuscolo(Ui& ui, char16_t key) {
    if (TastoCancelletto(ui, key) == 0)
        return 0;
    const char16_t maiuscola = QChar(key).toUpper().unicode();
    return inCp1252(maiuscola) || !inCp1252(key) ? maiuscola : key;
}

char16_t TastoNumerico(Ui& ui, char16_t key) {
    if ((key >= u'0' && key <= u'9') || key == u',' || key == Backspace)
        return key;
    if (key == u'.')
        return u',';
    if (key == Invio)
        return 0;
    ui.beep();
    ui.msgBox(u"Carattere non numerico"_s, Buttons::Ok, Icon::Information, u"Campo Numerico"_s);
    return 0;
}

char16_t TastoCifre(Ui& ui, char16_t key) {
    if ((key >= u'0' && key <= u'9') || key == Backspace)
        return key;
    ui.beep();
    ui.msgBox(u"In questa casella vanno solo cifre: il carattere \"%1\" non è accettato."_s.arg(QChar(key)),
              Buttons::Ok, Icon::Information, u"Campo Numerico"_s);
    return 0;
}

char16_t applicaFiltro(Ui& ui, FiltroTasti filtro, char16_t key) {
    switch (filtro) {
    case FiltroTasti::Cancelletto:
        return TastoCancelletto(ui, key);
    case FiltroTasti::Maiuscolo:
        return TastoMaiuscolo(ui, key);
    case FiltroTasti::Numerico:
        return TastoNumerico(ui, key);
    case FiltroTasti::Cifre:
        return TastoCifre(ui, key);
    }
    return key;
}

std::optional<QString> filtraTesto(Ui& ui, const RegolaCasella& regola, const QString& dato, bool righe,
                                   Arrivo arrivo) {
    // Some programs copy "è" as "e" and its accent: composed, it is the letter the file holds, and
    // the key filter sees the letter. A file's name stays as given: composed, it names another file.
    const QString testo =
        regola.caratteri == Caratteri::Codifica ? dato.normalized(QString::NormalizationForm_C) : dato;
    QString out;
    out.reserve(testo.size());
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo.at(i);
        if (c.unicode() < 32) {
            // Line breaks and other control characters never reach a one-line box.
            if (righe && (c == u'\n' || c == u'\t'))
                out.append(c);
            continue;
        }
        if (regola.caratteri == Caratteri::Codifica && !inCp1252(c.unicode())) {
            carattereFuoriCodifica(ui, testo, i, arrivo);
            return std::nullopt;
        }
        if (!regola.filtro) {
            out.append(c);
            continue;
        }
        const char16_t k = applicaFiltro(ui, *regola.filtro, c.unicode());
        if (k == 0)
            return std::nullopt;
        out.append(QChar(k));
    }
    return out;
}

QString testoDigitato(const QKeyEvent* ke) {
    const QString t = ke->text();
    if (t.isEmpty() || t.at(0).unicode() < 32 || t.at(0) == QChar(127))
        return {}; // editing and navigation keys
    // The modifiers under which a box treats a key as a shortcut and inserts nothing; with any
    // other (Alt, AltGr as Ctrl+Alt, Meta) the key's text is typed and must be filtered.
    const Qt::KeyboardModifiers m = ke->modifiers() & ~Qt::KeypadModifier;
    if (m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::ShiftModifier))
        return {};
    return t;
}

namespace {

// The paste entry of a box's standard context menu: named in newer Qt, found by the text Qt
// gives it (in the box's own translation context) otherwise.
bool azioneIncolla(const QAction* a) {
    if (a->objectName() == u"edit-paste"_s)
        return true;
    const QString testo = a->text().section(u'\t', 0, 0);
    return !testo.isEmpty() && testo == QCoreApplication::translate("QLineEdit", "&Paste");
}

// Typed keys are filtered in the key-press event, before the box changes; text that arrives
// all at once (paste by key, context menu or middle button, drop, input-method commit) is
// filtered as a whole before it is inserted, and cut to the box's length with a word.
class FiltroCampo final : public QObject {
public:
    FiltroCampo(QLineEdit* box, Ui& ui, const RegolaCasella& regola)
        : QObject(box)
        , m_box(box)
        , m_ui(ui)
        , m_regola(regola) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::Drop:
        case QEvent::MouseButtonRelease:
        case QEvent::ContextMenu:
            break;
        default:
            return false;
        }
        // While the box is being destroyed it is no QLineEdit any more: the cast says so
        // without touching what is already gone.
        if (obj != m_box || qobject_cast<QLineEdit*>(obj) == nullptr || m_box->isReadOnly())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            return tasto(static_cast<QKeyEvent*>(event));
        case QEvent::InputMethod:
            return inputMethod(static_cast<QInputMethodEvent*>(event));
        case QEvent::Drop:
            return rilascio(static_cast<QDropEvent*>(event));
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(event);
            QClipboard* cb = QGuiApplication::clipboard();
            if (me->button() != Qt::MiddleButton || !cb->supportsSelection())
                return false;
            m_box->setCursorPosition(m_box->cursorPositionAt(me->position().toPoint()));
            inserisci(cb->text(QClipboard::Selection));
            return true;
        }
        case QEvent::ContextMenu:
            menu(static_cast<QContextMenuEvent*>(event));
            return true;
        default:
            return false;
        }
    }

private:
    bool tasto(QKeyEvent* ke) {
        if (ke->matches(QKeySequence::Paste)) {
            inserisci(QGuiApplication::clipboard()->text());
            return true;
        }
        const QString t = testoDigitato(ke);
        if (t.isEmpty())
            return false;
        const std::optional<QString> filtrato = filtraTesto(m_ui, m_regola, t);
        if (!filtrato)
            return true;
        if (*filtrato != t) {
            m_box->insert(*filtrato);
            return true;
        }
        return false;
    }

    bool inputMethod(QInputMethodEvent* ie) {
        if (m_reinvio || ie->commitString().isEmpty())
            return false;
        const QString testo = ie->commitString();
        const std::optional<QString> filtrato = filtraTesto(m_ui, m_regola, testo);
        if (filtrato && *filtrato == testo)
            return false;
        // The same event with the commit filtered (or dropped); the composition goes on.
        QInputMethodEvent nuovo(ie->preeditString(), ie->attributes());
        nuovo.setCommitString(filtrato.value_or(QString()), ie->replacementStart(), ie->replacementLength());
        const QScopedValueRollback<bool> guardia(m_reinvio, true);
        QCoreApplication::sendEvent(m_box, &nuovo);
        return true;
    }

    bool rilascio(QDropEvent* de) {
        if (!de->mimeData()->hasText())
            return false;
        if (de->source() == m_box && de->dropAction() == Qt::MoveAction)
            return false; // text moved inside the box was filtered when it came in
        const QString testo = de->mimeData()->text();
        const std::optional<QString> filtrato = filtra(testo, Arrivo::Trascinato);
        if (filtrato && *filtrato == testo && testo.size() <= spazio())
            return false;
        de->setDropAction(Qt::IgnoreAction);
        de->ignore();
        if (filtrato) {
            m_box->setCursorPosition(m_box->cursorPositionAt(de->position().toPoint()));
            m_box->setFocus(Qt::MouseFocusReason);
            inserisciEntro(*filtrato);
        }
        return true;
    }

    void menu(QContextMenuEvent* ce) {
        QMenu* menu = m_box->createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction* a : menu->actions()) {
            if (azioneIncolla(a)) {
                a->disconnect();
                connect(a, &QAction::triggered, this,
                        [this] { inserisci(QGuiApplication::clipboard()->text()); });
            }
        }
        menu->popup(ce->globalPos());
    }

    void inserisci(const QString& testo) {
        if (testo.isEmpty())
            return;
        if (const std::optional<QString> filtrato = filtra(testo, Arrivo::Incollato))
            inserisciEntro(*filtrato);
    }

    std::optional<QString> filtra(const QString& testo, Arrivo arrivo) const {
        return filtraTesto(m_ui, m_regola, testo, false, arrivo);
    }

    // The characters the box still takes in place of its selection.
    qsizetype spazio() const {
        return m_box->maxLength() - m_box->text().size() + m_box->selectedText().size();
    }

    void inserisciEntro(const QString& testo) {
        const qsizetype spazio = std::max<qsizetype>(0, this->spazio());
        if (testo.size() <= spazio) {
            m_box->insert(testo);
            return;
        }
        if (spazio > 0 || m_box->hasSelectedText())
            m_box->insert(testo.left(spazio));
        avvisaTestoTroncato(m_ui, m_box->maxLength(), testo.size(), spazio);
    }

    QLineEdit* m_box;
    Ui& m_ui;
    RegolaCasella m_regola;
    bool m_reinvio = false;
};

} // namespace

void avvisaTestoTroncato(Ui& ui, qsizetype massimo, qsizetype incollati, qsizetype inseriti) {
    ui.msgBox(u"Il testo incollato è stato troncato: la casella accetta al massimo %1 caratteri, "
              u"e dei %2 incollati ne sono stati inseriti %3.\r\nControllare la fine del testo e, se serve, "
              u"abbreviarlo."_s.arg(massimo)
                  .arg(incollati)
                  .arg(inseriti),
              Buttons::Ok, Icon::Information, u"Testo troncato"_s);
}

void collegaFiltro(QLineEdit* box, Ui& ui, const RegolaCasella& regola) {
    new FiltroCampo(box, ui, regola);
}

} // namespace ui
