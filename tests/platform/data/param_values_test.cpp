// Parameters send the value they are given, or raise and send nothing: the
// server judges what arrived against the value meant, written in SQL.
#include "datatest.h"

#include "platform/data/params.h"

#include <gtest/gtest.h>

using namespace datatest;

namespace {

struct ParamCase {
    TFieldType type;  // the parameter's declared type (ftUnknown: none)
    QVariant value;
    const char* meant;  // SQL for the value meant; nullptr: the parameter must refuse
    const char* cast;   // how the statement reads the parameter
};

const ParamCase kCases[] = {
    // A date-time parameter given a date, a text or an infinity.
    {ftDateTime, QDate(2022, 6, 23), "'2022-06-23 00:00'::timestamp", "timestamp"},
    {ftDateTime, QDate(-44, 3, 15), "'0044-03-15 00:00 BC'::timestamp", "timestamp"},
    {ftDateTime, QStringLiteral("2022-06-23 14:05:37.123456"), "'2022-06-23 14:05:37.123456'::timestamp", "timestamp"},
    {ftDateTime, QStringLiteral("infinity"), "'infinity'::timestamp", "timestamp"},
    {ftDateTime, QStringLiteral("-infinity"), "'-infinity'::timestamp", "timestamp"},
    {ftDateTime, QDateTime(QDate(2022, 10, 30), QTime(3, 30), Qt::OffsetFromUTC, 2 * 3600), "'2022-10-30 03:30+02'::timestamptz", "timestamptz"},
    {ftDateTime, QStringLiteral("23.06.2022"), nullptr, "timestamp"},
    {ftDate, QStringLiteral("2022-06-23 14:05"), "'2022-06-23'::date", "date"},
    {ftDate, QDateTime(QDate(10000, 1, 1), QTime(10, 0)), "'10000-01-01'::date", "date"},
    {ftDate, QStringLiteral("infinity"), "'infinity'::date", "date"},
    {ftDate, QStringLiteral("2022-02-30"), nullptr, "date"},
    // A date given as a day number is its whole day, the time of day dropped.
    {ftDate, 45414.9999999999, "'2024-05-02'::date", "date"},
    {ftDate, -1.75, "'1899-12-29'::date", "date"},
    // Dates without a type: BC years and years of five digits.
    {ftUnknown, QDate(-4713, 11, 24), "'4713-11-24 BC'::date", "date"},
    {ftUnknown, QDate(10000, 1, 1), "'10000-01-01'::date", "date"},
    {ftUnknown, QDate(294276, 12, 31), "'294276-12-31'::date", "date"},
    {ftUnknown, QDateTime(QDate(-1, 12, 31), QTime(23, 59, 59, 999)), "'0001-12-31 23:59:59.999 BC'::timestamp", "timestamp"},
    // Times: the time of day, not its day fraction.
    {ftTime, 0.5, "'12:00'::time", "time"},
    {ftTime, 1.0 - 0.4 / 86400e6, "'24:00:00'::time", "time"},
    {ftTime, QTime(23, 59, 59, 999), "'23:59:59.999'::time", "time"},
    {ftTime, QStringLiteral("10:00:00+05:45"), "'10:00:00+05:45'::timetz", "timetz"},
    {ftTime, QStringLiteral("25:00"), nullptr, "time"},
    // Integers: every int8, nothing beyond, nothing that is not one.
    {ftLargeint, QStringLiteral("9223372036854775807"), "9223372036854775807::int8", "int8"},
    {ftLargeint, QStringLiteral("-9223372036854775808"), "(-9223372036854775808)::int8", "int8"},
    {ftLargeint, QStringLiteral("9223372036854775808"), nullptr, "int8"},
    {ftLargeint, 9.3e18, nullptr, "int8"},
    {ftLargeint, 2.5, "3::int8", "int8"},
    {ftInteger, QStringLiteral("abc"), nullptr, "int8"},
    {ftInteger, QStringLiteral(" 42 "), "42", "int8"},
    {ftInteger, QStringLiteral("4.2"), nullptr, "int8"},
    // Floats as numeric, all of a double's digits.
    {ftFloat, QStringLiteral("1e400"), nullptr, "float8"},
    {ftFloat, QStringLiteral("0.1"), "0.1::float8", "float8"},
    {ftFloat, 1.7976931348623157e308, "1.7976931348623157e308::float8", "float8"},
    {ftFloat, QStringLiteral("NaN"), "'NaN'::float8", "float8"},
    {ftFloat, QStringLiteral("-Infinity"), "'-Infinity'::float8", "float8"},
    {ftFloat, QStringLiteral("x"), nullptr, "float8"},
    // Booleans as the text says.
    {ftBoolean, QStringLiteral("f"), "false", "boolean"},
    {ftBoolean, QStringLiteral("False"), "false", "boolean"},
    {ftBoolean, QStringLiteral("t"), "true", "boolean"},
    {ftBoolean, QStringLiteral("0"), "false", "boolean"},
    {ftBoolean, QStringLiteral("maybe"), nullptr, "boolean"},
    // Texts byte for byte.
    {ftWideString, QString(QChar(0xFEFF)) + QStringLiteral("ș"), "chr(65279) || 'ș'", "text"},
    {ftUnknown, QByteArray("\xEF\xBB\xBF" "a"), "chr(65279) || 'a'", "text"},
};

TEST(ParamValues, EachTypeSendsTheValueItIsGivenOrRaises)
{
    auto con = Connect();
    for (const ParamCase& c : kCases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(int(c.type)).arg(c.value.toString(), c.meant ? c.meant : "refused").toStdString());
        auto q = Query(con.get(), {QStringLiteral("select (:p::%1 is not distinct from %2)::text as same")
                                       .arg(c.cast, c.meant ? c.meant : "null")});
        TParam& p = q->ParamByName("p");
        p.DataType = c.type;
        p.SetValue(c.value);
        if (!c.meant) {
            try {
                p.Encode();
                ADD_FAILURE() << "sent " << p.Encode().text.toStdString();
            } catch (const EConvertError& e) {
                EXPECT_TRUE(e.Message().contains("'p'")) << e.what();
            }
            EXPECT_THROW(q->Open(), EConvertError);
            EXPECT_FALSE(q->Active());
            continue;
        }
        q->Open();
        EXPECT_EQ(q->FieldByName("same")->AsString(), "true") << p.Encode().text.toStdString();
    }
}

// A field and a parameter make one value of the same input: one conversion.
TEST(ParamValues, AFieldAndAParameterWriteTheSameText)
{
    for (const ParamCase& c : kCases) {
        if (c.type == ftUnknown)
            continue;
        SCOPED_TRACE(c.value.toString().toStdString());
        TParam p;
        p.Name = "p";
        p.DataType = c.type;
        p.SetValue(c.value);
        std::unique_ptr<TField> f(CreateFieldForType(c.type, nullptr));
        if (!c.meant) {
            EXPECT_THROW(f->Encode(c.value), EConvertError);
            continue;
        }
        EXPECT_EQ(p.Encode().text, EncodeFieldValue(c.type, c.value).data);
    }
}

}  // namespace
