/*
 * Creates and manages GL textures for pictures whose size need not be a power of two. The
 * factories either upload pixels themselves or go through uploadTextureData, and then adopt()
 * copies the sizes, texture-coordinate extents and drawn rect into the object. uploadTextureData
 * generates a name, sets anti-alias sampling, uploads plain or PVRTC levels and deletes the name
 * on any GL error. A region of a sheet borrows the sheet's GL name, offsets its coordinates by an
 * origin, and keeps its own pixels on the CPU. leaveSheet uses those pixels to upload a separate
 * texture when the region's sampling must differ. Every sampling change goes through
 * applyTexParametersTo, which flushes batched quads for that name before rebinding.
 */
#include "Texture2D.h"

#include <cinttypes>
#include <cstdio>

#include "Exception.h"
#include "Log.h"
#include "PVRTexture.h"
#include "QuadBatch.h"

namespace {
// Shared by every texture: prepareImage picks it for a picture with alpha or with at least 8 bits
// per component.
TexturePixelFormat g_defaultAlphaPixelFormat = TexturePixelFormatRGBA8888;

struct GLFormat {
    GLenum format, type;
    size_t bytesPerPixel;
};

// Maps formats 1..5 to a GL format, type and texel size; any other value gives false, which
// callers turn into InternalInconsistency. Example: RGB565 is 2 bytes a texel, so a 64x32 level
// needs 4096 bytes.
bool glFormatOf(TexturePixelFormat f, GLFormat* out) {
    switch (f) {
        case TexturePixelFormatRGBA8888: *out = {GL_RGBA, GL_UNSIGNED_BYTE, 4}; return true;
        case TexturePixelFormatRGB565: *out = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2}; return true;
        case TexturePixelFormatA8: *out = {GL_ALPHA, GL_UNSIGNED_BYTE, 1}; return true;
        case TexturePixelFormatRGBA4444: *out = {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2}; return true;
        case TexturePixelFormatRGB5A1: *out = {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2}; return true;
        default: return false;
    }
}

// Drains errors left by earlier calls so the glGetError after an upload reports only that upload;
// the cap of 16 bounds the loop if errors keep being reported.
void clearGLErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Rows of any width upload tightly packed; the previous unpack alignment comes back afterwards.
class UnpackAlignment {
public:
    // Saves the current alignment before setting 1; previous_ starts at GL's initial value of 4.
    UnpackAlignment() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous_);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    ~UnpackAlignment() { glPixelStorei(GL_UNPACK_ALIGNMENT, previous_); }

private:
    GLint previous_ = 4;
};

// Both presets clamp to the edge, so sampling at the content's border never wraps to the opposite
// side of the texture.
constexpr tvTexParams kAntiAlias{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
constexpr tvTexParams kAlias{GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};

void applyTexParameters(const tvTexParams& p) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(p.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(p.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(p.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(p.wrapT));
}
}  // namespace

// Example: 300 doubles p through 256 to 512. 0 skips the first test and returns 1. Above 2^31, p
// reaches 2^32 and is clamped to UINT32_MAX.
uint32_t texturePowerOfTwo(uint32_t v) {
    if (v == 1 || (v != 0 && (v & (v - 1)) == 0)) return v;
    uint64_t p = 1;
    while (p < v) p <<= 1;
    return p > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(p);
}

// Example: 1000 x 1025 pads to 1024 x 2048 and fails on the height.
bool fitsInTexture(uint32_t width, uint32_t height) {
    return texturePowerOfTwo(width) <= kMaxTextureSize && texturePowerOfTwo(height) <= kMaxTextureSize;
}

void Texture2D::setDefaultAlphaPixelFormat(TexturePixelFormat format) { g_defaultAlphaPixelFormat = format; }
TexturePixelFormat Texture2D::defaultAlphaPixelFormat() { return g_defaultAlphaPixelFormat; }

Texture2D::~Texture2D() {
    // A region of a sheet uses the sheet's name, which the sheet deletes.
    if (name_ && !sheet_) {
        // Quads the batch has gathered with this name are drawn before the name is deleted.
        tv::glcache::flushTexture(name_);
        glDeleteTextures(1, &name_);
    }
}

// maxS is content over padded width: 300 in 512 gives about 0.586. A zero pixel size gives 0
// rather than a division by zero. The origin, sheet and params_ are left for the caller to set.
void Texture2D::adopt(GLuint name, const TextureData& data) {
    name_ = name;
    size_ = data.contentSize;
    width_ = data.pixelsWide;
    height_ = data.pixelsHigh;
    format_ = data.format;
    maxS_ = data.pixelsWide ? data.contentSize.width / static_cast<float>(data.pixelsWide) : 0;
    maxT_ = data.pixelsHigh ? data.contentSize.height / static_cast<float>(data.pixelsHigh) : 0;
    hasPremultipliedAlpha_ = data.premultipliedAlpha;
    // Without alpha in the texels no texel is clear: the whole picture is drawn.
    drawn_ = pixelFormatHasAlpha(data.format) ? data.drawn : TexelRect{};
}

// Checks everything before moving `own`, so on nullptr the caller's data is untouched. A region
// must be one level of plain pixels with the sheet's format and alpha mode, since it draws from
// the sheet's texels.
tv::RefPtr<Texture2D> Texture2D::createRegion(Texture2D* sheet, uint32_t x, uint32_t y, TextureData&& own) {
    if (!sheet || sheet->sheet_ || own.compressedFormat || own.levels.size() != 1 || own.format != sheet->format_ ||
        own.premultipliedAlpha != sheet->hasPremultipliedAlpha_) {
        return nullptr;
    }
    tv::RefPtr<Texture2D> t(new Texture2D());
    TextureData d;
    d.format = sheet->format_;
    d.pixelsWide = sheet->width_;
    d.pixelsHigh = sheet->height_;
    d.contentSize = own.contentSize;
    d.premultipliedAlpha = sheet->hasPremultipliedAlpha_;
    d.drawn = own.drawn;
    // The sheet's pixel size makes maxS content over sheet width, and setting sheet_ stops the
    // destructor from deleting the borrowed name. Example: a 100-pixel-wide picture at x = 256 on
    // a 1024 sheet gets originS 0.25 and maxS about 0.098.
    t->adopt(sheet->name_, d);
    t->originS_ = static_cast<float>(x) / static_cast<float>(sheet->width_);
    t->originT_ = static_cast<float>(y) / static_cast<float>(sheet->height_);
    t->sheet_ = sheet;
    t->own_ = std::make_unique<TextureData>(std::move(own));
    return t;
}

bool Texture2D::leaveSheet() {
    if (!sheet_) return true;
    // Read before sheet_ is cleared below, since clearing it may release the sheet.
    const tvTexParams sampling = sheet_->params_;
    // On failure nothing has changed: the region keeps its name, origin and pixels.
    const GLuint name = uploadTextureData(*own_);
    if (!name) {
        tv::log("Texture2D: a packed picture stays on its sheet: no texture of its own could be made");
        return false;
    }
    // Now the pixel size and maxS come from the picture's own padded texture.
    adopt(name, *own_);
    originS_ = originT_ = 0;
    // Matches what uploadTextureData set, so the reapply below runs only when the sheet sampled
    // differently, avoiding an extra flush.
    params_ = kAntiAlias;
    // The last region to leave takes the sheet with it (its destructor draws what the batch
    // gathered from it first).
    sheet_ = nullptr;
    own_.reset();
    // It samples as it did on the sheet.
    if (sampling != kAntiAlias) applyTexParametersTo(sampling);
    return true;
}

void Texture2D::applyTexParametersTo(const tvTexParams& params) {
    // Quads already gathered from this texture were drawn with its sampling as it was.
    tv::glcache::flushTexture(name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    applyTexParameters(params);
    params_ = params;
}

// The format is checked before a name is generated, so a bad format leaks no GL name. The result
// reports straight alpha and an empty drawn rect. Per GL, a null `data` allocates the storage
// without setting it.
tv::RefPtr<Texture2D> Texture2D::create(const void* data, TexturePixelFormat format, uint32_t pixelsWide,
                                        uint32_t pixelsHigh, tv::Size contentSize) {
    GLFormat f{};
    if (!glFormatOf(format, &f)) tv::raise(tv::kInternalInconsistency, "");
    tv::RefPtr<Texture2D> t(new Texture2D());
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    applyTexParameters(kAntiAlias);
    {
        UnpackAlignment align;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.format), static_cast<GLsizei>(pixelsWide),
                     static_cast<GLsizei>(pixelsHigh), 0, f.format, f.type, data);
    }
    TextureData d;
    d.format = format;
    d.pixelsWide = pixelsWide;
    d.pixelsHigh = pixelsHigh;
    d.contentSize = contentSize;
    t->adopt(name, d);
    return t;
}

// For plain pixels only levels[0] is uploaded, at firstLevel. PVRTC levels go to
// uploadPVRTCLevels, which returns the GL error.
GLuint Texture2D::uploadTextureData(const TextureData& data) {
    if (data.levels.empty()) {
        tv::log("Texture2D: nothing to upload");
        return 0;
    }
    // Cleared first so the glGetError below reflects only this upload.
    clearGLErrors();
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    applyTexParameters(kAntiAlias);
    GLenum err = GL_NO_ERROR;
    if (data.compressedFormat) {
        err = uploadPVRTCLevels(data.firstLevel, data.compressedFormat, data.bpp, data.pixelsWide, data.pixelsHigh,
                                data.levels);
    } else {
        GLFormat f{};
        if (!glFormatOf(data.format, &f)) tv::raise(tv::kInternalInconsistency, "");
        // Example: RGBA4444 at 512 x 256 needs 262144 bytes; the check keeps glTexImage2D from
        // reading past a short buffer.
        size_t need = static_cast<size_t>(data.pixelsWide) * data.pixelsHigh * f.bytesPerPixel;
        if (data.levels[0].size() < need) {
            tv::log("Texture2D: %zu bytes of pixels for a %ux%u texture", data.levels[0].size(), data.pixelsWide,
                    data.pixelsHigh);
            glDeleteTextures(1, &name);
            return 0;
        }
        UnpackAlignment align;
        glTexImage2D(GL_TEXTURE_2D, data.firstLevel, static_cast<GLint>(f.format),
                     static_cast<GLsizei>(data.pixelsWide), static_cast<GLsizei>(data.pixelsHigh), 0, f.format,
                     f.type, data.levels[0].data());
        err = glGetError();
        if (err != GL_NO_ERROR) tv::log("Texture2D: the GL refused a %ux%u texture. glError: 0x%04X",
                                        data.pixelsWide, data.pixelsHigh, err);
    }
    // Every failure deletes the new name, so 0 is the only failure signal.
    if (err != GL_NO_ERROR) {
        glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

tv::RefPtr<Texture2D> Texture2D::createWithTextureData(const TextureData& data) {
    GLuint name = uploadTextureData(data);
    if (!name) return nullptr;
    return createWithName(name, data);
}

// Makes no GL call; the object takes the name over, and its destructor deletes it.
tv::RefPtr<Texture2D> Texture2D::createWithName(GLuint name, const TextureData& data) {
    tv::RefPtr<Texture2D> t(new Texture2D());
    t->adopt(name, data);
    return t;
}

tv::RefPtr<Texture2D> Texture2D::create(const Image* image) {
    TextureData data;
    if (!prepareImage(image, &data)) return nullptr;
    return createWithTextureData(data);
}

tv::RefPtr<Texture2D> Texture2D::create(const std::string& text, tv::Size dimensions, int32_t alignment,
                                        const std::string& fontName, float fontSize) {
    TextureData data;
    if (!prepareText(text, dimensions, alignment, fontName, fontSize, &data)) return nullptr;
    return createWithTextureData(data);
}

tv::RefPtr<Texture2D> Texture2D::create(const std::string& text, const std::string& fontName, float fontSize) {
    // The box is exactly the measured size, so the text fills it, centred.
    return create(text, measureText(text, fontName, fontSize), TextAlignmentCenter, fontName, fontSize);
}

tv::RefPtr<Texture2D> Texture2D::createWithPVRTCData(const void* data, size_t byteCount, int level, int bpp,
                                                     bool hasAlpha, uint32_t length) {
    // The size of a square level: bpp x length x length / 8 bytes, at least 32.
    uint64_t size = static_cast<uint64_t>(bpp) * length * length / 8;
    if (size < 32) size = 32;
    if (!data || level < 0 || length == 0 || length > 4096 || (length & (length - 1)) != 0 ||
        (bpp != 2 && bpp != 4)) {
        tv::log("Texture2D: PVRTC data of %u pixels at %d bpp, level %d is not a texture", length, bpp, level);
        return nullptr;
    }
    if (byteCount < size) {
        tv::log("Texture2D: PVRTC data of %zu bytes is shorter than its level (%" PRIu64 " bytes)", byteCount, size);
        return nullptr;
    }
    TextureData d;
    d.compressedFormat = bpp == 4 ? (hasAlpha ? kGLCompressedRGBAPVRTC4 : kGLCompressedRGBPVRTC4)
                                  : (hasAlpha ? kGLCompressedRGBAPVRTC2 : kGLCompressedRGBPVRTC2);
    d.bpp = bpp;
    d.firstLevel = level;
    d.pixelsWide = d.pixelsHigh = length;
    d.contentSize = tv::Size(static_cast<float>(length), static_cast<float>(length));
    const auto* p = static_cast<const uint8_t*>(data);
    // Only the one level's bytes are copied; any extra bytes in the buffer are ignored.
    d.levels.emplace_back(p, p + size);
    return createWithTextureData(d);
}

tv::RefPtr<Texture2D> Texture2D::createWithPVRTCFile(const std::string& path) {
    tv::RefPtr<PVRTexture> pvr = PVRTexture::createWithContentsOfFile(path);
    if (!pvr) return nullptr;
    // The Texture2D now owns the GL name, so releasing the reader at the line after next must not
    // delete it.
    pvr->setRetainName(true);
    // Format stays 0 and levels stay empty: this data only describes the texture already uploaded.
    TextureData d;
    d.compressedFormat = pvr->internalFormat();
    d.pixelsWide = pvr->width();
    d.pixelsHigh = pvr->height();
    d.contentSize = tv::Size(static_cast<float>(pvr->width()), static_cast<float>(pvr->height()));
    tv::RefPtr<Texture2D> t = createWithName(pvr->name(), d);
    pvr = nullptr;
    // The mip levels stay uploaded; the minification filter is plain linear.
    t->setAntiAliasTexParameters();
    return t;
}

std::string Texture2D::description() const {
    char buf[256];
    // Output longer than 255 characters is cut off by snprintf.
    std::snprintf(buf, sizeof buf, "<%s = %08" PRIXPTR " | Name = %i | Dimensions = %ix%i | Coordinates = (%.2f, %.2f)>",
                  className().c_str(), reinterpret_cast<uintptr_t>(this), static_cast<int>(name_),
                  static_cast<int>(width_), static_cast<int>(height_), static_cast<double>(maxS_),
                  static_cast<double>(maxT_));
    return buf;
}

void Texture2D::drawAtPoint(tv::Point point) const {
    // pixelsWide times maxS is the content width again: 512 x 0.586 gives 300.
    const GLfloat width = static_cast<GLfloat>(width_) * maxS_;
    const GLfloat height = static_cast<GLfloat>(height_) * maxT_;
    const GLfloat s0 = originS_, t0 = originT_, s1 = originS_ + maxS_, t1 = originT_ + maxT_;
    // Each lower vertex takes t1 and each upper vertex t0, because t 0 is the picture's top row.
    // The strip order is lower left, lower right, upper left, upper right.
    const GLfloat coordinates[] = {s0, t1, s1, t1, s0, t0, s1, t0};
    const GLfloat vertices[] = {point.x,         point.y,          0,  // lower left
                                width + point.x, point.y,          0,  // lower right
                                point.x,         height + point.y, 0,  // upper left
                                width + point.x, height + point.y, 0};
    glBindTexture(GL_TEXTURE_2D, name_);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void Texture2D::drawInRect(tv::Rect rect) const {
    const GLfloat s0 = originS_, t0 = originT_, s1 = originS_ + maxS_, t1 = originT_ + maxT_;
    // Same coordinates as drawAtPoint; only the 2D vertices stretch the content to the rectangle.
    const GLfloat coordinates[] = {s0, t1, s1, t1, s0, t0, s1, t0};
    const GLfloat x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    const GLfloat vertices[] = {x, y, x + w, y, x, y + h, x + w, y + h};
    glBindTexture(GL_TEXTURE_2D, name_);
    glVertexPointer(2, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void Texture2D::setTexParameters(const tvTexParams& params) {
    if (sheet_) {
        // The sheet's GL texture samples for every region on it.
        if (sheet_->params_ == params || !leaveSheet()) return;
    }
    applyTexParametersTo(params);
}

void Texture2D::setAntiAliasTexParameters() { setTexParameters(kAntiAlias); }
void Texture2D::setAliasTexParameters() { setTexParameters(kAlias); }
