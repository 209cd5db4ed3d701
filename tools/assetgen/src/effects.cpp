// Building damage loops, building collapse, the curtain and the wave banners.
#include "art.h"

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

void flameTongue(cairo_t* cr, double x, double base, double w, double h, double lean) {
    auto shape = [&](double sw, double sh) {
        cairo_new_path(cr);
        cairo_move_to(cr, x - sw / 2, base);
        cairo_curve_to(cr, x - sw / 2, base - sh * 0.5, x + lean * sh * 0.2 - sw * 0.2, base - sh * 0.7,
                       x + lean * sh * 0.3, base - sh);
        cairo_curve_to(cr, x + lean * sh * 0.2 + sw * 0.25, base - sh * 0.6, x + sw / 2, base - sh * 0.4, x + sw / 2,
                       base);
        cairo_close_path(cr);
    };
    shape(w, h);
    setColor(cr, hex(0xe8401a));
    cairo_fill_preserve(cr);
    setColor(cr, alpha(hex(0x5a1008), 0.7));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    shape(w * 0.7, h * 0.72);
    setColor(cr, hex(0xff9a2e));
    cairo_fill(cr);
    shape(w * 0.42, h * 0.42);
    setColor(cr, hex(0xffe27a));
    cairo_fill(cr);
    shape(w * 0.2, h * 0.18);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
}

void damageSheet(const Output& out, const DamageLevel& L) {
    const int frames = 8;
    int rows = (frames + L.perRow - 1) / L.perRow;
    Canvas c(L.cw * L.perRow, L.ch * rows);
    Rng rng(std::string(L.name));
    struct Puff { double phase, x, drift, r, wob; int speed; };
    std::vector<Puff> puffs;
    for (int i = 0; i < L.smoke; ++i)
        puffs.push_back({i / double(L.smoke) + rng.range(-0.02, 0.02), rng.range(-1, 1) * L.smokeWidth * 0.35,
                         rng.range(-0.3, 0.6) * L.smokeWidth, L.smokeR * rng.range(0.75, 1.25), rng.range(0, 1),
                         1});
    struct Fire { double x, y, w, h, phase; int k; };
    std::vector<Fire> fires;
    for (int i = 0; i < L.fires; ++i) {
        double x = L.cw / 2.0 + (L.fires == 1 ? 0 : (i / double(L.fires - 1) - 0.5) * L.cw * 0.6);
        x += rng.range(-3, 3);
        bool roofFire = i % 3 != 1;
        double y = L.ch - (roofFire ? L.roof : L.roof * rng.range(0.35, 0.7));
        double s = roofFire ? 1.0 : 0.6;
        fires.push_back({x, y, L.fireW * s * rng.range(0.8, 1.2), L.fireH * s * rng.range(0.8, 1.2), rng.uni(),
                         1 + rng.below(3)});
    }
    struct Ember { double phase, x, drift; };
    std::vector<Ember> embers;
    for (int i = 0; i < L.fires * 4; ++i) embers.push_back({rng.uni(), rng.range(-0.3, 0.3) * L.cw, rng.range(-8, 8)});

    Color smokeLight = mix(hex(0x9a94a0), hex(0x2a2630), L.smokeDark);
    Color smokeShade = shade(smokeLight, 0.7);
    for (int f = 0; f < frames; ++f) {
        cairo_t* cr = c;
        double ox = (f % L.perRow) * L.cw, oy = (f / L.perRow) * L.ch;
        double t = f / double(frames);
        cairo_save(cr);
        cairo_rectangle(cr, ox, oy, L.cw, L.ch);
        cairo_clip(cr);
        cairo_translate(cr, ox, oy);
        // Smoke: every puff rises once per loop, so frame 8 equals frame 0 exactly.
        double srcY = L.ch - L.roof - (L.fires ? L.fireH * 0.5 : 0);
        double rise = srcY - L.smokeR * 1.2;
        cairo_push_group(cr);
        for (const Puff& p : puffs) {
            double a = p.phase + t * p.speed;
            a -= std::floor(a);
            double y = srcY - a * rise;
            double x = L.cw / 2.0 + p.x * (1 - a) + p.drift * a + std::sin(2 * kPi * (a + p.wob)) * L.smokeR * 0.3;
            double r = p.r * (0.35 + a * 1.1);
            double al = std::pow(std::sin(kPi * a), 0.7);
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
            setColor(cr, alpha(smokeShade, al));
            cairo_fill(cr);
            cairo_arc(cr, x - r * 0.18, y - r * 0.18, r * 0.78, 0, 2 * kPi);
            setColor(cr, alpha(smokeLight, al));
            cairo_fill(cr);
        }
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.8);
        // Fire glow and tongues.
        for (const Fire& fi : fires) {
            double flick = std::sin(2 * kPi * (t * fi.k + fi.phase));
            radialGlow(cr, fi.x, fi.y - fi.h * 0.3, fi.h * 0.9, hex(0xff8a2a, 0.35), hex(0xff5a1a, 0));
            double h = fi.h * (0.82 + 0.18 * flick);
            flameTongue(cr, fi.x - fi.w * 0.28, fi.y, fi.w * 0.6, h * 0.7, -0.4 - 0.2 * flick);
            flameTongue(cr, fi.x + fi.w * 0.28, fi.y, fi.w * 0.6, h * 0.75 * (0.9 - 0.1 * flick), 0.4);
            flameTongue(cr, fi.x, fi.y, fi.w, h, 0.25 * flick);
        }
        for (const Ember& e : embers) {
            double a = e.phase + t;
            a -= std::floor(a);
            double y = srcY - a * L.roof * 1.4, x = L.cw / 2.0 + e.x + e.drift * a;
            cairo_arc(cr, x, y, 1.2, 0, 2 * kPi);
            setColor(cr, hex(0xffd34a, std::sin(kPi * a)));
            cairo_fill(cr);
        }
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
        double fade = t < 0.45 ? 1.0 : 1 - (t - 0.45) / 0.55 * 0.95;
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
        // Rolling dust cloud, spreading along the ground and rising.
        for (const Dust& d : dust) {
            double g = smooth(0.0, 0.6, t + d.phase * 0.1);
            double r = d.r * (0.35 + g * 0.75);
            double x = d.x * (0.3 + g * 0.7);
            x = std::max(-72 + r, std::min(72 - r, x));
            double y = 20 + d.y * 0.8 - g * 30 - t * 20 * d.phase;
            Color col = mix(hex(0xd86a2a), hex(0x8a8078), smooth(0.05, 0.4, t));
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
            setColor(cr, alpha(shade(col, 0.78), 0.9 * fade * smooth(0.0, 0.12, t + 0.04)));
            cairo_fill(cr);
            cairo_arc(cr, x - r * 0.2, y - r * 0.22, r * 0.72, 0, 2 * kPi);
            setColor(cr, alpha(col, 0.9 * fade * smooth(0.0, 0.12, t + 0.04)));
            cairo_fill(cr);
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
        cairo_restore(cr);
    }
    out.png("obj_explotion150150.png", c);
}

// Curtain closing as blinds over the play screen; the last frame is an even translucent backdrop.
void curtain(const Output& out) {
    Canvas c(960, 960);
    const int slats = 8;
    const double sw = 320.0 / slats;
    for (int f = 0; f < 6; ++f) {
        cairo_t* cr = c;
        double ox = (f % 3) * 320, oy = (f / 3) * 480;
        double k = (f + 1) / 6.0;
        cairo_save(cr);
        cairo_rectangle(cr, ox, oy, 320, 480);
        cairo_clip(cr);
        cairo_translate(cr, ox, oy);
        if (f == 5) {
            cairo_rectangle(cr, 0, 0, 320, 480);
            setColor(cr, hex(0x0a0c18, 0.7));
            cairo_fill(cr);
        } else {
            for (int s = 0; s < slats; ++s) {
                // Slats close from the left edge of each band, staggered across the screen.
                double kk = clamp01(k * 1.25 - s * 0.03);
                double w = sw * kk;
                cairo_rectangle(cr, s * sw, 0, w, 480);
                setColor(cr, hex(0x0a0c18, 0.5 + 0.2 * k));
                cairo_fill(cr);
                cairo_rectangle(cr, s * sw + w - 2, 0, 2, 480);
                setColor(cr, hex(0x9fb3ff, 0.35 * (1 - k)));
                cairo_fill(cr);
            }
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
