/*
 * Turns a filter's code into the text of its label with one database lookup. Three of the checks
 * share describe(), which settles the zero, unknown and found cases; checkRomaneio makes its own
 * lookup and has no refusal. Messages are only returned in the CodeCheck, so showing them is left
 * to the caller.
 */
#include "reports/quarter_shipment/CodeLookups.h"

#include <QVariant>

#include "session/U_Rotinas7.h"

namespace r14::reports {

namespace {
// The description of `code` in `table`, or the refusal when there is none.
CodeCheck describe(db::Connection& connection, const char* table, const char* column, const char* key, qint64 code,
                   const QString& everything, ui::MessageKind kind, const QString& message) {
    // Zero means no filter and needs no query; a refused code that was cleared to 0 therefore
    // passes when checked again.
    if (code == 0) return {everything, std::nullopt};
    const QVariant value = session::BuscaValor(connection, QString::fromLatin1(table), QString::fromLatin1(column),
                                               QString::fromLatin1(key), QString(), code);
    // Only null counts as not found: a value that is empty but not null is accepted and gives an
    // empty label.
    if (value.isNull()) return {everything, CodeCheck::Refusal{kind, message}};
    return {value.toString(), std::nullopt};
}
}  // namespace

CodeCheck checkFamilia(db::Connection& connection, qint64 codigoFamilia) {
    return describe(connection, "TORVA_PCP.FAMILIA", "DESCRICAO", "CODIGO_FAMILIA", codigoFamilia, kTodas,
                    ui::MessageKind::Warning, QStringLiteral("Família de Rendimento não encontrada no Sistema!"));
}

CodeCheck checkHabilitacao(db::Connection& connection, qint64 idDestinoAbate) {
    return describe(connection, "TORVA_PEC.DESTINO_ABATE", "DESCRICAO", "ID_DESTINO_ABATE", idDestinoAbate, kTodas,
                    ui::MessageKind::Error, QStringLiteral("Habilitação não encontrada!"));
}

// The column read is the key itself, so this is a test of existence and the label repeats the
// order's number.
CodeCheck checkPedido(db::Connection& connection, qint64 sequencialPedido) {
    return describe(connection, "TORVA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PEDIDO", sequencialPedido, kTodos,
                    ui::MessageKind::Error, QStringLiteral("Pedido não encontrado!"));
}

// Passes the text on as typed, with no shortcut for an empty field or "0" as the numeric checks
// have.
CodeCheck checkRomaneio(db::Connection& connection, const QString& typed) {
    const QVariant data = session::BuscaValor(connection, QStringLiteral("TORVA_VEN.Romaneio"), QStringLiteral("Data"),
                                              QStringLiteral("Sequencial_romaneio"), QString(), typed);
    return {data.isNull() ? QString() : data.toString(), std::nullopt};
}

}  // namespace r14::reports
