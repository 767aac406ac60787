#include "legacy/CalcoloSpese13.h"

#include "core/VbConv.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace legacy {

namespace {

// These lines may carry 0 recipients and still total, since TotaleRiga13 then counts 1.
bool derivata(int spesa) {
    return spesa == 18 || spesa == 19 || spesa == 20;
}

// Returns the first match or null; the pointer points into the vector.
RigaSpesa13* trova(std::vector<RigaSpesa13>& righe, int centro, int spesa) {
    for (RigaSpesa13& r : righe)
        if (r.centro == centro && r.spesa == spesa)
            return &r;
    return nullptr;
}

} // namespace

qint64 arrotondaPari(double v) {
    // Infinite or NaN input gives 0 instead of an undefined conversion.
    if (!std::isfinite(v))
        return 0;
    // The default rounding mode sends halves to the even neighbour.
    return qint64(std::nearbyint(v));
}

std::optional<std::array<qint64, 5>> LeggiPartecipanti(const QStringList& numAll) {
    std::array<qint64, 5> out{};
    for (int i = 0; i < 5; ++i) {
        // value() gives an empty string past the end, so a list of fewer than five yields nothing.
        const QString t = numAll.value(i).trimmed();
        if (t.isEmpty())
            return std::nullopt;
        const auto n = core::numeroDaTesto(t);
        if (!n)
            return std::nullopt;
        out[size_t(i)] = arrotondaPari(*n);
    }
    return out;
}

int FinaleAzione(const QString& chiaveAzione) {
    if (chiaveAzione.size() < 2)
        return 0;
    bool ok = false;
    // A key ending in non-digits, such as "3a", reads as 0.
    const int n = chiaveAzione.right(2).toInt(&ok);
    return ok ? n : 0;
}

int VoceRiferimento(int derivata, int finale) {
    // Item 20 reads item 8 whatever the ending; an ending of 15 leaves 18 and 19 without a
    // reference, so they get 0 hours.
    switch (derivata) {
    case 18:
        if (finale == 11 || finale == 12 || finale == 14)
            return 6;
        return finale == 13 ? 7 : 0;
    case 19:
        if (finale == 14)
            return 17;
        return finale == 16 ? 9 : 0;
    case 20:
        return 8;
    default:
        return 0;
    }
}

qint64 OreDerivate(qint64 monteOre) {
    return qint64(std::floor(double(monteOre) / 100.0 * 30.0));
}

double TotaleRiga13(const RigaSpesa13& r) {
    qint64 o = arrotondaPari(r.ore);
    if (o == 0)
        o = 1;
    const double u = r.ucs == 0 ? 1.0 : r.ucs;
    qint64 d = r.dest;
    if (d == 0 && derivata(r.spesa))
        d = 1;
    const double p = double(o) * u * double(d);
    // One hour, one recipient and no unit cost make a product of 1, so such a line totals 0; item
    // 12 also needs this product above 1.
    if (p <= 1)
        return 0;
    return r.spesa == 12 ? double(d) * u : p;
}

void CalcolaSpese13(std::vector<RigaSpesa13>& righe, const std::array<qint64, 5>& caselle, int finale) {
    // Counts from the boxes; line 42-10 keeps its count and hours for the cap.
    qint64 c10 = 0;
    qint64 h10 = 0;
    for (RigaSpesa13& r : righe) {
        // A box outside 0..4, NessunaCasella included, leaves the count 0.
        r.dest = r.casella >= 0 && r.casella < 5 ? caselle[size_t(r.casella)] : 0;
        if (r.centro == 42 && r.spesa == 10 && r.casella != NessunaCasella) {
            c10 = r.dest;
            h10 = arrotondaPari(r.ore);
        }
    }
    // Derived hours read the counts just set; every line of the item, whatever its centre.
    for (int voce : {19, 18, 20}) {
        // None of the reference items is 18, 19 or 20, so the order of this loop does not change
        // the result.
        qint64 monte = 0;
        if (const int rif = VoceRiferimento(voce, finale); rif != 0)
            for (const RigaSpesa13& r : righe)
                if (r.spesa == rif) {
                    // Only the first line of the item is read, whatever its centre; 8.2 hours x 50
                    // recipients gives 410, hence 122 derived hours.
                    monte = arrotondaPari(r.ore * double(r.dest));
                    break;
                }
        const qint64 ore = OreDerivate(monte);
        for (RigaSpesa13& r : righe)
            if (r.spesa == voce)
                r.ore = double(ore);
    }
    RigaSpesa13* r24 = trova(righe, 42, 24);
    if (c10 < 13) {
        if (r24) {
            r24->dest = 0;
            r24->ore = 0;
            r24->ucs = 0;
        }
    } else {
        if (RigaSpesa13* r10 = trova(righe, 42, 10))
            r10->dest = 12;
        if (r24) {
            r24->dest = c10 - 12;
            r24->ucs = 2;
            r24->ore = double(h10);
        }
    }
    // Totals come last so they see the capped counts.
    for (RigaSpesa13& r : righe)
        r.totale = TotaleRiga13(r);
}

QString RigaFuoriIntervallo(int centro, int spesa, qint64 dest, qint64 min, qint64 max) {
    return u"spesa: "_s + QString::number(centro) + u"."_s + QString::number(spesa) + u"  n. dest  "_s +
           QString::number(dest) + u"   min: "_s + QString::number(min) + u" max: "_s + QString::number(max) +
           u"\r\n"_s;
}

DurateAzione13 DurateAzione(int finale, const std::function<qint64(int, int)>& sett) {
    const auto s = [&](int spesa) { return QString::number(sett(42, spesa)); };
    switch (finale) {
    case 11:
    case 12:
        return {true, s(6), s(10)};
    case 13:
        return {true, s(7), u"0"_s};
    case 14:
        return {true, s(17), s(6)};
    case 15:
        return {true, s(8), u"0"_s};
    case 16:
        return {true, s(9), u"0"_s};
    default:
        return {};
    }
}

bool AttivitaPrevista(const QString& durataAttivita) {
    const auto n = core::numeroDaTesto(durataAttivita.trimmed());
    return n && *n > 0;
}

// Example: 2 x 41 x 5 gives 410, whose 30 per cent rounds to 123 here, where OreDerivate floors it
// to 122.
qint64 TrentaPerCentoPari(double sett, double dest, double ore) {
    const qint64 volume = arrotondaPari(sett * dest * ore);
    return arrotondaPari(double(volume) / 100.0 * 30.0);
}

} // namespace legacy
