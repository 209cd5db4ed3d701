#include "AudioPlayer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "AudioFile.h"
#include "AudioOutput.h"
#include "MusicMixer.h"
#include "RunLoop.h"

namespace platform {
namespace {

// The music's mix, which the audio thread runs in place of the mixer's own music stream, under
// the same lock as every call of the players. No mixer call that takes the audio device's own
// lock is made while it is held.
struct MusicOutput {
    std::mutex mutex;
    std::unique_ptr<MusicMixer> mixer;  // none until the output is open in 16-bit samples
    int rate = 0;                       // the output's, once the mixer is there
    // Alive while a release of faded tracks waits in the main run loop (the loop's reset drops
    // the waiting work, and with it this).
    std::weak_ptr<void> releaseWaiting;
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

void releaseFadedTracks();

// A stopped or replaced track fades out for a few tens of milliseconds, and its memory (some
// megabytes) is let go on the main thread once it has: looked at in the main run loop's next
// pass, and in every pass after while the mix still holds a track that no longer plays. The
// mutex is held.
void releaseWhenFaded(MusicOutput& m) {
    if (!m.releaseWaiting.expired()) return;
    auto waiting = std::make_shared<char>();
    m.releaseWaiting = waiting;
    RunLoop::main().post([waiting] { releaseFadedTracks(); });
}

void releaseFadedTracks() {
    MusicOutput& m = musicOutput();
    std::vector<MusicMixer::Track> released;  // freed at the end, outside the lock
    std::lock_guard<std::mutex> lock(m.mutex);
    m.releaseWaiting.reset();
    if (!m.mixer) return;
    released = m.mixer->releaseSilentTracks();
    if (m.mixer->holdsStoppedTracks()) releaseWhenFaded(m);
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

std::atomic<size_t> g_decodedTrackBytes{0};

// A decoded track's samples, counted in g_decodedTrackBytes while they are held.
struct DecodedSamples {
    explicit DecodedSamples(size_t count) : samples(count) { g_decodedTrackBytes += bytes(); }
    ~DecodedSamples() { g_decodedTrackBytes -= bytes(); }
    DecodedSamples(const DecodedSamples&) = delete;
    DecodedSamples& operator=(const DecodedSamples&) = delete;
    size_t bytes() const { return samples.size() * sizeof(int16_t); }
    std::vector<int16_t> samples;
};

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
    auto held = std::make_shared<DecodedSamples>(room / sizeof(int16_t) + 1);
    std::vector<int16_t>* samples = &held->samples;
    if (!file.readBytes(0, length, samples->data())) return {};
    size_t bytes = length;
    if (cvt.needed) {
        cvt.buf = reinterpret_cast<Uint8*>(samples->data());
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) != 0) return {};
        bytes = static_cast<size_t>(cvt.len_cvt);
    }
    const size_t frames = bytes / sizeof(int16_t) / static_cast<size_t>(to);
    return {std::shared_ptr<const int16_t>(held, samples->data()), frames, to};
}

// Tracks are WAV files, decoded from the very bytes whose sizes were checked; the track is held
// decoded, whole. Empty when the file cannot be read or there is no music output.
MusicMixer::Track readTrack(const std::string& path) {
    int rate = 0, channels = 0;
    if (!openAudioOutput() || !startMusicMix(&rate, &channels)) return {};
    std::unique_ptr<AudioFile> file = AudioFile::open(path);
    if (!file) return {};
    return decodeTrack(*file, rate, channels);
}

}  // namespace

size_t AudioPlayer::decodedTrackBytes() { return g_decodedTrackBytes.load(); }

std::unique_ptr<AudioPlayer> AudioPlayer::create(const std::string& path) {
    MusicMixer::Track track = readTrack(path);
    if (!track.samples) return nullptr;
    return std::unique_ptr<AudioPlayer>(new AudioPlayer(path, std::move(track)));
}

AudioPlayer::~AudioPlayer() { stop(); }

void AudioPlayer::setVolume(float volume) {
    volume_ = volume;
    MusicOutput& m = musicOutput();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (m.mixer) m.mixer->setVolume(play_, volume_);
}

bool AudioPlayer::play() {
    // After a stop the samples are the mix's until its fade is over; once let go they are read
    // again (outside the lock: the audio thread waits on it).
    if (!track_.samples) track_.samples = stoppedSamples_.lock();
    if (!track_.samples) track_ = readTrack(path_);
    if (!track_.samples) return false;
    MusicOutput& m = musicOutput();
    std::vector<MusicMixer::Track> released;  // freed at the end, outside the lock
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.mixer) return false;
    released = m.mixer->releaseSilentTracks();
    const int64_t repeats = numberOfLoops_ < 0 ? -1 : numberOfLoops_;
    play_ = m.mixer->play(track_, repeats, volume_);
    // The track before, if one sounded, fades out now.
    if (m.mixer->holdsStoppedTracks()) releaseWhenFaded(m);
    return play_ != 0;
}

void AudioPlayer::stop() {
    // A stopped player keeps no samples of its own: the mix holds them for the fade, and lets
    // go of them on the main thread once it is over.
    if (track_.samples) stoppedSamples_ = std::exchange(track_.samples, nullptr);
    MusicOutput& m = musicOutput();
    std::lock_guard<std::mutex> lock(m.mutex);
    if (!m.mixer) return;
    m.mixer->stop(play_);
    if (m.mixer->holdsStoppedTracks()) releaseWhenFaded(m);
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
            if (first) {
                m.mixer->stopAll();
                if (m.mixer->holdsStoppedTracks()) releaseWhenFaded(m);
            }
            if (!m.mixer->isSounding() && m.mixer->quietMixes() >= kBlocksAhead) return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace platform
