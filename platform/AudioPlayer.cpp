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
    // Tracks are WAV files; one whose header lies about its sizes is not handed to the mixer,
    // which is given the very bytes that were checked.
    std::string bytes;
    if (!readWavFile(path, &bytes, nullptr) || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    std::unique_ptr<AudioPlayer> player(new AudioPlayer(std::move(bytes)));
    SDL_RWops* source = SDL_RWFromConstMem(player->bytes_.data(), static_cast<int>(player->bytes_.size()));
    player->music_ = source ? Mix_LoadMUS_RW(source, /*freesrc=*/1) : nullptr;
    if (!player->music_) return nullptr;
    return player;
}

AudioPlayer::~AudioPlayer() {
    stop();
    if (music_) Mix_FreeMusic(music_);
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
