// The client documents module as created: its members counted by kind and
// field class, their names, connections, statements and settings, the event
// bindings, and that creating it reaches no database.
#include "tests/documents/documents_fixture.h"

#include <QRegularExpression>
#include <map>
#include <set>

namespace documents {
namespace {

using DeclTest = DocumentsTest;

// Walks every component of the module once. Fields are counted by class and all other components
// by class name. Every name must be unique, because the set insert returns false for a repeated
// name.
TEST_F(DeclTest, TheModuleCountsItsMembersByKindAndFieldClass)
{
    std::map<QString, int> kinds, fieldClasses;
    int fields = 0, calculated = 0;
    std::set<QString> names;
    for (TComponent* c : dm->Components()) {
        EXPECT_TRUE(names.insert(c->Name()).second) << "two components named " << qPrintable(c->Name());
        if (auto* f = dynamic_cast<TField*>(c)) {
            ++fields;
            ++fieldClasses[f->ClassName()];
            // ASSERT stops the test here if the field has no dataset, since the next check
            // dereferences that dataset.
            ASSERT_NE(f->DataSet(), nullptr) << qPrintable(f->Name());
            // Named after its dataset and column.
            EXPECT_EQ(f->Name(), f->DataSet()->Name() + f->FieldName);
            // The only calculated fields allowed are the este_raport_ ones. There are 6 of them:
            // the three document lists each carry este_raport_lei and este_raport_valuta (3 × 2).
            if (f->Calculated()) {
                ++calculated;
                EXPECT_TRUE(f->FieldName.startsWith(QStringLiteral("este_raport_"))) << qPrintable(f->Name());
            }
        } else {
            ++kinds[c->ClassName()];
        }
    }
    // There are 27 queries, one for each field list that fields_test checks. Fields are counted
    // apart and do not appear in this map.
    EXPECT_EQ(kinds, (std::map<QString, int>{{"TPgQuery", 27},
                                             {"TPgSQL", 12},
                                             {"TPgStoredProc", 11},
                                             {"TPgDataSource", 15},
                                             {"TBindSourceDB", 7}}));
    // 588 is the sum of the class counts below: 260+87+68+65+45+43+14+6.
    EXPECT_EQ(fields, 588);
    EXPECT_EQ(fieldClasses, (std::map<QString, int>{{"TWideStringField", 260},
                                                    {"TWideMemoField", 87},
                                                    {"TBooleanField", 68},
                                                    {"TDateField", 65},
                                                    {"TFloatField", 45},
                                                    {"TDateTimeField", 43},
                                                    {"TIntegerField", 14},
                                                    {"TLargeintField", 6}}));
    EXPECT_EQ(calculated, 6);
}

// Queries, SQL statements and stored procedures must all use conVux. The total of 50 is 27
// queries, 12 statements and 11 procedures. Only the queries are checked for being closed.
TEST_F(DeclTest, EveryStatementRunsOnTheBusinessConnectionAndNothingIsOpen)
{
    int statements = 0;
    for (TComponent* c : dm->Components()) {
        if (auto* q = dynamic_cast<TPgQuery*>(c)) {
            EXPECT_EQ(q->Connection(), dmCon->conVux) << qPrintable(q->Name());
            EXPECT_FALSE(q->Active()) << qPrintable(q->Name());
            ++statements;
        } else if (auto* s = dynamic_cast<TPgSQL*>(c)) {
            EXPECT_EQ(s->Connection(), dmCon->conVux) << qPrintable(s->Name());
            ++statements;
        } else if (auto* p = dynamic_cast<TPgStoredProc*>(c)) {
            EXPECT_EQ(p->Connection(), dmCon->conVux) << qPrintable(p->Name());
            ++statements;
        }
    }
    EXPECT_EQ(statements, 50);
    // The modules were created after the set-up took the mark. Zero connections since that mark
    // therefore shows that creating them opened no connection.
    EXPECT_FALSE(dmCon->conVux->Connected());
    EXPECT_EQ(testdb::ConnectionsSince(mark), 0);
}

// The events wired to the module's datasets, and no others.
TEST_F(DeclTest, TheDatasetsCarryTheirWiredEventsAndNoOthers)
{
    // Maps each dataset name to the exact set of events that must be assigned. Any dataset missing
    // from the map must have none of the ten events checked below.
    const std::map<QString, std::set<QString>> wired = {
        {"dsDocClientiCmdC", {"AfterOpen", "OnCalcFields", "OnFilterRecord", "OnNewRecord"}},
        {"dsDocClientiAvzC", {"AfterOpen", "OnCalcFields", "OnFilterRecord", "OnNewRecord"}},
        {"dsDocClientiFactCI", {"AfterOpen", "OnCalcFields", "OnFilterRecord", "OnNewRecord"}},
        {"dsDocPozClientiCmdC", {"AfterPost", "AfterDelete"}},
        {"dsDocPozClientiAvzC", {"AfterPost", "AfterDelete"}},
        {"dsDocPozClientiFactCI", {"AfterPost", "AfterDelete"}},
        {"dsDocStocExtern", {"OnFilterRecord"}},
    };
    for (TComponent* c : dm->Components()) {
        auto* ds = dynamic_cast<TDataSet*>(c);
        if (!ds)
            continue;
        std::set<QString> bound;
        // Each handler converted to bool tells whether it is assigned. Only these ten events are
        // compared; any other event is not looked at.
        const std::pair<const char*, bool> events[] = {
            {"AfterOpen", bool(ds->AfterOpen)},       {"OnCalcFields", bool(ds->OnCalcFields)},
            {"OnFilterRecord", bool(ds->OnFilterRecord)}, {"OnNewRecord", bool(ds->OnNewRecord)},
            {"AfterPost", bool(ds->AfterPost)},       {"AfterDelete", bool(ds->AfterDelete)},
            {"AfterClose", bool(ds->AfterClose)},     {"AfterScroll", bool(ds->AfterScroll)},
            {"BeforePost", bool(ds->BeforePost)},     {"AfterCancel", bool(ds->AfterCancel)},
        };
        for (const auto& [name, set] : events)
            if (set)
                bound.insert(QString::fromLatin1(name));
        const auto it = wired.find(ds->Name());
        // A dataset absent from wired expects an empty set. An assigned event on it, for example
        // AfterScroll, fails the check.
        EXPECT_EQ(bound, it == wired.end() ? std::set<QString>{} : it->second) << qPrintable(ds->Name());
    }
}

// Component<T> finds a component by name and class. dsPartenerpartener is a text field, so asking
// for it as a TDateField throws EReadError instead of returning a null pointer.
TEST_F(DeclTest, FieldsAreReachedByNameAndClass)
{
    EXPECT_EQ(dm->Component<TWideStringField>("dsDocClientiFactCImoneda"), dm->dsDocClientiFactCImoneda);
    // The typed member and a lookup by name must reach the same int64 field.
    EXPECT_EQ(dm->dso_gen_calc_nr_docvnr_doc->FieldName, "vnr_doc");
    EXPECT_EQ(dm->Component<TLargeintField>("dso_gen_calc_nr_docvnr_doc")->FieldName, "vnr_doc");
    EXPECT_EQ(dm->Component<TField>("dsPartenerpartener")->DataSet(), dm->dsPartener);
    EXPECT_THROW(dm->Component<TDateField>("dsPartenerpartener"), EReadError);
}

// A second module stays apart from the global one: its handlers act on it.
TEST_F(DeclTest, ASecondModuleKeepsItsOwnHandlersAndFields)
{
    // The second instance has no owner, so the unique_ptr destroys it when the test ends.
    std::unique_ptr<TdmVux_cl> other(CreateFormInstance<TdmVux_cl>(nullptr));
    EXPECT_NE(other->dsDocClientiAvzCmoneda, dm->dsDocClientiAvzCmoneda);
    EXPECT_EQ(other->dsDocClientiAvzCmoneda->DataSet(), other->dsDocClientiAvzC);
    EXPECT_EQ(other->dsDocClientiAvzC->Connection(), dmCon->conVux);
    // Opening the second module's list opens that module's own positions. The global module's
    // positions stay closed, which shows that the handler acted on the instance that owns the
    // dataset.
    other->dsDocClientiAvzC->ParamByName("pDataDoc").SetValue(Day("2030-01-01"));
    other->dsDocClientiAvzC->Open();
    EXPECT_TRUE(other->dsDocPozClientiAvzC->Active());
    EXPECT_FALSE(dm->dsDocPozClientiAvzC->Active());
}

}  // namespace
}  // namespace documents
