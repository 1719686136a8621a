/*
 * Reads single values from the database and replaces marker texts in statements. The overloads
 * without a connection take the main one from mainConnection and pass it to the overload that does
 * the work. Each of these builds its own query and takes what it needs from the first row before
 * the query goes out of scope. BuscaValor turns that value into text through cellText, while
 * BuscaConfiguracao returns the variant as the dataset gives it.
 */
#include "session/U_Rotinas7.h"

#include <stdexcept>

#include "platform/FormatSettings.h"
#include "session/U_Global_Library.h"

namespace r14::session {

namespace {
db::Connection& mainConnection() {
    if (!Global_Library) throw std::logic_error("O módulo não foi carregado");
    return Global_Library->DBXConnection;
}

// Reads row 0, so the caller must have ruled out an empty dataset. A null column gives a valid
// empty text, which lets BuscaValor's callers tell it from the invalid variant of no matching row.
QString cellText(const db::Dataset& rows, int column) {
    if (rows.isNull(0, column)) return QStringLiteral("");
    const QVariant value = rows.value(0, column);
    switch (value.typeId()) {
        case QMetaType::QDateTime: return dateTimeToStr(value.toDateTime());
        case QMetaType::Double: return floatToStr(value.toDouble());
        default: return rows.asString(0, column);
    }
}
}  // namespace

void bindVariant(db::Param& param, const QVariant& value) {
    // Tested before the type: a null variant that still has an integer type would otherwise be
    // bound as 0.
    if (!value.isValid() || value.isNull()) {
        param.clear();
        return;
    }
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        // A boolean goes in as 1 or 0.
        case QMetaType::Bool: param.setAsInteger(value.toLongLong()); break;
        case QMetaType::Double:
        case QMetaType::Float: param.setAsFloat(value.toDouble()); break;
        case QMetaType::QDate: param.setAsDate(value.toDate()); break;
        case QMetaType::QDateTime: param.setAsDateTime(value.toDateTime()); break;
        default: param.setAsString(value.toString()); break;
    }
}

std::optional<QImage> LogotipoEmpresa() { return LogotipoEmpresa(mainConnection()); }

std::optional<QImage> LogotipoEmpresa(db::Connection& connection) {
    try {
        db::Query query(connection);
        query.setSql({QStringLiteral("SELECT LOGOTIPO FROM TORVA_FIS.EMPRESA"),
                      QStringLiteral(" WHERE CODIGO_EMPRESA = TORVA.PKG_TORVA.GET_EMPRESA")});
        const db::Dataset& rows = query.open();
        // The emptiness test must come first, since without a row there is no cell to ask about.
        if (rows.isEmpty() || rows.isNull(0, 0)) return std::nullopt;
        QImage picture;
        if (!picture.loadFromData(rows.value(0, 0).toByteArray(), "BMP")) return std::nullopt;
        return picture;
    } catch (const std::exception&) {
        // A failed query ends like a missing logo, so the caller cannot tell the two apart.
        return std::nullopt;
    }
}

QVariant BuscaValor(const QString& Tabela, const QString& Campo, const QString& Chave, const QString& Condicao,
                    const QVariant& Valor) {
    return BuscaValor(mainConnection(), Tabela, Campo, Chave, Condicao, Valor);
}

QVariant BuscaValor(db::Connection& connection, const QString& Tabela, const QString& Campo, const QString& Chave,
                    const QString& Condicao, const QVariant& Valor) {
    db::Query query(connection);
    query.addLine(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM ") + Tabela + QStringLiteral(" WHERE ") + Chave +
                  QStringLiteral(" = :1"));
    // The parentheses keep an OR inside the condition: with "A = 1 OR B = 2" and no parentheses,
    // rows with B = 2 would match whatever their key.
    if (!Condicao.isEmpty()) query.addLine(QStringLiteral("AND (") + Condicao + QLatin1Char(')'));
    // A null `Valor` finds no row, because in SQL a comparison with null is not true.
    bindVariant(query.paramByName(QStringLiteral("1")), Valor);
    const db::Dataset& rows = query.open();
    if (rows.isEmpty()) return {};
    return cellText(rows, 0);
}

QVariant BuscaConfiguracao(const QString& Campo) { return BuscaConfiguracao(mainConnection(), Campo); }

QVariant BuscaConfiguracao(db::Connection& connection, const QString& Campo) {
    db::Query query(connection);
    query.addLine(QStringLiteral("SELECT ") + Campo + QStringLiteral(" FROM TORVA.CONFIG_TORVA"));
    const db::Dataset& rows = query.open();
    if (rows.isEmpty()) return {};
    // The column is looked up by the same text that was selected, so `Campo` has to be a plain
    // column name and not an expression.
    return rows.value(0, rows.requireField(Campo));
}

QDateTime DataHoraServidor() { return DataHoraServidor(mainConnection()); }

QDateTime DataHoraServidor(db::Connection& connection) {
    db::Query query(connection);
    // The quoted alias keeps its mixed case, matching the name looked up below.
    query.addLine(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    const db::Dataset& rows = query.open();
    return rows.value(0, rows.requireField(u"Data")).toDateTime();
}

void SubstituiSQL(db::Query& Query, const QString& Antigo, const QString& Novo) {
    // Each line is searched alone, so a marker split over two lines is not found.
    for (QString& line : Query.sql()) line = SubstituiTexto(line, Antigo, Novo);
}

QString SubstituiTexto(const QString& Texto, const QString& Antigo, const QString& Novo) {
    // An empty text is found at every position without moving `from` on, so the loop below would
    // not end.
    if (Antigo.isEmpty()) return Texto;
    QString result;
    qsizetype from = 0;
    for (qsizetype at = Texto.indexOf(Antigo, from); at >= 0; at = Texto.indexOf(Antigo, from)) {
        result += QStringView(Texto).mid(from, at - from);
        result += Novo;
        // The search goes on in the original text, past the match, so inserted text is not
        // searched again: "aXb" with X replaced by XX gives "aXXb". In "aaa", replacing "aa" by
        // "b" resumes at 2 and gives "ba".
        from = at + Antigo.size();
    }
    result += QStringView(Texto).mid(from);
    return result;
}

}  // namespace r14::session
