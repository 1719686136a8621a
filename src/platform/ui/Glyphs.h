#pragma once
// The pictures of the windows' command buttons, drawn on a 16 × 16 grid at any size. A speed
// button's glyph has two states: the picture, and the same picture greyed while the button is
// disabled.

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace r14::ui {

enum class Glyph {
    First,    // first page
    Prior,    // previous page
    Next,     // next page
    Last,     // last page
    Preview,  // a page under a magnifying glass: show the report on the screen
    Print,    // a printer
    Pdf,      // a PDF file
    Spreadsheet,  // a sheet with a green grid
    Exit,     // an open door with an arrow going out
};

// The picture in `ink` (its outlines and arrows; the parts with colours of their own keep them).
QPixmap glyphPixmap(Glyph glyph, int size, const QColor& ink = QColor(0x20, 0x20, 0x60));

// The picture greyed: every colour turned to a light grey of the same brightness order.
QPixmap disabledGlyphPixmap(Glyph glyph, int size);

// Normal (also while hovered or pressed) and disabled.
QIcon twoStateGlyph(Glyph glyph, int size);

}  // namespace r14::ui
