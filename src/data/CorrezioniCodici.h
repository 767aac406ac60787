#pragma once

namespace db {
class Connection;
}

namespace data {

// One-off corrections of the approved projects (MacrocorsiProp). Each runs in one transaction
// and returns false, changing nothing, when the database fails. Running them again changes
// nothing.

// Actions 01, 02, 03 of axis 3.10IV.12 measure 03: 02 and 03 become 04, 01 moves to
// axis 1.8II.2, measure 04, action 12.
bool AggiornaAzioniVREL(db::Connection& db);
// True when rows with the old action codes are still there.
bool ContaAzioniDaAggiornare(db::Connection& db);
// Recipient types: 147 becomes 151; 148 and 149 become 135.
bool AggiornaDestinatari(db::Connection& db);

} // namespace data
