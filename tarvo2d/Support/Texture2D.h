#pragma once
// Texture2D: one OpenGL ES texture plus the sizes needed to draw a picture whose dimensions need
// not be powers of two. Made from raw pixels, from an image (padded to powers of two, at most
// 1024 x 1024, converted to one of five pixel formats), from a string drawn in a font (an 8-bit
// alpha texture) or from PVRTC-compressed data.
//
// Making a texture runs in two steps: the pixels are worked out on the CPU into a TextureData
// (no GL; any thread), then uploaded (a GL context must be current on the calling thread). The
// texture cache decodes on a loading thread that way and uploads where a context is at hand.
//
// Pixel layout in GL: the picture fills the first rows and columns; texture row 0 is the
// picture's top row, so the picture covers s in [0, maxS] and t in [0, maxT]; the rest is
// transparent black (0 for A8).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GLES.h"
#include "Ref.h"
#include "Types.h"

// Pixel formats (the values of pixelFormat and of the class default).
using TexturePixelFormat = int32_t;
inline constexpr TexturePixelFormat TexturePixelFormatRGBA8888 = 1;
inline constexpr TexturePixelFormat TexturePixelFormatRGB565 = 2;
inline constexpr TexturePixelFormat TexturePixelFormatA8 = 3;
inline constexpr TexturePixelFormat TexturePixelFormatRGBA4444 = 4;
inline constexpr TexturePixelFormat TexturePixelFormatRGB5A1 = 5;

// Text alignment inside the drawing rectangle.
inline constexpr int32_t TextAlignmentLeft = 0;
inline constexpr int32_t TextAlignmentCenter = 1;
inline constexpr int32_t TextAlignmentRight = 2;

// The largest texture made from an image or a string, in pixels on each side.
inline constexpr uint32_t kMaxTextureSize = 1024;
// No PNG of a picture that fits a texture needs more (4 bytes a pixel, stored, with room to spare).
inline constexpr size_t kMaxImageFileBytes = size_t{32} << 20;

// PVRTC formats (GL_IMG_texture_compression_pvrtc); the header may lack them.
inline constexpr GLenum kGLCompressedRGBPVRTC4 = 0x8C00;
inline constexpr GLenum kGLCompressedRGBPVRTC2 = 0x8C01;
inline constexpr GLenum kGLCompressedRGBAPVRTC4 = 0x8C02;
inline constexpr GLenum kGLCompressedRGBAPVRTC2 = 0x8C03;

struct tvTexParams {
    GLuint minFilter = 0;
    GLuint magFilter = 0;
    GLuint wrapS = 0;
    GLuint wrapT = 0;
    bool operator==(const tvTexParams&) const = default;
};

// Alpha layouts of an image's pixels, as the texture's format choice reads them.
inline constexpr int32_t kImageAlphaNone = 0;
inline constexpr int32_t kImageAlphaPremultipliedLast = 1;
inline constexpr int32_t kImageAlphaPremultipliedFirst = 2;
inline constexpr int32_t kImageAlphaLast = 3;
inline constexpr int32_t kImageAlphaFirst = 4;
inline constexpr int32_t kImageAlphaNoneSkipLast = 5;
inline constexpr int32_t kImageAlphaNoneSkipFirst = 6;
inline constexpr int32_t kImageAlphaOnly = 7;

enum class ImageColorSpace { None, Gray, RGB, Indexed };

// A decoded picture, the platform's image object. A PNG file is read up to its header at once and
// decoded when its pixels are first needed, so an oversized picture is refused before its pixels
// are allocated. The loader premultiplies alpha itself.
class Image : public tv::Ref {
public:
    // nullptr when the file cannot be read or is not a PNG with a sound header; `why` then says
    // which in a few words. Only a regular file is read, and no larger than kMaxImageFileBytes.
    static tv::RefPtr<Image> createWithContentsOfFile(const std::string& path, std::string* why = nullptr);
    static tv::RefPtr<Image> createWithData(std::vector<uint8_t> pngBytes);
    // An image over given pixels: 4 bytes per pixel, R, G, B, A in that order, rows top first.
    // The alpha info says how A is meant: straight (Last, First), premultiplied (Premultiplied*),
    // ignored (None, NoneSkip*); with no colour space A is the mask's coverage.
    static tv::RefPtr<Image> createWithPixels(uint32_t width, uint32_t height, int bitsPerComponent,
                                              int32_t alphaInfo, ImageColorSpace colorSpace,
                                              std::vector<uint8_t> rgba);

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    int bitsPerComponent() const { return bitsPerComponent_; }
    int32_t alphaInfo() const { return alphaInfo_; }
    ImageColorSpace colorSpace() const { return colorSpace_; }
    bool hasAlpha() const;

    // The pixels as premultiplied R, G, B, A rows, top row first; false when they cannot be
    // decoded (a corrupt PNG body).
    bool premultipliedRGBA(std::vector<uint8_t>* out) const;

private:
    Image() = default;
    uint32_t width_ = 0, height_ = 0;
    int bitsPerComponent_ = 8;
    int32_t alphaInfo_ = kImageAlphaNone;
    ImageColorSpace colorSpace_ = ImageColorSpace::RGB;
    std::vector<uint8_t> png_;     // encoded bytes, decoded on demand
    std::vector<uint8_t> pixels_;  // or pixels given directly
};

// A rectangle of texels, rows counted from the top of the picture.
struct TexelRect {
    uint32_t x = 0, y = 0, w = 0, h = 0;
};

// A texture worked out on the CPU, ready to upload.
struct TextureData {
    TexturePixelFormat format = 0;  // 0 for compressed data
    uint32_t pixelsWide = 0, pixelsHigh = 0;
    tv::Size contentSize;
    bool premultipliedAlpha = false;
    // PVRTC: the GL format (kGLCompressed*) and its bits per pixel; 0 for plain pixels.
    GLenum compressedFormat = 0;
    int bpp = 0;
    // The mip level the first entry of `levels` goes to.
    GLint firstLevel = 0;
    // Plain pixels: one level, packed in `format`. PVRTC: the levels' blocks, largest first.
    std::vector<std::vector<uint8_t>> levels;
    // The part of the content a whole-picture quad must cover: every texel that is not clear
    // (all zeros; one of colour but no alpha adds light to the screen under the premultiplied
    // blend), and one texel of gutter around them, so that linear sampling inside it is
    // unchanged. Empty means the whole content (also where trimming would save little, and
    // always for a format without alpha, whose every texel is opaque).
    TexelRect drawn;
};

class Texture2D : public tv::Ref {
public:
    // From pixels already in the format (rows top first, tightly packed); the caller keeps the
    // bytes. A format outside 1..5 raises InternalInconsistency with an empty reason.
    static tv::RefPtr<Texture2D> create(const void* data, TexturePixelFormat format, uint32_t pixelsWide,
                                        uint32_t pixelsHigh, tv::Size contentSize);
    // From an image; nullptr (and "Image is Null") when there is no image or its pixels cannot be
    // decoded. A padded size above 1024 fails the size assertion.
    static tv::RefPtr<Texture2D> create(const Image* image);
    // An A8 texture of the string drawn in the font into a box of the given size (points), word
    // wrapped, with the alignment (TextAlignment*). nullptr with one log line when the box or
    // the font size is beyond the texture limit.
    static tv::RefPtr<Texture2D> create(const std::string& text, tv::Size dimensions, int32_t alignment,
                                        const std::string& fontName, float fontSize);
    // The same in a box measured to fit the string, centred.
    static tv::RefPtr<Texture2D> create(const std::string& text, const std::string& fontName, float fontSize);
    // From PVRTC blocks of a square picture `length` pixels wide, uploaded at `level`. `byteCount`
    // is the size of the buffer; one that is shorter than the level needs gives nullptr.
    static tv::RefPtr<Texture2D> createWithPVRTCData(const void* data, size_t byteCount, int level, int bpp,
                                                     bool hasAlpha, uint32_t length);
    // From a PVR file with all its mip levels; nullptr when the reader refuses it.
    static tv::RefPtr<Texture2D> createWithPVRTCFile(const std::string& path);
    // Uploads worked-out data; nullptr with one log line when the GL refuses it.
    static tv::RefPtr<Texture2D> createWithTextureData(const TextureData& data);
    // Wraps a GL texture made (from `data`'s description) in a context of the same share group.
    static tv::RefPtr<Texture2D> createWithName(GLuint name, const TextureData& data);
    // A picture that is a region of a larger texture (`sheet`, held): `own` is the picture as a
    // texture of its own holds it (plain pixels in the sheet's format), and its content has its
    // top-left texel at (x, y) of the sheet. It draws like a texture of its own (drawAtPoint,
    // texture nodes); code that works out texture coordinates from pixelsWide/pixelsHigh alone
    // (atlases) or uses the GL texture whole (grids, framebuffers) makes it leave the sheet
    // first (leaveSheet). `own` is kept on the CPU for that: a region whose sampling is set
    // (setTexParameters) to other than the sheet's leaves the sheet too, since GL keeps sampling
    // per texture and the sheet's is its sheet-mates' too.
    // nullptr, with `own` left as it was, when the sheet is itself a region or `own` does not
    // match it.
    static tv::RefPtr<Texture2D> createRegion(Texture2D* sheet, uint32_t x, uint32_t y, TextureData&& own);

    // The CPU halves of the constructors above (no GL). They fail the way the constructors do;
    // false means nothing to make.
    static bool prepareImage(const Image* image, TextureData* out);
    static bool prepareText(const std::string& text, tv::Size dimensions, int32_t alignment,
                            const std::string& fontName, float fontSize, TextureData* out);
    // The size of the string on one line per line break, in the font (points).
    static tv::Size measureText(const std::string& text, const std::string& fontName, float fontSize);
    // Uploads `data` into a new GL texture with the anti-alias parameters, decoding PVRTC on the
    // CPU where the driver lacks it; returns the name, or 0 with one log line.
    static GLuint uploadTextureData(const TextureData& data);

    ~Texture2D() override;

    GLuint name() const { return name_; }
    tv::Size contentSize() const { return size_; }
    uint32_t pixelsWide() const { return width_; }
    uint32_t pixelsHigh() const { return height_; }
    TexturePixelFormat pixelFormat() const { return format_; }
    // The content spans s from originS to originS + maxS and t from originT to originT + maxT
    // (t 0 is the top row); the origin is 0 except for a region of a sheet.
    float maxS() const { return maxS_; }
    float maxT() const { return maxT_; }
    float originS() const { return originS_; }
    float originT() const { return originT_; }
    // See TextureData::drawn: empty when the whole content is drawn.
    TexelRect drawnRect() const { return drawn_; }
    // The texture whose GL name this region uses; null for a texture of its own.
    Texture2D* sheet() const { return sheet_.get(); }
    bool hasPremultipliedAlpha() const { return hasPremultipliedAlpha_; }
    std::string description() const;

    // Drawing: binds the texture and draws a triangle strip. The caller has enabled the vertex
    // and texture-coordinate arrays and 2D texturing; no colour or blend is set here.
    // The quad has the content size with its lower-left corner at the point.
    void drawAtPoint(tv::Point point) const;
    void drawInRect(tv::Rect rect) const;

    // Sets how this picture is sampled, and nothing else: a region of a sheet whose sampling
    // differs from the sheet's first becomes a texture of its own (same object: its name,
    // pixel size and coordinates change, its content and drawn rect do not). Set on a sheet
    // itself, the sampling holds for every region still on it. A GL context must be current.
    void setTexParameters(const tvTexParams& params);
    void setAntiAliasTexParameters();
    void setAliasTexParameters();

    // Makes a region of a sheet a texture of its own, made from its picture and sampled as the
    // sheet samples now: the same object, whose name, pixel size and coordinates change (its
    // content and drawn rect do not). For code that needs the picture's own GL texture: texture
    // coordinates from pixelsWide/pixelsHigh alone, a framebuffer drawn into. True when the
    // texture is its own (at once for one that was); false, still a region, with one log line
    // when the GL refuses the new texture. A GL context must be current.
    bool leaveSheet();

    static void setDefaultAlphaPixelFormat(TexturePixelFormat format);
    static TexturePixelFormat defaultAlphaPixelFormat();

private:
    Texture2D() = default;
    void adopt(GLuint name, const TextureData& data);
    // Sets the sampling of name_ and records it.
    void applyTexParametersTo(const tvTexParams& params);

    GLuint name_ = 0;
    tv::Size size_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    TexturePixelFormat format_ = 0;
    float maxS_ = 0;
    float maxT_ = 0;
    float originS_ = 0;
    float originT_ = 0;
    TexelRect drawn_;
    bool hasPremultipliedAlpha_ = false;
    // The sampling set on name_ (a region samples as its sheet does); every texture is made
    // with the anti-alias parameters.
    tvTexParams params_{GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    tv::RefPtr<Texture2D> sheet_;
    // A region's picture as a texture of its own would hold it.
    std::unique_ptr<TextureData> own_;
};

// Whether texels of the format keep an alpha of their own (RGB565 does not: every texel is opaque).
inline constexpr bool pixelFormatHasAlpha(TexturePixelFormat f) {
    return f == TexturePixelFormatRGBA8888 || f == TexturePixelFormatA8 || f == TexturePixelFormatRGBA4444 ||
           f == TexturePixelFormatRGB5A1;
}

// Each dimension kept if it is 1 or a power of two, else raised to the next power of two.
uint32_t texturePowerOfTwo(uint32_t v);
// Whether a picture of this size, padded to powers of two, fits the largest texture.
bool fitsInTexture(uint32_t width, uint32_t height);
