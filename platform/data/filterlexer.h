// Tokens of a filter text; the language is described in filterexpr.h.
#pragma once

#include <QString>

#include <vector>

namespace filterexpr {

enum class Tok { End, Ident, String, Number, LParen, RParen, Eq, Ne, Lt, Gt, Le, Ge, And, Or, Not, Like, Null, True, False };

struct Token {
    Tok kind = Tok::End;
    QString text;  // identifier as written, string contents, number text, operator
    qsizetype pos = 0;
};

// Splits a filter text into tokens; the last one is End. Raises
// EFilterError for a quoted text without its end or a stray character.
std::vector<Token> Tokenize(const QString& text);

// 1-based position in characters (code points) of a UTF-16 index.
int CharPos(const QString& text, qsizetype index);

// Raises EFilterError for the character at index of text.
[[noreturn]] void Fail(const QString& text, qsizetype index, const QString& what);

}  // namespace filterexpr
