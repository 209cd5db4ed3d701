// Images and their conversion into texture pixels: padding to powers of two, the format choice
// and the 16-bit packing.
#include <png.h>

#include <algorithm>
#include <cstring>

#include "Exception.h"
#include "Log.h"
#include "RegularFile.h"
#include "Texture2D.h"

namespace {

// libpng reports errors by long jump; warnings are dropped (a damaged file fails on its own).
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

struct PNGReader {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};

void pngRead(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<PNGReader*>(png_get_io_ptr(png));
    if (n > r->bytes->size() - r->pos) png_error(png, "truncated");
    std::memcpy(out, r->bytes->data() + r->pos, n);
    r->pos += n;
}

struct PNGHeader {
    uint32_t width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    bool hasTransparency = false;
};

// Reads the header only; with `rgba`, decodes the whole picture into RGBA rows (straight alpha).
// Everything libpng's long jump could skip lives in the caller or behind pointers.
bool readPNGInto(PNGHeader* header, std::vector<uint8_t>* rgba,
                 std::vector<png_bytep>* rows, PNGReader* reader) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // No picture can be larger than a texture; this keeps libpng from allocating for a forged
    // header before the size check refuses it.
    png_set_user_limits(png, 1u << 20, 1u << 20);
    png_set_read_fn(png, reader, pngRead);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, type = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &type, nullptr, nullptr, nullptr);
    header->width = w;
    header->height = h;
    header->bitDepth = depth;
    header->colorType = type;
    header->hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (rgba) {
        if (static_cast<uint64_t>(w) * h > uint64_t{kMaxTextureSize} * kMaxTextureSize) png_error(png, "too big");
        png_set_expand(png);  // palette and low-depth grey to 8 bits, tRNS to alpha
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4) png_error(png, "unexpected row size");
        rgba->assign(static_cast<size_t>(w) * h * 4, 0);
        rows->resize(h);
        for (png_uint_32 y = 0; y < h; ++y) (*rows)[y] = rgba->data() + static_cast<size_t>(y) * w * 4;
        png_read_image(png, rows->data());
        png_read_end(png, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Every chunk must fit in the file: libpng allocates the length a chunk claims before reading
// its data, so one damaged length field would cost as much memory as it says (gigabytes).
bool chunksFitInFile(const std::vector<uint8_t>& b) {
    size_t pos = 8;
    while (b.size() - pos >= 8) {
        const size_t length = (size_t{b[pos]} << 24) | (size_t{b[pos + 1]} << 16) | (size_t{b[pos + 2]} << 8) | b[pos + 3];
        if (length > b.size() - pos - 8) return false;  // data and CRC past the end
        if (std::memcmp(&b[pos + 4], "IEND", 4) == 0) return true;
        pos += 8 + length + std::min<size_t>(4, b.size() - pos - 8 - length);
    }
    return true;
}

bool readPNG(const std::vector<uint8_t>& bytes, PNGHeader* header, std::vector<uint8_t>* rgba) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return false;
    if (!chunksFitInFile(bytes)) return false;
    std::vector<png_bytep> rows;
    PNGReader reader{&bytes};
    return readPNGInto(header, rgba, &rows, &reader);
}

uint8_t premultiply(uint8_t c, uint8_t a) { return static_cast<uint8_t>((c * a + 127) / 255); }

}  // namespace

bool Image::hasAlpha() const {
    return alphaInfo_ == kImageAlphaPremultipliedLast || alphaInfo_ == kImageAlphaPremultipliedFirst ||
           alphaInfo_ == kImageAlphaLast || alphaInfo_ == kImageAlphaFirst;
}

tv::RefPtr<Image> Image::createWithContentsOfFile(const std::string& path, std::string* why) {
    std::vector<uint8_t> bytes;
    int err = 0;
    const platform::FileRead read = platform::readRegularFile(path, kMaxImageFileBytes, &bytes, false, &err);
    if (read != platform::FileRead::Ok) {
        if (why) *why = platform::describeFileRead(read, kMaxImageFileBytes, err);
        return nullptr;
    }
    tv::RefPtr<Image> image = createWithData(std::move(bytes));
    if (!image && why) *why = "not a PNG picture";
    return image;
}

tv::RefPtr<Image> Image::createWithData(std::vector<uint8_t> pngBytes) {
    PNGHeader h;
    if (!readPNG(pngBytes, &h, nullptr)) return nullptr;
    tv::RefPtr<Image> img(new Image());
    img->width_ = h.width;
    img->height_ = h.height;
    bool alpha = (h.colorType & PNG_COLOR_MASK_ALPHA) != 0 || h.hasTransparency;
    // The loader premultiplies, so a picture with alpha reports premultiplied alpha.
    if (alpha) {
        img->alphaInfo_ = kImageAlphaPremultipliedLast;
    } else if (h.colorType == PNG_COLOR_TYPE_RGB) {
        img->alphaInfo_ = kImageAlphaNoneSkipLast;
    } else {
        img->alphaInfo_ = kImageAlphaNone;
    }
    img->bitsPerComponent_ = h.bitDepth;
    if (h.colorType == PNG_COLOR_TYPE_PALETTE) {
        img->colorSpace_ = ImageColorSpace::Indexed;
    } else if ((h.colorType & PNG_COLOR_MASK_COLOR) != 0) {
        img->colorSpace_ = ImageColorSpace::RGB;
    } else {
        img->colorSpace_ = ImageColorSpace::Gray;
    }
    img->png_ = std::move(pngBytes);
    return img;
}

tv::RefPtr<Image> Image::createWithPixels(uint32_t width, uint32_t height, int bitsPerComponent, int32_t alphaInfo,
                                          ImageColorSpace colorSpace, std::vector<uint8_t> rgba) {
    if (width == 0 || height == 0 || rgba.size() / 4 / width < height) return nullptr;
    tv::RefPtr<Image> img(new Image());
    img->width_ = width;
    img->height_ = height;
    img->bitsPerComponent_ = bitsPerComponent;
    img->alphaInfo_ = alphaInfo;
    img->colorSpace_ = colorSpace;
    img->pixels_ = std::move(rgba);
    return img;
}

bool Image::premultipliedRGBA(std::vector<uint8_t>* out) const {
    size_t n = static_cast<size_t>(width_) * height_;
    if (!png_.empty()) {
        PNGHeader h;
        if (!readPNG(png_, &h, out) || h.width != width_ || h.height != height_) return false;
        if (hasAlpha()) {
            for (size_t i = 0; i < n; ++i) {
                uint8_t* p = out->data() + i * 4;
                p[0] = premultiply(p[0], p[3]);
                p[1] = premultiply(p[1], p[3]);
                p[2] = premultiply(p[2], p[3]);
            }
        }
        return true;
    }
    out->assign(pixels_.begin(), pixels_.begin() + static_cast<long>(n * 4));
    for (size_t i = 0; i < n; ++i) {
        uint8_t* p = out->data() + i * 4;
        if (colorSpace_ == ImageColorSpace::None) {
            // A mask: its coverage is the alpha; no colour.
            p[0] = p[1] = p[2] = 0;
        } else if (alphaInfo_ == kImageAlphaLast || alphaInfo_ == kImageAlphaFirst) {
            p[0] = premultiply(p[0], p[3]);
            p[1] = premultiply(p[1], p[3]);
            p[2] = premultiply(p[2], p[3]);
        } else if (!hasAlpha()) {
            p[3] = 255;
        }
    }
    return true;
}

namespace {

// The texels of premultiplied RGBA rows that are not clear, with one texel of gutter, within the
// picture. A clear texel is all zeros: a texel of colour under alpha 0 is light that a blend of
// (ONE, ONE_MINUS_SRC_ALPHA) adds to the screen. Empty (the whole picture) when every texel is
// clear, or when leaving out the rest would save less than a quarter of the picture: a smaller
// quad moves where its triangles meet, which may change a pixel by one step, so it is only worth
// it where it saves real fill.
TexelRect visibleTexels(const uint8_t* rgba, uint32_t w, uint32_t h) {
    uint32_t x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = rgba + static_cast<size_t>(y) * w * 4;
        for (uint32_t x = 0; x < w; ++x) {
            const uint8_t* p = row + x * 4;
            if ((p[0] | p[1] | p[2] | p[3]) == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
            y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
        }
    }
    if (x1 == 0) return {};
    x0 = x0 > 0 ? x0 - 1 : 0, y0 = y0 > 0 ? y0 - 1 : 0;
    x1 = std::min(w, x1 + 1), y1 = std::min(h, y1 + 1);
    const uint64_t kept = static_cast<uint64_t>(x1 - x0) * (y1 - y0), all = static_cast<uint64_t>(w) * h;
    if (kept * 4 > all * 3) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool Texture2D::prepareImage(const Image* image, TextureData* out) {
    if (!image) {
        tv::log("Image is Null");
        return false;
    }
    // Format: a mask (no colour space) is A8; a picture with alpha or with 8 or more bits per
    // component takes the class default; anything else RGB565.
    TexturePixelFormat format;
    if (image->colorSpace() == ImageColorSpace::None) {
        format = TexturePixelFormatA8;
    } else if (image->hasAlpha() || image->bitsPerComponent() >= 8) {
        format = defaultAlphaPixelFormat();
    } else {
        format = TexturePixelFormatRGB565;
    }
    const uint32_t contentW = image->width(), contentH = image->height();
    const uint32_t width = texturePowerOfTwo(contentW), height = texturePowerOfTwo(contentH);
    if (!fitsInTexture(contentW, contentH)) {
        char text[96];
        std::snprintf(text, sizeof text, "Image is bigger than the supported %d x %d", static_cast<int>(kMaxTextureSize),
                      static_cast<int>(kMaxTextureSize));
        tv::raiseAssertion(__func__, "tarvo2d/Support/Texture2D", 218, text);
    }
    if (format < TexturePixelFormatRGBA8888 || format > TexturePixelFormatRGB5A1) {
        tv::raise(tv::kInternalInconsistency, "Invalid pixel format");
    }
    std::vector<uint8_t> src;
    if (!image->premultipliedRGBA(&src)) {
        tv::log("Image is Null");
        return false;
    }
    // The picture lands in the buffer's first rows and columns; the rest stays transparent black.
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<uint8_t> packed;
    auto srcAt = [&](uint32_t x, uint32_t y) { return src.data() + (static_cast<size_t>(y) * contentW + x) * 4; };
    if (format == TexturePixelFormatA8) {
        packed.assign(pixels, 0);
        for (uint32_t y = 0; y < contentH; ++y) {
            for (uint32_t x = 0; x < contentW; ++x) packed[static_cast<size_t>(y) * width + x] = srcAt(x, y)[3];
        }
    } else if (format == TexturePixelFormatRGBA8888) {
        packed.assign(pixels * 4, 0);
        for (uint32_t y = 0; y < contentH; ++y) {
            std::memcpy(packed.data() + static_cast<size_t>(y) * width * 4, srcAt(0, y), static_cast<size_t>(contentW) * 4);
        }
    } else {
        packed.assign(pixels * 2, 0);
        auto* out16 = reinterpret_cast<uint16_t*>(packed.data());
        for (uint32_t y = 0; y < contentH; ++y) {
            for (uint32_t x = 0; x < contentW; ++x) {
                const uint8_t* p = srcAt(x, y);
                const uint32_t r = p[0], g = p[1], b = p[2], a = p[3];
                uint32_t v = 0;
                if (format == TexturePixelFormatRGB565) {
                    // No alpha in the buffer: the colour as drawn over the cleared (black) buffer.
                    v = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
                } else if (format == TexturePixelFormatRGBA4444) {
                    v = (r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | (a >> 4);
                } else {
                    v = (r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | (a >> 7);
                }
                out16[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(v);
            }
        }
    }
    out->format = format;
    out->pixelsWide = width;
    out->pixelsHigh = height;
    out->contentSize = tv::Size(static_cast<float>(contentW), static_cast<float>(contentH));
    // The buffer holds premultiplied colour whenever the picture has alpha, whether its file kept
    // straight or premultiplied alpha; drawing must not apply the alpha a second time. RGB565
    // keeps that colour (the picture over black) and no alpha, so each of its texels draws
    // opaque, its clear ones black; the flag still says how its colour was made and keeps the
    // blend and opacity rule such a picture has always drawn with.
    out->premultipliedAlpha = image->hasAlpha() && format != TexturePixelFormatA8;
    out->compressedFormat = 0;
    out->bpp = 0;
    out->firstLevel = 0;
    out->levels.clear();
    out->drawn = {};
    // Only where clear texels are clear in the texture too: a format without alpha has none.
    if (out->premultipliedAlpha && pixelFormatHasAlpha(format)) {
        out->drawn = visibleTexels(src.data(), contentW, contentH);
    }
    out->levels.push_back(std::move(packed));
    return true;
}
