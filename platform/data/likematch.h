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

    // Bytes of a text's folded start that FoldedStart keeps.
    static constexpr size_t kLeadBytes = 16;
    // The first kLeadBytes bytes of the folded text of s[0..n) (fewer: the
    // rest 0), in memory order as two words: what FoldedLead compares with.
    static void FoldedStart(const unsigned char* s, size_t n, uint64_t out[2]);
    // For a pattern that ignores case and starts with literal text: that
    // text's first bytes (up to kLeadBytes) as two words and the masks of
    // those bytes. A cell can match only when its FoldedStart has those
    // bytes; with `decides` set that test is the whole match (the pattern
    // is that text followed by "%"). False when the pattern has no such lead.
    bool FoldedLead(uint64_t word[2], uint64_t mask[2], bool& decides) const;

    // Whether every text this pattern matches, `wider` matches too, known
    // from their shapes alone: the same prefix grown, or the same "%...%"
    // text grown, with the same case rule.
    bool Narrows(const TLikePattern& wider) const;

private:
    enum Shape { Exact, Prefix, Suffix, Contains, General };

    // A folded text searched in unfolded cells: the bytes where a match can
    // start, tested 16 at a time, then a check character by character.
    struct Needle {
        std::string text;  // folded, UTF-8
        bool active = false;
        // A match can start at a byte b with (b | firstMask) == first (the
        // first character in ASCII, either case) ...
        unsigned char first = 0, firstMask = 0;
        // ... when the next byte passes the same test for the second
        // character (secondAny: any byte) ...
        bool secondAny = true;
        unsigned char second = 0, secondMask = 0;
        // ... or at one of these lead bytes (other characters that fold to
        // something starting with the first character, or that hold it
        // inside their folding).
        std::vector<unsigned char> leads, secondLeads;
        // Characters whose folding holds the first character after its start:
        // a cell with one is folded whole.
        std::vector<char32_t> inside;
        // The needle is one or two ASCII characters that no other character
        // folds to: the byte test alone finds it.
        bool testDecides = false;
    };

    void Finish();
    void PrepareNeedle(const std::string& text);
    bool MatchBytes(const unsigned char* s, size_t n) const;
    int FoldedFrom(const unsigned char* s, size_t n, size_t at, bool toEnd) const;
    int FoldedContains(const unsigned char* s, size_t n) const;
    bool MatchFoldedWhole(const unsigned char* s, size_t n) const;

    std::vector<std::string> chunks_;  // at least one; chunks_.size()-1 runs of "%"
    Shape shape_ = Exact;
    bool fold_ = false;
    bool asciiOnly_ = true;         // every byte of every chunk is ASCII (no "_")
    bool literalNonAscii_ = false;  // some literal character is not ASCII
    // A prefix of 1..8 bytes is tested on one 8-byte word of the cell.
    bool wordPrefix_ = false;
    uint64_t prefixWord_ = 0, prefixMask_ = 0;
    Needle needle_;  // for Exact, Prefix and Contains when folding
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
