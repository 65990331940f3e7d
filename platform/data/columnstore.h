// The rows of a query kept column by column, filled a chunk of the server's
// result at a time, so that each chunk's result can be let go at once.
//
// Each column of each chunk is stored on its own: text as one byte buffer
// with offsets; Booleans, integers, floats, dates, time stamps and times of
// day decoded once into fixed-width values; nulls in a bitmap. A decoded
// value is kept only when the text written back from it is byte for byte the
// text the server sent: when a cell of a column is not (numeric beyond a
// double, 'infinity', a time stamp far out of range, a setting that prints
// floats otherwise), the whole column is kept as text from then on. Cells
// therefore always read as the server sent them.
#pragma once

#include "platform/data/recordstore.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

struct pg_result;
typedef struct pg_result PGresult;

class TColumnRows final : public TRowSource {
public:
    // One PostgreSQL type (object id) a column.
    explicit TColumnRows(std::vector<unsigned> typeOids);

    // Copies every row of a result whose columns are those given at
    // construction; the result can be freed right after.
    void Append(const PGresult* result);

    int RowCount() const override { return int(rows_); }
    // A cell of a text column points into the store and stays valid while
    // the store lives; a decoded cell is written out into a buffer of the
    // calling thread that stays valid for the next 255 decoded cells read on
    // that thread.
    TCellRef Cell(int row, int col) const override;

    // Whether a column is kept as text (the others are decoded).
    bool TextColumn(int col) const;
    // Bytes held by the rows (cells, offsets, bitmaps), without slack.
    size_t Bytes() const;

    bool TextRuns(int col, std::vector<TTextRun>& runs) const override;
    // Worked out on a helper thread from the first call for the column with
    // start set.
    const uint64_t* FoldedStarts(int col, bool start = true) const override;
    ~TColumnRows() override;

private:
    enum class Kind : uint8_t { Text, Bool, Int, Float8, Float4, Date, Timestamp, Time };
    struct Column {
        std::vector<uint64_t> nulls;  // empty: no null in the chunk
        std::unique_ptr<char[]> text;  // Text: the cells' bytes, side by side
        size_t textBytes = 0;
        std::vector<uint32_t> offsets;
        std::vector<int64_t> fixed;   // the other kinds (floats by their bits, Booleans 0/1)
    };
    struct Chunk {
        uint32_t firstRow = 0;
        uint32_t rows = 0;
        std::vector<Column> columns;
    };

    static Kind KindOf(unsigned oid);
    // Decodes s[0..n) as a value of kind k whose text written back is s; false when it is not.
    static bool Decode(Kind k, const char* s, size_t n, int64_t& v);
    // Writes a decoded value; returns its length (at most kMaxText).
    static int Encode(Kind k, int64_t v, char* out);
    static constexpr int kMaxText = 40;

    bool FillTyped(Column& c, Kind k, const PGresult* r, int col, uint32_t rows) const;
    static void FillText(Column& c, const PGresult* r, int col, uint32_t rows);
    // Turns a decoded column into text in every chunk held.
    void MakeText(int col);
    const Chunk& ChunkOf(uint32_t row, uint32_t& index) const;

    // The folded starts of a text column, worked out on a helper thread.
    struct Starts {
        std::unique_ptr<uint64_t[]> words;
        std::atomic<bool> done{false}, cancel{false};
        std::thread worker;
    };
    mutable std::vector<std::unique_ptr<Starts>> starts_;
    void StopStarts() const;

    std::vector<unsigned> oids_;
    std::vector<Kind> kinds_;
    std::vector<Chunk> chunks_;
    uint32_t rows_ = 0;
    uint32_t chunkRows_ = 0;   // rows of every chunk but the last (0: they differ)
};
