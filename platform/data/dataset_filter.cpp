// Filters of a dataset: compiling the filter text, matching the rows,
// keeping the cursor on its row.
#include "platform/data/dataset.h"

#include "platform/data/filterexpr.h"
#include "platform/data/likematch.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>

namespace {

// Rows are matched in slices of this many, side by side from two slices on.
constexpr size_t kSliceRows = 16384;
// Cells read ahead of matching them when the rows lie far apart in memory
// (the rows shown after a narrowing): reading several at once overlaps the
// waits. Rows read in order need none: the processor streams them.
constexpr size_t kReadAhead = 16;

class StoreRecord final : public IFilterRecord {
public:
    StoreRecord(const TRecordStore& s, const std::vector<int>& cols) : store(s), columns(cols) {}
    TCellRef Cell(int column) const override { return store.Cell(handle, columns[size_t(column)]); }
    const TRecordStore& store;
    const std::vector<int>& columns;
    uint32_t handle = 0;
};

// Runs work(0) .. work(count - 1), each once, on the calling thread and on as
// many threads of Qt's global pool as the process may use CPUs
// (QThread::idealThreadCount() counts those of its affinity mask) and the
// pool has free at once; returns when every call has returned. work must not
// raise.
void RunSideBySide(size_t count, const std::function<void(size_t)>& work)
{
    std::atomic<size_t> next{0};
    auto loop = [&] {
        for (size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < count;)
            work(k);
    };
    const size_t cpus = size_t(std::max(1, QThread::idealThreadCount()));
    QSemaphore finished;
    int started = 0;
    // The helpers use this frame: wait for them however it is left.
    const auto join = qScopeGuard([&] { finished.acquire(started); });
    for (size_t helper = 1; helper < std::min(count, cpus); ++helper) {
        if (!QThreadPool::globalInstance()->tryStart([&] {
                loop();
                finished.release();
            }))
            break;
        ++started;
    }
    loop();
}

// Where a slice writes the rows it passes, one after the other.
struct TPassed {
    uint32_t* at;
    void push_back(uint32_t h) { *at++ = h; }
};

// Matches source rows 0 .. n-1 in slices, side by side from two slices on:
// matchSlice(from, to, out) passes the passing rows of [from, to) to out.
// Returns them in order, in rows: the memory of the vector given is used
// again when it holds enough (the rows shown before), which spares the
// system handing out and clearing fresh pages. A failure in any slice is
// raised once all have stopped.
std::vector<uint32_t> MatchInSlices(size_t n, const std::function<void(size_t, size_t, TPassed&)>& matchSlice,
                                    std::vector<uint32_t> rows)
{
    const size_t slices = n < 2 * kSliceRows ? 1 : (n + kSliceRows - 1) / kSliceRows;
    // Each slice writes from the start of its own part of the buffer,
    // [from, to): it passes no more rows than that part holds. The parts are
    // moved together at the end. Without memory to use again, the buffer is
    // one whose pages are touched only where rows are written.
    std::unique_ptr<uint32_t[]> fresh;
    if (rows.capacity() >= n)
        rows.resize(n);  // what it held is written over
    else
        fresh.reset(new uint32_t[n ? n : 1]);
    uint32_t* const buffer = fresh ? fresh.get() : rows.data();
    std::vector<size_t> passed(slices);
    std::vector<std::exception_ptr> failed(slices);
    auto match = [&](size_t slice) {
        try {
            const size_t from = n * slice / slices, to = n * (slice + 1) / slices;
            TPassed out{buffer + from};
            matchSlice(from, to, out);
            passed[slice] = size_t(out.at - (buffer + from));
        } catch (...) {
            failed[slice] = std::current_exception();
        }
    };
    if (slices == 1)
        match(0);
    else
        RunSideBySide(slices, match);
    for (const std::exception_ptr& e : failed)
        if (e)
            std::rethrow_exception(e);
    size_t total = passed[0];
    for (size_t slice = 1; slice < slices; ++slice) {
        std::memmove(buffer + total, buffer + n * slice / slices, passed[slice] * sizeof(uint32_t));
        total += passed[slice];
    }
    if (fresh) {
        rows.assign(buffer, buffer + total);
        return rows;
    }
    rows.resize(total);
    // Few rows passed: the rest of the memory goes back.
    if (total < n / 4)
        rows.shrink_to_fit();
    return rows;
}

// Finds the text run of a source row: the one `at` names when the rows come
// in order, else by halving.
const TRowSource::TTextRun& RunOf(const std::vector<TRowSource::TTextRun>& runs, uint32_t row, size_t& at)
{
    if (at >= runs.size() || row < runs[at].firstRow || row - runs[at].firstRow >= runs[at].rows) {
        if (at + 1 < runs.size() && row >= runs[at + 1].firstRow && row - runs[at + 1].firstRow < runs[at + 1].rows) {
            ++at;
        } else {
            at = size_t(std::upper_bound(runs.begin(), runs.end(), row,
                                         [](uint32_t r, const TRowSource::TTextRun& run) { return r < run.firstRow; }) -
                        runs.begin()) -
                 1;
        }
    }
    return runs[at];
}

// The rows of source that the sole match accepts, for a text column the
// store keeps in runs: each source row's cell is read straight from its
// run's bytes, the rows the program added or rewrote through the store.
// False when the column is not kept so (rows untouched). scattered: the
// source rows lie far apart in the store. rows: memory to use again for the
// result (MatchInSlices), then the result.
bool MatchTextRuns(const TFilterExpression::TSoleMatch& sole, const TRecordStore& store, int column,
                   const std::vector<uint32_t>& source, bool scattered, std::vector<uint32_t>& rows)
{
    std::vector<TRowSource::TTextRun> runs;
    if (!store.SourceTextRuns(column, runs))
        return false;
    static const char kNone = 0;
    const uint32_t baseRows = uint32_t(store.BaseRows());
    const TLikePattern& pattern = *sole.pattern;
    // A pattern that starts with a text, ignoring case: each row's first
    // folded bytes, worked out once for the rows' lifetime (meanwhile the
    // cells are matched in full), tell most rows apart (all of them for
    // "text%" with a text of up to 16 bytes).
    uint64_t leadWord[2] = {}, leadMask[2] = {};
    bool leadDecides = false;
    const uint64_t* words = nullptr;
    const bool lead = pattern.FoldedLead(leadWord, leadMask, leadDecides);
    if (lead)
        words = store.SourceFoldedStarts(column, false);
    rows = MatchInSlices(source.size(), [&](size_t from, size_t to, TPassed& out) {
        size_t at = 0, aheadAt = 0;
        for (size_t i = from; i < to; ++i) {
            if (scattered && i + kReadAhead < to) {
                // Rows far apart: ask for a later row's cell now, so that
                // several reads from memory overlap.
                const uint32_t a = source[i + kReadAhead];
                if (a < baseRows) {
                    const TRowSource::TTextRun& run = RunOf(runs, a, aheadAt);
                    const uint32_t k = a - run.firstRow;
                    if (run.bytes)
                        __builtin_prefetch(run.bytes + run.offsets[k]);
                    if (words)
                        __builtin_prefetch(words + 2 * size_t(a));
                }
            }
            const uint32_t h = source[i];
            if (h >= baseRows) {
                if (sole.Accepts(store.Cell(h, column)))
                    out.push_back(h);
                continue;
            }
            const TRowSource::TTextRun& run = RunOf(runs, h, at);
            const uint32_t k = h - run.firstRow;
            if (run.nulls && (run.nulls[k >> 6] >> (k & 63) & 1u))
                continue;
            if (words) {
                const uint64_t* word = words + 2 * size_t(h);
                const bool lead = (word[0] & leadMask[0]) == leadWord[0] && (word[1] & leadMask[1]) == leadWord[1];
                if (!lead || leadDecides) {
                    if (lead != sole.negate)
                        out.push_back(h);
                    continue;
                }
            }
            const char* bytes = run.bytes ? run.bytes : &kNone;
            const uint32_t start = run.offsets[k];
            if (pattern.Matches(reinterpret_cast<const unsigned char*>(bytes + start), run.offsets[k + 1] - start) != sole.negate)
                out.push_back(h);
        }
    }, std::move(rows));
    // Not at hand yet: worked out from now on, while the rows found are shown.
    if (lead && !words)
        store.SourceFoldedStarts(column);
    return true;
}

// The rows of source that the expression accepts, in their order. Large
// tables are matched in slices side by side, as reading them is bound by
// memory; a failure in any slice is raised once all have stopped. scattered:
// the source rows lie far apart in the store. rows: memory to use again
// for the result (MatchInSlices).
std::vector<uint32_t> MatchRows(const TFilterExpression& expr, const TRecordStore& store, const std::vector<int>& columns,
                                const std::vector<uint32_t>& source, bool scattered, std::vector<uint32_t> rows)
{
    TFilterExpression::TSoleMatch sole;
    const bool isSole = expr.SoleMatch(sole);
    // One text match on a column kept in runs: straight over its bytes.
    if (isSole && MatchTextRuns(sole, store, columns[size_t(sole.column)], source, scattered, rows))
        return rows;
    return MatchInSlices(source.size(), [&](size_t from, size_t to, TPassed& out) {
        if (isSole) {
            const int column = columns[size_t(sole.column)];
            const size_t ahead = scattered ? kReadAhead : 1;
            TCellRef cells[kReadAhead];
            for (size_t i = from; i < to; i += ahead) {
                const size_t k = std::min(ahead, to - i);
                for (size_t j = 0; j < k; ++j)
                    cells[j] = store.Cell(source[i + j], column);
                for (size_t j = 0; j < k; ++j)
                    if (sole.Accepts(cells[j]))
                        out.push_back(source[i + j]);
            }
            return;
        }
        StoreRecord rec(store, columns);
        for (size_t i = from; i < to; ++i) {
            rec.handle = source[i];
            if (expr.Evaluate(rec))
                out.push_back(rec.handle);
        }
    }, std::move(rows));
}

}  // namespace

void TDataSet::CompileFilter()
{
    filterExpr_.reset();
    if (filterText_.trimmed().isEmpty())
        return;
    std::vector<TFilterColumn> cols;
    for (TField* f : fields_)
        cols.push_back({f->FieldName, f->DataType()});
    filterExpr_ = TFilterExpression::Parse(filterText_, cols, filterOptions_);
}

void TDataSet::ApplyFilter()
{
    const TViewMatch previous = std::move(viewMatch_);
    viewMatch_ = {};
    std::vector<TEarlierView> earlier = std::move(earlierViews_);
    earlierViews_.clear();
    if (!filteredActive()) {
        view_.clear();
        return;
    }
    filtering_ = true;
    filterOptionsChangedWhileFiltering_ = false;
    const auto done = qScopeGuard([this] { filtering_ = false; });
    std::vector<int> columns;
    bool anyCalc = false;
    for (TField* f : fields_) {
        columns.push_back(f->column);
        anyCalc = anyCalc || f->Calculated();
    }
    for (int pass = 0; pass < 2; ++pass) {
        if (filterExpr_ && !anyCalc && !OnFilterRecord) {
            // The common case: the expression alone, straight on the stored
            // bytes. While no row has changed since the visible rows were
            // matched, a filter that only narrows that match (typing on in
            // the filter box) needs to look at the visible rows only.
            const bool sameRows = previous.expr && previous.storeVersion == store_.Version() && previous.rows == rows_.size();
            if (!sameRows)
                earlier.clear();
            // Back to a filter that this run of narrowings went through: its
            // rows as they were matched.
            const auto back = std::find_if(earlier.begin(), earlier.end(), [&](const TEarlierView& e) {
                return e.match.text == filterText_ && e.match.options == filterOptions_;
            });
            if (back != earlier.end()) {
                view_ = std::move(back->rows);
                viewMatch_ = std::move(back->match);
                earlier.erase(back, earlier.end());
                earlierViews_ = std::move(earlier);
            } else {
                const bool narrowing = sameRows && filterExpr_->Narrows(*previous.expr);
                std::vector<uint32_t> before = narrowing ? std::move(view_) : std::vector<uint32_t>();
                // Matching every row: the memory of the rows shown before
                // takes the result.
                std::vector<uint32_t> reuse = narrowing ? std::vector<uint32_t>() : std::move(view_);
                view_ = MatchRows(*filterExpr_, store_, columns, narrowing ? before : rows_, narrowing, std::move(reuse));
                viewMatch_ = {filterExpr_, store_.Version(), rows_.size(), filterText_, filterOptions_};
                if (narrowing) {
                    // Kept while they hold no more than twice the rows.
                    earlier.push_back({previous, std::move(before)});
                    size_t held = 0;
                    for (const TEarlierView& e : earlier)
                        held += e.rows.size();
                    size_t drop = 0;
                    for (; drop < earlier.size() && held > 2 * rows_.size(); ++drop)
                        held -= earlier[drop].rows.size();
                    earlier.erase(earlier.begin(), earlier.begin() + long(drop));
                    earlierViews_ = std::move(earlier);
                }
            }
        } else {
            view_.clear();
            for (uint32_t h : rows_) {
                bool ok = AcceptRow(h);
                if (ok && filterExpr_) {
                    // Calculated fields are read through the field objects.
                    class FieldRecord : public IFilterRecord {
                    public:
                        TDataSet* d;
                        uint32_t h;
                        TCellRef Cell(int column) const override
                        {
                            TField* f = d->fields_[size_t(column)];
                            if (f->Calculated()) {
                                if (d->calcHandle_ != h)
                                    d->RunCalcFields(h);
                                return d->calcRow_[size_t(f->Index())].Ref();
                            }
                            return d->store_.Cell(h, f->column);
                        }
                    } rec;
                    rec.d = this;
                    rec.h = h;
                    ok = filterExpr_->Evaluate(rec);
                }
                if (ok)
                    view_.push_back(h);
            }
        }
        if (!filterOptionsChangedWhileFiltering_)
            break;
        // An OnFilterRecord handler changed the options: match again under them.
        filterOptionsChangedWhileFiltering_ = false;
        CompileFilter();
    }
}

void TDataSet::Rebuild(bool keepPosition)
{
    const uint32_t h = keepPosition ? CurrentHandle() : kNoRow;
    ApplyFilter();
    int idx = 0;
    if (h != kNoRow) {
        const auto& vis = Visible();
        auto it = std::find(vis.begin(), vis.end(), h);
        idx = it == vis.end() ? 0 : int(it - vis.begin());
    }
    cur_ = -1;
    SetCursor(idx, false);
    bof_ = true;
    eof_ = Visible().empty();
    Notify(TDataEvent::DataSetChanged);
}

void TDataSet::SetFilter(const QString& text)
{
    if (text == filterText_)
        return;
    if (Active()) {
        CheckBrowseMode();
        const QString old = filterText_;
        filterText_ = text;
        try {
            CompileFilter();
        } catch (...) {
            filterText_ = old;
            CompileFilter();
            throw;
        }
        if (filtered_)
            Rebuild(true);
        return;
    }
    filterText_ = text;
}

void TDataSet::SetFiltered(bool v)
{
    if (v == filtered_)
        return;
    if (Active())
        CheckBrowseMode();
    filtered_ = v;
    if (Active())
        Rebuild(true);
}

void TDataSet::SetFilterOptions(TFilterOptions o)
{
    if (o == filterOptions_)
        return;
    filterOptions_ = o;
    if (filtering_) {
        filterOptionsChangedWhileFiltering_ = true;
        return;
    }
    if (Active()) {
        CompileFilter();
        if (filtered_)
            Rebuild(true);
    }
}
