#pragma once
// Pictures as image objects, each written once, the first time a page draws it: 8-bit RGB (or
// gray) samples, Flate-compressed, and the opacity as a soft mask when the picture has any.

#include <QImage>

namespace r14::report::pdf {

class Deflater;
class PdfFile;

// Writes `image` as the image object `object`.
void writeImage(const QImage& image, int object, PdfFile& file, Deflater& deflater);

}  // namespace r14::report::pdf
