#include "SoundManager.h"

#include <mutex>

#include "AudioOutput.h"
#include "Log.h"
#include "UserOptions.h"

namespace {

std::mutex& classMutex() {
    static std::mutex m;
    return m;
}
SoundManager*& sharedStorage() {
    static SoundManager* instance = nullptr;
    return instance;
}

}  // namespace

SoundManager* SoundManager::sharedSoundManager() {
    std::lock_guard<std::mutex> lock(classMutex());
    if (!sharedStorage()) sharedStorage() = new SoundManager();
    return sharedStorage();
}

void SoundManager::resetForTesting() {
    std::lock_guard<std::mutex> lock(classMutex());
    delete sharedStorage();
    sharedStorage() = nullptr;
}

SoundManager::~SoundManager() {
    for (const auto& [name, id] : soundIDDic_) platform::disposeSystemSound(id);
}

void SoundManager::playSystemSound(const std::string& name, const std::string& type) {
    if (!UserOptions::getInstance()->GetSound()) return;

    platform::SystemSoundID soundID = 0;
    auto it = soundIDDic_.find(name);
    if (it != soundIDDic_.end()) {
        soundID = it->second;
    } else {
        auto path = platform::existingResourcePath(name, type);
        if (!path) {
            // Nothing is cached, so a resource that turns up later still plays.
            std::string reason = "no resource named '" + name + "." + type + "'";
            tv::log("Exception from playSystemSound: %s for '%s'", reason.c_str(), type.c_str());
            return;
        }
        // A file that cannot be made into a sound is cached as the silent ID 0: it is tried
        // once, not at every play, and never plays garbage.
        platform::createSystemSound(*path, &soundID);
        soundIDDic_[name] = soundID;
    }
    platform::playSystemSound(soundID);
}

platform::SystemSoundID SoundManager::makeSystemSound(const std::string& name, const std::string& type) {
    platform::SystemSoundID soundID = 0;
    if (auto path = platform::existingResourcePath(name, type))
        platform::createSystemSound(*path, &soundID);
    return soundID;
}
