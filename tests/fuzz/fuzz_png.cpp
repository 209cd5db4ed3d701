// PNG bytes through the image reader and the conversion into texture pixels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Exception.h"
#include "Log.h"
#include "Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (tv::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    tv::RefPtr<Image> image = Image::createWithData(std::vector<uint8_t>(data, data + size));
    if (!image) return 0;
    TextureData texture;
    try {
        Texture2D::prepareImage(image.get(), &texture);
    } catch (const tv::Exception&) {
        // A picture larger than a texture fails its size check: expected for forged headers.
    }
    return 0;
}
