#include "SystemSound.h"

#include <SDL_mixer.h>

#include <mutex>
#include <unordered_map>

#include "AudioOutput.h"

namespace platform {
namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_map<SystemSoundID, Mix_Chunk*> chunks;
    SystemSoundID nextID = 1;
};

Registry& registry() {
    static Registry* r = new Registry;  // lives as long as the process, like the sounds
    return *r;
}

constexpr int32_t kNoOutput = -1;
constexpr int32_t kUnreadable = -2;

}  // namespace

int32_t createSystemSound(const std::string& path, SystemSoundID* id) {
    *id = 0;
    if (!openAudioOutput()) return kNoOutput;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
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
    if (it == r.chunks.end()) return;
    // With every channel busy the effect is dropped, as a phone drops a sound it cannot mix.
    Mix_PlayChannel(-1, it->second, 0);
}

void disposeSystemSound(SystemSoundID id) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.chunks.find(id);
    if (it == r.chunks.end()) return;
    Mix_FreeChunk(it->second);  // halts any channel still playing it
    r.chunks.erase(it);
}

}  // namespace platform
