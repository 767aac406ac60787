// The server's replies, as their bytes arrive: the first byte picks the reply (new number, version
// check, operator download, upload) and its content type, the rest is the body.
#include "Supporto.h"
#include "core/Cancelletto.h"
#include "exchange/ControllaVersione.h"
#include "exchange/Conversazione.h"
#include "exchange/FrmnReg.h"
#include "exchange/ScaricoOperatori.h"
#include "exchange/frmInet.h"
#include "platform/net/Transfer.h"

#include <QDir>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::avviaQt();
    (void)fuzz::programma();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Programma& p = fuzz::programma();
    if (!p.ok() || size == 0)
        return 0;
    net::Outcome o;
    o.state = net::State::ReplyComplete;
    o.body = fuzz::byte(data + 1, size - 1);
    o.contentType =
        data[0] & 0x80 ? QByteArrayLiteral("text/html; charset=utf-8") : QByteArrayLiteral("text/html");
    const QString testo = o.text();
    (void)exchange::RispostaHtml(testo);
    switch (data[0] & 3) {
    case 0:
        if (const std::optional<qint32> n = exchange::NumeroDaRisposta(testo); n && *n <= 0)
            std::abort();
        break;
    case 1: {
        const exchange::EsitoVersione e = exchange::ValutaVersione(testo, QStringLiteral("1.0.8"));
        const QString a = exchange::EstraiCampo(testo, u'#', 1);
        const QString b = exchange::EstraiCampo(testo, u'#', 2);
        const int ab = exchange::ConfrontaVersioni(a, b);
        const int ba = exchange::ConfrontaVersioni(b, a);
        if ((ab < 0) != (ba > 0) || (ab == 0) != (ba == 0))
            std::abort();
        (void)e;
        break;
    }
    case 2:
        if (exchange::RispostaOperatoriAccettata(testo, true)) {
            const core::EsitoSeparaFile esito = exchange::SalvaPacchetto(p.cartella(), testo);
            if (esito.ok)
                for (const QString& f : esito.scritti)
                    (void)exchange::RigheConferma(f);
            p.pulisci();
        }
        break;
    case 3:
        (void)testo.contains(exchange::frmInet::TestoSuccesso());
        break;
    }
    return 0;
}
