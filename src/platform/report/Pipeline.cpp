/*
 * Resolves field names to dataset columns; a missing dataset gives the same ReportError as an
 * unknown field.
 */
#include "platform/report/Pipeline.h"

namespace r14::report {

int Pipeline::column(QStringView field) const {
    const int index = dataset_ ? dataset_->fieldIndex(field) : -1;
    if (index < 0)
        throw ReportError(QStringLiteral("Campo '%1' não encontrado no pipeline %2").arg(field.toString(), name_));
    return index;
}

}  // namespace r14::report
