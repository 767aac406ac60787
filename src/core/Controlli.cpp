/*
 * Checks e-mail addresses against numbered rules that map one to one to messages, reformats
 * Italian number text while tracking the caret, and shows the common warnings. regolaEmailViolata
 * gives a rule number, and messaggioRegolaEmail turns it into text for the callers that display
 * it.
 */
#include "core/Controlli.h"

#include "core/AppState.h"
#include "core/VbConv.h"
#include "platform/ui/Ui.h"

#include <QFileInfo>
#include <array>

using namespace Qt::StringLiterals;

namespace core {

int regolaEmailViolata(QStringView s) {
    if (s.isEmpty())
        return 1;
    if (s.contains(u','))
        return 2;
    if (s.startsWith(u' ') || s.endsWith(u' '))
        return 3;
    if (s.contains(u' '))
        return 4;
    if (s.contains(u'/'))
        return 5;
    if (s.contains(u".."))
        return 6;
    const qsizetype chiocciola = s.indexOf(u'@');
    if (chiocciola < 0)
        return 7;
    // The dot is looked for only after the first '@'.
    const qsizetype punto = s.indexOf(u'.', chiocciola + 1);
    if (punto < 0 || punto == chiocciola + 1)
        return 8;
    if (punto == s.size() - 1)
        return 9;
    if (s.startsWith(u'@') || s.startsWith(u'.'))
        return 10;
    if (s.indexOf(u'@', chiocciola + 1) >= 0)
        return 11;
    if (s.left(16).toString().toUpper() == u"INDIRIZZO E-MAIL"_s)
        return 12;
    return 0;
}

QString messaggioRegolaEmail(int regola) {
    // Indexed by rule number. Slot 0 is empty because 0 means no rule was broken, and rules 3 and
    // 4 share a message.
    static const std::array<QString, 13> messaggi = {
        QString(),
        u"E' indispensabile indicare un indirizzo e-mail."_s,
        u"L'indirizzo e-mail non può contenere virgole."_s,
        u"L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente."_s,
        u"L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente."_s,
        u"L'indirizzo e-mail non può contenere il carattere '/'."_s,
        u"L'indirizzo e-mail non può contenere punti consecutivi."_s,
        u"L'indirizzo e-mail deve contenere il carattere '@'."_s,
        u"L'indirizzo di e-mail deve contenere almeno 1 '.' dopo il carattere '@', e non nella forma '@.'"_s,
        u"Dopo l'ultimo '.' deve essere specificato il provider (es. 'it', 'com', ecc.)"_s,
        u"L'indirizzo e-mail deve iniziare con il proprio user-name (es. 'mario.rossi', 'mrossi', ecc.)"_s,
        u"L'indirizzo e-mail non può contenere più di 1 carattere '@'."_s,
        u"E' indispensabile indicare un 'indirizzo e-mail valido."_s,
    };
    // A number outside 0..12 gives an empty message.
    if (regola < 0 || regola >= int(messaggi.size()))
        return {};
    return messaggi[regola];
}

bool ControllaEmail(ui::Ui& ui, const QString& indirizzo, QString& titolo) {
    // titolo is in/out: an empty title is filled with the default, and the caller sees the change.
    if (titolo.isEmpty())
        titolo = u"Indirizzo e-mail"_s;
    const int regola = regolaEmailViolata(indirizzo);
    if (regola == 0)
        return true;
    ui.msgBox(messaggioRegolaEmail(regola), ui::Buttons::Ok, ui::Icon::Information, titolo);
    return false;
}

namespace {

// Italian number text: "." groups thousands, "," marks the decimals, an optional leading minus.
bool numeroItaliano(const QString& testo, double& valore) {
    QString t = testo.trimmed();
    // Every dot is removed, not only the thousands separators. "1.234,5" becomes "1234,5", then
    // "1234.5", which parses to 1234.5.
    t.remove(u'.');
    bool cifre = false;
    bool virgola = false;
    // ASCII digits only, at most one comma, and a minus only at the first position. A lone "-"
    // fails the digit check.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128)
            cifre = true;
        else if (c == u',' && !virgola)
            virgola = true;
        else if (!(c == u'-' && i == 0))
            return false;
    }
    if (!cifre)
        return false;
    t.replace(u',', u'.');
    bool ok = false;
    valore = t.toDouble(&ok);
    return ok;
}

} // namespace

NumeroFormattato FormattaNumero(const QString& testo, int cursore, QStringView formato) {
    double valore = 0;
    // Text that is not a number gives a default-built result.
    if (!numeroItaliano(testo, valore))
        return {};
    // Digits and signs left of the caret, counted so the caret can follow them.
    int davanti = 0;
    // Caret trace: for "1234" with the caret at 2, davanti is 2. In the formatted "1.234" the walk
    // passes '1', skips '.' and passes '2', so the caret ends at 3, still after "12".
    for (int i = 0; i < std::min<int>(cursore, testo.size()); ++i)
        if (testo.at(i) != u'.')
            ++davanti;
    NumeroFormattato r;
    r.testo = formatNumber(valore, formato);
    int pos = 0;
    while (pos < r.testo.size() && davanti > 0) {
        if (r.testo.at(pos) != u'.')
            --davanti;
        ++pos;
    }
    r.cursore = pos;
    return r;
}

// Same check as the text-box overload in CampiUi.cpp, but it returns the result and leaves the
// focus alone.
bool ControllaEmailCampo(ui::Ui& ui, AppState& state, const QString& indirizzo) {
    state.EmailValida = false;
    const int regola = regolaEmailViolata(indirizzo);
    if (regola != 0) {
        ui.msgBox(messaggioRegolaEmail(regola), ui::Buttons::Ok, ui::Icon::Information,
                  u"Indirizzo e-mail"_s);
        return false;
    }
    state.EmailValida = true;
    return true;
}

void MostraAiuto(ui::Ui& ui, const AppState& state, int contesto) {
    if (!state.PercorsoAiuto.isEmpty() && QFileInfo(state.PercorsoAiuto).isFile()) {
        ui.showHelp(contesto);
        return;
    }
    ui.msgBox(u"File di Aiuto non presente"_s, ui::Buttons::Ok, ui::Icon::Information, u"Aiuto"_s);
}

void AvvisoDomandaBloccata(ui::Ui& ui, const QString& titolo) {
    // The CRLF breaks the message into two lines.
    ui.msgBox(u"Domanda già stampata in definitivo\r\nNon sarà possibile modificarne i dati"_s,
              ui::Buttons::Ok, ui::Icon::Exclamation, titolo);
}

} // namespace core
