#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QTest>

namespace testsupport {

// Replies of a misbehaving server, and how a message quotes them: at most 200 characters, then
// "...", line breaks as blanks, characters that show nothing as U+FFFD.

// 1,024 bytes after `inizio` that are no text: NUL and other control characters, no "<".
inline QByteArray corpoBinario(const QByteArray& inizio = {}) {
    QByteArray b = inizio;
    while (b.size() < inizio.size() + 1024)
        b += QByteArray("\x00\x01\x02\x1b\x7f\x0c", 6);
    return b.left(inizio.size() + 1024);
}
inline QString citazioneBinario(const QString& inizio = {}) {
    return inizio + QString(200 - inizio.size(), QChar(QChar::ReplacementCharacter)) + QStringLiteral("...");
}

// A readable reply of 30 lines, far over the quotation's length.
inline QByteArray corpoLungo(const QByteArray& inizio = {}) {
    QByteArray b = inizio;
    for (int i = 1; i <= 30; ++i)
        b += "Riga " + QByteArray::number(i) + " della risposta del server, tutta leggibile.\n";
    return b;
}
inline QString citazioneLungo(const QByteArray& inizio = {}) {
    return QString::fromLatin1(corpoLungo(inizio)).replace(u'\n', u' ').left(200) + QStringLiteral("...");
}

// The rows, in a table with the columns QByteArray "risposta" and QString "citazione", of a road
// that refuses any reply it cannot take: a binary body, an empty one (no quotation), a long one.
inline void righeRisposteIllegibili() {
    QTest::newRow("1,024 bytes of binary") << corpoBinario() << citazioneBinario();
    QTest::newRow("empty body") << QByteArray() << QString();
    QTest::newRow("long readable body") << corpoLungo() << citazioneLungo();
}
// The same for a road that takes a success reply holding "ERRORE" as a refusal: the word before a
// binary body and before a long text.
inline void righeErroreIllegibile() {
    QTest::newRow("ERRORE and 1,024 bytes of binary")
        << corpoBinario("ERRORE") << citazioneBinario(QStringLiteral("ERRORE"));
    QTest::newRow("ERRORE and a long text") << corpoLungo("ERRORE: ") << citazioneLungo("ERRORE: ");
}

// The box of a reply the server gave as its refusal, quoted as `citazione` (empty: no text);
// `invio` names the upload's destination, otherwise the service.
inline QString rifiutoServer(const QString& servizio, const QString& citazione, bool invio = false) {
    const QString crlf = QStringLiteral("\r\n");
    return (invio ? QStringLiteral("Operazione non riuscita (server di destinazione: ")
                  : QStringLiteral("Operazione non riuscita (servizio: ")) +
           servizio + QStringLiteral("). ") +
           (citazione.isEmpty()
                ? QStringLiteral("Il server non ha inviato alcun testo.")
                : QStringLiteral("Il server ha restituito il seguente messaggio di errore: ") + crlf + crlf +
                      citazione) +
           crlf + crlf +
           QStringLiteral(
               "Controllare i dati immessi e ritentare l'operazione, oppure contattare il servizio di "
               "assistenza VRK riportando questo messaggio.");
}

} // namespace testsupport
