/*
 * Compiles a filter text into a tree of nodes that is evaluated record by record. The Parser takes
 * tokens from filterexpr::Tokenize and descends recursively: or over and, and over not, not over a
 * primary that is either a parenthesised expression or a comparison. Each comparison resolves the
 * field name, ignoring case, against the column list. It picks a node class by the column's kind
 * and parses the literal once, so Eval only has to read the cell. TFilterExpression keeps the root
 * (null passes every record) and the columns used. SoleMatch and Narrows look only at a root that
 * is itself a single MatchNode.
 */
#include "platform/data/filterexpr.h"

#include "platform/data/filterlexer.h"
#include "platform/data/likematch.h"
#include "platform/data/pgtext.h"
#include "platform/rtl/dateutils.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace {

using uchar8 = unsigned char;
using filterexpr::Tok;
using filterexpr::Token;

// ---------------------------------------------------------------------------
// Column kinds

enum class Kind { Text, Number, Boolean, Date, DateTime, Time };

// The kind decides both how the literal is parsed and which node compares it.
Kind KindOf(TFieldType t)
{
    switch (t) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
    case ftLargeint:
    case ftFMTBcd:
        return Kind::Number;
    case ftBoolean:
        return Kind::Boolean;
    case ftDate:
        return Kind::Date;
    case ftDateTime:
    case ftTimeStamp:
        return Kind::DateTime;
    case ftTime:
        return Kind::Time;
    default:
        return Kind::Text;  // strings, memos, GUIDs and raw bytes compare as text
    }
}

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// `cmp` is negative when the cell sorts below the literal, zero when they are equal and positive
// when it sorts above.
bool Holds(Op op, int cmp)
{
    switch (op) {
    case Op::Eq:
        return cmp == 0;
    case Op::Ne:
        return cmp != 0;
    case Op::Lt:
        return cmp < 0;
    case Op::Gt:
        return cmp > 0;
    case Op::Le:
        return cmp <= 0;
    case Op::Ge:
        return cmp >= 0;
    }
    // This return is reached only if `op` holds a value outside the enumerators.
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Expression tree

struct TFilterExpression::Node {
    virtual ~Node() = default;
    virtual bool Eval(const IFilterRecord& rec) const = 0;
};

namespace {

using Node = TFilterExpression::Node;
using NodePtr = std::unique_ptr<Node>;

// "and" and "or" chains are flat, so a long chain does not nest deeply.
struct AndNode final : Node {
    // Items are evaluated in order, and the first false one ends the evaluation.
    std::vector<NodePtr> items;
    bool Eval(const IFilterRecord& rec) const override
    {
        for (const NodePtr& n : items)
            if (!n->Eval(rec))
                return false;
        return true;
    }
};

struct OrNode final : Node {
    // The first true item ends the evaluation.
    std::vector<NodePtr> items;
    bool Eval(const IFilterRecord& rec) const override
    {
        for (const NodePtr& n : items)
            if (n->Eval(rec))
                return true;
        return false;
    }
};

struct NotNode final : Node {
    NodePtr a;
    bool Eval(const IFilterRecord& rec) const override { return !a->Eval(rec); }
};

// This is the only node that tests for null. Every other node fails on a null cell, so `x <> 'a'`
// leaves out rows where x is null.
struct NullTestNode final : Node {
    int column;
    bool wantNull;
    bool Eval(const IFilterRecord& rec) const override { return rec.Cell(column).isNull == wantNull; }
};

// When a cell has no data, a pointer to a static zero byte is returned, so the matchers always get
// a valid address.
inline const uchar8* Bytes(const TCellRef& c)
{
    static const uchar8 kNoBytes[1] = {0};
    return c.data ? reinterpret_cast<const uchar8*>(c.data) : kNoBytes;  // an empty cell may come without data
}
inline size_t Len(const TCellRef& c)
{
    // A negative length, or missing data, counts as 0 bytes.
    return c.len > 0 && c.data ? size_t(c.len) : 0;
}

// `like`, and = / <> on text: the pattern against the cell's bytes.
struct MatchNode final : Node {
    int column;
    bool negate;  // <> : non-null cells that do not match
    TLikePattern pattern;

    MatchNode(int c, bool n, TLikePattern p) : column(c), negate(n), pattern(std::move(p)) {}
    // Delegates to Sole(), so evaluating the tree and a caller's SoleMatch accept exactly the same
    // cells.
    bool Eval(const IFilterRecord& rec) const override { return Sole().Accepts(rec.Cell(column)); }
    TFilterExpression::TSoleMatch Sole() const { return {column, &pattern, negate}; }
};

// < > <= >= on text.
struct TextOrderNode final : Node {
    int column;
    Op op;
    TTextOrder value;

    TextOrderNode(int c, Op o, TTextOrder v) : column(c), op(o), value(std::move(v)) {}
    bool Eval(const IFilterRecord& rec) const override
    {
        const TCellRef c = rec.Cell(column);
        // A null cell fails every ordering comparison.
        return !c.isNull && Holds(op, value.Compare(Bytes(c), Len(c)));
    }
};

struct NumberNode final : Node {
    int column;
    Op op;
    double value;

    bool Eval(const IFilterRecord& rec) const override
    {
        const TCellRef c = rec.Cell(column);
        double v;
        // A cell that does not parse as a number fails every operator, <> included.
        if (c.isNull || !pgtext::ParseNumber(c.data, Len(c), v))
            return false;
        // NaN sorts above every number and equals itself, as on the server.
        int cmp;
        // With a cell reading NaN and a literal of 5, cmp is 1, so > holds and = fails. When both
        // are NaN, cmp is 0.
        if (std::isnan(v) || std::isnan(value))
            cmp = std::isnan(v) == std::isnan(value) ? 0 : std::isnan(v) ? 1 : -1;
        else
            cmp = v < value ? -1 : v > value ? 1 : 0;
        return Holds(op, cmp);
    }
};

struct BooleanNode final : Node {
    int column;
    Op op;
    bool value;

    bool Eval(const IFilterRecord& rec) const override
    {
        const TCellRef c = rec.Cell(column);
        // Only a one-byte 't' or 'f' is accepted; any other cell fails.
        if (c.isNull || Len(c) != 1 || (c.data[0] != 't' && c.data[0] != 'f'))
            return false;
        const int v = c.data[0] == 't' ? 1 : 0;
        // The difference gives the sign: a true cell against False gives 1, so `flag > False`
        // keeps the true rows.
        return Holds(op, v - int(value));
    }
};

// Dates, date-times and times as microseconds; the value stands for the
// span [lo, hi): one instant (hi = lo + 1) or a whole day.
struct TemporalNode final : Node {
    int column;
    Op op;
    pgtext::TPgInstant lo, hi;

    bool Eval(const IFilterRecord& rec) const override
    {
        pgtext::TPgInstant v;
        // A cell that ReadInstant cannot read fails every operator.
        if (!pgtext::ReadInstant(rec.Cell(column), v))
            return false;
        switch (op) {
        case Op::Eq:
            // For a date alone at day d, the span is lo = {d,0} and hi = {d+1,0}. A value at d
            // 15:30 passes =. For > it would need v >= {d+1,0}, so the whole day d is left out.
            // For <= the whole day d is kept.
            return v >= lo && v < hi;
        case Op::Ne:
            return v < lo || v >= hi;
        case Op::Lt:
            return v < lo;
        case Op::Ge:
            return v >= lo;
        case Op::Gt:
            return v >= hi;
        case Op::Le:
            return v < hi;
        }
        return false;
    }
};

// ---------------------------------------------------------------------------
// Parser

class Parser {
public:
    Parser(const QString& text, const std::vector<TFilterColumn>& columns, TFilterOptions options)
        : text_(text), columns_(columns), options_(options)
    {
    }

    // After the top-level or-chain, any token left over is an error. For example, "a = 1 b" fails
    // at b.
    NodePtr Run()
    {
        tokens_ = filterexpr::Tokenize(text_);
        if (tokens_.size() == 1)
            return nullptr;  // blank text: every row passes
        NodePtr root = ParseOr();
        if (Cur().kind != Tok::End)
            Fail(Cur().pos, QStringLiteral("unexpected %1 after the end of the expression").arg(Describe(Cur())));
        return root;
    }

    // The columns the text names, in the order first named.
    std::vector<int> TakeUsedColumns() { return std::move(used_); }

private:
    // Converts a token's index in the text into the character position used in messages.
    int CharPos(qsizetype index) const { return filterexpr::CharPos(text_, index); }
    [[noreturn]] void Fail(qsizetype index, const QString& what) const { filterexpr::Fail(text_, index, what); }

    static QString Describe(const Token& t)
    {
        switch (t.kind) {
        case Tok::End:
            return QStringLiteral("end of text");
        case Tok::String:
            return QStringLiteral("quoted text");
        default:
            return QLatin1Char('\'') + t.text + QLatin1Char('\'');
        }
    }

    const Token& Cur() const { return tokens_[cur_]; }
    // The index never moves past the last token, the End token. Taking at the end keeps returning
    // End, so the callers need no bounds checks.
    const Token& Take() { return tokens_[cur_ < tokens_.size() - 1 ? cur_++ : cur_]; }

    // `and` binds tighter than `or`: "a=1 or b=2 and c=3" gives Or[a=1, And[b=2, c=3]]. A single
    // operand is returned without a wrapper, so a lone comparison stays the root.
    NodePtr ParseOr()
    {
        NodePtr first = ParseAnd();
        if (Cur().kind != Tok::Or)
            return first;
        auto n = std::make_unique<OrNode>();
        n->items.push_back(std::move(first));
        while (Cur().kind == Tok::Or) {
            Take();
            n->items.push_back(ParseAnd());
        }
        return n;
    }

    NodePtr ParseAnd()
    {
        NodePtr first = ParseNot();
        if (Cur().kind != Tok::And)
            return first;
        auto n = std::make_unique<AndNode>();
        n->items.push_back(std::move(first));
        while (Cur().kind == Tok::And) {
            Take();
            n->items.push_back(ParseNot());
        }
        return n;
    }

    // A chain of `not` counts toward the same depth limit as parentheses, since each one recurses.
    NodePtr ParseNot()
    {
        if (Cur().kind == Tok::Not) {
            Take();
            // The limit of kMaxDepth levels bounds the recursion that a long run of `not` or `(`
            // would cause.
            if (++depth_ > kMaxDepth)
                Fail(Cur().pos, QStringLiteral("the expression is nested too deeply"));
            auto n = std::make_unique<NotNode>();
            n->a = ParseNot();
            --depth_;
            return n;
        }
        return ParsePrimary();
    }

    // A parenthesised expression returns its inner node directly. "(name like 'a%')" therefore
    // still yields a MatchNode root.
    NodePtr ParsePrimary()
    {
        const Token& t = Cur();
        if (t.kind == Tok::LParen) {
            const qsizetype open = t.pos;
            Take();
            if (++depth_ > kMaxDepth)
                Fail(open, QStringLiteral("the expression is nested too deeply"));
            NodePtr inner = ParseOr();
            --depth_;
            if (Cur().kind != Tok::RParen)
                Fail(Cur().pos, QStringLiteral("expected ')' to close the '(' at position %1, found %2")
                                    .arg(CharPos(open))
                                    .arg(Describe(Cur())));
            Take();
            return inner;
        }
        if (t.kind != Tok::Ident)
            Fail(t.pos, QStringLiteral("expected a field name, found %1").arg(Describe(t)));
        return ParseComparison();
    }

    // The first column whose name matches, ignoring case, wins. Each column is recorded once, at
    // its first use. An unknown name raises EFilterError with the character position.
    int FindColumn(const Token& t)
    {
        for (size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i].name.compare(t.text, Qt::CaseInsensitive) == 0) {
                if (std::find(used_.begin(), used_.end(), int(i)) == used_.end())
                    used_.push_back(int(i));
                return int(i);
            }
        throw EFilterError(QStringLiteral("Field '%1' not found").arg(t.text), CharPos(t.pos));
    }

    NodePtr ParseComparison()
    {
        const Token field = Take();
        const int column = FindColumn(field);
        const TFilterColumn& col = columns_[size_t(column)];
        const Kind kind = KindOf(col.type);
        const bool fold = (options_ & foCaseInsensitive) != 0;

        const Token opTok = Take();
        // The pattern must be quoted text. It folds case under foCaseInsensitive and is never
        // negated.
        if (opTok.kind == Tok::Like) {
            const Token pat = Take();
            if (pat.kind != Tok::String)
                Fail(pat.pos, QStringLiteral("expected a quoted pattern after 'like', found %1").arg(Describe(pat)));
            return std::make_unique<MatchNode>(column, false, TLikePattern::Like(pat.text, fold));
        }
        Op op;
        switch (opTok.kind) {
        case Tok::Eq:
            op = Op::Eq;
            break;
        case Tok::Ne:
            op = Op::Ne;
            break;
        case Tok::Lt:
            op = Op::Lt;
            break;
        case Tok::Gt:
            op = Op::Gt;
            break;
        case Tok::Le:
            op = Op::Le;
            break;
        case Tok::Ge:
            op = Op::Ge;
            break;
        default:
            // Fail does not return, so `op` is always set after this switch.
            Fail(opTok.pos, QStringLiteral("expected a comparison operator or 'like' after '%1', found %2")
                                .arg(field.text, Describe(opTok)));
        }

        const Token lit = Take();
        switch (lit.kind) {
        case Tok::Null: {
            // Null only goes with = or <>. For `x < null`, the error points at the operator.
            if (op != Op::Eq && op != Op::Ne)
                Fail(opTok.pos, QStringLiteral("Null can only be compared with = or <>"));
            auto n = std::make_unique<NullTestNode>();
            n->column = column;
            n->wantNull = op == Op::Eq;
            return n;
        }
        case Tok::String:
        case Tok::Number:
        case Tok::True:
        case Tok::False:
            break;
        default:
            Fail(lit.pos, QStringLiteral("expected a value after '%1', found %2").arg(opTok.text, Describe(lit)));
        }

        switch (kind) {
        case Kind::Text:
            return TextComparison(column, op, lit, fold);
        case Kind::Number:
            return NumberComparison(column, col, op, lit);
        case Kind::Boolean:
            return BooleanComparison(column, col, op, lit);
        case Kind::Date:
        case Kind::DateTime:
        case Kind::Time:
            return TemporalComparison(column, col, kind, op, lit);
        }
        // Reached only if `kind` holds a value outside the enumerators.
        Fail(lit.pos, QStringLiteral("unsupported comparison"));
    }

    NodePtr TextComparison(int column, Op op, const Token& lit, bool fold)
    {
        // True and False are refused. A number literal is compared as its text.
        if (lit.kind == Tok::True || lit.kind == Tok::False)
            Fail(lit.pos, QStringLiteral("a text field cannot be compared with %1").arg(lit.text));
        QString value = lit.text;
        if (op == Op::Eq || op == Op::Ne) {
            // With partial compare allowed, a quoted value ending in '*' becomes a prefix match:
            // name = 'Ab*' keeps names starting with "Ab". Under foNoPartialCompare the '*' stays
            // a literal character. A number literal never becomes a prefix.
            const bool prefix = lit.kind == Tok::String && !(options_ & foNoPartialCompare) &&
                                value.endsWith(QLatin1Char('*'));
            if (prefix)
                value.chop(1);
            return std::make_unique<MatchNode>(column, op == Op::Ne, TLikePattern::Equals(value, fold, prefix));
        }
        // Ordering comparisons use TTextOrder, folding case under the same option as the match
        // nodes.
        return std::make_unique<TextOrderNode>(column, op, TTextOrder(value, fold));
    }

    NodePtr NumberComparison(int column, const TFilterColumn& col, Op op, const Token& lit)
    {
        if (lit.kind == Tok::True || lit.kind == Tok::False)
            Fail(lit.pos, QStringLiteral("the number field '%1' cannot be compared with %2").arg(col.name, lit.text));
        const QByteArray s = lit.text.trimmed().toUtf8();
        double v;
        // The literal goes through the same ParseNumber as the cells, so a quoted value such as
        // price = '12.5' is accepted too.
        if (!pgtext::ParseNumber(s.constData(), size_t(s.size()), v))
            Fail(lit.pos, QStringLiteral("'%1' is not a valid number for field '%2'").arg(lit.text, col.name));
        auto n = std::make_unique<NumberNode>();
        n->column = column;
        n->op = op;
        n->value = v;
        return n;
    }

    NodePtr BooleanComparison(int column, const TFilterColumn& col, Op op, const Token& lit)
    {
        bool v;
        // Accepts the True and False tokens, or quoted 'true' and 'false' in any case with blanks
        // trimmed. Numbers are refused.
        if (lit.kind == Tok::True) {
            v = true;
        } else if (lit.kind == Tok::False) {
            v = false;
        } else if (lit.kind == Tok::String && lit.text.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
            v = true;
        } else if (lit.kind == Tok::String &&
                   lit.text.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
            v = false;
        } else {
            Fail(lit.pos, QStringLiteral("the Boolean field '%1' can only be compared with True or False").arg(col.name));
        }
        auto n = std::make_unique<BooleanNode>();
        n->column = column;
        n->op = op;
        n->value = v;
        return n;
    }

    // Fixes a two-digit year read as 19yy to the century within fifty years
    // of today.
    static QDate FixTwoDigitYear(const QDate& d, const QString& format)
    {
        // Only a format with "yy" but without "yyyy" is changed. The pivot minus its remainder mod
        // 100 gives the pivot's century; the two digits are added to it, and a result below the
        // pivot moves up a century. Years therefore land in [pivot, pivot + 100).
        if (!d.isValid() || format.contains(QLatin1String("yyyy")) || !format.contains(QLatin1String("yy")))
            return d;
        const int pivot = QDate::currentDate().year() - 50;
        int year = pivot - pivot % 100 + d.year() % 100;
        if (year < pivot)
            year += 100;
        return QDate(year, d.month(), d.day());
    }

    static QDate ReadDate(const QString& s, const QString& format)
    {
        if (format.isEmpty())
            return {};
        return FixTwoDigitYear(QDate::fromString(s, format), format);
    }

    static QTime ReadTimeText(const QString& s)
    {
        // The formats are tried in order, the locale's long time format first. An empty format is
        // skipped.
        const QString formats[] = {FormatSettings().LongTimeFormat, QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm"),
                                   QStringLiteral("HH:mm:ss.zzz")};
        for (const QString& f : formats) {
            if (f.isEmpty())
                continue;
            const QTime t = QTime::fromString(s, f);
            if (t.isValid())
                return t;
        }
        return {};
    }

    // A date text, optionally followed by a blank and a time.
    static bool ReadDateTimeText(const QString& text, QDate& date, QTime& time, bool& hasTime)
    {
        const QString s = text.trimmed();
        // The whole text is tried as a date alone first, in the short date format and then in ISO
        // form.
        const QString formats[] = {FormatSettings().ShortDateFormat, QStringLiteral("yyyy-MM-dd")};
        for (const QString& f : formats) {
            date = ReadDate(s, f);
            if (date.isValid()) {
                hasTime = false;
                return true;
            }
        }
        // The date format may hold blanks itself: try every blank as the split.
        for (qsizetype i = s.indexOf(QLatin1Char(' ')); i > 0; i = s.indexOf(QLatin1Char(' '), i + 1)) {
            const QString timePart = s.mid(i + 1).trimmed();
            for (const QString& f : formats) {
                date = ReadDate(s.left(i).trimmed(), f);
                if (!date.isValid())
                    continue;
                // When the time part does not read, the next format is tried on the same split,
                // then the next blank.
                time = ReadTimeText(timePart);
                if (time.isValid()) {
                    hasTime = true;
                    return true;
                }
            }
        }
        return false;
    }

    NodePtr TemporalComparison(int column, const TFilterColumn& col, Kind kind, Op op, const Token& lit)
    {
        // Temporal columns only take quoted text; numbers, True and False are refused.
        if (lit.kind != Tok::String)
            Fail(lit.pos, QStringLiteral("the field '%1' must be compared with a quoted %2 text")
                              .arg(col.name, kind == Kind::Time ? QStringLiteral("time") : QStringLiteral("date")));
        auto n = std::make_unique<TemporalNode>();
        n->column = column;
        n->op = op;
        if (kind == Kind::Time) {
            const QTime t = ReadTimeText(lit.text.trimmed());
            if (!t.isValid())
                Fail(lit.pos, QStringLiteral("'%1' is not a valid time (expected %2)")
                                  .arg(lit.text, FormatSettings().LongTimeFormat));
            // A time becomes one instant, [lo, lo + 1) in microseconds, built from whole
            // milliseconds.
            n->lo = {0, int64_t(t.msecsSinceStartOfDay()) * 1000};
            n->hi = {0, n->lo.micros + 1};
            return n;
        }
        QDate d;
        QTime t;
        bool hasTime = false;
        if (!ReadDateTimeText(lit.text, d, t, hasTime))
            Fail(lit.pos, QStringLiteral("'%1' is not a valid date (expected %2)")
                              .arg(lit.text, FormatSettings().ShortDateFormat));
        const int64_t day = pgtext::DayNumber(d);
        if (hasTime) {
            // A date with a time stands for that one instant.
            n->lo = {day, int64_t(t.msecsSinceStartOfDay()) * 1000};
            n->hi = {day, n->lo.micros + 1};
        } else {
            n->lo = {day, 0};  // a date alone stands for the whole day
            n->hi = {day + 1, 0};
        }
        return n;
    }

    static constexpr int kMaxDepth = 200;

    // Both are references to Parse's arguments. The parser lives only inside Parse, so they stay
    // valid.
    const QString& text_;
    const std::vector<TFilterColumn>& columns_;
    TFilterOptions options_;
    std::vector<Token> tokens_;
    size_t cur_ = 0;
    int depth_ = 0;
    std::vector<int> used_;
};

}  // namespace

TFilterExpression::TFilterExpression(QString text, TFilterOptions options, std::unique_ptr<Node> root)
    : text_(std::move(text)), options_(options), root_(std::move(root))
{
}

TFilterExpression::~TFilterExpression() = default;

// Parse errors raise before an expression is built. The used columns are handed over in first-use
// order.
std::unique_ptr<TFilterExpression> TFilterExpression::Parse(const QString& text, const std::vector<TFilterColumn>& columns,
                                                            TFilterOptions options)
{
    Parser parser(text, columns, options);
    NodePtr root = parser.Run();
    std::unique_ptr<TFilterExpression> e(new TFilterExpression(text, options, std::move(root)));
    e->columns_ = parser.TakeUsedColumns();
    return e;
}

bool TFilterExpression::Evaluate(const IFilterRecord& record) const
{
    // A null root, from blank text, passes every record.
    return !root_ || root_->Eval(record);
}

bool TFilterExpression::SoleMatch(TSoleMatch& match) const
{
    // Succeeds only when the root itself is a MatchNode (a `like`, or = / <> on text). A match
    // inside and, or or not does not count. The returned pattern points into this expression and
    // is valid only while the expression lives.
    const auto* node = dynamic_cast<const MatchNode*>(root_.get());
    if (!node)
        return false;
    match = node->Sole();
    return true;
}

bool TFilterExpression::TSoleMatch::Accepts(const TCellRef& c) const
{
    // A null cell is never accepted, even when negated, so `name <> 'x'` leaves out null names.
    return !c.isNull && pattern->Matches(Bytes(c), Len(c)) != negate;
}

bool TFilterExpression::Narrows(const TFilterExpression& wider) const
{
    const auto* mine = dynamic_cast<const MatchNode*>(root_.get());
    const auto* theirs = dynamic_cast<const MatchNode*>(wider.root_.get());
    // Requires both roots to be unnegated MatchNodes on the same column under the same options.
    // The rest is decided by TLikePattern::Narrows.
    return mine && theirs && options_ == wider.options_ && mine->column == theirs->column && !mine->negate &&
           !theirs->negate && mine->pattern.Narrows(theirs->pattern);
}
