// Checks the generated art and sounds against the resource list the game's code relies on.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kRes = TV_TEST_RESOURCE_DIR;
const std::string kList = std::string(TV_TEST_SOURCE_DIR) + "/tools/assetgen/resources.txt";

struct ImageEntry {
    std::string name;
    int w = 0, h = 0;
    bool fixed = true;
    int cw = 0, ch = 0, perRow = 0, frames = 0;  // frames 0: no grid
};
struct SoundEntry {
    std::string name;
    bool music = false;
    double minS = 0, maxS = 0;
};
struct MetricsEntry {
    std::string name, sheet;
};
struct ResourceList {
    std::vector<ImageEntry> images;
    std::vector<SoundEntry> sounds;
    std::vector<MetricsEntry> metrics;
};

bool parseSize(std::string s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    w = std::atoi(s.substr(0, x).c_str());
    h = std::atoi(s.substr(x + 1).c_str());
    return w > 0 && h > 0;
}

ResourceList readList() {
    ResourceList r;
    std::ifstream in(kList);
    EXPECT_TRUE(in.good()) << kList;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        std::string kind, name;
        ls >> kind >> name;
        if (kind == "image") {
            ImageEntry e;
            e.name = name;
            std::string size, cells, cell;
            ls >> size;
            if (!size.empty() && size[0] == '~') {
                e.fixed = false;
                size = size.substr(1);
            }
            EXPECT_TRUE(parseSize(size, e.w, e.h)) << line;
            if (ls >> cells) {
                EXPECT_EQ(cells, "cells") << line;
                ls >> cell >> e.perRow >> e.frames;
                EXPECT_TRUE(parseSize(cell, e.cw, e.ch)) << line;
            }
            r.images.push_back(e);
        } else if (kind == "sound") {
            SoundEntry e;
            e.name = name;
            std::string type;
            ls >> type >> e.minS >> e.maxS;
            e.music = type == "music";
            r.sounds.push_back(e);
        } else if (kind == "metrics") {
            MetricsEntry e;
            e.name = name;
            ls >> e.sheet;
            r.metrics.push_back(e);
        } else {
            ADD_FAILURE() << "unknown line: " << line;
        }
    }
    return r;
}

const ResourceList& list() {
    static const ResourceList r = readList();
    return r;
}

struct Rgba {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    bool ok = false;
    const uint8_t* at(int x, int y) const { return &px[(size_t(y) * w + x) * 4]; }
};

Rgba loadPng(const std::string& path) {
    Rgba img;
    png_image pi{};
    pi.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&pi, path.c_str())) return img;
    pi.format = PNG_FORMAT_RGBA;
    img.w = int(pi.width);
    img.h = int(pi.height);
    img.px.resize(PNG_IMAGE_SIZE(pi));
    img.ok = png_image_finish_read(&pi, nullptr, img.px.data(), 0, nullptr) != 0;
    png_image_free(&pi);
    return img;
}

// Sum of alpha over a cell, and whether two cells have identical pixels.
double cellAlpha(const Rgba& img, int x0, int y0, int w, int h) {
    double a = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) a += img.at(x, y)[3];
    return a / 255.0;
}
bool sameCell(const Rgba& img, int ax, int ay, int bx, int by, int w, int h) {
    for (int y = 0; y < h; ++y)
        if (!std::equal(img.at(ax, ay + y), img.at(ax, ay + y) + w * 4, img.at(bx, by + y))) return false;
    return true;
}

double meanLuma(const Rgba& img) {
    double sum = 0, wsum = 0;
    for (int i = 0; i < img.w * img.h; ++i) {
        const uint8_t* p = &img.px[size_t(i) * 4];
        double a = p[3] / 255.0;
        sum += a * (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
        wsum += a;
    }
    return wsum > 0 ? sum / wsum : 0;
}

struct Wav {
    bool ok = false;
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<int16_t> samples;
};

Wav loadWav(const std::string& path) {
    Wav w;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t o) { return uint32_t(d[o]) | uint32_t(d[o + 1]) << 8 | uint32_t(d[o + 2]) << 16 | uint32_t(d[o + 3]) << 24; };
    auto u16 = [&](size_t o) { return uint16_t(d[o] | d[o + 1] << 8); };
    if (d.size() < 12 || std::string(d.begin(), d.begin() + 4) != "RIFF" || std::string(d.begin() + 8, d.begin() + 12) != "WAVE")
        return w;
    size_t o = 12;
    bool fmt = false;
    while (o + 8 <= d.size()) {
        std::string id(d.begin() + o, d.begin() + o + 4);
        uint32_t len = u32(o + 4);
        if (o + 8 + len > d.size()) return w;
        if (id == "fmt ") {
            w.format = u16(o + 8);
            w.channels = u16(o + 10);
            w.rate = int(u32(o + 12));
            w.bits = u16(o + 22);
            fmt = true;
        } else if (id == "data" && fmt) {
            w.samples.resize(len / 2);
            for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = int16_t(u16(o + 8 + i * 2));
            w.ok = true;
        }
        o += 8 + len + (len & 1);
    }
    return w;
}

TEST(AssetList, MatchesTheGamesImagesAndSounds) {
    // The game loads 228 pictures and 21 sounds; a shorter list would let missing files pass.
    EXPECT_EQ(list().images.size(), 228u);
    EXPECT_EQ(list().sounds.size(), 21u);
    EXPECT_EQ(list().metrics.size(), 2u);
}

// Each glyph sheet's metrics file is there and describes the listed sheet at its listed size
// (the game's reader checks the rest against the picture itself).
TEST(GlyphMetrics, DescribeTheirListedSheet) {
    for (const MetricsEntry& m : list().metrics) {
        SCOPED_TRACE(m.name);
        auto sheet = std::find_if(list().images.begin(), list().images.end(),
                                  [&](const ImageEntry& e) { return e.name == m.sheet; });
        ASSERT_NE(sheet, list().images.end()) << m.sheet << " is not listed";
        std::ifstream in(kRes + "/" + m.name);
        ASSERT_TRUE(in.good());
        std::string line, key, name;
        int w = 0, h = 0;
        while (std::getline(in, line) && line.rfind("sheet ", 0) != 0) {
        }
        std::istringstream(line) >> key >> name >> w >> h;
        EXPECT_EQ(name, m.sheet);
        EXPECT_EQ(w, sheet->w);
        EXPECT_EQ(h, sheet->h);
    }
}

TEST(Images, ExistOpenAndKeepTheirSizes) {
    for (const ImageEntry& e : list().images) {
        SCOPED_TRACE(e.name);
        Rgba img = loadPng(kRes + "/" + e.name);
        ASSERT_TRUE(img.ok) << "cannot open " << e.name;
        if (e.fixed) {
            EXPECT_EQ(img.w, e.w);
            EXPECT_EQ(img.h, e.h);
        } else {
            EXPECT_LE(img.w, e.w);
            EXPECT_LE(img.h, e.h);
        }
        EXPECT_LE(std::max(img.w, img.h), 1024);
        EXPECT_GT(cellAlpha(img, 0, 0, img.w, img.h), 0) << "fully transparent";
    }
}

TEST(Images, SheetFramesAreFilledAndDistinct) {
    for (const ImageEntry& e : list().images) {
        if (!e.frames) continue;
        SCOPED_TRACE(e.name);
        Rgba img = loadPng(kRes + "/" + e.name);
        ASSERT_TRUE(img.ok);
        int rows = (e.frames + e.perRow - 1) / e.perRow;
        ASSERT_GE(img.w, e.cw * e.perRow);
        ASSERT_GE(img.h, e.ch * rows);
        for (int f = 0; f < e.frames; ++f) {
            int fx = (f % e.perRow) * e.cw, fy = (f / e.perRow) * e.ch;
            EXPECT_GT(cellAlpha(img, fx, fy, e.cw, e.ch), 0.5) << "frame " << f << " is empty";
            for (int g = 0; g < f; ++g) {
                int gx = (g % e.perRow) * e.cw, gy = (g / e.perRow) * e.ch;
                EXPECT_FALSE(sameCell(img, fx, fy, gx, gy, e.cw, e.ch)) << "frames " << g << " and " << f << " are equal";
            }
        }
    }
}

TEST(Images, SheetFramesFadeOutBeforeTheirBorder) {
    // A frame drawn on the sky shows its cell's rectangle wherever something reaches the border:
    // a glow cut straight, a foot cut flat. Only pictures that are meant to meet their cell edge
    // are left out: glyph cells set side by side, the energy bar's solid rows, the full-screen
    // curtain.
    const std::vector<std::string> meetTheirEdge = {
        "fps_images.png", "loading_num.png", "006_2220.png", "008_1616.png", "gameoverNum.png",
        "energyBar.png",  "000_320480.png",
    };
    for (const ImageEntry& e : list().images) {
        if (!e.frames || std::count(meetTheirEdge.begin(), meetTheirEdge.end(), e.name)) continue;
        SCOPED_TRACE(e.name);
        Rgba img = loadPng(kRes + "/" + e.name);
        ASSERT_TRUE(img.ok);
        for (int f = 0; f < e.frames; ++f) {
            const int fx = (f % e.perRow) * e.cw, fy = (f / e.perRow) * e.ch;
            int worst = 0, wx = 0, wy = 0;
            auto look = [&](int x, int y) {
                if (img.at(x, y)[3] > worst) worst = img.at(x, y)[3], wx = x - fx, wy = y - fy;
            };
            for (int x = fx; x < fx + e.cw; ++x) look(x, fy), look(x, fy + e.ch - 1);
            for (int y = fy; y < fy + e.ch; ++y) look(fx, y), look(fx + e.cw - 1, y);
            EXPECT_LE(worst, 2) << "frame " << f << " has alpha " << worst << " at its border (" << wx << ", " << wy
                                << ")";
        }
    }
}

TEST(Images, ExplosionsFadeOutOverTheirFrames) {
    struct Case { const char* name; int cw, ch, perRow, frames; };
    const Case cases[] = {
        {"missileExplotion_110110.png", 110, 110, 5, 10},    {"missileExplotion_02_145120.png", 145, 120, 5, 10},
        {"missileExplotion_03_170170.png", 170, 170, 5, 10}, {"missileExplotion_04_160160.png", 160, 160, 5, 10},
        {"missileExplotion_06_180180.png", 180, 180, 5, 10}, {"obj_explotion150150.png", 150, 150, 6, 36},
        {"zombieEx_5555.png", 55, 55, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rgba img = loadPng(kRes + "/" + c.name);
        ASSERT_TRUE(img.ok);
        std::vector<double> a;
        for (int f = 0; f < c.frames; ++f)
            a.push_back(cellAlpha(img, (f % c.perRow) * c.cw, (f / c.perRow) * c.ch, c.cw, c.ch));
        double peak = *std::max_element(a.begin(), a.end());
        // It grows first, then ends nearly transparent: a last frame that still covers the cell
        // makes the cloud pop off when the sheet ends.
        EXPECT_LT(a.front(), peak);
        EXPECT_LT(a.back(), peak * 0.25);
        EXPECT_LT(a.back() / (c.cw * c.ch), 0.03) << "last frame still covers the cell";
    }
}

TEST(Images, CurtainClothIsOpaqueAndEndsOnAnEvenTranslucentBackdrop) {
    Rgba img = loadPng(kRes + "/000_320480.png");
    ASSERT_TRUE(img.ok);
    // While it travels, the cloth hides the play screen: nothing ghosts through its left part.
    for (int f = 0; f < 5; ++f)
        for (int y = 0; y < 480; y += 3)
            for (int x = 0; x < 32; x += 3)
                ASSERT_EQ(img.at((f % 3) * 320 + x, (f / 3) * 480 + y)[3], 255) << "frame " << f << " at " << x << "," << y;
    const int fx = 2 * 320, fy = 480;  // frame 5
    int a0 = img.at(fx, fy)[3];
    EXPECT_GT(a0, 60);
    EXPECT_LT(a0, 240);
    for (int y = fy; y < fy + 480; y += 7)
        for (int x = fx; x < fx + 320; x += 5) ASSERT_EQ(img.at(x, y)[3], a0) << x << "," << y;
}

TEST(Images, LoadingLineReadsAsOneCaption) {
    // "LOADING 57 %" is set from three pictures at the places the splash puts them (engine y up):
    // the word centred at (132, 220), the digit cells from (190, 210) lower-left, the sign centred
    // at (230, 220). Each piece's ink as screen columns and rows (alpha at least half).
    struct Ink { int x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1; };
    auto inkOf = [](const Rgba& img, int cellX, int cellW, int left, int top) {
        Ink k;
        for (int y = 0; y < img.h; ++y)
            for (int x = cellX; x < cellX + cellW; ++x)
                if (img.at(x, y)[3] >= 128) {
                    k.x0 = std::min(k.x0, left + x - cellX), k.x1 = std::max(k.x1, left + x - cellX);
                    k.y0 = std::min(k.y0, top - y), k.y1 = std::max(k.y1, top - y);
                }
        return k;
    };
    Rgba word = loadPng(kRes + "/loading.png"), digits = loadPng(kRes + "/loading_num.png"),
         sign = loadPng(kRes + "/percent.png");
    ASSERT_TRUE(word.ok && digits.ok && sign.ok);
    const Ink w = inkOf(word, 0, word.w, 132 - word.w / 2, 220 + word.h / 2 - 1);
    const Ink d5 = inkOf(digits, 5 * 14, 14, 190, 210 + 17), d7 = inkOf(digits, 7 * 14, 14, 204, 210 + 17);
    const Ink s = inkOf(sign, 0, sign.w, 230 - sign.w / 2, 220 + sign.h / 2 - 1);
    // Spaced like words of one line, not like separate pictures.
    EXPECT_LE(d5.x0 - w.x1, 12) << "gap between the word and the number";
    EXPECT_LE(d7.x0 - d5.x1, 4) << "gap between the digits";
    EXPECT_LE(s.x0 - d7.x1, 8) << "gap between the number and the sign";
    // One size, on one line: the digits stand as tall as the capitals, on the same middle row.
    EXPECT_NEAR(d5.y1 - d5.y0, w.y1 - w.y0, 1);
    EXPECT_NEAR(d5.y1 + d5.y0, w.y1 + w.y0, 2);
    EXPECT_NEAR(s.y1 + s.y0, w.y1 + w.y0, 2);
}

// Rows of a picture (within columns [x0, x1)) that hold ink: alpha at least half, and, when
// darkOnly, only the outline's dark colour (text drawn on a coloured face).
int inkRows(const Rgba& img, int x0, int x1, bool darkOnly = false) {
    int top = img.h, bottom = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = img.at(x, y);
            const bool dark = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] < 60;
            if (p[3] >= 128 && (dark || !darkOnly)) top = std::min(top, y), bottom = std::max(bottom, y);
        }
    return bottom < top ? 0 : bottom - top + 1;
}

TEST(Images, PauseOptionCaptionsAreAsLargeAsTheWordsAroundThem) {
    // The options overlay's captions beside their switches: no smaller than the switch's "ON"
    // (its letters stand left of the knob), nor much smaller than the same words on the options
    // screen, and never below 16 rows of ink with the outline, where capitals read as small print.
    Rgba on = loadPng(kRes + "/on_1.png");
    ASSERT_TRUE(on.ok);
    const int onRows = inkRows(on, 0, on.w / 2, /*darkOnly=*/true);
    EXPECT_GE(onRows, 12) << "the switch's ON not found";
    const std::pair<const char*, const char*> captions[] = {{"spBgm.png", "OptionBgm.png"},
                                                            {"spEffect.png", "OptionEffect.png"}};
    for (auto& [pause, screen] : captions) {
        SCOPED_TRACE(pause);
        Rgba a = loadPng(kRes + "/" + pause), b = loadPng(kRes + "/" + screen);
        ASSERT_TRUE(a.ok && b.ok);
        const int rows = inkRows(a, 0, a.w), screenRows = inkRows(b, 0, b.w);
        EXPECT_GE(rows, 16);
        EXPECT_GE(rows, onRows) << "smaller than the switch's ON";
        EXPECT_GE(rows, screenRows * 0.8) << "the options screen's word stands " << screenRows;
    }
}

TEST(Images, PressedButtonsAreDarkerVariants) {
    const std::pair<const char*, const char*> pairs[] = {
        {"start_0.png", "start_1.png"},       {"continue_0.png", "continue_1.png"},
        {"btn_option_0.png", "btn_option_1.png"}, {"about_0.png", "about_1.png"},
        {"score_0.png", "score_1.png"},       {"left_0.png", "left_1.png"},
        {"right_0.png", "right_1.png"},       {"backMenu_0.png", "backMenu_1.png"},
        {"gameStart_0.png", "gameStart_1.png"}, {"btn_shop.png", "btn_shop_push.png"},
        {"btn_menu.png", "btn_menu_push.png"}, {"btn_left_1.png", "btn_left_2.png"},
        {"btn_right_1.png", "btn_right_2.png"}, {"resume_0.png", "resume_1.png"},
        {"option_0.png", "option_1.png"},     {"back_1.png", "back_2.png"},
        {"shopExit_1.png", "shopExit_2.png"}, {"gameoverBack_0.png", "gameoverBack_1.png"},
        {"gameoverReady_0.png", "gameoverReady_1.png"},
    };
    for (auto& [normal, pressed] : pairs) {
        SCOPED_TRACE(normal);
        Rgba a = loadPng(kRes + "/" + normal), b = loadPng(kRes + "/" + pressed);
        ASSERT_TRUE(a.ok && b.ok);
        ASSERT_EQ(a.w, b.w);
        ASSERT_EQ(a.h, b.h);
        EXPECT_LT(meanLuma(b), meanLuma(a) * 0.95);
    }
}

TEST(Sounds, AreSixteenBitPcmOfTheirLengthNotSilentAndNotClipped) {
    for (const SoundEntry& e : list().sounds) {
        SCOPED_TRACE(e.name);
        Wav w = loadWav(kRes + "/" + e.name);
        ASSERT_TRUE(w.ok) << "cannot open " << e.name;
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100) << w.rate;
        if (!e.music) {
            EXPECT_EQ(w.channels, 1) << "effects must be mono";
        }
        ASSERT_GE(w.channels, 1);
        double secs = double(w.samples.size()) / w.channels / w.rate;
        EXPECT_GE(secs, e.minS);
        EXPECT_LE(secs, e.maxS);
        int peak = 0;
        size_t atRail = 0;
        double sum = 0;
        for (int16_t s : w.samples) {
            peak = std::max(peak, std::abs(int(s)));
            atRail += (s == 32767 || s == -32768);
            sum += s;
        }
        EXPECT_GT(peak, 32768 / 4) << "quieter than -12 dBFS";
        EXPECT_LT(peak, 32767) << "touches full scale";
        EXPECT_EQ(atRail, 0u);
        EXPECT_LT(std::abs(sum / double(w.samples.size())), 200.0) << "DC offset";
    }
}

// RMS of the loud part of a mono sound, in dB: its 50 ms windows within 20 dB of the loudest.
double loudDb(const Wav& w) {
    const size_t win = size_t(w.rate) / 20;
    std::vector<double> rms;
    for (size_t i = 0; i + win <= w.samples.size(); i += win) {
        double s = 0;
        for (size_t k = i; k < i + win; ++k) s += double(w.samples[k]) * w.samples[k];
        rms.push_back(std::sqrt(s / double(win)) / 32768.0);
    }
    double top = *std::max_element(rms.begin(), rms.end()), s = 0;
    int n = 0;
    for (double v : rms)
        if (v > top / 10) s += v * v, ++n;
    return 20 * std::log10(std::sqrt(s / n));
}

TEST(Sounds, NoEffectIsMuchLouderThanItsNeighbours) {
    // Peaks are all alike, so a steady tone (siren, beep) would be far louder than the bursts
    // next to it: each sound's loud part stays within a few dB of its group's median.
    struct Group { std::vector<std::string> keys; double spread; };
    std::vector<std::string> effects;
    for (const SoundEntry& e : list().sounds)
        if (!e.music) effects.push_back(e.name);
    const Group groups[] = {
        {{"SOUND_Click.wav", "SOUND_Shop.wav", "SOUND_MissileBtnFire.wav", "SOUND_MissileAppear.wav",
          "SOUND_MissileReady.wav"}, 3.0},
        {effects, 5.0},
    };
    for (const Group& g : groups) {
        std::vector<std::pair<double, std::string>> level;
        for (const std::string& key : g.keys) {
            Wav w = loadWav(kRes + "/" + key);
            ASSERT_TRUE(w.ok) << key;
            level.push_back({loudDb(w), key});
        }
        std::vector<std::pair<double, std::string>> sorted = level;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2].first;
        for (auto& [db, key] : level) EXPECT_LE(db, median + g.spread) << key << " against a median of " << median << " dB";
    }
}

// Share of a mono sound's energy above about hz (two one-pole high-passes), and its RMS in dBFS.
struct Spectrum { double highShare, rmsDb; };
Spectrum spectrum(const Wav& w, double hz) {
    const double a = std::exp(-2 * 3.14159265358979 * hz / w.rate);
    double total = 0, high = 0, y1 = 0, x1 = 0, y2 = 0, x2 = 0;
    const size_t ch = size_t(w.channels);
    for (size_t i = 0; i < w.samples.size(); i += ch) {
        double x = w.samples[i] / 32768.0;
        double h1 = a * (y1 + x - x1);
        x1 = x, y1 = h1;
        double h2 = a * (y2 + h1 - x2);
        x2 = h1, y2 = h2;
        total += x * x;
        high += h2 * h2;
    }
    return {high / total, 10 * std::log10(total / double(w.samples.size() / ch))};
}

TEST(Sounds, AreHeardOnSmallSpeakers) {
    // Small speakers drop the lows: the most frequent effect and the play screen's music keep a
    // fair share of their energy above where those speakers give out, while the thump stays a
    // thump and the music stays at the level of the other tracks.
    struct Case { const char* name; double hz, minShare, maxShare, maxRmsDb; };
    const Case cases[] = {
        {"SOUND_ExplotionBuild1.wav", 300, 0.15, 0.6, 0},
        {"BGM_Game.wav", 200, 0.3, 1.0, -16.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Wav w = loadWav(kRes + "/" + c.name);
        ASSERT_TRUE(w.ok);
        Spectrum s = spectrum(w, c.hz);
        EXPECT_GT(s.highShare, c.minShare);
        EXPECT_LT(s.highShare, c.maxShare);
        EXPECT_LE(s.rmsDb, c.maxRmsDb) << "louder than the other tracks";
    }
}

TEST(Sounds, TheSirenWailsRatherThanHolds) {
    // In its middle (its ends fade anyway), 50 ms windows: a wail climbs and sinks in pitch and
    // swells and ebbs in level; a held tone keeps both. Pitch from the zero crossings.
    Wav w = loadWav(kRes + "/SOUND_Warning.wav");
    ASSERT_TRUE(w.ok);
    const size_t win = size_t(w.rate) / 20;
    double loDb = 0, hiDb = -200, loHz = 1e9, hiHz = 0;
    for (size_t i = size_t(w.rate) / 10; i + win <= w.samples.size() - size_t(w.rate) / 10; i += win) {
        double s = 0;
        int crossings = 0;
        for (size_t k = i; k < i + win; ++k) {
            s += double(w.samples[k]) * w.samples[k];
            crossings += k > i && (w.samples[k] < 0) != (w.samples[k - 1] < 0);
        }
        double db = 10 * std::log10(s / double(win) / (32768.0 * 32768.0) + 1e-12);
        double hz = crossings * 20 / 2.0;
        loDb = std::min(loDb, db), hiDb = std::max(hiDb, db);
        loHz = std::min(loHz, hz), hiHz = std::max(hiHz, hz);
    }
    EXPECT_GT(hiHz / loHz, 1.5) << loHz << " to " << hiHz << " Hz";
    EXPECT_GT(hiDb - loDb, 9) << loDb << " to " << hiDb << " dB";
}

TEST(Sounds, MusicLoopsWithoutAClickAtTheSeam) {
    for (const SoundEntry& e : list().sounds) {
        if (!e.music) continue;
        SCOPED_TRACE(e.name);
        Wav w = loadWav(kRes + "/" + e.name);
        ASSERT_TRUE(w.ok);
        const size_t ch = size_t(w.channels), n = w.samples.size() / ch;
        ASSERT_GT(n, 4000u);
        // Steps between neighbouring samples within 10 ms on both sides of the seam, wrapped.
        const size_t win = size_t(w.rate) / 100;
        auto at = [&](size_t i) { return int(w.samples[(i % n) * ch]); };
        std::vector<int> steps;
        for (size_t i = n - win + 1; i < n + win; ++i)
            if (i != n) steps.push_back(std::abs(at(i) - at(i - 1)));
        std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
        int median = steps[steps.size() / 2];
        int seam = std::abs(at(0) - at(n - 1));
        EXPECT_LE(seam, std::max(2.5 * median, 64.0)) << "the jump from the last sample to the first stands out";
        // However busy the music is there, the loop joins without a step a speaker would click on.
        EXPECT_LE(seam, 32768 / 100) << "the jump from the last sample to the first is over 1 % of full scale";
    }
}

TEST(Generator, TwoRunsGiveIdenticalBytes) {
    const std::string gen = std::string(TV_TEST_BINARY_DIR) + "/tools/assetgen/assetgen";
    if (!fs::exists(gen)) GTEST_SKIP() << "no generator at " << gen;
    testing_support::TempDir tmp;
    std::string cmd = "'" + gen + "' --threads 2 --out '" + tmp.path() + "' > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    size_t files = 0;
    for (const auto& ent : fs::directory_iterator(tmp.path())) {
        ++files;
        std::ifstream a(ent.path(), std::ios::binary), b(kRes + "/" + ent.path().filename().string(), std::ios::binary);
        std::string da((std::istreambuf_iterator<char>(a)), {}), db((std::istreambuf_iterator<char>(b)), {});
        EXPECT_TRUE(da == db) << ent.path().filename() << " differs between runs";
    }
    EXPECT_EQ(files, list().images.size() + list().sounds.size() + list().metrics.size());
}

}  // namespace
