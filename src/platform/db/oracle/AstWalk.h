#pragma once
// Generic traversal of expression trees, so analyses need not repeat the shape of every node.

#include "platform/db/oracle/Ast.h"

#include <functional>
#include <type_traits>

namespace r14::db::oracle::ast {

// Calls `onExpr` for each direct sub-expression of `e` and `onQuery` for each sub-query directly under it.
template <class OnExpr, class OnQuery>
void forEachChild(const Expr& e, OnExpr&& onExpr, OnQuery&& onQuery)
{
    auto expr = [&](const ExprPtr& p) {
        if (p)
            onExpr(*p);
    };
    std::visit(
        [&](const auto& node) {
            using T = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<T, FunctionCall>) {
                for (const auto& a : node.args)
                    onExpr(a);
            } else if constexpr (std::is_same_v<T, UnaryOp>) {
                expr(node.operand);
            } else if constexpr (std::is_same_v<T, Comparison>) {
                expr(node.left);
                expr(node.right);
            } else if constexpr (std::is_same_v<T, OperatorChain>) {
                for (const auto& operand : node.operands)
                    onExpr(operand);
            } else if constexpr (std::is_same_v<T, IsNull>) {
                expr(node.operand);
            } else if constexpr (std::is_same_v<T, Between>) {
                expr(node.operand);
                expr(node.low);
                expr(node.high);
            } else if constexpr (std::is_same_v<T, InList>) {
                expr(node.operand);
                for (const auto& item : node.items)
                    onExpr(item);
            } else if constexpr (std::is_same_v<T, InSubquery>) {
                expr(node.operand);
                onQuery(*node.query);
            } else if constexpr (std::is_same_v<T, Exists>) {
                onQuery(*node.query);
            } else if constexpr (std::is_same_v<T, Like>) {
                expr(node.operand);
                expr(node.pattern);
                expr(node.escape);
            } else if constexpr (std::is_same_v<T, Case>) {
                expr(node.operand);
                for (const auto& w : node.whens) {
                    onExpr(w.condition);
                    onExpr(w.result);
                }
                expr(node.elseResult);
            } else if constexpr (std::is_same_v<T, ScalarSubquery>) {
                onQuery(*node.query);
            }
        },
        e.node);
}

// Calls `f` for every expression anywhere in `query`, nested queries included.
void forEachExpressionIn(const Query& query, const std::function<void(const Expr&)>& f);

// Calls `f` for `query` and for every query in it (each branch's inline views and sub-queries),
// however nested, outer ones first.
void forEachQuery(const Query& query, const std::function<void(const Query&)>& f);
// Calls `f` for every query in `e` (its sub-queries and theirs).
void forEachQueryIn(const Expr& e, const std::function<void(const Query&)>& f);

}  // namespace r14::db::oracle::ast
