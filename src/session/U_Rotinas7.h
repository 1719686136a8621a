#pragma once
// Shared database routines: single values read by key, the configuration, the server's clock,
// the company logo, and the replacement of marker texts in a statement. Each database routine
// runs on its own temporary query over the main connection and releases it, also on failure.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace r14::session {

// The working company's logo (a BMP in TORVA_FIS.EMPRESA.LOGOTIPO); nothing when there is no
// row, no logo or no readable bitmap. Never fails.
std::optional<QImage> LogotipoEmpresa();
std::optional<QImage> LogotipoEmpresa(db::Connection& connection);

// The first column of the first row whose key column equals `Valor`, as text (a date in the short
// date format, a null column as an empty text); a null variant when no row matches.
// `Tabela`, `Campo`, `Chave` and `Condicao` are SQL written by the calling code, never user text.
QVariant BuscaValor(const QString& Tabela, const QString& Campo, const QString& Chave, const QString& Condicao,
                    const QVariant& Valor);
QVariant BuscaValor(db::Connection& connection, const QString& Tabela, const QString& Campo, const QString& Chave,
                    const QString& Condicao, const QVariant& Valor);

// A column of TORVA.CONFIG_TORVA, of the column's own type; a null variant when the table is empty.
QVariant BuscaConfiguracao(const QString& Campo);
QVariant BuscaConfiguracao(db::Connection& connection, const QString& Campo);

// The database server's date and time, to the second.
QDateTime DataHoraServidor();
QDateTime DataHoraServidor(db::Connection& connection);

// Replaces `Antigo` by `Novo` in every line of the query's statement; the lines stay as many.
void SubstituiSQL(db::Query& Query, const QString& Antigo, const QString& Novo);
// Every occurrence present in `Texto`, left to right, never overlapping; an empty `Antigo` changes nothing.
QString SubstituiTexto(const QString& Texto, const QString& Antigo, const QString& Novo);

// Binds a parameter with the variant's own type (number, text, date; null typed as text).
void bindVariant(db::Param& param, const QVariant& value);

}  // namespace r14::session
