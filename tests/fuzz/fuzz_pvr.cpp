// PVR file bytes through the reader, and each level it accepts through the PVRTC decoder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Log.h"
#include "PVRTCDecoder.h"
#include "PVRTexture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (tv::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    // An exact-size copy, so any read past the file's bytes is caught.
    std::vector<uint8_t> bytes(data, data + size);
    tv::RefPtr<PVRTexture> pvr = PVRTexture::createUnpacked(bytes.data(), bytes.size());
    if (!pvr) return 0;
    uint32_t w = pvr->width(), h = pvr->height();
    for (const auto& level : pvr->imageData()) {
        if (static_cast<uint64_t>(w) * h <= (1u << 16)) {
            std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
            tv::decodePVRTC(level.data(), level.size(), w, h, pvr->bitsPerPixel(), rgba.data());
        }
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    return 0;
}
