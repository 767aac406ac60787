// The transfer's own judgement of a reply: the input is a response as it comes on the wire (status
// line, headers, blank line, body) after a first byte whose bits say whether the request was stopped
// and whether the network layer reported a fault of its own. The verdict (whole, short) must follow
// from the end the reply itself declares, read here apart from the judgement, in both directions.
#include "exchange/frmInet.h"
#include "platform/net/Transfer.h"

#include <QByteArray>
#include <QList>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

struct Risposta {
    net::ReplyFacts fatti;
    QByteArray corpo;
};

Risposta leggi(const uint8_t* data, size_t size) {
    Risposta r;
    r.fatti.stopped = data[0] & 1;
    r.fatti.layerError = data[0] & 2;
    const QByteArray in(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    qsizetype fine = in.indexOf("\r\n\r\n");
    const QByteArray testa = fine < 0 ? in : in.left(fine);
    r.corpo = fine < 0 ? QByteArray() : in.mid(fine + 4);
    const QList<QByteArray> righe = testa.split('\n');
    const QList<QByteArray> stato = righe.value(0).trimmed().split(' ');
    if (stato.value(0).startsWith("HTTP/") && stato.value(1).size() == 3) {
        bool ok = false;
        const int codice = stato.value(1).toInt(&ok);
        r.fatti.statusValid = ok && codice >= 100;
        r.fatti.status = r.fatti.statusValid ? codice : 0;
    }
    for (qsizetype i = 1; i < righe.size(); ++i) {
        const qsizetype dp = righe[i].indexOf(':');
        if (dp <= 0)
            continue;
        r.fatti.headers.append({righe[i].left(dp), righe[i].mid(dp + 1).trimmed()});
    }
    r.fatti.bodySize = r.corpo.size();
    return r;
}

// What the reply says of its own end, read here apart from the judgement. The headers of one name
// make one list, in their order, whose empty items count for nothing.
struct Dichiarato {
    bool chunked = false;            // the last coding of Transfer-Encoding is chunked
    std::optional<qint64> lunghezza; // without chunked: every Content-Length item the same number
    bool compresso = false;          // a Content-Encoding other than identity
};

QList<QByteArray> voci(const net::ReplyFacts& f, const char* nome, bool ancheVuote) {
    QList<QByteArray> out;
    for (const auto& [n, valore] : f.headers)
        if (n.trimmed().compare(nome, Qt::CaseInsensitive) == 0)
            for (const QByteArray& v : valore.split(','))
                if (ancheVuote || !v.trimmed().isEmpty())
                    out.append(v.trimmed().toLower());
    return out;
}

// A length is 1 to 18 digits (always within qint64, and far over any reply taken).
std::optional<qint64> numero(const QByteArray& t) {
    qint64 n = -1;
    const auto [fine, errore] = std::from_chars(t.constData(), t.constData() + t.size(), n);
    if (t.isEmpty() || t.size() > 18 || t.front() < '0' || t.front() > '9' || errore != std::errc() ||
        fine != t.constData() + t.size())
        return std::nullopt;
    return n;
}

Dichiarato dichiarato(const net::ReplyFacts& f) {
    Dichiarato d;
    const QList<QByteArray> codifiche = voci(f, "transfer-encoding", false);
    d.chunked = !codifiche.isEmpty() && codifiche.last() == "chunked";
    for (const QByteArray& c : voci(f, "content-encoding", false))
        d.compresso = d.compresso || c != "identity";
    // An empty item of Content-Length is no length: the list is read whole.
    const QList<QByteArray> lunghezze = voci(f, "content-length", true);
    if (d.chunked || lunghezze.isEmpty())
        return d;
    const std::optional<qint64> prima = numero(lunghezze.first());
    for (const QByteArray& l : lunghezze)
        if (!prima || numero(l) != prima)
            return d;
    d.lunghezza = prima;
    return d;
}

[[noreturn]] void differenza(const char* cosa) {
    std::fprintf(stderr, "giudizio della risposta: %s\n", cosa);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const Risposta r = leggi(data, size);
    const net::ReplyFacts& f = r.fatti;
    const net::ReplyJudgement j = net::judgeReply(f);
    // Both ways: short exactly when fewer bytes came than the reply itself declared, whole exactly
    // when it came to its end with a status and nothing stopped it.
    const Dichiarato d = dichiarato(f);
    if (j.chunked != d.chunked || j.packed != d.compresso)
        differenza("codifiche lette diverse da quelle dichiarate");
    if (j.announced != d.lunghezza)
        differenza("lunghezza diversa da quella dichiarata");
    const bool corta = d.lunghezza && !d.compresso && f.bodySize < *d.lunghezza;
    if (j.shortBody != corta)
        differenza(corta ? "corpo piu' corto del dichiarato non segnalato" : "corpo intero segnalato corto");
    if (j.whole != (!f.stopped && f.statusValid && !f.layerError && !corta))
        differenza(j.whole ? "risposta interrotta giudicata intera" : "risposta intera giudicata interrotta");
    if (j.lengthDeclared() != (d.chunked || d.lunghezza))
        differenza("fine dichiarata letta diversa");
    if (j.success != (f.statusValid && f.status >= 200 && f.status <= 299))
        std::abort();
    if (net::parseContentLength(QByteArray::number(f.bodySize)) != f.bodySize)
        std::abort();
    // A whole reply that declared no end and lacks the confirmation leaves the upload uncertain.
    const QString testo = QString::fromLatin1(r.corpo);
    const exchange::EsitoInvio e =
        exchange::ValutaRispostaInvio(j.whole, net::Failure::None, true, j.lengthDeclared(), testo);
    if (j.whole && !j.lengthDeclared() && !testo.contains(exchange::frmInet::TestoSuccesso()) &&
        e != exchange::EsitoInvio::Incerto)
        std::abort();
    return 0;
}
