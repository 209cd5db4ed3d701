// WAV file bytes through the sound file reader (the size check, then the loader) and the
// conversion into mono samples, as the effect path plays them.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "AudioFile.h"
#include "WavCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader takes a path: one in-memory file, rewritten for every input.
    static const int fd = memfd_create("fuzz_wav", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
    for (size_t done = 0; done < size;) {
        ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<size_t>(n);
    }
    // The file check and the in-memory check must agree.
    if (platform::checkWavFile(path, nullptr) != platform::checkWavBytes(data, size, nullptr)) std::abort();

    auto file = platform::AudioFile::open(path);
    if (!file) return 0;
    const uint64_t bytes = file->dataByteCount();
    if (bytes > (1u << 20)) return 0;
    std::string samples(static_cast<size_t>(bytes), '\0');
    if (!file->readBytes(0, bytes, samples.data())) std::abort();
    platform::convertToMono16(samples.data(), bytes, file->format(), 22050);
    return 0;
}
