/*
 * Checks how datasets filter their rows: a small memory table for options, bad filter text and the
 * record event, a server query for a filter that survives refresh and reopen, and a dataset over a
 * counting row source for what each filter change costs. MemoryRows counts every cell read in one
 * shared counter and notes the thread that read each row, so ReadsDuring can tell whether a change
 * rematched every row, only the rows shown, or none. Expected gives the full case-folded prefix
 * match to compare against, and Cpus narrows the CPU affinity to check how many threads share a
 * match.
 */
#include "datatest.h"

#include "platform/data/filterexpr.h"
#include "platform/data/memtable.h"
#include "platform/data/recordstore.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

using namespace datatest;

namespace {

// A memory table of names and flags, as a grid would show them.
struct People {
    TFDMemTable t;
    TWideStringField* name;
    TBooleanField* active;
    People()
    {
        // The fields are created with the table as owner and bound before Open, so the table opens
        // with exactly these two columns.
        name = new TWideStringField(&t);
        name->FieldName = "name";
        name->SetDataSet(&t);
        active = new TBooleanField(&t);
        active->FieldName = "active";
        active->SetDataSet(&t);
        t.Open();
        // The rows make case matter: 'an%' matches only andrei when case-sensitive and Ana as well
        // when not, while "Ăsta" needs folding beyond ASCII.
        const std::pair<const char*, bool> rows[] = {{"Ana", true}, {"andrei", false}, {"Bogdan", true}, {"Ăsta", true}};
        for (const auto& [n, a] : rows) {
            t.Append();
            name->SetAsWideString(QString::fromUtf8(n));
            active->SetAsBoolean(a);
            t.Post();
        }
    }
    QStringList Names()
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << name->AsWideString();
        return out;
    }
};

TEST(DataSetFilter, CountNavigationAndOptions)
{
    People p;
    p.t.SetFilter("name like 'an%'");
    // Filter text alone changes nothing until SetFiltered(true).
    EXPECT_EQ(p.t.RecordCount(), 4);  // not filtered yet
    p.t.SetFiltered(true);
    EXPECT_EQ(p.Names(), QStringList({"andrei"}));
    // Changing the options while filtered applies them at once.
    p.t.SetFilterOptions(foCaseInsensitive);
    EXPECT_EQ(p.Names(), QStringList({"Ana", "andrei"}));
    EXPECT_EQ(p.t.RecordCount(), 2);
    p.t.SetFilter(QString::fromUtf8("name like 'ă%'"));
    EXPECT_EQ(p.Names(), QStringList({QString::fromUtf8("Ăsta")}));
    p.t.SetFilter("active = False");
    EXPECT_EQ(p.Names(), QStringList({"andrei"}));
    p.t.SetFiltered(false);
    EXPECT_EQ(p.t.RecordCount(), 4);
}

TEST(DataSetFilter, BadTextRaisesAndThePreviousFilterStays)
{
    People p;
    p.t.SetFilter("active = True");
    p.t.SetFiltered(true);
    ASSERT_EQ(p.t.RecordCount(), 3);
    try {
        // The unterminated literal raises EFilterError with a position; the text and result of the
        // previous filter stay.
        p.t.SetFilter("name like 'unterminated");
        FAIL();
    } catch (const EFilterError& e) {
        EXPECT_GT(e.Position(), 0);
    }
    EXPECT_EQ(p.t.Filter(), "active = True");
    EXPECT_EQ(p.t.RecordCount(), 3);
    // An unknown field raises EDatabaseError, and again the previous filter stays.
    EXPECT_THROW(p.t.SetFilter("nosuchfield = 1"), EDatabaseError);
    EXPECT_EQ(p.t.RecordCount(), 3);
}

TEST(DataSetFilter, RecordEventRunsOnlyWhileFilteredAndMayChangeTheOptions)
{
    People p;
    int calls = 0;
    p.t.OnFilterRecord = [&](TDataSet* ds, bool& accept) {
        ++calls;
        // The event is entered with accept true; the options it sets apply to the expression, so
        // 'AN%' matches both Ana and andrei.
        EXPECT_TRUE(accept);
        // Like the document lists: the event itself accepts everything and
        // makes the expression case-insensitive.
        ds->SetFilterOptions(foCaseInsensitive);
    };
    p.t.SetFilter("name like 'AN%'");
    EXPECT_EQ(calls, 0);
    p.t.SetFiltered(true);
    EXPECT_GT(calls, 0);
    EXPECT_EQ(p.Names(), QStringList({"Ana", "andrei"}));
    // The event sees each record it is asked about.
    QStringList seen;
    p.t.OnFilterRecord = [&](TDataSet* ds, bool& accept) {
        seen << ds->FieldByName("name")->AsWideString();
        accept = ds->FieldByName("active")->AsBoolean();
    };
    // With empty filter text only the event decides: it is called once for each of the four rows
    // and keeps the active ones.
    p.t.SetFilter(QString());
    EXPECT_EQ(seen.size(), 4);
    EXPECT_EQ(p.Names(), QStringList({"Ana", "Bogdan", QString::fromUtf8("Ăsta")}));
}

TEST(DataSetFilter, FilterStaysAcrossRefreshAndReopenAndLargeTablesKeepTheirOrder)
{
    testdb::ResetBusiness(kDb);
    auto con = Connect();
    auto q = Query(con.get(), {"select g, 'row ' || g as t from generate_series(1, :n) g order by g"});
    q->ParamByName("n").SetValue(200000);  // large enough to be matched in slices
    q->Open();
    q->SetFilterOptions(foCaseInsensitive);
    q->SetFilter("t like '%7' or g < 3");
    q->SetFiltered(true);
    // One g in ten ends in 7, giving 200000 / 10 = 20000, plus g = 1 and g = 2, neither of which
    // ends in 7.
    EXPECT_EQ(q->RecordCount(), 20000 + 2);
    qint64 last = 0;
    bool ordered = true;
    // A match done in slices must still keep the rows in ascending g.
    for (q->First(); !q->Eof(); q->Next()) {
        ordered = ordered && q->FieldByName("g")->AsLargeInt() > last;
        last = q->FieldByName("g")->AsLargeInt();
    }
    EXPECT_TRUE(ordered);
    q->ParamByName("n").SetValue(100);
    q->Refresh();
    // With n = 100: 7, 17, ..., 97 are 10 rows, plus 1 and 2.
    EXPECT_EQ(q->RecordCount(), 10 + 2);
    q->Close();
    q->Open();
    EXPECT_TRUE(q->Filtered());
    EXPECT_EQ(q->RecordCount(), 10 + 2);
}

// Rows made in memory. The source counts its cell reads, notes the thread
// that read each row, and can fail at one row.
class MemoryRows final : public TRowSource {
public:
    // One reader slot per row; a default id means the row was not read.
    explicit MemoryRows(std::vector<std::string> texts) : texts_(std::move(texts)), readers_(texts_.size()) {}
    int RowCount() const override { return int(texts_.size()); }
    TCellRef Cell(int row, int) const override
    {
        // Counted before the failure check, so a failing read counts as well.
        reads_.fetch_add(1, std::memory_order_relaxed);
        // A row read more than once keeps its last reader.
        readers_[size_t(row)] = std::this_thread::get_id();
        // failAt is -1 by default, which no row index equals.
        if (row == failAt)
            throw EDatabaseError(QStringLiteral("row %1 cannot be read").arg(row));
        // A non-null cell that points into the row's own string, valid while the source lives.
        return {texts_[size_t(row)].data(), int(texts_[size_t(row)].size()), false};
    }
    // Reads of every such source.
    static long Reads() { return reads_.load(); }
    std::set<std::thread::id> Readers() const { return {readers_.begin(), readers_.end()}; }
    void ForgetReaders() { std::fill(readers_.begin(), readers_.end(), std::thread::id()); }
    int failAt = -1;

private:
    std::vector<std::string> texts_;
    // Static, so every MemoryRows adds to one counter and ReadsDuring also sees reads of a source
    // installed by Reload.
    static inline std::atomic<long> reads_{0};
    mutable std::vector<std::thread::id> readers_;
};

// A dataset of one text column "t" over such rows.
class RowsTable final : public TDataSet {
public:
    explicit RowsTable(std::shared_ptr<MemoryRows> source) : source_(std::move(source)) {}
    MemoryRows& Source() { return *source_; }
    // The rows the next open or refresh reads.
    void Reload(std::shared_ptr<MemoryRows> source) { source_ = std::move(source); }
    static long ReadsDuring(const std::function<void()>& step)
    {
        // The difference of the shared counter across step; a step that reads no cell gives 0.
        const long before = MemoryRows::Reads();
        step();
        return MemoryRows::Reads() - before;
    }
    QStringList Texts()
    {
        QStringList out;
        for (First(); !Eof(); Next())
            out << FieldByName("t")->AsWideString();
        return out;
    }

protected:
    void InternalOpen() override
    {
        TFieldDef d;
        d.Name = QStringLiteral("t");
        d.DataType = ftWideMemo;
        // The definitions are rebuilt on each open, so a reopen does not add a second "t".
        fieldDefs_.Clear();
        fieldDefs_.Add(d);
        BindFields();
        // One column over the current source; ResetRows then makes every row of the store current.
        store_.Reset(source_, 1);
        ResetRows();
    }

private:
    std::shared_ptr<MemoryRows> source_;
};

// Log texts that start alike for a while: typing "notificare" narrows
// step by step. Large enough to be matched in slices side by side.
std::shared_ptr<MemoryRows> LogRows(int n = 70000, int shift = 0)
{
    // Row i takes words[(i * 7 + shift) % 8]. Since 7 and 8 share no factor, each run of eight
    // rows uses each word once, so 70000 rows hold 8750 of each; with shift 0, row 1 is "NOTĂ 1".
    const char* const words[] = {"Notificare", "nota", "Nou", "Țară", "țintă", "ȘABLON", "alt", "NOTĂ"};
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i)
        texts.push_back(std::string(words[(i * 7 + shift) % 8]) + " " + std::to_string(i));
    return std::make_shared<MemoryRows>(std::move(texts));
}

QString Like(const char* prefix)
{
    // Like("no") gives "t like 'no%'", a prefix match.
    return QStringLiteral("t like '%1%'").arg(QString::fromUtf8(prefix));
}

// What a full match gives: every row whose folded text starts with the
// folded prefix, in table order. Leaves the table unfiltered.
QStringList Expected(RowsTable& t, const char* prefix)
{
    // Unfiltered so that Texts walks every row; folding both sides mirrors foCaseInsensitive.
    t.SetFiltered(false);
    QStringList out;
    for (const QString& s : t.Texts())
        if (s.toCaseFolded().startsWith(QString::fromUtf8(prefix).toCaseFolded()))
            out << s;
    return out;
}

TEST(DataSetFilter, TypingOnMatchesOnlyTheRowsThatPassedBefore)
{
    RowsTable t(LogRows());
    t.Open();
    t.SetFilterOptions(foCaseInsensitive);
    t.SetFilter(Like("n"));
    // The first filter reads each of the 70000 rows once.
    EXPECT_EQ(t.ReadsDuring([&] { t.SetFiltered(true); }), 70000);
    const char* typed[] = {"no", "not", "notă"};
    for (const char* prefix : typed) {
        SCOPED_TRACE(prefix);
        const long shown = t.RecordCount();
        // Each longer prefix reads one cell for each row the previous filter showed, and no
        // others.
        EXPECT_EQ(t.ReadsDuring([&] { t.SetFilter(Like(prefix)); }), shown);
    }
    const QStringList narrowed = t.Texts();
    // Case-insensitive "notă" leaves only the NOTĂ rows, 8750 of them, since "nota" ends in a
    // plain a.
    EXPECT_EQ(narrowed.size(), 70000 / 8);  // NOTĂ; nota is another word
    // The same infix grown, from the whole table: "%ța%" then "%țar%".
    t.SetFilter(QStringLiteral("t like '%ța%'"));
    const long shown = t.RecordCount();
    EXPECT_EQ(t.ReadsDuring([&] { t.SetFilter(QStringLiteral("t like '%țar%'")); }), shown);
    EXPECT_EQ(t.RecordCount(), 70000 / 8);
    EXPECT_EQ(narrowed, Expected(t, "notă"));
}

TEST(DataSetFilter, AnyOtherChangeMatchesEveryRowAgain)
{
    const struct {
        const char* name;
        std::function<void(RowsTable&)> change;
        const char* next;
        bool full;
    } cases[] = {
        {"nothing: typing on", [](RowsTable&) {}, "not", false},
        {"a character replaced", [](RowsTable&) {}, "nu", true},
        {"an edit, then a character removed",
         [](RowsTable& t) {
             t.First();
             t.Edit();
             t.FieldByName("t")->SetAsWideString(QStringLiteral("Alt text"));
             t.Post();
         },
         "n", true},
        {"a delete, then a character removed",
         [](RowsTable& t) {
             t.First();
             t.Delete();
         },
         "n", true},
        {"an edit",
         [](RowsTable& t) {
             t.First();
             t.Edit();
             t.FieldByName("t")->SetAsWideString(QStringLiteral("Noutate"));
             t.Post();
         },
         "not", true},
        {"an insert",
         [](RowsTable& t) {
             t.Append();
             t.FieldByName("t")->SetAsWideString(QStringLiteral("Notă nouă"));
             t.Post();
         },
         "not", true},
        {"a delete",
         [](RowsTable& t) {
             t.First();
             t.Delete();
         },
         "not", true},
        {"a re-read of the current row", [](RowsTable& t) { t.RefreshRecord(); }, "not", true},
        {"a refresh that brings other rows",
         [](RowsTable& t) {
             // Shift 3 puts other words at the same row positions, so the rows shown before no
             // longer hold.
             t.Reload(LogRows(8000, 3));
             t.Refresh();
         },
         "not", true},
        {"another option",
         [](RowsTable& t) { t.SetFilterOptions(foCaseInsensitive | foNoPartialCompare); }, "not", true},
        {"filtering off and on",
         [](RowsTable& t) {
             t.SetFiltered(false);
             t.SetFiltered(true);
         },
         "not", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RowsTable t(LogRows(8000));
        t.Open();
        t.SetFilterOptions(foCaseInsensitive);
        t.SetFilter(Like("n"));
        t.SetFiltered(true);
        t.SetFilter(Like("no"));
        // Rows starting with "no" case-insensitively: Notificare, nota, Nou and NOTĂ, 4 words in
        // 8, so 4000 of 8000.
        const long shownBefore = t.RecordCount();
        const long reads = t.ReadsDuring([&] {
            c.change(t);
            t.SetFilter(Like(c.next));
        });
        // Every row rematched: at least one read for each of the 8000 rows.
        if (c.full)
            EXPECT_GE(reads, 8000);
        else
            EXPECT_EQ(reads, shownBefore);
        const QStringList shown = t.Texts();
        // Whichever path the change took, the rows shown equal the full match, in table order.
        EXPECT_EQ(shown, Expected(t, c.next));
    }
}

// Backspace in the filter box: each filter the typing went through shows
// its rows again without matching; anything else matches again.
TEST(DataSetFilter, GoingBackToAnEarlierFilterShowsItsRowsAgain)
{
    RowsTable t(LogRows());
    t.Open();
    t.SetFilterOptions(foCaseInsensitive);
    const char* back[] = {"not", "no", "n"};
    std::map<std::string, QStringList> expected;
    for (const char* prefix : back)
        expected[prefix] = Expected(t, prefix);
    t.SetFilter(Like("n"));
    t.SetFiltered(true);
    const char* typed[] = {"no", "not", "notă"};
    for (const char* prefix : typed)
        t.SetFilter(Like(prefix));
    for (const char* prefix : back) {
        SCOPED_TRACE(prefix);
        // Zero reads: each filter the typing went through keeps its rows, and going back shows
        // them again.
        EXPECT_EQ(t.ReadsDuring([&] { t.SetFilter(Like(prefix)); }), 0);
        EXPECT_EQ(t.RecordCount(), expected[prefix].size());
    }
    // Typing on from there narrows anew, and going back works again.
    long shown = t.RecordCount();
    // Typing on from the restored "n" reads only the rows "n" shows.
    EXPECT_EQ(t.ReadsDuring([&] { t.SetFilter(Like("no")); }), shown);
    EXPECT_EQ(t.ReadsDuring([&] { t.SetFilter(Like("n")); }), 0);
    EXPECT_EQ(t.Texts(), expected["n"]);
    // An infix the same way.
    t.SetFilter(QStringLiteral("t like '%ța%'"));
    shown = t.RecordCount();
    t.SetFilter(QStringLiteral("t like '%țar%'"));
    // Going back from "%țar%" to "%ța%" reads nothing, just like a prefix.
    EXPECT_EQ(t.ReadsDuring([&] { t.SetFilter(QStringLiteral("t like '%ța%'")); }), 0);
    EXPECT_EQ(t.RecordCount(), shown);
    // Another option: the earlier rows no longer hold.
    t.SetFilter(QStringLiteral("t like '%țar%'"));
    // Option 0 matches case-sensitively; rows kept under the old option are not reused.
    t.SetFilterOptions(0);
    EXPECT_GE(t.ReadsDuring([&] { t.SetFilter(QStringLiteral("t like '%ța%'")); }), 70000);
    EXPECT_EQ(t.RecordCount(), 0);  // only "Țară" holds it, in the other case
}

// A filter matched over every row again puts its result where the rows
// shown before were: the same rows as a first match on a fresh table.
TEST(DataSetFilter, MatchingEveryRowAgainGivesWhatAFirstMatchGives)
{
    // Widening, narrowing and empty results in turn; '%xyz%' matches nothing, and the '%' after it
    // must bring back every row.
    const char* filters[] = {"t like '%'",  "t like '%o%'",  "t like '%ț%'", "t like '%'",
                             "t like '%1%'", "t like '%xyz%'", "t like '%'"};
    RowsTable t(LogRows());
    t.Open();
    t.SetFilterOptions(foCaseInsensitive);
    t.SetFiltered(true);
    for (const char* f : filters) {
        SCOPED_TRACE(f);
        t.SetFilter(QString::fromUtf8(f));
        RowsTable fresh(LogRows());
        fresh.Open();
        fresh.SetFilterOptions(foCaseInsensitive);
        fresh.SetFilter(QString::fromUtf8(f));
        fresh.SetFiltered(true);
        const QStringList shown = t.Texts();
        EXPECT_EQ(shown, fresh.Texts());
        // Only '%xyz%' may give no rows.
        EXPECT_FALSE(shown.isEmpty() && std::string(f) != "t like '%xyz%'");
    }
}

TEST(DataSetFilter, AFailingSliceRaisesItsErrorAndTheNextMatchWorks)
{
    RowsTable t(LogRows(200000));
    t.Open();
    // The failing row lies far into a 200000-row table, in a later slice of the match.
    t.Source().failAt = 150001;
    t.SetFilter(Like("nou"));
    try {
        t.SetFiltered(true);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("row 150001 cannot be read"));
    }
    t.Source().failAt = -1;
    t.SetFilter(Like("no"));
    // Filtering stays on after the failure, and the next filter gives its full result.
    EXPECT_EQ(t.RecordCount(), 200000 / 8);  // only "nota": case-sensitive
}

// The CPUs the calling thread may run on, as an affinity mask.
struct Cpus {
    cpu_set_t set;
    // Pid 0 means the calling thread.
    Cpus() { sched_getaffinity(0, sizeof set, &set); }
    int Count() const { return CPU_COUNT(&set); }
    // The first n of them.
    cpu_set_t First(int n) const
    {
        cpu_set_t out;
        CPU_ZERO(&out);
        // Walks up the CPU numbers and takes the first n that are allowed, stopping at
        // CPU_SETSIZE.
        for (int c = 0; c < CPU_SETSIZE && n > 0; ++c)
            if (CPU_ISSET(c, &set)) {
                CPU_SET(c, &out);
                --n;
            }
        return out;
    }
};

TEST(DataSetFilter, MatchingThreadsFollowTheCpusTheProcessMayUse)
{
    const Cpus all;
    RowsTable t(LogRows(200000));
    t.Open();
    t.SetFilter(Like("nota"));
    t.SetFiltered(true);
    const QStringList everywhere = t.Texts();
    for (int allowed : {1, 2}) {
        if (allowed > all.Count())
            continue;
        SCOPED_TRACE(allowed);
        const cpu_set_t some = all.First(allowed);
        // The test thread's affinity is narrowed, and the match that follows must use no more
        // threads than the CPUs it allows.
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        // Cleared so that only the threads of the next match are counted.
        t.Source().ForgetReaders();
        // Off and on again makes every row be matched once more.
        t.SetFiltered(false);
        t.SetFiltered(true);
        std::set<std::thread::id> readers = t.Source().Readers();
        // Drops the default id that marks rows no thread read.
        readers.erase(std::thread::id());
        // Restored before the checks, so later cases and tests run on every CPU again.
        sched_setaffinity(0, sizeof all.set, &all.set);
        EXPECT_LE(int(readers.size()), allowed);
        if (allowed == 1)
            EXPECT_EQ(readers, std::set<std::thread::id>({std::this_thread::get_id()}));
        // The rows shown do not depend on how many threads did the matching.
        EXPECT_EQ(t.Texts(), everywhere);
    }
}

}  // namespace

