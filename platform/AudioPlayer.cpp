#include "AudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "AudioFile.h"
#include "AudioOutput.h"
#include "MusicMixer.h"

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

// The track of a decoded WAV file, as the mix plays it: 16-bit samples at the output's rate, in
// one channel or in the output's channels. Samples already in that form are taken as they are.
MusicMixer::Track decodeTrack(const AudioFile& file, int rate, int channels) {
    const AudioFormat& from = file.format();
    const int to = from.channels == 1 ? 1 : channels;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, from.sampleFormat, static_cast<Uint8>(from.channels), from.sampleRate, AUDIO_S16SYS,
                          static_cast<Uint8>(to), rate) < 0) {
        return {};
    }
    // The file's data is at most INT_MAX bytes (AudioFile refuses larger files).
    const size_t length = file.dataByteCount();
    const size_t room = length * static_cast<size_t>(std::max(1, cvt.len_mult));
    auto samples = std::make_shared<std::vector<int16_t>>(room / sizeof(int16_t) + 1);
    if (!file.readBytes(0, length, samples->data())) return {};
    size_t bytes = length;
    if (cvt.needed) {
        cvt.buf = reinterpret_cast<Uint8*>(samples->data());
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) return {};
        bytes = static_cast<size_t>(cvt.len_cvt);
    }
    const size_t frames = bytes / sizeof(int16_t) / static_cast<size_t>(to);
    return {std::shared_ptr<const int16_t>(samples, samples->data()), frames, to};
}

}  // namespace

std::unique_ptr<AudioPlayer> AudioPlayer::create(const std::string& path) {
    int rate = 0, channels = 0;
    if (!openAudioOutput() || !startMusicMix(&rate, &channels)) return nullptr;
    // Tracks are WAV files, decoded from the very bytes whose sizes were checked; the track is
    // held decoded, whole.
    std::unique_ptr<AudioFile> file = AudioFile::open(path);
    if (!file) return nullptr;
    MusicMixer::Track track = decodeTrack(*file, rate, channels);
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
