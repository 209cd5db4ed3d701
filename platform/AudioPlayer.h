#pragma once
// The music player: one track from a file, with a repeat count, a volume, play and stop.
// Only one track sounds at a time in the whole process; starting a player silences the one
// that played before.
#include <memory>
#include <string>
#include <utility>

struct _Mix_Music;

namespace platform {

class AudioPlayer {
public:
    // A player for the audio file at path, or nothing when the file cannot be opened as audio
    // or there is no audio output. The file is read once, here.
    static std::unique_ptr<AudioPlayer> create(const std::string& path);
    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // Negative: repeats until stopped; n >= 0: the track plays n + 1 times. 0 at creation.
    void setNumberOfLoops(int loops) { numberOfLoops_ = loops; }
    int numberOfLoops() const { return numberOfLoops_; }

    // 0.0 to 1.0; applied at once when this player is sounding. 1.0 at creation.
    void setVolume(float volume);
    float volume() const { return volume_; }

    // Starts the track from its beginning. Returns false when it could not start.
    bool play();
    // Stops the track; a later play() starts it from the beginning.
    void stop();
    // True from play() until stop(), the end of its repeats, or another player's start.
    bool isPlaying() const;

private:
    explicit AudioPlayer(std::string bytes) : bytes_(std::move(bytes)) {}
    void applyVolume() const;

    // The track's file as it was checked; the mixer reads it from here as it plays.
    const std::string bytes_;
    _Mix_Music* music_ = nullptr;
    int numberOfLoops_ = 0;
    float volume_ = 1.0f;
};

}  // namespace platform
