// Editing a dataset's current record: the edit buffer, insert, post,
// cancel, delete and re-reading the record.
#include "platform/data/dataset.h"

#include <algorithm>

// ---------------------------------------------------------------- editing

void TDataSet::SetFieldCell(TField* f, TCell c)
{
    if (f->Calculated()) {
        // DatabaseError throws, so the rest of this method does not run on these errors.
        if (!calculating_)
            DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(f->FieldName));
        if (size_t(f->Index()) < calcRow_.size())
            calcRow_[size_t(f->Index())] = std::move(c);
        return;
    }
    if (f->ReadOnly)
        DatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(f->FieldName));
    if (!Editing())
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    if (f->column < 0 || size_t(f->column) >= editRow_.size())
        DatabaseError(QStringLiteral("Field '%1' is not bound to a column").arg(f->FieldName));
    // The stored-field check is skipped while InitNewRecord and OnNewRecord fill defaults.
    if (!inNewRecord_)
        CheckFieldStored(f);
    // An empty text becomes null, so Post's required-field check rejects it.
    if (EmptyStringsAsNull && IsTextType(f->DataType()) && !c.isNull && c.data.isEmpty())
        c = TCell{};
    editRow_[size_t(f->column)] = std::move(c);
    // changed_ tells InternalPost which columns were written.
    changed_[size_t(f->column)] = true;
    // Defaults do not set modified_, so CheckBrowseMode cancels an insert that was never touched.
    if (!inNewRecord_)
        modified_ = true;
    // Calculated fields may depend on this column, so the cache is dropped.
    calcHandle_ = kNoRow;
    Notify(TDataEvent::RecordChanged);
}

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
    // Edit copies the current row, while insert starts with all nulls; oldRow_ keeps the starting
    // values for InternalPost.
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
    // The state is set without StateChanged; each caller sends its own events.
    state_ = TDataSetState::dsBrowse;
}

void TDataSet::Edit()
{
    if (Editing())
        return;
    CheckActive();
    // Editing an empty dataset starts an insert instead.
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
    // The new row takes the current slot, or slot 0 when the cursor is -1.
    StartInsert(cur_ < 0 ? 0 : cur_);
}

void TDataSet::Append()
{
    CheckActive();
    CheckBrowseMode();
    cur_ = int(Visible().size()) - 1;
    // The insert slot is one past the last visible row; if cancelled, SetCursor clamps it back to
    // the last row.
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
        InitNewRecord();
        if (OnNewRecord)
            OnNewRecord(this);
    } catch (...) {
        // A failing initializer returns to browse mode without events and rethrows.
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
    NotifyLeaving();
    if (!Editing())
        return;
    // UpdateRecord lets listeners write pending values before deciding between post and cancel.
    Notify(TDataEvent::UpdateRecord);
    if (modified_)
        Post();
    else
        Cancel();
}

// These hooks do nothing here; overriding them writes to, deletes from or re-reads the backing
// data.
void TDataSet::InternalPost(bool, const std::vector<TCell>&, std::vector<TCell>&, const std::vector<bool>&) {}
void TDataSet::InternalDelete(const std::vector<TCell>&) {}
void TDataSet::InternalRefreshRecord(std::vector<TCell>&) {}

void TDataSet::Post()
{
    CheckActive();
    if (!Editing())
        DatabaseError(QStringLiteral("Dataset not in edit or insert mode"));
    Notify(TDataEvent::UpdateRecord);
    if (BeforePost)
        BeforePost(this);
    if (CheckRequired) {
        for (TField* f : fields_) {
            // Fields that are not required, not bound to a column, or not posted skip the null
            // check.
            if (!f->Required || f->column < 0 || !PostsField(f))
                continue;
            if (editRow_[size_t(f->column)].isNull)
                DatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->FieldName));
        }
    }
    const bool inserting = state_ == TDataSetState::dsInsert;
    // The subclass writes the row; on failure nothing below runs and the
    // record keeps its state and the operator's values.
    std::vector<TCell> newRow = editRow_;
    // InternalPost may rewrite newRow, and the store keeps the rewritten values.
    InternalPost(inserting, oldRow_, newRow, changed_);

    if (inserting) {
        const uint32_t h = store_.AddRow(std::move(newRow));
        // Place the row in the full order before the row it was inserted at.
        const auto& vis = Visible();
        // Without a row at the insert slot, the row goes at the end of rows_. Unfiltered, the view
        // is rows_, so the slot is the position. Filtered, view [7,9] with rows_ [5,7,8,9] and
        // slot 1 places the row before 9, at position 3.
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
    if (!Editing())
        return;
    const bool inserting = state_ == TDataSetState::dsInsert;
    EndEditBuffer();
    if (inserting) {
        // SetCursor clamps the insert slot to an existing row: after an append to 5 rows, slot 5
        // becomes 4.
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
    // Unposted changes are discarded before deleting.
    if (state_ == TDataSetState::dsEdit)
        Cancel();
    if (Visible().empty())
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    NotifyLeaving();
    const uint32_t h = CurrentHandle();
    InternalDelete(store_.RowCells(h));
    // The handle is removed from the full order by value and from the filtered view by the
    // cursor's position.
    rows_.erase(std::find(rows_.begin(), rows_.end(), h));
    if (filteredActive())
        view_.erase(view_.begin() + cur_);
    const int keep = cur_;
    cur_ = -1;
    // The same index now names the following row; deleting the last of 5 clamps the cursor to 3.
    SetCursor(keep, false);
    eof_ = Visible().empty();
    Notify(TDataEvent::DataSetChanged);
    if (AfterDelete)
        AfterDelete(this);
}

void TDataSet::RefreshRecord()
{
    CheckActive();
    if (Editing())
        DatabaseError(QStringLiteral("Cannot refresh the record while it is being edited or inserted"));
    const uint32_t h = CurrentHandle();
    if (h == kNoRow)
        DatabaseError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    std::vector<TCell> row = store_.RowCells(h);
    // The subclass refills the row, which then replaces the stored one; calculated values are
    // recomputed on the next read.
    InternalRefreshRecord(row);
    store_.SetRow(h, std::move(row));
    calcHandle_ = kNoRow;
    Notify(TDataEvent::RecordChanged);
}
