// Sound effects and music loops: a few oscillators, noise, filters and a small sequencer.
#include "common.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ag {

namespace {

constexpr int kRate = 44100;
using Buf = std::vector<double>;

int samples(double secs) { return int(secs * kRate + 0.5); }
double midiHz(double n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

// 16-bit PCM WAV, little endian, interleaving nothing: mono.
std::vector<uint8_t> wav(const Buf& b) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(t[i])); };
    uint32_t data = uint32_t(b.size() * 2);
    out.reserve(44 + data);
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    for (double v : b) {
        long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        u16(uint16_t(int16_t(s)));
    }
    return out;
}

// Removes DC, scales the peak to the target level (linear), fades the very ends.
void finish(Buf& b, double peak, bool fadeEnds) {
    double mean = 0;
    for (double v : b) mean += v;
    mean /= std::max<size_t>(1, b.size());
    for (double& v : b) v -= mean;
    if (fadeEnds) {
        int n = std::min<int>(int(b.size()) / 4, samples(0.004));
        for (int i = 0; i < n; ++i) b[i] *= double(i) / n;
        int m = std::min<int>(int(b.size()) / 4, samples(0.02));
        for (int i = 0; i < m; ++i) b[b.size() - 1 - i] *= double(i) / m;
    }
    double p = 0;
    for (double v : b) p = std::max(p, std::abs(v));
    if (p > 0)
        for (double& v : b) v *= peak / p;
}

// Simple state-variable filter (Chamberlin), lowpass / bandpass / highpass outputs.
struct Svf {
    double low = 0, band = 0;
    double lp, bp, hp;
    void run(double x, double fc, double q) {
        double f = 2 * std::sin(kPi * std::min(fc, kRate * 0.16) / kRate);
        low += f * band;
        hp = x - low - band / q;
        band += f * hp;
        lp = low;
        bp = band;
    }
};

struct Noise {
    Rng rng;
    explicit Noise(uint64_t s) : rng(s) {}
    double white() { return rng.uni() * 2 - 1; }
};

double env(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Band-limited-ish square via polyBLEP.
double blep(double t, double dt) {
    if (t < dt) { t /= dt; return t + t - t * t - 1; }
    if (t > 1 - dt) { t = (t - 1) / dt; return t * t + t + t + 1; }
    return 0;
}
struct Osc {
    double ph = 0;
    double square(double hz, double duty = 0.5) {
        double dt = hz / kRate;
        double v = ph < duty ? 1 : -1;
        v += blep(ph, dt);
        double p2 = ph - duty;
        if (p2 < 0) p2 += 1;
        v -= blep(p2, dt);
        step(dt);
        return v;
    }
    double saw(double hz) {
        double dt = hz / kRate;
        double v = 2 * ph - 1 - blep(ph, dt);
        step(dt);
        return v;
    }
    double tri(double hz) {
        double v = 4 * std::abs(ph - 0.5) - 1;
        step(hz / kRate);
        return v;
    }
    double sine(double hz) {
        double v = std::sin(2 * kPi * ph);
        step(hz / kRate);
        return v;
    }

private:
    void step(double dt) {
        ph += dt;
        if (ph >= 1) ph -= 1;
    }
};

// ---- effects ----------------------------------------------------------------------------------

Buf click() {
    Buf b(samples(0.06));
    Noise n(1);
    Svf f;
    Osc o;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        f.run(n.white(), 3500, 1.5);
        b[i] = f.bp * env(t, 0.0005, 0.006) * 0.8 + o.sine(1800) * env(t, 0.0005, 0.012) * 0.6;
    }
    return b;
}

Buf chime() {
    Buf b(samples(0.7));
    const double notes[2] = {88, 95};  // E6 then B6
    for (int k = 0; k < 2; ++k) {
        double start = k * 0.09;
        Osc o1, o2, o3;
        double hz = midiHz(notes[k]);
        for (size_t i = samples(start); i < b.size(); ++i) {
            double t = double(i) / kRate - start;
            double e = env(t, 0.002, 0.22);
            b[i] += (o1.sine(hz) + 0.4 * o2.sine(hz * 2.76) * std::exp(-t * 8) + 0.25 * o3.sine(hz * 5.4) * std::exp(-t * 14)) * e;
        }
    }
    return b;
}

Buf clunk() {
    Buf b(samples(0.25));
    Noise n(3);
    Svf f;
    Osc o;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double hz = 70 + 110 * std::exp(-t * 40);
        f.run(n.white(), 1200, 2);
        b[i] = o.sine(hz) * env(t, 0.001, 0.05) + f.bp * env(t, 0.0005, 0.015) * 1.5 +
               (t > 0.07 ? f.lp * env(t - 0.07, 0.001, 0.02) * 1.2 : 0);
    }
    return b;
}

Buf whirr() {
    Buf b(samples(0.45));
    Noise n(4);
    Svf f, g;
    Osc o, o2;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate, r = t / 0.45;
        double hz = 90 + 120 * r;
        double a = smooth(0, 0.06, t) * (1 - smooth(0.36, 0.45, t));
        f.run(o.saw(hz) + 0.6 * o2.saw(hz * 1.5), 500 + 900 * r, 3);
        g.run(n.white(), 2500, 1);
        b[i] = (f.lp * 0.8 + g.bp * 0.25) * a;
    }
    return b;
}

Buf readyBeep() {
    Buf b(samples(0.32));
    Osc o, o2;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double a = 0;
        if (t < 0.08) a = smooth(0, 0.003, t) * (1 - smooth(0.075, 0.08, t));
        else if (t > 0.13 && t < 0.25) a = smooth(0.13, 0.133, t) * (1 - smooth(0.24, 0.25, t));
        double hz = t < 0.1 ? 1200 : 1600;
        b[i] = (o.tri(hz) + 0.15 * o2.square(hz)) * a * 0.5;
    }
    return b;
}

Buf roar() {
    Buf b(samples(0.9));
    Noise n(6);
    Svf f, f2;
    Osc o;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double a = smooth(0, 0.05, t) * (1 - smooth(0.6, 0.9, t));
        double fc = 400 + 2600 * smooth(0, 0.5, t);
        double w = n.white();
        f.run(w, fc, 0.8);
        f2.run(w, 90, 0.7);
        b[i] = (f.lp * 0.9 + f2.lp * 3 + 0.25 * o.saw(45 + 30 * t)) * a;
    }
    return b;
}

struct BoomSpec {
    double length, cutoff, decay, thumpHz, thump, crackle;
    uint64_t seed;
};
Buf boom(const BoomSpec& s) {
    Buf b(samples(s.length));
    Noise n(s.seed);
    Svf f, f2;
    Osc o;
    Rng crack(s.seed + 5);
    double crackEnv = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double fc = s.cutoff * (0.25 + 0.75 * std::exp(-t * 5)) + 60;
        double w = n.white();
        f.run(w, fc, 0.7);
        f2.run(w, fc * 0.3, 0.6);
        double body = (f.lp + f2.lp * 1.5) * env(t, 0.003, s.decay);
        double th = o.sine(s.thumpHz * (0.5 + std::exp(-t * 9))) * env(t, 0.002, s.decay * 0.5) * s.thump;
        if (crack.uni() < s.crackle * std::exp(-t * 3) / 400) crackEnv = 1;
        crackEnv *= 0.995;
        double cr = w * crackEnv * 0.5 * s.crackle;
        b[i] = body + th + cr;
    }
    // Fade the tail so it ends in silence.
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        b[i] *= 1 - smooth(s.length * 0.7, s.length, t);
    }
    return b;
}

// The landing thump: the low boom, and over it the crunch of the roof being hit (band-passed
// noise and a short knock) so the thump is still heard on small speakers that drop the lows.
Buf landingThump() {
    Buf b = boom({0.55, 900, 0.1, 55, 1.6, 0.1, 51});
    double p = 0;
    for (double v : b) p = std::max(p, std::abs(v));
    Noise n(53);
    Svf f, g;
    Osc knock;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double w = n.white();
        f.run(w, 700 - 300 * std::min(1.0, t * 8), 1.4);
        g.run(w, 2400, 1.0);
        double crunch = f.bp * env(t, 0.001, 0.07) * 2.6 + g.bp * env(t, 0.0005, 0.02) * 0.9;
        double k = knock.sine(190 * (1 + 0.4 * std::exp(-t * 60))) * env(t, 0.001, 0.035) * 0.7;
        b[i] += (crunch + k) * p;
    }
    return b;
}

Buf iceShatter() {
    Buf b = boom({1.0, 3000, 0.12, 90, 0.6, 0.3, 55});
    Rng rng("ice-shatter");
    // Glassy partials: many short high sine pings scattered over the first half second.
    for (int k = 0; k < 40; ++k) {
        double start = rng.range(0.0, 0.5) * rng.uni(), hz = rng.range(2200, 7000), dec = rng.range(0.03, 0.15);
        double amp = rng.range(0.1, 0.35) * (1 - start);
        Osc o;
        for (size_t i = samples(start); i < b.size(); ++i) {
            double t = double(i) / kRate - start;
            if (t > dec * 8) break;
            b[i] += o.sine(hz) * env(t, 0.0005, dec) * amp;
        }
    }
    // A falling crystalline sweep.
    Osc s;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        b[i] += s.sine(5000 - 3000 * std::min(1.0, t * 1.5)) * env(t, 0.01, 0.25) * 0.15;
    }
    return b;
}

Buf groan() {
    Buf b(samples(1.3));
    Osc o;
    Svf f1, f2;
    Noise n(12);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate, r = t / 1.3;
        double hz = 95 - 25 * r + 4 * std::sin(2 * kPi * 5.5 * t);
        double src = o.saw(hz) + 0.15 * n.white();
        // Formants sweeping from "uh" to "oh".
        f1.run(src, 700 - 250 * r, 6);
        f2.run(src, 1200 - 400 * r, 8);
        double a = smooth(0, 0.15, t) * (1 - smooth(0.9, 1.3, t));
        b[i] = (f1.bp + 0.6 * f2.bp) * a;
    }
    return b;
}

Buf splat() {
    Buf b(samples(0.45));
    Noise n(13);
    Svf f;
    Osc o;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        f.run(n.white(), 900 - 600 * std::min(1.0, t * 4), 2.5);
        double squelch = o.sine(220 * std::exp(-t * 6) + 60) * env(t, 0.002, 0.06);
        b[i] = f.bp * env(t, 0.001, 0.09) * 2 + squelch * 0.8;
    }
    return b;
}

// Two wails, like a hand-cranked air-raid siren: each climbs quickly and swells as it spins up,
// then sinks slowly and fades as it runs down, so the ear hears two calls with a breath between
// them rather than one held tone. A rounded tone (a triangle with a little pulse, filtered) and a
// slow flutter keep it from being shrill.
Buf siren() {
    const double len = 1.8, wail = len / 2;
    Buf b(samples(len));
    Osc o, o2, flutter;
    Svf f;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        double u = std::fmod(t, wail) / wail;
        // 0 at the start and end of a wail, 1 at its crest (a third of the way in).
        double up = u < 0.35 ? 1 - std::pow(1 - u / 0.35, 2.2) : std::pow(1 - (u - 0.35) / 0.65, 1.6);
        double hz = (440 + 520 * up) * (1 + 0.006 * flutter.sine(6.5));
        f.run(o.tri(hz) + 0.35 * o2.square(hz, 0.3), 1800 + 900 * up, 0.8);
        double a = (0.12 + 0.88 * std::pow(up, 0.8)) * smooth(0, 0.04, t) * (1 - smooth(len - 0.12, len, t));
        b[i] = f.lp * a;
    }
    return b;
}

// ---- music ------------------------------------------------------------------------------------

enum Voice { Lead, Bass, Pad, Kick, Snare, Hat, Arp };
struct Note {
    double beat, len;  // in beats
    double midi;
    double vel;
    Voice voice;
};

struct Song {
    double bpm;
    int beats;
    std::vector<Note> notes;
    // Level against the other tracks' RMS: a track with more of its energy in the middle of the
    // range is heard louder at the same RMS, and is set lower to sound as loud.
    double trimDb = 0;
};

// Renders every note into a buffer of exactly the loop's length; a note's tail that runs past
// the end wraps to the start, so the loop is periodic and the seam has no click.
Buf render(const Song& s) {
    double spb = 60.0 / s.bpm;
    size_t n = size_t(std::lround(s.beats * spb * kRate));
    Buf b(n, 0.0);
    uint64_t seed = 77;
    for (const Note& nt : s.notes) {
        double start = nt.beat * spb, dur = nt.len * spb;
        double hz = midiHz(nt.midi);
        double tail = 0.25;
        if (nt.voice == Kick) tail = 0.2;
        if (nt.voice == Pad) tail = 0.6;
        size_t i0 = size_t(std::lround(start * kRate));
        size_t count = size_t((dur + tail) * kRate);
        Osc o, o2;
        Noise nz(seed++);
        Svf f;
        for (size_t k = 0; k < count; ++k) {
            double t = double(k) / kRate;
            double rel = t > dur ? (t - dur) : 0;
            double gate = t < dur ? 1 : std::max(0.0, 1 - rel / tail);
            double v = 0;
            switch (nt.voice) {
            case Lead: {
                double vib = 1 + 0.004 * std::sin(2 * kPi * 5 * t) * smooth(0.1, 0.3, t);
                f.run(o.square(hz * vib, 0.25) + 0.5 * o2.square(hz * 1.003, 0.5), 3000, 0.7);
                v = f.lp * smooth(0, 0.01, t) * (0.75 + 0.25 * std::exp(-t * 4)) * gate * 0.35;
                break;
            }
            case Arp:
                v = o.square(hz, 0.5) * std::exp(-t * 6) * smooth(0, 0.004, t) * gate * 0.22;
                break;
            case Bass:
                f.run(o.tri(hz) + 0.3 * o2.square(hz, 0.5), 900, 0.8);
                v = f.lp * smooth(0, 0.006, t) * (0.8 + 0.2 * std::exp(-t * 6)) * gate * 0.6;
                break;
            case Pad:
                f.run(o.saw(hz) + o2.saw(hz * 1.006), 1100, 0.6);
                v = f.lp * smooth(0, 0.3, t) * gate * 0.12;
                break;
            case Kick:
                v = o.sine(45 + 110 * std::exp(-t * 30)) * env(t, 0.001, 0.12) * 0.9;
                break;
            case Snare:
                f.run(nz.white(), 3000, 0.8);
                v = (f.bp * 0.9 + o.sine(190) * 0.5 * std::exp(-t * 25)) * env(t, 0.001, 0.08) * 0.55;
                break;
            case Hat:
                f.run(nz.white(), 9000, 0.7);
                v = f.hp * env(t, 0.0005, 0.025) * 0.25;
                break;
            }
            b[(i0 + k) % n] += v * nt.vel;
        }
    }
    return b;
}

// Chord progressions as root midi notes plus quality (0 minor, 1 major).
struct Chord { int root; bool major; };
std::vector<int> chordTones(Chord c) { return {c.root, c.root + (c.major ? 4 : 3), c.root + 7}; }

void drums(Song& s, int bars, int style) {
    for (int bar = 0; bar < bars; ++bar) {
        double b0 = bar * 4;
        if (style == 0) {  // steady: kick 1 & 3, snare 2 & 4, hats on eighths
            for (int k : {0, 2}) s.notes.push_back({b0 + k, 0.25, 0, 1, Kick});
            for (int k : {1, 3}) s.notes.push_back({b0 + k, 0.25, 0, 0.8, Snare});
            for (int e = 0; e < 8; ++e) s.notes.push_back({b0 + e * 0.5, 0.1, 0, e % 2 ? 0.5 : 0.8, Hat});
        } else if (style == 1) {  // soft: kick on 1, hat on beats
            s.notes.push_back({b0, 0.25, 0, 0.6, Kick});
            for (int e = 0; e < 4; ++e) s.notes.push_back({b0 + e, 0.1, 0, 0.35, Hat});
        } else {  // driving: four on the floor, offbeat hats, snare 2 & 4, fill every 4th bar
            for (int k = 0; k < 4; ++k) s.notes.push_back({b0 + k, 0.25, 0, 1, Kick});
            for (int k : {1, 3}) s.notes.push_back({b0 + k, 0.25, 0, 0.9, Snare});
            for (int e = 0; e < 16; ++e) s.notes.push_back({b0 + e * 0.25, 0.05, 0, e % 2 ? 0.35 : 0.7, Hat});
            if (bar % 4 == 3)
                for (int e = 12; e < 16; ++e) s.notes.push_back({b0 + e * 0.25, 0.2, 0, 0.6, Snare});
        }
    }
}

// A melody over the chords: rhythm pattern per bar, pitches stepping through chord and scale tones.
void melody(Song& s, const std::vector<Chord>& prog, int bars, const std::vector<double>& rhythm,
            const std::vector<int>& scale, int base, uint64_t seed, double vel, Voice v) {
    int prev = base + 7;
    for (int bar = 0; bar < bars; ++bar) {
        Chord c = prog[bar % prog.size()];
        double beat = bar * 4;
        // Bars repeat in pairs with a varied answer: the motif comes back, which makes it a tune.
        Rng motif(seed * 31 + (bar % 4 == 3 ? 99 : uint64_t(bar % 2)));
        for (size_t k = 0; k < rhythm.size(); ++k) {
            double len = rhythm[k];
            if (len < 0) { beat += -len; continue; }  // rest
            std::vector<int> tones = chordTones(c);
            int target;
            if (k == 0 || motif.uni() < 0.55) {
                int tn = tones[motif.below(3)] - 12;
                while (tn < prev - 6) tn += 12;
                while (tn > prev + 6) tn -= 12;
                target = tn;
            } else {
                int step = motif.uni() < 0.5 ? 1 : -1;
                int idx = 0;
                int rel = ((prev - base) % 12 + 12) % 12;
                for (size_t q = 0; q < scale.size(); ++q) if (scale[q] <= rel) idx = int(q);
                int ni = idx + step;
                int oct = (prev - base - rel) / 12;
                if (ni < 0) { ni += int(scale.size()); --oct; }
                if (ni >= int(scale.size())) { ni -= int(scale.size()); ++oct; }
                target = base + oct * 12 + scale[ni];
            }
            target = std::clamp(target, base, base + 16);
            s.notes.push_back({beat, len * 0.9, double(target), vel * (k == 0 ? 1.0 : 0.85), v});
            prev = target;
            beat += len;
        }
    }
}

Song intro() {  // heroic minor, 96 bpm, 12 bars
    Song s{96, 48, {}};
    std::vector<Chord> prog = {{57, false}, {53, true}, {48, true}, {55, true}};  // Am F C G
    for (int bar = 0; bar < 12; ++bar) {
        Chord c = prog[bar % 4];
        for (int e = 0; e < 8; ++e) s.notes.push_back({bar * 4 + e * 0.5, 0.45, double(c.root - 24 + (e % 4 == 3 ? 7 : 0)), 0.9, Bass});
        for (int t : chordTones(c)) s.notes.push_back({double(bar * 4), 3.9, double(t), 0.7, Pad});
    }
    melody(s, prog, 12, {1.5, 0.5, 1, 1}, {0, 2, 3, 5, 7, 8, 10}, 69, 5, 1.0, Lead);
    drums(s, 12, 0);
    return s;
}

Song menu() {  // calm arpeggios, 80 bpm, 8 bars
    Song s{80, 32, {}};
    std::vector<Chord> prog = {{60, true}, {57, false}, {53, true}, {55, true}};  // C Am F G
    for (int bar = 0; bar < 8; ++bar) {
        Chord c = prog[bar % 4];
        auto t = chordTones(c);
        int pat[8] = {t[0], t[1], t[2], t[0] + 12, t[2], t[1], t[0] + 12, t[2]};
        for (int e = 0; e < 8; ++e) s.notes.push_back({bar * 4 + e * 0.5, 0.5, double(pat[e]), 0.8, Arp});
        s.notes.push_back({double(bar * 4), 3.8, double(c.root - 24), 0.7, Bass});
        for (int tt : t) s.notes.push_back({double(bar * 4), 3.9, double(tt), 0.6, Pad});
    }
    melody(s, prog, 8, {2, 2}, {0, 2, 4, 5, 7, 9, 11}, 72, 8, 0.55, Lead);
    drums(s, 8, 1);
    return s;
}

Song ending() {  // slow major resolution, 72 bpm, 8 bars
    Song s{72, 32, {}};
    std::vector<Chord> prog = {{53, true}, {55, true}, {52, false}, {57, false},
                               {53, true}, {55, true}, {60, true}, {60, true}};  // F G Em Am F G C C
    for (int bar = 0; bar < 8; ++bar) {
        Chord c = prog[bar];
        for (int tt : chordTones(c)) s.notes.push_back({double(bar * 4), 3.9, double(tt), 0.8, Pad});
        s.notes.push_back({double(bar * 4), 2, double(c.root - 24), 0.7, Bass});
        s.notes.push_back({bar * 4 + 2.0, 2, double(c.root - 17), 0.6, Bass});
        auto t = chordTones(c);
        for (int e = 0; e < 4; ++e) s.notes.push_back({bar * 4 + e * 1.0, 1, double(t[e % 3] + 12), 0.5, Arp});
    }
    melody(s, prog, 8, {3, 1}, {0, 2, 4, 5, 7, 9, 11}, 72, 13, 0.7, Lead);
    drums(s, 8, 1);
    return s;
}

Song game() {  // tense driving loop, 140 bpm, 16 bars
    Song s{140, 64, {}};
    std::vector<Chord> prog = {{52, false}, {48, true}, {50, true}, {47, false}};  // Em C D Bm
    for (int bar = 0; bar < 16; ++bar) {
        Chord c = prog[bar % 4];
        // Galloping bass: eighths with an octave jump on the offbeat of beat 4, in the octave that
        // small speakers still play (the one below it only rumbles on large ones).
        for (int e = 0; e < 8; ++e)
            s.notes.push_back({bar * 4 + e * 0.5, 0.4, double(c.root - 12 + (e == 7 ? 12 : 0)), e % 2 ? 0.55 : 0.7, Bass});
        // A plucked ostinato on the chord over it, from the first bar: the drive in the middle
        // of the range, where the ear is keenest.
        auto t = chordTones(c);
        const int pat[8] = {t[0], t[2], t[1], t[2], t[0] + 12, t[2], t[1], t[2]};
        for (int e = 0; e < 8; ++e) s.notes.push_back({bar * 4 + e * 0.5, 0.45, double(pat[e]), e % 2 ? 0.9 : 1.2, Arp});
        // And the chord held softly above, filling the middle between the stabs.
        for (int tt : t) s.notes.push_back({double(bar * 4), 3.9, double(tt + 12), 0.85, Pad});
        // Stabs.
        if (bar >= 4)
            for (double st : {0.0, 1.5, 3.0})
                for (int t : chordTones(c)) s.notes.push_back({bar * 4 + st, 0.3, double(t + 12), 0.35, Arp});
    }
    Song lead{140, 64, {}};
    melody(lead, prog, 8, {0.75, 0.75, 0.5, 1, 1}, {0, 2, 3, 5, 7, 8, 10}, 64, 21, 0.9, Lead);
    for (Note n : lead.notes) {
        n.beat += 32;  // melody in the second half, so the loop builds up
        s.notes.push_back(n);
    }
    drums(s, 16, 2);
    // The four-on-the-floor kick would hold most of the energy below where small speakers play.
    for (Note& n : s.notes)
        if (n.voice == Kick) n.vel *= 0.7;
    // Its mids make it sound louder than its RMS says: heard as loud as the bass-heavy mix was.
    s.trimDb = -1.9;
    return s;
}

Buf music(const Song& s) {
    Buf b = render(s);
    // Loudness: about -16 dBFS RMS, peaks kept under -1 dBFS by soft saturation.
    double rms = 0;
    for (double v : b) rms += v * v;
    rms = std::sqrt(rms / b.size());
    double g = rms > 0 ? 0.158 / rms : 1;
    for (double& v : b) v = std::tanh(v * g * 1.1) / 1.1;
    finish(b, std::min(0.89, [&] { double p = 0; for (double v : b) p = std::max(p, std::abs(v)); return p; }()), false);
    // The render is periodic, so any sample may begin the file. A note that starts on the bar
    // line (a hat, a plucked arp) can make the wrap from the last sample to the first a steep
    // step; the file begins instead at the calmest sample of the last 10 ms before the bar line,
    // where that wrap is the smallest step (and the first sample near silence), too short a lead
    // to be heard as a change of the beat.
    const size_t n = b.size(), lead = size_t(samples(0.01));
    size_t start = 0;
    double best = 1e9;
    for (size_t k = 0; k <= lead; ++k) {
        size_t i = (n - k) % n, prev = (i + n - 1) % n;
        double cost = std::abs(b[i] - b[prev]) + 0.1 * std::abs(b[i]);
        if (cost < best) best = cost, start = i;
    }
    std::rotate(b.begin(), b.begin() + std::ptrdiff_t(start), b.end());
    for (double& v : b) v *= std::pow(10.0, s.trimDb / 20);
    return b;
}

// RMS of the loud part of a sound: over its 50 ms windows that come within 20 dB of the loudest.
// Steady tones and short bursts then compare the way they are heard, not by their peaks.
double loudRms(const Buf& b) {
    const size_t win = size_t(samples(0.05));
    std::vector<double> w;
    for (size_t i = 0; i + win <= b.size(); i += win) {
        double s = 0;
        for (size_t k = i; k < i + win; ++k) s += b[k] * b[k];
        w.push_back(std::sqrt(s / double(win)));
    }
    if (w.empty()) return 0;
    double top = *std::max_element(w.begin(), w.end()), s = 0;
    int n = 0;
    for (double v : w)
        if (v > top / 10) s += v * v, ++n;
    return std::sqrt(s / n);
}

// Effects peak at -3 dBFS; explosions are driven into a soft saturation first so that their
// body is as loud as the clicks and beeps next to them. A steady tone at that peak is much
// louder than a burst is: with loudDb its loud part is brought down to that RMS level instead.
void effect(const Output& o, const std::string& key, Buf b, double drive = 0, double loudDb = 0) {
    if (drive > 0) {
        finish(b, 1.0, false);
        for (double& v : b) v = std::tanh(v * drive);
    }
    finish(b, 0.708, true);  // -3 dBFS
    if (loudDb < 0) {
        double g = std::pow(10.0, loudDb / 20) / loudRms(b);
        if (g < 1)
            for (double& v : b) v *= g;
    }
    o.file(key + ".wav", wav(b));
}

}  // namespace

void addSoundJobs(Jobs& jobs) {
    auto fx = [&](const std::string& key, Buf (*make)(), double loudDb = 0) {
        jobs.push_back({key, 1, [key, make, loudDb](const Output& o) { effect(o, key, make(), 0, loudDb); }});
    };
    fx("SOUND_Click", click);
    fx("SOUND_Shop", chime);
    fx("SOUND_MissileBtnFire", clunk);
    fx("SOUND_MissileAppear", whirr);
    // The beep sits with the other interface sounds (about -16 dBFS where they are loud).
    fx("SOUND_MissileReady", readyBeep, -16);
    fx("SOUND_MissileFire", roar);
    static const BoomSpec booms[5] = {
        {0.7, 2600, 0.12, 80, 0.8, 0.2, 41},  {0.9, 2200, 0.16, 70, 1.0, 0.3, 42},
        {1.3, 1800, 0.25, 60, 1.2, 0.6, 43},  {1.1, 2000, 0.2, 65, 1.1, 0.5, 44},
        {1.9, 1300, 0.4, 48, 1.5, 1.0, 46},
    };
    static const char* boomKeys[5] = {"SOUND_MissileExplosion1", "SOUND_MissileExplosion2", "SOUND_MissileExplosion3",
                                      "SOUND_MissileExplosion4", "SOUND_MissileExplosion6"};
    for (int i = 0; i < 5; ++i)
        jobs.push_back({boomKeys[i], 2, [i](const Output& o) { effect(o, boomKeys[i], boom(booms[i]), 3.0); }});
    jobs.push_back({"SOUND_MissileExplosion5", 2, [](const Output& o) { effect(o, "SOUND_MissileExplosion5", iceShatter(), 2.0); }});
    jobs.push_back({"SOUND_ExplotionBuild1", 1, [](const Output& o) {
                        effect(o, "SOUND_ExplotionBuild1", landingThump(), 2.5);
                    }});
    jobs.push_back({"SOUND_ExplotionBuild2", 3, [](const Output& o) {
                        effect(o, "SOUND_ExplotionBuild2", boom({2.4, 700, 0.7, 40, 1.2, 1.5, 52}), 3.0);
                    }});
    fx("SOUND_ZombieRandam", groan);
    fx("SOUND_ZombieDamage", splat);
    // The siren stands out by its pitch and length, not by level: with the explosions.
    fx("SOUND_Warning", siren, -13);
    auto mu = [&](const std::string& key, Song (*make)()) {
        jobs.push_back({key, 12, [key, make](const Output& o) { o.file(key + ".wav", wav(music(make()))); }});
    };
    mu("BGM_INTRO", intro);
    mu("BGM_MENU", menu);
    mu("BGM_ENDING", ending);
    mu("BGM_Game", game);
}

}  // namespace ag
