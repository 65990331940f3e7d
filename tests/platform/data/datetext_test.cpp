// Dates and times in the server's text form: one meaning for fields, Locate
// and filters, also for BC dates and the two infinities.
#include "datatest.h"

#include "platform/data/pgtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace datatest;

namespace {

// One date of the table: the text the server is given, the date it means
// (none for the infinities: +1 after every date, -1 before), and how a
// field shows it under a day.month.year locale.
struct DateCase {
    // Value of column k; Locate uses it to find the row, and the filter test's expected key lists
    // use it to name rows.
    int key;
    const char* server;
    // Any nonzero value makes the tests skip the date arithmetic: the time stamp keeps the bare
    // text, and both fields are expected to refuse AsDateTime and Value.
    int infinity;
    // QDate() for the two infinities, an invalid date that is never compared.
    QDate date;
    // The date field shows this text. For finite rows the time-stamp field shows it followed by "
    // 10:00:00". For the infinities both fields show it as is.
    const char* shown;
};

// Keys run 1 to 10 in array order, so the query's "order by k" yields the rows in this order.
// Negative years are BC in QDate, which has no year zero, so QDate(-1, ...) is 1 BC, just before
// 0001-01-01.
const DateCase kDates[] = {
    {1, "2022-06-23", 0, QDate(2022, 6, 23), "23.06.2022"},
    {2, "1899-12-30", 0, QDate(1899, 12, 30), "30.12.1899"},
    {3, "1899-12-29", 0, QDate(1899, 12, 29), "29.12.1899"},
    {4, "0044-03-15 BC", 0, QDate(-44, 3, 15), "15.03.-0044"},
    {5, "0001-12-31 BC", 0, QDate(-1, 12, 31), "31.12.-0001"},
    {6, "0001-01-01", 0, QDate(1, 1, 1), "01.01.0001"},
    {7, "4713-11-24 BC", 0, QDate(-4713, 11, 24), "24.11.-4713"},  // the server's first date
    {8, "294276-12-31", 0, QDate(294276, 12, 31), "31.12.294276"},  // and the last of its time stamps
    {9, "infinity", 1, QDate(), "infinity"},
    {10, "-infinity", -1, QDate(), "-infinity"},
};

class DateText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global format settings are saved before the day.month.year and 24-hour formats are
        // set, and TearDown restores them, so other tests keep their own locale.
        saved_ = FormatSettings();
        FormatSettings().ShortDateFormat = QStringLiteral("dd.MM.yyyy");
        FormatSettings().LongTimeFormat = QStringLiteral("HH:mm:ss");
        // Connects to the data tests' database with SSL required, the defaults of Connect.
        con = Connect();
        QStringList rows;
        for (const DateCase& c : kDates) {
            // A time stamp on the same day, ten in the morning.
            const QString d = QString::fromLatin1(c.server);
            // The time is inserted six characters after the first dash, right after the day. For
            // example, in "0044-03-15 BC" the first dash is at 4, so " 10:00:00" goes in at 10,
            // before " BC". In "294276-12-31" the dash is at 6 and the insertion is at 12, the end
            // of the text.
            const QString ts = c.infinity ? d : QString(d).insert(d.indexOf(QLatin1Char('-')) + 6, " 10:00:00");
            // arg(d, ts) fills %2 and %3 in one pass, so a '%' inside the inserted texts could not
            // be substituted again.
            rows << QStringLiteral("(%1, '%2'::date, '%3'::timestamp)").arg(c.key).arg(d, ts);
        }
        // All ten rows come from one VALUES list cast on the server, so the table needs no schema
        // of its own.
        q = Query(con.get(), {"select k, d, ts from (values " + rows.join(", ") + ") v(k, d, ts) order by k"});
        q->Open();
    }
    void TearDown() override { FormatSettings() = saved_; }

    // Walks from First to Eof and collects k for each visible row. Under a filter it therefore
    // lists only the passing rows, in dataset order.
    QList<int> Keys()
    {
        QList<int> keys;
        for (q->First(); !q->Eof(); q->Next())
            keys << q->FieldByName("k")->AsInteger();
        return keys;
    }

    TFormatSettings saved_;
    std::unique_ptr<TPgConnection> con;
    std::unique_ptr<TPgQuery> q;
};

TEST_F(DateText, FieldsReadEveryDateOfTheServerOrRefuseTheInfinities)
{
    for (const DateCase& c : kDates) {
        SCOPED_TRACE(c.server);
        // ASSERT and not EXPECT: if the row is not found, the later reads would check whichever
        // row the cursor is on.
        ASSERT_TRUE(q->Locate("k", c.key));
        TField* d = q->FieldByName("d");
        TField* ts = q->FieldByName("ts");
        EXPECT_EQ(d->DisplayText(), QString::fromLatin1(c.shown));
        if (c.infinity) {
            EXPECT_EQ(ts->DisplayText(), QString::fromLatin1(c.shown));
            // Both the date and the time-stamp field of an infinity row must refuse to become a
            // date-time, with a message naming the direction.
            for (TField* f : {d, ts}) {
                try {
                    f->AsDateTime();
                    ADD_FAILURE() << "read as a date";
                } catch (const EConvertError& e) {
                    EXPECT_TRUE(e.Message().contains(c.infinity > 0 ? "after every date" : "before every date"))
                        << e.what();
                }
                EXPECT_THROW(f->Value(), EConvertError);
            }
            continue;
        }
        // The conversion is checked both ways, field to QDate and QDate to the field's value, so a
        // shift of one day, as in the BC rows, fails either way.
        EXPECT_EQ(DateTimeToQDate(d->AsDateTime()), c.date);
        EXPECT_EQ(d->AsDateTime(), DateToDateTime(c.date));
        EXPECT_EQ(ts->DisplayText(), QString::fromLatin1(c.shown) + " 10:00:00");
        EXPECT_EQ(DateTimeToQDateTime(ts->AsDateTime()), QDateTime(c.date, QTime(10, 0)));
    }
}

TEST_F(DateText, WrittenDatesReachTheServerAsTheSameDay)
{
    // The server casts each parameter and returns its own text, so the test sees exactly what was
    // stored and not the client's rendering.
    auto echo = Query(con.get(), {"select :p::date::text as d, :t::timestamp::text as ts"});
    for (const DateCase& c : kDates) {
        if (c.infinity)
            continue;
        SCOPED_TRACE(c.server);
        echo->ParamByName("p").SetAsDate(DateToDateTime(c.date));
        // The type of t is set explicitly to date-time before its value is given.
        echo->ParamByName("t").DataType = ftDateTime;
        echo->ParamByName("t").SetValue(QDateTimeToDateTime(QDateTime(c.date, QTime(10, 0))));
        // Close then Open re-runs the statement with the new parameter values.
        echo->Close();
        echo->Open();
        EXPECT_EQ(echo->FieldByName("d")->AsWideString(), QString::fromLatin1(c.server));
        pgtext::TPgInstant written;
        // The time stamp is parsed and not compared as text. The expected micros are 10 × 3600 ×
        // 1000000 = 36,000,000,000, beyond 32 bits, hence 10LL.
        ASSERT_TRUE(pgtext::ReadInstant(echo->FieldByName("ts")->Cell(), written));
        EXPECT_EQ(written.day, pgtext::DayNumber(c.date));
        EXPECT_EQ(written.micros, 10LL * 3600 * 1000000);
    }
    EXPECT_THROW(pgtext::FromDate(std::numeric_limits<double>::infinity()), EConvertError);
    EXPECT_THROW(pgtext::FromDateTime(std::nan("")), EConvertError);
}

TEST_F(DateText, LocateFindsEachDateAndTheInfinitiesByTheirText)
{
    for (const DateCase& c : kDates) {
        SCOPED_TRACE(c.server);
        q->First();
        // Finite rows are searched by QDate, the infinities by their server text, "infinity" or
        // "-infinity".
        const QVariant key = c.infinity ? QVariant(QString::fromLatin1(c.server)) : QVariant(c.date);
        ASSERT_TRUE(q->Locate("d", key));
        EXPECT_EQ(q->FieldByName("k")->AsInteger(), c.key);
    }
    EXPECT_FALSE(q->Locate("d", QDate(2022, 6, 24)));
    EXPECT_FALSE(q->Locate("d", QDate(44, 3, 15)));  // AD 44 is not 44 BC
    // An impossible date given as text throws; it does not simply match no row.
    EXPECT_THROW(q->Locate("d", QStringLiteral("2022-02-30")), EConvertError);
}

TEST_F(DateText, FiltersOrderTheInfinitiesAndBcDatesAsTheServerDoes)
{
    // Expected keys are in key order. For example, d < '01.01.0001' keeps the BC rows 4, 5 and 7
    // and -infinity (10). d > '31.12.9999' keeps only year 294276 (8) and +infinity (9).
    const struct {
        const char* filter;
        QList<int> keys;
    } cases[] = {
        {"d = '23.06.2022'", {1}},
        {"d < '01.01.0001'", {4, 5, 7, 10}},
        {"d >= '01.01.0001' and d < '01.01.1900'", {2, 3, 6}},
        {"d > '31.12.9999'", {8, 9}},
        {"ts > '31.12.9999 23:59:59'", {8, 9}},
        {"ts < '01.01.0001'", {4, 5, 7, 10}},
        {"d <> '23.06.2022'", {2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    // Filtering is switched on once; each SetFilter below replaces the previous expression.
    q->SetFiltered(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        q->SetFilter(QString::fromLatin1(c.filter));
        EXPECT_EQ(Keys(), c.keys);
    }
    // The server agrees.
    auto server = Query(con.get(), {"select count(*) as n from (values ('0044-03-15 BC'::date), ('-infinity')) v(d)",
                                    "where d < '0001-01-01'::date"});
    server->Open();
    // On the server too, both 44 BC and -infinity sort below 0001-01-01, the same order the filter
    // uses.
    EXPECT_EQ(server->FieldByName("n")->AsInteger(), 2);
}

// Texts the reader refuses: a clear error, never a made-up date.
TEST(DateTextReader, RefusesWhatIsNotADate)
{
    // Every entry must be refused. They include impossible days, month 13, year zero, hour 25, a
    // time past 24:00:00, a capitalised or space-padded infinity, the display form, two eras, an
    // unpadded month and a partial time.
    const char* bad[] = {"",           "2022-02-30", "2022-13-01", "0000-01-01", "2022-06-23 25:00:00",
                         "2022-06-23 24:30:00", "Infinity", "infinity ", "23.06.2022", "2022-06-23 BC AD",
                         "2022-6-23",  "12:3"};
    for (const char* s : bad) {
        SCOPED_TRACE(s);
        pgtext::TPgInstant v;
        EXPECT_FALSE(pgtext::ReadInstant(s, std::strlen(s), v));
        // The same text as a cell (pointer, byte length, false) must make ToDateTime throw
        // EConvertError and not return a value.
        const TCellRef cell{s, int(std::strlen(s)), false};
        EXPECT_THROW(pgtext::ToDateTime(cell), EConvertError);
    }
    const struct {
        const char* text;
        QDateTime value;
    } good[] = {
        {"2022-06-23 14:05:06.5+03", QDateTime(QDate(2022, 6, 23), QTime(14, 5, 6, 500))},
        {"2022-06-23T14:05", QDateTime(QDate(2022, 6, 23), QTime(14, 5))},
        {"2024-02-29", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"0001-02-29 BC", QDateTime(QDate(-1, 2, 29), QTime(0, 0))},  // 1 BC is a leap year
        {"2022-06-23 24:00:00", QDateTime(QDate(2022, 6, 24), QTime(0, 0))},
    };
    // Accepted forms: an offset and fractional seconds (the expected value keeps the written
    // 14:05:06.5), a "T" separator, a leap day, and 24:00:00, which becomes midnight of the next
    // day.
    for (const auto& c : good) {
        SCOPED_TRACE(c.text);
        const TCellRef cell{c.text, int(std::strlen(c.text)), false};
        EXPECT_EQ(DateTimeToQDateTime(pgtext::ToDateTime(cell)), c.value);
    }
}

}  // namespace
