#include "platform/db/Criteria.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace db::detail {

using namespace Qt::StringLiterals;

struct Criteria::Node {
    enum class Kind { And, Or, Not, Compare, Like, IsNull };
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge };
    Kind kind = Kind::Compare;
    Op op = Op::Eq;
    int field = -1;
    Value literal;
    QString pattern;
    bool negate = false; // NOT LIKE, IS NOT NULL
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
};

namespace {

using Node = Criteria::Node;

struct Token {
    enum class Type { End, Ident, Number, Text, Date, Op, LParen, RParen, Comma };
    Type type = Type::End;
    QString text;
};

class Lexer {
public:
    explicit Lexer(const QString& s)
        : m_s(s) {}

    bool next(Token* t, QString* error) {
        while (m_i < m_s.size() && m_s.at(m_i).isSpace())
            ++m_i;
        *t = {};
        if (m_i >= m_s.size())
            return true;
        const QChar c = m_s.at(m_i);
        if (c == u'(' || c == u')' || c == u',') {
            t->type = c == u'(' ? Token::Type::LParen : c == u')' ? Token::Type::RParen : Token::Type::Comma;
            t->text = c;
            ++m_i;
            return true;
        }
        if (c == u'\'' || c == u'"') {
            QString out;
            ++m_i;
            while (true) {
                if (m_i >= m_s.size()) {
                    *error = u"Testo non chiuso nel criterio."_s;
                    return false;
                }
                const QChar d = m_s.at(m_i++);
                if (d == c) {
                    if (m_i < m_s.size() && m_s.at(m_i) == c) {
                        out += c;
                        ++m_i;
                        continue;
                    }
                    break;
                }
                out += d;
            }
            t->type = Token::Type::Text;
            t->text = out;
            return true;
        }
        if (c == u'#') {
            const qsizetype end = m_s.indexOf(u'#', m_i + 1);
            if (end < 0) {
                *error = u"Data non chiusa nel criterio."_s;
                return false;
            }
            t->type = Token::Type::Date;
            t->text = m_s.mid(m_i + 1, end - m_i - 1).trimmed();
            m_i = end + 1;
            return true;
        }
        if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
            QString op = c;
            ++m_i;
            if (m_i < m_s.size() && (m_s.at(m_i) == u'=' || (c == u'<' && m_s.at(m_i) == u'>'))) {
                op += m_s.at(m_i);
                ++m_i;
            }
            if (op == u"!") {
                *error = u"Operatore non valido nel criterio."_s;
                return false;
            }
            t->type = Token::Type::Op;
            t->text = op == u"!=" ? u"<>"_s : op;
            return true;
        }
        const bool sign = (c == u'-' || c == u'+') && m_i + 1 < m_s.size() &&
                          (m_s.at(m_i + 1).isDigit() || m_s.at(m_i + 1) == u'.');
        if (c.isDigit() || sign || (c == u'.' && m_i + 1 < m_s.size() && m_s.at(m_i + 1).isDigit())) {
            const qsizetype start = m_i;
            ++m_i;
            while (m_i < m_s.size() && (m_s.at(m_i).isDigit() || m_s.at(m_i) == u'.' || m_s.at(m_i) == u'e' ||
                                        m_s.at(m_i) == u'E'))
                ++m_i;
            t->type = Token::Type::Number;
            t->text = m_s.mid(start, m_i - start);
            return true;
        }
        if (c == u'[') {
            const qsizetype end = m_s.indexOf(u']', m_i + 1);
            if (end < 0) {
                *error = u"Nome di campo non chiuso nel criterio."_s;
                return false;
            }
            QString name = m_s.mid(m_i + 1, end - m_i - 1);
            m_i = end + 1;
            // [Tabella].[Campo]
            while (m_i + 1 < m_s.size() && m_s.at(m_i) == u'.') {
                ++m_i;
                if (m_s.at(m_i) == u'[') {
                    const qsizetype e2 = m_s.indexOf(u']', m_i + 1);
                    if (e2 < 0)
                        break;
                    name += u'.' + m_s.mid(m_i + 1, e2 - m_i - 1);
                    m_i = e2 + 1;
                } else {
                    const qsizetype s2 = m_i;
                    while (m_i < m_s.size() && (m_s.at(m_i).isLetterOrNumber() || m_s.at(m_i) == u'_'))
                        ++m_i;
                    name += u'.' + m_s.mid(s2, m_i - s2);
                }
            }
            t->type = Token::Type::Ident;
            t->text = name;
            return true;
        }
        if (c.isLetter() || c == u'_') {
            const qsizetype start = m_i;
            while (m_i < m_s.size() &&
                   (m_s.at(m_i).isLetterOrNumber() || m_s.at(m_i) == u'_' || m_s.at(m_i) == u'.'))
                ++m_i;
            t->type = Token::Type::Ident;
            t->text = m_s.mid(start, m_i - start);
            return true;
        }
        *error = u"Carattere non valido nel criterio: %1"_s.arg(c);
        return false;
    }

private:
    const QString& m_s;
    qsizetype m_i = 0;
};

bool isWord(const Token& t, QStringView w) {
    return t.type == Token::Type::Ident && t.text.compare(w, Qt::CaseInsensitive) == 0;
}

QDateTime parseDate(const QString& text, bool usFirst) {
    const QString t = text.trimmed();
    static const char16_t* const iso[] = {u"yyyy-MM-dd", u"yyyy-MM-dd HH:mm:ss", u"yyyy-MM-ddTHH:mm:ss",
                                          u"yyyy-MM-dd HH:mm"};
    for (const char16_t* f : iso) {
        const QDateTime d = QDateTime::fromString(t, QString::fromUtf16(f));
        if (d.isValid())
            return d;
    }
    // #..# literals follow the US order of the classic SQL; quoted texts the Italian one.
    static const char16_t* const us[] = {u"M/d/yyyy", u"M/d/yyyy H:mm:ss", u"M/d/yy"};
    static const char16_t* const it[] = {u"d/M/yyyy", u"d/M/yyyy H:mm:ss", u"d/M/yy", u"yyyyMMdd"};
    const auto tryList = [&](auto& list) -> QDateTime {
        for (const char16_t* f : list) {
            QDateTime d = QDateTime::fromString(t, QString::fromUtf16(f));
            if (!d.isValid()) {
                const QDate dd = QDate::fromString(t, QString::fromUtf16(f));
                if (dd.isValid())
                    d = dd.startOfDay();
            }
            if (d.isValid())
                return d;
        }
        return {};
    };
    QDateTime d = usFirst ? tryList(us) : tryList(it);
    if (!d.isValid())
        d = usFirst ? tryList(it) : tryList(us);
    return d;
}

class Parser {
public:
    Parser(const QString& text, const FieldResolver& resolve)
        : m_lex(text)
        , m_resolve(resolve) {}

    std::unique_ptr<Node> parse(QString* error) {
        if (!advance(error))
            return {};
        auto n = parseOr(error);
        if (n && m_tok.type != Token::Type::End) {
            *error = u"Testo inatteso nel criterio: %1"_s.arg(m_tok.text);
            return {};
        }
        return n;
    }

    int unknownField = -1;
    QString unknownName;

private:
    bool advance(QString* error) { return m_lex.next(&m_tok, error); }

    std::unique_ptr<Node> combine(Node::Kind k, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
        auto n = std::make_unique<Node>();
        n->kind = k;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    std::unique_ptr<Node> parseOr(QString* error) {
        auto l = parseAnd(error);
        while (l && isWord(m_tok, u"OR")) {
            if (!advance(error))
                return {};
            auto r = parseAnd(error);
            if (!r)
                return {};
            l = combine(Node::Kind::Or, std::move(l), std::move(r));
        }
        return l;
    }

    std::unique_ptr<Node> parseAnd(QString* error) {
        auto l = parseUnary(error);
        while (l && isWord(m_tok, u"AND")) {
            if (!advance(error))
                return {};
            auto r = parseUnary(error);
            if (!r)
                return {};
            l = combine(Node::Kind::And, std::move(l), std::move(r));
        }
        return l;
    }

    std::unique_ptr<Node> parseUnary(QString* error) {
        if (isWord(m_tok, u"NOT")) {
            if (!advance(error))
                return {};
            auto inner = parseUnary(error);
            if (!inner)
                return {};
            return combine(Node::Kind::Not, std::move(inner), nullptr);
        }
        if (m_tok.type == Token::Type::LParen) {
            if (!advance(error))
                return {};
            auto inner = parseOr(error);
            if (!inner)
                return {};
            if (m_tok.type != Token::Type::RParen) {
                *error = u"Parentesi non chiusa nel criterio."_s;
                return {};
            }
            if (!advance(error))
                return {};
            return inner;
        }
        return parseComparison(error);
    }

    bool literal(Value* out, QString* error) {
        switch (m_tok.type) {
        case Token::Type::Number: {
            bool ok = false;
            const QString t = m_tok.text;
            if (!t.contains(u'.') && !t.contains(u'e') && !t.contains(u'E')) {
                const qint64 i = t.toLongLong(&ok);
                if (ok) {
                    *out = Value(i);
                    break;
                }
            }
            const double d = t.toDouble(&ok);
            if (!ok) {
                *error = u"Numero non valido nel criterio: %1"_s.arg(t);
                return false;
            }
            *out = Value(d);
            break;
        }
        case Token::Type::Text:
            *out = Value(m_tok.text);
            break;
        case Token::Type::Date: {
            const QDateTime d = parseDate(m_tok.text, true);
            if (!d.isValid()) {
                *error = u"Data non valida nel criterio: %1"_s.arg(m_tok.text);
                return false;
            }
            *out = Value(d);
            break;
        }
        case Token::Type::Ident:
            if (isWord(m_tok, u"NULL")) {
                *out = Value();
                break;
            }
            if (isWord(m_tok, u"TRUE")) {
                *out = Value(true);
                break;
            }
            if (isWord(m_tok, u"FALSE")) {
                *out = Value(false);
                break;
            }
            [[fallthrough]];
        default:
            *error = u"Valore atteso nel criterio, trovato: %1"_s.arg(m_tok.text);
            return false;
        }
        return advance(error);
    }

    std::unique_ptr<Node> parseComparison(QString* error) {
        if (m_tok.type != Token::Type::Ident) {
            *error = u"Nome di campo atteso nel criterio, trovato: %1"_s.arg(m_tok.text);
            return {};
        }
        auto n = std::make_unique<Node>();
        n->field = m_resolve(m_tok.text);
        if (n->field < 0) {
            unknownName = m_tok.text;
            *error = u"Campo \"%1\" non trovato."_s.arg(m_tok.text);
            return {};
        }
        if (!advance(error))
            return {};
        if (isWord(m_tok, u"IS")) {
            if (!advance(error))
                return {};
            n->kind = Node::Kind::IsNull;
            if (isWord(m_tok, u"NOT")) {
                n->negate = true;
                if (!advance(error))
                    return {};
            }
            if (!isWord(m_tok, u"NULL")) {
                *error = u"NULL atteso dopo IS nel criterio."_s;
                return {};
            }
            if (!advance(error))
                return {};
            return n;
        }
        if (isWord(m_tok, u"NOT")) {
            n->negate = true;
            if (!advance(error))
                return {};
            if (!isWord(m_tok, u"LIKE")) {
                *error = u"LIKE atteso dopo NOT nel criterio."_s;
                return {};
            }
        }
        if (isWord(m_tok, u"LIKE")) {
            if (!advance(error))
                return {};
            if (m_tok.type != Token::Type::Text) {
                *error = u"Testo atteso dopo LIKE nel criterio."_s;
                return {};
            }
            n->kind = Node::Kind::Like;
            n->pattern = m_tok.text;
            if (!advance(error))
                return {};
            return n;
        }
        if (m_tok.type != Token::Type::Op) {
            *error = u"Operatore atteso nel criterio, trovato: %1"_s.arg(m_tok.text);
            return {};
        }
        const QString op = m_tok.text;
        n->op = op == u"="    ? Node::Op::Eq
                : op == u"<>" ? Node::Op::Ne
                : op == u"<"  ? Node::Op::Lt
                : op == u"<=" ? Node::Op::Le
                : op == u">"  ? Node::Op::Gt
                              : Node::Op::Ge;
        if (op == u"=<" || op == u"=>" || op == u"==") {
            *error = u"Operatore non valido nel criterio: %1"_s.arg(op);
            return {};
        }
        if (!advance(error))
            return {};
        if (!literal(&n->literal, error))
            return {};
        if (n->literal.isNull()) {
            // "Campo = Null" and "Campo <> Null" test for Null, as the classic filters allowed.
            if (n->op != Node::Op::Eq && n->op != Node::Op::Ne) {
                *error = u"Null si confronta solo con = o <>."_s;
                return {};
            }
            n->kind = Node::Kind::IsNull;
            n->negate = n->op == Node::Op::Ne;
        }
        return n;
    }

    Lexer m_lex;
    const FieldResolver& m_resolve;
    Token m_tok;
};

bool evaluate(const Node& n, const FieldReader& read) {
    switch (n.kind) {
    case Node::Kind::And:
        return evaluate(*n.left, read) && evaluate(*n.right, read);
    case Node::Kind::Or:
        return evaluate(*n.left, read) || evaluate(*n.right, read);
    case Node::Kind::Not:
        return !evaluate(*n.left, read);
    case Node::Kind::IsNull:
        return read(n.field).isNull() != n.negate;
    case Node::Kind::Like: {
        const Value v = read(n.field);
        if (v.isNull())
            return false;
        return likeMatch(v.toString(), n.pattern) != n.negate;
    }
    case Node::Kind::Compare: {
        const int c = compareValues(read(n.field), n.literal);
        if (c == -2)
            return false;
        switch (n.op) {
        case Node::Op::Eq:
            return c == 0;
        case Node::Op::Ne:
            return c != 0;
        case Node::Op::Lt:
            return c < 0;
        case Node::Op::Le:
            return c <= 0;
        case Node::Op::Gt:
            return c > 0;
        case Node::Op::Ge:
            return c >= 0;
        }
    }
    }
    return false;
}

int sign(double d) {
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

} // namespace

Criteria::Criteria() = default;
Criteria::~Criteria() = default;
Criteria::Criteria(Criteria&&) noexcept = default;
Criteria& Criteria::operator=(Criteria&&) noexcept = default;

Criteria Criteria::compile(const QString& text, const FieldResolver& resolve, Status* status) {
    Criteria c;
    *status = {};
    if (text.trimmed().isEmpty())
        return c;
    Parser p(text, resolve);
    QString error;
    c.m_root = p.parse(&error);
    if (!c.m_root) {
        *status = p.unknownName.isEmpty() ? Status::error(ErrorCode::Sql, errnum::BadArgument, error)
                                          : Status::error(ErrorCode::UnknownField, error);
    }
    return c;
}

bool Criteria::matches(const FieldReader& read) const {
    return !m_root || evaluate(*m_root, read);
}

bool parseNumber(QStringView text, double* out) {
    const QString t = text.trimmed().toString();
    if (t.isEmpty())
        return false;
    static const QLocale it(QLocale::Italian, QLocale::Italy);
    bool ok = false;
    double d = it.toDouble(t, &ok);
    if (!ok)
        d = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return false;
    *out = d;
    return true;
}

int compareValues(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull())
        return -2;
    using T = Value::Type;
    const bool aDate = a.type() == T::Date;
    const bool bDate = b.type() == T::Date;
    if (aDate || bDate) {
        const QDateTime da = aDate ? a.toDateTime() : parseDate(a.toString(), false);
        const QDateTime dbv = bDate ? b.toDateTime() : parseDate(b.toString(), false);
        if (da.isValid() && dbv.isValid())
            return da < dbv ? -1 : da > dbv ? 1 : 0;
    } else if (a.isNumber() && b.isNumber()) {
        return sign(a.toDouble() - b.toDouble());
    } else if (a.isNumber() || b.isNumber()) {
        const Value& text = a.isNumber() ? b : a;
        double d = 0;
        if (parseNumber(text.toString(), &d))
            return a.isNumber() ? sign(a.toDouble() - d) : sign(d - b.toDouble());
    }
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool likeMatch(QStringView text, QStringView pattern) {
    // Iterative wildcard match with backtracking on the last '*'.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    const auto same = [](QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); };
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%')) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || pattern[p] == u'_' || same(pattern[p], text[t]))) {
            ++p;
            ++t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%'))
        ++p;
    return p == pattern.size();
}

std::vector<SortKey> parseSort(const QString& text, const FieldResolver& resolve, Status* status) {
    std::vector<SortKey> keys;
    *status = {};
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QStringList words = part.simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        SortKey k;
        if (words.size() >= 2) {
            const QString dir = words.last();
            if (dir.compare(u"DESC", Qt::CaseInsensitive) == 0) {
                k.descending = true;
                words.removeLast();
            } else if (dir.compare(u"ASC", Qt::CaseInsensitive) == 0) {
                words.removeLast();
            }
        }
        QString name = words.join(u' ');
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        name.remove(u'[').remove(u']');
        k.field = resolve(name);
        if (k.field < 0) {
            *status = Status::error(ErrorCode::UnknownField, u"Campo \"%1\" non trovato."_s.arg(name));
            return {};
        }
        keys.push_back(k);
    }
    return keys;
}

} // namespace db::detail
