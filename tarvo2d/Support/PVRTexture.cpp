/*
 * Turns PVR data into a GL texture in two stages. unpackPVRData checks the header and copies each
 * mip level into imageData_ without touching GL. createGLTexture later binds a fresh name and
 * passes the levels to uploadPVRTCLevels, which halves the size per level and stops at the first
 * GL error. Each level goes up compressed when the context has the PVRTC extension, otherwise
 * decoded on the CPU to RGBA. The destructor deletes the name unless retainName_ is set.
 */
#include "PVRTexture.h"

#include <algorithm>
#include <cstring>

#include "Log.h"
#include "PVRTCDecoder.h"
#include "RegularFile.h"
#include "Texture2D.h"

namespace {
constexpr uint32_t kPVRTypePVRTC2 = 0x18;
constexpr uint32_t kPVRTypePVRTC4 = 0x19;
// Larger than any GL ES 1 implementation takes; keeps the decode buffer bounded by the file.
constexpr uint32_t kMaxPVRSide = 4096;

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }
}  // namespace

bool glHasPVRTC() { return platform::hasGLExtension("GL_IMG_texture_compression_pvrtc"); }

GLenum uploadPVRTCLevel(GLint level, GLenum internalFormat, int bpp, uint32_t w, uint32_t h, const uint8_t* data,
                        size_t size) {
    size_t need = tv::pvrtcLevelSize(w, h, bpp);
    // need is 0 only for a bpp other than 2 or 4.
    if (need == 0 || size < need) return GL_INVALID_VALUE;
    // Drains errors left by earlier GL calls, so the glGetError after the upload reports only this
    // level.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (glHasPVRTC()) {
        glCompressedTexImage2D(GL_TEXTURE_2D, level, internalFormat, static_cast<GLsizei>(w),
                               static_cast<GLsizei>(h), 0, static_cast<GLsizei>(need), data);
        return glGetError();
    }
    // Four bytes per pixel: a 256 x 256 level takes 262144 bytes here.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    if (!tv::decodePVRTC(data, size, w, h, bpp, rgba.data())) return GL_INVALID_VALUE;
    // The caller's unpack alignment is saved and restored, so the change to 1 does not reach later
    // uploads.
    GLint previous = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, previous);
    return glGetError();
}

GLenum uploadPVRTCLevels(GLint firstLevel, GLenum internalFormat, int bpp, uint32_t w, uint32_t h,
                         const std::vector<std::vector<uint8_t>>& levels) {
    for (size_t i = 0; i < levels.size(); ++i) {
        const auto& lv = levels[i];
        const GLint level = firstLevel + static_cast<GLint>(i);
        const GLenum err = uploadPVRTCLevel(level, internalFormat, bpp, w, h, lv.data(), lv.size());
        if (err != GL_NO_ERROR) {
            tv::log("Error uploading compressed texture level: %d. glError: 0x%04X", level, err);
            return err;
        }
        // Next level's size, each side at least 1: 8 x 2 goes to 4 x 1, 2 x 1, then 1 x 1.
        w = std::max<uint32_t>(1, w / 2);
        h = std::max<uint32_t>(1, h / 2);
    }
    return GL_NO_ERROR;
}

PVRTexture::PVRTexture() : internalFormat_(kGLCompressedRGBAPVRTC4) { imageData_.reserve(10); }

PVRTexture::~PVRTexture() {
    if (name_ && !retainName_) glDeleteTextures(1, &name_);
}

int PVRTexture::bitsPerPixel() const {
    // Any format other than the two 2 bpp constants counts as 4 bpp.
    return internalFormat_ == kGLCompressedRGBAPVRTC2 || internalFormat_ == kGLCompressedRGBPVRTC2 ? 2 : 4;
}

tv::RefPtr<PVRTexture> PVRTexture::createUnpacked(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (platform::readRegularFile(path, kMaxImageFileBytes, &bytes) != platform::FileRead::Ok) {
        tv::log("PVRTexture: %s: cannot be read", path.c_str());
        return nullptr;
    }
    return createUnpacked(bytes.data(), bytes.size(), path.c_str());
}

tv::RefPtr<PVRTexture> PVRTexture::createUnpacked(const uint8_t* data, size_t size, const char* source) {
    tv::RefPtr<PVRTexture> t(new PVRTexture());
    if (!t->unpackPVRData(data, size, source)) return nullptr;
    return t;
}

tv::RefPtr<PVRTexture> PVRTexture::createWithContentsOfFile(const std::string& path) {
    tv::RefPtr<PVRTexture> t = createUnpacked(path);
    if (!t || !t->createGLTexture()) return nullptr;
    return t;
}

tv::RefPtr<PVRTexture> PVRTexture::createWithContentsOfURL(const std::string& url) {
    static const std::string kScheme = "file://";
    // compare also gives nonzero for URLs shorter than the scheme, so those are refused too.
    if (url.compare(0, kScheme.size(), kScheme) != 0) return nullptr;
    return createWithContentsOfFile(url.substr(kScheme.size()));
}

bool PVRTexture::unpackPVRData(const uint8_t* data, size_t size, const char* source) {
    auto refuse = [source](const char* why) {
        tv::log("PVRTexture: %s: %s", source ? source : "PVR data", why);
        return false;
    };
    // At least 52 bytes covers every fixed-offset read below, the farthest being the tag at 44 to
    // 47.
    if (!data || size < kHeaderSize) return refuse("shorter than its header");
    if (std::memcmp(data + 44, "PVR!", 4) != 0) return refuse("not a PVR file (bad tag)");
    uint32_t type = le32(data + 16) & 0xFF;
    if (type != kPVRTypePVRTC2 && type != kPVRTypePVRTC4) return refuse("unsupported pixel type");
    uint32_t height = le32(data + 4), width = le32(data + 8), dataLength = le32(data + 20);
    if (!isPowerOfTwo(width) || !isPowerOfTwo(height) || width > kMaxPVRSide || height > kMaxPVRSide) {
        return refuse("dimensions are not powers of two within 4096");
    }
    if (dataLength == 0) return refuse("no level data");
    // Compared with the bytes after the header, which cannot wrap after the size check above.
    if (dataLength > size - kHeaderSize) return refuse("data length runs past the end of the file");

    const int bpp = type == kPVRTypePVRTC4 ? 4 : 2;
    std::vector<std::vector<uint8_t>> levels;
    size_t taken = 0;
    uint32_t w = width, h = height;
    bool lastLevelDone = false;
    // Example: 4 x 4 at 4 bpp gives levels 4 x 4, 2 x 2 and 1 x 1, each raised to 2 x 2 blocks, so
    // 32 bytes each and 96 in all.
    while (taken < dataLength) {
        if (lastLevelDone) return refuse("more data than its mip levels");
        size_t levelSize = tv::pvrtcLevelSize(w, h, bpp);
        // A data length that ends partway through a level is refused, not cut short.
        if (levelSize > dataLength - taken) return refuse("a level runs past the data length");
        const uint8_t* p = data + kHeaderSize + taken;
        levels.emplace_back(p, p + levelSize);
        taken += levelSize;
        // Set before halving, so the loop may end after the 1 x 1 level and only bytes left beyond
        // it reach the refusal above.
        lastLevelDone = (w == 1 && h == 1);
        w = std::max<uint32_t>(1, w / 2);
        h = std::max<uint32_t>(1, h / 2);
    }
    // Members change only here, after every check has passed, so refused data leave the object as
    // it was.
    imageData_ = std::move(levels);
    internalFormat_ = bpp == 4 ? kGLCompressedRGBAPVRTC4 : kGLCompressedRGBAPVRTC2;
    width_ = width;
    height_ = height;
    hasAlpha_ = le32(data + 40) != 0;
    return true;
}

bool PVRTexture::createGLTexture() {
    // With no levels left (already uploaded or never unpacked), success means a texture name
    // already exists.
    if (imageData_.empty()) return name_ != 0;
    if (name_) glDeleteTextures(1, &name_);
    name_ = 0;
    glGenTextures(1, &name_);
    glBindTexture(GL_TEXTURE_2D, name_);
    // On failure the levels stay in imageData_ and name_ keeps the partly filled texture, which
    // the destructor still deletes.
    if (uploadPVRTCLevels(0, internalFormat_, bitsPerPixel(), width_, height_, imageData_) != GL_NO_ERROR) return false;
    // Frees the CPU copy; a later call then takes the early return above.
    imageData_.clear();
    return true;
}
