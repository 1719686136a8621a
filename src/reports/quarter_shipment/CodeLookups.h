#pragma once
// The code filters' checks against the database, shared by the filter window (when the user
// leaves a code field) and the headless run: the text the field's description label shows, or
// the message that refuses the code (the caller then clears the code and shows the label's
// "everything" text).

#include <QString>
#include <optional>

#include "platform/db/Connection.h"
#include "platform/ui/Messages.h"

namespace r14::reports {

inline const QString kTodas = QStringLiteral("<Todas>");
inline const QString kTodos = QStringLiteral("<Todos>");
inline const QString kNenhum = QStringLiteral("<Nenhum>");

struct CodeCheck {
    QString label;  // what the description label shows
    struct Refusal {
        ui::MessageKind kind;
        QString message;
    };
    std::optional<Refusal> refused;  // the code is unknown: cleared to 0, `label` is "everything"
};

CodeCheck checkFamilia(db::Connection& connection, qint64 codigoFamilia);
CodeCheck checkHabilitacao(db::Connection& connection, qint64 idDestinoAbate);
CodeCheck checkPedido(db::Connection& connection, qint64 sequencialPedido);
// A packing list is never refused: an unknown one shows no date. `typed` is the field's text.
CodeCheck checkRomaneio(db::Connection& connection, const QString& typed);

}  // namespace r14::reports
