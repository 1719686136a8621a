#pragma once
// Splits Oracle SQL into tokens. Comments are dropped; unquoted identifiers are upper-cased the
// way Oracle folds them; every token remembers its span so callers can quote the source text.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace r14::db::oracle {

enum class TokenKind {
    Identifier,        // text upper-cased
    QuotedIdentifier,  // text as written between the double quotes
    String,            // text is the value ('' already unescaped)
    Number,
    Bind,              // text is the upper-cased name without the colon
    Symbol,            // operators and punctuation, e.g. "(", "||", "<="
    OuterJoinMarker,   // (+)
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    std::size_t begin = 0;  // span in the source
    std::size_t end = 0;

    bool isKeyword(std::string_view upper) const { return kind == TokenKind::Identifier && text == upper; }
    bool isSymbol(std::string_view symbol) const { return kind == TokenKind::Symbol && text == symbol; }
    bool isName() const { return kind == TokenKind::Identifier || kind == TokenKind::QuotedIdentifier; }
};

// The last token is always End. Throws DialectError on text that is not Oracle SQL; the message
// never echoes the source (a SET ROLE statement carries a password). A zero-length quoted name is
// a token: SQLite's "a""b" then reads as adjacent names, which skips the same text.
std::vector<Token> tokenize(std::string_view sql);

}  // namespace r14::db::oracle
