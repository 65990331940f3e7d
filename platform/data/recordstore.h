// The rows of a dataset: rows as their source delivered them, read in place,
// plus rows written by the program.
#pragma once

#include "platform/data/fields.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// Rows as a source delivered them (for a query, the server's result). The
// store reads them in place and never changes them.
class TRowSource {
public:
    virtual ~TRowSource() = default;
    virtual int RowCount() const = 0;
    // row and col are in range; the reference stays valid while the source lives.
    virtual TCellRef Cell(int row, int col) const = 0;

    // Consecutive rows of a text column that lie side by side in memory:
    // cell i of the run (0-based) is bytes[offsets[i] .. offsets[i + 1]),
    // null when bit i of nulls is set (nulls may be null: none is).
    struct TTextRun {
        uint32_t firstRow;
        uint32_t rows;
        const char* bytes;
        const uint32_t* offsets;
        const uint64_t* nulls;
    };
    // The column's rows as such runs, in order, covering every row; false
    // when the source does not keep the column so.
    virtual bool TextRuns(int col, std::vector<TTextRun>& runs) const
    {
        (void)col;
        (void)runs;
        return false;
    }
    // The start of each row's text in a text column, folded as
    // TLikePattern::FoldedStart writes it (two words a row, in row order),
    // or null while it is not at hand: a source that keeps them may start
    // working them out on the first call with start set and hand them over
    // on a later one.
    virtual const uint64_t* FoldedStarts(int col, bool start = true) const
    {
        (void)col;
        (void)start;
        return nullptr;
    }
};
using TRowSourcePtr = std::shared_ptr<const TRowSource>;

// A row is named by a stable handle: the source's rows come first, in their
// order, then the rows added by the program. A source row that the program
// rewrote is read from its written copy.
class TRecordStore {
public:
    void Reset(TRowSourcePtr base, int columns);
    int Columns() const { return columns_; }
    int BaseRows() const { return baseRows_; }
    TCellRef Cell(uint32_t handle, int col) const
    {
        if (handle < uint32_t(baseRows_) && overrides_.empty() && uint32_t(col) < uint32_t(columns_))
            return base_->Cell(int(handle), col);
        return SlowCell(handle, col);
    }
    uint32_t AddRow(std::vector<TCell> cells);
    // Replaces a row's cells; the handle stays the same.
    void SetRow(uint32_t handle, std::vector<TCell> cells);
    std::vector<TCell> RowCells(uint32_t handle) const;
    // The source rows of a column as runs of text (TRowSource::TextRuns),
    // while no source row has been rewritten; false otherwise.
    bool SourceTextRuns(int col, std::vector<TRowSource::TTextRun>& runs) const
    {
        return base_ && overrides_.empty() && uint32_t(col) < uint32_t(columns_) && base_->TextRuns(col, runs);
    }
    // The source's folded starts of a column (TRowSource::FoldedStarts),
    // while no source row has been rewritten; null otherwise.
    const uint64_t* SourceFoldedStarts(int col, bool start = true) const
    {
        return base_ && overrides_.empty() && uint32_t(col) < uint32_t(columns_) ? base_->FoldedStarts(col, start) : nullptr;
    }
    // Changes with every change of the rows or their cells.
    uint64_t Version() const { return version_; }

private:
    TCellRef SlowCell(uint32_t handle, int col) const;
    TRowSourcePtr base_;
    int baseRows_ = 0;
    int columns_ = 0;
    std::vector<std::vector<TCell>> written_;
    std::unordered_map<uint32_t, size_t> overrides_;  // source row -> written row
    uint64_t version_ = 0;
};
