// The transfer's own judgement of a reply: the input is a response as it comes on the wire (status
// line, headers, blank line, body) after a first byte whose bits say whether the request was stopped
// and whether the network layer reported a fault of its own.
#include "exchange/frmInet.h"
#include "platform/net/Transfer.h"

#include <QByteArray>
#include <QList>
#include <charconv>
#include <cstdint>
#include <cstdlib>

namespace {

struct Risposta {
    net::ReplyFacts fatti;
    QList<QByteArray> lunghezze; // the Content-Length values as written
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
        const QByteArray nome = righe[i].left(dp), valore = righe[i].mid(dp + 1).trimmed();
        r.fatti.headers.append({nome, valore});
        if (nome.trimmed().toLower() == "content-length")
            r.lunghezze.append(valore);
    }
    r.fatti.bodySize = r.corpo.size();
    return r;
}

// Each listed value, read on its own: the judgement's length must be every one of them.
bool lunghezzaConcorda(const QList<QByteArray>& valori, qint64 annunciata) {
    for (const QByteArray& v : valori)
        for (const QByteArray& parte : v.split(',')) {
            const QByteArray t = parte.trimmed();
            qint64 n = -1;
            const auto [fine, errore] = std::from_chars(t.constData(), t.constData() + t.size(), n);
            if (errore != std::errc() || fine != t.constData() + t.size() || n != annunciata)
                return false;
        }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const Risposta r = leggi(data, size);
    const net::ReplyFacts& f = r.fatti;
    const net::ReplyJudgement j = net::judgeReply(f);
    if (j.whole && (!f.statusValid || f.stopped || f.layerError || j.shortBody))
        std::abort();
    if (j.shortBody && !(j.announced && !j.packed && f.bodySize < *j.announced))
        std::abort();
    if (j.announced && (*j.announced < 0 || j.chunked || r.lunghezze.isEmpty() ||
                        !lunghezzaConcorda(r.lunghezze, *j.announced)))
        std::abort();
    if (j.success != (f.statusValid && f.status >= 200 && f.status <= 299))
        std::abort();
    if (net::parseContentLength(QByteArray::number(f.bodySize)) != f.bodySize)
        std::abort();
    // A whole reply that declared no end and lacks the confirmation leaves the upload uncertain.
    const QString testo = QString::fromLatin1(r.corpo);
    const exchange::EsitoInvio e =
        exchange::ValutaRispostaInvio(j.whole, net::Failure::None, j.lengthDeclared(), testo);
    if (j.whole && !j.lengthDeclared() && !testo.contains(exchange::frmInet::TestoSuccesso()) &&
        e != exchange::EsitoInvio::Incerto)
        std::abort();
    return 0;
}
