#pragma once
// System sounds: short effects made from WAV files, each known by an ID, played to the end
// without waiting; several may play at once. They are mixed over the music by EffectMixer's
// voices: at most three copies of one sound at once (another request restarts the oldest
// copy), and a limiter that keeps music and effects together from clipping.
#include <cstddef>
#include <cstdint>
#include <functional>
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

// Voices playing now: all of them, or the copies of one sound.
int playingSystemSounds();
int playingCopiesOfSystemSound(SystemSoundID id);
// Plays started since the process began, restarts of a copy included.
uint64_t systemSoundStarts();
// Silences every system sound (the sounds stay created).
void stopAllSystemSounds();

// Test support: receives each block of the final output (music and effects, interleaved 16-bit
// samples) on the audio thread, opening the output when it is not open yet; an empty function
// stops it.
using SystemSoundOutputTap = std::function<void(const int16_t* samples, size_t count)>;
void setSystemSoundOutputTapForTesting(SystemSoundOutputTap tap);

}  // namespace platform
