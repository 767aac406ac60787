#pragma once

#include "printing/MotoreStampa.h"

#include <functional>

namespace doc {
class Documento;
}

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

// The four heading values of the partner and subject sheets: site, protocol, "progress-merge"
// numbers and edition code.
struct TestataEdizione {
    QString sede;
    QString protocollo;
    QString progressivo;
    QString corso;
};

// The fillings shared by the full print and the course-edition sheet's own print.
// `intervalloGiorni`: show the allowed day range of the action (the sheet's own print only).
void riempiScheda(doc::Documento& d, const Riga& edizione, bool intervalloGiorni);
void riempiPartner(doc::Documento& d, const TestataEdizione& testata, const Riga& partner);
// `emailPrima`: the sheet's own print writes the e-mail before the role cells.
void riempiSoggetto(doc::Documento& d, const TestataEdizione& testata, const Riga& soggetto, bool emailPrima);

// The expense sheet of an edition with the given lines (in their order) and their total;
// `errore` shows a failure the page passes over (a read that failed, a missing bookmark).
void riempiSpese(doc::Documento& d, const Riga& edizione, const Righe& spese,
                 const std::function<void(int, const QString&)>& errore);

// The stored expense lines of one edition, in Posizione order.
Righe leggiSpeseEdizione(db::Connection& db, const Riga& edizione);

// The day range an action allows, by the first two characters of its code: "(Min. 14-Max. 365
// GIORNI)" for 01, and so on; empty for the others.
QString giorniAmmessi(const QString& codAzione);

// The action key "CodAsse.CodMisura.CodAzione" of an edition row (a missing code adds nothing).
QString chiaveAzione(const Riga& edizione);

// A number as typed in an expense cell: no grouping, only its own decimals, Italian comma.
QString numeroSemplice(const db::Value& v);

} // namespace printing
