#pragma once
// The text form of a dataset value in the module's format settings: numbers with the module's
// decimal separator, dates in the short date format (with the time when it is not midnight).

#include <QString>

namespace r14::db { class Dataset; }

namespace r14::ui::lookup {

QString valueText(const db::Dataset& dataset, int row, int column);

}  // namespace r14::ui::lookup
