#pragma once

#include "platform/net/Transfer.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace testsupport {

// The stand-in server is another process, which a loaded machine may keep from running for seconds:
// what it does is waited for up to this, and a limit meant only to end a hung test is this long.
inline constexpr int AttesaServerMs = 60000;

// Lets silence alone fire the inactivity limit of `transfer`, never a loaded machine's pause in the
// stand-in's part: the limit is AttesaServerMs until a request's connection is encrypted (the
// handshake needs the server), and `silenzioMs` from the transfer's next event on (it re-arms the
// limit with the value of that moment). With `soloSe`, only for the requests it approves, e.g. the
// upload and not the check before it on the same transfer.
inline void silenzioDopoConnessione(net::Transfer& transfer, int silenzioMs,
                                    std::function<bool()> soloSe = {}) {
    transfer.setTimeout(AttesaServerMs);
    QObject::connect(&transfer, &net::Transfer::stateChanged, &transfer,
                     [&transfer, silenzioMs, soloSe = std::move(soloSe)](net::State s) {
                         if (s == net::State::Connected && (!soloSe || soloSe()))
                             transfer.setTimeout(silenzioMs);
                     });
}

// Ends a transfer's wait that its own limits should have ended, `ms` after it is made: a client that
// ignores them fails its row (see scattata()) instead of hanging until the test framework's watchdog
// aborts the whole program. Beyond what the limits of silenzioDopoConnessione take on a loaded machine.
class GuardiaAttesa final {
public:
    explicit GuardiaAttesa(net::Transfer& transfer, int ms = 2 * AttesaServerMs) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &transfer, [this, &transfer] {
            m_scattata = true;
            transfer.cancel();
        });
        m_timer.start(ms);
    }
    // Whether the guard, not the transfer, ended the wait.
    bool scattata() const { return m_scattata; }

private:
    QTimer m_timer;
    bool m_scattata = false;
};

} // namespace testsupport
