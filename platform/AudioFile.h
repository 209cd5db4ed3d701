#pragma once
// Audio files read into memory: a WAV file's sample format and its audio data bytes, and the
// conversion of such data to the signed 16-bit mono samples a sound buffer is filled with.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct AudioFormat {
    int sampleRate = 0;
    int channels = 0;
    uint16_t sampleFormat = 0;  // SDL audio format code (bit size, signedness, endianness)
};

class AudioFile {
public:
    // Decodes the WAV file at path; nothing when it is missing or not a WAV file we can read.
    static std::unique_ptr<AudioFile> open(const std::string& path);
    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    const AudioFormat& format() const { return format_; }
    // The byte count of the audio data, as it is stored in the file's format.
    uint64_t dataByteCount() const { return length_; }
    // Copies count bytes of audio data from offset; false when they are not all there.
    bool readBytes(uint64_t offset, uint64_t count, void* out) const;

private:
    AudioFile() = default;
    AudioFormat format_;
    uint8_t* data_ = nullptr;
    uint32_t length_ = 0;
};

// Converts audio data of the given format to signed 16-bit native-endian mono samples at
// sampleRate (channels averaged, resampled linearly). Nothing when the format or the rate
// is unusable; empty when there is no data.
std::optional<std::vector<int16_t>> convertToMono16(const void* data, uint64_t bytes,
                                                    const AudioFormat& from, int sampleRate);

}  // namespace platform
