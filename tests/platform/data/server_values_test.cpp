// Values checked against the server itself: each value of the tables below
// is stored by the server, read through a query and its field, shown, and
// written back through the field (posted to its row) and through a
// parameter; the server's own answers (::text, to_char, casts, =) judge
// every step. No expected value is written here by hand.
#include "datatest.h"

#include "platform/data/pgtext.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace datatest;

namespace {

// One SQL type, the session time zone it is read under, and its values as
// SQL expressions.
struct Group {
    const char* name;
    const char* type;
    const char* zone;
    std::vector<QString> values;
};

QString Rep(char c, int n)
{
    return QString(n, QLatin1Char(c));
}

const std::vector<Group>& Groups()
{
    static const std::vector<Group> groups = {
        {"numeric", "numeric", "UTC",
         {"0", "3.14", "2.5", "-2.5", "9223372036854775807", "-9223372036854775808", "9223372036854775807.4",
          "9223372036854775807.5", "9223372036854775808", "-9223372036854775808.5", "123456789.123456789123456789",
          "1e400", "'" + Rep('9', 1000) + "'", "'0." + Rep('3', 998) + "'", "'-" + Rep('7', 300) + "." + Rep('1', 699) + "'",
          "1.8e308", "1.7976931348623157e308", "1e-400", "1e-320", "'NaN'", "'Infinity'", "'-Infinity'"}},
        {"float8", "float8", "UTC",
         {"0", "'-0'", "0.1", "1.7976931348623157e308", "4.9e-324", "2.2250738585072014e-308", "'9.2233720368547758e18'",
          "'-9.2233720368547758e18'", "'NaN'", "'Infinity'", "'-Infinity'"}},
        {"int8", "int8", "UTC", {"0", "9223372036854775807", "-9223372036854775808", "2147483648", "-2147483649"}},
        {"int4", "int4", "UTC", {"0", "2147483647", "-2147483648"}},
        {"text", "text", "UTC",
         {"chr(65279) || 'Șir cu BOM'", "chr(65279) || chr(65279)", "'ăâîșț ĂÂÎȘȚ'", "chr(65279)", "''",
          // One character of every plane, the last code point included.
          "chr(256) || chr(65536 + 256) || chr(2 * 65536 + 256) || chr(3 * 65536 + 256) || chr(4 * 65536 + 256)"
          " || chr(5 * 65536) || chr(6 * 65536) || chr(7 * 65536) || chr(8 * 65536) || chr(9 * 65536)"
          " || chr(10 * 65536) || chr(11 * 65536) || chr(12 * 65536) || chr(13 * 65536) || chr(14 * 65536 + 1)"
          " || chr(15 * 65536) || chr(16 * 65536) || chr(1114111)",
          "chr(128512) || ' ș ' || chr(65279)", "chr(55295) || chr(57344) || chr(65533)"}},
        {"date", "date", "UTC",
         {"'4713-11-24 BC'", "'0044-03-15 BC'", "'0001-12-31 BC'", "'0001-01-01'", "'1540-01-01'", "'1899-12-29'",
          "'1899-12-30'", "'2022-06-23'", "'9999-12-31'", "'10000-01-01'", "'294276-12-31'", "'5874897-12-31'",
          "'infinity'", "'-infinity'"}},
        {"timestamp", "timestamp", "UTC",
         {"'1540-01-01 23:59:59.999999'", "'1540-01-01 00:00:00.000001'", "'1540-01-01 12:00:00.5'",
          "'4713-11-24 00:00:00 BC'", "'4713-11-24 23:59:59.999999 BC'", "'0044-03-15 10:00:00 BC'",
          "'0001-01-01 10:00:00'", "'1720-01-01 12:00:00.000001'", "'1899-12-29 23:59:59.999999'",
          "'1899-12-30 00:00:00.000001'", "'2022-06-23 14:05:37'", "'2022-06-23 14:05:37.9'",
          "'2022-06-23 14:05:37.99'", "'2022-06-23 14:05:37.999'", "'2022-06-23 14:05:37.9999'",
          "'2022-06-23 14:05:37.99999'", "'2022-06-23 14:05:37.999999'", "'2022-06-23 23:59:59.9995'",
          "'2022-06-23 24:00:00'", "'9999-12-31 23:59:59.999999'", "'294276-12-31 23:59:59.999999'",
          "'294276-12-31 10:00:00'", "'infinity'", "'-infinity'"}},
        {"timestamptz Bucharest", "timestamptz", "Europe/Bucharest",
         {// The hour repeated when summer time ends, once in each offset.
          "'2022-10-30 03:30:00+03'", "'2022-10-30 03:30:00+02'", "'2022-10-30 03:59:59.999999+03'",
          "'2022-03-27 04:00:00+03'",
          // Local mean time before 1891: +01:44:24.
          "'1890-01-01 12:00:00+01:44:24'", "'1540-01-01 23:59:59.999999+01:44:24'", "'0044-03-15 10:00:00+01:44:24 BC'",
          "'2022-06-23 14:05:37.9999+03'", "'294276-12-31 20:00:00+02'", "'infinity'", "'-infinity'"}},
        {"timestamptz Kathmandu", "timestamptz", "Asia/Kathmandu",
         {"'2022-06-23 14:05:37.123456+05:45'", "'1920-01-01 00:00:00+05:41:16'", "'1986-01-01 00:14:59.5+05:30'"}},
        {"timestamptz Lord Howe", "timestamptz", "Australia/Lord_Howe",
         // Summer time there is half an hour: 01:30-02:00 happens twice.
         {"'2022-04-03 01:45:00+11'", "'2022-04-03 01:45:00+10:30'", "'2022-06-23 12:00:00.000001+10:30'"}},
        {"timestamptz St Johns", "timestamptz", "America/St_Johns",
         {"'2022-11-06 01:30:00-02:30'", "'2022-11-06 01:30:00-03:30'", "'1900-01-01 00:00:00-03:30:52'"}},
        {"time", "time", "UTC",
         {"'00:00:00'", "'00:00:00.000001'", "'12:34:56.5'", "'23:59:59'", "'23:59:59.9994'", "'23:59:59.9995'",
          "'23:59:59.999999'", "'24:00:00'"}},
        {"timetz", "timetz", "Europe/Bucharest",
         {"'10:00:00+05:45'", "'10:00:00-03:30'", "'10:00:00+01:44:24'", "'23:59:59.999999+14'", "'24:00:00-12'",
          "'00:00:00+00'", "'12:00:00.5-00:25:21'"}},
    };
    return groups;
}

enum class Kind { Number, Integer, Text, Date, Timestamp, Time };

Kind KindOf(const QString& type)
{
    if (type == "numeric" || type == "float8")
        return Kind::Number;
    if (type.startsWith("int"))
        return Kind::Integer;
    if (type == "text")
        return Kind::Text;
    if (type == "date")
        return Kind::Date;
    if (type.startsWith("timestamp"))
        return Kind::Timestamp;
    return Kind::Time;
}

// How the server shows a value in the formats the project is given below
// (day.month.year, a BC year as a negative year; the time to the
// millisecond, left out at midnight).
QString ServerShown(Kind kind)
{
    const QString year = "abs(extract(year from v))::text";
    const QString day = "lpad(extract(day from v)::text, 2, '0') || '.' || lpad(extract(month from v)::text, 2, '0') || '.' || "
                        "case when extract(year from v) < 0 then '-' else '' end || repeat('0', 4 - length(" + year + ")) || " + year;
    switch (kind) {
    case Kind::Date: return "case when isfinite(v) then " + day + " else v::text end";
    case Kind::Timestamp:
        return "case when isfinite(v) then " + day +
               " || case when v::time = '00:00' then '' else ' ' || to_char(v, 'HH24:MI:SS.MS') end else v::text end";
    case Kind::Time: return "to_char(v::time::interval, 'HH24:MI:SS.MS')";
    default: return "v::text";
    }
}

class ServerCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = FormatSettings();
        FormatSettings().ShortDateFormat = QStringLiteral("dd.MM.yyyy");
        FormatSettings().LongTimeFormat = QStringLiteral("HH:mm:ss.zzz");
        con = Connect();
    }
    void TearDown() override { FormatSettings() = saved_; }

    // The table of one group: k, the value v the project reads and writes,
    // and o, the same value, which only the server touches.
    QString Table(const Group& g)
    {
        const QString t = "sv_" + QString::fromLatin1(g.name).replace(' ', '_').toLower();
        QStringList rows;
        for (size_t i = 0; i < g.values.size(); ++i)
            rows << QStringLiteral("(%1, %2)").arg(i + 1).arg(g.values[i]);
        testdb::Exec(kDb, QStringLiteral("drop table if exists %1; create table %1 (k int primary key, v %2, o %2);"
                                         "insert into %1 (k, v) values %3; update %1 set o = v")
                              .arg(t, QString::fromLatin1(g.type), rows.join(", ")));
        auto zone = Query(con.get(), {"select set_config('TimeZone', :z, false) as z"});
        zone->ParamByName("z").SetAsString(QString::fromLatin1(g.zone));
        zone->Open();
        return t;
    }

    // The server's answer to a question about row k (one column "a"), or a
    // null variant when the server refuses it (a cast out of range).
    QVariant Ask(const QString& sql, int k, const std::function<void(TParams&)>& params = {})
    {
        auto q = Query(con.get(), {sql});
        q->ParamByName("k").SetAsInteger(k);
        if (params)
            params(q->Params());
        try {
            q->Open();
        } catch (const EPgError&) {
            return QVariant();
        }
        return q->FieldByName("a")->AsWideString();
    }

    TFormatSettings saved_;
    std::unique_ptr<TPgConnection> con;
};

class ServerValues : public ServerCheck, public ::testing::WithParamInterface<size_t> {};
using ChangedValues = ServerCheck;

// Whether a project read raised a conversion error that names the field.
template <class F>
bool RefusedNamingField(F&& read)
{
    try {
        read();
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains("'v'")) << e.what();
        return true;
    }
    return false;
}

// The microseconds a TDateTime can tell apart at its size (1 near 1899).
double Resolution(TDateTime t)
{
    const double ulp = (std::nextafter(std::fabs(t), HUGE_VAL) - std::fabs(t)) * double(pgtext::kMicrosPerDay);
    double step = 1;
    while (step < ulp)
        step *= 10;
    return step;
}

TEST_P(ServerValues, ReadShownAndWrittenBackAsTheServerHasThem)
{
    {
        const Group& g = Groups()[GetParam()];
        const QString t = Table(g);
        const Kind kind = KindOf(QString::fromLatin1(g.type));
        auto q = Query(con.get(), {"select k, v, " + ServerShown(kind) + " as shown, current_setting('TimeZone') as tz from " + t +
                                   " order by k"});
        q->EmptyStringsAsNull = false;
        q->Open();
        ASSERT_EQ(q->FieldByName("tz")->AsString(), QString::fromLatin1(g.zone));
        TField* v = q->FieldByName("v");
        for (q->First(); !q->Eof(); q->Next()) {
            const int k = q->FieldByName("k")->AsInteger();
            SCOPED_TRACE(g.values[size_t(k - 1)].left(80).toStdString());
            const QString where = " from " + t + " where k = :k";

            // Shown as the server shows it.
            EXPECT_EQ(v->DisplayText(), q->FieldByName("shown")->AsString());

            switch (kind) {
            case Kind::Number:
            case Kind::Integer: {
                // As a double: the server's own ::float8, or a refusal where
                // the server refuses.
                const QVariant asFloat = Ask("select v::float8 as a" + where, k);
                double f = 0;
                EXPECT_EQ(RefusedNamingField([&] { f = v->AsFloat(); }), asFloat.isNull());
                if (!asFloat.isNull())
                    EXPECT_EQ(Ask("select (:p::float8 = v::float8)::text as a" + where, k,
                                  [&](TParams& p) { p.ParamByName("p").SetAsFloat(f); }),
                              "true");
                // As a 64-bit integer: the server's ::int8.
                const QVariant asInt = Ask("select v::int8 as a" + where, k);
                qint64 n = 0;
                EXPECT_EQ(RefusedNamingField([&] { n = v->AsLargeInt(); }), asInt.isNull());
                if (!asInt.isNull())
                    EXPECT_EQ(Ask("select (:p = v::int8)::text as a" + where, k,
                                  [&](TParams& p) { p.ParamByName("p").SetAsLargeInt(n); }),
                              "true");
                // As a 32-bit integer: the server's ::int4, never a wrapped value.
                const QVariant asInt4 = Ask("select v::int4 as a" + where, k);
                int n4 = 0;
                EXPECT_EQ(RefusedNamingField([&] { n4 = v->AsInteger(); }), asInt4.isNull());
                if (!asInt4.isNull())
                    EXPECT_EQ(QString::number(n4), asInt4.toString());
                // The field's own value refuses what its type cannot hold.
                EXPECT_EQ(RefusedNamingField([&] { v->Value(); }), kind == Kind::Integer ? asInt.isNull() : asFloat.isNull());
                // Written back through the field as the type reads it.
                if (kind == Kind::Integer ? !asInt.isNull() : !asFloat.isNull()) {
                    q->Edit();
                    if (kind == Kind::Integer)
                        v->SetAsLargeInt(n);
                    else
                        v->SetAsFloat(f);
                    q->Post();
                }
                break;
            }
            case Kind::Text: {
                const QString s = v->AsString();
                EXPECT_EQ(QString::number(s.toUcs4().size()), Ask("select length(v)::text as a" + where, k));
                EXPECT_EQ(Ask("select (:p = v)::text as a" + where, k, [&](TParams& p) { p.ParamByName("p").SetAsString(s); }),
                          "true");
                q->Edit();
                v->SetAsString(s);
                q->Post();
                break;
            }
            case Kind::Date:
            case Kind::Timestamp:
            case Kind::Time: {
                const bool finite = kind == Kind::Time || Ask("select isfinite(v)::text as a" + where, k) == "true";
                TDateTime d = 0;
                EXPECT_EQ(RefusedNamingField([&] { d = v->AsDateTime(); }), !finite);
                if (!finite)
                    break;
                if (kind == Kind::Date) {
                    // Typed, and without a type as a QDate.
                    EXPECT_EQ(Ask("select (:p = v)::text as a" + where, k, [&](TParams& p) { p.ParamByName("p").SetAsDate(d); }),
                              "true");
                    EXPECT_EQ(Ask("select (:p::date = v)::text as a" + where, k,
                                  [&](TParams& p) { p.ParamByName("p").SetValue(DateTimeToQDate(d)); }),
                              "true");
                } else if (kind == Kind::Timestamp) {
                    // A TDateTime holds the wall time, to the microsecond
                    // near 1899 and as closely as a double can further off.
                    const QVariant diff = Ask("select (abs(extract(epoch from (:p::timestamp - v::timestamp))) * 1000000)::text as a" + where,
                                              k, [&](TParams& p) { p.ParamByName("p").SetAsDateTime(d); });
                    ASSERT_FALSE(diff.isNull());
                    EXPECT_LE(diff.toDouble(), Resolution(d)) << diff.toString().toStdString();
                    // Its day is the server's day (sent back as a QDate, without a type).
                    EXPECT_EQ(Ask("select (:p::date = v::date)::text as a" + where, k,
                                  [&](TParams& p) { p.ParamByName("p").SetValue(DateTimeToQDate(d)); }),
                              "true");
                } else {
                    EXPECT_EQ(Ask("select (:p = v::time)::text as a" + where, k, [&](TParams& p) {
                                  p.ParamByName("p").DataType = ftTime;
                                  p.ParamByName("p").SetValue(d);
                              }),
                              "true");
                }
                q->Edit();
                v->SetAsDateTime(d);
                q->Post();
                break;
            }
            }
        }
        // What was written back through the fields is what the server had.
        EXPECT_EQ(testdb::QueryValue(kDb, "select string_agg(k::text, ',') from " + t + " where v is distinct from o"), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Types, ServerValues, ::testing::Range(size_t(0), Groups().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) {
                             return QString::fromLatin1(Groups()[i.param].name).replace(' ', '_').toStdString();
                         });

// A value changed through its field reaches the server as that value; a time
// with a zone keeps its zone.
TEST_F(ChangedValues, ATimeKeepsItsZoneAndAnInstantItsWallTime)
{
    const Group g{"changed", "timetz", "Europe/Bucharest", {"'10:00:00+05:45'", "'23:00:00-03:30'"}};
    const QString t = Table(g);
    auto q = Query(con.get(), {"select k, v from " + t + " order by k"});
    q->Open();
    for (; !q->Eof(); q->Next()) {
        q->Edit();
        q->FieldByName("v")->SetAsDateTime(q->FieldByName("v")->AsDateTime() + 1.0 / 24);
        q->Post();
    }
    EXPECT_EQ(testdb::QueryValue(kDb, "select count(*) from " + t + " where v = o + interval '1 hour'"), "2");

    const Group ts{"changed tz", "timestamptz", "Europe/Bucharest", {"'2022-10-30 02:30:00+03'"}};
    const QString t2 = Table(ts);
    auto q2 = Query(con.get(), {"select k, v from " + t2});
    q2->Open();
    q2->Edit();
    q2->FieldByName("v")->SetAsDateTime(q2->FieldByName("v")->AsDateTime() + 1.0);  // the next day, same wall time
    q2->Post();
    EXPECT_EQ(testdb::QueryValue(kDb, "select count(*) from " + t2 +
                                          " where v at time zone 'Europe/Bucharest' = o at time zone 'Europe/Bucharest' + interval '1 day'"),
              "1");
}

}  // namespace
