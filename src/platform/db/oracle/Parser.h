#pragma once
// Recursive-descent parser of the Oracle subset into the syntax tree of Ast.h. Anything outside
// the subset is a DialectError naming the construct, and so is nesting past kMaxNestingDepth:
// every recursion passes through a level, so no statement can exhaust the stack.

#include "platform/db/oracle/Ast.h"
#include "platform/db/oracle/Tokenizer.h"

#include <initializer_list>
#include <string_view>
#include <vector>

namespace r14::db::oracle {

class Parser {
public:
    explicit Parser(std::string_view sql);

    ast::Statement parseStatement();

private:
    const Token& peek(std::size_t ahead = 0) const;
    const Token& advance();
    bool atKeyword(std::string_view keyword, std::size_t ahead = 0) const;
    bool acceptKeyword(std::string_view keyword);
    void expectKeyword(std::string_view keyword);
    bool acceptSymbol(std::string_view symbol);
    void expectSymbol(std::string_view symbol);
    ast::Identifier expectName();
    [[noreturn]] void unexpected() const;
    [[noreturn]] static void unsupported(const std::string& construct);
    void rejectUnsupportedClause() const;
    std::string sourceText(std::size_t firstToken, std::size_t endToken) const;
    bool sourceLongerThan(std::size_t firstToken, std::size_t endToken, std::size_t bytes) const;

    ast::Statement parseSetRole();
    ast::ProcedureBlock parseProcedureBlock();

    ast::Query parseQuery();
    ast::QueryTerm parseQueryTerm();
    ast::SelectCore parseSelectCore();
    ast::SelectItem parseSelectItem();
    ast::FromEntry parseFromEntry();
    ast::TableSource parseTableSource();
    std::vector<ast::OrderItem> parseOrderItems();

    ast::Expr parseChain(ast::Expr (Parser::*parseOperand)(), std::initializer_list<std::string_view> operators);
    ast::Expr parseExpr();
    ast::Expr parseAnd();
    ast::Expr parseNot();
    ast::Expr parseComparison();
    ast::Expr parseAdditive();
    ast::Expr parseMultiplicative();
    ast::Expr parseUnary();
    ast::Expr parsePrimary();
    ast::Expr parseName();
    ast::Expr parseFunctionArguments(ast::QualifiedName name);
    ast::Expr parseTrimArguments();
    ast::Expr parseCase();
    ast::QueryPtr parseParenthesisedQuery();

    // One level deeper for as long as it lives; past kMaxNestingDepth a DialectError.
    class Nesting {
    public:
        explicit Nesting(Parser& parser);
        ~Nesting() { --parser_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& parser_;
    };

    std::string_view sql_;
    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    // Who can see the names of the columns of the query being parsed, which decides whether an
    // expression's text is kept as its name (SelectItem::sourceText).
    enum class ColumnNames {
        Shown,       // the statement's result, and inline views whose columns may reach it
        ByNameOnly,  // inline views inside the next: only a quoted name can refer to a column
        Unseen,      // scalar, IN and EXISTS sub-queries
    };
    ColumnNames columnNames_ = ColumnNames::Shown;
};

}  // namespace r14::db::oracle
