// The number and date parsers of the data layer: any text, no crash; a number is read as the text
// says it by the forms the user may type; a date reads back the same from each form it is written in.
#include "Supporto.h"
#include "platform/db/Conversione.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cerrno>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

[[noreturn]] void differenza(const char* cosa, const QString& testo) {
    std::fprintf(stderr, "%s: \"%s\"\n", cosa, qUtf8Printable(testo));
    std::abort();
}

// The number a text holds, worked out apart from the reader: the Italian form (dots between groups
// of three, a comma before the decimals) or else the C form, converted by the C library. Empty when
// the text is neither.
std::optional<QByteArray> formaC(const QString& t) {
    static const QRegularExpression italiana(
        QStringLiteral("^[+-]?(?:[1-9][0-9]{0,2}(?:\\.[0-9]{3})+|[0-9]+)(?:,[0-9]+)?$"));
    static const QRegularExpression c(
        QStringLiteral("^[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?$"));
    if (italiana.match(t).hasMatch())
        return QString(t).remove(u'.').replace(u',', u'.').toLatin1();
    if (c.match(t).hasMatch())
        return t.toLatin1();
    return std::nullopt;
}

void controllaNumero(const QString& testo) {
    const std::optional<double> n = db::conv::parseNumber(testo);
    if (n && !std::isfinite(*n))
        differenza("numero non finito", testo);
    const std::optional<QByteArray> c = formaC(testo.trimmed());
    if (!c) {
        if (n)
            differenza("numero letto da un testo che non lo e'", testo);
        return;
    }
    errno = 0;
    const double atteso = std::strtod(c->constData(), nullptr);
    const bool fuoriScala = errno == ERANGE;
    if (std::isinf(atteso)) {
        // Too large for a double: refused, never taken as infinity.
        if (n)
            differenza("numero oltre la scala accettato", testo);
        return;
    }
    if (fuoriScala) {
        // Below the smallest double: refused, or read as next to nothing.
        if (n && std::fabs(*n) > DBL_MIN)
            differenza("numero sotto la scala letto male", testo);
        return;
    }
    if (!n || *n != atteso)
        differenza("numero letto diverso dal testo", testo);
}

void controllaData(const QString& testo) {
    QDate giorno;
    QTime ora;
    const bool parti = db::conv::parseDateParts(testo, &giorno, &ora);
    const QDateTime dt = db::conv::parseDateTime(testo);
    if (parti != dt.isValid())
        differenza("i due lettori di date non concordano", testo);
    if (!parti)
        return;
    if (!giorno.isValid() || !ora.isValid() || dt.date() != giorno || dt.time() != ora)
        differenza("data e ora diverse fra i due lettori", testo);
    // The day read, written again in each form the reader takes, reads back the same.
    const QDateTime letta(giorno, ora);
    QStringList forme{letta.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                      letta.toString(QStringLiteral("d.M.yyyy H:mm:ss")),
                      letta.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))};
    if (ora == QTime(0, 0))
        forme << giorno.toString(QStringLiteral("dd-MM-yyyy")) << giorno.toString(QStringLiteral("yyyyMMdd"));
    for (const QString& f : forme) {
        QDate g;
        QTime o;
        if (!db::conv::parseDateParts(f, &g, &o) || g != giorno || o != ora)
            differenza(qPrintable(QStringLiteral("data riscritta come \"%1\" letta diversa").arg(f)), testo);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::setlocale(LC_NUMERIC, "C");
    // A finding must not depend on the machine's time zone (a local time that a clock change skips).
    qputenv("TZ", "UTC");
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString testo = QString::fromUtf8(fuzz::byte(data, size));
    controllaNumero(testo);
    controllaData(testo);
    return 0;
}
