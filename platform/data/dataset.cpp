/*
 * Opens, closes, refreshes and re-queries the rows that a subclass's InternalOpen puts in store_,
 * binds fields to result columns, tells observers what happened, and runs the calculated-field and
 * filter-record events. Open, Refresh and Requery each follow the same order: read the rows, bump
 * rowsVersion_, compile and apply the filter, then place the cursor. A failed re-read in Refresh
 * closes the dataset, while Requery clears the rows and stays open. RecordScope switches the
 * dataset for the length of one event, so that field reads see the record named by a handle rather
 * than the current one.
 */
#include "platform/data/dataset.h"

#include "platform/data/filterexpr.h"

#include <algorithm>
#include <cstring>
#include <numeric>

// ---------------------------------------------------------------- dataset

// An event (calculating, filtering) looks at one record in a state of its
// own; both are undone when it returns or raises.
class TDataSet::RecordScope {
public:
    // Saves state_, overrideHandle_ and calculating_ before replacing them; calculating_ is true
    // only for dsCalcFields, so a filter scope turns it off even inside a calc event.
    RecordScope(TDataSet* d, TDataSetState state, uint32_t handle)
        : d_(d), state_(d->state_), handle_(d->overrideHandle_), calculating_(d->calculating_)
    {
        d->state_ = state;
        d->overrideHandle_ = handle;
        d->calculating_ = state == TDataSetState::dsCalcFields;
    }
    // Runs during stack unwinding too, so an event that raises still gets the dataset back; nested
    // scopes restore in reverse order.
    ~RecordScope()
    {
        d_->state_ = state_;
        d_->overrideHandle_ = handle_;
        d_->calculating_ = calculating_;
    }
    // Copying is refused so that each scope restores the saved values exactly once.
    RecordScope(const RecordScope&) = delete;
    RecordScope& operator=(const RecordScope&) = delete;

private:
    TDataSet* d_;
    TDataSetState state_;
    uint32_t handle_;
    bool calculating_;
};

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

// The fields are not deleted here; each is only unlinked, so its dataSet_ no longer refers to this
// object.
TDataSet::~TDataSet()
{
    for (TField* f : fields_)
        f->dataSet_ = nullptr;
}

void TDataSet::DatabaseError(const QString& msg) const
{
    ::DatabaseError(msg, this);
}

void TDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// A second add of the same observer is ignored, so it gets each event once.
void TDataSet::AddObserver(TDataSetObserver* o)
{
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end())
        observers_.push_back(o);
}

void TDataSet::RemoveObserver(TDataSetObserver* o)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
}

// Iterates a copy because an observer may add or remove observers while it is called; each one is
// checked against the live list, so one removed mid-loop is skipped.
void TDataSet::NotifyLeaving()
{
    if (observers_.empty())
        return;
    const auto copy = observers_;
    for (TDataSetObserver* o : copy)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end())
            o->LeavingRecord(this);
}

void TDataSet::Notify(TDataEvent ev)
{
    const auto copy = observers_;
    for (TDataSetObserver* o : copy)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end())
            o->DataEvent(this, ev);
}

TFieldDefs& TDataSet::FieldDefs()
{
    return fieldDefs_;
}

TField* TDataSet::FindField(const QString& name) const
{
    for (TField* f : fields_)
        if (f->FieldName.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const
{
    TField* f = FindField(name);
    if (!f)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return f;
}

namespace {
// Text fields accept any text column, a time column or an unknown type. Integer widths are
// one-way: declared ftLargeint accepts ftInteger, but declared ftInteger refuses ftLargeint.
// Float, currency and BCD fields accept any numeric column, and ftDate accepts only ftDate.
bool Compatible(TFieldType declared, TFieldType actual)
{
    if (declared == actual)
        return true;
    const bool dText = IsTextType(declared), aText = IsTextType(actual);
    if (dText)
        return aText || actual == ftTime || actual == ftUnknown;
    switch (declared) {
    case ftSmallint:
    case ftInteger:
    case ftWord: return actual == ftSmallint || actual == ftInteger || actual == ftWord;
    case ftLargeint: return actual == ftSmallint || actual == ftInteger || actual == ftLargeint;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
        return actual == ftFloat || actual == ftBCD || actual == ftFMTBcd || actual == ftCurrency ||
               actual == ftSmallint || actual == ftInteger || actual == ftLargeint;
    case ftDate: return actual == ftDate;
    case ftDateTime:
    case ftTimeStamp: return actual == ftDateTime || actual == ftTimeStamp || actual == ftDate;
    default: return false;
    }
}

// Used only in the mismatch message; an unlisted type prints as "type " followed by its enum
// number.
QString TypeName(TFieldType t)
{
    switch (t) {
    case ftBoolean: return QStringLiteral("Boolean");
    case ftSmallint: return QStringLiteral("Smallint");
    case ftInteger: return QStringLiteral("Integer");
    case ftLargeint: return QStringLiteral("Largeint");
    case ftFloat: return QStringLiteral("Float");
    case ftFMTBcd: return QStringLiteral("FMTBcd");
    case ftDate: return QStringLiteral("Date");
    case ftTime: return QStringLiteral("Time");
    case ftDateTime: return QStringLiteral("DateTime");
    case ftWideMemo: return QStringLiteral("WideMemo");
    case ftMemo: return QStringLiteral("Memo");
    case ftWideString: return QStringLiteral("WideString");
    case ftString: return QStringLiteral("String");
    default: return QStringLiteral("type %1").arg(int(t));
    }
}
}  // namespace

void TDataSet::BindFields()
{
    // Fast path: the fields are kept when each one has the same column index, name and field
    // class, and, for text, the same size whenever the def gives a positive size.
    if (defaultFields_ && int(fields_.size()) == fieldDefs_.Count()) {
        // Read again with the same columns: the fields stay as they are.
        bool same = true;
        for (int i = 0; i < fieldDefs_.Count() && same; ++i) {
            const TField* f = fields_[size_t(i)];
            const TFieldDef& d = fieldDefs_[i];
            same = f->column == i && f->FieldName == d.Name && f->DataType() == FieldClassType(d.DataType) &&
                   (!IsTextType(f->DataType()) || d.Size <= 0 || f->Size == d.Size);
        }
        if (same)
            return;
    }
    // With no declared fields, or only default ones, the fields are rebuilt from the defs. Each
    // component name is the dataset's Name plus the column name, e.g. "Q" and "ID" give "QID".
    if (fields_.empty() || defaultFields_) {
        ClearDefaultFields();
        defaultFields_ = true;
        for (int i = 0; i < fieldDefs_.Count(); ++i) {
            const TFieldDef& d = fieldDefs_[i];
            TField* f = CreateFieldForType(d.DataType, this);
            f->FieldName = d.Name;
            f->SetName(Name() + d.Name);
            if (d.Size > 0 && IsTextType(f->DataType()))
                f->Size = d.Size;
            f->SetDataSet(this);
            f->column = i;
        }
        return;
    }
    // Check everything before changing any field, so a refused open leaves
    // the fields as they were.
    std::vector<int> cols(fields_.size(), -1);
    // Calculated fields keep column -1. DatabaseError never returns, so a missing or mismatched
    // column aborts before the second loop writes any column.
    for (size_t i = 0; i < fields_.size(); ++i) {
        TField* f = fields_[i];
        if (f->Calculated())
            continue;
        const int c = fieldDefs_.IndexOf(f->FieldName);
        if (c < 0)
            DatabaseError(QStringLiteral("Field '%1' not found: the result has no column of that name").arg(f->FieldName));
        if (!Compatible(f->DataType(), fieldDefs_[c].DataType))
            DatabaseError(QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                              .arg(f->FieldName, TypeName(f->DataType()), TypeName(fieldDefs_[c].DataType)));
        cols[i] = c;
    }
    for (size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->column = cols[i];
}

// Only fields created by BindFields are deleted; declared fields are left alone.
void TDataSet::ClearDefaultFields()
{
    if (!defaultFields_)
        return;
    const auto copy = fields_;
    fields_.clear();
    for (TField* f : copy) {
        f->dataSet_ = nullptr;
        delete f;
    }
    defaultFields_ = false;
}

// Makes the handles the store's row order, e.g. 3 base rows give {0, 1, 2}.
void TDataSet::ResetRows()
{
    rows_.resize(size_t(store_.BaseRows()));
    std::iota(rows_.begin(), rows_.end(), 0u);
}

// If InternalOpen raises, state_ is still dsInactive and the dataset stays closed. A filter that
// fails to compile closes it again before the exception goes on.
void TDataSet::Open()
{
    if (Active())
        return;
    InternalOpen();
    ++rowsVersion_;
    state_ = TDataSetState::dsBrowse;
    modified_ = false;
    calcHandle_ = kNoRow;
    try {
        CompileFilter();
    } catch (...) {
        Close();
        throw;
    }
    ApplyFilter();
    ToFirstRow();
    Notify(TDataEvent::ActiveChanged);
    Notify(TDataEvent::DataSetChanged);
    if (AfterOpen)
        AfterOpen(this);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    // Followers end their own edits while the rows they point at still exist.
    NotifyLeaving();
    InternalClose();
    state_ = TDataSetState::dsInactive;
    editRow_.clear();
    oldRow_.clear();
    changed_.clear();
    modified_ = false;
    rows_.clear();
    // shrink_to_fit gives the memory back, not just the element count.
    rows_.shrink_to_fit();
    view_.clear();
    view_.shrink_to_fit();
    store_.Reset(nullptr, 0);
    filterExpr_.reset();
    cur_ = -1;
    eof_ = bof_ = true;
    calcHandle_ = kNoRow;
    for (TField* f : fields_)
        if (!f->Calculated())
            f->column = -1;
    ClearDefaultFields();
    Notify(TDataEvent::ActiveChanged);
    if (AfterClose)
        AfterClose(this);
}

// Copies the key cells, each with its column's name and index, because the store is reset before
// the new rows arrive. With no key columns, every column is used; key indexes out of range are
// skipped.
TDataSet::RowMark TDataSet::MarkCurrentRow() const
{
    RowMark mark;
    const uint32_t h = CurrentHandle();
    if (h == kNoRow)
        return mark;
    std::vector<int> keys = RowKeyColumns();
    if (keys.empty()) {
        keys.resize(size_t(store_.Columns()));
        std::iota(keys.begin(), keys.end(), 0);
    }
    for (int k : keys)
        if (k >= 0 && k < store_.Columns())
            mark.cells.push_back({k < fieldDefs_.Count() ? fieldDefs_[k].Name : QString(), k, TCell::FromRef(store_.Cell(h, k))});
    return mark;
}

void TDataSet::PositionAfterReopen(const RowMark& mark, int oldIndex)
{
    const auto& vis = Visible();
    int found = -1;
    // The marked columns in the new result: the same place when it still has
    // the same name, else the column of that name.
    std::vector<std::pair<int, const TCell*>> keys;
    bool usable = !mark.cells.empty();
    for (const RowMark::Cell& c : mark.cells) {
        int col = c.column;
        // A column is looked up by name when its old index is past the new column count or now
        // holds a column of another name.
        if (col >= store_.Columns() || (col < fieldDefs_.Count() && fieldDefs_[col].Name != c.name))
            col = fieldDefs_.IndexOf(c.name);
        // If one marked column is missing, no row can match, and the fallback below decides the
        // position.
        if (col < 0 || col >= store_.Columns()) {
            usable = false;
            break;
        }
        keys.emplace_back(col, &c.value);
    }
    for (size_t i = 0; usable && i < vis.size() && found < 0; ++i) {
        bool same = true;
        for (const auto& [k, o] : keys) {
            const TCellRef c = store_.Cell(vis[i], k);
            // A null cell matches only null, and a non-null cell must match in length and bytes,
            // so a match means the same text as the server sent.
            if (c.isNull != o->isNull || (!c.isNull && (c.len != o->data.size() || memcmp(c.data, o->data.constData(), size_t(c.len)) != 0))) {
                same = false;
                break;
            }
        }
        if (same)
            found = int(i);
    }
    if (found < 0)
        found = vis.empty() ? -1 : std::min(std::max(oldIndex, 0), int(vis.size()) - 1);
    // The old index refers to rows that are gone, so it is cleared before the cursor is set.
    cur_ = -1;
    SetCursor(found, false);
}

void TDataSet::ReleaseRows()
{
    rows_.clear();
    rows_.shrink_to_fit();
    view_.clear();
    view_.shrink_to_fit();
    // The column count is kept; only the rows go.
    store_.Reset(nullptr, store_.Columns());
    cur_ = -1;
    eof_ = bof_ = true;
    calcHandle_ = kNoRow;
}

void TDataSet::Refresh()
{
    CheckActive();
    // A pending edit is posted first; when that fails nothing else happens.
    CheckBrowseMode();
    // Taken before ReleaseRows, while the current row's cells can still be read.
    const RowMark mark = MarkCurrentRow();
    const int oldIndex = cur_;
    const bool reread = RefreshRereads();
    try {
        if (reread) {
            // The old rows go before the new ones come, so that the peak is
            // one set of rows, not two.
            ReleaseRows();
            InternalOpen();
            ++rowsVersion_;
        }
        calcHandle_ = kNoRow;
        // Runs even when nothing is re-read, so a changed filter text or option takes effect.
        CompileFilter();
        ApplyFilter();
    } catch (...) {
        if (reread) {
            // Nothing of the old rows is left to show: closed, as after a
            // failed open. Parameters, filter text, filtered flag and filter
            // options stay for the next open.
            Close();
        } else {
            // The rows are still here; the filter expression is dropped.
            filterExpr_.reset();
            view_.clear();
            // Puts the cursor back on the old index over the unfiltered rows, without notifying.
            SetCursor(oldIndex, false);
        }
        throw;
    }
    PositionAfterReopen(mark, oldIndex);
    // Set after positioning, since PositionAfterReopen only moves the cursor.
    eof_ = Visible().empty();
    bof_ = cur_ <= 0;
    Notify(TDataEvent::DataSetChanged);
}

void TDataSet::Requery()
{
    try {
        InternalOpen();
    } catch (...) {
        // Leaves the dataset active with no rows and tells observers, who may still show the old
        // rows.
        ClearRows();
        throw;
    }
    ++rowsVersion_;
    calcHandle_ = kNoRow;
    try {
        CompileFilter();
    } catch (...) {
        // The rows were read, but the filter expression is dropped before the exception goes on.
        filterExpr_.reset();
        throw;
    }
    ApplyFilter();
    ToFirstRow();
    Notify(TDataEvent::DataSetChanged);
}

void TDataSet::ToFirstRow()
{
    cur_ = -1;
    SetCursor(Visible().empty() ? -1 : 0, false);
    // bof_ is always true after this, and eof_ is true only when no row is visible.
    bof_ = true;
    eof_ = Visible().empty();
}

void TDataSet::ClearRows()
{
    store_.Reset(nullptr, store_.Columns());
    rows_.clear();
    view_.clear();
    // Counts as a re-read, so followers see a new version even with no rows.
    ++rowsVersion_;
    calcHandle_ = kNoRow;
    cur_ = -1;
    bof_ = eof_ = true;
    Notify(TDataEvent::DataSetChanged);
}

// ---------------------------------------------------------------- calculated fields

void TDataSet::RunCalcFields(uint32_t handle)
{
    // One empty cell for every field, tagged with the handle, even when no event runs, so the
    // calculated values read as null for that row.
    calcRow_.assign(fields_.size(), TCell{});
    calcHandle_ = handle;
    bool anyCalc = false;
    for (TField* f : fields_)
        anyCalc = anyCalc || f->Calculated();
    if (!anyCalc || !OnCalcFields)
        return;
    const RecordScope scope(this, TDataSetState::dsCalcFields, handle);
    OnCalcFields(this);
}

// ---------------------------------------------------------------- filter event

bool TDataSet::AcceptRow(uint32_t handle)
{
    // A row is accepted unless the event sets Accept to false. The scope makes field reads inside
    // the event refer to handle, not the current record.
    if (OnFilterRecord) {
        bool accept = true;
        const RecordScope scope(this, TDataSetState::dsFilter, handle);
        OnFilterRecord(this, accept);
        if (!accept)
            return false;
    }
    return true;
}
