#pragma once

#include "platform/net/Transfer.h"

#include <QNetworkReply>
#include <functional>
#include <memory>

namespace testsupport {

// Runs `azione`, from the event loop, once the request that `transfer` runs reports every byte of
// its body written: from then on the server may hold the whole request, however long a loaded
// machine takes to get there. To be called before the body goes out (at the request's first
// state); false when the transfer runs no request of its own network manager.
inline bool dopoIlCorpoInviato(net::Transfer& transfer, std::function<void()> azione) {
    for (QNetworkReply* reply : transfer.findChildren<QNetworkReply*>()) {
        if (reply->isFinished())
            continue;
        auto fatto = std::make_shared<bool>(false);
        QObject::connect(reply, &QNetworkReply::uploadProgress, &transfer,
                         [&transfer, azione, fatto](qint64 inviati, qint64 totale) {
                             if (*fatto || totale <= 0 || inviati != totale)
                                 return;
                             *fatto = true;
                             QMetaObject::invokeMethod(&transfer, azione, Qt::QueuedConnection);
                         });
        return true;
    }
    return false;
}

} // namespace testsupport
