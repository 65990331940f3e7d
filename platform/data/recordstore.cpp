/*
 * Resolves a row handle to its cells over a shared read-only source plus rows the program wrote.
 * Handles below the source's row count name source rows, which are redirected through overrides_
 * to a copy in written_ once rewritten; higher handles index written_ directly. Every change to
 * the rows bumps version_.
 */
#include "platform/data/recordstore.h"

void TRecordStore::Reset(TRowSourcePtr base, int columns)
{
    base_ = std::move(base);
    baseRows_ = base_ ? base_->RowCount() : 0;
    columns_ = columns;
    written_.clear();
    overrides_.clear();
    ++version_;
}

TCellRef TRecordStore::SlowCell(uint32_t handle, int col) const
{
    // A column or handle out of range reads as an empty cell rather than failing.
    if (col < 0 || col >= columns_)
        return {};
    if (handle < uint32_t(baseRows_)) {
        if (!overrides_.empty()) {
            auto it = overrides_.find(handle);
            if (it != overrides_.end())
                return written_[it->second][size_t(col)].Ref();
        }
        return base_->Cell(int(handle), col);
    }
    // Example: with 10 source rows, handle 12 reads written_[2].
    const size_t w = handle - uint32_t(baseRows_);
    if (w >= written_.size())
        return {};
    return written_[w][size_t(col)].Ref();
}

uint32_t TRecordStore::AddRow(std::vector<TCell> cells)
{
    // Pads a short row with default cells and cuts a long one, so every written row has exactly
    // columns_ cells and the index by col in SlowCell stays in range.
    cells.resize(size_t(columns_));
    written_.push_back(std::move(cells));
    ++version_;
    return uint32_t(baseRows_) + uint32_t(written_.size() - 1);
}

void TRecordStore::SetRow(uint32_t handle, std::vector<TCell> cells)
{
    cells.resize(size_t(columns_));
    ++version_;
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
