// Filter expressions of a dataset: the filter text is parsed once into a
// small tree, then evaluated against each row's raw cells.
//
// Language (keywords case-insensitive):
//   expr       := term { or term }
//   term       := factor { and factor }
//   factor     := not factor | ( expr ) | comparison
//   comparison := Column op Literal | Column like 'pattern'
//   op         := = | <> | < | > | <= | >=
//   Literal    := 'quoted text' ('' is a quote) | number | True | False | Null
//
// Column names match case-insensitively. `C = Null` tests for null and
// `C <> Null` for not null; every other comparison with a null cell is false.
// In `like`, "%" matches any run of characters and "_" exactly one; on a
// column that is not text it matches the cell's text form.
//
// Text compares byte-wise (UTF-8 order); under foCaseInsensitive comparisons
// and `like` ignore case through full Unicode case folding (casefold.h). Without
// foNoPartialCompare, a quoted text ending in "*" compared with = (or <>) on a
// text column is a prefix test. Numbers compare as double, Booleans with
// True/False (also quoted, any case). Date and time texts are read with
// FormatSettings() (short date, optionally a blank and the long time), ISO
// "yyyy-MM-dd" as fallback; a date-only text compared with a date-time column
// stands for the whole day.
//
// Cells arrive in PostgreSQL's text output format (DateStyle ISO) and are
// read as pgtext reads them: BC dates are the dates they name, 'infinity'
// lies after every date and '-infinity' before.
#pragma once

#include "platform/data/dbcommon.h"
#include "platform/data/filterlexer.h"

#include <QString>
#include <memory>
#include <vector>

// One column the filter can name; its index in the vector is the column index
// that IFilterRecord::Cell receives.
struct TFilterColumn {
    QString name;
    TFieldType type;
};

// The row being filtered.
class IFilterRecord {
public:
    virtual ~IFilterRecord() = default;
    virtual TCellRef Cell(int column) const = 0;
};

class TLikePattern;

class TFilterExpression {
public:
    // Parses the text against the columns. A text of blanks only gives an
    // expression that accepts every row. Raises EFilterError naming the
    // character position when the text does not parse, and "Field 'x' not
    // found" for an unknown column. Reads FormatSettings() for date texts.
    static std::unique_ptr<TFilterExpression> Parse(const QString& text, const std::vector<TFilterColumn>& columns,
                                                    TFilterOptions options);

    ~TFilterExpression();
    TFilterExpression(const TFilterExpression&) = delete;
    TFilterExpression& operator=(const TFilterExpression&) = delete;

    // Whether the row passes. Safe to call from several threads at once.
    bool Evaluate(const IFilterRecord& record) const;

    // Whether every row this expression accepts, `wider` accepts too, for
    // the case of typing on in a filter box: both are one `like` on the same
    // column, the same options, and this pattern is the other's prefix or
    // "%...%" text grown. False when that is not known.
    bool Narrows(const TFilterExpression& wider) const;

    // When the whole expression is one text match on one column (what the
    // filter dialog writes), that match: a row passes when its cell is not
    // null and the pattern matches it (does not match it, when negate).
    // Lets a caller match many rows without a record per row.
    struct TSoleMatch {
        int column;
        const TLikePattern* pattern;
        bool negate;
        bool Accepts(const TCellRef& cell) const;
    };
    bool SoleMatch(TSoleMatch& match) const;

    const QString& Text() const { return text_; }
    // The columns the text names, in the order first named.
    const std::vector<int>& Columns() const { return columns_; }
    TFilterOptions Options() const { return options_; }

    struct Node;

private:
    TFilterExpression(QString text, TFilterOptions options, std::unique_ptr<Node> root);

    QString text_;
    TFilterOptions options_;
    std::unique_ptr<Node> root_;  // null: accepts every row
    std::vector<int> columns_;
};
