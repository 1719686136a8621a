#pragma once
// The word search's condition line: a column expression chosen by the case option, then the
// comparison. The search value never becomes part of the statement's text: it travels as the
// bound text parameter :VALOR_PESQUISA.

#include <QString>
#include <QStringList>

namespace r14::ui::lookup {

inline const QString kSearchParam = QStringLiteral("VALOR_PESQUISA");

// The comparisons of the search bar, in the order of its list.
const QStringList& comparisonNames();
// Position of "Contendo" in that list.
inline constexpr int kContainsIndex = 2;

// The case options: RadioMaiuscula, RadioMinuscula, RadioIdentico.
enum class LetterCase { Upper, Lower, Exact };

// What follows the column expression, and the text bound to the search parameter.
struct Predicate {
    QString comparison;  // e.g. "LIKE :VALOR_PESQUISA"
    QString value;       // e.g. "%BOV%"; empty means a null value
};

// The comparison for one of the nine operators and the search value (stripped of blanks and
// control characters at both ends). Percent signs and underscores typed in the value keep their
// LIKE meaning. Throws std::invalid_argument for an operator not in the list.
Predicate Predicado(const QString& operador, const QString& valor);

struct SearchCondition {
    QString line;   // "WHERE <column expression> <comparison>"
    QString value;  // bound to the search parameter
};

// The condition on the column `column` (a result name) for the search text as typed.
SearchCondition searchCondition(const QString& column, const QString& operador, const QString& text, LetterCase letterCase);

}  // namespace r14::ui::lookup
