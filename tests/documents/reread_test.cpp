// After a position is posted or deleted, the document that owns it is read
// again, so its totals (kept by the positions' trigger) show what the
// database holds; no other document of the list is read again. When that
// re-read fails, the error still reaches the caller, but says that the
// position itself is stored.
#include "tests/documents/documents_fixture.h"

#include <functional>

namespace documents {
namespace {

class RereadTest : public DocumentsTest {
protected:
    void SetUp() override
    {
        ResetDocuments();
        DocumentsTest::SetUp();
    }

    static double Totals(const DocKey& k) { return DocValue(k, "val_mon").toDouble(); }
};

TEST_F(RereadTest, APositionPostedOrDeletedRereadsOnlyItsDocument)
{
    for (const ListCase& l : kLists) {
        SCOPED_TRACE(l.list);
        TPgQuery* list = Query(l.list);
        TPgQuery* positions = Query(l.positions);
        OpenList(list, &l.doc);
        TField* valMon = list->FieldByName("val_mon");
        const double otherBefore = Totals(l.other);
        // Changed behind the list's back: a row that is not re-read keeps
        // showing what the list read.
        testdb::Exec("vux1", "update doc set val_mon = 999 where nr_doc = $1", {QString::fromLatin1(l.other.nr)});

        // A changed quantity.
        const double before = valMon->AsFloat();
        positions->First();
        positions->Edit();
        positions->FieldByName("cant")->SetAsFloat(positions->FieldByName("cant")->AsFloat() + 10);
        positions->Post();
        EXPECT_NE(valMon->AsFloat(), before);
        EXPECT_EQ(valMon->AsFloat(), Totals(l.doc));

        // A new position takes the document's key.
        const double afterEdit = valMon->AsFloat();
        positions->Append();
        positions->FieldByName("articol")->SetAsWideString("Făină tip 650");
        positions->FieldByName("cant")->SetAsFloat(4);
        positions->FieldByName("pret")->SetAsFloat(2.5);
        positions->FieldByName("proc_tva")->SetAsFloat(9);
        positions->Post();
        EXPECT_EQ(positions->FieldByName("nr_doc")->AsWideString(), l.doc.nr);
        EXPECT_FALSE(positions->FieldByName("scv")->IsNull());
        EXPECT_DOUBLE_EQ(valMon->AsFloat(), afterEdit + 10.9);
        EXPECT_EQ(valMon->AsFloat(), Totals(l.doc));

        // A deleted position.
        positions->Delete();
        EXPECT_DOUBLE_EQ(valMon->AsFloat(), afterEdit);
        EXPECT_EQ(valMon->AsFloat(), Totals(l.doc));

        MoveTo(list, l.other);
        EXPECT_EQ(valMon->AsFloat(), otherBefore);
        list->Close();
        positions->Close();
    }
}

// How the re-read is made to fail after the position is written.
enum class ListState { Closed, Editing, Inserting, ConnectionLost };

struct FailureCase {
    const char* name;
    ListState state;
    bool deleting;
};

TEST_F(RereadTest, AFailedRereadSaysThePositionIsStored)
{
    const FailureCase cases[] = {
        {"closed list, post", ListState::Closed, false},
        {"closed list, delete", ListState::Closed, true},
        {"list in edit state, post", ListState::Editing, false},
        {"list in insert state, delete", ListState::Inserting, true},
        {"connection lost, post", ListState::ConnectionLost, false},
    };
    const DocKey& doc = kNote1;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDocuments();
        TPgQuery* list = dm->dsDocClientiAvzC;
        TPgQuery* positions = dm->dsDocPozClientiAvzC;
        if (c.state == ListState::ConnectionLost) {
            OpenList(list, &doc);
            // The connection breaks once the position is written, while the
            // document is read again.
            auto reread = positions->AfterPost;
            positions->AfterPost = [reread, pid = dmCon->conVux->BackendPid()](TDataSet* ds) {
                testdb::TerminateDuringNextStatement kill("vux1", "doc", pid);
                reread(ds);
            };
        } else {
            // The positions run for the document on their own, so that the
            // list can be closed or busy meanwhile.
            positions->SetMasterSource(nullptr);
            positions->ParamByName("data_doc").SetValue(IsoDate(doc.date));
            positions->ParamByName("tip_doc").SetValue(doc.type);
            positions->ParamByName("nr_doc").SetValue(doc.nr);
            positions->Open();
            if (c.state != ListState::Closed) {
                OpenList(list, &doc);
                if (c.state == ListState::Editing) {
                    list->Edit();
                    dm->Component<TField>("dsDocClientiAvzCobs_txt")->SetAsWideString("ciornă");
                } else {
                    list->Append();
                }
            }
        }
        const TDataSetState listState = list->State();
        ASSERT_TRUE(positions->Locate("scv", 1));

        QString message;
        try {
            if (c.deleting) {
                positions->Delete();
            } else {
                positions->Edit();
                positions->FieldByName("cant")->SetAsFloat(77);
                positions->Post();
            }
            ADD_FAILURE() << "the re-read did not fail";
        } catch (const EDatabaseError& e) {
            message = e.Message();
        }
        const QString said = c.deleting ? "Poziția a fost ștearsă; doar totalurile documentului nu au putut fi recitite: "
                                        : "Poziția a fost salvată; doar totalurile documentului nu au putut fi recitite: ";
        EXPECT_TRUE(message.startsWith(said)) << qPrintable(message);
        EXPECT_GT(message.size(), said.size()) << "the cause is missing";

        // The position is stored, and the list keeps its state.
        const QString stored = DbValue("select coalesce(cant::text, 'none') from doc_poz where nr_doc = $1 and scv = 1",
                                       {QString::fromLatin1(doc.nr)});
        EXPECT_EQ(stored, c.deleting ? QString() : QString("77"));
        EXPECT_EQ(list->State(), listState);
        if (c.state == ListState::Editing) {
            EXPECT_EQ(dm->Component<TField>("dsDocClientiAvzCobs_txt")->AsWideString(), "ciornă");
            EXPECT_EQ(DocValue(doc, "obs_txt"), "Marfa predată șoferului");
        }

        // Back to a fresh module for the next case.
        TearDown();
        DocumentsTest::SetUp();
    }
}

}  // namespace
}  // namespace documents
