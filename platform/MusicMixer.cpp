/*
 * Holds a fixed set of voices, each a track with its position, gain and state, and adds the
 * sounding ones into the caller's stream block by block through a 32-bit sum sized at
 * construction. play stops every current voice, which then fades by fadePerFrame_ each frame, and
 * delays the new voice by the frames the slowest fade needs; stop and setVolume only change
 * targets that mixBlock glides toward. Silent voices keep their tracks until releaseSilentTracks
 * hands them out, so mixing never frees sample memory.
 */
#include "MusicMixer.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// NaN becomes silence; anything else is clamped to 0..1.
float clampVolume(float volume) { return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f); }

}  // namespace

// Zero or negative arguments are raised to 1, so the fade step and the block stay finite and
// nonzero; rate 44100 gives a step of 1/(0.04·44100) = 1/1764.
MusicMixer::MusicMixer(int channels, int rate, size_t blockFrames)
    : channels_(std::max(1, channels)),
      fadePerFrame_(1.0f / (kFadeSeconds * static_cast<float>(std::max(1, rate)))),
      sum_(std::max<size_t>(1, blockFrames) * static_cast<size_t>(channels_)) {}

uint64_t MusicMixer::play(Track track, int64_t repeats, float volume) {
    // A mono track is spread over every channel; any other channel count must equal the mixer's.
    if (!track.samples || track.frames == 0 || (track.channels != 1 && track.channels != channels_)) return 0;
    stopAll();
    // The track starts into silence, once what is still heard has faded out: two tracks at once
    // could add up to more than full scale.
    size_t wait = 0;
    Voice* voice = nullptr;
    for (Voice& v : voices_) {
        if (!v.sounding) {
            // A free voice is taken over any sounding one; a sounding voice is only held until a
            // free one turns up.
            if (!voice || voice->sounding) voice = &v;
            continue;
        }
        // A voice at gain g needs ceil(g / step) frames to reach zero: 0.5 at 1/1764 needs 882;
        // the new voice waits for the slowest.
        wait = std::max(wait, static_cast<size_t>(std::ceil(v.gain / fadePerFrame_)));
        // With no voice free, the quietest gives way.
        if (!voice || (voice->sounding && v.gain < voice->gain)) voice = &v;
    }
    const float gain = clampVolume(volume);
    *voice = Voice{std::move(track), 0, wait, repeats, gain, gain, ++plays_, true, true, false};
    return voice->key;
}

void MusicMixer::stopVoice(Voice& v) {
    v.current = false;
    v.target = 0.0f;
    if (!v.heard) v.sounding = false;  // never heard (waiting, or not yet mixed): nothing to fade
}

void MusicMixer::stop(uint64_t play) {
    for (Voice& v : voices_) {
        // Only current voices match, so a key whose play ended or was replaced does nothing.
        if (v.current && v.key == play) stopVoice(v);
    }
}

void MusicMixer::stopAll() {
    for (Voice& v : voices_) {
        if (v.current) stopVoice(v);
    }
}

void MusicMixer::setVolume(uint64_t play, float volume) {
    for (Voice& v : voices_) {
        if (!v.current || v.key != play) continue;
        v.target = clampVolume(volume);
        // Nothing of it was heard: there is no level to glide from.
        if (!v.heard) v.gain = v.target;
    }
}

bool MusicMixer::isPlaying(uint64_t play) const {
    return play != 0 && std::any_of(std::begin(voices_), std::end(voices_),
                                    [play](const Voice& v) { return v.current && v.key == play; });
}

bool MusicMixer::isSounding() const {
    return std::any_of(std::begin(voices_), std::end(voices_), [](const Voice& v) { return v.sounding; });
}

bool MusicMixer::holdsStoppedTracks() const {
    return std::any_of(std::begin(voices_), std::end(voices_),
                       [](const Voice& v) { return v.track.samples && !v.current; });
}

// Resetting the voice clears its key and flags, leaving it free for play.
std::vector<MusicMixer::Track> MusicMixer::releaseSilentTracks() {
    std::vector<Track> released;
    for (Voice& v : voices_) {
        if (v.sounding) continue;
        if (v.track.samples) released.push_back(std::move(v.track));
        v = Voice{};
    }
    return released;
}

void MusicMixer::mix(int16_t* stream, size_t frames) {
    // Checked once per call, before mixing, so a call that fades out the last voice still counts
    // as not quiet; the count stops at UINT32_MAX.
    if (isSounding()) {
        quietMixes_ = 0;
    } else if (quietMixes_ < UINT32_MAX) {
        ++quietMixes_;
    }
    // The stream is cut into blocks no larger than the sum buffer: 2500 frames with a 1024-frame
    // block go as 1024, 1024 and 452.
    const size_t block = sum_.size() / static_cast<size_t>(channels_);
    for (size_t done = 0; done < frames; done += block) {
        mixBlock(stream + done * static_cast<size_t>(channels_), std::min(block, frames - done));
    }
}

void MusicMixer::mixBlock(int16_t* stream, size_t frames) {
    // With nothing sounding the stream is left untouched, since the mix adds to it rather than
    // overwriting.
    if (!isSounding()) return;
    const size_t channels = static_cast<size_t>(channels_);
    std::fill_n(sum_.begin(), frames * channels, 0);
    for (Voice& v : voices_) {
        const int16_t* const samples = v.track.samples.get();
        const size_t stride = static_cast<size_t>(v.track.channels);  // samples a frame in the track
        const size_t spread = stride == 1 ? 0 : 1;  // a one-sample frame sounds on every channel
        for (size_t f = 0; f < frames && v.sounding; ++f) {
            // Waiting frames are silence for this voice only, counted down before it is marked
            // heard.
            if (v.wait > 0) {
                --v.wait;
                continue;
            }
            v.heard = true;
            // Gain moves by at most one step per frame toward target, in either direction, and
            // lands exactly on it.
            if (v.gain < v.target) {
                v.gain = std::min(v.target, v.gain + fadePerFrame_);
            } else if (v.gain > v.target) {
                v.gain = std::max(v.target, v.gain - fadePerFrame_);
            }
            const int16_t* s = samples + v.pos * stride;
            int32_t* out = &sum_[f * channels];
            // At full gain samples are added unscaled, skipping the multiply and rounding.
            if (v.gain == 1.0f) {
                for (size_t c = 0; c < channels; ++c) out[c] += s[c * spread];
            } else {
                for (size_t c = 0; c < channels; ++c) out[c] += static_cast<int32_t>(std::lrint(v.gain * s[c * spread]));
            }
            // At the track's end repeatsLeft 0 ends the play, a positive count is spent on a loop,
            // and a negative one loops until stopped.
            if (++v.pos == v.track.frames) {
                if (v.repeatsLeft == 0) {
                    v.sounding = v.current = false;
                } else {
                    if (v.repeatsLeft > 0) --v.repeatsLeft;
                    v.pos = 0;
                }
            }
            // A stopped voice stays sounding until its gain has reached exactly zero.
            if (!v.current && v.gain == 0.0f) v.sounding = false;  // faded out
        }
    }
    for (size_t i = 0; i < frames * channels; ++i) {
        // The sum is added to what the stream already holds and clamped to 16 bits, so overlapping
        // sound saturates instead of wrapping.
        stream[i] = static_cast<int16_t>(std::clamp<int32_t>(stream[i] + sum_[i], -32768, 32767));
    }
}

}  // namespace platform
