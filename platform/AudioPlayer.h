#pragma once
// The music player: one track from a file, with a repeat count, a volume, play and stop.
// Only one track plays at a time in the whole process; starting a player stops the one that
// played before. A track that stops, by stop() or by the next player's start, fades out over a
// few tens of milliseconds (MusicMixer) rather than being cut mid-wave, which would click.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "MusicMixer.h"

namespace platform {

class AudioPlayer {
public:
    // A player for the audio file at path, or nothing when the file cannot be opened as audio
    // or there is no audio output. The file is read here, whole: until the player is stopped,
    // what plays is what was read, whatever happens to the file meanwhile. A stopped player keeps
    // no samples (a track is some megabytes): its next play() reads the file again, and fails if
    // it can no longer be read as audio.
    static std::unique_ptr<AudioPlayer> create(const std::string& path);
    // Stops the track (it fades out, as by stop()).
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Negative: repeats until stopped; n >= 0: the track plays n + 1 times. 0 at creation.
    void setNumberOfLoops(int loops) { numberOfLoops_ = loops; }
    int numberOfLoops() const { return numberOfLoops_; }

    // 0.0 to 1.0; while this player plays, the track glides to it at once. 1.0 at creation.
    void setVolume(float volume);
    float volume() const { return volume_; }

    // Starts the track from its beginning. Returns false when it could not start (after a stop,
    // also when the file can no longer be read as audio).
    bool play();
    // Stops the track; a later play() starts it from the beginning. What was still sounding
    // fades out in the next few tens of milliseconds; its samples are let go on the main thread
    // once the fade is over (at a pass of the main run loop).
    void stop();
    // True from play() until stop(), the end of its repeats, or another player's start; a track
    // that is fading out after one of these no longer plays.
    bool isPlaying() const;

    // For the end of the process, which would cut whatever still sounds: stops every player's
    // track as stop() does and waits until the fades have been mixed, at most maxSeconds (an
    // output that has stalled is not waited for any longer). True when the music is silent.
    static bool stopAllAndWaitForSilence(double maxSeconds);

    // The bytes of decoded tracks held now, by players and by the mix (tests and diagnostics).
    static size_t decodedTrackBytes();

private:
    AudioPlayer(std::string path, MusicMixer::Track track) : path_(std::move(path)), track_(std::move(track)) {}

    const std::string path_;
    // The track's frames, decoded from the checked file; none after a stop. Shared with the mix,
    // which plays a stopped track's fade after its player has let go or gone.
    MusicMixer::Track track_;
    // After a stop, the samples while the mix still holds them: a play() in the meantime takes
    // them back rather than read the file again.
    std::weak_ptr<const int16_t> stoppedSamples_;
    uint64_t play_ = 0;  // the mix's key of this player's last play; 0 before the first
    int numberOfLoops_ = 0;
    float volume_ = 1.0f;
};

}  // namespace platform
