#pragma once
// The shared audio output that system sounds and the music player mix into (SDL2_mixer), and
// the look-up of sound files among the resources.
#include <optional>
#include <string>

namespace platform {

// The frames of one block of the output, as it is opened; the audio thread mixes a block at a
// time.
inline constexpr int kAudioOutputBlockFrames = 1024;

// Opens the output on first use and keeps it open for the process. Returns false when no
// output could be opened (logged once); sounds then play nothing.
bool openAudioOutput();

// The open output's frames a second and channels, when its samples are 16-bit (the form both of
// our mixers write). Otherwise logs that `what` is off ("music", "sound effects") and returns false.
bool sixteenBitOutput(int* rate, int* channels, const char* what);

// The path of the resource "<name>.<ext>" when it is a regular file under the resource root.
std::optional<std::string> existingResourcePath(const std::string& name, const std::string& ext);

}  // namespace platform
