/*
 * Exercises TPgSQL commands and TPgStoredProc calls against SQL functions created in the test
 * database: statements with typed parameters, errors when no usable connection is attached, output
 * and result parameters, and how each parameter type resolves against a function's declared
 * argument types. Each test gets a fresh fixture, the functions in kFunctions, and a connection in
 * disconnected mode, so the first statement of a test also has to connect. Results are checked
 * through the parameters themselves or by reading the tables back through testdb.
 */
#include "docfixture.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace datatest;

namespace {

// Each p_* function returns its argument prefixed with the name of its declared type, so a result
// string shows which argument type the server resolved the parameter to. o_gen_calc_nr_doc counts
// the documents of a type up to a date and builds three outputs from that count; o_gol has two
// output columns but returns no row.
const char* kFunctions = R"SQL(
create function t_md.p_num(x numeric) returns text language sql as $$ select 'numeric ' || x $$;
create function t_md.p_dbl(x double precision) returns text language sql as $$ select 'double ' || x $$;
create function t_md.p_int(x integer) returns text language sql as $$ select 'integer ' || x $$;
create function t_md.p_big(x bigint) returns text language sql as $$ select 'bigint ' || x $$;
create function t_md.p_txt(x text) returns text language sql as $$ select 'text ' || x $$;
create function t_md.p_zi(x date) returns text language sql as $$ select 'date ' || x $$;
create function t_md.o_gen_calc_nr_doc(vtip_doc text, vemitent text, vmag text, vdata_doc date,
    out vser_nr_doc varchar, out vser_doc varchar, out vnr_doc bigint)
  language sql as $$ select 'FCI-' || (count(*) + 1), 'FCI', count(*) + 1 + 9000000000
                     from t_md.doc where tip_doc = vtip_doc and data_doc <= vdata_doc $$;
create function t_md.o_gol(out a text, out b int) returns setof record language sql as $$ select 'x', 1 where false $$;
)SQL";

class Commands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture's tables come first, because the body of an SQL function that names t_md.doc
        // is checked when the function is created.
        docfixture::Create();
        testdb::Exec(kDb, QString::fromUtf8(kFunctions));
        con = Connect();
        con->Options.DisconnectedMode = true;
    }
    std::unique_ptr<TPgConnection> con;
};

TEST_F(Commands, SqlCommandRunsItsLinesWithTypedParameters)
{
    TPgSQL cmd;
    cmd.SetName("PgSQLMoneda");
    cmd.SetConnection(con.get());
    // The lines form one statement, with the trailing ";" on a line of its own; the :names in it
    // become the command's parameters.
    cmd.SetSQL({"update t_md.doc set moneda = :pMoneda", "where data_doc = :pDataDoc", "  and tip_doc  = :pTipDoc",
                "  and nr_doc   = :pNrDoc", ";"});
    cmd.ParamByName("pMoneda").SetAsString("RON");
    cmd.ParamByName("pDataDoc").SetAsDate(DateToDateTime(QDate(2024, 3, 2)));
    // Setting DataType gives this parameter a string type explicitly; the other parameters take
    // their type from the setter used.
    cmd.ParamByName("pTipDoc").DataType = ftString;
    cmd.ParamByName("pTipDoc").SetAsString("Cmd_C");
    cmd.ParamByName("pNrDoc").SetAsString("C2");
    EXPECT_FALSE(con->Connected());
    cmd.Execute();  // connects as a dataset would
    EXPECT_EQ(cmd.RowsAffected(), 1);
    EXPECT_EQ(testdb::QueryValue(kDb, "select moneda from t_md.doc where nr_doc = 'C2'"), "RON");

    // Other lines keep the parameters that stay, with their values.
    cmd.SQL() = QStringList{"delete from t_md.doc_poz", "where data_doc = :pDataDoc", "  and nr_doc = :pNrDoc", ";"};
    // Changing the SQL drops pMoneda and pTipDoc, which no longer appear, and keeps pDataDoc and
    // pNrDoc with the values set earlier.
    EXPECT_EQ(cmd.Params().Count(), 2);
    EXPECT_EQ(cmd.ParamByName("pNrDoc").AsString(), "C2");
    cmd.ParamByName("pDataDoc").SetAsDate(DateToDateTime(QDate(2024, 3, 1)));
    cmd.ParamByName("pNrDoc").SetAsString("C1");
    cmd.Execute();
    EXPECT_EQ(cmd.RowsAffected(), 2);

    // Server errors name the statement.
    cmd.SQL() = QStringList{"update t_md.nimic set x = 1"};
    try {
        cmd.Execute();
        FAIL();
    } catch (const EPgError& e) {
        // 42P01 is the server's state for an undefined table; Statement() carries the failing SQL
        // text exactly.
        EXPECT_EQ(e.SqlState(), "42P01");
        EXPECT_EQ(e.Statement(), "update t_md.nimic set x = 1");
    }
}

TEST_F(Commands, ConnectionMissingOrGoneGivesAClearError)
{
    TPgSQL cmd;
    cmd.SetName("PgSQLStergeDoc");
    cmd.SetSQL({"delete from t_md.doc where nr_doc = :pNrDoc"});
    TPgStoredProc proc;
    proc.SetName("o_stoc_scad");
    proc.SetSQL({"SELECT t_md.p_txt(:x)"});
    proc.Params().Add("x", ftWideMemo).SetAsString("-");
    // The second round runs after the connection the commands were attached to has been destroyed,
    // and must give the same messages as when no connection was ever set.
    for (int round = 0; round < 2; ++round) {
        try {
            cmd.Execute();
            FAIL();
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), "PgSQLStergeDoc: No connection is assigned");
        }
        try {
            proc.ExecProc();
            FAIL();
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), "o_stoc_scad: No connection is assigned");
        }
        // Attached to a connection that is then destroyed: cleared.
        auto c = Connect();
        cmd.SetConnection(c.get());
        proc.SetConnection(c.get());
        EXPECT_EQ(cmd.Connection(), c.get());
        // Destroying the connection clears it from every command attached to it, as the two checks
        // below show.
        c.reset();
        EXPECT_EQ(cmd.Connection(), nullptr);
        EXPECT_EQ(proc.Connection(), nullptr);
    }
    // A connection that cannot connect raises the connection's error.
    auto bad = Connect();
    // Nothing answers on port 1, so connecting fails and ExecProc raises the connection's own
    // EPgError, not the no-connection message.
    bad->SetPort(1);
    proc.SetConnection(bad.get());
    EXPECT_THROW(proc.ExecProc(), EPgError);
}

TEST_F(Commands, OutputParametersAreFilledByNameFromTheFunctionsColumns)
{
    TPgStoredProc proc;
    proc.SetConnection(con.get());
    // The "name:overload" form is split into FunctionName and Overload.
    proc.StoredProcName = "o_gen_calc_nr_doc:0";
    EXPECT_EQ(proc.FunctionName(), "o_gen_calc_nr_doc");
    EXPECT_EQ(proc.Overload(), 0);
    proc.SetSQL({"SELECT * FROM t_md.o_gen_calc_nr_doc(:vtip_doc, :vemitent, :vmag, :vdata_doc)"});
    proc.Params().Add("vtip_doc", ftWideMemo).SetAsString("Cmd_C");
    proc.Params().Add("vemitent", ftWideMemo).SetAsString("Ştefan");
    proc.Params().Add("vmag", ftWideMemo).SetAsString("M1");
    proc.Params().Add("vdata_doc", ftDate).SetAsDate(DateToDateTime(QDate(2024, 3, 2)));
    // Outputs are filled by name from the function's result columns: vser_nr_doc, vser_doc and
    // vnr_doc.
    proc.Params().Add("vser_nr_doc", ftWideString, TParamType::ptOutput);
    proc.Params().Add("vser_doc", ftWideString, TParamType::ptOutput);
    proc.Params().Add("vnr_doc", ftLargeint, TParamType::ptOutput);
    proc.ExecProc();
    EXPECT_EQ(proc.ParamByName("vser_nr_doc").AsString(), "FCI-3");
    EXPECT_EQ(proc.ParamByName("vser_doc").AsString(), "FCI");
    // With two matching documents the count is 2, giving 'FCI-' || 3, then 2 + 1 + 9000000000 =
    // 9000000003.
    EXPECT_EQ(proc.ParamByName("vnr_doc").AsLargeInt(), 9000000003LL);
    EXPECT_EQ(proc.ParamByName("vnr_doc").Value().typeId(), QMetaType::LongLong);
    // Four inputs plus three outputs: filling the outputs neither adds nor removes parameters.
    EXPECT_EQ(proc.Params().Count(), 7) << "declared parameters stay";

    // No row: the outputs are null.
    TPgStoredProc none;
    none.SetConnection(con.get());
    none.SetSQL({"SELECT * FROM t_md.o_gol()"});
    // The old value "vechi" shows that an output is set to null when no row comes back, not left
    // as it was.
    none.Params().Add("a", ftWideString, TParamType::ptOutput).SetAsString("vechi");
    none.ExecProc();
    EXPECT_TRUE(none.ParamByName("a").IsNull());
}

// A result parameter of each field type, from "SELECT f(...)".
TEST_F(Commands, ResultParameterOfEveryType)
{
    const struct {
        const char* expr;
        TFieldType type;
        QVariant expected;
    } cases[] = {
        {"true", ftBoolean, true},
        {"42", ftInteger, 42},
        {"9000000000::bigint", ftLargeint, qint64(9000000000LL)},
        {"12.5::numeric", ftFloat, 12.5},
        {"'Ştefan cel Mare'::text", ftWideMemo, QStringLiteral("Ştefan cel Mare")},
        {"'Iaşi'::varchar(10)", ftWideString, QStringLiteral("Iaşi")},
        {"date '2024-03-01'", ftDate, DateToDateTime(QDate(2024, 3, 1))},
        {"timestamp '2024-03-01 12:00'", ftDateTime, DateToDateTime(QDate(2024, 3, 1)) + 0.5},
        {"7::smallint", ftUnknown, 7},  // untyped: the column's own type
        {"null::int", ftInteger, QVariant()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        TPgStoredProc proc;
        proc.SetConnection(con.get());
        // The result is the column named "result" (else the first one).
        proc.SetSQL({QStringLiteral("SELECT t_md.p_txt(:x) as unu, %1 as result").arg(QString::fromUtf8(c.expr))});
        proc.Params().Add("x").SetAsString("-");
        proc.Params().Add("result", c.type, TParamType::ptResult);
        proc.ExecProc();
        EXPECT_EQ(proc.ParamByName("result").Value(), c.expected);
    }
    TPgStoredProc first;
    first.SetConnection(con.get());
    first.SetSQL({"SELECT t_md.p_zi(:d)"});
    first.Params().Add("result", ftWideMemo, TParamType::ptResult);
    EXPECT_THROW(first.ExecProc(), EDatabaseError) << "a parameter of the statement that is not declared";
    first.Params().Add("d").SetAsDate(DateToDateTime(QDate(2024, 2, 29)));
    first.ExecProc();
    // The date reaches p_zi as a date and comes back as the function writes it, "date 2024-02-29".
    EXPECT_EQ(first.ParamByName("result").AsString(), "date 2024-02-29");
}

// How parameters of each type reach functions declared with numeric,
// double precision, integer, bigint and text arguments.
TEST_F(Commands, ParameterTypesResolveAgainstTheFunctionsArguments)
{
    const struct {
        const char* function;
        TFieldType type;
        QVariant value;
        const char* expected;
    } cases[] = {
        {"p_num", ftFloat, 1.5, "numeric 1.5"},
        {"p_num", ftFloat, 0.1, "numeric 0.1"},
        {"p_dbl", ftFloat, 1.5, "double 1.5"},
        {"p_int", ftLargeint, qint64(7), "integer 7"},
        {"p_big", ftLargeint, qint64(9000000000LL), "bigint 9000000000"},
        {"p_big", ftLargeint, qint64(7), "bigint 7"},
        {"p_num", ftLargeint, qint64(7), "numeric 7"},
        {"p_dbl", ftLargeint, qint64(7), "double 7"},
        {"p_int", ftInteger, 7, "integer 7"},
        {"p_int", ftSmallint, 7, "integer 7"},
        {"p_txt", ftWideMemo, QStringLiteral("Ţară"), "text Ţară"},
        {"p_txt", ftString, QStringLiteral("12"), "text 12"},
        {"p_zi", ftDate, DateToDateTime(QDate(2024, 3, 1)), "date 2024-03-01"},
        // Untyped: the server takes the argument's type.
        {"p_num", ftUnknown, 2.25, "numeric 2.25"},
        {"p_int", ftUnknown, 8, "integer 8"},
        {"p_big", ftUnknown, qint64(9000000000LL), "bigint 9000000000"},
        {"p_txt", ftUnknown, QStringLiteral("Brăila"), "text Brăila"},
        {"p_zi", ftUnknown, QStringLiteral("2024-03-01"), "date 2024-03-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(int(c.type)) + " " + c.value.toString().toStdString());
        TPgStoredProc proc;
        proc.SetConnection(con.get());
        // Overload 0 of the named function.
        proc.StoredProcName = QString::fromUtf8(c.function) + ":0";
        proc.SetSQL({QStringLiteral("SELECT t_md.%1(:x)").arg(QString::fromUtf8(c.function))});
        proc.Params().Add("result", ftWideMemo, TParamType::ptResult);
        proc.Params().Add("x", c.type).SetValue(c.value);
        proc.ExecProc();
        EXPECT_EQ(proc.ParamByName("result").AsString(), QString::fromUtf8(c.expected));
    }
    // A Float value is never turned into an integer argument.
    TPgSQL cmd;
    cmd.SetConnection(con.get());
    cmd.SetSQL({"select t_md.p_int(:x)"});
    cmd.ParamByName("x").SetAsFloat(1.5);
    try {
        cmd.Execute();
        FAIL();
    } catch (const EPgError& e) {
        // 42883 is the server's state for an undefined function: a float parameter finds no p_int
        // that takes it.
        EXPECT_EQ(e.SqlState(), "42883");  // no such function
    }
}

}  // namespace
