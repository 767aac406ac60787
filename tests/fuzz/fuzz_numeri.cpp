// The number and date parsers of the data layer: any text, no crash; a number is read as the text
// says it by the forms the user may type; a date too, and it reads back the same from each form it
// is written in.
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
#include <optional>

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

struct DataOra {
    QDate giorno;
    QTime ora;
};

int cifre(const QRegularExpressionMatch& m, int n) {
    return m.captured(n).toInt();
}

// The day and time a text holds, worked out apart from the reader: day first ("31/1/2024",
// "31.01.24", "31-1-2024", the same separator twice, a two-digit year 19xx from 30 up and 20xx
// below), ISO ("2024-01-31", 'T' or blanks before the time) or "20240131"; a time "H:mm" or
// "H:mm:ss" after blanks (a 'T' may follow them). Empty when the text is none of these, or names
// no real day or time.
std::optional<DataOra> dataAttesa(const QString& testo) {
    static const QString ora = QStringLiteral("(?:([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?)");
    static const QRegularExpression italiana(
        QStringLiteral("^([0-9]{1,2})([/.-])([0-9]{1,2})\\2([0-9]{4}|[0-9]{2})(?: +T?%1)?$").arg(ora));
    static const QRegularExpression iso(
        QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:(?: +T?|T)%1)?$").arg(ora));
    static const QRegularExpression compatta(QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})$"));
    const QString t = testo.trimmed();
    int a = 0, m = 0, g = 0, primaOra = 0;
    QRegularExpressionMatch r;
    if ((r = italiana.match(t)).hasMatch()) {
        g = cifre(r, 1);
        m = cifre(r, 3);
        a = cifre(r, 4);
        if (r.capturedLength(4) == 2)
            a += a >= 30 ? 1900 : 2000;
        primaOra = 5;
    } else if ((r = iso.match(t)).hasMatch() || (r = compatta.match(t)).hasMatch()) {
        a = cifre(r, 1);
        m = cifre(r, 2);
        g = cifre(r, 3);
        primaOra = 4;
    } else {
        return std::nullopt;
    }
    const DataOra d{QDate(a, m, g),
                    QTime(cifre(r, primaOra), cifre(r, primaOra + 1), cifre(r, primaOra + 2))};
    if (!d.giorno.isValid() || !d.ora.isValid())
        return std::nullopt;
    return d;
}

void controllaData(const QString& testo) {
    QDate giorno;
    QTime ora;
    const bool parti = db::conv::parseDateParts(testo, &giorno, &ora);
    const QDateTime dt = db::conv::parseDateTime(testo);
    if (parti != dt.isValid())
        differenza("i due lettori di date non concordano", testo);
    const std::optional<DataOra> attesa = dataAttesa(testo);
    if (parti != attesa.has_value())
        differenza(parti ? "data letta da un testo che non lo e'" : "data non letta", testo);
    if (!parti)
        return;
    if (!giorno.isValid() || !ora.isValid() || dt.date() != giorno || dt.time() != ora)
        differenza("data e ora diverse fra i due lettori", testo);
    if (giorno != attesa->giorno || ora != attesa->ora)
        differenza("data o ora letta diversa dal testo", testo);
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
