/*
 * Maps an Edizione to and from named columns through one table of column descriptors. Each
 * descriptor, a Campo, pairs a column name with a getter and a setter over one Edizione member.
 * The table is built once and searched by name. recordEdizione answers column reads from a copy of
 * the edition, and applicaValori writes incoming column values back. numeroDaTesto is a separate
 * helper that parses numbers written in the sheet's style.
 */
#include "courses/LegamiCorsi.h"

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace courses {

namespace {

// One column: its name, how its value is read from an Edizione, and how a database value is
// written into it.
struct Campo {
    QString colonna;
    std::function<db::Value(const Edizione&)> leggi;
    std::function<void(Edizione&, const db::Value&)> scrivi;
};

// Builds a text column from a pointer to member. Reading wraps the member as it is, and writing
// stores the value's toString().
template <typename T> Campo testo(const char16_t* c, T Edizione::*m) {
    return {QString::fromUtf16(c), [m](const Edizione& e) { return db::Value(e.*m); },
            [m](Edizione& e, const db::Value& v) { e.*m = v.toString(); }};
}
// Builds an integer column. The member is widened to qint64 for reading and converted back to T
// from toInt() for writing, so any integral or enum-like member type works.
template <typename T> Campo intero(const char16_t* c, T Edizione::*m) {
    return {QString::fromUtf16(c), [m](const Edizione& e) { return db::Value(qint64(e.*m)); },
            [m](Edizione& e, const db::Value& v) { e.*m = T(v.toInt()); }};
}
Campo siNo(const char16_t* c, bool Edizione::*m) {
    return {QString::fromUtf16(c), [m](const Edizione& e) { return db::Value(e.*m); },
            [m](Edizione& e, const db::Value& v) { e.*m = v.toBool(); }};
}

const std::vector<Campo>& campi() {
    static const std::vector<Campo> c = [] {
        std::vector<Campo> v{
            intero(u"NumDoma", &Edizione::numDoma),
            testo(u"GrupOpe", &Edizione::grupOpe),
            intero(u"Operatore", &Edizione::operatore),
            intero(u"SedeInteressata", &Edizione::sede),
            testo(u"Corso", &Edizione::corso),
            intero(u"idMacrocorso", &Edizione::idMacrocorso),
            testo(u"DenCorso", &Edizione::denCorso),
            testo(u"DenSottotitolo", &Edizione::denSottotitolo),
            testo(u"ProgrCodMacrocorso", &Edizione::progrCodMacrocorso),
            testo(u"ProgrAccMacrocorso", &Edizione::progrAccMacrocorso),
            testo(u"NumProtPiano", &Edizione::numProtPiano),
            testo(u"DataProtPiano", &Edizione::dataProtPiano),
            testo(u"CodAsse", &Edizione::codAsse),
            testo(u"CodMisura", &Edizione::codMisura),
            testo(u"CodAzione", &Edizione::codAzione),
            testo(u"CodStato", &Edizione::codStato),
            testo(u"FasciaKM", &Edizione::fasciaKM),
            intero(u"NumGGviaggio", &Edizione::numGGviaggio),
            testo(u"CodDest", &Edizione::codDest),
            testo(u"CodCert", &Edizione::codCert),
            siNo(u"GI", &Edizione::gi),
            siNo(u"SL", &Edizione::sl),
            siNo(u"pre", &Edizione::pre),
            intero(u"NumAllSostLing", &Edizione::numAllSostLing),
            intero(u"DurataAnnOre", &Edizione::durataAnnOre),
            intero(u"DurataAnnOreFAD", &Edizione::durataAnnOreFAD),
            testo(u"Bando", &Edizione::bando),
            testo(u"Autorita", &Edizione::autorita),
            testo(u"Misura", &Edizione::misura),
            testo(u"DataPresentazione", &Edizione::dataPresentazione),
            testo(u"DataScadenza", &Edizione::dataScadenza),
            {u"CostoTotale"_s, [](const Edizione& e) { return db::Value(e.costoTotale); },
             [](Edizione& e, const db::Value& v) { e.costoTotale = v.toDouble(); }},
            testo(u"EstremiAccordo", &Edizione::estremiAccordo),
            testo(u"DesAsse", &Edizione::desAsse),
            testo(u"DesMisura", &Edizione::desMisura),
            testo(u"DesAzione", &Edizione::desAzione),
            testo(u"DesDest", &Edizione::desDest),
        };
        // Adds the four array slots as columns NumAll0 to NumAll3. Each lambda captures its own
        // index i by value.
        for (int i = 0; i < 4; ++i)
            v.push_back({u"NumAll"_s + QString::number(i),
                         [i](const Edizione& e) { return db::Value(qint64(e.numAll[i])); },
                         [i](Edizione& e, const db::Value& x) { e.numAll[i] = int(x.toInt()); }});
        // Adds chkPOC_0 to chkPOC_2 as boolean columns, in the same way.
        for (int i = 0; i < 3; ++i)
            v.push_back({u"chkPOC_"_s + QString::number(i),
                         [i](const Edizione& e) { return db::Value(e.chkPOC[i]); },
                         [i](Edizione& e, const db::Value& x) { e.chkPOC[i] = x.toBool(); }});
        return v;
    }();
    return c;
}

// A linear search ignoring case, so "numdoma" finds NumDoma. The first matching descriptor wins,
// and an unknown name gives nullptr.
const Campo* trova(QStringView colonna) {
    for (const Campo& c : campi())
        if (colonna.compare(c.colonna, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

} // namespace

ui::Record recordEdizione(const Edizione& ed) {
    // The lambda captures ed by value, so the record keeps answering with the edition as it was
    // here even if the caller's value changes later. An unknown column reads as a null value.
    return [ed](QStringView colonna) {
        const Campo* c = trova(colonna);
        return c ? c->leggi(ed) : db::Value::null();
    };
}

// Columns with no descriptor are skipped silently, and fields with no incoming value are left
// untouched.
void applicaValori(const ui::ColumnValues& valori, Edizione& ed) {
    for (const auto& [colonna, valore] : valori)
        if (const Campo* c = trova(colonna))
            c->scrivi(ed, valore);
}

double numeroDaTesto(const QString& testo) {
    QString t = testo.trimmed();
    // Thousands dots are removed first, then the decimal comma becomes a dot: "1.234,50" becomes
    // "1234,50", then "1234.50", which gives 1234.5.
    t.remove(u'.');
    t.replace(u',', u'.');
    return t.toDouble();
}

} // namespace courses
