// The dataset's cursor over its visible rows, the cells its fields read,
// and Locate.
#include "platform/data/dataset.h"

#include <QByteArrayView>

#include <algorithm>

// ---------------------------------------------------------------- cursor

int TDataSet::RecordCount() const
{
    // Counts only the visible rows, which are the filtered view when a filter applies, and leaves
    // out an unposted inserted row.
    return Active() ? int(Visible().size()) : 0;
}

int TDataSet::ViewRowCount() const
{
    if (!Active())
        return 0;
    // While inserting, the unposted row takes an extra slot at insertIndex_, so a grid over 10
    // visible rows shows 11.
    return int(Visible().size()) + (state_ == TDataSetState::dsInsert ? 1 : 0);
}

int TDataSet::RecNo() const
{
    if (!Active())
        return 0;
    // During an insert the record number is the pending row's slot rather than cur_: insertIndex_
    // 3 gives RecNo 4.
    if (state_ == TDataSetState::dsInsert)
        return insertIndex_ + 1;
    return cur_ + 1;
}

uint32_t TDataSet::CurrentHandle() const
{
    const auto& vis = Visible();
    // cur_ is -1 on an empty view, so the range check yields kNoRow instead of indexing.
    if (cur_ < 0 || size_t(cur_) >= vis.size())
        return kNoRow;
    return vis[size_t(cur_)];
}

void TDataSet::SetCursor(int index, bool notify)
{
    const int n = int(Visible().size());
    // An empty view parks the cursor at -1; otherwise the index is clamped: with 7 rows, 12
    // becomes 6 and -3 becomes 0.
    if (n == 0)
        index = -1;
    else
        index = std::clamp(index, 0, n - 1);
    const bool moved = index != cur_;
    cur_ = index;
    // The cached calculated-field row belonged to the old position, so the next calculated read
    // recomputes it.
    calcHandle_ = kNoRow;
    // Callers that reposition internally pass notify false; listeners hear only real moves.
    if (notify && moved) {
        Notify(TDataEvent::Scrolled);
        if (AfterScroll)
            AfterScroll(this);
    }
}

void TDataSet::SetRecNo(int recNo)
{
    CheckActive();
    // CheckBrowseMode posts or cancels a pending edit before the cursor moves.
    CheckBrowseMode();
    SetCursor(recNo - 1);
    // Past-the-end record numbers clamp to the last row without setting eof_; only an empty view
    // sets it.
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
    // eof_ is set even with rows present, while bof_ is set only when the view is empty.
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
    // The flags come from the unclamped target: at row 4 of 5, MoveBy(1) targets 5, sets eof_, and
    // SetCursor clamps back to 4 without a scroll event.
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
    // kEditRow reads the edit buffer by column; a column outside the buffer gives a null
    // reference.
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
    // overrideHandle_ wins over the cursor, which lets Locate read any row through the field's own
    // Cell.
    if (overrideHandle_ != kNoRow)
        handle = overrideHandle_;
    else if (Editing())
        handle = kEditRow;
    else
        handle = CurrentHandle();
    if (f->Calculated()) {
        // While RunCalcFields runs, calculated fields read the row being filled, so nothing
        // recomputes recursively.
        if (calculating_)
            return size_t(f->Index()) < calcRow_.size() ? calcRow_[size_t(f->Index())].Ref() : TCellRef{};
        if (handle == kNoRow)
            return {};
        // calcHandle_ records which row calcRow_ holds; recomputing from this const getter needs
        // the cast.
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
            // View rows shift around the insert slot: with insertIndex_ 2, row 2 is the edit
            // buffer and row 3 shows visible row 2.
            const int r = row > insertIndex_ ? row - 1 : row;
            if (size_t(r) >= vis.size())
                return {};
            handle = vis[size_t(r)];
        }
    } else {
        if (size_t(row) >= vis.size())
            return {};
        // In edit mode the current row shows the edit buffer rather than the stored values.
        handle = (state_ == TDataSetState::dsEdit && row == cur_) ? kEditRow : vis[size_t(row)];
    }
    if (f->Calculated()) {
        if (calcHandle_ != handle)
            RunCalcFields(handle);
        return size_t(f->Index()) < calcRow_.size() ? calcRow_[size_t(f->Index())].Ref() : TCellRef{};
    }
    return StoreCell(handle, f);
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
    // An invalid or null value finds the first null cell; no other cell matches it.
    const bool wantNull = !value.isValid() || value.isNull();
    QByteArray key;
    QString keyFolded;
    TCell enc;
    if (!wantNull) {
        // Text keys are compared as UTF-8 bytes, or as case-folded strings when case is ignored;
        // other types encode the key once through the field.
        if (text) {
            key = value.toString().toUtf8();
            keyFolded = value.toString().toCaseFolded();
        } else {
            enc = f->Encode(value);
        }
    }
    // The override is restored on both the found and not-found paths.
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
                const QString s = pgtext::Utf8Text(c.data, c.len).toCaseFolded();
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
            // Any other type compares as double, so 2 and 2.0 match.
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
    // No match leaves the cursor where CheckBrowseMode left it.
    return false;
}
