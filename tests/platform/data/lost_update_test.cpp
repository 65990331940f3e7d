// Two sessions editing the same document or position: a change is written
// only while the columns it changes still hold what its session read.
#include "docfixture.h"

#include <gtest/gtest.h>

using namespace datatest;

namespace {

// mine and theirs are two separate connections standing for two users. Each test opens the same
// rows through both.
class LostUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        docfixture::Create();
        mine = Connect();
        theirs = Connect();
    }
    QString Value(const QString& sql) { return testdb::QueryValue(kDb, sql); }

    // Opens the order list with writes going to t_md.doc. The cursor starts on C1, the row most
    // cases check.
    std::unique_ptr<TPgQuery> Orders(TPgConnection* c)
    {
        auto q = Query(c, docfixture::OrdersSql());
        q->UpdatingTable = "t_md.doc";
        q->Open();
        return q;
    }
    // Opens C1's positions with writes going to t_md.doc_poz. The first row is scv 1, the row the
    // checks read.
    std::unique_ptr<TPgQuery> Positions(TPgConnection* c)
    {
        auto q = Query(c, docfixture::PositionsSql());
        q->UpdatingTable = "t_md.doc_poz";
        q->ParamByName("data_doc").SetAsDate(DateToDateTime(QDate(2024, 3, 1)));
        q->ParamByName("tip_doc").SetAsString("Cmd_C");
        q->ParamByName("nr_doc").SetAsString("C1");
        q->Open();
        return q;
    }
    std::unique_ptr<TPgConnection> mine, theirs;
};

// Each case: the other session posts its change first, then this session
// posts one read before it.
TEST_F(LostUpdate, AChangedColumnIsNeverOverwrittenUnseenAndOtherColumnsMerge)
{
    struct Case {
        const char* name;
        bool positions;
        const char* theirField;
        const char* theirValue;
        const char* myField;
        const char* myValue;
        // True whenever both sessions change the same column, even to the same value, as the last
        // case shows.
        bool refused;
        const char* check;     // SQL read afterwards
        const char* expected;  // its value
    } cases[] = {
        {"same position quantity", true, "cant", "99", "cant", "21", true,
         "select cant from t_md.doc_poz where nr_doc = 'C1' and scv = 1", "99.000"},
        {"position: quantity and price", true, "cant", "99", "pret", "3", false,
         "select cant || '|' || pret from t_md.doc_poz where nr_doc = 'C1' and scv = 1", "99.000|3.0000"},
        {"same document partner", false, "partener", "Ion Ţepeş", "partener", "Ştefan Şerban", true,
         "select partener from t_md.doc where nr_doc = 'C1'", "Ion Ţepeş"},
        {"document: a null column set by them", false, "data_livrare", "2024-05-01", "data_livrare", "2024-06-01", true,
         "select data_livrare from t_md.doc where nr_doc = 'C2'", "2024-05-01"},
        {"document: partner and currency", false, "partener", "Ion Ţepeş", "moneda", "RON", false,
         "select partener || '|' || moneda from t_md.doc where nr_doc = 'C1'", "Ion Ţepeş|RON"},
        {"same value written by both", false, "moneda", "RON", "moneda", "RON", true,
         "select moneda from t_md.doc where nr_doc = 'C1'", "RON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Recreated per case so each case starts from the fixture's values, not from the previous
        // case's writes.
        docfixture::Create();
        auto mineQ = c.positions ? Positions(mine.get()) : Orders(mine.get());
        auto theirsQ = c.positions ? Positions(theirs.get()) : Orders(theirs.get());
        // Cases whose check names C2 move both cursors to the second order, the one with
        // data_livrare still null.
        const bool secondDoc = QByteArray(c.check).contains("'C2'");
        if (secondDoc) {
            mineQ->Next();
            theirsQ->Next();
        }
        theirsQ->Edit();
        theirsQ->FieldByName(c.theirField)->SetAsWideString(QString::fromUtf8(c.theirValue));
        theirsQ->Post();

        mineQ->Edit();
        mineQ->FieldByName(c.myField)->SetAsWideString(QString::fromUtf8(c.myValue));
        // Kept to prove that a refused post leaves the typed value in the buffer.
        const QString typed = mineQ->FieldByName(c.myField)->AsWideString();
        if (c.refused) {
            try {
                mineQ->Post();
                ADD_FAILURE() << "the post overwrote the other session's change";
            } catch (const EDatabaseError& e) {
                EXPECT_TRUE(e.Message().contains("changed or deleted by another user")) << e.Message().toStdString();
            }
            EXPECT_EQ(mineQ->State(), TDataSetState::dsEdit) << "the operator's edit stays";
            EXPECT_EQ(mineQ->FieldByName(c.myField)->AsWideString(), typed);
            mineQ->Cancel();
        } else {
            mineQ->Post();
        }
        // The stored value is always the other session's write, joined by this session's only when
        // the two changed different columns.
        EXPECT_EQ(Value(c.check), QString::fromUtf8(c.expected));
    }
}

// A refused post is cured by Cancel and Refresh: the session then reads 99, and the same edit to
// 21 goes through. The following edit to 22 is checked against the 21 this session wrote, so it is
// not refused.
TEST_F(LostUpdate, AfterARefreshTheSameEditIsWritten)
{
    auto mineQ = Positions(mine.get());
    auto theirsQ = Positions(theirs.get());
    theirsQ->Edit();
    theirsQ->FieldByName("cant")->SetAsFloat(99);
    theirsQ->Post();
    mineQ->Edit();
    mineQ->FieldByName("cant")->SetAsFloat(21);
    EXPECT_THROW(mineQ->Post(), EDatabaseError);
    mineQ->Cancel();
    mineQ->Refresh();
    EXPECT_EQ(mineQ->FieldByName("cant")->AsFloat(), 99);
    mineQ->Edit();
    mineQ->FieldByName("cant")->SetAsFloat(21);
    mineQ->Post();
    // Edited again by the same session: it holds what it wrote.
    mineQ->Edit();
    mineQ->FieldByName("cant")->SetAsFloat(22);
    mineQ->Post();
    EXPECT_EQ(Value("select cant from t_md.doc_poz where nr_doc = 'C1' and scv = 1"), "22.000");
}

// The invoice list reads the order it is based on through a second reference
// to the document table: those columns, and computed ones, are no columns of
// the invoice's row, so an edit of them is refused at once.
TEST_F(LostUpdate, AnEditNoWriteWouldStoreIsRefused)
{
    // The same self-join as the invoice list, without the Cmd_C condition and without the partner
    // join.
    auto q = Query(mine.get(), {"select doc.data_doc, doc.tip_doc, doc.nr_doc, doc.partener, doc.operator,",
                                "       cmdc.url_awb_cl,",
                                "       coalesce(cmdc.data_livrare, doc.data_livrare) as data_livrare",
                                "from t_md.doc",
                                "left join t_md.doc as cmdc on doc.data_doc_baza = cmdc.data_doc",
                                "                          and doc.tip_doc_baza = cmdc.tip_doc",
                                "                          and doc.nr_doc_baza = cmdc.nr_doc",
                                "where doc.tip_doc = 'FactCI'"});
    q->UpdatingTable = "t_md.doc";
    q->Open();
    for (const bool inserting : {false, true}) {
        SCOPED_TRACE(inserting ? "insert" : "edit");
        if (inserting)
            q->Append();
        else
            q->Edit();
        // The same date string is tried on both fields. The expected error concerns the column not
        // being writable, not the value given.
        for (const char* name : {"url_awb_cl", "data_livrare"}) {
            try {
                q->FieldByName(name)->SetAsWideString("2030-01-01");
                ADD_FAILURE() << name << " took an edit that is never written";
            } catch (const EDatabaseError& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("Field '%1' cannot be modified").arg(name))) << e.Message().toStdString();
                // The table name may appear quoted or plain, so either form is accepted.
                EXPECT_TRUE(e.Message().contains("\"t_md\".\"doc\"") || e.Message().contains("t_md.doc")) << e.Message().toStdString();
            }
        }
        EXPECT_EQ(q->State(), inserting ? TDataSetState::dsInsert : TDataSetState::dsEdit);
        q->Cancel();
    }
    // After both cancels the joined value is unchanged, so the refused attempts left nothing in
    // the buffer.
    EXPECT_EQ(q->FieldByName("url_awb_cl")->AsWideString(), "https://awb/comanda-1");
    // The invoice's own columns still take edits.
    q->Edit();
    q->FieldByName("partener")->SetAsWideString("Ion Ţepeş");
    q->Post();
    EXPECT_EQ(Value("select partener from t_md.doc where nr_doc = 'F1'"), "Ion Ţepeş");
}

}  // namespace
