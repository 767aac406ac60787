// The server's replies, as their bytes arrive: the first byte picks the reply (new number, version
// check, operator download, upload), its content type and, for the upload, the transfer's outcome;
// the rest is the body.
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
    if (size == 0)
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
    case 3: {
        // The upload's verdict, with the transfer's outcome taken from the first byte's other bits;
        // the content type's bit also says whether the whole file went out.
        static constexpr net::Failure guasti[] = {net::Failure::None,      net::Failure::Incomplete,
                                                  net::Failure::NoReply,   net::Failure::Certificate,
                                                  net::Failure::TimedOut,  net::Failure::ConnectionRefused,
                                                  net::Failure::Cancelled, net::Failure::Other};
        const bool completa = data[0] & 0x04;
        const bool dichiarata = data[0] & 0x08;
        const net::Failure errore = completa ? net::Failure::None : guasti[(data[0] >> 4) & 7];
        const bool inviato = data[0] & 0x80;
        const bool conferma = testo.contains(exchange::frmInet::TestoSuccesso());
        using E = exchange::EsitoInvio;
        const E e = exchange::ValutaRispostaInvio(completa, errore, inviato, dichiarata, testo);
        // Sent only on the confirmation; a refusal only from a whole reply whose end was declared; a
        // file that went out whole without a known answer is uncertain, never refused nor failed;
        // one that did not go out whole, without an answer, is a connection error.
        if ((e == E::Trasmessa) != (completa && conferma))
            std::abort();
        if ((e == E::Rifiutata || e == E::PaginaErrore) && !(completa && dichiarata))
            std::abort();
        if (completa && !dichiarata && !conferma && e != E::Incerto)
            std::abort();
        if (!completa && errore != net::Failure::Certificate &&
            e != (inviato ? E::Incerto : E::ErroreConnessione))
            std::abort();
        if ((e == E::Certificato) != (!completa && errore == net::Failure::Certificate))
            std::abort();
        break;
    }
    }
    return 0;
}
