// Building damage loops, building collapse, the curtain and the wave banners.
#include "art.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ag {

namespace {

struct DamageLevel {
    const char* name;
    int cw, ch, perRow;
    int smoke;          // smoke puffs
    double smokeR;      // puff radius
    double smokeWidth;  // spread of the column
    double smokeDark;   // 0 light grey .. 1 black
    int fires;
    double fireH, fireW;
    double roof;        // height of the roof line above the cell bottom
};

// One tongue of fire from its base at (x, base): a teardrop whose tip curls with lean, drawn as
// nested layers from a dark red rim to a white-hot core near the base.
void flameTongue(cairo_t* cr, double x, double base, double w, double h, double lean, double curl) {
    auto shape = [&](double sw, double sh, double lift) {
        double b = base - lift;
        double tipX = x + lean * sh * 0.35, tipY = b - sh;
        cairo_new_path(cr);
        cairo_move_to(cr, x - sw / 2, b);
        cairo_curve_to(cr, x - sw * 0.62, b - sh * 0.35, x - sw * 0.1 + lean * sh * 0.1, b - sh * 0.55 - curl * sw * 0.2,
                       tipX, tipY);
        cairo_curve_to(cr, x + sw * 0.25 + lean * sh * 0.2, b - sh * 0.5 + curl * sw * 0.3, x + sw * 0.62, b - sh * 0.3,
                       x + sw / 2, b);
        cairo_curve_to(cr, x + sw * 0.3, b + sw * 0.22, x - sw * 0.3, b + sw * 0.22, x - sw / 2, b);
        cairo_close_path(cr);
    };
    shape(w, h, 0);
    setColor(cr, hex(0xd8301a, 0.92));
    cairo_fill_preserve(cr);
    setColor(cr, alpha(hex(0x5a1008), 0.55));
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    shape(w * 0.74, h * 0.74, w * 0.05);
    setColor(cr, hex(0xff7a1a));
    cairo_fill(cr);
    shape(w * 0.5, h * 0.48, w * 0.08);
    setColor(cr, hex(0xffd34a));
    cairo_fill(cr);
    shape(w * 0.26, h * 0.24, w * 0.1);
    setColor(cr, hex(0xfff8e0));
    cairo_fill(cr);
}

// A soft, irregular puff: a few overlapping soft blobs, lit on the upper left.
void smokeBlob(cairo_t* cr, double x, double y, double r, Color light, Color dark, double a, uint64_t seed) {
    Rng rng(seed);
    for (int k = 0; k < 4; ++k) {
        double ang = rng.range(0, 2 * kPi), d = k == 0 ? 0 : r * rng.range(0.35, 0.6);
        double bx = x + std::cos(ang) * d, by = y + std::sin(ang) * d * 0.8, br = r * (k == 0 ? 1.0 : rng.range(0.55, 0.8));
        cairo_pattern_t* p = cairo_pattern_create_radial(bx - br * 0.25, by - br * 0.3, br * 0.1, bx, by, br);
        cairo_pattern_add_color_stop_rgba(p, 0, light.r, light.g, light.b, a * 0.9);
        cairo_pattern_add_color_stop_rgba(p, 0.55, dark.r, dark.g, dark.b, a * 0.7);
        cairo_pattern_add_color_stop_rgba(p, 1, dark.r, dark.g, dark.b, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, bx, by, br, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

void damageSheet(const Output& out, const DamageLevel& L) {
    const int frames = 8;
    int rows = (frames + L.perRow - 1) / L.perRow;
    Canvas c(L.cw * L.perRow, L.ch * rows);
    Rng rng(std::string(L.name));
    struct Puff { double phase, x, drift, r, wob; uint64_t seed; };
    std::vector<Puff> puffs;
    for (int i = 0; i < L.smoke; ++i)
        puffs.push_back({i / double(L.smoke) + rng.range(-0.03, 0.03), rng.range(-1, 1) * L.smokeWidth * 0.3,
                         rng.range(-0.2, 0.7) * L.smokeWidth, L.smokeR * rng.range(0.7, 1.3), rng.range(0, 1),
                         rng.next()});
    // Fires: a few tongues each, tall ones in the middle, every tongue on its own beat.
    struct Tongue { double dx, w, h, lean, phase; int k; };
    struct Fire { double x, y, s; std::vector<Tongue> tongues; };
    std::vector<Fire> fires;
    for (int i = 0; i < L.fires; ++i) {
        double x = L.cw / 2.0 + (L.fires == 1 ? 0 : (i / double(L.fires - 1) - 0.5) * L.cw * 0.6);
        x += rng.range(-3, 3);
        bool roofFire = i % 3 != 1;
        double y = L.ch - (roofFire ? L.roof + rng.range(-5, 6) : L.roof * rng.range(0.35, 0.7));
        double s = (roofFire ? 1.0 : 0.6) * rng.range(0.7, 1.25);
        Fire fi{x, y, s, {}};
        int n = 3 + rng.below(3);
        for (int k = 0; k < n; ++k) {
            double u = n == 1 ? 0 : k / double(n - 1) - 0.5;  // -0.5 .. 0.5 across the fire
            double tall = 1.1 - std::abs(u) * 1.0 + rng.range(-0.15, 0.15);
            fi.tongues.push_back({u * L.fireW * s * 1.1 + rng.range(-1.5, 1.5), L.fireW * s * rng.range(0.6, 0.85),
                                  L.fireH * s * std::max(0.35, tall), u * 0.8 + rng.range(-0.3, 0.3), rng.uni(),
                                  1 + rng.below(3)});
        }
        // Tall ones last, so they stand in front.
        std::sort(fi.tongues.begin(), fi.tongues.end(), [](const Tongue& a, const Tongue& b) { return a.h < b.h; });
        fires.push_back(fi);
    }
    struct Ember { double phase, x, drift; };
    std::vector<Ember> embers;
    for (int i = 0; i < L.fires * 4; ++i) embers.push_back({rng.uni(), rng.range(-0.3, 0.3) * L.cw, rng.range(-8, 8)});

    Color smokeLight = mix(hex(0xa8a2ae), hex(0x3a3640), L.smokeDark);
    Color smokeShade = mix(hex(0x5a5460), hex(0x121016), L.smokeDark);
    for (int f = 0; f < frames; ++f) {
        cairo_t* cr = c;
        double ox = (f % L.perRow) * L.cw, oy = (f / L.perRow) * L.ch;
        double t = f / double(frames);
        cairo_save(cr);
        cairo_rectangle(cr, ox, oy, L.cw, L.ch);
        cairo_clip(cr);
        cairo_translate(cr, ox, oy);
        // Smoke: every puff rises once per loop, so frame 8 equals frame 0 exactly. Puffs swell,
        // drift with the wind and thin out as they climb; the highest are drawn first (behind).
        double srcY = L.ch - L.roof - (L.fires ? L.fireH * 0.4 : 0);
        double rise = srcY - L.smokeR * 1.2;
        std::vector<std::pair<double, const Puff*>> order;
        for (const Puff& p : puffs) {
            double a = p.phase + t;
            order.push_back({a - std::floor(a), &p});
        }
        std::sort(order.begin(), order.end(), [](auto& x, auto& y) { return x.first > y.first; });
        cairo_push_group(cr);
        for (auto& [a, pp] : order) {
            const Puff& p = *pp;
            double y = srcY - a * rise;
            double x = L.cw / 2.0 + p.x * (1 - a) + p.drift * a * a + std::sin(2 * kPi * (a + p.wob)) * L.smokeR * 0.25;
            double r = p.r * (0.5 + a * 1.5);
            double al = smooth(0.0, 0.12, a) * std::pow(1 - a, 1.4);
            smokeBlob(cr, x, y, r, smokeLight, smokeShade, al, p.seed);
        }
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.85);
        // Fire glow and tongues.
        for (const Fire& fi : fires) {
            double glow = 0.3 + 0.08 * std::sin(2 * kPi * (t * 2 + fi.x * 0.1));
            radialGlow(cr, fi.x, fi.y - L.fireH * fi.s * 0.3, L.fireH * fi.s * 0.95, hex(0xff8a2a, glow),
                       hex(0xff5a1a, 0));
            for (const Tongue& tg : fi.tongues) {
                double ph = 2 * kPi * (t * tg.k + tg.phase);
                double h = tg.h * (0.78 + 0.22 * std::sin(ph)) * (1 + 0.08 * std::sin(3 * ph + 1));
                double lean = tg.lean + 0.35 * std::sin(ph + 1.7);
                flameTongue(cr, fi.x + tg.dx, fi.y, tg.w, h, lean, std::sin(2 * ph));
            }
            // A lick of flame breaking off above the fire.
            double a = std::fmod(t * 2 + fi.x * 0.013, 1.0);
            double h = L.fireH * fi.s * 0.28 * (1 - a);
            if (h > 1.5)
                flameTongue(cr, fi.x + std::sin(fi.x + a * 3) * 3, fi.y - L.fireH * fi.s * (0.75 + a * 0.6), h * 0.6, h,
                            0.2, 0);
        }
        for (const Ember& e : embers) {
            double a = e.phase + t;
            a -= std::floor(a);
            double y = srcY - a * L.roof * 1.4, x = L.cw / 2.0 + e.x + e.drift * a;
            cairo_arc(cr, x, y, 1.1, 0, 2 * kPi);
            setColor(cr, hex(0xffd34a, std::sin(kPi * a)));
            cairo_fill(cr);
        }
        fadeEdges(cr, 0, 0, L.cw, L.ch, std::clamp(L.cw * 0.12, 4.0, 16.0));
        cairo_restore(cr);
    }
    out.png(L.name, c);
}

void collapse(const Output& out) {
    const int cs = 150, per = 6, n = 36;
    Canvas c(cs * per, cs * per);
    Rng rng("collapse");
    struct Chunk { double vx, vy, s, rot; int col; };
    std::vector<Chunk> chunks;
    for (int i = 0; i < 26; ++i)
        chunks.push_back({rng.range(-70, 70), rng.range(-130, -40), rng.range(2.5, 6), rng.range(-8, 8), rng.below(3)});
    struct Dust { double x, y, r, phase; };
    std::vector<Dust> dust;
    for (int i = 0; i < 18; ++i) dust.push_back({rng.range(-50, 50), rng.range(-10, 35), rng.range(14, 26), rng.uni()});
    static const uint32_t chunkCol[3] = {0x8c3b2e, 0x8a8590, 0x5a5460};
    for (int f = 0; f < n; ++f) {
        cairo_t* cr = c;
        double t = f / double(n - 1);
        double ox = (f % per) * cs, oy = (f / per) * cs;
        cairo_save(cr);
        cairo_rectangle(cr, ox, oy, cs, cs);
        cairo_clip(cr);
        cairo_translate(cr, ox + cs / 2.0, oy + cs / 2.0);
        // The cloud thins out over the second half and is gone by the last frame.
        double fade = t < 0.4 ? 1.0 : std::pow(1 - (t - 0.4) / 0.6 * 0.955, 1.6);
        // Fireball first, the building bursting.
        if (t < 0.45) {
            double k = 1 - t / 0.45;
            double r = 28 + std::sqrt(t / 0.45) * 36;
            radialGlow(cr, 0, 5, r * 1.5, hex(0xfff4c0, 0.9 * k), hex(0xff7a1a, 0));
            drawStar(cr, 0, 5, r, r * 0.55, 11, t * 2);
            setColor(cr, hex(0xff9a2e, 0.85 * k));
            cairo_fill(cr);
            cairo_arc(cr, 0, 5, r * 0.5, 0, 2 * kPi);
            setColor(cr, hex(0xffe27a, 0.9 * k));
            cairo_fill(cr);
        }
        // Rolling dust cloud, spreading along the ground and rising: soft puffs, no hard rims.
        for (size_t i = 0; i < dust.size(); ++i) {
            const Dust& d = dust[i];
            double g = smooth(0.0, 0.6, t + d.phase * 0.1);
            double r = d.r * (0.35 + g * 0.9);
            double x = d.x * (0.3 + g * 0.7);
            x = std::clamp(x, -60 + r, 60 - r);  // its puffs reach about 1.4 r out
            double y = 20 + d.y * 0.8 - g * 30 - t * 20 * d.phase;
            Color col = mix(hex(0xd86a2a), hex(0x8a8078), smooth(0.05, 0.4, t));
            double a = 0.85 * fade * smooth(0.0, 0.12, t + 0.04);
            smokeBlob(cr, x, y, r, shade(col, 1.15), shade(col, 0.7), a, 991 + i);
        }
        // Flying chunks under gravity.
        for (const Chunk& ch : chunks) {
            double tt = t * 1.1;
            double x = ch.vx * tt, y = ch.vy * tt + 190 * tt * tt;
            double a = clamp01(1.15 - t * 1.3);
            if (a <= 0) continue;
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, ch.rot * tt);
            cairo_rectangle(cr, -ch.s, -ch.s * 0.6, ch.s * 2, ch.s * 1.2);
            setColor(cr, alpha(hex(chunkCol[ch.col]), a));
            cairo_fill_preserve(cr);
            setColor(cr, alpha(pal::inkSolid, a * 0.8));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        fadeEdges(cr, -cs / 2.0, -cs / 2.0, cs, cs, 14);
        cairo_restore(cr);
    }
    out.png("obj_explotion150150.png", c);
}

// Curtain drawn across the play screen from the left: a velvet cloth whose folds stretch as it
// travels, its free lower corner lagging behind the rail, a shadow ahead of its hem. The cloth
// hides the play screen (only the shadow is translucent); the last frame is an even translucent
// backdrop that stays under the overlay.
void curtain(const Output& out) {
    Canvas c(960, 960);
    static const double cover[5] = {0.2, 0.42, 0.63, 0.82, 0.97};
    const Color deep = hex(0x07081a), cloth = hex(0x1c2350), sheen = hex(0x4a5a9a);
    for (int f = 0; f < 6; ++f) {
        cairo_t* cr = c;
        double ox = (f % 3) * 320, oy = (f / 3) * 480;
        cairo_save(cr);
        cairo_rectangle(cr, ox, oy, 320, 480);
        cairo_clip(cr);
        cairo_translate(cr, ox, oy);
        if (f == 5) {
            cairo_rectangle(cr, 0, 0, 320, 480);
            setColor(cr, hex(0x0a0c18, 0.7));
            cairo_fill(cr);
            cairo_restore(cr);
            continue;
        }
        double edge = 320 * cover[f];
        // The lower corner swings behind while the cloth moves and settles as it closes.
        double lag = 26 * (1 - cover[f]) + 4;
        auto hem = [&](double y) {
            double k = y / 480;
            return edge - lag * k * k + 2.5 * std::sin(y / 31.0 + f * 1.3) * k;
        };
        // Shadow the cloth throws ahead of its hem.
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        for (int y = 0; y <= 480; y += 8) cairo_line_to(cr, hem(y) + 16, y);
        cairo_line_to(cr, 0, 480);
        cairo_close_path(cr);
        cairo_pattern_t* sh = cairo_pattern_create_linear(edge - 30, 0, edge + 16, 0);
        cairo_pattern_add_color_stop_rgba(sh, 0, 0, 0, 0, 0.35);
        cairo_pattern_add_color_stop_rgba(sh, 1, 0, 0, 0, 0);
        cairo_set_source(cr, sh);
        cairo_fill(cr);
        cairo_pattern_destroy(sh);
        // The cloth: folds as a gradient across its width, a few more as it stretches.
        auto clothPath = [&] {
            cairo_new_path(cr);
            cairo_move_to(cr, -2, 0);
            for (int y = 0; y <= 480; y += 8) cairo_line_to(cr, hem(y), y);
            cairo_line_to(cr, -2, 480);
            cairo_close_path(cr);
        };
        clothPath();
        int folds = 5 + int(cover[f] * 7);
        double contrast = f == 4 ? 0.55 : 1.0;  // the last folds relax before the cloth goes flat
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, edge, 0);
        for (int i = 0; i <= folds * 4; ++i) {
            double u = i / double(folds * 4);
            double b = 0.5 + 0.5 * std::cos(2 * kPi * u * folds);
            b = std::pow(b, 1.6) * contrast + (1 - contrast) * 0.35;
            Color col = b < 0.5 ? mix(deep, cloth, b * 2) : mix(cloth, sheen, (b - 0.5) * 2);
            cairo_pattern_add_color_stop_rgb(p, u, col.r, col.g, col.b);
        }
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        // Light from above: the rail end is lit, the floor end falls into shade.
        setLightShade(cr, cairo_pattern_create_linear(0, 0, 0, 480), 0.10, 0.25, 0.35);
        cairo_fill(cr);
        // The hem: a dark rolled edge with a line of light along it.
        cairo_new_path(cr);
        for (int y = 0; y <= 480; y += 8) cairo_line_to(cr, hem(y) - 1.5, y);
        setColor(cr, alpha(pal::inkSolid, 0.9));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_new_path(cr);
        for (int y = 0; y <= 480; y += 8) cairo_line_to(cr, hem(y) - 4.5, y);
        setColor(cr, hex(0x9fb3ff, 0.45));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // The pelmet along the top of the cloth, with its rings.
        cairo_rectangle(cr, 0, 0, edge, 5);
        fillVGradient(cr, 0, hex(0x5a6a9a), 5, hex(0x202a4a));
        cairo_new_path(cr);
        for (double x = 6; x < edge; x += edge / folds) {
            cairo_arc(cr, x, 5, 2.2, 0, 2 * kPi);
            setColor(cr, hex(0x9fb3ff, 0.8));
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    out.png("000_320480.png", c);
}

void banner(const Output& out, const std::string& name, const std::string& text, bool warning) {
    Canvas c(280, 80);
    cairo_t* cr = c;
    roundRect(cr, 4, 12, 272, 56, 12);
    setColor(cr, hex(0x101428, 0.85));
    cairo_fill_preserve(cr);
    setColor(cr, warning ? hex(0xff5a3a) : hex(0xffd34a));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (warning) {
        // Hazard stripes top and bottom.
        for (int band = 0; band < 2; ++band) {
            double y = band ? 60 : 12;
            cairo_save(cr);
            cairo_rectangle(cr, 16, y, 248, 8);
            cairo_clip_preserve(cr);
            setColor(cr, hex(0xf2c230));
            cairo_fill(cr);
            for (double x = 0; x < 280; x += 12) {
                cairo_move_to(cr, x, y + 8);
                cairo_line_to(cr, x + 6, y);
                cairo_line_to(cr, x + 12, y);
                cairo_line_to(cr, x + 6, y + 8);
                cairo_close_path(cr);
            }
            setColor(cr, hex(0x1a1a1a));
            cairo_fill(cr);
            cairo_restore(cr);
        }
    } else {
        for (int i = 0; i < 2; ++i) {
            drawStar(cr, i ? 252 : 28, 40, 12, 5, 5, 0);
            fillOutline(cr, hex(0xffd34a), 1.5);
        }
    }
    TextStyle ts;
    ts.size = fitSize(text, 30, warning ? 240 : 190);
    ts.fill = warning ? hex(0xffd0c0) : hex(0xffe27a);
    ts.fill2 = warning ? hex(0xff3a2a) : hex(0xff9a2e);
    ts.outlineWidth = 2.5;
    ts.shadow = true;
    drawText(cr, text, 140, 40, ts);
    out.png(name, c);
}

}  // namespace

void addEffectJobs(Jobs& jobs) {
    static const DamageLevel levels[5] = {
        {"damage_10_30190.png", 30, 190, 8, 10, 5, 8, 0.2, 0, 0, 0, 62},
        {"damage_30_90210.png", 90, 210, 8, 18, 9, 30, 0.45, 2, 14, 10, 62},
        {"damage_50_125210.png", 125, 210, 8, 24, 12, 40, 0.6, 4, 22, 14, 64},
        {"damage_75_150200.png", 150, 200, 4, 28, 15, 55, 0.75, 5, 38, 20, 62},
        {"damage_90_140330.png", 140, 330, 4, 40, 17, 55, 0.9, 6, 58, 24, 64},
    };
    for (int i = 0; i < 5; ++i)
        jobs.push_back({std::string("damage ") + levels[i].name, 4, [i](const Output& o) { damageSheet(o, levels[i]); }});
    jobs.push_back({"collapse", 8, collapse});
    jobs.push_back({"curtain", 3, curtain});
    jobs.push_back({"banners", 1, [](const Output& o) {
                        banner(o, "effectStageClear.png", "STAGE CLEAR", false);
                        banner(o, "effectNewZombie.png", "NEW ZOMBIES!", true);
                    }});
}

}  // namespace ag
