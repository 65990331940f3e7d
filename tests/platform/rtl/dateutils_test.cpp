/*
 * Checks the day-number conversions of the date utilities. A TDateTime is a double: its whole part
 * counts days from 1899-12-30 and its fraction is the time of day. Each test sends dates, times or
 * joined day and microsecond pairs one way and back again. Later tests fix the rounding rules: a
 * fraction rounds to the microsecond, milliseconds are cut, and a value near midnight never moves
 * to another day. DateTextTest sets fixed date and time formats in the shared FormatSettings
 * before each test and resets them from the locale afterwards, so the text checks do not depend on
 * the machine's locale.
 */
#include "platform/rtl/dateutils.h"

#include <gtest/gtest.h>

namespace {

TEST(DayNumbers, DatesCountFromTheEpoch)
{
    // Each pair is checked in both directions. The counts follow from the epoch: 1900-01-01 is two
    // days after 1899-12-30, and 2000-01-01 is 2 + 100 years of 365 days + 24 leap days = 36526.
    struct Case {
        QDate date;
        double day;
    } cases[] = {
        {QDate(1899, 12, 30), 0},
        {QDate(1899, 12, 31), 1},
        {QDate(1900, 1, 1), 2},
        {QDate(1899, 12, 29), -1},
        {QDate(1800, 1, 1), -36522},
        {QDate(2000, 1, 1), 36526},
        {QDate(2024, 2, 29), 45351},
        {QDate(2024, 5, 2), 45414},
        {QDate(9999, 12, 31), 2958465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        // Day numbers are whole, so the doubles are compared exactly, not within a tolerance.
        EXPECT_EQ(DateToDateTime(c.date), c.day);
        EXPECT_EQ(DateTimeToQDate(c.day), c.date);
        // A time of day never moves the date, before the epoch included.
        EXPECT_EQ(DateTimeToQDate(c.day < 0 ? c.day - 0.75 : c.day + 0.75), c.date);
    }
}

TEST(DayNumbers, TimeOfDayIsTheFraction)
{
    // Before the epoch the whole part is negative and the fraction still
    // counts forward within that day: -1.25 is 1899-12-29 06:00.
    struct Case {
        QDateTime dt;
        double value;
    } cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1899, 12, 30), QTime(6, 0)), 0.25},
        {QDateTime(QDate(1899, 12, 30), QTime(18, 0)), 0.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        {QDateTime(QDate(1899, 12, 28), QTime(18, 0)), -2.75},
        {QDateTime(QDate(2024, 5, 2), QTime(12, 0)), 45414.5},
        {QDateTime(QDate(2024, 5, 2), QTime(0, 0)), 45414.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt.toString(Qt::ISODate).toStdString());
        // Toward the double a few units in the last place are allowed; the way back to a QDateTime
        // must be exact.
        EXPECT_DOUBLE_EQ(QDateTimeToDateTime(c.dt), c.value);
        EXPECT_EQ(DateTimeToQDateTime(c.value), c.dt);
    }
}

TEST(DayNumbers, MillisecondsSurviveTheRoundTrip)
{
    // Odd millisecond values, one just before the epoch and one far before it, must come back
    // unchanged from a trip through the double.
    const QDateTime cases[] = {
        QDateTime(QDate(2024, 5, 2), QTime(23, 59, 59, 999)),
        QDateTime(QDate(2024, 5, 2), QTime(0, 0, 0, 1)),
        QDateTime(QDate(1899, 12, 29), QTime(13, 14, 15, 16)),
        QDateTime(QDate(1753, 1, 1), QTime(8, 0, 0, 500)),
    };
    for (const QDateTime& dt : cases) {
        SCOPED_TRACE(dt.toString(Qt::ISODateWithMs).toStdString());
        EXPECT_EQ(DateTimeToQDateTime(QDateTimeToDateTime(dt)), dt);
    }
}

TEST(DayNumbers, AFractionThatRoundsToAWholeDayGivesTheNextMidnight)
{
    // Rounded to the microsecond, as the server rounds a time: less than half
    // a microsecond before midnight is midnight.
    const double almost = 1.0 - 0.2 / 86400000000.0;
    EXPECT_EQ(DateTimeToQDateTime(45414 + almost), QDateTime(QDate(2024, 5, 3), QTime(0, 0)));
    EXPECT_EQ(DateTimeToQDateTime(-1 - almost), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

TEST(DayNumbers, MillisecondsAreCutNotRounded)
{
    // 0.2 ms before midnight is still 23:59:59.999 of that day, as the
    // server's text shows it cut to fewer digits.
    const double almost = 1.0 - 0.2 / 86400000.0;
    EXPECT_EQ(DateTimeToQDateTime(45414 + almost), QDateTime(QDate(2024, 5, 2), QTime(23, 59, 59, 999)));
    EXPECT_EQ(DateTimeToQDateTime(-1 - almost), QDateTime(QDate(1899, 12, 29), QTime(23, 59, 59, 999)));
}

TEST(DayNumbers, ATimeNeverCarriesTheValueIntoAnotherDay)
{
    // Far from 1899 a double cannot hold a microsecond before midnight: the
    // value stays on its day, at the last time the double can hold.
    for (const int64_t day : {int64_t(-2415019), int64_t(-131155), int64_t(-65537), int64_t(107480000), int64_t(45414)}) {
        SCOPED_TRACE(day);
        // JoinDateTime builds the double from a day and the microseconds since its midnight;
        // kMicrosPerDay - 1 is the last microsecond of the day.
        const TDateTime v = JoinDateTime(day, kMicrosPerDay - 1);
        const TDayTime back = SplitDateTime(v);
        EXPECT_EQ(back.day, day);
        // Far from the epoch the time may fall short by the double's precision; the test allows up
        // to two seconds of loss, but never a change of day.
        EXPECT_GT(back.micros, kMicrosPerDay - 2000000);
        EXPECT_EQ(DateTimeToQDate(v), DateTimeToQDate(double(day)));
        // 36000000000 microseconds is 10:00, which must come back exact on each of these days.
        EXPECT_EQ(SplitDateTime(JoinDateTime(day, 36000000000)).micros, 36000000000);  // 10:00 stays 10:00
    }
}

class DateTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FormatSettings() returns the shared settings as something these writes change, so they
        // reach the functions under test; TearDown resets them from the locale.
        FormatSettings().ShortDateFormat = QStringLiteral("dd.MM.yyyy");
        FormatSettings().LongTimeFormat = QStringLiteral("HH:mm:ss");
    }
    void TearDown() override { ResetFormatSettingsFromLocale(); }
};

TEST_F(DateTextTest, TimeIsShownOnlyWhenNotMidnight)
{
    // A whole value prints only the date in the short format; any fraction, even one second, adds
    // the time in the long format.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {45414.0, "02.05.2024"},
        {45414.5, "02.05.2024 12:00:00"},
        {45414.0 + 1.0 / 86400, "02.05.2024 00:00:01"},
        {-1.25, "29.12.1899 06:00:00"},
        {0.0, "30.12.1899"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DateTimeToStr(c.value), QString::fromLatin1(c.text));
    }
    // DateToStr drops the time even when the value holds one.
    EXPECT_EQ(DateToStr(45414.5), QStringLiteral("02.05.2024"));
}

TEST_F(DateTextTest, TheEndOfTheDayShowsAs24InA24HourFormat)
{
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"HH:mm:ss", "24:00:00"},
        {"h:mm:ss", "24:00:00"},
        {"HH:mm:ss.zzz", "24:00:00.000"},
        {"'H' HH", "H 24"},
        {"hh:mm:ss AP", "12:00:00 AM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        FormatSettings().LongTimeFormat = QString::fromLatin1(c.format);
        // TimeToStr takes microseconds since midnight. kMicrosPerDay itself is the end of the day:
        // it shows as 24 with H or HH, a quoted 'H' stays literal, and an AM/PM format shows 12
        // AM.
        EXPECT_EQ(TimeToStr(kMicrosPerDay), QString::fromLatin1(c.text));
    }
    // A time just before it is cut, not rounded up.
    FormatSettings().LongTimeFormat = QStringLiteral("HH:mm:ss");
    EXPECT_EQ(TimeToStr(kMicrosPerDay - 1), QStringLiteral("23:59:59"));
    // A TDayTime holds a day and its microseconds; 50.999999 seconds is cut to 00:00:50, not
    // rounded to 00:00:51.
    EXPECT_EQ(DateTimeToStr(TDayTime{45414, 50 * 1000000LL + 999999}), QStringLiteral("02.05.2024 00:00:50"));
}

}  // namespace

TEST(FormatSettings, LocaleTimeFormatShowsNoTimeZone)
{
    // This test is outside DateTextTest, so it saves the settings and puts them back itself. The
    // locale's long time format must have seconds and no 't' time-zone part.
    const TFormatSettings saved = FormatSettings();
    ResetFormatSettingsFromLocale();
    EXPECT_FALSE(FormatSettings().LongTimeFormat.contains(QLatin1Char('t'))) << FormatSettings().LongTimeFormat.toStdString();
    EXPECT_TRUE(FormatSettings().LongTimeFormat.contains(QStringLiteral("ss")));
    // The time is not midnight, so the text must end with it, whatever date format the locale
    // gives.
    const QString text = DateTimeToStr(QDateTimeToDateTime(QDateTime(QDate(2022, 6, 23), QTime(14, 5, 6))));
    EXPECT_TRUE(text.endsWith(QStringLiteral("14:05:06"))) << text.toStdString();
    FormatSettings() = saved;
}
