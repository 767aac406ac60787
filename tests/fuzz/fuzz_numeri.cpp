// The number and date parsers of the data layer: any text, no crash, and the two date readers agree.
#include "Supporto.h"
#include "platform/db/Conversione.h"

#include <QDateTime>
#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString testo = QString::fromUtf8(fuzz::byte(data, size));
    if (const std::optional<double> n = db::conv::parseNumber(testo); n && !std::isfinite(*n))
        std::abort();
    const QDateTime dt = db::conv::parseDateTime(testo);
    QDate giorno;
    QTime ora;
    const bool parti = db::conv::parseDateParts(testo, &giorno, &ora);
    if (parti != dt.isValid() && dt.isValid())
        std::abort();
    if (parti && dt.isValid() && dt.date() != giorno)
        std::abort();
    return 0;
}
