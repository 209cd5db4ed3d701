#include "SystemSound.h"

#include <SDL_mixer.h>

#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "AudioOutput.h"
#include "EffectMixer.h"
#include "Log.h"
#include "WavCheck.h"

namespace platform {
namespace {

// The sounds and the voices that play them. The audio thread mixes under the same lock; no
// mixer call that takes the audio device's own lock is made while it is held.
struct Registry {
    std::mutex mutex;
    std::unordered_map<SystemSoundID, Mix_Chunk*> chunks;
    SystemSoundID nextID = 1;
    std::unique_ptr<EffectMixer> mixer;  // none until the output is open in 16-bit samples
    SystemSoundOutputTap tap;
};

Registry& registry() {
    static Registry* r = new Registry;  // lives as long as the process, like the sounds
    return *r;
}

constexpr int32_t kNoOutput = -1;
constexpr int32_t kUnreadable = -2;

// Runs on the audio thread after the music has been mixed into the stream.
void mixEffects(void* data, Uint8* stream, int len) {
    Registry& r = *static_cast<Registry*>(data);
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.mixer) return;
    auto* samples = reinterpret_cast<int16_t*>(stream);
    const size_t count = static_cast<size_t>(len) / sizeof(int16_t);
    r.mixer->mix(samples, count / static_cast<size_t>(r.mixer->channels()));
    if (r.tap) r.tap(samples, count);
}

// The effects are mixed by the voices of EffectMixer rather than by the mixer's channels, which
// add up in 16 bits and clip as soon as a few loud effects overlap.
void startEffectMix() {
    static std::once_flag once;
    std::call_once(once, [] {
        int rate = 0, channels = 0;
        if (!sixteenBitOutput(&rate, &channels, "sound effects")) return;
        Registry& r = registry();
        {
            std::lock_guard<std::mutex> lock(r.mutex);
            // Made whole here, before the audio thread calls it.
            r.mixer = std::make_unique<EffectMixer>(channels, rate, kAudioOutputBlockFrames);
        }
        Mix_SetPostMix(mixEffects, &r);
    });
}

}  // namespace

int32_t createSystemSound(const std::string& path, SystemSoundID* id) {
    *id = 0;
    if (!openAudioOutput()) return kNoOutput;
    startEffectMix();
    // The mixer allocates what a WAV header claims and takes other formats by their magic:
    // only a WAV whose sizes hold reaches it.
    std::string why, bytes;
    if (!readWavFile(path, &bytes, &why)) {
        tv::log("Audio: %s is refused (%s); it plays as silence", path.c_str(), why.c_str());
        return kUnreadable;
    }
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return kUnreadable;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, /*freesrc=*/1) : nullptr;
    if (!chunk) return kUnreadable;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    SystemSoundID newID = r.nextID++;
    if (r.nextID == 0) r.nextID = 1;  // 0 stays the ID of nothing
    r.chunks[newID] = chunk;
    *id = newID;
    return 0;
}

void playSystemSound(SystemSoundID id) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.chunks.find(id);
    if (it == r.chunks.end() || !r.mixer) return;
    // Chunks are loaded in the output's format: interleaved 16-bit samples.
    const size_t frames = it->second->alen / (sizeof(int16_t) * static_cast<size_t>(r.mixer->channels()));
    // With every voice busy with other sounds the effect is dropped, as a phone drops a sound it
    // cannot mix.
    r.mixer->play(id, reinterpret_cast<const int16_t*>(it->second->abuf), frames);
}

void disposeSystemSound(SystemSoundID id) {
    Registry& r = registry();
    Mix_Chunk* chunk = nullptr;
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.chunks.find(id);
        if (it == r.chunks.end()) return;
        chunk = it->second;
        r.chunks.erase(it);
        if (r.mixer) r.mixer->stop(id);
    }
    Mix_FreeChunk(chunk);  // no voice plays it any more
}

int playingSystemSounds() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.mixer ? r.mixer->voicesInUse() : 0;
}

int playingCopiesOfSystemSound(SystemSoundID id) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.mixer ? r.mixer->voicesOf(id) : 0;
}

uint64_t systemSoundStarts() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.mixer ? r.mixer->starts() : 0;
}

void stopAllSystemSounds() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (r.mixer) r.mixer->stopAll();
}

void setSystemSoundOutputTapForTesting(SystemSoundOutputTap tap) {
    // The tap sees the output also before any effect was made (music only).
    if (tap && openAudioOutput()) startEffectMix();
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.tap = std::move(tap);
}

}  // namespace platform
