#pragma once
// The sound-effect manager: plays short effects as system sounds, found by name among the
// resources, each created once and then cached for the process. Plays nothing while the
// effects switch of the options store is off.
#include <map>
#include <string>

#include "SystemSound.h"

class SoundManager {
public:
    // The one instance, created on the first call; never freed.
    static SoundManager* sharedSoundManager();

    // Plays the resource "<name>.<type>". A missing resource is logged and plays nothing.
    void playSystemSound(const std::string& name, const std::string& type);

    // A new system sound for the resource, bypassing the cache and the switch; 0 when the
    // resource is missing or unreadable.
    static platform::SystemSoundID makeSystemSound(const std::string& name, const std::string& type);

    // Sound name -> cached system sound.
    const std::map<std::string, platform::SystemSoundID>& soundIDDic() const { return soundIDDic_; }
    void setSoundIDDic(std::map<std::string, platform::SystemSoundID> dic) { soundIDDic_ = std::move(dic); }

    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Test support: disposes of the instance and its sounds; the next call makes a new one.
    static void resetForTesting();

private:
    SoundManager() = default;

    std::map<std::string, platform::SystemSoundID> soundIDDic_;
};
