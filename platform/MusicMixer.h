#pragma once
// The mix of the music into the audio output. A track starts on its first sample at its volume
// (tracks begin and loop on a calm sample), loops seamlessly and ends by itself after its plays.
// A track that is stopped, or replaced by the next one, is not cut: cut mid-wave it would step
// from wherever it was to silence (or to the next track's first sample), and that step is heard
// as a click. It fades out over kFadeSeconds instead, and the next track starts when it has; a
// change of volume glides at the same pace.
//
// Not thread-safe: the owner serialises calls (the audio thread mixes while the game plays).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class MusicMixer {
public:
    // A track's frames: one sample a frame, sounding alike on every channel, or interleaved
    // samples of the mixer's channels. The samples stay valid while anyone holds them.
    struct Track {
        std::shared_ptr<const int16_t> samples;
        size_t frames = 0;
        int channels = 1;
    };

    // The time a stopped track takes to fall from full volume to silence: heard as a stop, yet
    // gentle: at 44.1 kHz the gain falls by 1/1764 from one frame to the next.
    static constexpr float kFadeSeconds = 0.04f;
    // Tracks held at once: the current one and those still fading out.
    static constexpr int kVoices = 4;
    // The frames one mix() works on at once: the audio output's block.
    static constexpr size_t kDefaultBlockFrames = 1024;

    // channels: interleaved samples per frame; rate: frames per second; blockFrames: the most
    // frames mixed at once. All the memory the mix needs is taken here: mix() never allocates.
    MusicMixer(int channels, int rate, size_t blockFrames = kDefaultBlockFrames);

    // Starts the track from its first frame: repeats < 0 plays it until it is stopped, n >= 0
    // plays it n + 1 times; volume is 0 to 1. The track sounding before fades out first (the new
    // one counts as playing from now on; one that never got to sound ends at once). Answers the
    // play's key (never 0), or 0 when there is nothing to play or its channels do not fit.
    uint64_t play(Track track, int64_t repeats, float volume);
    // Stops the play: it fades out, and counts as stopped from now on. An old key does nothing.
    void stop(uint64_t play);
    // Stops whatever plays, as stop() does.
    void stopAll();
    // Glides the play's volume to the new one; a play not yet heard (waiting for the previous
    // track's fade, or not yet mixed) starts at it instead.
    void setVolume(uint64_t play, float volume);
    // True from play() until stop(), the end of its plays, or the next play; not while it fades.
    bool isPlaying(uint64_t play) const;
    // True while anything is heard, fading tracks included, or about to be.
    bool isSounding() const;
    // True while the mix holds a track that no longer plays (stopped, replaced or played out),
    // fading out or silent: until releaseSilentTracks() has let go of it once it is silent.
    bool holdsStoppedTracks() const;
    // The mix() calls in a row, up to now, in which nothing was heard (a large number before
    // anything was). The output still holds the last few blocks mixed when the mix falls silent.
    uint32_t quietMixes() const { return quietMixes_; }

    // Adds the sounding tracks to the stream (frames x channels samples) and moves them on.
    void mix(int16_t* stream, size_t frames);
    // Lets go of the tracks that are no longer heard, and hands them to the caller, who frees
    // them (where the hold was the last) outside any lock the audio thread waits on. The audio
    // thread never does it: freeing a track's memory there could break up the sound.
    std::vector<Track> releaseSilentTracks();

    int channels() const { return channels_; }

private:
    struct Voice {
        Track track;  // kept until releaseSilentTracks(), also after the voice has gone quiet
        size_t pos = 0;
        size_t wait = 0;  // frames of silence before the first frame: the previous track's fade
        int64_t repeatsLeft = 0;  // negative: until stopped
        float gain = 0.0f;
        float target = 0.0f;
        uint64_t key = 0;
        bool sounding = false;  // heard, fading out, or waiting for its start
        bool current = false;  // playing, neither stopped nor replaced
        bool heard = false;  // a frame of it has been mixed
    };

    void mixBlock(int16_t* stream, size_t frames);
    void stopVoice(Voice& v);

    int channels_;
    float fadePerFrame_;
    uint64_t plays_ = 0;
    uint32_t quietMixes_ = UINT32_MAX;
    Voice voices_[kVoices];
    std::vector<int32_t> sum_;  // the tracks' sum of one block, sized at construction
};

}  // namespace platform
