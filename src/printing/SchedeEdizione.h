#pragma once

#include "printing/MotoreStampa.h"

namespace printing {

// The documents of one course edition in the full print: the edition sheet, the expense
// sheet, and one sheet per foreign partner and per other subject.
class SchedeEdizione final : public DocumentiEdizione {
public:
    void SchedaCorso(MotoreStampa& motore, const Riga& edizione) override;
    void SchedaSpese(MotoreStampa& motore, const Riga& edizione) override;
    void SchedaPartner(MotoreStampa& motore, const Riga& edizione, const Riga& partner) override;
    void SchedaSoggetto(MotoreStampa& motore, const Riga& edizione, const Riga& soggetto) override;
};

// The stored expense lines of one edition, in Posizione order.
Righe leggiSpeseEdizione(db::Connection& db, const Riga& edizione);

// The action key "CodAsse.CodMisura.CodAzione" of an edition row (a missing code adds nothing).
QString chiaveAzione(const Riga& edizione);

// A number as typed in an expense cell: no grouping, only its own decimals, Italian comma.
QString numeroSemplice(const db::Value& v);

} // namespace printing
