#pragma once
// A check of a WAV file's own sizes against the file's real length, made before any sound
// library reads it: a library takes the sizes in the header on trust and allocates what they
// claim, so a small file that claims a 4 GB data chunk would ask for 4 GB.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Whether the bytes form a RIFF WAVE file whose RIFF size and every chunk size stay within the
// bytes there are, with a "fmt " chunk of at least 16 bytes and a "data" chunk. On refusal *why
// says what is wrong.
bool checkWavBytes(const uint8_t* data, size_t size, std::string* why);
// The same for a file, reading only the chunk headers; a file that cannot be read is refused.
bool checkWavFile(const std::string& path, std::string* why);
// Reads the whole file into *bytes and checks those very bytes, for a loader that then takes
// them from memory: the file is read once, and what is loaded is what was checked. False (with
// *why) when the file cannot be read or is refused.
bool readWavFile(const std::string& path, std::string* bytes, std::string* why);

}  // namespace platform
