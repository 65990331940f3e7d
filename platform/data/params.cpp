/*
 * Turns :name parameters into the $n placeholders libpq binds, by one left-to-right scan that
 * copies string literals, quoted identifiers, comments and dollar-quoted bodies unchanged, and
 * keeps TParams in step with the names it finds. TParam::Encode then gives each value its
 * PostgreSQL text and, from the declared DataType, the type oid sent with it. A separate tokenizer
 * turns a statement into names, literals and single characters, each tagged with its parenthesis
 * depth. SqlReadsSeveralTables and SqlFirstTableRead walk those tokens to inspect the FROM clause.
 * SqlQuotedEnd is shared by both scanners, so quoted text is skipped the same way in each.
 */
#include "platform/data/params.h"

#include "platform/data/fields.h"

#include <QDate>
#include <QDateTime>

#include <cstdint>

namespace {
// Digits may continue a name but not start one, so a colon followed by a digit, as in :1, is left
// as text.
bool IsIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}
bool IsIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}
}  // namespace

int SqlQuotedEnd(const QString& sql, int open, bool backslashEscapes)
{
    // The opening quote character decides what closes the text, so a single quote inside a
    // double-quoted identifier is plain text.
    const QChar q = sql[open];
    const int n = int(sql.size());
    int j = open + 1;
    while (j < n) {
        // With backslash escapes the escaped character is stepped over unseen, so a backslashed
        // quote does not close the literal; a trailing backslash can push j past n, which the loop
        // bound turns into the not-closed result n.
        if (backslashEscapes && sql[j] == QLatin1Char('\\')) {
            j += 2;
            continue;
        }
        if (sql[j] == q) {
            // A doubled quote stands for one quote inside the text: in 'it''s' the scan passes
            // both quotes and ends at the last one.
            if (j + 1 < n && sql[j + 1] == q) {
                j += 2;
                continue;
            }
            return j;
        }
        ++j;
    }
    return n;
}

TParsedSql ParseSqlParams(const QString& sql)
{
    TParsedSql out;
    QString res;
    // Replacing :a with a placeholder such as $12 can make the text longer, hence the spare room.
    res.reserve(sql.size() + 8);
    const int n = int(sql.size());
    int i = 0;
    // Copies the untouched span from i up to end and moves i there; each skipped construct goes
    // through it, so nothing inside is scanned for parameters.
    auto copyUntil = [&](int end) {
        res += sql.mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql[i];
        // String literal ('...' with '' inside; E'...' also honours
        // backslashes) or quoted identifier ("..." with "" inside).
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // The E prefix counts only as a word of its own: before 'x' in where E'x' it does, but
            // in name'x' the e ends the identifier name, so backslashes there stay literal.
            const bool escapes = c == QLatin1Char('\'') && i > 0 &&
                                 (sql[i - 1] == QLatin1Char('E') || sql[i - 1] == QLatin1Char('e')) &&
                                 (i < 2 || !IsIdentChar(sql[i - 2]));
            // An unclosed quote runs to the end of the text; the min keeps the +1 within the
            // string.
            copyUntil(std::min(SqlQuotedEnd(sql, i, escapes) + 1, n));
            continue;
        }
        // Line comment.
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The newline itself is left to the plain-character path.
            int j = sql.indexOf(QLatin1Char('\n'), i);
            copyUntil(j < 0 ? n : j);
            continue;
        }
        // Block comment (nesting as the server does).
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int depth = 1, j = i + 2;
            while (j < n && depth > 0) {
                if (sql[j] == QLatin1Char('/') && j + 1 < n && sql[j + 1] == QLatin1Char('*')) {
                    ++depth;
                    j += 2;
                } else if (sql[j] == QLatin1Char('*') && j + 1 < n && sql[j + 1] == QLatin1Char('/')) {
                    --depth;
                    j += 2;
                } else
                    ++j;
            }
            copyUntil(j);
            continue;
        }
        // Dollar-quoted string: $tag$ ... $tag$
        if (c == QLatin1Char('$') && (i == 0 || !IsIdentChar(sql[i - 1]))) {
            int j = i + 1;
            // Tag characters are letters and underscores; a digit stops the scan, so $1 finds no
            // closing $ and is copied as a plain character.
            while (j < n && IsIdentChar(sql[j]) && !sql[j].isDigit())
                ++j;
            if (j < n && sql[j] == QLatin1Char('$')) {
                // The tag includes both dollar signs, as in $fn$ or $$, and the body runs to the
                // next identical tag; without one the rest of the text is copied.
                const QString tag = sql.mid(i, j - i + 1);
                const int end = sql.indexOf(tag, j + 1);
                copyUntil(end < 0 ? n : end + int(tag.size()));
                continue;
            }
        }
        if (c == QLatin1Char(':')) {
            // A cast (::type) or an assignment (:=) is not a parameter.
            if (i + 1 < n && (sql[i + 1] == QLatin1Char(':') || sql[i + 1] == QLatin1Char('='))) {
                copyUntil(i + 2);
                continue;
            }
            // The test on the previous character keeps a colon that follows another colon from
            // starting a parameter.
            if (i + 1 < n && IsIdentStart(sql[i + 1]) && (i == 0 || sql[i - 1] != QLatin1Char(':'))) {
                int j = i + 1;
                while (j < n && IsIdentChar(sql[j]))
                    ++j;
                const QString name = sql.mid(i + 1, j - i - 1);
                int idx = -1;
                // Names match regardless of case, so select :a, :B, :A becomes select $1, $2, $1
                // with names holding a and B, the first spelling kept.
                for (int k = 0; k < out.names.size(); ++k)
                    if (out.names[k].compare(name, Qt::CaseInsensitive) == 0)
                        idx = k;
                if (idx < 0) {
                    out.names << name;
                    idx = int(out.names.size()) - 1;
                }
                // Placeholders count from 1 while names is indexed from 0.
                res += QLatin1Char('$') + QString::number(idx + 1);
                i = j;
                continue;
            }
        }
        res += c;
        ++i;
    }
    // The statement is sent as UTF-8 bytes.
    out.sql = res.toUtf8();
    return out;
}

// Linear, case-insensitive search; the first match is returned.
TParam* TParams::FindParam(const QString& name)
{
    for (TParam& p : items_)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TParam& TParams::ParamByName(const QString& name)
{
    TParam* p = FindParam(name);
    if (!p)
        DatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
    // DatabaseError raises, so this dereference is reached only when a parameter was found.
    return *p;
}

TParam& TParams::Add(const QString& name, TFieldType type, TParamType pt)
{
    if (TParam* old = FindParam(name)) {
        old->DataType = type;
        old->ParamType = pt;
        return *old;
    }
    TParam p;
    p.Name = name;
    p.DataType = type;
    p.ParamType = pt;
    // The reference returned points into items_ and becomes invalid when a later Add or Rebuild
    // reallocates the vector.
    items_.push_back(p);
    return items_.back();
}

void TParams::Rebuild(const QStringList& names)
{
    // Builds the new list in the order of names, copying old entries matched by name regardless of
    // case; params absent from names are dropped, and new ones start untyped, as input and null.
    std::vector<TParam> next;
    for (const QString& n : names) {
        TParam* old = FindParam(n);
        if (old)
            next.push_back(*old);
        else {
            TParam p;
            p.Name = n;
            next.push_back(p);
        }
    }
    items_ = std::move(next);
}

namespace {
bool HasZone(const TCell& c)
{
    pgtext::TPgInstant at;
    int zone = pgtext::kNoZone;
    // True only when the encoded text reads as an instant and carries an explicit zone offset;
    // text that does not parse counts as having no zone.
    return pgtext::ReadInstant(c.Ref(), at, &zone) && zone != pgtext::kNoZone;
}
}  // namespace

TPgParamValue TParam::Encode() const
{
    TPgParamValue v;
    if (IsNull())
        return v;
    // Only the form of the text follows the value's runtime type; the oid switch below reads the
    // declared DataType, so an untyped QVariant(5) is written as a Largeint but still sent with
    // oid 0.
    TFieldType type = DataType;
    if (type == ftUnknown || IsTextType(type)) {
        // Texts and untyped values: the server infers the type from the
        // context; a value that is not text goes in its own type's form.
        switch (value_.typeId()) {
        case QMetaType::Bool: type = ftBoolean; break;
        case QMetaType::Double:
        case QMetaType::Float: type = ftFloat; break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong: type = ftLargeint; break;
        case QMetaType::QDate: type = ftDate; break;
        case QMetaType::QTime: type = ftTime; break;
        case QMetaType::QDateTime: type = ftDateTime; break;
        // Strings and any other variant types are written as wide memo text.
        default: type = ftWideMemo; break;
        }
    }
    TCell cell;
    try {
        cell = EncodeFieldValue(type, value_);
    } catch (const EConvertError& e) {
        // The conversion error is raised again with the parameter's name added, so the message
        // says which value failed; no value is returned.
        throw EConvertError(QStringLiteral("%1 (parameter '%2')").arg(e.Message(), Name));
    }
    v.isNull = false;
    v.text = cell.data;
    switch (DataType) {
    case ftDate: v.typeOid = pgoid::kDate; break;
    // A time stamp or time given with its zone offset goes with its zone.
    case ftDateTime:
    case ftTimeStamp: v.typeOid = HasZone(cell) ? pgoid::kTimestamptz : pgoid::kTimestamp; break;
    case ftTime: v.typeOid = HasZone(cell) ? pgoid::kTimetz : pgoid::kTime; break;
    case ftBoolean: v.typeOid = pgoid::kBool; break;
    // numeric converts implicitly to real and double precision, while
    // double precision does not convert to numeric.
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd: v.typeOid = pgoid::kNumeric; break;
    case ftSmallint:
    case ftInteger:
    case ftLargeint:
    case ftWord:
    case ftAutoInc: {
        // The narrowest type that holds the value: smaller integer types
        // convert implicitly to the wider ones, never the other way round.
        const qint64 n = cell.data.toLongLong();
        // ftSmallint 40000 goes as int4, ftInteger 3000000000 as int8 and ftLargeint 7 as int4;
        // only a declared Smallint can go as int2.
        if (DataType == ftSmallint && n >= INT16_MIN && n <= INT16_MAX)
            v.typeOid = pgoid::kInt2;
        else
            v.typeOid = n >= INT32_MIN && n <= INT32_MAX ? pgoid::kInt4 : pgoid::kInt8;
        break;
    }
    // Other declared types, texts included, keep oid 0, and the server infers their type.
    default: break;
    }
    return v;
}

// ---------------------------------------------------------------- tables read

namespace {
// A token of a statement: a name (dotted and quoted parts joined, `text`
// lower-cased, `raw` as written), a literal ("'lit'"), or one character.
struct Tok {
    QString text;
    QString raw;
    // Parenthesis depth: an opening parenthesis and its closing one both carry the depth inside
    // them.
    int depth;
    // Set only for names, which lets SqlFirstTableRead tell a table apart from punctuation or a
    // literal.
    bool name = false;
};
std::vector<Tok> Tokens(const QString& sql)
{
    std::vector<Tok> out;
    const int n = int(sql.size());
    int depth = 0;
    // Inside a name, $ and . continue it, so public.orders and a$b are single tokens.
    auto nameChar = [&](int i) {
        return sql[i].isLetterOrNumber() || sql[i] == QLatin1Char('_') || sql[i] == QLatin1Char('$') || sql[i] == QLatin1Char('.');
    };
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'')) {
            // The contents of a literal are dropped; only its position matters.
            out.push_back({QStringLiteral("'lit'"), QString(), depth});
            i = SqlQuotedEnd(sql, i) + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            const int j = sql.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int j = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('"')) {
            const int start = i;
            while (i < n) {
                // A quoted part is joined to its neighbours, so public."My Table" is one token.
                if (sql[i] == QLatin1Char('"'))
                    i = SqlQuotedEnd(sql, i) + 1;
                else if (nameChar(i))
                    ++i;
                else
                    break;
            }
            const QString raw = sql.mid(start, i - start);
            // Lower-cased so that keyword tests need no case folding.
            out.push_back({raw.toLower(), raw, depth, true});
        } else {
            if (c == QLatin1Char('('))
                ++depth;
            out.push_back({QString(c), QString(c), depth});
            if (c == QLatin1Char(')'))
                --depth;
            ++i;
        }
    }
    return out;
}
}  // namespace

bool SqlReadsSeveralTables(const QString& sql)
{
    static const QStringList stops = {QStringLiteral("where"), QStringLiteral("group"), QStringLiteral("order"),
                                      QStringLiteral("limit"), QStringLiteral("having"), QStringLiteral("window"),
                                      QStringLiteral("union"), QStringLiteral("intersect"), QStringLiteral("except"),
                                      QStringLiteral("for"), QStringLiteral("offset"), QStringLiteral("fetch"),
                                      QStringLiteral(";")};
    const auto toks = Tokens(sql);
    bool inFrom = false;
    int fromDepth = 0;
    for (const Tok& t : toks) {
        if (!inFrom) {
            // Only the first from met, at any depth, is examined, and its depth fixes the level at
            // which the clause is read.
            if (t.text == QLatin1String("from")) {
                inFrom = true;
                fromDepth = t.depth;
            }
            continue;
        }
        // A token at lower depth means the enclosing parenthesis closed, and a clause keyword at
        // the same depth ends FROM: select * from a where b in (select 1) stops at where.
        if (t.depth < fromDepth || (t.depth == fromDepth && stops.contains(t.text)))
            break;
        // select * from a, b and select * from a join b both give true, at the comma or at join.
        if (t.depth == fromDepth && (t.text == QLatin1String(",") || t.text == QLatin1String("join")))
            return true;
        if (t.depth > fromDepth && t.text == QLatin1String("select"))
            return true;  // a subquery in FROM
    }
    return false;
}

QString SqlFirstTableRead(const QString& sql)
{
    const auto toks = Tokens(sql);
    for (size_t i = 0; i < toks.size(); ++i) {
        // Only a from outside all parentheses counts, so one inside a subquery in the select list
        // is passed over.
        if (toks[i].depth != 0 || toks[i].text != QLatin1String("from"))
            continue;
        size_t t = i + 1;
        // ONLY before a table name is skipped: from only public.t gives public.t.
        if (t < toks.size() && toks[t].text == QLatin1String("only"))
            ++t;
        // A following parenthesis marks a function call such as from generate_series(1, 3), which
        // gives empty text, as does a literal or punctuation.
        if (t >= toks.size() || !toks[t].name || (t + 1 < toks.size() && toks[t + 1].text == QLatin1String("(")))
            return {};
        return toks[t].raw;
    }
    return {};
}
