#pragma once
// The music manager: plays one background track at a time, from tracks registered by key,
// through the platform's music player, and nothing while the music switch is off. It also
// opens an OpenAL device with a context and 32 sources when created, and keeps a second
// effect path (a WAV file loaded into an OpenAL buffer, played on a free source). Music does
// not need OpenAL: without a device the manager still plays tracks.
#include <AL/al.h>
#include <AL/alc.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AudioFile.h"
#include "AudioPlayer.h"
#include "Types.h"

class SingletonSoundManager {
public:
    static constexpr int kSourceCount = 32;

    // The one instance, created and initialised on the first call; never freed. It stays the
    // shared instance even when OpenAL could not be opened, and after shutdownSoundManager()
    // (it is then finished and every call does nothing).
    static SingletonSoundManager* sharedSoundManager();
    // Allocates and records the instance when there is none; nothing when there is one.
    static SingletonSoundManager* alloc();
    // Sets up the libraries and the volume, then OpenAL; nothing when OpenAL fails to open.
    SingletonSoundManager* init();

    // Opens the default device, makes a context on it current and generates the sources.
    bool initOpenAL();

    // Records the resource "<fileName>.<fileExt>" under key; a file that is not among the
    // resources leaves the key unregistered.
    void loadBackgroundMusicWithKey(const std::string& key, const std::string& fileName,
                                    const std::string& fileExt);
    // Starts the track of key, repeated timesToRepeat times taken as a signed number (-1 loops
    // until stopped). The previous player is let go.
    void playMusicWithKey(const std::string& key, uint32_t timesToRepeat);
    void stopPlayingMusic();
    void setBackgroundMusicVolume(float volume);

    // OpenAL effect path.
    void loadSoundWithKey(const std::string& key, const std::string& fileName,
                          const std::string& fileExt, int frequency);
    std::unique_ptr<platform::AudioFile> openAudioFile(const std::string& path);
    uint32_t audioFileSize(const platform::AudioFile* file);
    // The source playing the sound, or 0 when the key is not loaded or it could not play.
    ALuint playSoundWithKey(const std::string& key, float gain, float pitch, tv::Point location,
                            bool shouldLoop);
    // A source to play on: the first one not playing, else the first that is not looping
    // (stopped), else the first (stopped); 0 when there are no sources.
    ALuint nextAvailableSource();
    void stopSoundWithKey(const std::string& key);

    // Releases the sources, buffers, libraries, player, context and device; the manager is
    // finished for the rest of the process.
    void shutdownSoundManager();

    ALCdevice* device() const { return device_; }
    ALCcontext* context() const { return context_; }
    const std::vector<ALuint>& soundSources() const { return soundSources_; }
    const std::map<std::string, ALuint>& soundLibrary() const { return soundLibrary_; }
    const std::map<std::string, std::string>& musicLibrary() const { return musicLibrary_; }
    platform::AudioPlayer* backgroundMusicPlayer() const { return backgroundMusicPlayer_.get(); }
    float backgroundMusicVolume() const { return backgroundMusicVolume_; }
    bool isFinished() const { return finished_; }

    ~SingletonSoundManager();
    SingletonSoundManager(const SingletonSoundManager&) = delete;
    SingletonSoundManager& operator=(const SingletonSoundManager&) = delete;

    // Test support. The opener stands in for opening the default device: it returns a device
    // (or nothing) and the attributes its context needs. An empty opener restores the default.
    struct OpenedDevice {
        ALCdevice* device = nullptr;
        std::vector<ALCint> contextAttributes;
    };
    static void setDeviceOpenerForTesting(std::function<OpenedDevice()> opener);
    // Tears down and forgets the instance; the next call makes a new one.
    static void resetForTesting();

private:
    SingletonSoundManager() = default;
    void teardown();

    ALCcontext* context_ = nullptr;
    ALCdevice* device_ = nullptr;
    std::vector<ALuint> soundSources_;
    std::map<std::string, ALuint> soundLibrary_;
    std::map<std::string, std::string> musicLibrary_;
    std::unique_ptr<platform::AudioPlayer> backgroundMusicPlayer_;
    float backgroundMusicVolume_ = 0.0f;
    bool finished_ = false;
    std::recursive_mutex instanceMutex_;
};
