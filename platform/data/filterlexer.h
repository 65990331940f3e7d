// Tokens of a filter text; the language is described in filterexpr.h.
#pragma once

#include "platform/data/dbcommon.h"

#include <QString>

#include <vector>

// A filter text that does not parse, or does not fit its columns.
class EFilterError : public EDatabaseError {
public:
    // position: 1-based character position in the filter text, 0 when none.
    EFilterError(QString message, int position) : EDatabaseError(std::move(message)), position_(position) {}
    int Position() const { return position_; }
    QString ClassName() const override { return QStringLiteral("EFilterError"); }

private:
    int position_;
};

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
