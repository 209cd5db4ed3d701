#include "AudioPlayer.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>

#include "AudioOutput.h"
#include "WavCheck.h"

namespace platform {
namespace {

// The player whose track the mixer's single music stream belongs to.
std::mutex& currentMutex() {
    static std::mutex m;
    return m;
}
const AudioPlayer*& currentPlayer() {
    static const AudioPlayer* p = nullptr;
    return p;
}

}  // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::create(const std::string& path) {
    if (!openAudioOutput()) return nullptr;
    // Tracks are WAV files; one whose header lies about its sizes is not handed to the mixer.
    if (!checkWavFile(path, nullptr)) return nullptr;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) return nullptr;
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(music));
}

AudioPlayer::~AudioPlayer() {
    stop();
    Mix_FreeMusic(music_);
}

void AudioPlayer::applyVolume() const {
    float v = std::isnan(volume_) ? 0.0f : std::clamp(volume_, 0.0f, 1.0f);
    Mix_VolumeMusic(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void AudioPlayer::setVolume(float volume) {
    volume_ = volume;
    std::lock_guard<std::mutex> lock(currentMutex());
    if (currentPlayer() == this) applyVolume();
}

bool AudioPlayer::play() {
    std::lock_guard<std::mutex> lock(currentMutex());
    applyVolume();
    // The mixer counts plays, not repeats, and takes 0 and 1 alike as a single play.
    int plays = numberOfLoops_ < 0 ? -1 : numberOfLoops_ == INT_MAX ? INT_MAX : numberOfLoops_ + 1;
    if (Mix_PlayMusic(music_, plays) != 0) {
        if (currentPlayer() == this) currentPlayer() = nullptr;
        return false;
    }
    currentPlayer() = this;
    return true;
}

void AudioPlayer::stop() {
    std::lock_guard<std::mutex> lock(currentMutex());
    if (currentPlayer() != this) return;
    Mix_HaltMusic();
    currentPlayer() = nullptr;
}

bool AudioPlayer::isPlaying() const {
    std::lock_guard<std::mutex> lock(currentMutex());
    return currentPlayer() == this && Mix_PlayingMusic() != 0;
}

}  // namespace platform
