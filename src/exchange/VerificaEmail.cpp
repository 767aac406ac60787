/*
 * Checks an e-mail address against a fixed sequence of rules and returns the message of the first
 * rule broken. When several rules fail, this order decides which message the user sees.
 */
#include "exchange/VerificaEmail.h"

namespace exchange {

QString VerificaEmail(const QString& indirizzo) {
    const QString& s = indirizzo;
    if (s.contains(u','))
        return QStringLiteral("L'indirizzo e-mail non può contenere virgole.");
    // Only the blank: a tab is not refused.
    if (s.contains(u' '))
        return QStringLiteral(
            "L'indirizzo e-mail non può contenere spazi all'inizio, alla fine o internamente.");
    if (s.contains(u'/'))
        return QStringLiteral("L'indirizzo e-mail non può contenere il carattere '/'.");
    if (s.contains(u".."))
        return QStringLiteral("L'indirizzo e-mail non può contenere punti consecutivi.");
    const qsizetype at = s.indexOf(u'@');
    if (at < 0)
        return QStringLiteral("L'indirizzo e-mail deve contenere il carattere '@'.");
    // The position of the dot is kept whole: a long host part is no fault.
    const qsizetype dot = s.indexOf(u'.', at + 1);
    if (dot < 0 || dot == at + 1)
        return QStringLiteral("L'indirizzo di e-mail deve contenere almeno 1 '.' dopo il carattere '@', e "
                              "non nella forma '@.'");
    if (s.endsWith(u'.'))
        return QStringLiteral(
            "Dopo l'ultimo '.' deve essere specificato il provider (es. 'it', 'com', ecc.)");
    if (s.startsWith(u'@') || s.startsWith(u'.'))
        return QStringLiteral(
            "L'indirizzo e-mail deve iniziare con il proprio user-name (es. 'mario.rossi', 'mrossi', ecc.)");
    if (s.indexOf(u'@', at + 1) >= 0)
        return QStringLiteral("L'indirizzo e-mail non può contenere più di 1 carattere '@'.");
    return {};
}

} // namespace exchange
