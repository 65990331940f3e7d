#include "platform/data/dataset.h"

#include "platform/data/filterexpr.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <thread>

// ---------------------------------------------------------------- store

void TRecordStore::Reset(TPgResultPtr base, int columns)
{
    base_ = std::move(base);
    baseRows_ = base_ ? PQntuples(base_.get()) : 0;
    columns_ = columns;
    written_.clear();
    overrides_.clear();
}

TCellRef TRecordStore::BaseCell(int row, int col) const
{
    PGresult* r = base_.get();
    const char* v = PQgetvalue(r, row, col);
    // In text form a value holds no NUL byte, so only an empty text needs the
    // null test.
    if (*v == '\0')
        return PQgetisnull(r, row, col) ? TCellRef{} : TCellRef{v, 0, false};
    return {v, PQgetlength(r, row, col), false};
}

TCellRef TRecordStore::SlowCell(uint32_t handle, int col) const
{
    if (col < 0 || col >= columns_)
        return {};
    if (handle < uint32_t(baseRows_)) {
        if (!overrides_.empty()) {
            auto it = overrides_.find(handle);
            if (it != overrides_.end())
                return written_[it->second][size_t(col)].Ref();
        }
        return BaseCell(int(handle), col);
    }
    const size_t w = handle - uint32_t(baseRows_);
    if (w >= written_.size())
        return {};
    return written_[w][size_t(col)].Ref();
}

uint32_t TRecordStore::AddRow(std::vector<TCell> cells)
{
    cells.resize(size_t(columns_));
    written_.push_back(std::move(cells));
    return uint32_t(baseRows_) + uint32_t(written_.size() - 1);
}

void TRecordStore::SetRow(uint32_t handle, std::vector<TCell> cells)
{
    cells.resize(size_t(columns_));
    if (handle < uint32_t(baseRows_)) {
        auto it = overrides_.find(handle);
        if (it != overrides_.end()) {
            written_[it->second] = std::move(cells);
        } else {
            written_.push_back(std::move(cells));
            overrides_[handle] = written_.size() - 1;
        }
        return;
    }
    written_[handle - uint32_t(baseRows_)] = std::move(cells);
}

std::vector<TCell> TRecordStore::RowCells(uint32_t handle) const
{
    std::vector<TCell> row(static_cast<size_t>(columns_));
    for (int c = 0; c < columns_; ++c)
        row[size_t(c)] = TCell::FromRef(Cell(handle, c));
    return row;
}

// ---------------------------------------------------------------- dataset

// An event (calculating, filtering) looks at one record in a state of its
// own; both are undone when it returns or raises.
class TDataSet::RecordScope {
public:
    RecordScope(TDataSet* d, TDataSetState state, uint32_t handle)
        : d_(d), state_(d->state_), handle_(d->overrideHandle_), calculating_(d->calculating_)
    {
        d->state_ = state;
        d->overrideHandle_ = handle;
        d->calculating_ = state == TDataSetState::dsCalcFields;
    }
    ~RecordScope()
    {
        d_->state_ = state_;
        d_->overrideHandle_ = handle_;
        d_->calculating_ = calculating_;
    }
    RecordScope(const RecordScope&) = delete;
    RecordScope& operator=(const RecordScope&) = delete;

private:
    TDataSet* d_;
    TDataSetState state_;
    uint32_t handle_;
    bool calculating_;
};

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet()
{
    for (TField* f : fields_)
        f->dataSet_ = nullptr;
}

void TDataSet::DatabaseError(const QString& msg) const
{
    if (Name().isEmpty())
        throw EDatabaseError(msg);
    throw EDatabaseError(Name() + QStringLiteral(": ") + msg);
}

void TDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void TDataSet::AddObserver(TDataSetObserver* o)
{
    if (std::find(observers_.begin(), observers_.end(), o) == observers_.end())
        observers_.push_back(o);
}

void TDataSet::RemoveObserver(TDataSetObserver* o)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), o), observers_.end());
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

void TDataSet::ResetRows()
{
    rows_.resize(size_t(store_.BaseRows()));
    std::iota(rows_.begin(), rows_.end(), 0u);
}

void TDataSet::Open()
{
    if (Active())
        return;
    InternalOpen();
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
    cur_ = -1;
    SetCursor(Visible().empty() ? -1 : 0, false);
    bof_ = true;
    eof_ = Visible().empty();
    Notify(TDataEvent::ActiveChanged);
    Notify(TDataEvent::DataSetChanged);
    if (AfterOpen)
        AfterOpen(this);
}

void TDataSet::Close()
{
    if (!Active())
        return;
    InternalClose();
    state_ = TDataSetState::dsInactive;
    editRow_.clear();
    oldRow_.clear();
    changed_.clear();
    modified_ = false;
    rows_.clear();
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

void TDataSet::PositionAfterReopen(const std::vector<TCell>& oldRow, int oldIndex)
{
    const auto& vis = Visible();
    int found = -1;
    if (!oldRow.empty()) {
        std::vector<int> keys = RowKeyColumns();
        if (keys.empty()) {
            keys.resize(size_t(store_.Columns()));
            std::iota(keys.begin(), keys.end(), 0);
        }
        for (size_t i = 0; i < vis.size() && found < 0; ++i) {
            bool same = true;
            for (int k : keys) {
                if (size_t(k) >= oldRow.size())
                    continue;
                const TCellRef c = store_.Cell(vis[i], k);
                const TCell& o = oldRow[size_t(k)];
                if (c.isNull != o.isNull || (!c.isNull && (c.len != o.data.size() || memcmp(c.data, o.data.constData(), size_t(c.len)) != 0))) {
                    same = false;
                    break;
                }
            }
            if (same)
                found = int(i);
        }
    }
    if (found < 0)
        found = vis.empty() ? -1 : std::min(std::max(oldIndex, 0), int(vis.size()) - 1);
    cur_ = -1;
    SetCursor(found, false);
}

void TDataSet::Refresh()
{
    CheckActive();
    CheckBrowseMode();
    std::vector<TCell> oldRow;
    if (cur_ >= 0)
        oldRow = store_.RowCells(CurrentHandle());
    const int oldIndex = cur_;
    InternalOpen();
    calcHandle_ = kNoRow;
    try {
        CompileFilter();
    } catch (...) {
        filterExpr_.reset();
        throw;
    }
    ApplyFilter();
    PositionAfterReopen(oldRow, oldIndex);
    eof_ = Visible().empty();
    bof_ = cur_ <= 0;
    Notify(TDataEvent::DataSetChanged);
}

// ---------------------------------------------------------------- cursor

int TDataSet::RecordCount() const
{
    return Active() ? int(Visible().size()) : 0;
}

int TDataSet::ViewRowCount() const
{
    if (!Active())
        return 0;
    return int(Visible().size()) + (state_ == TDataSetState::dsInsert ? 1 : 0);
}

int TDataSet::RecNo() const
{
    if (!Active())
        return 0;
    if (state_ == TDataSetState::dsInsert)
        return insertIndex_ + 1;
    return cur_ + 1;
}

uint32_t TDataSet::CurrentHandle() const
{
    const auto& vis = Visible();
    if (cur_ < 0 || size_t(cur_) >= vis.size())
        return kNoRow;
    return vis[size_t(cur_)];
}

void TDataSet::SetCursor(int index, bool notify)
{
    const int n = int(Visible().size());
    if (n == 0)
        index = -1;
    else
        index = std::clamp(index, 0, n - 1);
    const bool moved = index != cur_;
    cur_ = index;
    calcHandle_ = kNoRow;
    if (notify && moved) {
        Notify(TDataEvent::Scrolled);
        if (AfterScroll)
            AfterScroll(this);
    }
}

void TDataSet::SetRecNo(int recNo)
{
    CheckActive();
    CheckBrowseMode();
    SetCursor(recNo - 1);
    bof_ = cur_ <= 0;
    eof_ = Visible().empty();
}

void TDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    SetCursor(0);
    bof_ = true;
    eof_ = Visible().empty();
}

void TDataSet::Last()
{
    CheckActive();
    CheckBrowseMode();
    SetCursor(int(Visible().size()) - 1);
    eof_ = true;
    bof_ = Visible().empty();
}

void TDataSet::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    const int n = int(Visible().size());
    if (n == 0) {
        bof_ = eof_ = true;
        return;
    }
    const int target = cur_ + distance;
    eof_ = target >= n;
    bof_ = target < 0;
    SetCursor(target);
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

// ---------------------------------------------------------------- field cells

TCellRef TDataSet::StoreCell(uint32_t handle, const TField* f) const
{
    if (handle == kEditRow)
        return f->column >= 0 && size_t(f->column) < editRow_.size() ? editRow_[size_t(f->column)].Ref() : TCellRef{};
    if (handle == kNoRow || f->column < 0)
        return {};
    return store_.Cell(handle, f->column);
}

TCellRef TDataSet::FieldCell(const TField* f) const
{
    if (!Active())
        return {};
    uint32_t handle;
    if (overrideHandle_ != kNoRow)
        handle = overrideHandle_;
    else if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        handle = kEditRow;
    else
        handle = CurrentHandle();
    if (f->Calculated()) {
        if (calculating_)
            return size_t(f->Index()) < calcRow_.size() ? calcRow_[size_t(f->Index())].Ref() : TCellRef{};
        if (handle == kNoRow)
            return {};
        auto* self = const_cast<TDataSet*>(this);
        if (calcHandle_ != handle)
            self->RunCalcFields(handle);
        return size_t(f->Index()) < calcRow_.size() ? calcRow_[size_t(f->Index())].Ref() : TCellRef{};
    }
    return StoreCell(handle, f);
}

TCellRef TDataSet::CellAt(int row, const TField* f)
{
    if (!Active() || row < 0)
        return {};
    uint32_t handle;
    const auto& vis = Visible();
    if (state_ == TDataSetState::dsInsert) {
        if (row == insertIndex_)
            handle = kEditRow;
        else {
            const int r = row > insertIndex_ ? row - 1 : row;
            if (size_t(r) >= vis.size())
                return {};
            handle = vis[size_t(r)];
        }
    } else {
        if (size_t(row) >= vis.size())
            return {};
        handle = (state_ == TDataSetState::dsEdit && row == cur_) ? kEditRow : vis[size_t(row)];
    }
    if (f->Calculated()) {
        if (calcHandle_ != handle)
            RunCalcFields(handle);
        return size_t(f->Index()) < calcRow_.size() ? calcRow_[size_t(f->Index())].Ref() : TCellRef{};
    }
    return StoreCell(handle, f);
}

void TDataSet::RunCalcFields(uint32_t handle)
{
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

void TDataSet::SetFieldCell(TField* f, TCell c)
{
    if (f->Calculated()) {
        if (!calculating_)
            DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(f->FieldName));
        if (size_t(f->Index()) < calcRow_.size())
            calcRow_[size_t(f->Index())] = std::move(c);
        return;
    }
    if (f->ReadOnly)
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(f->FieldName));
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (f->column < 0 || size_t(f->column) >= editRow_.size())
        DatabaseError(QStringLiteral("Field '%1' is not bound to a column").arg(f->FieldName));
    if (EmptyStringsAsNull && IsTextType(f->DataType()) && !c.isNull && c.data.isEmpty())
        c = TCell{};
    editRow_[size_t(f->column)] = std::move(c);
    changed_[size_t(f->column)] = true;
    if (!inNewRecord_)
        modified_ = true;
    calcHandle_ = kNoRow;
    Notify(TDataEvent::RecordChanged);
}

// ---------------------------------------------------------------- editing

void TDataSet::SetState(TDataSetState s)
{
    if (state_ == s)
        return;
    state_ = s;
    Notify(TDataEvent::StateChanged);
}

void TDataSet::BeginEditBuffer(bool fromCurrent)
{
    const size_t n = size_t(store_.Columns());
    if (fromCurrent)
        editRow_ = store_.RowCells(CurrentHandle());
    else
        editRow_.assign(n, TCell{});
    oldRow_ = editRow_;
    changed_.assign(n, false);
    modified_ = false;
    calcHandle_ = kNoRow;
}

void TDataSet::EndEditBuffer()
{
    editRow_.clear();
    oldRow_.clear();
    changed_.clear();
    modified_ = false;
    calcHandle_ = kNoRow;
    state_ = TDataSetState::dsBrowse;
}

void TDataSet::Edit()
{
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        return;
    CheckActive();
    if (Visible().empty()) {
        Insert();
        return;
    }
    BeginEditBuffer(true);
    SetState(TDataSetState::dsEdit);
}

void TDataSet::Insert()
{
    CheckActive();
    CheckBrowseMode();
    StartInsert(cur_ < 0 ? 0 : cur_);
}

void TDataSet::Append()
{
    CheckActive();
    CheckBrowseMode();
    cur_ = int(Visible().size()) - 1;
    StartInsert(int(Visible().size()));
}

void TDataSet::StartInsert(int index)
{
    BeginEditBuffer(false);
    insertIndex_ = index;
    state_ = TDataSetState::dsInsert;
    // Values set by OnNewRecord are defaults: they are written, but do not
    // make the row count as modified.
    inNewRecord_ = true;
    try {
        if (OnNewRecord)
            OnNewRecord(this);
    } catch (...) {
        inNewRecord_ = false;
        state_ = TDataSetState::dsBrowse;
        editRow_.clear();
        throw;
    }
    inNewRecord_ = false;
    modified_ = false;
    Notify(TDataEvent::StateChanged);
    Notify(TDataEvent::DataSetChanged);
}

void TDataSet::CheckBrowseMode()
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    Notify(TDataEvent::UpdateRecord);
    if (modified_)
        Post();
    else
        Cancel();
}

void TDataSet::InternalPost(bool, const std::vector<TCell>&, std::vector<TCell>&, const std::vector<bool>&) {}
void TDataSet::InternalDelete(const std::vector<TCell>&) {}
void TDataSet::InternalRefreshRecord(std::vector<TCell>&) {}

void TDataSet::Post()
{
    CheckActive();
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    Notify(TDataEvent::UpdateRecord);
    if (BeforePost)
        BeforePost(this);
    if (CheckRequired) {
        for (TField* f : fields_) {
            if (f->Calculated() || !f->Required || f->column < 0)
                continue;
            if (editRow_[size_t(f->column)].isNull)
                DatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->FieldName));
        }
    }
    const bool inserting = state_ == TDataSetState::dsInsert;
    // The subclass writes the row; on failure nothing below runs and the
    // record keeps its state and the operator's values.
    std::vector<TCell> newRow = editRow_;
    InternalPost(inserting, oldRow_, newRow, changed_);

    if (inserting) {
        const uint32_t h = store_.AddRow(std::move(newRow));
        // Place the row in the full order before the row it was inserted at.
        const auto& vis = Visible();
        size_t pos = rows_.size();
        if (size_t(insertIndex_) < vis.size()) {
            if (filteredActive()) {
                auto it = std::find(rows_.begin(), rows_.end(), vis[size_t(insertIndex_)]);
                pos = size_t(it - rows_.begin());
            } else {
                pos = size_t(insertIndex_);
            }
        }
        rows_.insert(rows_.begin() + long(pos), h);
        if (filteredActive())
            view_.insert(view_.begin() + std::min<long>(insertIndex_, long(view_.size())), h);
        cur_ = insertIndex_;
    } else {
        store_.SetRow(CurrentHandle(), std::move(newRow));
    }
    EndEditBuffer();
    eof_ = bof_ = false;
    Notify(TDataEvent::StateChanged);
    Notify(TDataEvent::DataSetChanged);
    if (AfterPost)
        AfterPost(this);
}

void TDataSet::Cancel()
{
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    const bool inserting = state_ == TDataSetState::dsInsert;
    EndEditBuffer();
    if (inserting) {
        cur_ = -1;
        SetCursor(insertIndex_, false);
    }
    Notify(TDataEvent::StateChanged);
    Notify(inserting ? TDataEvent::DataSetChanged : TDataEvent::RecordChanged);
    if (AfterCancel)
        AfterCancel(this);
}

void TDataSet::Delete()
{
    CheckActive();
    if (state_ == TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (state_ == TDataSetState::dsEdit)
        Cancel();
    if (Visible().empty())
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    const uint32_t h = CurrentHandle();
    InternalDelete(store_.RowCells(h));
    rows_.erase(std::find(rows_.begin(), rows_.end(), h));
    if (filteredActive())
        view_.erase(view_.begin() + cur_);
    const int keep = cur_;
    cur_ = -1;
    SetCursor(keep, false);
    eof_ = Visible().empty();
    Notify(TDataEvent::DataSetChanged);
    if (AfterDelete)
        AfterDelete(this);
}

void TDataSet::RefreshRecord()
{
    CheckActive();
    const uint32_t h = CurrentHandle();
    if (h == kNoRow)
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    std::vector<TCell> row = store_.RowCells(h);
    InternalRefreshRecord(row);
    store_.SetRow(h, std::move(row));
    calcHandle_ = kNoRow;
    Notify(TDataEvent::RecordChanged);
}

// ---------------------------------------------------------------- locate

bool TDataSet::Locate(const QString& fieldName, const QVariant& value, TLocateOptions options)
{
    CheckActive();
    CheckBrowseMode();
    TField* f = FieldByName(fieldName);
    const auto& vis = Visible();
    const bool text = IsTextType(f->DataType());
    const bool ci = options & loCaseInsensitive, partial = options & loPartialKey;
    const bool wantNull = !value.isValid() || value.isNull();
    QByteArray key;
    QString keyFolded;
    TCell enc;
    if (!wantNull) {
        if (text) {
            key = value.toString().toUtf8();
            keyFolded = value.toString().toCaseFolded();
        } else {
            enc = f->Encode(value);
        }
    }
    const uint32_t savedOverride = overrideHandle_;
    for (size_t i = 0; i < vis.size(); ++i) {
        overrideHandle_ = vis[i];
        const TCellRef c = f->Cell();
        bool match;
        if (wantNull)
            match = c.isNull;
        else if (c.isNull)
            match = false;
        else if (text) {
            if (ci) {
                const QString s = QString::fromUtf8(c.data, c.len).toCaseFolded();
                match = partial ? s.startsWith(keyFolded) : s == keyFolded;
            } else {
                const QByteArrayView v(c.data, c.len);
                match = partial ? v.startsWith(key) : v == key;
            }
        } else if (f->DataType() == ftBoolean) {
            match = pgtext::ToBool(c) == pgtext::ToBool(enc.Ref());
        } else if (f->DataType() == ftDate || f->DataType() == ftDateTime || f->DataType() == ftTime) {
            match = pgtext::SameInstant(c, enc.Ref());
        } else {
            match = pgtext::ToDouble(c) == pgtext::ToDouble(enc.Ref());
        }
        if (match) {
            overrideHandle_ = savedOverride;
            SetCursor(int(i));
            bof_ = eof_ = false;
            return true;
        }
    }
    overrideHandle_ = savedOverride;
    return false;
}

// ---------------------------------------------------------------- filters

namespace {
class StoreRecord : public IFilterRecord {
public:
    StoreRecord(const TRecordStore& s, const std::vector<int>& cols) : store(s), columns(cols) {}
    TCellRef Cell(int column) const override { return store.Cell(handle, columns[size_t(column)]); }
    const TRecordStore& store;
    const std::vector<int>& columns;
    uint32_t handle = 0;
};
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

bool TDataSet::AcceptRow(uint32_t handle)
{
    if (OnFilterRecord) {
        bool accept = true;
        const RecordScope scope(this, TDataSetState::dsFilter, handle);
        OnFilterRecord(this, accept);
        if (!accept)
            return false;
    }
    return true;
}

void TDataSet::ApplyFilter()
{
    view_.clear();
    if (!filteredActive())
        return;
    filtering_ = true;
    filterOptionsChangedWhileFiltering_ = false;
    struct Done {
        bool& f;
        ~Done() { f = false; }
    } done{filtering_};
    std::vector<int> columns;
    bool anyCalc = false;
    for (TField* f : fields_) {
        columns.push_back(f->column);
        anyCalc = anyCalc || f->Calculated();
    }
    for (int pass = 0; pass < 2; ++pass) {
        view_.clear();
        if (filterExpr_ && !anyCalc && !OnFilterRecord) {
            // The common case: the expression alone, straight on the stored
            // bytes. Reading a large table is bound by memory, so big tables
            // are matched in slices side by side; the slices keep the order.
            const size_t n = rows_.size();
            const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
            const size_t slices = n < kParallelFilterRows ? 1 : std::min<size_t>(std::min(cores, 8u), n / (kParallelFilterRows / 2));
            std::vector<std::vector<uint32_t>> passed(slices);
            std::vector<std::exception_ptr> failed(slices);
            auto match = [&](size_t slice) {
                try {
                    StoreRecord rec(store_, columns);
                    const size_t from = n * slice / slices, to = n * (slice + 1) / slices;
                    std::vector<uint32_t>& out = passed[slice];
                    out.reserve(to - from);
                    for (size_t i = from; i < to; ++i) {
                        rec.handle = rows_[i];
                        if (filterExpr_->Evaluate(rec))
                            out.push_back(rec.handle);
                    }
                } catch (...) {
                    failed[slice] = std::current_exception();
                }
            };
            std::vector<std::thread> workers;
            for (size_t slice = 1; slice < slices; ++slice)
                workers.emplace_back(match, slice);
            match(0);
            for (std::thread& w : workers)
                w.join();
            for (const std::exception_ptr& e : failed)
                if (e)
                    std::rethrow_exception(e);
            if (slices == 1) {
                view_ = std::move(passed[0]);
            } else {
                size_t total = 0;
                for (const auto& p : passed)
                    total += p.size();
                view_.reserve(total);
                for (const auto& p : passed)
                    view_.insert(view_.end(), p.begin(), p.end());
            }
        } else {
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
