/*
 * Turns the text of one Oracle statement into a syntax tree by recursive descent, throwing
 * DialectError for syntax errors and for Oracle features outside the supported subset. The
 * constructor tokenizes everything up front; the parse methods then move pos_ forward over tokens_
 * by way of peek and advance, with no backtracking. parseStatement picks the statement kind,
 * queries descend through terms, select lists and FROM entries, and expressions go through one
 * method per precedence level. Two pieces of state cut across the recursion: depth_, which Nesting
 * bounds, and columnNames_, which says whether the names of the columns being parsed matter.
 */
#include "platform/db/oracle/Parser.h"

#include "platform/db/oracle/OracleDialect.h"
#include "platform/db/oracle/Unicode.h"

#include <algorithm>
#include <array>
#include <utility>

namespace r14::db::oracle {
namespace {

using namespace ast;

// Words that end an expression or a FROM item, so they are never taken for an alias or a column.
constexpr std::array<std::string_view, 52> kReservedWords{
    "SELECT", "FROM",    "WHERE",   "GROUP",   "HAVING", "ORDER",   "UNION",     "MINUS",  "INTERSECT",
    "EXCEPT", "CONNECT", "START",   "AND",     "OR",     "NOT",     "ON",        "JOIN",   "INNER",
    "LEFT",   "RIGHT",   "FULL",    "CROSS",   "NATURAL", "USING",  "AS",        "BY",     "IS",
    "IN",     "LIKE",    "BETWEEN", "NULL",    "CASE",   "WHEN",    "THEN",      "ELSE",   "END",
    "DISTINCT", "ALL",   "FOR",     "WITH",    "PIVOT",  "UNPIVOT", "MODEL",     "FETCH",  "OFFSET",
    "SAMPLE", "PARTITION", "INTO",  "ASC",     "DESC",   "NULLS",   "OUTER"};

// A quoted name is never reserved, so "ORDER" in double quotes still works as a column or alias.
// The match is exact, so a word counts only if its token text is in upper case.
bool isReserved(const Token& t)
{
    return t.kind == TokenKind::Identifier
        && std::find(kReservedWords.begin(), kReservedWords.end(), t.text) != kReservedWords.end();
}

bool isAliasCandidate(const Token& t)
{
    return t.kind == TokenKind::QuotedIdentifier || (t.kind == TokenKind::Identifier && !isReserved(t));
}

// Oracle pseudo-columns and clauses outside the subset, by the word that introduces them.
std::string_view unsupportedClauseName(std::string_view word)
{
    // The first word selects the fuller name shown in the error, for example CONNECT gives CONNECT
    // BY. An empty result means the word introduces none of these clauses.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> clauses{{
        {"CONNECT", "CONNECT BY"},
        {"START", "START WITH"},
        {"FOR", "FOR UPDATE"},
        {"PIVOT", "PIVOT"},
        {"UNPIVOT", "UNPIVOT"},
        {"MODEL", "MODEL"},
        {"FETCH", "FETCH FIRST"},
        {"OFFSET", "OFFSET"},
        {"SAMPLE", "SAMPLE"},
        {"PARTITION", "PARTITION"},
        {"INTO", "SELECT INTO"},
        {"RETURNING", "RETURNING"},
        {"NATURAL", "NATURAL JOIN"},
        {"WINDOW", "WINDOW"},
    }};
    for (const auto& [keyword, name] : clauses) {
        if (keyword == word)
            return name;
    }
    return {};
}

bool isUnsupportedPseudoColumn(std::string_view name)
{
    // ROWNUM is read as a column and given its meaning where a LIMIT can (SqliteEmitter).
    static constexpr std::array<std::string_view, 12> names{
        "LEVEL",        "SYSTIMESTAMP",      "CURRENT_DATE",       "CURRENT_TIMESTAMP",
        "LOCALTIMESTAMP",   "UID",          "SESSIONTIMEZONE",   "DBTIMEZONE",         "CONNECT_BY_ISLEAF",
        "CONNECT_BY_ISCYCLE", "ORA_ROWSCN", "CONNECT_BY_ROOT"};
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool isComparison(const Token& t)
{
    static constexpr std::array<std::string_view, 8> ops{"=", "<>", "!=", "^=", "<", "<=", ">", ">="};
    return t.kind == TokenKind::Symbol && std::find(ops.begin(), ops.end(), t.text) != ops.end();
}

ExprPtr box(Expr e) { return std::make_unique<Expr>(std::move(e)); }

// Both symbols and words can be operators, as with + and AND. Checking the kind keeps a string
// literal 'OR' or a quoted name "OR" from being taken for one.
bool isOneOf(const Token& t, std::initializer_list<std::string_view> operators)
{
    return (t.kind == TokenKind::Symbol || t.kind == TokenKind::Identifier)
        && std::find(operators.begin(), operators.end(), t.text) != operators.end();
}

std::string describe(const Token& t)
{
    // The content of a string literal is left out of the message; names, binds and symbols are
    // quoted as their token text.
    switch (t.kind) {
    case TokenKind::End: return "end of statement";
    case TokenKind::String: return "string literal";
    case TokenKind::Bind: return "':" + t.text + "'";
    case TokenKind::QuotedIdentifier: return "'\"" + t.text + "\"'";
    default: return "'" + t.text + "'";
    }
}

}  // namespace

Parser::Parser(std::string_view sql) : sql_(sql), tokens_(tokenize(sql))
{
    // Checked once for the whole statement, so the parse methods can take a quoted name without
    // testing it for emptiness.
    for (const Token& t : tokens_) {
        if (t.kind == TokenKind::QuotedIdentifier && t.text.empty())
            throw DialectError("zero-length quoted name at offset " + std::to_string(t.begin));
    }
}

Parser::Nesting::Nesting(Parser& parser) : parser_(parser)
{
    // An object whose constructor throws is never destroyed, so the increment has to be undone
    // here before throwing.
    if (++parser_.depth_ > kMaxNestingDepth) {
        --parser_.depth_;
        throw DialectError("statement nested too deeply: the limit is " + std::to_string(kMaxNestingDepth)
                           + " levels of sub-queries, parentheses, function arguments, CASE, IN lists and prefix operators");
    }
}

// Looking past the end yields the last token again, so lookahead needs no bounds check by the
// caller. The token list must not be empty, or size() - 1 would wrap around.
const Token& Parser::peek(std::size_t ahead) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }

const Token& Parser::advance()
{
    // Returns the token that was current, not the one moved to. The position stops at the last
    // token, so repeated calls at the end of the input do no harm to the index.
    const Token& t = tokens_[pos_];
    if (pos_ + 1 < tokens_.size())
        ++pos_;
    return t;
}

bool Parser::atKeyword(std::string_view keyword, std::size_t ahead) const { return peek(ahead).isKeyword(keyword); }

// The accept methods consume a token on a match and otherwise leave the position alone, which lets
// callers try alternatives one after another. The expect methods turn a mismatch into an error.
bool Parser::acceptKeyword(std::string_view keyword)
{
    if (!atKeyword(keyword))
        return false;
    advance();
    return true;
}

void Parser::expectKeyword(std::string_view keyword)
{
    if (!acceptKeyword(keyword))
        unexpected();
}

bool Parser::acceptSymbol(std::string_view symbol)
{
    if (!peek().isSymbol(symbol))
        return false;
    advance();
    return true;
}

void Parser::expectSymbol(std::string_view symbol)
{
    if (!acceptSymbol(symbol))
        unexpected();
}

Identifier Parser::expectName()
{
    const Token& t = peek();
    // Refusing reserved words here is what makes a missing name, as in FROM WHERE, an error at the
    // right token instead of a table called WHERE.
    if (!t.isName() || isReserved(t))
        unexpected();
    advance();
    return Identifier{t.text, t.kind == TokenKind::QuotedIdentifier};
}

// Both paths throw, and callers such as parsePrimary count on control not coming back.
void Parser::unexpected() const
{
    const Token& t = peek();
    if (t.kind == TokenKind::Symbol && t.text == "@")
        unsupported("database link (@)");
    throw DialectError("syntax error: unexpected " + describe(t) + " at offset " + std::to_string(t.begin));
}

void Parser::unsupported(const std::string& construct) { throw DialectError("unsupported construct: " + construct); }

// Called where a clause may end, so that a known but unsupported clause is reported by name and
// not as a plain syntax error. It consumes nothing and returns quietly for other tokens.
void Parser::rejectUnsupportedClause() const
{
    if (peek().kind != TokenKind::Identifier)
        return;
    if (const auto name = unsupportedClauseName(peek().text); !name.empty())
        unsupported(std::string(name));
}

bool Parser::sourceLongerThan(std::size_t firstToken, std::size_t endToken, std::size_t bytes) const
{
    // Adds up the bytes of the tokens without the gaps between them, as sourceText does, and stops
    // as soon as the limit is passed, so a very long expression is not walked to its end.
    std::size_t length = 0;
    for (std::size_t i = firstToken; i < endToken && length <= bytes; ++i)
        length += tokens_[i].end - tokens_[i].begin;
    return length > bytes;
}

std::string Parser::sourceText(std::size_t firstToken, std::size_t endToken) const
{
    // Tokens are joined without whatever separated them and then upper-cased: a + b becomes A+B.
    // This serves as the text of a select item that may have no alias.
    std::string text;
    for (std::size_t i = firstToken; i < endToken; ++i)
        text.append(sql_.substr(tokens_[i].begin, tokens_[i].end - tokens_[i].begin));
    return toUpperUtf8(text);
}

// SET ROLE returns directly because parseSetRole does its own check for trailing text. The other
// kinds share the ending below, which allows one semicolon; for a BEGIN block that is the
// semicolon after END. The test for a general identifier has to come after the known words, since
// it would match them too.
Statement Parser::parseStatement()
{
    const Token& first = peek();
    Statement statement;
    if (first.isKeyword("SELECT") || first.isSymbol("("))
        statement = parseQuery();
    else if (first.isKeyword("BEGIN"))
        statement = parseProcedureBlock();
    else if (first.isKeyword("SET") && atKeyword("ROLE", 1))
        return parseSetRole();
    else if (first.isKeyword("WITH"))
        unsupported("WITH (subquery factoring)");
    else if (first.isKeyword("DECLARE"))
        unsupported("PL/SQL block with DECLARE");
    else if (first.kind == TokenKind::Identifier)
        unsupported(first.text + " statement");
    else
        unexpected();
    acceptSymbol(";");
    if (peek().kind != TokenKind::End) {
        rejectUnsupportedClause();
        unexpected();
    }
    return statement;
}

// The password never reaches an error message.
Statement Parser::parseSetRole()
{
    advance();  // SET
    advance();  // ROLE
    SetRole statement;
    // NONE is not in the reserved list, so expectName would accept it as a role name if it were
    // not refused here.
    if (!peek().isName() || atKeyword("ALL") || atKeyword("NONE"))
        unsupported("SET ROLE without a role name");
    statement.role = expectName();
    if (peek().isSymbol(","))
        unsupported("SET ROLE with several roles");
    // From here on errors use fixed texts through unsupported, because unexpected would quote the
    // current token, which may be the password or a part of it.
    if (!acceptKeyword("IDENTIFIED") || !acceptKeyword("BY"))
        unsupported("SET ROLE without IDENTIFIED BY");
    const Token& password = peek();
    // A quoted password is taken from the token, an unquoted one is cut from the statement itself
    // so that it keeps the spelling in which it was written.
    if (password.kind == TokenKind::QuotedIdentifier)
        statement.password = password.text;
    else if (password.kind == TokenKind::Identifier)
        statement.password = std::string(sql_.substr(password.begin, password.end - password.begin));
    else
        unsupported("SET ROLE password that is neither a name nor a quoted name");
    advance();
    acceptSymbol(";");
    if (peek().kind != TokenKind::End)
        unsupported("SET ROLE followed by more text");
    return statement;
}

ProcedureBlock Parser::parseProcedureBlock()
{
    expectKeyword("BEGIN");
    ProcedureBlock block;
    // At the end of the input expectName throws, so a block without END cannot loop for ever.
    while (!atKeyword("END")) {
        // Several of these words are not reserved, so without this test RETURN; or COMMIT; would
        // be read as a call of a procedure with that name.
        static constexpr std::array<std::string_view, 12> statements{
            "NULL", "IF", "FOR", "LOOP", "WHILE", "DECLARE", "BEGIN", "RETURN", "EXECUTE", "SELECT", "RAISE", "COMMIT"};
        if (peek().kind == TokenKind::Identifier
            && std::find(statements.begin(), statements.end(), peek().text) != statements.end())
            unsupported("PL/SQL statement " + peek().text);
        ProcedureCall call;
        call.name.push_back(expectName());
        while (acceptSymbol("."))
            call.name.push_back(expectName());
        if (peek().isSymbol(":="))
            unsupported("PL/SQL assignment");
        // The argument list is optional: p; and p() both give a call with no arguments.
        if (acceptSymbol("(")) {
            if (!peek().isSymbol(")")) {
                do {
                    call.args.push_back(parseExpr());
                    // In p(id => 5) the name id has already been parsed as a column by the time
                    // the arrow shows up, so the test follows the expression.
                    if (peek().isSymbol("=>"))
                        unsupported("named argument notation (=>)");
                } while (acceptSymbol(","));
            }
            expectSymbol(")");
        }
        expectSymbol(";");
        block.calls.push_back(std::move(call));
    }
    expectKeyword("END");
    if (block.calls.empty())
        unsupported("empty PL/SQL block");
    return block;
}

Query Parser::parseQuery()
{
    // Counts one level for as long as this call runs. Sub-queries, inline views and parenthesised
    // terms all come back through here, so the recursion is bounded.
    const Nesting nesting(*this);
    Query query;
    query.terms.push_back(parseQueryTerm());
    // There is one more term than there are operators, and operators[i] stands between terms[i]
    // and terms[i + 1]. A UNION ALL B MINUS C gives three terms with UnionAll and Minus, kept in
    // written order without grouping.
    while (true) {
        if (acceptKeyword("UNION"))
            query.operators.push_back(acceptKeyword("ALL") ? SetOperator::UnionAll : SetOperator::Union);
        else if (acceptKeyword("MINUS") || acceptKeyword("EXCEPT"))
            query.operators.push_back(SetOperator::Minus);
        else if (acceptKeyword("INTERSECT"))
            query.operators.push_back(SetOperator::Intersect);
        else
            break;
        query.terms.push_back(parseQueryTerm());
    }
    // parseSelectCore stops before ORDER, so in a set operation the sort applies to the combined
    // result and not to its last term.
    if (acceptKeyword("ORDER")) {
        if (atKeyword("SIBLINGS"))
            unsupported("ORDER SIBLINGS BY");
        expectKeyword("BY");
        query.orderBy = parseOrderItems();
    }
    rejectUnsupportedClause();
    return query;
}

QueryTerm Parser::parseQueryTerm()
{
    // A parenthesised term stays a Query of its own, with its own operators and ORDER BY, so the
    // grouping in A MINUS (B UNION C) is not lost.
    if (acceptSymbol("(")) {
        auto inner = std::make_unique<Query>(parseQuery());
        expectSymbol(")");
        return QueryTerm{std::move(inner)};
    }
    return QueryTerm{parseSelectCore()};
}

SelectCore Parser::parseSelectCore()
{
    expectKeyword("SELECT");
    SelectCore core;
    // UNIQUE is read as DISTINCT, while ALL states the default and is consumed without being
    // recorded.
    if (acceptKeyword("DISTINCT") || acceptKeyword("UNIQUE"))
        core.distinct = true;
    else
        acceptKeyword("ALL");
    do
        core.items.push_back(parseSelectItem());
    while (acceptSymbol(","));
    // The checks between clauses catch words such as INTO before FROM, or CONNECT after WHERE, at
    // the place where they would otherwise fail as syntax errors. FROM itself is mandatory.
    rejectUnsupportedClause();
    expectKeyword("FROM");
    do
        core.from.push_back(parseFromEntry());
    while (acceptSymbol(","));
    rejectUnsupportedClause();
    if (acceptKeyword("WHERE"))
        core.where = box(parseExpr());
    rejectUnsupportedClause();
    if (acceptKeyword("GROUP")) {
        expectKeyword("BY");
        do
            core.groupBy.push_back(parseExpr());
        while (acceptSymbol(","));
    }
    if (acceptKeyword("HAVING"))
        core.having = box(parseExpr());
    rejectUnsupportedClause();
    return core;
}

SelectItem Parser::parseSelectItem()
{
    SelectItem item;
    if (acceptSymbol("*")) {
        item.kind = SelectItem::Kind::AllColumns;
        return item;
    }
    // t.* can be told from t.column only at the third token, so the parser looks two tokens ahead
    // before it consumes anything.
    if (peek().isName() && !isReserved(peek()) && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
        item.kind = SelectItem::Kind::TableColumns;
        item.tableQualifier = expectName();
        advance();
        advance();
        return item;
    }
    // The range from here to pos_ after parseExpr covers the expression alone. It has to be used
    // before the alias is read, because that moves pos_ on.
    const std::size_t first = pos_;
    item.expr = box(parseExpr());
    // A quoted name is at most 128 bytes in Oracle: a longer text names nothing anyone refers to.
    constexpr std::size_t kLongestName = 128;
    // Text is kept in full where the names are shown, up to the length limit where they can only
    // be referred to, and not at all where they are unseen. The length is measured before any text
    // is built.
    if (columnNames_ == ColumnNames::Shown
        || (columnNames_ == ColumnNames::ByNameOnly && !sourceLongerThan(first, pos_, kLongestName)))
        item.sourceText = sourceText(first, pos_);
    // After AS a name is required. Without AS, a following word is an alias only if it is not
    // reserved, so in SELECT a FROM t the word FROM ends the item.
    if (acceptKeyword("AS"))
        item.alias = expectName();
    else if (isAliasCandidate(peek()))
        item.alias = expectName();
    return item;
}

FromEntry Parser::parseFromEntry()
{
    FromEntry entry{parseTableSource(), {}};
    // Joins are collected from left to right, each applying to everything before it in this entry.
    // A word that starts no join ends the loop and is left for the caller.
    while (true) {
        JoinKind kind;
        if (acceptKeyword("JOIN")) {
            kind = JoinKind::Inner;
        } else if (acceptKeyword("INNER")) {
            expectKeyword("JOIN");
            kind = JoinKind::Inner;
        } else if (atKeyword("LEFT") || atKeyword("RIGHT") || atKeyword("FULL")) {
            const std::string side = advance().text;
            kind = side == "LEFT" ? JoinKind::Left : side == "RIGHT" ? JoinKind::Right : JoinKind::Full;
            acceptKeyword("OUTER");
            expectKeyword("JOIN");
        } else if (atKeyword("CROSS")) {
            advance();
            if (atKeyword("APPLY"))
                unsupported("CROSS APPLY");
            expectKeyword("JOIN");
            kind = JoinKind::Cross;
        } else if (atKeyword("NATURAL")) {
            unsupported("NATURAL JOIN");
        } else {
            break;
        }
        Join join;
        join.kind = kind;
        join.source = parseTableSource();
        // Every join except CROSS must carry ON or USING; a missing condition is an error at the
        // token found in its place.
        if (kind != JoinKind::Cross) {
            if (acceptKeyword("ON")) {
                join.on = box(parseExpr());
            } else if (acceptKeyword("USING")) {
                expectSymbol("(");
                do
                    join.usingColumns.push_back(expectName());
                while (acceptSymbol(","));
                expectSymbol(")");
            } else {
                unexpected();
            }
        }
        entry.joins.push_back(std::move(join));
    }
    return entry;
}

TableSource Parser::parseTableSource()
{
    TableSource source;
    if (acceptSymbol("(")) {
        // The enclosing SELECT can refer to the columns of an inline view by name, even within a
        // sub-query whose own column names are unseen. Unseen is therefore raised to ByNameOnly
        // while the view is parsed, whereas Shown and ByNameOnly carry over, and the previous
        // setting is put back afterwards.
        const ColumnNames outer = columnNames_;
        if (outer == ColumnNames::Unseen)
            columnNames_ = ColumnNames::ByNameOnly;
        source.inlineView = std::make_unique<Query>(parseQuery());
        columnNames_ = outer;
        expectSymbol(")");
    } else {
        // The parenthesis is part of the test because these words are not reserved and could also
        // be plain table names.
        if ((atKeyword("TABLE") || atKeyword("LATERAL") || atKeyword("THE")) && peek(1).isSymbol("("))
            unsupported(peek().text + " (...) in FROM");
        source.table.push_back(expectName());
        while (acceptSymbol("."))
            source.table.push_back(expectName());
        if (source.table.size() > 2)
            unsupported("table name with more than two parts");
        if (peek().isSymbol("@"))
            unsupported("database link (@)");
        // This must come before the alias is read: OF is not reserved, so t AS OF ... would
        // otherwise give the table the alias OF.
        if (atKeyword("PARTITION") || atKeyword("SAMPLE") || (atKeyword("AS") && atKeyword("OF", 1)))
            unsupported(peek().text + " clause on a table");
    }
    if (acceptKeyword("AS"))
        source.alias = expectName();
    else if (isAliasCandidate(peek()))
        source.alias = expectName();
    return source;
}

std::vector<OrderItem> Parser::parseOrderItems()
{
    std::vector<OrderItem> items;
    do {
        // nullsFirst stays empty when NULLS is not written, which keeps an unstated order apart
        // from an explicit NULLS LAST, stored as false.
        OrderItem item{parseExpr(), false, std::nullopt};
        if (acceptKeyword("DESC"))
            item.descending = true;
        else
            acceptKeyword("ASC");
        if (acceptKeyword("NULLS")) {
            if (acceptKeyword("FIRST")) {
                item.nullsFirst = true;
            } else {
                expectKeyword("LAST");
                item.nullsFirst = false;
            }
        }
        items.push_back(std::move(item));
    } while (acceptSymbol(","));
    return items;
}

// Operands joined by `operators` (all of one precedence, left-associative) as one flat chain.
Expr Parser::parseChain(Expr (Parser::*parseOperand)(), std::initializer_list<std::string_view> operators)
{
    Expr first = (this->*parseOperand)();
    // A lone operand is returned as it is, so a chain has at least one operator and one operand
    // more than operators. Code that looks at ops.front() relies on this. a - b + c gives the
    // operands a, b, c and the operators - and +.
    if (!isOneOf(peek(), operators))
        return first;
    OperatorChain chain;
    chain.operands.push_back(std::move(first));
    // The chain grows in a loop and not by recursion, so a long AND or OR list adds nothing to the
    // nesting depth.
    while (isOneOf(peek(), operators)) {
        chain.ops.push_back(advance().text);
        chain.operands.push_back((this->*parseOperand)());
    }
    return Expr{std::move(chain)};
}

// Each level passes the next tighter one as its operand parser, from OR down to the primary
// expression. a OR b AND c thus becomes an OR chain of a and an AND chain of b and c.
Expr Parser::parseExpr() { return parseChain(&Parser::parseAnd, {"OR"}); }

Expr Parser::parseAnd() { return parseChain(&Parser::parseNot, {"AND"}); }

Expr Parser::parseNot()
{
    // NOT binds looser than a comparison, so NOT a = 1 negates the whole comparison. Its operand
    // is read by recursion, hence the nesting guard.
    if (acceptKeyword("NOT")) {
        const Nesting nesting(*this);
        return Expr{UnaryOp{"NOT", box(parseNot())}};
    }
    return parseComparison();
}

Expr Parser::parseComparison()
{
    if (acceptKeyword("EXISTS"))
        return Expr{Exists{parseParenthesisedQuery()}};
    Expr left = parseAdditive();
    // Comparisons do not chain: after a = b a second = is left unread, and the caller rejects it.
    if (isComparison(peek())) {
        std::string op = advance().text;
        if (atKeyword("ANY") || atKeyword("SOME") || atKeyword("ALL"))
            unsupported("comparison with " + peek().text);
        return Expr{Comparison{std::move(op), box(std::move(left)), box(parseAdditive())}};
    }
    if (acceptKeyword("IS")) {
        const bool negated = acceptKeyword("NOT");
        if (!acceptKeyword("NULL")) {
            if (peek().kind == TokenKind::Identifier)
                unsupported("IS " + std::string(negated ? "NOT " : "") + peek().text);
            unexpected();
        }
        return Expr{IsNull{box(std::move(left)), negated}};
    }
    bool negated = false;
    // NOT is consumed only when the word after it shows that it belongs to this predicate, so that
    // NOT BETWEEN, NOT IN and NOT LIKE need no separate branches.
    if (atKeyword("NOT") && (atKeyword("BETWEEN", 1) || atKeyword("IN", 1) || atKeyword("LIKE", 1))) {
        advance();
        negated = true;
    }
    // The bounds are read at the additive level, which does not take AND. In x BETWEEN 1 AND 2 AND
    // y = 3 the first AND separates the bounds and the second is left to parseAnd.
    if (acceptKeyword("BETWEEN")) {
        Expr low = parseAdditive();
        expectKeyword("AND");
        Expr high = parseAdditive();
        return Expr{Between{box(std::move(left)), box(std::move(low)), box(std::move(high)), negated}};
    }
    if (acceptKeyword("IN")) {
        // The current token should be the parenthesis, so the word after it decides between
        // sub-query and list. WITH goes the same way to get the error that parseParenthesisedQuery
        // has for it. An empty list fails in parseExpr.
        if (atKeyword("SELECT", 1) || atKeyword("WITH", 1))
            return Expr{InSubquery{box(std::move(left)), parseParenthesisedQuery(), negated}};
        expectSymbol("(");
        const Nesting nesting(*this);
        InList in{box(std::move(left)), {}, negated};
        do
            in.items.push_back(parseExpr());
        while (acceptSymbol(","));
        expectSymbol(")");
        return Expr{std::move(in)};
    }
    if (acceptKeyword("LIKE")) {
        Like like{box(std::move(left)), box(parseAdditive()), nullptr, negated};
        if (acceptKeyword("ESCAPE"))
            like.escape = box(parseAdditive());
        return Expr{std::move(like)};
    }
    if (atKeyword("LIKEC") || atKeyword("LIKE2") || atKeyword("LIKE4") || atKeyword("MEMBER") || atKeyword("SUBMULTISET"))
        unsupported(peek().text);
    if (negated)
        unexpected();
    return left;
}

// Concatenation shares its level with plus and minus, so a || b + c is one chain evaluated from
// left to right.
Expr Parser::parseAdditive() { return parseChain(&Parser::parseMultiplicative, {"+", "-", "||"}); }

Expr Parser::parseMultiplicative() { return parseChain(&Parser::parseUnary, {"*", "/"}); }

Expr Parser::parseUnary()
{
    // A sign binds tighter than multiplication: -a * b is (-a) * b. Repeated signs recurse, so
    // each counts as a level.
    if (peek().isSymbol("-") || peek().isSymbol("+")) {
        std::string op = advance().text;
        const Nesting nesting(*this);
        return Expr{UnaryOp{std::move(op), box(parseUnary())}};
    }
    return parsePrimary();
}

Expr Parser::parsePrimary()
{
    const Token& t = peek();
    switch (t.kind) {
    case TokenKind::Number:
        return Expr{Literal{Literal::Type::Number, advance().text}};
    case TokenKind::String: {
        std::string value = advance().text;
        if (value.empty())  // Oracle has no empty string: '' is NULL (of a character type)
            return Expr{Literal{Literal::Type::Null, {}, true}};
        return Expr{Literal{Literal::Type::String, std::move(value)}};
    }
    case TokenKind::Bind:
        return Expr{BindVariable{advance().text}};
    case TokenKind::QuotedIdentifier:
        return parseName();
    case TokenKind::Symbol:
        if (t.isSymbol("(")) {
            if (atKeyword("SELECT", 1) || atKeyword("WITH", 1))
                return Expr{ScalarSubquery{parseParenthesisedQuery()}};
            advance();
            // Parentheses leave no node of their own; the inner expression is returned and the
            // shape of the tree carries the grouping.
            const Nesting nesting(*this);
            Expr inner = parseExpr();
            if (peek().isSymbol(","))
                unsupported("row value (a, b, ...)");
            expectSymbol(")");
            return inner;
        }
        unexpected();
    case TokenKind::Identifier:
        // NULL and CASE are themselves reserved, so they have to be handled before the
        // reserved-word test further down.
        if (acceptKeyword("NULL"))
            return Expr{Literal{Literal::Type::Null, {}}};
        if (t.isKeyword("CASE"))
            return parseCase();
        // DATE '2024-01-31' is rewritten to TO_DATE('2024-01-31', 'YYYY-MM-DD'), so later stages
        // meet only the function call. DATE without a string after it is treated as a name.
        if (t.isKeyword("DATE") && peek(1).kind == TokenKind::String) {
            advance();
            FunctionCall toDate{{Identifier{"TO_DATE"}}, {}};
            toDate.args.push_back(Expr{Literal{Literal::Type::String, advance().text}});
            toDate.args.push_back(Expr{Literal{Literal::Type::String, "YYYY-MM-DD"}});
            return Expr{std::move(toDate)};
        }
        if ((t.isKeyword("TIMESTAMP") || t.isKeyword("INTERVAL")) && peek(1).kind == TokenKind::String)
            unsupported(t.text + " literal");
        if (t.isKeyword("PRIOR") || t.isKeyword("CURSOR") || t.isKeyword("MULTISET"))
            unsupported(t.text);
        if (isReserved(t))
            unexpected();
        return parseName();
    default:
        unexpected();
    }
}

// A dotted name followed by "(" is a call; a name of three or more parts is a call without
// arguments (package function); "alias.column" and "column" are columns.
Expr Parser::parseName()
{
    QualifiedName parts{expectName()};
    // A dot that is not followed by a name is left unread for the caller to judge.
    while (peek().isSymbol(".") && peek(1).isName()) {
        advance();
        parts.push_back(expectName());
    }
    if (peek().isSymbol("("))
        return parseFunctionArguments(std::move(parts));
    if (peek().isSymbol("@"))
        unsupported("database link (@)");
    if (parts.size() >= 3)
        return Expr{FunctionCall{std::move(parts), {}}};
    ColumnRef ref;
    if (parts.size() == 1) {
        const Identifier& id = parts[0];
        // Only unquoted single names have these special meanings. "USER" in double quotes and
        // t.user are ordinary columns.
        if (!id.quoted && id.name == "USER")
            return Expr{SessionValue{SessionValue::Kind::User}};
        if (!id.quoted && id.name == "SYSDATE")
            return Expr{SessionValue{SessionValue::Kind::Sysdate}};
        if (!id.quoted && isUnsupportedPseudoColumn(id.name))
            unsupported(id.name);
        ref.column = id;
    } else {
        if (!parts[1].quoted && (parts[1].name == "NEXTVAL" || parts[1].name == "CURRVAL"))
            unsupported("sequence " + parts[1].name);
        ref.qualifier = parts[0];
        ref.column = parts[1];
    }
    // The marker is accepted directly after a column reference, which is where scan in the join
    // planner looks for it.
    if (peek().kind == TokenKind::OuterJoinMarker) {
        advance();
        ref.outerJoinMarker = true;
    }
    return Expr{std::move(ref)};
}

Expr Parser::parseFunctionArguments(QualifiedName name)
{
    expectSymbol("(");
    const Nesting nesting(*this);
    // Worked out before name is moved into the call. A quoted or qualified TRIM or COUNT is
    // treated as a user function and gets no special syntax.
    const bool builtinName = name.size() == 1 && !name[0].quoted;
    if (builtinName && name[0].name == "TRIM")
        return parseTrimArguments();
    FunctionCall call{std::move(name), {}};
    if (builtinName && call.name[0].name == "COUNT" && acceptSymbol("*")) {
        call.starArgument = true;
    } else {
        if (acceptKeyword("DISTINCT") || acceptKeyword("UNIQUE"))
            call.distinct = true;
        else
            acceptKeyword("ALL");
        if (!peek().isSymbol(")")) {
            do {
                call.args.push_back(parseExpr());
                if (peek().isSymbol("=>"))
                    unsupported("named argument notation (=>)");
            } while (acceptSymbol(","));
        }
    }
    expectSymbol(")");
    // OVER, KEEP and WITHIN are not reserved, so without these tests the word after the call could
    // be taken for a column alias and the error would point at the wrong thing.
    if (atKeyword("OVER"))
        unsupported("analytic function OVER (...)");
    if (atKeyword("KEEP"))
        unsupported("KEEP (DENSE_RANK ...)");
    if (atKeyword("WITHIN"))
        unsupported("WITHIN GROUP");
    return Expr{std::move(call)};
}

// TRIM(s), TRIM(c FROM s), TRIM(LEADING|TRAILING|BOTH [c] FROM s); "TRIM(" is already read.
Expr Parser::parseTrimArguments()
{
    std::string function = "TRIM";
    bool hasSide = true;
    if (acceptKeyword("LEADING"))
        function = "LTRIM";
    else if (acceptKeyword("TRAILING"))
        function = "RTRIM";
    else if (!acceptKeyword("BOTH"))
        hasSide = false;

    FunctionCall call{{Identifier{function}}, {}};
    if (hasSide) {
        std::optional<Expr> trimCharacter;
        // FROM straight after the side word means that no trim character was given: TRIM(LEADING
        // FROM s) becomes LTRIM(s).
        if (!acceptKeyword("FROM")) {
            trimCharacter = parseExpr();
            expectKeyword("FROM");
        }
        call.args.push_back(parseExpr());
        if (trimCharacter)
            call.args.push_back(std::move(*trimCharacter));
    } else {
        // Whether this is the string or the trim character is known only once FROM does or does
        // not follow. The string always goes first in the call, so TRIM('x' FROM s) becomes
        // TRIM(s, 'x').
        Expr first = parseExpr();
        if (acceptKeyword("FROM")) {
            call.args.push_back(parseExpr());
            call.args.push_back(std::move(first));
        } else {
            call.args.push_back(std::move(first));
        }
    }
    expectSymbol(")");
    return Expr{std::move(call)};
}

Expr Parser::parseCase()
{
    expectKeyword("CASE");
    const Nesting nesting(*this);
    Case result;
    // With an operand, as in CASE x WHEN 1 THEN ..., each WHEN holds a value to compare with it;
    // without one, each WHEN holds a condition. At least one WHEN is required, and a missing ELSE
    // leaves elseResult unset.
    if (!atKeyword("WHEN"))
        result.operand = box(parseExpr());
    if (!atKeyword("WHEN"))
        unexpected();
    while (acceptKeyword("WHEN")) {
        Expr condition = parseExpr();
        expectKeyword("THEN");
        result.whens.push_back(WhenClause{std::move(condition), parseExpr()});
    }
    if (acceptKeyword("ELSE"))
        result.elseResult = box(parseExpr());
    expectKeyword("END");
    return Expr{std::move(result)};
}

// A scalar, IN or EXISTS sub-query: the names of its columns are never seen.
QueryPtr Parser::parseParenthesisedQuery()
{
    expectSymbol("(");
    // Tested here because parseQuery expects SELECT or a parenthesis and would report WITH as a
    // mere syntax error.
    if (atKeyword("WITH"))
        unsupported("WITH (subquery factoring)");
    // The setting holds for this query and is restored afterwards, so the select items that follow
    // in the outer query keep their own treatment.
    const ColumnNames outer = std::exchange(columnNames_, ColumnNames::Unseen);
    auto query = std::make_unique<Query>(parseQuery());
    columnNames_ = outer;
    expectSymbol(")");
    return query;
}

}  // namespace r14::db::oracle
