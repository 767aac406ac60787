/*
 * Filters work in two stages. A Filter holds an immutable tree of shared nodes that name fields as
 * text; it is built either from classic filter text or with compare, like, and_, or_ and not_.
 * detail::Criteria::compile binds that tree to column indexes through a FieldResolver and parses
 * any text node on the way. The bound tree is then either evaluated per row against a FieldReader
 * by matches, or written by toSql as a SQL condition with ? placeholders; its leaves are kept in
 * step with evaluate so that both keep the same rows. Lexer and Parser read classic text, Binder
 * does the binding, compareValues and likeMatch set the comparison and wildcard rules, and
 * parseSort resolves sort lists the same way.
 */
#include "platform/db/Criteria.h"

#include "platform/db/Conversione.h"

#include <QDateTime>
#include <cmath>

namespace db {

using namespace Qt::StringLiterals;

// A filter as written: field names not yet bound to columns.
struct Filter::Node {
    // Text holds unparsed classic text in pattern; it is parsed only when compiled, so building a
    // filter never fails.
    enum class Kind { And, Or, Not, Compare, Like, IsNull, Text };
    Kind kind = Kind::Compare;
    Op op = Op::Eq;
    QString field;
    Value value;
    QString pattern; // LIKE pattern; the classic text for Kind::Text
    // Inverts IsNull into IS NOT NULL and Like into NOT LIKE; evaluate ignores it for Compare.
    bool negate = false;
    // Children are shared and const, so combining filters reuses subtrees without copying them.
    std::vector<std::shared_ptr<const Node>> children;
};

namespace detail {

// A filter bound to columns.
struct Criteria::Node {
    enum class Kind { And, Or, Not, Compare, Like, IsNull };
    Kind kind = Kind::Compare;
    Filter::Op op = Filter::Op::Eq;
    // Column index from the FieldResolver; Binder fails rather than store a negative one.
    int field = -1;
    Value literal;
    QString pattern;
    bool negate = false;
    std::vector<std::unique_ptr<Node>> children;
};

} // namespace detail

namespace {

using FNode = Filter::Node;
using FNodePtr = std::shared_ptr<const FNode>;

struct Token {
    // End is also the value of a cleared token, so reaching the end of the input is not an error.
    enum class Type { End, Ident, Number, Text, Date, Op, LParen, RParen, Comma };
    Type type = Type::End;
    // Holds the unquoted content for Text, the inside of #..# for Date and the normalized operator
    // for Op.
    QString text;
};

// Splits criterion text into tokens one at a time. next returns false with a message in error on
// malformed input, and gives an End token once the text is used up.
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
            // A doubled quote character inside the text stands for one, so 'l''arco' reads as
            // l'arco.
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
            // Everything up to the next '#' is kept as raw text and is read later by
            // parseHashDate.
            t->text = m_s.mid(m_i + 1, end - m_i - 1).trimmed();
            m_i = end + 1;
            return true;
        }
        if (c == u'<' || c == u'>' || c == u'=' || c == u'!') {
            QString op = c;
            ++m_i;
            // Two-character operators are <=, >=, ==, != and <>; any other character after the
            // first starts a new token.
            if (m_i < m_s.size() && (m_s.at(m_i) == u'=' || (c == u'<' && m_s.at(m_i) == u'>'))) {
                op += m_s.at(m_i);
                ++m_i;
            }
            if (op == u"!") {
                *error = u"Operatore non valido nel criterio."_s;
                return false;
            }
            t->type = Token::Type::Op;
            // != is stored as <>, so the parser knows only one inequality.
            t->text = op == u"!=" ? u"<>"_s : op;
            return true;
        }
        // A sign starts a number only when a digit or a dot follows, so "-5" is one token while "-
        // x" is an error.
        const bool sign = (c == u'-' || c == u'+') && m_i + 1 < m_s.size() &&
                          (m_s.at(m_i + 1).isDigit() || m_s.at(m_i + 1) == u'.');
        if (c.isDigit() || sign || (c == u'.' && m_i + 1 < m_s.size() && m_s.at(m_i + 1).isDigit())) {
            const qsizetype start = m_i;
            ++m_i;
            // The run takes digits, dots and e/E greedily. Whether it is a valid number is decided
            // later in literal, so "1.2.3" lexes but fails there.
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
            // Bare names may contain dots, so Tabella.Campo is one identifier; keywords such as
            // AND also arrive here and are told apart by isWord.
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
    // Only a reference, so the text must outlive the lexer; in Binder it is the pattern of a node
    // that stays alive during the parse.
    const QString& m_s;
    qsizetype m_i = 0;
};

bool isWord(const Token& t, QStringView w) {
    // Keywords match whatever their case, so and, And and AND are alike.
    return t.type == Token::Type::Ident && t.text.compare(w, Qt::CaseInsensitive) == 0;
}

// #..# literals: year-first, or month-first as the classic SQL wrote them ("#01/15/2020#").
QDateTime parseHashDate(const QString& text) {
    const QString t = text.trimmed();
    // "#01/15/2020#" becomes "15/01/2020", which is 15 January. "#15/01/2020#" becomes
    // "01/15/2020", which has no month 15, so the text is then read day-first as written. ISO text
    // has no '/' and goes straight to the second read.
    const QStringList parts = t.split(u'/');
    if (parts.size() == 3) {
        // Swap month and day, then read it the one way dates are read.
        const QString dayFirst = parts[1] + u'/' + parts[0] + u'/' + parts[2];
        const QDateTime d = conv::parseDateTime(dayFirst);
        if (d.isValid())
            return d;
    }
    return conv::parseDateTime(t);
}

// Parses the classic text into a tree of unbound nodes.
class Parser {
public:
    explicit Parser(const QString& text)
        : m_lex(text) {}

    // Reads the first token and then the whole expression; any token left over is an error, so "A
    // = 1 B" fails.
    FNodePtr parse(QString* error) {
        if (!advance(error))
            return {};
        auto n = parseOr(error);
        if (n && m_tok.type != Token::Type::End) {
            *error = u"Testo inatteso nel criterio: %1"_s.arg(m_tok.text);
            return {};
        }
        return n;
    }

private:
    bool advance(QString* error) { return m_lex.next(&m_tok, error); }

    // One routine serves both levels: an Or list is made of And lists, which are made of unary
    // terms, so AND binds tighter than OR. A single term is returned as it is, without a one-child
    // node.
    FNodePtr parseList(FNode::Kind kind, QStringView word, QString* error) {
        auto first = kind == FNode::Kind::Or ? parseList(FNode::Kind::And, u"AND", error) : parseUnary(error);
        if (!first || !isWord(m_tok, word))
            return first;
        auto n = std::make_shared<FNode>();
        n->kind = kind;
        n->children.push_back(std::move(first));
        while (isWord(m_tok, word)) {
            if (!advance(error))
                return {};
            auto r = kind == FNode::Kind::Or ? parseList(FNode::Kind::And, u"AND", error) : parseUnary(error);
            if (!r)
                return {};
            n->children.push_back(std::move(r));
        }
        return n;
    }
    FNodePtr parseOr(QString* error) { return parseList(FNode::Kind::Or, u"OR", error); }

    FNodePtr parseUnary(QString* error) {
        if (isWord(m_tok, u"NOT") || m_tok.type == Token::Type::LParen) {
            // Deep nesting would exhaust the stack: it is refused instead.
            if (++m_depth > MaxFilterDepth) {
                *error = u"Criterio troppo annidato (più di %1 livelli)."_s.arg(MaxFilterDepth);
                return {};
            }
            FNodePtr result;
            if (isWord(m_tok, u"NOT")) {
                if (!advance(error))
                    return {};
                auto inner = parseUnary(error);
                if (!inner)
                    return {};
                auto n = std::make_shared<FNode>();
                n->kind = FNode::Kind::Not;
                n->children.push_back(std::move(inner));
                result = n;
            } else {
                if (!advance(error))
                    return {};
                // A group in parentheses starts again at the OR level.
                result = parseOr(error);
                if (!result)
                    return {};
                if (m_tok.type != Token::Type::RParen) {
                    *error = u"Parentesi non chiusa nel criterio."_s;
                    return {};
                }
                if (!advance(error))
                    return {};
            }
            // The depth counts only the NOT and parenthesis levels that are open; on an error the
            // parse is abandoned, so the count is not restored there.
            --m_depth;
            return result;
        }
        return parseComparison(error);
    }

    bool literal(Value* out, QString* error) {
        switch (m_tok.type) {
        case Token::Type::Number: {
            bool ok = false;
            const QString t = m_tok.text;
            // Without '.' or an exponent the number is an integer; one too large for qint64, such
            // as 99999999999999999999, falls through to a double.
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
            const QDateTime d = parseHashDate(m_tok.text);
            if (!d.isValid()) {
                *error = u"Data non valida nel criterio: %1"_s.arg(m_tok.text);
                return false;
            }
            *out = Value(d);
            break;
        }
        // NULL, TRUE and FALSE are keywords; any other name where a value is expected is an error.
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
        // Every literal that is read successfully uses up its token.
        return advance(error);
    }

    FNodePtr parseComparison(QString* error) {
        if (m_tok.type != Token::Type::Ident) {
            *error = u"Nome di campo atteso nel criterio, trovato: %1"_s.arg(m_tok.text);
            return {};
        }
        auto n = std::make_shared<FNode>();
        n->field = m_tok.text;
        if (!advance(error))
            return {};
        // Three shapes can follow a field name: IS [NOT] NULL, [NOT] LIKE 'text', or an operator
        // and a literal.
        if (isWord(m_tok, u"IS")) {
            if (!advance(error))
                return {};
            n->kind = FNode::Kind::IsNull;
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
            // LIKE needs a quoted pattern; a field name or a number after it is refused.
            if (m_tok.type != Token::Type::Text) {
                *error = u"Testo atteso dopo LIKE nel criterio."_s;
                return {};
            }
            n->kind = FNode::Kind::Like;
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
        using Op = Filter::Op;
        n->op = op == u"="    ? Op::Eq
                : op == u"<>" ? Op::Ne
                : op == u"<"  ? Op::Lt
                : op == u"<=" ? Op::Le
                : op == u">"  ? Op::Gt
                              : Op::Ge;
        // Operators missing from the chain above, such as "==", fell through to Ge there, so they
        // are refused here before the node is used.
        if (op == u"=<" || op == u"=>" || op == u"==") {
            *error = u"Operatore non valido nel criterio: %1"_s.arg(op);
            return {};
        }
        if (!advance(error))
            return {};
        if (!literal(&n->value, error))
            return {};
        if (n->value.isNull()) {
            // "Campo = Null" and "Campo <> Null" test for Null, as the classic filters allowed.
            if (n->op != Op::Eq && n->op != Op::Ne) {
                *error = u"Null si confronta solo con = o <>."_s;
                return {};
            }
            n->kind = FNode::Kind::IsNull;
            // Campo <> Null becomes IS NOT NULL.
            n->negate = n->op == Op::Ne;
        }
        return n;
    }

    Lexer m_lex;
    Token m_tok;
    int m_depth = 0;
};

using CNode = detail::Criteria::Node;

// Turns a Filter::Node tree into a Criteria::Node tree and resolves every field name. error holds
// the first failure, and unknown tells an unknown field apart from a syntax or depth error.
struct Binder {
    const detail::FieldResolver& resolve;
    QString error;
    bool unknown = false;

    std::unique_ptr<CNode> bind(const FNode& f, int depth) {
        // Depth grows by one per level, parsed text nodes included, so nesting built through not_
        // or text inside text is capped like nesting written in text.
        if (depth > MaxFilterDepth) {
            error = u"Criterio troppo annidato (più di %1 livelli)."_s.arg(MaxFilterDepth);
            return {};
        }
        if (f.kind == FNode::Kind::Text) {
            Parser p(f.pattern);
            const FNodePtr parsed = p.parse(&error);
            if (!parsed)
                return {};
            // The parsed tree lives only for this call; the bound nodes copy what they need from
            // it.
            return bind(*parsed, depth + 1);
        }
        auto n = std::make_unique<CNode>();
        switch (f.kind) {
        case FNode::Kind::And:
        case FNode::Kind::Or:
        case FNode::Kind::Not:
            n->kind = f.kind == FNode::Kind::And  ? CNode::Kind::And
                      : f.kind == FNode::Kind::Or ? CNode::Kind::Or
                                                  : CNode::Kind::Not;
            // A failing child ends the whole bind, so a compiled tree is either complete or
            // absent.
            for (const FNodePtr& c : f.children) {
                auto b = bind(*c, depth + 1);
                if (!b)
                    return {};
                n->children.push_back(std::move(b));
            }
            return n;
        case FNode::Kind::Compare:
            n->kind = CNode::Kind::Compare;
            break;
        case FNode::Kind::Like:
            n->kind = CNode::Kind::Like;
            break;
        case FNode::Kind::IsNull:
            n->kind = CNode::Kind::IsNull;
            break;
        case FNode::Kind::Text:
            break;
        }
        n->op = f.op;
        n->literal = f.value;
        n->pattern = f.pattern;
        n->negate = f.negate;
        // The resolver returns a negative index for a name it does not know.
        n->field = resolve(f.field);
        if (n->field < 0) {
            unknown = true;
            error = u"Campo \"%1\" non trovato."_s.arg(f.field);
            return {};
        }
        return n;
    }
};

// Evaluates one row. And stops at the first false child and Or at the first true one, so later
// fields may not be read at all.
bool evaluate(const CNode& n, const detail::FieldReader& read) {
    switch (n.kind) {
    case CNode::Kind::And:
        for (const auto& c : n.children)
            if (!evaluate(*c, read))
                return false;
        return true;
    case CNode::Kind::Or:
        for (const auto& c : n.children)
            if (evaluate(*c, read))
                return true;
        return false;
    case CNode::Kind::Not:
        return !evaluate(*n.children.front(), read);
    case CNode::Kind::IsNull:
        // With negate set the test becomes IS NOT NULL: true for any value, false for Null.
        return read(n.field).isNull() != n.negate;
    case CNode::Kind::Like: {
        const Value v = read(n.field);
        // A Null fails both LIKE and NOT LIKE, as it does in SQL.
        if (v.isNull())
            return false;
        return detail::likeMatch(v.toString(), n.pattern) != n.negate;
    }
    case CNode::Kind::Compare: {
        const int c = detail::compareValues(read(n.field), n.literal);
        // -2 marks a Null on either side. Every operator, <> included, is then false, which
        // matches the SQL rule that a comparison with Null is never true.
        if (c == -2)
            return false;
        switch (n.op) {
        case Filter::Op::Eq:
            return c == 0;
        case Filter::Op::Ne:
            return c != 0;
        case Filter::Op::Lt:
            return c < 0;
        case Filter::Op::Le:
            return c <= 0;
        case Filter::Op::Gt:
            return c > 0;
        case Filter::Op::Ge:
            return c >= 0;
        }
    }
    }
    return false;
}

const char16_t* opText(Filter::Op op) {
    switch (op) {
    case Filter::Op::Eq:
        return u"=";
    case Filter::Op::Ne:
        return u"<>";
    case Filter::Op::Lt:
        return u"<";
    case Filter::Op::Le:
        return u"<=";
    case Filter::Op::Gt:
        return u">";
    case Filter::Op::Ge:
        return u">=";
    }
    return u"=";
}

// A leaf under an odd number of NOTs must be false, not Null, where a value is Null: the rows
// that the client-side test keeps are the rows the database keeps.
QString sqlLeaf(const CNode& n, const detail::FieldSql& column, QList<Value>& params, bool negated) {
    const QString col = column(n.field);
    QString sql;
    switch (n.kind) {
    case CNode::Kind::IsNull:
        // IS NULL and IS NOT NULL never yield Null, so they need no IFNULL wrapper even when
        // negated.
        return col + (n.negate ? u" IS NOT NULL"_s : u" IS NULL"_s);
    case CNode::Kind::Like: {
        QString p = n.pattern;
        // The classic wildcards * and ? become SQL's % and _; a % or _ already in the pattern
        // passes through, as likeMatch also accepts them.
        p.replace(u'*', u'%').replace(u'?', u'_');
        sql = col + (n.negate ? u" NOT LIKE ?"_s : u" LIKE ?"_s);
        params << Value(p);
        break;
    }
    case CNode::Kind::Compare:
        sql = col + u' ' + QString::fromUtf16(opText(n.op)) + u" ?"_s;
        // Text literals compare without regard to case, as compareValues does for text.
        if (n.literal.isText())
            sql += u" COLLATE NOCASE"_s;
        // Parameters are appended in the same order as their ? appear in the text, so the list
        // lines up with the placeholders.
        params << n.literal;
        break;
    default:
        break;
    }
    // Example with x Null: in evaluate, NOT (x > 5) keeps the row, because the comparison is false
    // and NOT makes it true. In SQL, NOT (x > ?) would be Null and drop the row, while NOT
    // (IFNULL(x > ?, 0)) is true.
    return negated ? u"IFNULL("_s + sql + u", 0)"_s : sql;
}

QString sqlOf(const CNode& n, const detail::FieldSql& column, QList<Value>& params, bool negated) {
    switch (n.kind) {
    case CNode::Kind::And:
    case CNode::Kind::Or: {
        QStringList parts;
        for (const auto& c : n.children)
            parts << sqlOf(*c, column, params, negated);
        return u'(' + parts.join(n.kind == CNode::Kind::And ? u" AND "_s : u" OR "_s) + u')';
    }
    case CNode::Kind::Not:
        // Each NOT flips negated, so under two NOTs the leaves are written bare again.
        return u"NOT ("_s + sqlOf(*n.children.front(), column, params, !negated) + u')';
    default:
        return sqlLeaf(n, column, params, negated);
    }
}

// Names made only of letters, digits, '_' and '.' are written bare. Any other name, such as one
// with a space, is bracketed so that the lexer reads it back as one identifier.
QString fieldText(const QString& name) {
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.'))
            return u'[' + name + u']';
    return name;
}

QString literalText(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
        return u"Null"_s;
    case Value::Type::Bool:
        return v.toBool() ? u"True"_s : u"False"_s;
    case Value::Type::Int:
        return QString::number(v.toInt());
    case Value::Type::Double:
        // Seventeen significant digits let the text read back as the same double.
        return QString::number(v.toDouble(), 'g', 17);
    case Value::Type::Text:
        return quoteText(v.toString());
    case Value::Type::Date: {
        const QDateTime d = v.toDateTime();
        // Midnight is left out, and the ISO form has no '/', so parseHashDate reads it back
        // directly.
        return u'#' +
               (d.time() == QTime(0, 0) ? d.toString(u"yyyy-MM-dd"_s)
                                        : d.toString(u"yyyy-MM-dd HH:mm:ss"_s)) +
               u'#';
    }
    }
    return {};
}

// Writes a node as classic text that Parser can read back. inner puts parentheses around And, Or
// and raw text below the top level so their grouping survives, as in A AND (B OR C).
QString textOf(const FNode& n, bool inner) {
    switch (n.kind) {
    case FNode::Kind::Text:
        return inner ? u'(' + n.pattern + u')' : n.pattern;
    case FNode::Kind::And:
    case FNode::Kind::Or: {
        QStringList parts;
        for (const FNodePtr& c : n.children)
            parts << textOf(*c, true);
        const QString s = parts.join(n.kind == FNode::Kind::And ? u" AND "_s : u" OR "_s);
        return inner ? u'(' + s + u')' : s;
    }
    case FNode::Kind::Not:
        return u"NOT "_s + textOf(*n.children.front(), true);
    case FNode::Kind::IsNull:
        return fieldText(n.field) + (n.negate ? u" IS NOT NULL"_s : u" IS NULL"_s);
    case FNode::Kind::Like:
        return fieldText(n.field) + (n.negate ? u" NOT LIKE "_s : u" LIKE "_s) + quoteText(n.pattern);
    case FNode::Kind::Compare:
        return fieldText(n.field) + QString::fromUtf16(opText(n.op)) + literalText(n.value);
    }
    return {};
}

// An empty side, a filter with no root, is neutral, and the other side is returned unchanged.
FNodePtr combine(FNode::Kind kind, const FNodePtr& a, const FNodePtr& b) {
    if (!a)
        return b;
    if (!b)
        return a;
    auto n = std::make_shared<FNode>();
    n->kind = kind;
    // Chains stay flat, so a long AND of values never nests deeply.
    for (const FNodePtr& side : {a, b}) {
        // Example: (A AND B) and_ C splices A and B in beside C, giving And[A, B, C]; an Or side
        // is kept as a single child.
        if (side->kind == kind)
            n->children.insert(n->children.end(), side->children.begin(), side->children.end());
        else
            n->children.push_back(side);
    }
    return n;
}

int sign(double d) {
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

} // namespace

QString quoteText(const QString& text) {
    return u'\'' + QString(text).replace(u'\'', u"''"_s) + u'\'';
}

// Blank text gives the empty filter, which matches every row; any other text is stored unparsed,
// so syntax errors only surface in Criteria::compile.
Filter Filter::text(const QString& classic) {
    Filter f;
    if (classic.trimmed().isEmpty())
        return f;
    auto n = std::make_shared<FNode>();
    n->kind = FNode::Kind::Text;
    n->pattern = classic;
    f.m_root = n;
    return f;
}

Filter Filter::compare(const QString& field, Op op, const Value& value) {
    auto n = std::make_shared<FNode>();
    n->field = field;
    n->op = op;
    n->value = value;
    if (value.isNull()) {
        // As in the text: "= Null" tests for Null; other comparisons with Null match nothing.
        if (op == Op::Eq || op == Op::Ne) {
            n->kind = FNode::Kind::IsNull;
            n->negate = op == Op::Ne;
        }
    }
    Filter f;
    f.m_root = n;
    return f;
}

Filter Filter::like(const QString& field, const QString& pattern) {
    auto n = std::make_shared<FNode>();
    n->kind = FNode::Kind::Like;
    n->field = field;
    n->pattern = pattern;
    Filter f;
    f.m_root = n;
    return f;
}

Filter Filter::isNull(const QString& field) {
    return compare(field, Op::Eq, Value());
}

Filter Filter::notNull(const QString& field) {
    return compare(field, Op::Ne, Value());
}

Filter Filter::and_(const Filter& other) const {
    Filter f;
    f.m_root = combine(FNode::Kind::And, m_root, other.m_root);
    return f;
}

Filter Filter::or_(const Filter& other) const {
    Filter f;
    f.m_root = combine(FNode::Kind::Or, m_root, other.m_root);
    return f;
}

Filter Filter::not_() const {
    // Negating the empty filter leaves it empty, so it still matches every row.
    if (!m_root)
        return *this;
    auto n = std::make_shared<FNode>();
    n->kind = FNode::Kind::Not;
    n->children.push_back(m_root);
    Filter f;
    f.m_root = n;
    return f;
}

QString Filter::toString() const {
    return m_root ? textOf(*m_root, false) : QString();
}

namespace detail {

Criteria::Criteria() = default;
Criteria::~Criteria() = default;
Criteria::Criteria(Criteria&&) noexcept = default;
Criteria& Criteria::operator=(Criteria&&) noexcept = default;

// Status starts clear, and an empty filter compiles to no root. On failure the root is null as
// well, so the returned Criteria matches everything and only status tells the two cases apart.
Criteria Criteria::compile(const Filter& filter, const FieldResolver& resolve, Status* status) {
    Criteria c;
    *status = {};
    if (filter.isEmpty())
        return c;
    Binder b{resolve, {}, false};
    c.m_root = b.bind(*filter.root(), 0);
    // Unknown names report UnknownField; parse and depth errors report a SQL bad-argument error.
    if (!c.m_root)
        *status = b.unknown ? Status::error(ErrorCode::UnknownField, b.error)
                            : Status::error(ErrorCode::Sql, errnum::BadArgument, b.error);
    return c;
}

bool Criteria::matches(const FieldReader& read) const {
    return !m_root || evaluate(*m_root, read);
}

QString Criteria::toSql(const FieldSql& column, QList<Value>& params) const {
    // With no root the condition is empty and params is left untouched.
    return m_root ? sqlOf(*m_root, column, params, false) : QString();
}

// Returns -1, 0 or 1 like a three-way compare, or -2 when either side is Null.
int compareValues(const Value& a, const Value& b) {
    if (a.isNull() || b.isNull())
        return -2;
    using T = Value::Type;
    const bool aDate = a.type() == T::Date;
    const bool bDate = b.type() == T::Date;
    if (aDate && bDate) {
        const qint64 x = a.dateKey();
        const qint64 y = b.dateKey();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // With one date, both sides go through toDateTime; if either gives no valid date, the
    // comparison falls back to text below.
    if (aDate || bDate) {
        const QDateTime da = a.toDateTime();
        const QDateTime dbv = b.toDateTime();
        if (da.isValid() && dbv.isValid())
            return da < dbv ? -1 : da > dbv ? 1 : 0;
    } else if (a.isNumber() && b.isNumber()) {
        return sign(a.toDouble() - b.toDouble());
    } else if (a.isNumber() || b.isNumber()) {
        const Value& text = a.isNumber() ? b : a;
        if (const std::optional<double> d = conv::parseNumber(text.toString()))
            return a.isNumber() ? sign(a.toDouble() - *d) : sign(*d - b.toDouble());
    }
    // Text compares without regard to case, so "abc" equals "ABC".
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool likeMatch(QStringView text, QStringView pattern) {
    // Iterative wildcard match with backtracking on the last '*'.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    // Letters compare by case folding, so matching ignores case.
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
            // On a mismatch after a star, the star takes one more text character and matching
            // resumes just after it. Example: "abcbd" against "*bd" fails at c, retries from c,
            // then from the second b, and matches.
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // Trailing stars may match nothing, so "ab" matches "ab*"; an empty pattern matches only empty
    // text.
    while (p < pattern.size() && (pattern[p] == u'*' || pattern[p] == u'%'))
        ++p;
    return p == pattern.size();
}

// Reads comma-separated keys, each a field with an optional trailing ASC or DESC. Blank entries
// are skipped, and the first unknown field ends the call with an empty list and an error.
std::vector<SortKey> parseSort(const QString& text, const FieldResolver& resolve, Status* status) {
    std::vector<SortKey> keys;
    *status = {};
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QStringList words = part.simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        SortKey k;
        // A lone word is always a field name, so a field called Desc is not taken as a direction.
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
        // Outer brackets are stripped and any left are removed, so "[Tabella].[Campo]" becomes
        // "Tabella.Campo"; simplified has already collapsed blanks to single spaces.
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

} // namespace detail

} // namespace db
