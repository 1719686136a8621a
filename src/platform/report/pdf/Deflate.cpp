/*
 * Compresses a buffer into one complete zlib stream with a libdeflate compressor that is allocated
 * once, reused by each call and freed with the object.
 */
#include "platform/report/pdf/Deflate.h"

#include <libdeflate.h>

#include <new>
#include <stdexcept>

namespace r14::report::pdf {

Deflater::Deflater(int level) : compressor_(libdeflate_alloc_compressor(level)) {
    if (!compressor_) throw std::bad_alloc();
}

Deflater::~Deflater() { libdeflate_free_compressor(compressor_); }

void Deflater::compress(std::string_view in, std::string& out) {
    // Room for the worst case is made first, then cut to the bytes written.
    out.resize(libdeflate_zlib_compress_bound(compressor_, in.size()));
    const std::size_t size = libdeflate_zlib_compress(compressor_, in.data(), in.size(), out.data(), out.size());
    if (size == 0) throw std::runtime_error("deflate: output larger than its bound");
    out.resize(size);
}

}  // namespace r14::report::pdf
