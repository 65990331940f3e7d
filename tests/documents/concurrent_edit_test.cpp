// Another user changes a document or a position after this session read it:
// a post that would overwrite that change is refused with the edit kept, and
// a post that changes other columns merges with it.
#include "tests/documents/documents_fixture.h"

namespace documents {
namespace {

class ConcurrentEditTest : public DocumentsTest {
protected:
    // The documents are reset before the base set-up runs, so each test starts from the seed even
    // though both tests write to it. Because the base set-up takes the log mark after the reset,
    // the reset's own connections are not counted against it.
    void SetUp() override
    {
        ResetDocuments();
        DocumentsTest::SetUp();
    }
    // Turns a key into the three statement parameters in the order the where clauses use them: $1
    // is the date, $2 the type and $3 the number.
    static QStringList Key(const DocKey& k)
    {
        return {QString::fromLatin1(k.date), QString::fromLatin1(k.type), QString::fromLatin1(k.nr)};
    }
    // Posts the pending edit and expects it to be refused with an error naming another user's
    // change. A post that succeeds is recorded as a failure. The dataset must stay in edit mode
    // and still hold the typed value. Cancel then drops the edit so that the caller's next Edit
    // starts from the row again.
    static void ExpectRefused(TPgQuery* q, const char* field, const QString& typed)
    {
        try {
            // typed is evaluated by the caller before this Post runs. That makes it the value
            // exactly as the field showed it before the refusal.
            q->Post();
            ADD_FAILURE() << "the post overwrote the other user's change";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains("changed or deleted by another user")) << e.Message().toStdString();
        }
        EXPECT_EQ(q->State(), TDataSetState::dsEdit) << "the operator's edit stays";
        EXPECT_EQ(q->FieldByName(field)->AsWideString(), typed);
        // Without Cancel the dataset would stay in dsEdit, and the caller's next Edit would carry
        // the refused value along with it.
        q->Cancel();
    }
};

TEST_F(ConcurrentEditTest, APositionChangedMeanwhileIsNotOverwritten)
{
    // The same two steps run for each of the three document lists: a refused post on the changed
    // column, then a merged post on another column.
    for (const ListCase& l : kLists) {
        SCOPED_TRACE(l.list);
        TPgQuery* list = Query(l.list);
        TPgQuery* positions = Query(l.positions);
        OpenList(list, &l.doc);
        // Position scv 1 is the row that the other connection's update and both database checks
        // address.
        ASSERT_TRUE(positions->Locate("scv", 1));
        const QString where = QStringLiteral(" from doc_poz where data_doc = $1 and tip_doc = $2 and nr_doc = $3 and scv = 1");
        // The helper's own connection writes cant = 99 after the positions were read. The row in
        // the dataset still holds the quantity it read earlier.
        testdb::Exec("vux1", "update doc_poz set cant = 99 where data_doc = $1 and tip_doc = $2 and nr_doc = $3 and scv = 1",
                     Key(l.doc));

        positions->Edit();
        positions->FieldByName("cant")->SetAsFloat(21);
        // Setting cant to 21 touches the column the other user changed, so the post must be
        // refused. The database must keep 99.
        ExpectRefused(positions, "cant", positions->FieldByName("cant")->AsWideString());
        EXPECT_EQ(DbValue("select cant::text" + where, Key(l.doc)), "99");

        // Another column of the same position: both changes stay.
        positions->Edit();
        // pret was not changed by the other user, so the post succeeds. The result is "99|3.5",
        // with the other user's quantity and this price side by side.
        positions->FieldByName("pret")->SetAsFloat(3.5);
        positions->Post();
        EXPECT_EQ(DbValue("select cant || '|' || pret" + where, Key(l.doc)), "99|3.5");
        // After the post the dataset row shows 99 rather than the quantity first read, because it
        // now reflects the database.
        EXPECT_EQ(positions->FieldByName("cant")->AsFloat(), 99) << "the row shows what the database holds";
        // The list is closed so that the next case starts from a closed module.
        list->Close();
    }
}

TEST_F(ConcurrentEditTest, ADocumentChangedMeanwhileIsNotOverwritten)
{
    for (const ListCase& l : kLists) {
        SCOPED_TRACE(l.list);
        TPgQuery* list = Query(l.list);
        OpenList(list, &l.doc);
        // A second connection changes obs_txt on the document after the list was opened.
        testdb::Exec("vux1", "update doc set obs_txt = 'Scris de colegă' where data_doc = $1 and tip_doc = $2 and nr_doc = $3",
                     Key(l.doc));

        list->Edit();
        list->FieldByName("obs_txt")->SetAsWideString("Scris de mine");
        // Writing obs_txt again is refused, and the database keeps the other user's text.
        ExpectRefused(list, "obs_txt", "Scris de mine");
        EXPECT_EQ(DocValue(l.doc, "obs_txt"), "Scris de colegă");

        list->Edit();
        // termeni_livrare is a different column, so this post merges. obs_txt keeps the other
        // user's text and the new terms are saved beside it.
        list->FieldByName("termeni_livrare")->SetAsWideString("EXW Brașov");
        list->Post();
        EXPECT_EQ(DocValue(l.doc, "obs_txt"), "Scris de colegă");
        EXPECT_EQ(DocValue(l.doc, "termeni_livrare"), "EXW Brașov");
        list->Close();
    }
}

}  // namespace
}  // namespace documents
