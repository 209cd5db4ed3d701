/*
 * Plays short sounds through OpenAL and background music through a platform audio player, from one
 * shared instance made on first use. Initialisation opens a device and context and fills a pool of
 * sources. loadSoundWithKey turns files into OpenAL buffers by key, and playSoundWithKey binds a
 * buffer to a free source. Music keys map to file paths, and each play makes a fresh player.
 * Loading, playing and teardown take the instance's recursive mutex, and once teardown has run,
 * finished_ turns every load and play call into a no-op.
 */
#include "SingletonSoundManager.h"

#include "AudioOutput.h"
#include "Log.h"
#include "Paths.h"
#include "UserOptions.h"

namespace {

// Guards the shared pointer while it is created, allocated or deleted.
std::mutex& classMutex() {
    static std::mutex m;
    return m;
}
SingletonSoundManager*& sharedStorage() {
    static SingletonSoundManager* instance = nullptr;
    return instance;
}
// Empty unless a test installs one; while it is empty, initOpenAL opens the system's default
// device.
std::function<SingletonSoundManager::OpenedDevice()>& deviceOpener() {
    static std::function<SingletonSoundManager::OpenedDevice()> opener;
    return opener;
}

}  // namespace

SingletonSoundManager* SingletonSoundManager::sharedSoundManager() {
    std::lock_guard<std::mutex> lock(classMutex());
    if (!sharedStorage()) {
        auto* instance = new SingletonSoundManager();
        sharedStorage() = instance;
        // A failed init leaves the recorded instance in place: music works without OpenAL.
        instance->init();
    }
    return sharedStorage();
}

// Unlike sharedSoundManager, this does not call init, so no device is opened. It answers nullptr
// when an instance already exists.
SingletonSoundManager* SingletonSoundManager::alloc() {
    std::lock_guard<std::mutex> lock(classMutex());
    if (sharedStorage()) return nullptr;
    sharedStorage() = new SingletonSoundManager();
    return sharedStorage();
}

// Deleting runs the destructor, which tears down OpenAL before the next call makes a fresh
// instance.
void SingletonSoundManager::resetForTesting() {
    std::lock_guard<std::mutex> lock(classMutex());
    delete sharedStorage();
    sharedStorage() = nullptr;
}

void SingletonSoundManager::setDeviceOpenerForTesting(std::function<OpenedDevice()> opener) {
    deviceOpener() = std::move(opener);
}

// Returns nullptr when OpenAL cannot start. The object stays usable for music, while sound loads
// then fail for lack of a context.
SingletonSoundManager* SingletonSoundManager::init() {
    soundSources_.clear();
    soundLibrary_.clear();
    musicLibrary_.clear();
    backgroundMusicVolume_ = 1.0f;
    if (!initOpenAL()) return nullptr;
    return this;
}

bool SingletonSoundManager::initOpenAL() {
    OpenedDevice opened;
    if (deviceOpener()) {
        opened = deviceOpener()();
    } else {
        opened.device = alcOpenDevice(nullptr);
    }
    if (!opened.device) return false;
    device_ = opened.device;

    // A non-empty attribute list gets the zero terminator that alcCreateContext expects; an empty
    // one passes nullptr for the default attributes.
    std::vector<ALCint> attributes = opened.contextAttributes;
    if (!attributes.empty()) attributes.push_back(0);
    context_ = alcCreateContext(device_, attributes.empty() ? nullptr : attributes.data());
    if (!context_) {
        // Without a context every OpenAL call would act on nothing; carry on as if no device
        // had opened.
        alcCloseDevice(device_);
        device_ = nullptr;
        return false;
    }
    alcMakeContextCurrent(context_);

    // Clears any pending error so each check below reads only the error of the call just made.
    alGetError();
    // Stops at the first failure, so the pool can hold fewer than kSourceCount sources, or none.
    // nextAvailableSource then answers 0 and sounds stay silent.
    for (int i = 0; i < kSourceCount; ++i) {
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR || source == 0) break;  // the device has no more
        soundSources_.push_back(source);
    }
    return true;
}

void SingletonSoundManager::loadBackgroundMusicWithKey(const std::string& key, const std::string& fileName,
                                                       const std::string& fileExt) {
    std::lock_guard<std::recursive_mutex> lock(instanceMutex_);
    if (finished_) return;
    // A missing file also drops any earlier path under the key, so the key no longer plays.
    if (auto path = platform::existingResourcePath(fileName, fileExt)) {
        musicLibrary_[key] = *path;
    } else {
        tv::log("ERROR SoundEngine: no music file %s.%s for key '%s'", fileName.c_str(), fileExt.c_str(), key.c_str());
        musicLibrary_.erase(key);
    }
}

void SingletonSoundManager::playMusicWithKey(const std::string& key, uint32_t timesToRepeat) {
    std::lock_guard<std::recursive_mutex> lock(instanceMutex_);
    if (finished_) return;
    // With music switched off in the options, the call returns before touching the current player.
    if (!UserOptions::getInstance()->GetBGM()) return;

    auto it = musicLibrary_.find(key);
    if (it == musicLibrary_.end()) {
        tv::log("ERROR SoundEngine: The music key '%s' could not be found", key.c_str());
        return;
    }
    // Each call makes a new player, which replaces any earlier one.
    backgroundMusicPlayer_ = platform::AudioPlayer::create(it->second);
    if (!backgroundMusicPlayer_) {
        tv::log("ERROR SoundManager: the music file %s cannot be played", it->second.c_str());
        tv::log("%s", ("ERROR SoundManager: Could not play music for key '" + key + "'").c_str());
        return;
    }
    backgroundMusicPlayer_->setNumberOfLoops(static_cast<int32_t>(timesToRepeat));
    backgroundMusicPlayer_->setVolume(backgroundMusicVolume_);
    backgroundMusicPlayer_->play();
}

void SingletonSoundManager::stopPlayingMusic() {
    std::lock_guard<std::recursive_mutex> lock(instanceMutex_);
    if (backgroundMusicPlayer_) backgroundMusicPlayer_->stop();
}

void SingletonSoundManager::setBackgroundMusicVolume(float volume) {
    std::lock_guard<std::recursive_mutex> lock(instanceMutex_);
    // Kept so a player made later starts at this volume.
    backgroundMusicVolume_ = volume;
    if (backgroundMusicPlayer_) backgroundMusicPlayer_->setVolume(volume);
}

std::unique_ptr<platform::AudioFile> SingletonSoundManager::openAudioFile(const std::string& path) {
    auto file = platform::AudioFile::open(path);
    if (!file) tv::log("ERROR SoundEngine: Cannot open file: %s", path.c_str());
    return file;
}

uint32_t SingletonSoundManager::audioFileSize(const platform::AudioFile* file) {
    if (!file) {
        tv::log("ERROR: cannot file file size");
        return 0;
    }
    return static_cast<uint32_t>(file->dataByteCount());
}

void SingletonSoundManager::loadSoundWithKey(const std::string& key, const std::string& fileName,
                                             const std::string& fileExt, int frequency) {
    std::lock_guard<std::recursive_mutex> lock(instanceMutex_);
    if (finished_) return;

    // A name that would leave the resource root opens nothing.
    std::string path = platform::resourcePath(fileName + "." + fileExt).value_or("");
    // An empty path fails to open, openAudioFile logs it, the size is 0 and the read below is
    // false.
    std::unique_ptr<platform::AudioFile> file = openAudioFile(path);
    uint32_t size = audioFileSize(file.get());
    std::vector<uint8_t> bytes(size);
    bool read = file && file->readBytes(0, size, bytes.data());
    platform::AudioFormat format = file ? file->format() : platform::AudioFormat{};
    // The file is closed before the conversion and buffer work; only its bytes and format are
    // kept.
    file.reset();
    if (!read) {
        tv::log("ERROR SoundEngine: Cannot load sound: %s", fileName.c_str());
        return;
    }

    // The buffer is told it holds 16-bit mono samples at the given frequency, so give it
    // exactly that, whatever the file holds; raw bytes of another format would play as noise.
    auto samples = platform::convertToMono16(bytes.data(), bytes.size(), format, frequency);
    // Without a context, OpenAL did not start and no buffer can be made, so the sound is not
    // stored.
    if (!samples || samples->empty() || !context_) {
        tv::log("ERROR SoundEngine: Cannot load sound: %s", fileName.c_str());
        return;
    }
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR || buffer == 0) {
        tv::log("ERROR SoundEngine: Cannot load sound: %s", fileName.c_str());
        return;
    }
    // The byte count is two per sample: 22050 samples give 44100 bytes.
    alBufferData(buffer, AL_FORMAT_MONO16, samples->data(),
                 static_cast<ALsizei>(samples->size() * sizeof(int16_t)), frequency);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        tv::log("ERROR SoundEngine: Cannot load sound: %s", fileName.c_str());
        return;
    }
    // Loading under an existing key points that key at the new buffer.
    soundLibrary_[key] = buffer;
}

// Answers the source that plays the sound, or 0 when the manager is finished, the key is unknown,
// no source exists, or OpenAL reports an error while the source is set up.
ALuint SingletonSoundManager::playSoundWithKey(const std::string& key, float gain, float pitch,
                                               tv::Point /*location*/, bool shouldLoop) {
    std::lock_guard<std::recursive_mutex> lock(instanceMutex_);
    if (finished_) return 0;
    alGetError();
    auto it = soundLibrary_.find(key);
    if (it == soundLibrary_.end()) return 0;
    ALuint source = nextAvailableSource();
    if (source == 0) return 0;

    // Detaches whatever buffer the source held before attaching the new one.
    alSourcei(source, AL_BUFFER, 0);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(it->second));
    alSourcef(source, AL_PITCH, pitch);
    alSourcef(source, AL_GAIN, gain);
    alSourcei(source, AL_LOOPING, shouldLoop ? AL_TRUE : AL_FALSE);
    ALenum err = alGetError();
    if (err != AL_NO_ERROR) {
        tv::log("ERROR SoundManager: %d", err);
        return 0;
    }
    alSourcePlay(source);
    return source;
}

// Picks in three rounds: first the first source that is not playing; else the first playing source
// that does not loop, stopped; else the first source, stopped even if it loops. Example: three
// sources all playing, where only the second does not loop, gives the second.
ALuint SingletonSoundManager::nextAvailableSource() {
    std::lock_guard<std::recursive_mutex> lock(instanceMutex_);
    if (finished_ || soundSources_.empty()) return 0;
    for (ALuint source : soundSources_) {
        ALint state = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) return source;
    }
    for (ALuint source : soundSources_) {
        ALint looping = 0;
        alGetSourcei(source, AL_LOOPING, &looping);
        if (!looping) {
            alSourceStop(source);
            return source;
        }
    }
    ALuint source = soundSources_.front();
    alSourceStop(source);
    return source;
}

void SingletonSoundManager::stopSoundWithKey(const std::string& /*key*/) {}

void SingletonSoundManager::shutdownSoundManager() {
    std::lock_guard<std::recursive_mutex> lock(instanceMutex_);
    // Tears down the shared instance, whichever instance this is called on.
    if (sharedStorage()) sharedStorage()->teardown();
}

SingletonSoundManager::~SingletonSoundManager() { teardown(); }

void SingletonSoundManager::teardown() {
    // Runs once, since later calls, the destructor's included, find finished_ set. The context is
    // made current first because sources and buffers are deleted in the current context.
    std::lock_guard<std::recursive_mutex> lock(instanceMutex_);
    if (finished_) return;
    finished_ = true;
    backgroundMusicPlayer_.reset();
    if (context_) {
        alcMakeContextCurrent(context_);
        if (!soundSources_.empty())
            alDeleteSources(static_cast<ALsizei>(soundSources_.size()), soundSources_.data());
        for (const auto& [key, buffer] : soundLibrary_) alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        context_ = nullptr;
    }
    if (device_) {
        alcCloseDevice(device_);
        device_ = nullptr;
    }
    soundSources_.clear();
    soundLibrary_.clear();
    musicLibrary_.clear();
}
