/*
 * Converts database field values and texts into the forms the program uses: plain text and whole
 * numbers from a field, list elements, blank-padded or apostrophe-doubled text, apostrophe-blind
 * name comparison, and a reversible byte scrambler. The functions keep no state. Several of them
 * go through StringaDaCampo, so each field becomes text in the same way.
 */
#include "core/General.h"

#include "core/AppState.h"
#include "core/VbConv.h"
#include "platform/files/TextFile.h"
#include "platform/ui/Ui.h"

namespace core {

QString StringaDaCampo(const db::Value& campo) {
    switch (campo.type()) {
    case db::Value::Type::Null:
        return {};
    case db::Value::Type::Text:
        return campo.toString();
    case db::Value::Type::Int:
        return QString::number(campo.toInt());
    case db::Value::Type::Double:
        // This gives 15 significant digits in fixed or exponent form, whichever is shorter: 12.5
        // gives "12.5" and 1e20 gives "1e+20".
        return QString::number(campo.toDouble(), 'g', 15);
    case db::Value::Type::Bool:
    case db::Value::Type::Date:
        return campo.toString().trimmed();
    }
    return {};
}

qint32 NumeroDaCampo(const db::Value& campo) {
    double v = 0;
    if (campo.isNumber()) {
        v = campo.toDouble();
    } else if (campo.isText()) {
        const auto n = numeroDaTesto(campo.toString());
        if (!n)
            return 0;
        v = *n;
    } else {
        return 0;
    }
    return CLng(v); // out of range gives 0, like a value that is not a number
}

QString ElementoLista(const QString& testo, const QString& separatore, int indice) {
    if (testo.isEmpty() || indice < 0)
        return {};
    // An empty separator leaves the whole text as element 0. Splitting "a; b ;c" at ";" gives "b"
    // at index 1 after trimming.
    const QStringList parti = separatore.isEmpty() ? QStringList{testo} : testo.split(separatore);
    if (indice >= parti.size())
        return {};
    return parti.at(indice).trimmed();
}

QString TestoDopoTrattino(const QString& voce) {
    if (voce.isEmpty())
        return {};
    const qsizetype d = voce.indexOf(u'-') + 1; // 1-based; 0 when absent
    // This skips the hyphen and the one character after it. For "A - 123" the hyphen is at 0-based
    // 2, so d = 3 and count = 7 - 3 - 1 = 3, and right(3) is "123".
    const qsizetype count = voce.size() - d - 1;
    if (count <= 0)
        return {};
    return voce.right(count).trimmed();
}

QString SostituisciTesto(const QString& testo, const QString& cerca, const QString& sostituto) {
    if (cerca.isEmpty() || !testo.contains(cerca))
        return testo;
    QString out = testo;
    return out.replace(cerca, sostituto);
}

int ContaOccorrenze(const QString& testo, const QString& cerca, bool esatto) {
    if (cerca.isEmpty())
        return 0;
    const Qt::CaseSensitivity cs = esatto ? Qt::CaseSensitive : Qt::CaseInsensitive;
    int n = 0;
    qsizetype pos = testo.indexOf(cerca, 0, cs);
    while (pos >= 0) {
        ++n;
        // Resuming after the whole match keeps matches from overlapping: "aaaa" holds "aa" twice,
        // not three times.
        pos = testo.indexOf(cerca, pos + cerca.size(), cs);
    }
    return n;
}

QString RaddoppiaApiciStr(const QString& testo) {
    QString out = testo;
    return out.replace(u'\'', QStringLiteral("''"));
}

QString RaddoppiaApici(const db::Value& valore) {
    return RaddoppiaApiciStr(StringaDaCampo(valore));
}

QString CompletaSpazi(const db::Value& valore, int n) {
    QString out = StringaDaCampo(valore);
    if (out.size() < n)
        out.append(QString(n - out.size(), u' '));
    return out;
}

QString AllineaTesto(const QString& testo, int n) {
    // The length is measured on the trimmed text, but the blanks go after the untrimmed one. "ab
    // " with n = 5 gets 3 more blanks, 7 characters in all.
    const qsizetype blanks = n - testo.trimmed().size();
    return blanks > 0 ? testo + QString(blanks, u' ') : testo;
}

QString SegnoTroncamento(const QString& testo, int n) {
    return n < testo.size() ? QStringLiteral(".") : QStringLiteral(" ");
}

void MsgDebug(ui::Ui& ui, const AppState& stato, const QString& messaggio) {
    if (!stato.Debug)
        return;
    ui.msgBox(messaggio, ui::Buttons::Ok, ui::Icon::Information,
              QStringLiteral("Messaggio visibile solo in debug"));
}

QString CifraXor(QString& testo, quint8 chiave) {
    QByteArray bytes = files::toCp1252(testo);
    for (char& b : bytes)
        b = char(quint8(b) ^ chiave);
    testo.clear();
    return files::fromCp1252(bytes);
}

QString nomePerConfronto(const QString& nome) {
    QString n = nome;
    // Both curly single quotes, left and right, become the straight apostrophe before stessoNome
    // compares without regard to case.
    n.replace(u'\u2019', u'\'').replace(u'\u2018', u'\'');
    return n;
}

bool stessoNome(const QString& a, const QString& b) {
    return QString::compare(nomePerConfronto(a), nomePerConfronto(b), Qt::CaseInsensitive) == 0;
}

} // namespace core
