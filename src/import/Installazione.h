#pragma once

#include "import/Contesto.h"

#include <functional>

namespace core {
struct AppState;
}

namespace import {

// Fills a database whose operator table is empty: the user names the operators (the selection
// window downloads their registry bundle into the program folder), the files are checked, the
// reference tables applied, and the registry with its approved projects loaded in one
// transaction, so that a failure leaves every registry table empty and the next start offers
// the installation again. The consumed registry files then move into the archive folder as
// "<name>.car". With rows in CorsiOper it only clears the installation flags.
//
// selezioneOperatori shows the operator selection modally. True: the start-up goes on; false:
// the program must end (the reason has been shown).
bool PrimaInstallazione(const Contesto& ctx, core::AppState& stato,
                        const std::function<void()>& selezioneOperatori);

// The four registry files of an installation and their archive names.
inline constexpr const char16_t* FileAnagrafe[] = {u"oper.tx1", u"compo.tx1", u"sediocc.tx1",
                                                   u"sediutil.tx1"};

} // namespace import
