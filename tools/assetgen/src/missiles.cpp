// Missiles, their icons, level badges, explosions and the three items.
#include "art.h"

#include <string>

namespace ag {

// Body colour for missile type t, indexed 0 to 5 like the other per-type tables in this file.
Color missileColor(int t) {
    static const uint32_t c[6] = {0xc9ced6, 0xe0473b, 0xf08a2c, 0x4cbf5a, 0x7fd8f5, 0x3a3a3a};
    return hex(c[t]);
}
// Accent colour for icons, cards and glows; it differs from the body colour only for types 0 and
// 5.
Color missileAccent(int t) {
    static const uint32_t c[6] = {0x9aa3b0, 0xe0473b, 0xf08a2c, 0x4cbf5a, 0x7fd8f5, 0xf2c230};
    return hex(c[t]);
}
// Labels drawn on the shop cards.
const char* missileName(int t) {
    static const char* n[6] = {"BASIC", "RED", "BLAZE", "VIPER", "ICE", "HEAVY"};
    return n[t];
}

// Draws an upright missile with the nose at top and the tail at top + bodyH. Layers go fins,
// nozzle, shaded body, clipped decoration, outline, centre fin, so each later layer covers the
// earlier ones. A finReach above zero caps the fin half-span.
void drawMissileBody(cairo_t* cr, int type, double cx, double top, double bodyH, double width, double finReach) {
    Color body = missileColor(type);
    // Types 0, 4 and 5 have their own nose colours; every other type darkens its body colour.
    Color nose = type == 0 ? hex(0xe0473b) : (type == 5 ? hex(0xf2c230) : (type == 4 ? hex(0xeafaff) : shade(body, 0.7)));
    double hw = width / 2;
    // The nose takes at most 32% of the length or 1.2 widths, e.g. bodyH 20.2 and width 8.5 give
    // min(6.46, 10.2) = 6.46.
    double noseH = std::min(bodyH * 0.32, width * 1.2);
    double finH = std::min(bodyH * 0.3, 9.0);
    double bot = top + bodyH;
    // The last 1.5 units of length are left for the nozzle.
    double bodyBot = bot - 1.5;  // nozzle below
    // Fins (behind the body).
    Color fin = type == 4 ? hex(0xeafaff) : (type == 5 ? hex(0xf2c230) : shade(body, 0.72));
    if (type == 0) fin = hex(0xe0473b);
    // Fin half-span is hw plus at least 2.5. For width 11 that is 5.5 + 4.62 = 10.12, which a
    // finReach of 8.8 caps to 8.2; for width 8.5 it is 7.82 and stays.
    double fw = hw + std::max(2.5, width * 0.42);
    if (finReach > 0) fw = std::min(fw, finReach - 0.6);
    cairo_new_path(cr);
    // Each fin is a quadrilateral from the body side, 1.5 fin heights above the base, out to its
    // tip at half-span fw.
    cairo_move_to(cr, cx - hw, bodyBot - finH * 1.5);
    cairo_line_to(cr, cx - fw, bodyBot - 1);
    cairo_line_to(cr, cx - fw, bodyBot + 0.5);
    cairo_line_to(cr, cx - hw, bodyBot - 1);
    cairo_close_path(cr);
    cairo_move_to(cr, cx + hw, bodyBot - finH * 1.5);
    cairo_line_to(cr, cx + fw, bodyBot - 1);
    cairo_line_to(cr, cx + fw, bodyBot + 0.5);
    cairo_line_to(cr, cx + hw, bodyBot - 1);
    cairo_close_path(cr);
    fillOutline(cr, fin, 1.2);
    // Nozzle.
    cairo_rectangle(cr, cx - hw * 0.65, bodyBot - 1, hw * 1.3, bot - bodyBot + 1);
    fillOutline(cr, hex(0x4a4a55), 1.0);
    // Body with nose (ogive).
    auto bodyPath = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - hw, bodyBot);
        cairo_line_to(cr, cx - hw, top + noseH);
        // Two Bézier curves meet at (cx, top) to round the nose.
        cairo_curve_to(cr, cx - hw, top + noseH * 0.4, cx - hw * 0.3, top, cx, top);
        cairo_curve_to(cr, cx + hw * 0.3, top, cx + hw, top + noseH * 0.4, cx + hw, top + noseH);
        cairo_line_to(cr, cx + hw, bodyBot);
        cairo_close_path(cr);
    };
    bodyPath();
    // The gradient runs across the width: a highlight at 30% and a darker right edge shade the
    // body like a cylinder.
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - hw, 0, cx + hw, 0);
    Color hl = shade(body, 1.45), dk = shade(body, 0.62);
    cairo_pattern_add_color_stop_rgba(p, 0, body.r, body.g, body.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.3, hl.r, hl.g, hl.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.6, body.r, body.g, body.b, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, dk.r, dk.g, dk.b, 1);
    cairo_set_source(cr, p);
    // fill_preserve keeps the body path so the cairo_clip below can use it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    // Nose cap, stripes and frost, clipped to the body shape.
    cairo_save(cr);
    cairo_clip(cr);
    // The nose cap covers the top 80% of the nose height; the clip trims it to the curved outline.
    cairo_rectangle(cr, cx - hw - 1, top - 1, width + 2, noseH * 0.8 + 1);
    setColor(cr, alpha(nose, 0.95));
    cairo_fill(cr);
    if (type == 5) {  // hazard stripes
        for (int k = 0; k < 3; ++k) {
            // Three bands spaced between nose and fins. In the type 5 sheet, bodyH 46.2 and width
            // 11 give noseH 13.2 and finH 9, so the spacing is 24/3.2 = 7.5 and the bands sit at y
            // 19, 26.5 and 34.
            double y = top + noseH + 4 + k * (bodyH - noseH - finH) / 3.2;
            cairo_rectangle(cr, cx - hw - 1, y, width + 2, 3);
            setColor(cr, hex(0xf2c230));
            cairo_fill(cr);
        }
    } else if (type == 4) {  // frost
        // Four small ticks down the left edge, 4 units apart.
        for (int k = 0; k < 4; ++k) {
            double y = top + noseH + 2 + k * 4;
            cairo_move_to(cr, cx - hw, y + 2);
            cairo_line_to(cr, cx - hw + 2.5, y);
            cairo_line_to(cr, cx - hw + 1, y + 3);
            setColor(cr, alpha(pal::white, 0.8));
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
        }
    } else {
        // All other types get one band just below the nose.
        cairo_rectangle(cr, cx - hw - 1, top + noseH + 1.5, width + 2, 1.6);
        setColor(cr, alpha(shade(body, 0.55), 0.9));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    bodyPath();
    strokeOutline(cr, 1.2);
    // Centre fin seen edge-on.
    cairo_move_to(cr, cx, bodyBot - finH * 1.2);
    cairo_line_to(cr, cx, bodyBot + 0.5);
    setColor(cr, shade(fin, 0.7));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

// Draws a flame pointing down (+y) from y, len long. Three nested tongues go from largest to
// smallest, each fading to transparent at its tip. phase 0..1 moves the tip sideways by
// sin(phase·6.28)·0.2w; a len of 1 or less draws nothing.
void drawFlame(cairo_t* cr, double cx, double y, double len, double width, double phase) {
    if (len <= 1) return;
    double hw = width / 2;
    auto tongue = [&](double l, double w, Color a, Color b, Color c) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - w, y);
        cairo_curve_to(cr, cx - w, y + l * 0.35, cx - w * 0.3, y + l * 0.7, cx + std::sin(phase * 6.28) * w * 0.2, y + l);
        cairo_curve_to(cr, cx + w * 0.3, y + l * 0.7, cx + w, y + l * 0.35, cx + w, y);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + l);
        cairo_pattern_add_color_stop_rgba(p, 0, a.r, a.g, a.b, a.a);
        cairo_pattern_add_color_stop_rgba(p, 0.45, b.r, b.g, b.b, b.a);
        // The last stop always has alpha 0, whatever c.a is, so every tongue fades out at its tip.
        cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    };
    tongue(len, hw, hex(0xffd34a), hex(0xff7a1a), hex(0xff3a10));
    tongue(len * 0.62, hw * 0.62, hex(0xffffff), hex(0xffd34a), hex(0xff7a1a));
    tongue(len * 0.3, hw * 0.35, hex(0xffffff), hex(0xffffff), hex(0xffd34a));
}

// Centres a missile of length len at (cx, cy), turned by angle. Positive angles turn clockwise on
// screen, so kPi/4 tips the nose up and to the right. The flame is drawn first, from the tail, so
// the body covers its top.
void drawMissileAt(cairo_t* cr, int type, double cx, double cy, double len, double angle, bool flame) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // Width is 34% of the length for type 5 and 28% for the rest.
    double w = len * (type == 5 ? 0.34 : 0.28);
    if (flame) drawFlame(cr, 0, len / 2, len * 0.55, w * 0.9, 0.3);
    drawMissileBody(cr, type, 0, -len / 2, len, w);
    cairo_restore(cr);
}

// ---- sheets ---------------------------------------------------------------------------------

static void missileSheet(const Output& out, int type) {
    // Per-type frame height H and body length B; the flame fills the rest, e.g. type 0 has 54 − 22
    // = 32 units of flame at full flicker.
    static const int H[6] = {54, 45, 40, 45, 43, 65};
    static const int B[6] = {22, 24, 24, 30, 28, 48};
    int h = H[type], body = B[type];
    // Five frames, each 20 wide, side by side.
    Canvas c(100, h);
    // flick scales each frame's flame length and, more weakly, its width; f/5 also shifts the sway
    // so the frames animate.
    static const double flick[5] = {1.0, 0.78, 0.92, 0.7, 0.86};
    for (int f = 0; f < 5; ++f) {
        double cx = f * 20 + 10;
        double width = type == 5 ? 11 : 8.5;
        // The flame starts 0.5 above the body's end so it joins the nozzle.
        drawFlame(c, cx, body - 0.5, (h - body) * flick[f], width * (0.85 + 0.15 * flick[f]), f / 5.0);
        // The nose tip and the fin tips stay a pixel inside the frame.
        drawMissileBody(c, type, cx, 1.8, body - 1.8, width, 8.8);
    }
    char name[32];
    // File numbers start at 1: type 0 is written as missile_01.png.
    std::snprintf(name, sizeof name, "missile_%02d.png", type + 1);
    out.png(name, c);
}

// A 32×32 tile in accent shades with a translucent gloss band and the missile at 45°, drawn with
// no flame.
static void missileIcon(const Output& out, int type) {
    Canvas c(32, 32);
    Color a = missileAccent(type);
    roundRect(c, 1, 1, 30, 30, 6);
    fillVGradient(c, 1, shade(a, 0.55), 31, shade(a, 0.25));
    setColor(c, shade(a, 1.25));
    cairo_set_line_width(c, 1.6);
    cairo_stroke(c);
    roundRect(c, 3, 3, 26, 10, 4);
    setColor(c, alpha(pal::white, 0.15));
    cairo_fill(c);
    double len = type == 5 ? 30 : 28;
    drawMissileAt(c, type, 16, 16.5, len, kPi / 4, false);
    char name[32];
    std::snprintf(name, sizeof name, "missile_icon_%02d.png", type + 1);
    out.png(name, c);
}

// lv runs 1 to 5 as called from addMissileJobs and picks its colour from col[lv − 1].
static void levelBadge(const Output& out, int lv) {
    Canvas c(32, 12);
    roundRect(c, 0.5, 0.5, 31, 11, 5);
    static const uint32_t col[5] = {0x5a6a8a, 0x3f7fd9, 0x4cbf5a, 0xf08a2c, 0xe0473b};
    fillVGradient(c, 0, shade(hex(col[lv - 1]), 1.2), 12, shade(hex(col[lv - 1]), 0.7));
    setColor(c, pal::inkSolid);
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
    TextStyle ts;
    ts.size = 9.5;
    ts.outlineWidth = 1.0;
    drawText(c, "Lv" + std::to_string(lv), 16, 6, ts);
    out.png("missile_lv" + std::to_string(lv) + ".png", c);
}

// Fireball frames: t in 0..1 over the sheet; kind chooses colour and debris.
struct BlastStyle {
    // Each blast job changes only the fields it sets; the rest stay at these values.
    double stretchX = 1, stretchY = 1;
    Color hot = hex(0xfff4c0), mid = hex(0xff9a2e), edge = hex(0xd2381f), smoke = hex(0x5a5560);
    int puffs = 9, debris = 0;
    Color spark = hex(0xffd34a);
    bool ring = false;
};

// Draws one frame of a blast at time t. The Rngs are re-seeded on every call, so each frame of a
// sheet gets the same puffs and debris and only t moves them. The core and the debris have their
// own seeds, so changing the puff count leaves their random values unchanged.
static void drawBlast(cairo_t* cr, double cx, double cy, double R, double t, const BlastStyle& st, uint64_t seed) {
    Rng rng(seed);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The scale stretches the whole blast, debris included, into an ellipse.
    cairo_scale(cr, st.stretchX, st.stretchY);
    // grow eases out from 0.42 at t = 0 and reaches 1 at t = 0.52, where 0.22 + 1.5t hits 1.
    double grow = 1 - std::pow(1 - std::min(1.0, 0.22 + t * 1.5), 2.2);
    // fade stays 1 until t = 0.5 and then falls, e.g. t = 0.97 gives about 0.026.
    double fade = t < 0.5 ? 1.0 : std::pow(1 - (t - 0.5) / 0.5, 1.3) * 0.94 + 0.06 * (1 - t);
    double heat = clamp01(1 - t * 1.5);     // 1 = white hot, 0 = smoke
    // Fire stays full up to t = 0.3 and is gone by t = 0.75.
    double fireAmt = clamp01(1 - (t - 0.3) / 0.45);
    // Opening flash.
    if (t < 0.2) {
        // The flash fades linearly and is gone by t = 0.2.
        double k = 1 - t / 0.2;
        radialGlow(cr, 0, 0, R * 0.75, alpha(pal::white, 0.9 * k), alpha(st.hot, 0));
        drawStar(cr, 0, 0, R * 0.55, R * 0.2, 8, 0.3);
        setColor(cr, alpha(st.hot, 0.9 * k));
        cairo_fill(cr);
    }
    // Shock ring.
    if (st.ring && t < 0.6) {
        // The ring grows outward from 0.3R and fades out by t = 0.6.
        double rr = R * (0.3 + t * 1.3);
        cairo_arc(cr, 0, 0, rr, 0, 2 * kPi);
        setColor(cr, alpha(pal::white, 0.55 * (1 - t / 0.6)));
        cairo_set_line_width(cr, 3 * (1 - t / 0.6) + 0.5);
        cairo_stroke(cr);
    }
    // Smoke puffs (behind), rising and darkening.
    for (int i = 0; i < st.puffs; ++i) {
        // The draws happen in a fixed order per puff, so reordering them would change every frame
        // of every sheet.
        double ang = rng.range(0, 2 * kPi), dist = rng.range(0.15, 0.62);
        double pr = rng.range(0.28, 0.42);
        // Puffs spread out with grow and rise by t·0.25R, since y grows downward.
        double px = std::cos(ang) * dist * R * grow, py = std::sin(ang) * dist * R * grow - t * R * 0.25;
        double r = R * pr * (0.5 + grow * 0.8);
        Color sm = mix(st.edge, st.smoke, clamp01(t * 1.6));
        // clamp01(t·4) fades the smoke in over the first quarter, so none shows at t = 0.
        double a = fade * clamp01(t * 4) * (0.55 + 0.35 * (1 - heat));
        radialGlow(cr, px, py, r, alpha(sm, a), alpha(sm, 0));
        // Cartoon body: a solid disc with soft shading underneath.
        cairo_arc(cr, px, py, r * 0.72, 0, 2 * kPi);
        setColor(cr, alpha(shade(sm, 0.85), a * 0.8));
        cairo_fill(cr);
    }
    // Fire core: stacked discs from edge to hot.
    if (fireAmt > 0) {
        Rng r2(seed + 17);
        for (int layer = 0; layer < 3; ++layer) {
            Color col = layer == 0 ? st.edge : (layer == 1 ? st.mid : st.hot);
            // As fireAmt drops, each layer's colour slides toward a mix of the edge and smoke
            // colours.
            col = mix(mix(st.edge, st.smoke, 0.5), col, fireAmt);  // cooling towards smoke
            // The hottest layer also shrinks as heat falls.
            double scale = layer == 0 ? 0.78 : (layer == 1 ? 0.6 : 0.36 * (0.4 + heat));
            int n = 7;
            for (int i = 0; i < n; ++i) {
                // Seven discs per layer, spaced evenly around the centre with some angle jitter.
                double ang = 2 * kPi * i / n + r2.range(-0.3, 0.3), d = R * grow * scale * 0.35;
                double rr = R * grow * scale * r2.range(0.55, 0.75);
                cairo_arc(cr, std::cos(ang) * d, std::sin(ang) * d - t * R * 0.15, rr, 0, 2 * kPi);
                setColor(cr, alpha(col, fade * std::sqrt(fireAmt)));
                cairo_fill(cr);
            }
        }
        // heat reaches 0 at t ≥ 2/3, so the white glow is gone from then on.
        radialGlow(cr, 0, 0, R * grow * 0.6, alpha(pal::white, 0.85 * heat), alpha(st.hot, 0));
    }
    // Sparks and debris fly out.
    Rng r3(seed + 99);
    for (int i = 0; i < st.debris; ++i) {
        double ang = r3.range(0, 2 * kPi), sp = r3.range(0.55, 1.0);
        // Debris flies out until t reaches about 0.71 and then holds its distance.
        double d = R * (0.2 + sp * 0.85 * std::min(1.0, t * 1.4));
        // The t² term pulls the debris down more and more over time.
        double x = std::cos(ang) * d, y = std::sin(ang) * d + t * t * R * 0.3;
        // Alpha is 0 from t = 0.96, so the last frame (t = 0.97) draws no debris.
        double a = clamp01(1.2 - t * 1.25);
        if (a <= 0) continue;
        // Every third piece is a spinning chunk; the others are streaks that point back toward the
        // centre.
        if (i % 3 == 0) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, ang + t * 8);
            cairo_rectangle(cr, -2, -1.5, 4, 3);
            setColor(cr, alpha(hex(0x2a2430), a));
            cairo_fill(cr);
            cairo_restore(cr);
        } else {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x - std::cos(ang) * 5, y - std::sin(ang) * 5);
            setColor(cr, alpha(st.spark, a));
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

// Lays out 10 frames in a 5×2 grid of cw×ch cells. R fits the stretched blast into 90% of the
// smaller half-cell, e.g. blast 2: min(145/1.25, 120)·0.45 = 52.2.
static void blastSheet(const Output& out, const std::string& name, int cw, int ch, const BlastStyle& st, uint64_t seed) {
    Canvas c(cw * 5, ch * 2);
    double R = std::min(cw / st.stretchX, ch / st.stretchY) * 0.5 * 0.9;
    for (int f = 0; f < 10; ++f) {
        cairo_save(c);
        // Each frame is clipped to its own cell so it cannot bleed into the next one.
        cairo_rectangle(c, (f % 5) * cw, (f / 5) * ch, cw, ch);
        cairo_clip(c);
        // t runs from 0 to 0.97 in even steps; frame 9 is 0.97.
        double t = f / 9.0 * 0.97;
        drawBlast(c, (f % 5) * cw + cw / 2.0, (f / 5) * ch + ch / 2.0, R, t, st, seed);
        fadeEdges(c, (f % 5) * cw, (f / 5) * ch, cw, ch, 10);
        cairo_restore(c);
    }
    out.png(name, c);
}

// A single still image, not a sheet. The string-seeded Rng gives the same shards on every run, and
// the 18 sparkles carry on from the same sequence.
static void iceBlast(const Output& out) {
    Canvas c(112, 112);
    cairo_t* cr = c;
    radialGlow(cr, 56, 56, 54, hex(0xffffff, 0.95), hex(0x7fd8f5, 0.0));
    radialGlow(cr, 56, 56, 40, hex(0xeafaff, 0.9), hex(0x7fd8f5, 0.2));
    cairo_arc(cr, 56, 56, 44, 0, 2 * kPi);
    setColor(cr, hex(0xbfefff, 0.8));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Rng rng("ice");
    for (int i = 0; i < 12; ++i) {
        // Twelve shards spaced evenly with a little jitter, each starting 26 from the centre.
        double a = 2 * kPi * i / 12 + rng.range(-0.1, 0.1);
        double r0 = 26, len = rng.range(18, 28);
        cairo_save(cr);
        cairo_translate(cr, 56 + std::cos(a) * r0, 56 + std::sin(a) * r0);
        cairo_rotate(cr, a);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, -4);
        cairo_line_to(cr, len, 0);
        cairo_line_to(cr, 0, 4);
        cairo_line_to(cr, -3, 0);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, -4, 0, 4);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.5, 0.85, 0.96, 1);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        setColor(cr, hex(0x2a6f9a, 0.9));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    drawStar(cr, 56, 56, 16, 6, 6, 0);
    setColor(cr, pal::white);
    cairo_fill(cr);
    for (int i = 0; i < 18; ++i) {
        double a = rng.range(0, 2 * kPi), d = rng.range(10, 50);
        drawStar(cr, 56 + std::cos(a) * d, 56 + std::sin(a) * d, rng.range(1.5, 3), 0.6, 4, 0);
        setColor(cr, alpha(pal::white, 0.9));
        cairo_fill(cr);
    }
    out.png("missileExplosion5.png", c);
}

// Only builds a closed path and leaves fill or stroke to the caller; new_path drops any earlier
// path. It alternates outer r1 and inner r2 over 2n points, and rot 0 puts the first point
// straight up.
void drawStar(cairo_t* cr, double cx, double cy, double r1, double r2, int n, double rot) {
    cairo_new_path(cr);
    for (int i = 0; i < n * 2; ++i) {
        double a = rot - kPi / 2 + kPi * i / n;
        double r = (i % 2) ? r2 : r1;
        cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    cairo_close_path(cr);
}

// A shadow disc shifted down 0.12r, then the face, an inner ring and a star. The line widths have
// floors so small coins still show, e.g. r = 5 gives an outline of max(1, 0.7) = 1.
void drawCoin(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy + r * 0.12, r, 0, 2 * kPi);
    setColor(cr, hex(0xb0801a));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    fillVGradient(cr, cy - r, hex(0xffe88a), cy + r, hex(0xf0b020));
    strokeOutline(cr, std::max(1.0, r * 0.14));
    cairo_arc(cr, cx, cy, r * 0.66, 0, 2 * kPi);
    setColor(cr, hex(0xc98d18, 0.9));
    cairo_set_line_width(cr, std::max(0.8, r * 0.12));
    cairo_stroke(cr);
    drawStar(cr, cx, cy, r * 0.42, r * 0.18, 5, 0);
    setColor(cr, hex(0xfff3b0));
    cairo_fill(cr);
}

// Draws an item in a 48-unit design space centred on the origin and scaled by s/48. Kind 0 is the
// coin bag, 1 the bomb and any other value the repair badge.
void drawItem(cairo_t* cr, int kind, double cx, double cy, double s) {
    double u = s / 48.0;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, u, u);
    // Soft glow so the item reads on the night sky.
    radialGlow(cr, 0, 0, 24, hex(0xfff6c0, 0.45), hex(0xfff6c0, 0));
    if (kind == 0) {  // coin bag with +100
        cairo_new_path(cr);
        cairo_move_to(cr, -6, -12);
        cairo_curve_to(cr, -20, -4, -19, 17, -2, 17);
        cairo_line_to(cr, 2, 17);
        cairo_curve_to(cr, 19, 17, 20, -4, 6, -12);
        cairo_close_path(cr);
        fillVGradient(cr, -12, hex(0xd9a860), 17, hex(0x9a6a30));
        strokeOutline(cr, 2);
        cairo_new_path(cr);
        cairo_move_to(cr, -7, -12);
        cairo_line_to(cr, -10, -19);
        cairo_line_to(cr, 10, -19);
        cairo_line_to(cr, 7, -12);
        cairo_close_path(cr);
        fillOutline(cr, hex(0xc79550), 2);
        cairo_rectangle(cr, -8, -14, 16, 3);
        fillOutline(cr, hex(0xe0473b), 1.2);
        drawCoin(cr, -13, 12, 6);
        drawCoin(cr, 13, 13, 5.5);
        TextStyle ts;
        ts.size = 12;
        ts.fill = hex(0xffe27a);
        ts.outlineWidth = 2;
        drawText(cr, "+100", 0, 3, ts);
    } else if (kind == 1) {  // bomb with lit fuse
        cairo_arc(cr, -1, 4, 15, 0, 2 * kPi);
        fillVGradient(cr, -11, hex(0x4a4a5a), 19, hex(0x15151c));
        strokeOutline(cr, 2);
        ellipsePath(cr, -7, -3, 5, 3.5);
        setColor(cr, alpha(pal::white, 0.35));
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, 8, -9);
        cairo_rotate(cr, 0.7);
        cairo_rectangle(cr, -4, -4, 8, 6);
        fillOutline(cr, hex(0x6a6a78), 1.5);
        cairo_restore(cr);
        cairo_move_to(cr, 11, -12);
        cairo_curve_to(cr, 14, -18, 18, -16, 17, -21);
        setColor(cr, hex(0xd9c79a));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        drawStar(cr, 17, -21, 6, 2.2, 8, 0.2);
        setColor(cr, hex(0xffd34a));
        cairo_fill(cr);
        drawStar(cr, 17, -21, 3, 1.2, 8, 0);
        setColor(cr, pal::white);
        cairo_fill(cr);
    } else {  // repair: green cross badge with wrench and hammer
        cairo_arc(cr, 0, 0, 19, 0, 2 * kPi);
        fillVGradient(cr, -19, hex(0x6fe07a), 19, hex(0x2f8a3a));
        strokeOutline(cr, 2);
        cairo_rectangle(cr, -5, -13, 10, 26);
        cairo_rectangle(cr, -13, -5, 26, 10);
        setColor(cr, alpha(pal::white, 0.35));
        cairo_fill(cr);
        // hammer
        cairo_save(cr);
        cairo_rotate(cr, kPi / 4);
        cairo_rectangle(cr, -2, -10, 4, 22);
        fillOutline(cr, hex(0xa8743a), 1.4);
        cairo_rectangle(cr, -7, -14, 14, 6);
        fillOutline(cr, hex(0x8c95a3), 1.4);
        cairo_restore(cr);
        // wrench
        cairo_save(cr);
        cairo_rotate(cr, -kPi / 4);
        cairo_rectangle(cr, -2.2, -8, 4.4, 20);
        fillOutline(cr, hex(0xc9ced6), 1.4);
        cairo_arc(cr, 0, -11, 5.5, 0, 2 * kPi);
        fillOutline(cr, hex(0xc9ced6), 1.4);
        cairo_rectangle(cr, -2, -18, 4, 7);
        setColor(cr, hex(0x2f8a3a));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// Registers the missile, icon, badge, blast and item jobs. The blasts have the highest weights, so
// main starts them first, and each has its own seed so they look different.
void addMissileJobs(Jobs& jobs) {
    for (int t = 0; t < 6; ++t) {
        jobs.push_back({"missile sheet " + std::to_string(t), 1, [t](const Output& o) { missileSheet(o, t); }});
        jobs.push_back({"missile icon " + std::to_string(t), 1, [t](const Output& o) { missileIcon(o, t); }});
    }
    jobs.push_back({"level badges", 1, [](const Output& o) {
                        for (int l = 1; l <= 5; ++l) levelBadge(o, l);
                    }});
    jobs.push_back({"blast 1", 6, [](const Output& o) {
                        BlastStyle s;
                        s.debris = 6;
                        blastSheet(o, "missileExplotion_110110.png", 110, 110, s, 11);
                    }});
    jobs.push_back({"blast 2", 6, [](const Output& o) {
                        BlastStyle s;
                        s.stretchX = 1.25;
                        s.mid = hex(0xff6a3a);
                        s.edge = hex(0xb8201a);
                        s.debris = 10;
                        blastSheet(o, "missileExplotion_02_145120.png", 145, 120, s, 22);
                    }});
    jobs.push_back({"blast 3", 8, [](const Output& o) {
                        BlastStyle s;
                        s.puffs = 12;
                        s.debris = 18;
                        s.ring = true;
                        blastSheet(o, "missileExplotion_03_170170.png", 170, 170, s, 33);
                    }});
    jobs.push_back({"blast 4", 8, [](const Output& o) {
                        BlastStyle s;
                        s.puffs = 11;
                        s.debris = 16;
                        s.hot = hex(0xf4ffc0);
                        s.mid = hex(0xb8e04a);
                        s.edge = hex(0x3a9a3a);
                        s.smoke = hex(0x4a5a48);
                        s.spark = hex(0xc8ff6a);
                        blastSheet(o, "missileExplotion_04_160160.png", 160, 160, s, 44);
                    }});
    jobs.push_back({"blast 6", 9, [](const Output& o) {
                        BlastStyle s;
                        s.puffs = 14;
                        s.debris = 26;
                        s.ring = true;
                        s.mid = hex(0xff8a1a);
                        s.edge = hex(0xa8201a);
                        s.smoke = hex(0x3a363e);
                        blastSheet(o, "missileExplotion_06_180180.png", 180, 180, s, 66);
                    }});
    // iceBlast already takes an Output, so it is passed directly.
    jobs.push_back({"ice blast", 1, iceBlast});
    jobs.push_back({"items", 1, [](const Output& o) {
                        for (int k = 0; k < 3; ++k) {
                            Canvas c(48, 48);
                            drawItem(c, k, 24, 24, 48);
                            o.png("item_" + std::to_string(k) + ".png", c);
                        }
                    }});
}

}  // namespace ag
