// Mutation fuzzer for filter expressions, bounded in time and iterations.
//
//   fuzz_filterexpr [--seconds N] [--iterations N] [--seed N]
//
// Each round takes a valid filter text, mutates it (or builds one at random)
// and checks that parsing either gives an expression or raises EFilterError,
// and that evaluating it on random rows (well-formed cells, garbage bytes,
// NULLs; every cell an exact-size heap block with no terminating NUL) does not
// crash. A second check compares `like`, = and < on text columns with a plain
// reference matcher over Unicode code points, both with and without case
// folding, and `like` on cells that hold bytes which are not UTF-8 with a
// byte-level reference over the folded bytes. Exits 1 on the first finding
// and prints the text and the seed.
#include "platform/data/filterexpr.h"
#include "platform/rtl/casefold.h"
#include "platform/rtl/dateutils.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Each entry pairs a column name with its field type; Fill reads kColumns[i].type per cell, so a
// FuzzRow must have exactly kColumns.size() cells, and both reference checks rely on index 3 being
// the memo column "mesaj".
const std::vector<TFilterColumn> kColumns = {
    {QStringLiteral("data_log"), ftDateTime}, {QStringLiteral("aplic"), ftWideMemo},
    {QStringLiteral("tip_mesaj"), ftWideMemo}, {QStringLiteral("mesaj"), ftWideMemo},
    {QStringLiteral("activ"), ftBoolean},     {QStringLiteral("nr"), ftInteger},
    {QStringLiteral("suma"), ftFloat},        {QStringLiteral("zi"), ftDate},
    {QStringLiteral("ora"), ftTime},          {QStringLiteral("nume"), ftWideString},
    {QStringLiteral("marcaj"), ftTimeStamp},  {QStringLiteral("cod"), ftGuid},
};

// Start texts for Mutate; each is a whole filter, and a quote inside a literal is written doubled,
// as in 'O''B%'.
const char* const kSeeds[] = {
    "activ = True",
    "activ = False",
    "mesaj = Null",
    "not mesaj = Null",
    "aplic like 'ab%'",
    "aplic like 'O''B%'",
    "mesaj like '%eroare%'",
    "aplic like 'a_c%'",
    "aplic like 'ä%'",
    "aplic like 'ș%'",
    "mesaj like '%întrerupt%'",
    "mesaj like '%ŞABLON%'",
    "aplic like 'ța%'",
    "data_log = '23.06.2022'",
    "data_log = '23.06.2022 14:05:00'",
    "data_log >= '2022-06-23'",
    "zi < '23.06.2022'",
    "ora > '14:00:00'",
    "nr = 5",
    "nr > -3.5e2",
    "suma <> '1.5'",
    "aplic = 'ab*'",
    "nume < 'b' or nume >= 'x'",
    "activ = True or nr = 1 and nr = 2",
    "not (activ = True and nr = 5)",
    "((nr = 1) or ((nr = 2)))",
    "NOT aplic = Null AND nr = 5 OR mesaj LIKE 'x%'",
    "marcaj = '23.06.2022' and cod like '%ab%'",
    "aplic <> Null",
};

// Pieces that Mutate splices in: operators, keywords, wildcards, column names, dates in several
// layouts, letters with unusual case folding and a four-byte emoji.
const char* const kFragments[] = {
    " ",     "'",     "''",    "(",     ")",      "=",       "<>",        "<",         ">",     "<=",   ">=",
    " and ", " or ",  "not ",  " like ", "Null",   "True",    "False",     "%",         "_",     "*",    "-",
    ".",     "e",     "0",     "9",     "1e309",  "NaN",     "aplic",     "data_log",  "nr",    "ora",  "zi",
    "ä",     "Ș",     "ț",     "Ă",     "î",     "Â",     "ş",     "Ţ",     "ß",     "ﬁ",     "σ",      "Σ",       "😀",        "\t",        "#",     "\"",   "31.02.2022",
    "2022-06-23", "14:05:00", "23.06.2022", "12/31/99", "mesaj", "activ", "'%'",      "'_'",   "İ",    "ı",
};

// The main loop picks one date layout and one time layout each round, so date and time literals
// are parsed under changing settings.
const char* const kDateFormats[] = {"dd.MM.yyyy", "M/d/yy", "yyyy-MM-dd", "d MMM yyyy", "dd/MM/yyyy", ""};
const char* const kTimeFormats[] = {"HH:mm:ss", "h:mm:ss AP", "HH:mm", ""};

// Letters that fold in interesting ways, plus wildcards and a quote.
const char32_t kAlphabet[] = {U'a', U'A',    U'b',    U'B',    U's',    U'S',    U'i',    U'I',   U'k',
                              U'K', U'%',    U'_',    U'\'',   U' ', U'*',    U'ä',    U'Ä',    U'ß',   U'ẞ',
                              U'ș', U'Ș',    U'ş',    U'Ş',    U'ț',    U'Ț',    U'ţ',    U'Ţ',   U'ă',
                              U'Ă', U'â',    U'Â',    U'î',    U'Î',    U't',    U'T',    U'n',   U'N',
                              U'f', U'F',    U'l',    U'ﬀ',    U'ﬆ',    U'ŉ',    U'ẞ',    U'σ',    U'ς',    U'Σ',    U'ﬁ',    U'İ',   U'ı',
                              U'ſ', U'\u212A', U'µ',  U'Μ',    U'ΐ',    U'ᾳ',    U'ǅ',    U'😀',  U'\U00010400'};

// Seeded once in main; every random choice below draws from it through Pick and Chance, so a
// printed seed replays the same run.
std::mt19937_64 rng;

// Returns a value in [0, n); n of 0 gives 0, which avoids a modulo by zero, so Pick(s.size()) is
// usable on an empty string.
size_t Pick(size_t n)
{
    return n ? size_t(rng() % n) : 0;
}
// Chance(0) is never true and Chance(100) always is.
bool Chance(int percent)
{
    return int(rng() % 100) < percent;
}

// Encodes a single code point as UTF-8 through QString.
std::string Utf8(char32_t c)
{
    return QString::fromUcs4(&c, 1).toStdString();
}

// ---------------------------------------------------------------------------
// Texts

std::string Mutate(std::string s)
{
    // About 70% of rounds make one edit; the rest make two to four.
    const int steps = Chance(70) ? 1 : 2 + int(Pick(3));
    for (int k = 0; k < steps; ++k) {
        // at may equal s.size(), so an insert can land at the very end.
        const size_t at = Pick(s.size() + 1);
        switch (Pick(8)) {
        case 0:
            s.insert(at, kFragments[Pick(std::size(kFragments))]);
            break;
        case 1:
            // erase clamps the count to what is left, so a length up to 4 past the end only trims
            // the tail.
            if (!s.empty())
                s.erase(at < s.size() ? at : s.size() - 1, 1 + Pick(4));
            break;
        case 2:
            s.insert(at, 1, char(Pick(256)));  // any byte, also broken UTF-8
            break;
        case 3:
            if (!s.empty())
                s[Pick(s.size())] = char(32 + Pick(95));
            break;
        case 4: {
            const std::string other = kSeeds[Pick(std::size(kSeeds))];
            // Splices: keeps the head up to at and appends the tail of a random seed from a random
            // point, which joins two valid texts mid-token.
            s = s.substr(0, at) + other.substr(Pick(other.size() + 1));
            break;
        }
        case 5:
            if (!s.empty()) {
                const size_t from = Pick(s.size());
                // Copies one to eight bytes from elsewhere in s; substr clamps the length at the
                // end of s.
                s.insert(at, s.substr(from, 1 + Pick(8)));
            }
            break;
        case 6:
            // Truncates to a random length from 0 up to the whole text.
            s.resize(Pick(s.size() + 1));
            break;
        default:
            // Adds zero to three parentheses on each side independently, so unbalanced nesting is
            // common.
            s = std::string(Pick(4), '(') + s + std::string(Pick(4), ')');
            break;
        }
    }
    return s;
}

// Six equally likely kinds: Null, a boolean, an integer in [-1000, 999], a fixed date, a fixed
// time, or a quoted string.
std::string RandomLiteral()
{
    switch (Pick(6)) {
    case 0:
        return "Null";
    case 1:
        return Chance(50) ? "True" : "False";
    case 2:
        // Pick(2000) gives 0..1999, so subtracting 1000 yields -1000..999.
        return std::to_string(int(Pick(2000)) - 1000);
    case 3:
        return "'23.06.2022'";
    case 4:
        return "'14:05:00'";
    default: {
        std::string s = "'";
        for (size_t i = Pick(6); i > 0; --i) {
            const std::string c = Utf8(kAlphabet[Pick(std::size(kAlphabet))]);
            // Quotes inside the literal are doubled so the string stays well-formed.
            s += c == "'" ? "''" : c;
        }
        return s + "'";
    }
    }
}

// depth bounds the recursion; RandomExpr(3) nests at most three levels of and, or and not above a
// comparison.
std::string RandomExpr(int depth)
{
    // Only the left operand may be wrapped in parentheses, so mixed and/or chains without brackets
    // also test operator precedence.
    if (depth > 0 && Chance(40)) {
        const std::string a = RandomExpr(depth - 1);
        const std::string b = RandomExpr(depth - 1);
        return (Chance(50) ? "(" + a + ")" : a) + (Chance(50) ? " and " : " or ") + b;
    }
    if (depth > 0 && Chance(15))
        return "not " + RandomExpr(depth - 1);
    static const char* const ops[] = {" = ", " <> ", " < ", " > ", " <= ", " >= ", " like "};
    const TFilterColumn& c = kColumns[Pick(kColumns.size())];
    return c.name.toStdString() + ops[Pick(std::size(ops))] + RandomLiteral();
}

// ---------------------------------------------------------------------------
// Cells

std::string RandomCell(TFieldType type)
{
    // Well-formed values, out-of-range values and special words for several field types; the same
    // list is used whatever the column type.
    static const char* const samples[] = {
        "t",          "f",          "123",        "-5",          "1.5",         "-2e-05",
        "NaN",        "Infinity",   "-Infinity",  "2022-06-23",  "2022-06-23 14:05:00",
        "2022-06-23 14:05:00.123456", "0044-03-15 BC", "2022-06-23 00:00:00+03", "infinity", "-infinity",
        "14:05:00",   "24:00:00",   "",           "Straße",      "Țară: EROARE", "О'Брайен",
        "99999999-12-31", "2022-13-45", "2022-06-23 99:99:99", "1e309", "00000000-0000-0000-0000-000000000000",
    };
    std::string s;
    switch (Pick(4)) {
    case 0:
        s = samples[Pick(std::size(samples))];
        break;
    case 1:  // garbage bytes
        for (size_t i = Pick(40); i > 0; --i)
            s += char(Pick(256));
        break;
    case 2:  // text from the folding alphabet
        for (size_t i = Pick(70); i > 0; --i)
            s += Utf8(kAlphabet[Pick(std::size(kAlphabet))]);
        break;
    default:  // a well-formed value cut short or left whole
        // For date-time and timestamp columns the sample is replaced by a timestamp with a
        // fractional second, e.g. "2022-06-27 13:05:00.5"; either way resize then keeps a prefix
        // of random length.
        s = samples[Pick(std::size(samples))];
        if (type == ftDateTime || type == ftTimeStamp)
            s = "2022-06-2" + std::to_string(Pick(10)) + " 1" + std::to_string(Pick(10)) + ":05:00.5";
        s.resize(Pick(s.size() + 1));
        break;
    }
    return s;
}

// A row of owned cells that the filter engine reads through IFilterRecord; both checks and the
// main loop reuse one instance.
class FuzzRow : public IFilterRecord {
public:
    // All cells start as NULL with no data.
    explicit FuzzRow(size_t n) : cells_(n), lens_(n), null_(n, true) {}
    // About 15% of cells become NULL; the rest get a random value chosen with the column's type.
    void Fill()
    {
        for (size_t i = 0; i < cells_.size(); ++i) {
            if (Chance(15))
                SetNull(int(i));
            else
                Set(int(i), RandomCell(kColumns[i].type));
        }
    }
    // Exactly s.size() bytes, nothing after; an empty cell sometimes has no
    // data pointer at all.
    void Set(int column, const std::string& s)
    {
        const size_t c = size_t(column);
        // Half of the empty cells carry a null pointer with length 0; the other half point at a
        // one-byte block whose content is never set.
        if (s.empty() && Chance(50)) {
            cells_[c].reset();
        } else {
            // The block holds exactly the text bytes, with no room after them, so a read past the
            // length goes outside the allocation.
            cells_[c].reset(new char[s.empty() ? 1 : s.size()]);
            std::memcpy(cells_[c].get(), s.data(), s.size());
        }
        // The length is kept apart from the pointer, since nothing in the block marks its end.
        lens_[c] = int(s.size());
        null_[c] = false;
    }
    void SetNull(int column)
    {
        cells_[size_t(column)].reset();
        null_[size_t(column)] = true;
    }
    // A NULL cell returns a default TCellRef; otherwise the pointer and length as stored.
    TCellRef Cell(int column) const override
    {
        const size_t c = size_t(column);
        // at() throws std::out_of_range for a column past the row, which the main loop catches as
        // an unexpected exception.
        if (null_.at(c))
            return {};
        return {cells_[c].get(), lens_[c], false};
    }

private:
    // cells_, lens_ and null_ are parallel, indexed by column.
    std::vector<std::unique_ptr<char[]>> cells_;
    std::vector<int> lens_;
    std::vector<bool> null_;
};

// ---------------------------------------------------------------------------
// Reference matcher over code points

std::u32string Fold(const std::u32string& s)
{
    // Applies simple per-code-point folding, then full folding where the upper case expands: 'ß'
    // stays 'ß' simply, its upper case is "SS", so it becomes "ss"; 'ﬁ' becomes "fi" the same way.
    std::u32string out;
    for (char32_t c : s) {
        const char32_t simple = QChar::toCaseFolded(c);
        const QString upper = QString::fromUcs4(&simple, 1).toUpper();
        const QList<uint> up = upper.toUcs4();
        if (up.size() > 1) {
            for (uint u : upper.toCaseFolded().toUcs4())
                out += char32_t(u);
        } else {
            out += simple;
        }
    }
    return out;
}

// Decodes UTF-8 to code points through QString.
std::u32string Ucs4(const std::string& utf8)
{
    std::u32string out;
    for (uint u : QString::fromStdString(utf8).toUcs4())
        out += char32_t(u);
    return out;
}

// Encodes code points back to UTF-8.
std::string Utf8(const std::u32string& s)
{
    return QString::fromUcs4(s.data(), qsizetype(s.size())).toStdString();
}

// like over code points: "%" any run, "_" one.
bool RefLike(const std::u32string& p, const std::u32string& s)
{
    // Row i of the table says whether the first i pattern code points match the first j text code
    // points; only two rows are kept.
    std::vector<char> prev(s.size() + 1, 0), cur(s.size() + 1, 0);
    prev[0] = 1;
    for (size_t j = 1; j <= s.size(); ++j)
        prev[j] = 0;
    for (size_t i = 1; i <= p.size(); ++i) {
        const char32_t pc = p[i - 1];
        // Only a leading run of "%" can match the empty prefix of the text.
        cur[0] = pc == U'%' && prev[0];
        for (size_t j = 1; j <= s.size(); ++j) {
            // "%" either matches nothing (prev[j]) or swallows one more code point (cur[j-1]); for
            // p "a%" and s "ab", row 1 is {0,1,0} and row 2 is {0,1,1}, so the result is true.
            if (pc == U'%')
                cur[j] = prev[j] || cur[j - 1];
            else
                cur[j] = prev[j - 1] && (pc == U'_' || pc == s[j - 1]);
        }
        // After the swap prev holds the row just built, which is the one the loop and the return
        // read.
        std::swap(prev, cur);
    }
    return prev[s.size()];
}

// The length is uniform in 0..maxLen, and the letters may include "%", "_" and a quote.
std::u32string RandomText(size_t maxLen)
{
    std::u32string s;
    for (size_t i = Pick(maxLen + 1); i > 0; --i)
        s += kAlphabet[Pick(std::size(kAlphabet))];
    return s;
}

// The text without its wildcards.
std::u32string FoldFree(const std::u32string& s)
{
    std::u32string out;
    for (char32_t c : s)
        if (c != U'%' && c != U'_')
            out += c;
    return out;
}

// Builds a filter literal from code points, doubling each quote.
std::string Quote(const std::u32string& s)
{
    std::string q = "'";
    for (char32_t c : s)
        q += c == U'\'' ? std::string("''") : Utf8(c);
    return q + "'";
}

// `like` over bytes: "%" any run, every other byte literal.
bool RefLikeBytes(const std::string& p, const std::string& s)
{
    // The same table as RefLike, but on bytes and with no "_" case.
    std::vector<char> prev(s.size() + 1, 0), cur(s.size() + 1, 0);
    prev[0] = 1;
    for (char pc : p) {
        cur[0] = pc == '%' && prev[0];
        for (size_t j = 1; j <= s.size(); ++j)
            cur[j] = pc == '%' ? (prev[j] || cur[j - 1]) : (prev[j - 1] && pc == s[j - 1]);
        std::swap(prev, cur);
    }
    return prev[s.size()];
}

// Folds with the casefold library the engine itself uses, so the byte reference compares against
// its folding of the cell.
std::string FoldBytes(const std::string& s)
{
    std::string out;
    casefold::FoldUtf8(reinterpret_cast<const unsigned char*>(s.data()), s.size(), out);
    return out;
}

// `like` without "_" on a cell with bytes that are not UTF-8: the folding
// keeps such bytes as they are, and the pattern matches the folded bytes.
std::string CheckBrokenCell(FuzzRow& row)
{
    // Byte runs that are not valid UTF-8: lone lead bytes, a lone continuation byte, an encoded
    // surrogate, an overlong NUL and 0xFF.
    static const char* const broken[] = {"\xC8", "\x99", "\xE2\x84", "\xC3", "\xED\xA0\x80", "\xF0\x9F", "\xC0\x80", "\xFF"};
    std::u32string pat = RandomText(4);
    std::u32string lit;
    for (char32_t c : pat)
        if (c != U'_')
            lit += c;
    const int shape = int(Pick(3));
    // Three shapes: "%lit%", "lit%" and plain "lit"; a "%" taken from the alphabet inside lit also
    // acts as a wildcard.
    const std::u32string text = shape == 0 ? U"%" + lit + U"%" : shape == 1 ? lit + U"%" : lit;
    std::string cell;
    for (size_t i = Pick(30); i > 0; --i)
        cell += Chance(20) ? std::string(broken[Pick(std::size(broken))]) : Utf8(kAlphabet[Pick(std::size(kAlphabet))]);
    // Inserts lit in upper case in 40% of rounds, so a match can occur despite the broken bytes
    // around it.
    if (Chance(40) && !lit.empty())
        cell.insert(Pick(cell.size() + 1), QString::fromUcs4(lit.data(), qsizetype(lit.size())).toUpper().toStdString());
    std::string fp;
    for (char32_t c : text)
        fp += c == U'%' ? std::string("%") : FoldBytes(Utf8(std::u32string(1, c)));
    // The expected result comes from the folded pattern against the folded cell bytes; the filter
    // below is always parsed with foCaseInsensitive.
    const bool expected = RefLikeBytes(fp, FoldBytes(cell));
    row.Set(3, cell);
    const std::string filter = "mesaj like " + Quote(text);
    const auto e = TFilterExpression::Parse(QString::fromStdString(filter), kColumns, foCaseInsensitive);
    // Parse is not guarded here, so a rejected text escapes to the catch in main.
    if (e->Evaluate(row) != expected)
        return "mismatch on broken cell: " + filter + " on bytes '" + cell + "', expected " + (expected ? "true" : "false");
    return {};
}

// Returns an empty string when the engine agrees with the reference.
std::string CheckAgainstReference(FuzzRow& row)
{
    // About 70% of rounds test case-insensitive matching, the rest exact matching.
    const TFilterOptions options = Chance(70) ? TFilterOptions(foCaseInsensitive) : TFilterOptions(0);
    const bool fold = options & foCaseInsensitive;
    const int column = 3;  // mesaj, a memo
    std::u32string pat = RandomText(5);
    std::u32string cell = RandomText(Chance(20) ? 40 : 8);
    // The letters are upper-cased with the wildcards taken out, so a case-insensitive run can
    // match, whereas an exact run usually cannot.
    if (Chance(30) && !pat.empty()) {
        // Plant the pattern's letters in the cell, in other case, so matches happen.
        std::u32string core;
        for (char32_t c : pat)
            if (c != U'%' && c != U'_')
                core += c;
        const QString flipped = QString::fromUcs4(core.data(), qsizetype(core.size())).toUpper();
        const size_t at = Pick(cell.size() + 1);
        cell.insert(at, Ucs4(flipped.toStdString()));
    }
    // Of five forms, 0 and 3 test like, 1 and 4 test =, and 2 tests <.
    const int form = int(Pick(5));
    if (form == 3)  // "%text%" and "text%": the shapes the filter dialog writes
        pat = (Chance(50) ? U"%" : U"") + FoldFree(pat) + U"%";
    std::string text;
    bool expected;
    const std::u32string fc = fold ? Fold(cell) : cell;
    if (form == 0 || form == 3) {
        text = "mesaj like " + Quote(pat);
        std::u32string fp;
        // Fold only the literal runs; wildcards stay.
        std::u32string run;
        // Splits the pattern at each wildcard so that folding never touches "%" or "_"; "_" then
        // stands for one code point of the folded cell.
        for (char32_t c : pat) {
            if (c == U'%' || c == U'_') {
                fp += fold ? Fold(run) : run;
                run.clear();
                fp += c;
            } else {
                run += c;
            }
        }
        fp += fold ? Fold(run) : run;
        expected = RefLike(fp, fc);
    } else if (form == 1 || form == 4) {
        text = "mesaj = " + Quote(pat);
        const std::u32string fp = fold ? Fold(pat) : pat;
        // A trailing "*" makes = a prefix test: pattern "ab*" on cell "abc" folds the prefix "ab",
        // compares the first two code points and finds the cell long enough, so it is true.
        if (!pat.empty() && pat.back() == U'*') {
            const std::u32string pre = fold ? Fold(pat.substr(0, pat.size() - 1)) : pat.substr(0, pat.size() - 1);
            expected = fc.compare(0, pre.size(), pre) == 0 && fc.size() >= pre.size();
        } else {
            expected = fc == fp;
        }
    } else {
        text = "mesaj < " + Quote(pat);
        const std::u32string fp = fold ? Fold(pat) : pat;
        expected = Utf8(fc) < Utf8(fp);  // byte order of UTF-8
    }
    // The cell is written unfolded; the engine must do its own folding.
    row.Set(column, Utf8(cell));
    std::unique_ptr<TFilterExpression> e;
    try {
        e = TFilterExpression::Parse(QString::fromStdString(text), kColumns, options);
    } catch (const EFilterError& err) {
        return "reference text did not parse: " + text + " (" + err.what() + ")";
    }
    // The failure text holds the filter, the unfolded cell and the option bits, enough to rebuild
    // the case alongside the seed.
    if (e->Evaluate(row) != expected)
        return "mismatch: " + text + " on cell '" + Utf8(cell) + "', options " + std::to_string(options) +
               ", expected " + (expected ? "true" : "false");
    return {};
}

}  // namespace

// Exit code 0 means no finding within the time and iteration limits, 1 a mismatch or an exception,
// and 2 a bad argument.
int main(int argc, char** argv)
{
    double seconds = 20;
    long long iterations = 1000000;
    unsigned long long seed = std::random_device{}();
    // Arguments are read in flag-value pairs; a flag left with no value after it is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--iterations"))
            iterations = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed"))
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else {
            std::fprintf(stderr, "usage: %s [--seconds N] [--iterations N] [--seed N]\n", argv[0]);
            return 2;
        }
    }
    rng.seed(seed);
    std::printf("filter expression fuzzer: seed %llu, at most %.0f s and %lld iterations\n", seed, seconds, iterations);
    std::fflush(stdout);

    const auto start = std::chrono::steady_clock::now();
    FuzzRow row(kColumns.size());
    long long done = 0, parsed = 0, rejected = 0;
    std::string text;
    try {
        for (; done < iterations; ++done) {
            // The clock is read only once every 64 iterations, so the time limit can be overrun by
            // up to 63 rounds.
            if ((done & 63) == 0 &&
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
                break;
            // FormatSettings() is assigned through, so the chosen layouts apply to every parse and
            // evaluation that follows in this round.
            FormatSettings().ShortDateFormat = QString::fromLatin1(kDateFormats[Pick(std::size(kDateFormats))]);
            FormatSettings().LongTimeFormat = QString::fromLatin1(kTimeFormats[Pick(std::size(kTimeFormats))]);

            text = Chance(25) ? RandomExpr(3) : Mutate(kSeeds[Pick(std::size(kSeeds))]);
            // Options take each value from 0 to 3 at random.
            const TFilterOptions options = TFilterOptions(Pick(4));
            std::unique_ptr<TFilterExpression> e;
            try {
                // fromUtf8 receives the stray bytes that Mutate inserts, so broken UTF-8 reaches
                // the parser as decoded text.
                e = TFilterExpression::Parse(QString::fromUtf8(text.data(), qsizetype(text.size())), kColumns, options);
                ++parsed;
            } catch (const EFilterError&) {
                ++rejected;
            }
            if (e) {
                // Each accepted expression runs on four freshly filled rows; the result is not
                // checked, so only a crash or an exception counts.
                for (int r = 0; r < 4; ++r) {
                    row.Fill();
                    (void)e->Evaluate(row);
                }
            }
            // Cleared before the reference checks, so an exception thrown by them is reported
            // without a stale fuzz text.
            text.clear();
            // Both checks run every round, whatever the parse result, and overwrite column 3 of
            // the shared row; the broken-cell check runs only when the first one passed.
            std::string finding = CheckAgainstReference(row);
            if (finding.empty())
                finding = CheckBrokenCell(row);
            if (!finding.empty()) {
                std::printf("FAIL (seed %llu, iteration %lld): %s\n", seed, done, finding.c_str());
                return 1;
            }
        }
    } catch (const std::exception& ex) {
        std::printf("FAIL (seed %llu, iteration %lld): unexpected exception '%s' for text: %s\n", seed, done, ex.what(),
                    text.c_str());
        return 1;
    }
    std::printf("ok: %lld iterations (%lld parsed, %lld rejected) in %.1f s\n", done, parsed, rejected,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
