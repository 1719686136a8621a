/*
 * Splits Oracle SQL into tokens in one left-to-right pass. The readers share one cursor: blanks
 * and comments are skipped, the next characters choose a reader, and that reader moves the cursor
 * past its token before the span is recorded. Token texts are copies, so the result may outlive
 * the SQL it came from. Input that cannot be read ends the pass with an exception, so a partial
 * list is not returned.
 */
#include "platform/db/oracle/Tokenizer.h"

#include "platform/db/oracle/OracleDialect.h"
#include "platform/db/oracle/Unicode.h"

#include <array>
#include <optional>

namespace r14::db::oracle {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Every byte of a multi-byte UTF-8 character passes, which keeps an accented name in one
// identifier. The cast matters where char is signed.
bool isNonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isIdentifierStart(char c) { return isLetter(c) || isNonAscii(c); }
bool isIdentifierPart(char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '$' || c == '#' || isNonAscii(c); }

[[noreturn]] void fail(const std::string& what, std::size_t offset)
{
    throw DialectError(what + " at offset " + std::to_string(offset));
}

class Lexer {
public:
    explicit Lexer(std::string_view sql) : sql_(sql) {}

    std::vector<Token> run()
    {
        // SQLite ends a statement at a NUL, so none may reach the translation, not even in a literal.
        if (const auto nul = sql_.find('\0'); nul != std::string_view::npos)
            fail("NUL character", nul);
        while (skipBlanksAndComments())
            tokens_.push_back(next());
        tokens_.push_back(Token{TokenKind::End, {}, sql_.size(), sql_.size()});
        // Moving the list out empties the member, so a Lexer serves for one run() only.
        return std::move(tokens_);
    }

private:
    // Reads past the end give '\0', so look-ahead needs no bounds checks. As run() has refused
    // real NULs, that value can only mean the end of the text.
    char at(std::size_t i) const { return i < sql_.size() ? sql_[i] : '\0'; }

    // Returns false at the end of the text.
    bool skipBlanksAndComments()
    {
        while (pos_ < sql_.size()) {
            const char c = sql_[pos_];
            if (isSpace(c)) {
                ++pos_;
            } else if (c == '-' && at(pos_ + 1) == '-') {
                const auto eol = sql_.find('\n', pos_);
                // A line comment on the last line may lack its newline; it then runs to the end of
                // the text.
                pos_ = eol == std::string_view::npos ? sql_.size() : eol + 1;
            } else if (c == '/' && at(pos_ + 1) == '*') {
                const auto close = sql_.find("*/", pos_ + 2);
                if (close == std::string_view::npos)
                    fail("unterminated comment", pos_);
                pos_ = close + 2;
            } else {
                return true;
            }
        }
        return false;
    }

    // The span ends at pos_, so a reader must move pos_ past its token before calling this.
    Token make(TokenKind kind, std::string text, std::size_t begin) const { return Token{kind, std::move(text), begin, pos_}; }

    Token next()
    {
        const std::size_t begin = pos_;
        const char c = sql_[pos_];
        if (c == '\'')
            return stringLiteral(begin);
        if ((c == 'n' || c == 'N') && at(pos_ + 1) == '\'') {  // national character literal
            // Only the cursor moves: begin stays on the N, so the span covers the prefix too.
            ++pos_;
            return stringLiteral(begin);
        }
        // Must come before the identifier test, which would take the Q as a name and the rest as
        // an ordinary string.
        if ((c == 'q' || c == 'Q') && at(pos_ + 1) == '\'')
            fail("unsupported construct: q-quoted string literal", begin);
        if (c == '"')
            return quotedIdentifier(begin);
        if (isDigit(c) || (c == '.' && isDigit(at(pos_ + 1)) && !previousEndsOperand()))
            return number(begin);
        if (isIdentifierStart(c))
            return identifier(begin);
        // The look-ahead leaves ":=" and a lone colon to symbol().
        if (c == ':' && (isLetter(at(pos_ + 1)) || isDigit(at(pos_ + 1)) || at(pos_ + 1) == '_'))
            return bind(begin);
        if (c == '(') {
            if (auto marker = outerJoinMarker(begin))
                return *marker;
        }
        return symbol(begin);
    }

    // Decides what a dot before a digit means. In "T.5" it follows a name, so the tokens are T,
    // "." and 5; in "=.5" it starts the number .5.
    bool previousEndsOperand() const
    {
        if (tokens_.empty())
            return false;
        const Token& t = tokens_.back();
        return t.isName() || t.isSymbol(")");
    }

    Token stringLiteral(std::size_t begin)
    {
        std::string value;
        ++pos_;  // opening quote
        while (true) {
            if (pos_ >= sql_.size())
                fail("unterminated string literal", begin);
            const char c = sql_[pos_++];
            if (c == '\'') {
                // A doubled quote stands for one quote in the value and does not end the literal:
                // 'it''s' yields it's.
                if (at(pos_) == '\'') {
                    value.push_back('\'');
                    ++pos_;
                    continue;
                }
                break;
            }
            value.push_back(c);
        }
        return make(TokenKind::String, std::move(value), begin);
    }

    Token quotedIdentifier(std::size_t begin)
    {
        const auto close = sql_.find('"', pos_ + 1);
        if (close == std::string_view::npos)
            fail("unterminated quoted name", begin);
        std::string name(sql_.substr(pos_ + 1, close - pos_ - 1));
        pos_ = close + 1;
        return make(TokenKind::QuotedIdentifier, std::move(name), begin);
    }

    Token number(std::size_t begin)
    {
        while (isDigit(at(pos_)))
            ++pos_;
        if (at(pos_) == '.' && at(pos_ + 1) != '.') {
            ++pos_;
            while (isDigit(at(pos_)))
                ++pos_;
        }
        // The exponent is taken only if a digit follows, directly or after a sign. In "1else" the
        // number is thus 1, and ELSE becomes an identifier.
        if ((at(pos_) == 'e' || at(pos_) == 'E')
            && (isDigit(at(pos_ + 1)) || ((at(pos_ + 1) == '+' || at(pos_ + 1) == '-') && isDigit(at(pos_ + 2))))) {
            pos_ += 2;
            while (isDigit(at(pos_)))
                ++pos_;
        }
        std::string text(sql_.substr(begin, pos_ - begin));
        // Only the text loses the dot; the span still covers it.
        if (text.back() == '.')  // "5." is the number 5
            text.pop_back();
        return make(TokenKind::Number, std::move(text), begin);
    }

    Token identifier(std::size_t begin)
    {
        while (isIdentifierPart(at(pos_)))
            ++pos_;
        return make(TokenKind::Identifier, toUpperUtf8(sql_.substr(begin, pos_ - begin)), begin);
    }

    Token bind(std::size_t begin)
    {
        ++pos_;  // colon
        while (isIdentifierPart(at(pos_)))
            ++pos_;
        return make(TokenKind::Bind, toUpperUtf8(sql_.substr(begin + 1, pos_ - begin - 1)), begin);
    }

    // Accepts blanks inside the parentheses, so "( + )" also gives the text "(+)". On anything
    // else, such as "(+5)", pos_ is untouched and the caller reads "(" as a plain symbol.
    std::optional<Token> outerJoinMarker(std::size_t begin)
    {
        std::size_t i = begin + 1;
        while (isSpace(at(i)))
            ++i;
        if (at(i) != '+')
            return std::nullopt;
        ++i;
        while (isSpace(at(i)))
            ++i;
        if (at(i) != ')')
            return std::nullopt;
        pos_ = i + 1;
        return make(TokenKind::OuterJoinMarker, "(+)", begin);
    }

    Token symbol(std::size_t begin)
    {
        // Tried before the single characters, otherwise "<=" would come out as "<" and "=".
        static constexpr std::array<std::string_view, 8> twoChar{"||", "<=", ">=", "<>", "!=", "^=", ":=", "=>"};
        const std::string_view rest = sql_.substr(pos_);
        for (std::string_view s : twoChar) {
            if (rest.starts_with(s)) {
                pos_ += 2;
                return make(TokenKind::Symbol, std::string(s), begin);
            }
        }
        static constexpr std::string_view oneChar = "(),.;=<>+-*/@:%";
        if (oneChar.find(sql_[pos_]) != std::string_view::npos) {
            ++pos_;
            return make(TokenKind::Symbol, std::string(1, sql_[begin]), begin);
        }
        fail("unexpected character", begin);
    }

    std::string_view sql_;
    std::size_t pos_ = 0;
    std::vector<Token> tokens_;
};

}  // namespace

std::vector<Token> tokenize(std::string_view sql) { return Lexer(sql).run(); }

}  // namespace r14::db::oracle
