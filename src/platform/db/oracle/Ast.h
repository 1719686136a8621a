#pragma once
// Syntax tree of the Oracle SQL subset the adapter understands. Nodes are move-only values. The parser
// bounds how deep a tree nests (kMaxNestingDepth), so walks may recurse into sub-expressions.

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace r14::db::oracle::ast {

struct Identifier {
    std::string name;  // upper-cased unless it was quoted
    bool quoted = false;
    bool operator==(const Identifier&) const = default;
};
using QualifiedName = std::vector<Identifier>;

struct Expr;
struct Query;
using ExprPtr = std::unique_ptr<Expr>;
using QueryPtr = std::unique_ptr<Query>;

struct Literal {
    enum class Type { Null, Number, String };
    Type type = Type::Null;
    std::string text;  // number as written, or the string's value
    bool emptyString = false;  // a NULL written as '': Oracle reads it as NULL of a character type
};

struct BindVariable {
    std::string name;  // upper case, without the colon
};

struct ColumnRef {
    std::optional<Identifier> qualifier;
    Identifier column;
    bool outerJoinMarker = false;  // written as column(+)
};

// Oracle pseudo-columns that are really session functions.
struct SessionValue {
    enum class Kind { User, Sysdate };
    Kind kind = Kind::User;
};

struct FunctionCall {
    QualifiedName name;
    std::vector<Expr> args;
    bool distinct = false;
    bool starArgument = false;  // COUNT(*)
};

struct UnaryOp {
    std::string op;  // "-", "+", "NOT"
    ExprPtr operand;
};

struct Comparison {
    std::string op;  // "=", "<>", "!=", "^=", "<", "<=", ">", ">="
    ExprPtr left;
    ExprPtr right;
};

// Operators of one precedence level applied left to right: a AND b AND c, a OR b, a + b - c || d,
// a * b / c. A chain stays one node however long it is, so no walk goes one level deeper per term.
struct OperatorChain {
    std::vector<Expr> operands;    // two or more
    std::vector<std::string> ops;  // ops[i] stands between operands[i] and operands[i + 1]

    bool isLogical() const { return ops.front() == "AND" || ops.front() == "OR"; }
};

struct IsNull {
    ExprPtr operand;
    bool negated = false;
};

struct Between {
    ExprPtr operand;
    ExprPtr low;
    ExprPtr high;
    bool negated = false;
};

struct InList {
    ExprPtr operand;
    std::vector<Expr> items;
    bool negated = false;
};

struct InSubquery {
    ExprPtr operand;
    QueryPtr query;
    bool negated = false;
};

struct Exists {
    QueryPtr query;
};

struct Like {
    ExprPtr operand;
    ExprPtr pattern;
    ExprPtr escape;  // may be null
    bool negated = false;
};

struct WhenClause;
struct Case {
    ExprPtr operand;  // null for a searched CASE
    std::vector<WhenClause> whens;
    ExprPtr elseResult;  // may be null
};

struct ScalarSubquery {
    QueryPtr query;
};

struct Expr {
    std::variant<Literal, BindVariable, ColumnRef, SessionValue, FunctionCall, UnaryOp, Comparison, OperatorChain, IsNull,
                 Between, InList, InSubquery, Exists, Like, Case, ScalarSubquery>
        node;
};

struct WhenClause {
    Expr condition;  // the compared value for a simple CASE
    Expr result;
};

struct SelectItem {
    enum class Kind { Expression, AllColumns, TableColumns };
    Kind kind = Kind::Expression;
    ExprPtr expr;                     // Expression
    Identifier tableQualifier;        // TableColumns: the t of t.*
    std::optional<Identifier> alias;
    std::string sourceText;           // the expression as written, blanks and comments left out; empty
                                      // where no one can see or refer to the name (Parser::ColumnNames)
};

struct TableSource {
    QualifiedName table;  // empty for an inline view
    QueryPtr inlineView;
    std::optional<Identifier> alias;

    bool isDual() const { return table.size() == 1 && !table[0].quoted && table[0].name == "DUAL"; }
};

enum class JoinKind { Inner, Left, Right, Full, Cross };

struct Join {
    JoinKind kind = JoinKind::Inner;
    TableSource source;
    ExprPtr on;
    std::vector<Identifier> usingColumns;
};

// One element of the comma-separated FROM list, with any ANSI joins chained to it.
struct FromEntry {
    TableSource source;
    std::vector<Join> joins;
};

struct SelectCore {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<FromEntry> from;
    ExprPtr where;
    std::vector<Expr> groupBy;
    ExprPtr having;
};

struct OrderItem {
    Expr expr;
    bool descending = false;
    std::optional<bool> nullsFirst;  // as written; Oracle's default otherwise
};

enum class SetOperator { Union, UnionAll, Minus, Intersect };

struct QueryTerm {
    std::variant<SelectCore, QueryPtr> body;  // a parenthesised query for QueryPtr
};

struct Query {
    std::vector<QueryTerm> terms;
    std::vector<SetOperator> operators;  // between consecutive terms
    std::vector<OrderItem> orderBy;
};

struct ProcedureCall {
    QualifiedName name;
    std::vector<Expr> args;
};

struct ProcedureBlock {
    std::vector<ProcedureCall> calls;
};

struct SetRole {
    Identifier role;
    std::string password;
};

using Statement = std::variant<Query, ProcedureBlock, SetRole>;

}  // namespace r14::db::oracle::ast
