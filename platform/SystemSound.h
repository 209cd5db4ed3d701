#pragma once
// System sounds: short effects made from WAV files, each known by an ID, played to the end
// without waiting; several may play at once.
#include <cstdint>
#include <string>

namespace platform {

using SystemSoundID = uint32_t;

// Creates a system sound from a WAV file. Returns 0 and sets *id on success; on failure returns
// a non-zero status and sets *id to 0, the ID that plays nothing.
int32_t createSystemSound(const std::string& path, SystemSoundID* id);
// Starts the sound and returns at once. An unknown ID (or 0) plays nothing.
void playSystemSound(SystemSoundID id);
// Frees the sound, stopping it where it still plays.
void disposeSystemSound(SystemSoundID id);

}  // namespace platform
