// Text matching of filters: `like` patterns and texts compared with = or an
// order, against cells in UTF-8, byte-exact or ignoring case (full Unicode
// case folding).
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A `like` pattern ("%" any run, "_" one character) or the text of an =
// comparison (the whole text, or a prefix), compiled once.
class TLikePattern {
public:
    static TLikePattern Like(const QString& pattern, bool fold);
    static TLikePattern Equals(const QString& text, bool fold, bool prefix);

    // Whether the whole of s[0..n) matches. Safe from several threads.
    bool Matches(const unsigned char* s, size_t n) const;

private:
    enum Shape { Exact, Prefix, Suffix, Contains, General };

    void Finish();
    bool MatchBytes(const unsigned char* s, size_t n) const;

    std::vector<std::string> chunks_;  // at least one; chunks_.size()-1 runs of "%"
    Shape shape_ = Exact;
    bool fold_ = false;
    bool asciiOnly_ = true;         // every byte of every chunk is ASCII (no "_")
    bool literalNonAscii_ = false;  // some literal character is not ASCII
    // A prefix of 1..8 bytes is tested on one 8-byte word of the cell.
    bool wordPrefix_ = false;
    uint64_t prefixWord_ = 0, prefixMask_ = 0;
};

// A text for <, >, <= and >=: UTF-8 byte order, of the folded texts when
// ignoring case.
class TTextOrder {
public:
    TTextOrder(const QString& value, bool fold);
    // -1, 0 or 1 as s[0..n) sorts before, with or after the value.
    int Compare(const unsigned char* s, size_t n) const;

private:
    std::string value_;  // folded when fold_
    bool fold_;
};
