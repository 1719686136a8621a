/*
 * Formats a dataset cell according to the type its QVariant holds, leaving other types to the
 * dataset's own asString.
 */
#include "ui/lookup/ValueText.h"

#include "platform/FormatSettings.h"
#include "platform/db/Dataset.h"

namespace r14::ui::lookup {

QString valueText(const db::Dataset& dataset, int row, int column) {
    const QVariant value = dataset.value(row, column);
    switch (value.typeId()) {
        // An invalid QVariant, which carries no type, becomes empty text.
        case QMetaType::UnknownType: return {};
        case QMetaType::Double: return floatToStr(value.toDouble());
        case QMetaType::QDateTime: return dateTimeToStr(value.toDateTime());
        default: return dataset.asString(row, column);
    }
}

}  // namespace r14::ui::lookup
