/*
 * Splits a picture into colour and opacity samples, compresses them and writes them as PDF image
 * objects. writeImage() walks the pixels once; the opacity, when needed, goes out first under a
 * number allocated here, which the image's own dictionary then names. The image's number comes
 * from the caller and must already be allocated.
 */
#include "platform/report/pdf/PdfImages.h"

#include <string>

#include "platform/report/pdf/Deflate.h"
#include "platform/report/pdf/PdfBuffer.h"
#include "platform/report/pdf/PdfFile.h"

namespace r14::report::pdf {

namespace {
// `mask` is the object number of the soft mask, or 0 for none, which is free for this because
// PdfFile gives out numbers from 1.
void writeSamples(PdfFile& file, int object, int width, int height, std::string_view colorSpace, const std::string& samples,
                  int mask, Deflater& deflater) {
    std::string compressed;
    deflater.compress(samples, compressed);
    PdfBuffer dictionary;
    dictionary << "/Type /XObject /Subtype /Image /Width ";
    dictionary.integer(width) << " /Height ";
    dictionary.integer(height) << " /ColorSpace " << colorSpace << " /BitsPerComponent 8 /Filter /FlateDecode";
    if (mask) (dictionary << " /SMask ").reference(mask);
    file.stream(object, dictionary.data(), compressed);
}
}  // namespace

void writeImage(const QImage& image, int object, PdfFile& file, Deflater& deflater) {
    // Gives every source format one layout, with colours not premultiplied by the opacity that the
    // mask applies.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const int width = argb.width(), height = argb.height();
    // Gray pixels have equal red, green and blue, so one byte is enough: 200 by 100 pixels take
    // 20,000 bytes instead of 60,000.
    const bool gray = argb.allGray();
    bool opaque = true;
    std::string color, alpha;
    color.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * (gray ? 1 : 3));
    alpha.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = line[x];
            if (gray) {
                color.push_back(static_cast<char>(qRed(pixel)));
            } else {
                color.push_back(static_cast<char>(qRed(pixel)));
                color.push_back(static_cast<char>(qGreen(pixel)));
                color.push_back(static_cast<char>(qBlue(pixel)));
            }
            alpha.push_back(static_cast<char>(qAlpha(pixel)));
            // One pixel below 255 is enough to need the mask.
            opaque = opaque && qAlpha(pixel) == 255;
        }
    }
    int mask = 0;
    if (!opaque) {
        mask = file.allocate();
        writeSamples(file, mask, width, height, "/DeviceGray", alpha, 0, deflater);
    }
    writeSamples(file, object, width, height, gray ? "/DeviceGray" : "/DeviceRGB", color, mask, deflater);
}

}  // namespace r14::report::pdf
