/*
 * Turns a filter text into the token list the parser reads, ending with an End token. A single
 * Lexer walks the text with the index i_, skips blanks and picks the token kind from the next
 * character: quote, number start, operator, or otherwise a word. Every token keeps the UTF-16
 * index where it starts. Errors go through Fail, which turns that index into a 1-based code-point
 * position with CharPos.
 */
#include "platform/data/filterlexer.h"

namespace filterexpr {

// 1-based position in characters (code points) of a UTF-16 index.
int CharPos(const QString& text, qsizetype index)
{
    // Counts every UTF-16 unit except low surrogates, so a surrogate pair counts once: in "a😀b",
    // index 3 (the "b") gives 1 + 2 = 3.
    int n = 1;
    for (qsizetype i = 0; i < index && i < text.size(); ++i)
        if (!text.at(i).isLowSurrogate())
            ++n;
    return n;
}

void Fail(const QString& text, qsizetype index, const QString& what)
{
    const int pos = CharPos(text, index);
    throw EFilterError(QStringLiteral("Error in filter expression at position %1: %2").arg(pos).arg(what), pos);
}

namespace {

// Splits a filter text into tokens; the last one is End.
class Lexer {
public:
    explicit Lexer(const QString& text) : text_(text), n_(text.size()) {}

    std::vector<Token> Run()
    {
        std::vector<Token> tokens;
        while (true) {
            while (i_ < n_ && text_.at(i_).isSpace())
                ++i_;
            Token t;
            // At the end of the text pos equals n_, so the End token sits at the text's length.
            t.pos = i_;
            if (i_ >= n_) {
                tokens.push_back(t);
                return tokens;
            }
            const QChar c = text_.at(i_);
            // Numbers are tried before operators and words, so "-5" and ".5" become numbers. A
            // lone "-" or "." reaches Word and fails there as an unexpected character.
            if (c == QLatin1Char('\''))
                Quoted(t);
            else if (StartsNumber())
                Number(t);
            else if (!Operator(t))
                Word(t);
            tokens.push_back(std::move(t));
        }
    }

private:
    static bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
    QChar At(qsizetype k) const { return k < n_ ? text_.at(k) : QChar(); }
    bool DigitAt(qsizetype k) const { return IsDigit(At(k)); }

    // 'text', with '' standing for one quote.
    void Quoted(Token& t)
    {
        qsizetype j = i_ + 1;
        while (j < n_) {
            if (text_.at(j) == QLatin1Char('\'')) {
                if (At(j + 1) != QLatin1Char('\'')) {
                    t.kind = Tok::String;
                    i_ = j + 1;
                    return;
                }
                // Skips the first quote of a doubled pair; the line below appends the second, so
                // 'it''s' gives it's.
                ++j;  // the first of two quotes
            }
            t.text += text_.at(j);
            ++j;
        }
        // The reported position is that of the opening quote, not the end of the text.
        Fail(text_, i_, QStringLiteral("quoted text is not terminated"));
    }

    // A digit, ".5", or a sign before either.
    bool StartsNumber() const
    {
        const QChar c = text_.at(i_);
        if (IsDigit(c) || (c == QLatin1Char('.') && DigitAt(i_ + 1)))
            return true;
        // A sign starts a number only when a digit or ".digit" follows directly, so "- 5" fails in
        // Word.
        return (c == QLatin1Char('-') || c == QLatin1Char('+')) &&
               (DigitAt(i_ + 1) || (At(i_ + 1) == QLatin1Char('.') && DigitAt(i_ + 2)));
    }

    // [sign] digits [. digits] [e [sign] digits]
    void Number(Token& t)
    {
        qsizetype j = i_;
        auto digits = [&] {
            while (DigitAt(j))
                ++j;
        };
        if (text_.at(j) == QLatin1Char('-') || text_.at(j) == QLatin1Char('+'))
            ++j;
        digits();
        // A dot with no digits after it is kept, so "5." is one Number token "5.".
        if (At(j) == QLatin1Char('.')) {
            ++j;
            digits();
        }
        if (At(j) == QLatin1Char('e') || At(j) == QLatin1Char('E')) {
            qsizetype k = j + 1;
            if (At(k) == QLatin1Char('+') || At(k) == QLatin1Char('-'))
                ++k;
            // The exponent is taken only when digits follow. "1e" gives Number "1" and then Ident
            // "e".
            if (DigitAt(k)) {
                j = k;
                digits();
            }
        }
        t.kind = Tok::Number;
        t.text = text_.mid(i_, j - i_);
        i_ = j;
    }

    // ( ) = <> <= < >= >
    bool Operator(Token& t)
    {
        static const struct {
            const char* text;
            Tok kind;
        } kOperators[] = {{"<>", Tok::Ne}, {"<=", Tok::Le}, {">=", Tok::Ge}, {"(", Tok::LParen}, {")", Tok::RParen},
                          {"=", Tok::Eq},  {"<", Tok::Lt},  {">", Tok::Gt}};
        for (const auto& op : kOperators) {
            const QLatin1String s(op.text);
            if (QStringView(text_).mid(i_).startsWith(s)) {
                t.kind = op.kind;
                t.text = s;
                i_ += s.size();
                return true;
            }
        }
        return false;
    }

    char32_t CodePointAt(qsizetype i, int& width) const
    {
        const QChar c = text_.at(i);
        // An unpaired surrogate is returned as its own 16-bit value with width 1.
        if (c.isHighSurrogate() && i + 1 < n_ && text_.at(i + 1).isLowSurrogate()) {
            width = 2;
            return QChar::surrogateToUcs4(c, text_.at(i + 1));
        }
        width = 1;
        return c.unicode();
    }

    // A field name or a keyword: a letter or "_", then letters, digits, "_".
    void Word(Token& t)
    {
        auto identPart = [](char32_t c) { return c == U'_' || QChar::isLetterOrNumber(c); };
        int w;
        const char32_t first = CodePointAt(i_, w);
        // The test runs on the whole code point, so letters outside the BMP can start a name; the
        // message quotes all w units of the character.
        if (first != U'_' && !QChar::isLetter(first))
            Fail(text_, i_, QStringLiteral("unexpected character '%1'").arg(text_.mid(i_, w)));
        qsizetype j = i_ + w;
        while (j < n_ && identPart(CodePointAt(j, w)))
            j += w;
        t.text = text_.mid(i_, j - i_);
        // Keywords match in any case, so "NULL" and "null" both give Tok::Null. Any other word
        // becomes Ident as written.
        t.kind = Keyword(t.text);
        i_ = j;
    }

    static Tok Keyword(const QString& w)
    {
        static const struct {
            const char* word;
            Tok kind;
        } kWords[] = {{"and", Tok::And},   {"or", Tok::Or},     {"not", Tok::Not},    {"like", Tok::Like},
                      {"null", Tok::Null}, {"true", Tok::True}, {"false", Tok::False}};
        for (const auto& k : kWords)
            if (w.compare(QLatin1String(k.word), Qt::CaseInsensitive) == 0)
                return k.kind;
        return Tok::Ident;
    }

    // Only a reference, so the Lexer must not outlive the string. Tokenize builds it for a single
    // Run call.
    const QString& text_;
    const qsizetype n_;
    qsizetype i_ = 0;
};

}  // namespace

std::vector<Token> Tokenize(const QString& text)
{
    return Lexer(text).Run();
}

}  // namespace filterexpr
