// Filter expressions: parsing, evaluation on raw cells, errors.
#include "platform/data/filterexpr.h"
#include "platform/rtl/dateutils.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// CS leaves all options off, so it is case-sensitive and a trailing "*" in = is a prefix test. CI
// folds case. CINP folds case and also turns the prefix test off.
constexpr TFilterOptions CS = 0;
constexpr TFilterOptions CI = foCaseInsensitive;
constexpr TFilterOptions CINP = foCaseInsensitive | foNoPartialCompare;

// Built once. A column's position in this vector is the cell index Row and Cell use, and its type
// decides how a literal compared with it is parsed.
const std::vector<TFilterColumn>& Columns()
{
    static const std::vector<TFilterColumn> cols = {
        {QStringLiteral("data_log"), ftDateTime}, {QStringLiteral("aplic"), ftWideMemo},
        {QStringLiteral("tip_mesaj"), ftWideMemo}, {QStringLiteral("mesaj"), ftWideMemo},
        {QStringLiteral("activ"), ftBoolean},     {QStringLiteral("nr"), ftInteger},
        {QStringLiteral("suma"), ftFloat},        {QStringLiteral("zi"), ftDate},
        {QStringLiteral("ora"), ftTime},          {QStringLiteral("nume"), ftWideString},
    };
    return cols;
}

// An exact, case-sensitive search among the test's own names. An unknown name records a failure
// and returns 0, so the case goes on against data_log instead of aborting.
int ColumnIndex(const char* name)
{
    const auto& cols = Columns();
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].name == QLatin1String(name))
            return int(i);
    ADD_FAILURE() << "no test column " << name;
    return 0;
}

// A row of raw cells. Each cell is an exact-size heap copy with no
// terminating NUL, so a read past its end shows under the address sanitizer.
class Row : public IFilterRecord {
public:
    // One optional cell per column, all empty at first: every column starts as NULL.
    Row() : cells_(Columns().size()) {}
    void Set(const char* column, const char* value)
    {
        auto& c = cells_[size_t(ColumnIndex(column))];
        // nullptr makes the cell NULL; "" gives an empty vector, which is a value and not NULL, as
        // the "mesaj = Null" cases show.
        if (value)
            c = std::vector<char>(value, value + std::strlen(value));
        else
            c.reset();
    }
    // at() rejects an index outside the columns. A NULL cell returns a default TCellRef; any other
    // cell returns its bytes and length.
    TCellRef Cell(int column) const override
    {
        const auto& c = cells_.at(size_t(column));
        if (!c)
            return {};
        return {c->data(), int(c->size()), false};
    }

private:
    // Separate exact-size vectors keep each cell's bytes apart, so a read past one cell does not
    // land in the next.
    std::vector<std::optional<std::vector<char>>> cells_;
};

struct CellValue {
    const char* column;
    const char* value;  // nullptr: NULL
};

struct Case {
    const char* text;
    TFilterOptions options;
    std::vector<CellValue> cells;  // columns not named are NULL
    bool expected;
};

// Date texts as the dialog writes them under a day.month.year locale.
class FilterExprTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = FormatSettings();
        FormatSettings().ShortDateFormat = QStringLiteral("dd.MM.yyyy");
        FormatSettings().LongTimeFormat = QStringLiteral("HH:mm:ss");
    }
    void TearDown() override { FormatSettings() = saved_; }

    // Each case gets a fresh Row, so columns it does not name are NULL. A parse error is recorded
    // as a failure and the loop continues, so one bad case does not hide the others.
    static void RunCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            std::string cellText;
            Row row;
            for (const CellValue& v : c.cells) {
                row.Set(v.column, v.value);
                cellText += std::string(" ") + v.column + "=" + (v.value ? v.value : "NULL");
            }
            // The options are printed as their integer value next to the cells, so a failing case
            // can be reproduced from the trace alone.
            SCOPED_TRACE(std::string(c.text) + " | options " + std::to_string(c.options) + " |" + cellText);
            try {
                const auto e = TFilterExpression::Parse(QString::fromUtf8(c.text), Columns(), c.options);
                EXPECT_EQ(e->Evaluate(row), c.expected);
            } catch (const EFilterError& err) {
                ADD_FAILURE() << "parse failed: " << err.what();
            }
        }
    }

    TFormatSettings saved_;
};

// "nightly" spans bytes 14 to 20, across the first 16-byte boundary, and "rows" ends at byte 39,
// the last byte. Text appended after it starts in the third 16-byte block.
const std::string kPad40 = "job 17 of the nightly run finished, rows";  // 40 ASCII bytes

TEST_F(FilterExprTest, DialogForms)
{
    // Boolean cells are the server's "t" and "f" text. NULL equals neither True nor False. "=
    // Null" tests for NULL only, and a doubled quote in a literal stands for one quote.
    RunCases({
        {"activ = True", CI, {{"activ", "t"}}, true},
        {"activ = True", CI, {{"activ", "f"}}, false},
        {"activ = True", CI, {{"activ", nullptr}}, false},
        {"activ = False", CI, {{"activ", "f"}}, true},
        {"activ = False", CI, {{"activ", nullptr}}, false},
        {"activ = 'TRUE'", CI, {{"activ", "t"}}, true},
        {"activ = 'false'", CI, {{"activ", "t"}}, false},
        {"mesaj = Null", CI, {{"mesaj", nullptr}}, true},
        {"mesaj = Null", CI, {{"mesaj", ""}}, false},
        {"not mesaj = Null", CI, {{"mesaj", "x"}}, true},
        {"not mesaj = Null", CI, {{"mesaj", nullptr}}, false},
        {"mesaj <> Null", CI, {{"mesaj", ""}}, true},
        {"aplic like 'a%'", CI, {{"aplic", "Arhivare"}}, true},
        {"aplic like 'ab%'", CI, {{"aplic", "aBc"}}, true},
        {"aplic like 'ab%'", CI, {{"aplic", "ab"}}, true},
        {"aplic like 'ab%'", CI, {{"aplic", "a"}}, false},
        {"aplic like 'ab%'", CI, {{"aplic", "xab"}}, false},
        {"aplic like 'ab%'", CI, {{"aplic", nullptr}}, false},
        {"aplic like 'O''B%'", CI, {{"aplic", "o'brien"}}, true},
        {"aplic like 'O''B%'", CI, {{"aplic", "OB"}}, false},
        {"data_log = '23.06.2022'", CI, {{"data_log", "2022-06-23 10:15:00"}}, true},
        {"zi = '23.06.2022'", CI, {{"zi", "2022-06-23"}}, true},
        {"zi = '23.06.2022'", CI, {{"zi", "2022-06-24"}}, false},
    });
}

TEST_F(FilterExprTest, LikeWildcards)
{
    // "%" matches any run, including an empty one, and "_" matches exactly one character. So
    // "x%y%z" fails on "xyzy", because the text must end in z.
    RunCases({
        // A "%" typed into the box acts as a wildcard too.
        {"mesaj like '%eroare%'", CI, {{"mesaj", "Job 3: EROARE la pasul 2"}}, true},
        {"mesaj like '%eroare%'", CI, {{"mesaj", "Job 3: terminat"}}, false},
        {"mesaj like 'job%eroare%'", CI, {{"mesaj", "Job 3: EROARE la pasul 2"}}, true},
        {"mesaj like 'job%eroare%'", CI, {{"mesaj", "Eroare la job 3"}}, false},
        {"aplic like '%.log'", CI, {{"aplic", "CRON.LOG"}}, true},
        {"aplic like '%.log'", CI, {{"aplic", "cron.log.1"}}, false},
        {"aplic like 'x%y%z'", CS, {{"aplic", "x1y2z"}}, true},
        {"aplic like 'x%y%z'", CS, {{"aplic", "xyz"}}, true},
        {"aplic like 'x%y%z'", CS, {{"aplic", "xzy"}}, false},
        {"aplic like 'x%y%z'", CS, {{"aplic", "xyzy"}}, false},
        {"aplic like '%%'", CS, {{"aplic", ""}}, true},
        {"aplic like ''", CS, {{"aplic", ""}}, true},
        {"aplic like ''", CS, {{"aplic", "a"}}, false},
        // "_" is one character, also one of several bytes.
        {"aplic like 'a_c'", CS, {{"aplic", "abc"}}, true},
        {"aplic like 'a_c'", CS, {{"aplic", "ac"}}, false},
        {"aplic like 'a_c'", CS, {{"aplic", "abbc"}}, false},
        {"aplic like 'a_c'", CS, {{"aplic", "aşc"}}, true},
        {"aplic like '_'", CS, {{"aplic", "ș"}}, true},
        {"aplic like '%b_d%'", CI, {{"aplic", "xxBxDyy"}}, true},
        {"aplic like '%b_d%'", CI, {{"aplic", "xxBDyy"}}, false},
        {"aplic like '%_d'", CS, {{"aplic", "ăd"}}, true},
        {"aplic like '%_d'", CS, {{"aplic", "d"}}, false},
        {"aplic like 'O''%'", CS, {{"aplic", "O'Neil"}}, true},
        // Not a wildcard in like.
        {"aplic like 'a*'", CS, {{"aplic", "abc"}}, false},
        {"aplic like 'a*'", CS, {{"aplic", "a*"}}, true},
        // Case-sensitive like.
        {"aplic like 'ab%'", CS, {{"aplic", "ABc"}}, false},
        {"aplic like 'AB%'", CS, {{"aplic", "ABc"}}, true},
        // On columns that are not text, the cell's text form.
        {"data_log like '2022-06%'", CI, {{"data_log", "2022-06-23 14:05:00"}}, true},
        {"nr like '12%'", CI, {{"nr", "123"}}, true},
        {"nr like '12%'", CI, {{"nr", "312"}}, false},
    });
}

TEST_F(FilterExprTest, CaseFoldingBeyondAscii)
{
    // Folding is full case folding: ß matches "ss", the ligature matches "fi", and the Greek final
    // and ordinary sigma fold alike. A letter with a comma below never matches the same letter
    // with a cedilla.
    RunCases({
        {"aplic like 'ä%'", CI, {{"aplic", "Äpfel"}}, true},
        {"aplic like 'Ä%'", CI, {{"aplic", "äpfel"}}, true},
        {"aplic like 'ä%'", CS, {{"aplic", "Äpfel"}}, false},
        {"aplic like 'ș%'", CI, {{"aplic", "Școala"}}, true},
        {"aplic like 'Ș%'", CI, {{"aplic", "școala"}}, true},
        {"aplic like 'ș%'", CI, {{"aplic", "şcoala"}}, false},  // s-cedilla is another letter
        {"mesaj like '%σοφία%'", CI, {{"mesaj", "Η ΣΟΦΊΑ μας"}}, true},
        {"mesaj = 'οδός'", CI, {{"mesaj", "ΟΔΌΣ"}}, true},
        {"mesaj like '%москва%'", CI, {{"mesaj", "Город МОСКВА"}}, true},
        {"mesaj like '%москва%'", CI, {{"mesaj", "Город Минск"}}, false},
        {"aplic = 'STRASSE'", CI, {{"aplic", "Straße"}}, true},
        {"aplic like 'ss%'", CI, {{"aplic", "ßuper"}}, true},
        {"aplic like 'fi%'", CI, {{"aplic", "ﬁle"}}, true},
        {"mesaj like '%strasse%'", CI, {{"mesaj", "Die STRAßE"}}, true},
        {"mesaj like '%ss'", CI, {{"mesaj", "Fuß"}}, true},
        {"mesaj like '%o_o%'", CI, {{"mesaj", "OşO"}}, true},
        // ASCII pattern, cell with non-ASCII letters before, inside and after.
        {"mesaj like '%eroare%'", CI, {{"mesaj", "Țară: EROARE"}}, true},
        {"mesaj like '%eroare%'", CI, {{"mesaj", "ȚARĂ eroaRé"}}, false},
        {"mesaj like '%.log'", CI, {{"mesaj", "jurnal-ă.LOG"}}, true},
        {"mesaj like '%.log'", CI, {{"mesaj", "jurnal.LOGă"}}, false},
        {"aplic like 'ab%'", CI, {{"aplic", "ABă"}}, true},
        {"aplic like 'abc%'", CI, {{"aplic", "ABă"}}, false},
        {"aplic = 'abc'", CI, {{"aplic", "ABCă"}}, false},
        // Long cells: the match before, across and after 16-byte blocks.
        {"mesaj like '%rows%'", CI, {{"mesaj", kPad40.c_str()}}, true},
        {"mesaj like '%NIGHTLY%'", CI, {{"mesaj", kPad40.c_str()}}, true},
        {"mesaj like '%rowsx%'", CI, {{"mesaj", kPad40.c_str()}}, false},
        {"mesaj like '%ron%'", CI, {{"mesaj", (kPad40 + " ÎN CRON").c_str()}}, true},
        {"mesaj like '%în%'", CI, {{"mesaj", (kPad40 + " ÎN CRON").c_str()}}, true},
        {"mesaj like '%în%'", CI, {{"mesaj", kPad40.c_str()}}, false},
    });
}

// Romanian letters in patterns and cells, short cells and long ones (matched
// 16 bytes at a time), and letters whose folding holds another's.
TEST_F(FilterExprTest, LettersWithDiacriticsInLongAndShortCells)
{
    // The message begins with "Actualizare" and ends with digits, so patterns at the very start
    // and the very end are both checked. The longer variant moves the same text past the 40-byte
    // pad.
    const std::string log = "Actualizare conexiunea la server s-a ÎNTRERUPT nr 3, telefon 0700023757";
    const std::string longer = kPad40 + " " + log;
    // The Kelvin sign folds to k. The lone lead byte before X is not UTF-8, yet X still matches,
    // while ș split into its two bytes by a space must not match.
    RunCases({
        {"mesaj like '%întrerupt%'", CI, {{"mesaj", log.c_str()}}, true},
        {"mesaj like '%întrerupt%'", CI, {{"mesaj", longer.c_str()}}, true},
        {"mesaj like '%ÎNTRERUPT%'", CS, {{"mesaj", log.c_str()}}, true},
        {"mesaj like '%intrerupt%'", CI, {{"mesaj", log.c_str()}}, false},  // î is not i
        {"mesaj like '%0700023757%'", CI, {{"mesaj", log.c_str()}}, true},   // at the very end
        {"mesaj like '%07000237570%'", CI, {{"mesaj", log.c_str()}}, false},
        {"mesaj like '%actualizare%'", CI, {{"mesaj", log.c_str()}}, true},  // at the very start
        {"mesaj like '%țară%'", CI, {{"mesaj", "ȚARĂ"}}, true},
        {"mesaj like '%țară%'", CI, {{"mesaj", "ŢARĂ"}}, false},  // t-cedilla is another letter
        {"mesaj like '%ţară%'", CI, {{"mesaj", "ŢARĂ"}}, true},
        {"mesaj like '%şablon%'", CI, {{"mesaj", (kPad40 + " ŞABLON vechi").c_str()}}, true},
        {"mesaj like '%șablon%'", CI, {{"mesaj", (kPad40 + " ŞABLON vechi").c_str()}}, false},
        {"aplic like 'încă%'", CI, {{"aplic", "ÎNCĂRCARE"}}, true},
        {"aplic like 'încă%'", CI, {{"aplic", "ÎNC"}}, false},
        {"aplic = 'rețea'", CI, {{"aplic", "REȚEA"}}, true},
        {"aplic = 'rețea'", CI, {{"aplic", "REȚEAUA"}}, false},
        // A match that starts inside a letter's folding: ß folds to "ss".
        {"mesaj like '%sa%'", CI, {{"mesaj", (kPad40 + " Maßanzug").c_str()}}, true},
        {"mesaj like '%sa%'", CI, {{"mesaj", (kPad40 + " Maßnahme").c_str()}}, false},
        {"mesaj like '%kelvin%'", CI, {{"mesaj", (kPad40 + " \u212Aelvin").c_str()}}, true},
        // One or two characters, in any of a long cell's 16-byte blocks or
        // its last bytes, and letters that only look alike.
        {"mesaj like '%z%'", CI, {{"mesaj", (kPad40 + " ZĂ").c_str()}}, true},
        {"mesaj like '%z%'", CI, {{"mesaj", (kPad40 + " ŽĂ").c_str()}}, false},
        {"mesaj like '%z%'", CI, {{"mesaj", (kPad40 + "Z").c_str()}}, true},
        {"mesaj like '%z%'", CI, {{"mesaj", "aZ"}}, true},
        {"mesaj like '%z%'", CI, {{"mesaj", "ăĂ"}}, false},
        {"mesaj like '%qz%'", CI, {{"mesaj", (kPad40 + " xQZ").c_str()}}, true},
        {"mesaj like '%qz%'", CI, {{"mesaj", (kPad40 + " Q Z").c_str()}}, false},
        {"mesaj like '%qz%'", CI, {{"mesaj", (kPad40 + "Q").c_str()}}, false},
        {"mesaj like '%qz%'", CI, {{"mesaj", (kPad40 + "qZ").c_str()}}, true},
        {"mesaj like '%q.%'", CI, {{"mesaj", (kPad40 + " Q.").c_str()}}, true},
        {"mesaj like '%q.%'", CI, {{"mesaj", (kPad40 + " Q,").c_str()}}, false},
        {"mesaj like '%k%'", CI, {{"mesaj", (kPad40 + " \u212A").c_str()}}, true},
        {"mesaj like '%k%'", CI, {{"mesaj", (kPad40 + " 5 \u20AC").c_str()}}, false},  // € shares K's lead byte
        {"mesaj like '%x%'", CI, {{"mesaj", (kPad40 + " \xC8X").c_str()}}, true},
        // Bytes that are not UTF-8 never take part in a match.
        {"mesaj like '%ș%'", CI, {{"mesaj", (kPad40 + " \xC8 \x99").c_str()}}, false},
        {"mesaj like '%ab%'", CI, {{"mesaj", (kPad40 + " \xC8" "AB").c_str()}}, true},
    });
}

TEST_F(FilterExprTest, TextComparisons)
{
    // A comparison with a NULL cell is false, so <> is false too, but "not" turns that false into
    // true. With partial compare on, "ab*" in = or <> is a prefix test; with CINP the star is
    // literal.
    RunCases({
        {"aplic = 'Abc'", CS, {{"aplic", "Abc"}}, true},
        {"aplic = 'Abc'", CS, {{"aplic", "abc"}}, false},
        {"aplic = 'Abc'", CI, {{"aplic", "aBC"}}, true},
        {"aplic = ''", CI, {{"aplic", ""}}, true},
        {"aplic = ''", CI, {{"aplic", nullptr}}, false},
        {"aplic <> 'abc'", CI, {{"aplic", "ABC"}}, false},
        {"aplic <> 'abc'", CI, {{"aplic", "abd"}}, true},
        {"aplic <> 'abc'", CI, {{"aplic", nullptr}}, false},
        {"not aplic = 'abc'", CI, {{"aplic", nullptr}}, true},
        // Partial compare: a trailing "*" in = is a prefix test unless turned off.
        {"aplic = 'ab*'", CI, {{"aplic", "ABCD"}}, true},
        {"aplic = 'ab*'", CI, {{"aplic", "xab"}}, false},
        {"aplic <> 'ab*'", CI, {{"aplic", "abcd"}}, false},
        {"aplic <> 'ab*'", CI, {{"aplic", "xy"}}, true},
        {"aplic = 'ab*'", CINP, {{"aplic", "abcd"}}, false},
        {"aplic = 'ab*'", CINP, {{"aplic", "AB*"}}, true},
        {"aplic = 'a%'", CI, {{"aplic", "abc"}}, false},  // no wildcards in =
        // Ordering: UTF-8 byte order, or the folded texts.
        {"nume < 'b'", CS, {{"nume", "B"}}, true},
        {"nume > 'B'", CS, {{"nume", "a"}}, true},
        {"nume > 'B'", CI, {{"nume", "a"}}, false},
        {"nume >= 'b'", CI, {{"nume", "B"}}, true},
        {"nume <= 'abc'", CI, {{"nume", "ABCD"}}, false},
        {"nume < 'abc'", CI, {{"nume", "AB"}}, true},
        {"nume > 'z'", CS, {{"nume", "ä"}}, true},
        {"nume < 'äb'", CI, {{"nume", "ÄC"}}, false},
        {"nume < 'äc'", CI, {{"nume", "ÄB"}}, true},
        {"nume = 5", CS, {{"nume", "5"}}, true},
    });
}

TEST_F(FilterExprTest, NumbersAndBooleans)
{
    // An integer column compares as numbers, so 10 > 5 even though "10" sorts first as text. NaN
    // sorts above every number, as PostgreSQL orders it, but equals none of them.
    RunCases({
        {"nr = 5", CI, {{"nr", "5"}}, true},
        {"nr > 5", CI, {{"nr", "10"}}, true},  // numeric, not text order
        {"nr < 5", CI, {{"nr", "10"}}, false},
        {"nr = '5'", CI, {{"nr", "5"}}, true},
        {"nr >= -3", CI, {{"nr", "-3"}}, true},
        {"nr <> 5", CI, {{"nr", nullptr}}, false},
        {"nr <> 5", CI, {{"nr", "6"}}, true},
        {"suma = 1.5", CI, {{"suma", "1.5"}}, true},
        {"suma = 1.50", CI, {{"suma", "1.5"}}, true},
        {"suma < 0", CI, {{"suma", "-2e-05"}}, true},
        {"suma > 1e3", CI, {{"suma", "Infinity"}}, true},
        {"suma < -1e3", CI, {{"suma", "-Infinity"}}, true},
        {"suma > 1000", CI, {{"suma", "NaN"}}, true},
        {"suma = 1.5", CI, {{"suma", "NaN"}}, false},
        {"suma = .5", CI, {{"suma", "0.5"}}, true},
        {"activ <> True", CI, {{"activ", "f"}}, true},
        {"activ <> True", CI, {{"activ", nullptr}}, false},
    });
}

// A date alone against a date-time column stands for the whole day.
TEST_F(FilterExprTest, DateTexts)
{
    // These four instants lie a microsecond apart at the edges of 23 June 2022. A bare date covers
    // the whole day: = and <> hold from dayStart through dayEnd, < means before dayStart and >
    // means after dayEnd.
    const char* dayStart = "2022-06-23 00:00:00";
    const char* dayEnd = "2022-06-23 23:59:59.999999";
    const char* nextDay = "2022-06-24 00:00:00";
    const char* dayBefore = "2022-06-22 23:59:59.999999";
    // A time given with the date makes it a single instant, compared to the microsecond. An ISO
    // date is read too, and the infinities and BC stamps order outside every finite date.
    RunCases({
        {"data_log = '23.06.2022'", CI, {{"data_log", dayStart}}, true},
        {"data_log = '23.06.2022'", CI, {{"data_log", dayEnd}}, true},
        {"data_log = '23.06.2022'", CI, {{"data_log", nextDay}}, false},
        {"data_log = '23.06.2022'", CI, {{"data_log", dayBefore}}, false},
        {"data_log = '23.06.2022'", CI, {{"data_log", nullptr}}, false},
        {"data_log <> '23.06.2022'", CI, {{"data_log", dayEnd}}, false},
        {"data_log <> '23.06.2022'", CI, {{"data_log", nextDay}}, true},
        {"data_log <> '23.06.2022'", CI, {{"data_log", nullptr}}, false},
        {"data_log < '23.06.2022'", CI, {{"data_log", dayBefore}}, true},
        {"data_log < '23.06.2022'", CI, {{"data_log", dayStart}}, false},
        {"data_log >= '23.06.2022'", CI, {{"data_log", dayStart}}, true},
        {"data_log >= '23.06.2022'", CI, {{"data_log", dayBefore}}, false},
        {"data_log > '23.06.2022'", CI, {{"data_log", dayEnd}}, false},
        {"data_log > '23.06.2022'", CI, {{"data_log", nextDay}}, true},
        {"data_log <= '23.06.2022'", CI, {{"data_log", dayEnd}}, true},
        {"data_log <= '23.06.2022'", CI, {{"data_log", nextDay}}, false},
        // With a time: one instant.
        {"data_log = '23.06.2022 14:05:00'", CI, {{"data_log", "2022-06-23 14:05:00"}}, true},
        {"data_log = '23.06.2022 14:05:00'", CI, {{"data_log", "2022-06-23 14:05:00.5"}}, false},
        {"data_log > '23.06.2022 14:05:00'", CI, {{"data_log", "2022-06-23 14:05:00.000001"}}, true},
        {"data_log <= '23.06.2022 14:05:00'", CI, {{"data_log", "2022-06-23 14:05:00"}}, true},
        // ISO fallback, and the edges of the server's range.
        {"data_log = '2022-06-23'", CI, {{"data_log", dayEnd}}, true},
        {"data_log > '01.01.2022'", CI, {{"data_log", "infinity"}}, true},
        {"data_log < '01.01.2022'", CI, {{"data_log", "-infinity"}}, true},
        {"data_log < '01.01.2022'", CI, {{"data_log", "2022-06-23 10:00:00 BC"}}, true},
        {"zi < '23.06.2022'", CI, {{"zi", "2022-06-22"}}, true},
        {"zi >= '23.06.2022'", CI, {{"zi", "2022-06-22"}}, false},
        {"zi > '23.06.2022'", CI, {{"zi", "2022-06-24"}}, true},
        {"ora > '14:00:00'", CI, {{"ora", "14:05:00"}}, true},
        {"ora = '14:05:00'", CI, {{"ora", "14:05:00"}}, true},
        {"ora = '14:05:00'", CI, {{"ora", "14:05:00.25"}}, false},
    });
}

// A locale whose short date has a two-digit year: the dialog writes 6/23/22.
TEST_F(FilterExprTest, TwoDigitYearMeansThisCentury)
{
    // With a two-digit-year short format, DateToStr writes 6/23/22, and the parser must read it
    // back as 2022 for the 08:00 cell to fall on that day.
    FormatSettings().ShortDateFormat = QStringLiteral("M/d/yy");
    const QString written = DateToStr(DateToDateTime(QDate(2022, 6, 23)));
    ASSERT_EQ(written, QStringLiteral("6/23/22"));
    Row row;
    row.Set("data_log", "2022-06-23 08:00:00");
    // QuotedStr wraps the written date in quotes, as the dialog would.
    const auto e = TFilterExpression::Parse(QStringLiteral("data_log = ") + QuotedStr(written), Columns(), CI);
    EXPECT_TRUE(e->Evaluate(row));
}

TEST_F(FilterExprTest, AndOrNotPrecedence)
{
    // In the second NOT case aplic is NULL, so the and-branch fails and the or-branch on mesaj
    // decides. An empty or blank filter accepts every row.
    RunCases({
        // and binds tighter than or.
        {"activ = True or nr = 1 and nr = 2", CI, {{"activ", "t"}, {"nr", "5"}}, true},
        {"(activ = True or nr = 1) and nr = 2", CI, {{"activ", "t"}, {"nr", "5"}}, false},
        // not binds tighter than and.
        {"not activ = True and nr = 5", CI, {{"activ", "t"}, {"nr", "6"}}, false},
        {"not (activ = True and nr = 5)", CI, {{"activ", "t"}, {"nr", "6"}}, true},
        {"not not activ = True", CI, {{"activ", "t"}}, true},
        {"NOT aplic = Null AND nr = 5 OR mesaj LIKE 'x%'", CI, {{"aplic", "a"}, {"nr", "5"}}, true},
        {"NOT aplic = Null AND nr = 5 OR mesaj LIKE 'x%'", CI, {{"nr", "5"}, {"mesaj", "X1"}}, true},
        {"NOT aplic = Null AND nr = 5 OR mesaj LIKE 'x%'", CI, {{"nr", "5"}, {"mesaj", "y"}}, false},
        {"((nr = 1) or ((nr = 2)))", CI, {{"nr", "2"}}, true},
        {"APLIC Like 'a%'", CI, {{"aplic", "a"}}, true},  // column names ignore case
        {"", CI, {}, true},
        {"   ", CI, {}, true},
    });
}

// position is 1-based and counts characters. For example, "aplic =" has 7 characters and is
// reported at 8, one past the end, and an unterminated literal is reported at its opening quote.
struct BadCase {
    const char* text;
    int position;
    const char* fragment;  // part of the message
};

TEST_F(FilterExprTest, BadTextsNameThePosition)
{
    const std::vector<BadCase> cases = {
        {"aplic like 'abc", 12, "not terminated"},
        {"aplic = 'O''B", 9, "not terminated"},
        {"aplic =", 8, "expected a value"},
        {"aplic like", 11, "expected a quoted pattern"},
        {"aplic like 5", 12, "expected a quoted pattern"},
        {"= 5", 1, "expected a field name"},
        {"aplic = 'x' and", 16, "expected a field name"},
        {"aplic 'x'", 7, "expected a comparison operator"},
        {"aplic = 'x' xyz", 13, "unexpected 'xyz'"},
        {"aplic = 'x')", 12, "unexpected ')'"},
        {"(aplic = 'x'", 13, "expected ')'"},
        {"aplic # 'x'", 7, "unexpected character '#'"},
        {"mesaj = 'ăîș' )", 15, "unexpected ')'"},  // characters, not bytes
        {"data_log = '31.02.2022'", 12, "not a valid date"},
        {"data_log = 'ieri'", 12, "dd.MM.yyyy"},
        {"data_log = 5", 12, "quoted date"},
        {"ora = '25:00'", 7, "not a valid time"},
        {"nr = 'abc'", 6, "not a valid number"},
        {"nr = True", 6, "cannot be compared"},
        {"activ = 1", 9, "True or False"},
        {"activ = 'da'", 9, "True or False"},
        {"aplic = True", 9, "cannot be compared"},
        {"nr < Null", 4, "Null"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            TFilterExpression::Parse(QString::fromUtf8(c.text), Columns(), CI);
            ADD_FAILURE() << "parsed";
        } catch (const EFilterError& e) {
            EXPECT_EQ(e.Position(), c.position);
            // Besides Position(), the message itself must contain "position N" and the expected
            // fragment.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("position %1").arg(c.position))) << e.what();
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.fragment))) << e.what();
        }
    }
}

TEST_F(FilterExprTest, UnknownFieldIsNamed)
{
    try {
        // Counting from 1, "stare" begins at character 18, the position the error must report.
        TFilterExpression::Parse(QStringLiteral("activ = True and stare = 1"), Columns(), CI);
        FAIL() << "parsed";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Field 'stare' not found"));
        // The error is caught as an EDatabaseError with the plain "Field ... not found" message,
        // but it must also be an EFilterError that carries the position.
        ASSERT_NE(dynamic_cast<const EFilterError*>(&e), nullptr);
        EXPECT_EQ(static_cast<const EFilterError&>(e).Position(), 18);
    }
}

// Nesting deep enough to exhaust the stack is refused, long flat chains are not.
TEST_F(FilterExprTest, NestingIsBoundedChainsAreNot)
{
    // One hundred thousand nested parentheses must be refused with EFilterError rather than crash.
    const QString deep = QString(100000, QLatin1Char('(')) + QStringLiteral("nr = 1") + QString(100000, QLatin1Char(')'));
    EXPECT_THROW(TFilterExpression::Parse(deep, Columns(), CI), EFilterError);

    // One hundred thousand or-terms must parse and evaluate; only the last one, nr = 99999,
    // matches the row.
    QString chain = QStringLiteral("nr = 0");
    for (int i = 1; i < 100000; ++i)
        chain += QStringLiteral(" or nr = %1").arg(i);
    Row row;
    row.Set("nr", "99999");
    EXPECT_TRUE(TFilterExpression::Parse(chain, Columns(), CI)->Evaluate(row));
}

}  // namespace
