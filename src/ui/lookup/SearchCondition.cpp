/*
 * Builds the WHERE line of a search together with the value to bind to it. searchCondition gives
 * the search text the same letter case as the column expression, then Predicado trims it, adds the
 * percent signs and chooses the comparison. Nothing is kept between calls.
 */
#include "ui/lookup/SearchCondition.h"

#include <stdexcept>

#include "ui/lookup/QueryFrame.h"

namespace r14::ui::lookup {

const QStringList& comparisonNames() {
    static const QStringList names{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                                   QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
                                   QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
    return names;
}

// For "Contendo" and " BOV " the result is LIKE with the value "%BOV%"; "Iniciado" gives "BOV%"
// and "Finalizado" "%BOV". A blank text with "Contendo" gives "%%".
Predicate Predicado(const QString& operador, const QString& valor) {
    const QString value = trimBlanks(valor);
    const QString bound = QLatin1Char(':') + kSearchParam;
    const QString percent = QStringLiteral("%");
    if (operador == QLatin1String("Contendo")) return {QStringLiteral("LIKE ") + bound, percent + value + percent};
    if (operador == QLatin1String("Iniciado")) return {QStringLiteral("LIKE ") + bound, value + percent};
    if (operador == QLatin1String("Finalizado")) return {QStringLiteral("LIKE ") + bound, percent + value};
    // Entries after "Contendo" are SQL operators as they stand and can be joined to the line. An
    // unknown operator has index -1 and falls through to the exception, so no unlisted text gets
    // into the statement.
    if (comparisonNames().indexOf(operador) > kContainsIndex) return {operador + QLatin1Char(' ') + bound, value};
    throw std::invalid_argument("Operador de pesquisa desconhecido: " + operador.toStdString());
}

// Column NOME, "=", "bov" and Upper give WHERE Upper("NOME") = :VALOR_PESQUISA with the value
// "BOV".
SearchCondition searchCondition(const QString& column, const QString& operador, const QString& text, LetterCase letterCase) {
    const QString name = quotedName(column);
    QString expression;
    QString value;
    switch (letterCase) {
        case LetterCase::Upper:
            expression = QStringLiteral("Upper(") + name + QLatin1Char(')');
            value = asciiUpper(text);
            break;
        case LetterCase::Lower:
            expression = QStringLiteral("Lower(") + name + QLatin1Char(')');
            value = asciiLower(text);
            break;
        case LetterCase::Exact:
            expression = name;
            value = text;
            break;
    }
    const Predicate predicate = Predicado(operador, value);
    return {QStringLiteral("WHERE ") + expression + QLatin1Char(' ') + predicate.comparison, predicate.value};
}

}  // namespace r14::ui::lookup
