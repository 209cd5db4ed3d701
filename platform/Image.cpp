/*
 * Encodes an RGBA buffer as an 8-bit, non-interlaced PNG file with libpng, one row at a time from
 * the top, and reports any failure as one log line and false.
 */
#include "Image.h"

#include <png.h>

#include <cstdio>

#include "Log.h"

namespace platform {

bool writePNG(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    // Empty sizes and a buffer shorter than w*h*4 bytes are refused before the file is opened, so
    // no partial file is left for them; a 2×3 picture needs 24 bytes.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * h * 4) {
        tv::log("PNG: nothing to write to %s", path.c_str());
        return false;
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        tv::log("PNG: cannot open %s for writing", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back here; setjmp then returns nonzero, and the same branch
    // frees the structs and closes the file.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        tv::log("PNG: failed writing %s", path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * w * 4));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose flushes what is still buffered, so its result decides whether the file was fully
    // written.
    bool ok = std::fclose(f) == 0;
    if (!ok) tv::log("PNG: failed writing %s", path.c_str());
    return ok;
}

}  // namespace platform
