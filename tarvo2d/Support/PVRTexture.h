#pragma once
// PVRTexture: reads a PVR texture file (PVRTC 2 or 4 bits per pixel with all its mip levels) into
// a GL texture.
//
// File: a 52-byte header of little-endian 32-bit fields (height at 4, width at 8, flags at 16
// whose low byte is the pixel type 0x18 = 2 bpp or 0x19 = 4 bpp, data length at 20, alpha mask at
// 40, the tag "PVR!" at 44), then the levels, largest first, packed without gaps. Every field and
// level is checked against the file's real size: a short, corrupt or unknown file gives no
// texture and one log line.
#include <cstdint>
#include <string>
#include <vector>

#include "GLES.h"
#include "Ref.h"

class PVRTexture : public tv::Ref {
public:
    static constexpr size_t kHeaderSize = 52;

    // nullptr when the file cannot be read, is refused, or a level cannot be uploaded.
    static tv::RefPtr<PVRTexture> createWithContentsOfFile(const std::string& path);
    // A "file://" URL is read through its path; any other URL gives nullptr.
    static tv::RefPtr<PVRTexture> createWithContentsOfURL(const std::string& url);
    // Only the unpacking, without GL (any thread); nullptr when refused.
    static tv::RefPtr<PVRTexture> createUnpacked(const std::string& path);
    static tv::RefPtr<PVRTexture> createUnpacked(const uint8_t* data, size_t size, const char* source = "PVR data");

    ~PVRTexture() override;

    // Checks the header and cuts the levels into imageData; false (with one log line naming
    // `source`) when the data are refused. Reads nothing beyond `size` bytes.
    bool unpackPVRData(const uint8_t* data, size_t size, const char* source = "PVR data");
    // Uploads the levels into a new GL texture and empties the level list.
    bool createGLTexture();

    GLuint name() const { return name_; }
    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    GLenum internalFormat() const { return internalFormat_; }
    bool hasAlpha() const { return hasAlpha_; }
    bool retainName() const { return retainName_; }
    void setRetainName(bool on) { retainName_ = on; }
    const std::vector<std::vector<uint8_t>>& imageData() const { return imageData_; }
    // Bits per pixel of the internal format (2 or 4).
    int bitsPerPixel() const;

private:
    PVRTexture();
    std::vector<std::vector<uint8_t>> imageData_;
    GLuint name_ = 0;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    GLenum internalFormat_;
    bool hasAlpha_ = false;
    bool retainName_ = false;
};

// Uploads one PVRTC level of w x h pixels to the bound texture: compressed where the driver has
// GL_IMG_texture_compression_pvrtc, else decoded on the CPU to RGBA8888. Returns the GL error
// (GL_INVALID_VALUE when the data are too short or cannot be decoded).
GLenum uploadPVRTCLevel(GLint level, GLenum internalFormat, int bpp, uint32_t w, uint32_t h, const uint8_t* data,
                        size_t size);
// Uploads a mip chain, largest first, the first entry to `firstLevel` and each next one at half
// the size; stops at the first level the GL refuses, with one log line, and returns its error.
GLenum uploadPVRTCLevels(GLint firstLevel, GLenum internalFormat, int bpp, uint32_t w, uint32_t h,
                         const std::vector<std::vector<uint8_t>>& levels);

// Whether the current context samples PVRTC itself.
bool glHasPVRTC();
