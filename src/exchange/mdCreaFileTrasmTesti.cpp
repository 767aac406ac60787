/*
 * Turns database values into the text forms of the transmission file, writes the expense blocks
 * and encodes the file's lines. Amounts and quantities first try a quick exact form, written with
 * std::to_chars into a small buffer. Where that form does not apply they fall back to the slower
 * rounding forms, formatNumber in TestoImporto and quantitaArrotondata. aggiungiBloccoSpesa picks
 * one of three field layouts by expense code and checks the required columns for Null before it
 * appends anything.
 */
#include "exchange/mdCreaFileTrasm.h"
#include "exchange/mdCreaFileTrasmInterno.h"

#include "core/Cancelletto.h"
#include "core/VbConv.h"
#include "platform/files/TextFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

using namespace Qt::StringLiterals;

namespace exchange {

namespace trasm {

QString campo(const db::Value& v) {
    switch (v.type()) {
    case db::Value::Type::Null:
        return {};
    case db::Value::Type::Text: {
        QString testo = v.toString();
        // Text without any of the three characters is returned as it is, with no cleaning.
        if (testo.contains(u'#') || testo.contains(u'\r') || testo.contains(u'\n'))
            return core::PulisciTesto(testo);
        return testo;
    }
    case db::Value::Type::Int:
        return QString::number(v.toInt());
    case db::Value::Type::Double:
        return TestoQuantita(v.toDouble());
    case db::Value::Type::Bool:
        // True is written as -1, false as 0.
        return v.toBool() ? u"-1"_s : u"0"_s;
    case db::Value::Type::Date:
        return v.toDate().toString(u"yyyyMMdd"_s);
    }
    return {};
}

std::optional<QString> campoData(const db::Value& v) {
    if (v.isNull())
        return QString();
    QDate d;
    if (v.isText()) {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return QString();
        // Only the first ten characters are read as an ISO date, so a text with a time after the
        // date is read by its date part.
        d = QDate::fromString(t.left(10), Qt::ISODate);
    }
    // A text that is no ISO date, and any value that is not text, goes through the value's own
    // date conversion. The text is refused only when that also fails.
    if (!d.isValid())
        d = v.toDate();
    if (!d.isValid())
        return std::nullopt;
    return core::formatDate(d, u"yyyymmdd");
}

QString testoMancante(const QString& record, const QString& campo, const QString& rimedio) {
    return u"Il file di trasmissione non può essere creato: nel "_s + record + u" il campo "_s + campo +
           u" non è compilato.\r\n"_s +
           (rimedio.isEmpty() ? u"Compilarlo e ripetere l'operazione."_s : rimedio);
}

bool mancante(const db::Value& v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

QString descriviCorso(const QString& tipo, const db::Value& sede, const db::Value& corso,
                      const QString& dettaglio) {
    // Example: tipo "record E", sede 3, corso "AB1" and dettaglio "riga di spesa 42-14" give
    // "record E (edizione AB1 della sede 3, riga di spesa 42-14)".
    return tipo + u" (edizione "_s + corso.toString() + u" della sede "_s + sede.toString() +
           (dettaglio.isEmpty() ? QString() : u", "_s + dettaglio) + u')';
}

// The characters Latin-1 and Windows-1252 share are copied as they are; any other goes through the
// common encoder.
QByteArray codificaRighe(const QStringList& righe) {
    // The buffer allows one byte per UTF-16 unit plus CR LF per line. A surrogate pair takes two
    // units but gives one byte, and the truncate at the end drops the bytes left over.
    qsizetype n = 0;
    for (const QString& r : righe)
        n += r.size() + 2;
    QByteArray out(n, Qt::Uninitialized);
    char* p = out.data();
    for (const QString& r : righe) {
        const auto* c = reinterpret_cast<const char16_t*>(r.constData());
        const char16_t* const fine = c + r.size();
        while (c < fine) {
            // U+0080 to U+009F go to the encoder, because Windows-1252 puts other characters on
            // the bytes 0x80 to 0x9F.
            if (*c < 0x80 || (*c >= 0xA0 && *c <= 0xFF)) {
                *p++ = char(*c++);
                continue;
            }
            // A pair of surrogates is one character, and becomes one byte.
            const qsizetype k =
                QChar::isHighSurrogate(*c) && c + 1 < fine && QChar::isLowSurrogate(c[1]) ? 2 : 1;
            const QByteArray b = files::toCp1252(QStringView(c, k));
            std::memcpy(p, b.constData(), size_t(b.size()));
            p += b.size();
            c += k;
        }
        *p++ = '\r';
        *p++ = '\n';
    }
    out.truncate(p - out.constData());
    return out;
}

} // namespace trasm

namespace {

// The quick forms of the texts below, written into a buffer of at least Cifre characters: the
// length written, or -1 where the quick form does not apply.
constexpr int Cifre = 48;

qsizetype importoSemplice(double valore, char* buf) {
    // Whole cents (the usual case) need no rounding.
    const double centesimi = valore * 100.0;
    // Only exact cents take this path. A hundredfold with a fraction, a value of 1e12 or more, or
    // no number at all returns -1. For example, 12.5 gives 1250 cents and "12.50".
    if (!(std::fabs(valore) < 1e12 && centesimi == std::trunc(centesimi)))
        return -1;
    const qint64 c = qint64(std::fabs(centesimi));
    char* p = buf;
    // The minus goes in only for nonzero cents, so -0.0 is written "0.00".
    if (c != 0 && valore < 0)
        *p++ = '-';
    p = std::to_chars(p, buf + Cifre, c / 100).ptr;
    *p++ = '.';
    *p++ = char('0' + c % 100 / 10);
    *p++ = char('0' + c % 10);
    return p - buf;
}

// A value that is a decimal of up to six places, as that decimal. Its nearest double being the
// value, the decimal is also the value rounded to 15 significant digits.
qsizetype decimaleBreve(double valore, char* buf) {
    static constexpr double potenze[] = {1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    static constexpr qint64 interi[] = {10, 100, 1000, 10000, 100000, 1000000};
    const double a = std::fabs(valore);
    // Values from 1e9 up are excluded, which keeps m within qint64 at up to six places.
    if (!(a < 1e9))
        return -1;
    for (int k = 0; k < 6; ++k) {
        // k is the number of places minus one. 0.25 fails at one place (round(2.5) is 3, and 0.3
        // is not 0.25) but matches at two: n is 25, the integer part 0, and the digits are written
        // right to left, giving "0.25".
        const double m = std::round(a * potenze[k]);
        if (m / potenze[k] != a)
            continue;
        // The fewest places: the last digit is never a zero.
        const qint64 n = qint64(m);
        char* p = buf;
        if (valore < 0)
            *p++ = '-';
        p = std::to_chars(p, buf + Cifre, n / interi[k]).ptr;
        *p++ = '.';
        qint64 f = n % interi[k];
        for (int i = k; i >= 0; --i) {
            p[i] = char('0' + f % 10);
            f /= 10;
        }
        return p + k + 1 - buf;
    }
    return -1;
}

// For a finite value only.
qsizetype quantitaSemplice(double valore, char* buf) {
    if (valore == 0.0) {
        buf[0] = '0';
        return 1;
    }
    // Whole numbers need no rounding.
    if (std::fabs(valore) < 1e15 && valore == std::trunc(valore))
        return std::to_chars(buf, buf + Cifre, qint64(valore)).ptr - buf;
    if (const qsizetype n = decimaleBreve(valore, buf); n >= 0)
        return n;
    // The shortest digits that read back as the value: with 15 significant digits or fewer they are
    // the value rounded to 15 digits. Longer ones are rounded by quantitaArrotondata.
    const std::to_chars_result r = std::to_chars(buf, buf + Cifre, valore, std::chars_format::fixed);
    // A fixed form longer than Cifre characters, as for very large values, fails here and is left
    // to quantitaArrotondata.
    if (r.ec != std::errc())
        return -1;
    // Significant digits are counted from the first nonzero digit, and the point is not counted.
    // 0.30000000000000004 has 17, so it goes to rounding and comes out "0.3".
    const char* const prima = std::find_if(buf, r.ptr, [](char c) { return c >= '1' && c <= '9'; });
    const auto cifre =
        std::count_if(prima, static_cast<const char*>(r.ptr), [](char c) { return c >= '0' && c <= '9'; });
    return cifre <= 15 ? r.ptr - buf : -1;
}

// A finite value rounded to 15 significant digits (a tie goes away from zero), without exponent.
QString quantitaArrotondata(double valore) {
    const QString g = QString::number(valore, 'g', 15);
    if (!g.contains(u'e'))
        return g;
    // "d.dddddddddddddde[+-]x": the 15 significant digits and the exponent, in the C locale.
    const QString e = QString::number(std::fabs(valore), 'e', 14);
    const qsizetype posE = e.indexOf(u'e');
    // The mantissa's digits without the point, with trailing zeros dropped. 1.5e20 gives "15" and
    // exponent 20, written as "15" and nineteen zeros; 1.234e-7 gives "0.0000001234".
    QString cifre = e.left(1) + e.mid(2, posE - 2);
    const int esponente = e.mid(posE + 1).toInt();
    while (cifre.size() > 1 && cifre.endsWith(u'0'))
        cifre.chop(1);
    QString out;
    if (esponente < 0) {
        out = u"0."_s + QString(-esponente - 1, u'0') + cifre;
    } else if (cifre.size() <= esponente + 1) {
        out = cifre + QString(esponente + 1 - cifre.size(), u'0');
    } else {
        out = cifre.left(esponente + 1) + u'.' + cifre.mid(esponente + 1);
    }
    return valore < 0 ? u'-' + out : out;
}

// "#<text>#," for one field of an expense block.
void aggiungiQuantita(QString& out, double valore) {
    out += u'#';
    char buf[Cifre];
    // A value that is not finite writes an empty field, "##,".
    const qsizetype n = std::isfinite(valore) ? quantitaSemplice(valore, buf) : 0;
    if (n >= 0)
        out += QLatin1StringView(buf, n);
    else
        out += quantitaArrotondata(valore);
    out += u"#,"_s;
}

void aggiungiImporto(QString& out, double valore) {
    out += u'#';
    char buf[Cifre];
    const qsizetype n = importoSemplice(valore, buf);
    if (n >= 0)
        out += QLatin1StringView(buf, n);
    else
        out += TestoImporto(valore);
    out += u"#,"_s;
}

void aggiungiValore(QString& out, const db::Value& v) {
    // Integers take the quick path. Any other type, Null included, goes through trasm::campo, so a
    // Null Giorni or Dest writes "##,".
    if (v.type() == db::Value::Type::Int) {
        out += u'#';
        char buf[Cifre];
        out += QLatin1StringView(buf, std::to_chars(buf, buf + Cifre, v.toInt()).ptr - buf);
        out += u"#,"_s;
        return;
    }
    out += u'#';
    out += trasm::campo(v);
    out += u"#,"_s;
}

// Cinque writes Giorni, Ore, Dest, UCS and TotaleSpesa. Quattro leaves out Ore. Tre writes only
// Dest, UCS and TotaleSpesa.
enum class Layout { Nessuno, Cinque, Tre, Quattro };

Layout layoutDi(int codSpesa) {
    switch (codSpesa) {
    case 32:
    case 33:
    case 34:
    case 35:
    case 26:
        return Layout::Cinque;
    case 14:
    case 15:
    case 27:
    case 30:
    case 31:
        return Layout::Tre;
    case 8:
    case 28:
    case 29:
        return Layout::Quattro;
    default:
        return Layout::Nessuno;
    }
}

} // namespace

QString VirgolaInPunto(const QString& testo) {
    if (testo.size() < 2)
        return testo;
    // "1,5" gives "1.5". In "12," the comma is the last character, so the text stays as it is.
    const qsizetype i = QStringView(testo).first(testo.size() - 1).indexOf(u',');
    if (i < 0)
        return testo;
    QString out = testo;
    out[i] = u'.';
    return out;
}

QString TestoImporto(double valore) {
    char buf[Cifre];
    const qsizetype n = importoSemplice(valore, buf);
    if (n >= 0)
        return QString::fromLatin1(buf, n);
    // If the formatted number has a comma, VirgolaInPunto turns it into a point.
    return VirgolaInPunto(core::formatNumber(valore, u"###########0.00"));
}

QString TestoQuantita(double valore) {
    if (!std::isfinite(valore))
        return {};
    char buf[Cifre];
    const qsizetype n = quantitaSemplice(valore, buf);
    if (n >= 0)
        return QString::fromLatin1(buf, n);
    return quantitaArrotondata(valore);
}

QString BoolToSN(bool valore) {
    return valore ? u"S"_s : u"N"_s;
}

bool aggiungiBloccoSpesa(QString& out, const RigaSpesa* riga, int codSpesa, db::Status* errore,
                         QString* colonnaNulla) {
    const Layout layout = layoutDi(codSpesa);
    // A code outside the layouts appends nothing and still succeeds.
    if (layout == Layout::Nessuno)
        return true;
    // The zeros match each layout's field count, and the last one is written as an amount.
    if (!riga) {
        switch (layout) {
        case Layout::Cinque:
            out += u"#0#,#0#,#0#,#0#,#0.00#,"_s;
            break;
        case Layout::Tre:
            out += u"#0#,#0#,#0.00#,"_s;
            break;
        case Layout::Quattro:
            out += u"#0#,#0#,#0#,#0.00#,"_s;
            break;
        case Layout::Nessuno:
            break;
        }
        return true;
    }
    const auto nullo = [&](const QString& colonna) {
        if (colonnaNulla)
            *colonnaNulla = colonna;
        if (errore)
            *errore = db::Status::error(db::ErrorCode::BadValue, trasm::ErrNull,
                                        trasm::TestoNull + u" ("_s + colonna + u", spesa 42-"_s +
                                            QString::number(codSpesa) + u')');
        return false;
    };
    // Every required Null is checked before anything is appended, so a refusal leaves out as it
    // was. Only the first Null found is named, in the order Ore, UCS, TotaleSpesa.
    if (layout == Layout::Cinque && riga->Ore.isNull())
        return nullo(u"Ore"_s);
    if (riga->UCS.isNull())
        return nullo(u"UCS"_s);
    if (riga->TotaleSpesa.isNull())
        return nullo(u"TotaleSpesa"_s);

    if (layout != Layout::Tre)
        aggiungiValore(out, riga->Giorni);
    if (layout == Layout::Cinque)
        aggiungiQuantita(out, riga->Ore.toDouble());
    aggiungiValore(out, riga->Dest);
    aggiungiQuantita(out, riga->UCS.toDouble());
    aggiungiImporto(out, riga->TotaleSpesa.toDouble());
    return true;
}

std::optional<QString> ScriviBloccoSpesa(const std::optional<RigaSpesa>& riga, int codSpesa,
                                         db::Status* errore) {
    QString out;
    if (!aggiungiBloccoSpesa(out, riga ? &*riga : nullptr, codSpesa, errore))
        return std::nullopt;
    return out;
}

} // namespace exchange
