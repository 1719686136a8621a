#pragma once
// The small pictures of the lookup dialogs' buttons, drawn in code.

#include <QIcon>

namespace r14::ui::lookup {

enum class Glyph { Ok, Cancel, Find, TickAll, TickNone, TickInvert };

QIcon glyph(Glyph which);

}  // namespace r14::ui::lookup
