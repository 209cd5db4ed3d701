/*
 * Opens the SDL audio device once per process at 44100 Hz, 16-bit native-endian stereo with no
 * mixer channels, checks the format the open device reports, and finds sound files among the
 * resources. sixteenBitOutput only answers true after openAudioOutput has succeeded.
 */
#include "AudioOutput.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include "Log.h"
#include "Paths.h"

namespace platform {

bool openAudioOutput() {
    static std::once_flag once;
    static bool opened = false;
    // call_once runs this once, so a failed open is never retried: later calls return the stored
    // false.
    std::call_once(once, [] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            tv::log("Audio: no audio output (%s); sounds are off", SDL_GetError());
            return;
        }
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, kAudioOutputBlockFrames) != 0) {
            tv::log("Audio: no audio output (%s); sounds are off", Mix_GetError());
            // Undoes the subsystem start, so a failed open leaves SDL audio as it was.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        // No mixer channels: the effects have voices of their own (SystemSound), mixed in 32
        // bits after the music so that overlapping explosions do not clip.
        Mix_AllocateChannels(0);
        opened = true;
    });
    return opened;
}

bool sixteenBitOutput(int* rate, int* channels, const char* what) {
    Uint16 format = 0;
    // Mix_QuerySpec answers 0 when no device is open, and the device may report a format other
    // than the one asked for.
    if (!Mix_QuerySpec(rate, &format, channels) || format != AUDIO_S16SYS || *channels < 1) {
        tv::log("Audio: the output is not in 16-bit samples; %s %s off", what,
                std::string_view(what).ends_with('s') ? "are" : "is");
        return false;
    }
    return true;
}

std::optional<std::string> existingResourcePath(const std::string& name, const std::string& ext) {
    auto path = resourcePath(name + "." + ext);
    if (!path) return std::nullopt;
    std::error_code ec;
    // The error_code overload turns an unreadable path into nullopt instead of an exception.
    if (!std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
    return path;
}

}  // namespace platform
