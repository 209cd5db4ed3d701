#include "AudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <thread>

#include "AudioOutput.h"
#include "Log.h"
#include "MusicMixer.h"
#include "WavCheck.h"

namespace platform {
namespace {

// The music's mix, which the audio thread runs in place of the mixer's own music stream, under
// the same lock as every call of the players. No mixer call that takes the audio device's own
// lock is made while it is held.
struct MusicOutput {
    std::mutex mutex;
    std::unique_ptr<MusicMixer> mixer;  // none until the output is open in 16-bit samples
    int rate = 0;                       // the output's, once the mixer is there
};

MusicOutput& musicOutput() {
    static MusicOutput* m = new MusicOutput;  // lives as long as the process, like the audio thread
    return *m;
}

// Runs on the audio thread for each block, into a silent stream, before the effects are added.
void mixMusic(void* data, Uint8* stream, int len) {
    MusicOutput& m = *static_cast<MusicOutput*>(data);
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.mixer) return;
    const size_t count = static_cast<size_t>(len) / sizeof(int16_t);
    m.mixer->mix(reinterpret_cast<int16_t*>(stream), count / static_cast<size_t>(m.mixer->channels()));
}

// The mixer's own music stream cuts a track at once when it is halted or replaced; the music is
// mixed by MusicMixer instead.
bool startMusicMix(int* outputRate, int* outputChannels) {
    static std::once_flag once;
    std::call_once(once, [] {
        int rate = 0, channels = 0;
        if (!sixteenBitOutput(&rate, &channels, "music")) return;
        MusicOutput& m = musicOutput();
        {
            std::lock_guard<std::mutex> lock(m.mutex);
            // Made whole here, before the audio thread calls it.
            m.mixer = std::make_unique<MusicMixer>(channels, rate, kAudioOutputBlockFrames);
            m.rate = rate;
        }
        Mix_HookMusic(mixMusic, &m);
    });
    MusicOutput& m = musicOutput();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.mixer) return false;
    *outputRate = m.rate;
    *outputChannels = m.mixer->channels();
    return true;
}

// The track of WAV bytes, as the mix plays it: 16-bit samples at the output's rate, in one
// channel or in the output's channels. Samples already in that form are played as they are.
MusicMixer::Track decodeTrack(const std::string& bytes, int rate, int channels) {
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source || !SDL_LoadWAV_RW(source, /*freesrc=*/1, &spec, &buffer, &length)) return {};
    std::unique_ptr<Uint8, void (*)(Uint8*)> loaded(buffer, SDL_FreeWAV);
    const int to = spec.channels == 1 ? 1 : channels;
    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(to), rate);
    if (needed < 0) return {};
    std::shared_ptr<const int16_t> samples;
    size_t sampleCount = 0;
    if (needed == 0) {
        sampleCount = length / sizeof(int16_t);
        samples.reset(reinterpret_cast<const int16_t*>(loaded.release()),
                      [](const int16_t* p) { SDL_FreeWAV(reinterpret_cast<Uint8*>(const_cast<int16_t*>(p))); });
    } else {
        const size_t room = static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult));
        auto converted = std::make_shared<std::vector<int16_t>>(room / sizeof(int16_t) + 1);
        std::memcpy(converted->data(), buffer, length);
        cvt.buf = reinterpret_cast<Uint8*>(converted->data());
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) return {};
        sampleCount = static_cast<size_t>(cvt.len_cvt) / sizeof(int16_t);
        samples = std::shared_ptr<const int16_t>(converted, converted->data());
    }
    return {std::move(samples), sampleCount / static_cast<size_t>(to), to};
}

}  // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::create(const std::string& path) {
    int rate = 0, channels = 0;
    if (!openAudioOutput() || !startMusicMix(&rate, &channels)) return nullptr;
    // Tracks are WAV files; one whose header lies about its sizes is not handed to the decoder,
    // which is given the very bytes that were checked. The track is held decoded, whole.
    std::string bytes;
    if (!readWavFile(path, &bytes, nullptr) || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    MusicMixer::Track track = decodeTrack(bytes, rate, channels);
    if (!track.samples) return nullptr;
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(std::move(track)));
}

AudioPlayer::~AudioPlayer() { stop(); }

void AudioPlayer::setVolume(float volume) {
    volume_ = volume;
    MusicOutput& m = musicOutput();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.mixer) m.mixer->setVolume(play_, volume_);
}

bool AudioPlayer::play() {
    MusicOutput& m = musicOutput();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.mixer) return false;
    m.mixer->releaseSilentTracks();
    const int64_t repeats = numberOfLoops_ < 0 ? -1 : numberOfLoops_;
    play_ = m.mixer->play(track_, repeats, volume_);
    return play_ != 0;
}

void AudioPlayer::stop() {
    MusicOutput& m = musicOutput();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.mixer) m.mixer->stop(play_);
}

bool AudioPlayer::isPlaying() const {
    MusicOutput& m = musicOutput();
    std::lock_guard<std::mutex> lock(m.mutex);
    return m.mixer && m.mixer->isPlaying(play_);
}

bool AudioPlayer::stopAllAndWaitForSilence(double maxSeconds) {
    // The blocks mixed ahead of what is heard: the device's buffer (about two of the output's
    // blocks), and one more that may be mixed but not yet handed over. Silence is what is heard
    // only once as many silent blocks have followed the last sound.
    constexpr uint32_t kBlocksAhead = 3;
    MusicOutput& m = musicOutput();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
    for (bool first = true;; first = false) {
        {
            std::lock_guard<std::mutex> lock(m.mutex);
            if (!m.mixer) return true;
            if (first) m.mixer->stopAll();
            if (!m.mixer->isSounding() && m.mixer->quietMixes() >= kBlocksAhead) return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace platform
