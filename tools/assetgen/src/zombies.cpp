// Zombies hanging under parachutes, their canopies, ice block, landing splat, body parts, blood.
#include "art.h"

#include <string>
#include <utility>
#include <vector>

namespace ag {

namespace {
const Color kSkin = hex(0x7dbb5a), kSkinDark = hex(0x4f8a3a), kSkinLine = hex(0x1f3318);
const Color kBlood = hex(0x8b0f14), kBone = hex(0xe8e0c8), kPants = hex(0x3a3a4a);
const Color kShirtA = hex(0x8a6a4a);

using Pts = std::vector<std::pair<double, double>>;

// A limb: a thick rounded stroke with the dark outline around it.
void limb(cairo_t* cr, const Pts& p, double w, Color c) {
    // The path is built twice because each cairo_stroke clears it. The dark pass is 2 units wider
    // than the colour pass, so a 1-unit outline shows on each side. p must hold at least one
    // point, since p[0] is read unconditionally.
    auto path = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, p[0].first, p[0].second);
        for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].first, p[i].second);
    };
    // The round cap covers both passes and stays set on cr after the call, because nothing here
    // saves or restores it.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    path();
    setColor(cr, kSkinLine);
    cairo_set_line_width(cr, w + 2);
    cairo_stroke(cr);
    path();
    setColor(cr, c);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
}

// cairo_arc joins to any current point with a line, so callers reach this only after a stroke or
// fill has cleared the path.
void bloodDrop(cairo_t* cr, double x, double y, double r) {
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    setColor(cr, kBlood);
    cairo_fill(cr);
}

// band is cumulative damage: 1 adds the cheek scratch, 2 a blood drop, 4 puts out the right eye's
// glow, and 6 turns the head into a skull. The crown Bezier has both controls at cy - 1.3r, so its
// top reaches three quarters of that, cy - 0.975r. The chin sits at cy + 1.05r; with r = 7.2 the
// head spans about 14.6 units in height.
void drawHead(cairo_t* cr, double cx, double cy, double r, int band, bool mouthOpen) {
    // zombieSheet clamps band to 6, so its last two rows both take this skull branch.
    bool skull = band >= 6;
    Color skin = skull ? mix(kBone, kSkin, 0.25) : kSkin;
    Color dark = skull ? hex(0xa8a088) : kSkinDark;
    // Head: slightly squarish jaw.
    cairo_new_path(cr);
    cairo_move_to(cr, cx - r, cy);
    cairo_curve_to(cr, cx - r, cy - r * 1.3, cx + r, cy - r * 1.3, cx + r, cy);
    cairo_curve_to(cr, cx + r, cy + r * 0.8, cx + r * 0.5, cy + r * 1.05, cx, cy + r * 1.05);
    cairo_curve_to(cr, cx - r * 0.5, cy + r * 1.05, cx - r, cy + r * 0.8, cx - r, cy);
    cairo_close_path(cr);
    setColor(cr, skin);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // The clip confines the shadow and highlight ellipses to the head outline. The restore drops
    // the clip again before the outline stroke.
    cairo_clip_preserve(cr);
    ellipsePath(cr, cx + r * 0.75, cy + r * 0.5, r * 0.7, r * 1.1);
    setColor(cr, alpha(dark, 0.85));
    cairo_fill(cr);
    ellipsePath(cr, cx - r * 0.35, cy - r * 0.55, r * 0.35, r * 0.22);
    setColor(cr, alpha(pal::white, 0.3));
    cairo_fill(cr);
    cairo_restore(cr);
    setColor(cr, kSkinLine);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Hair tufts.
    if (!skull) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.8, cy - r * 0.55);
        cairo_line_to(cr, cx - r * 0.5, cy - r * 1.15);
        cairo_line_to(cr, cx - r * 0.2, cy - r * 0.75);
        cairo_line_to(cr, cx + r * 0.15, cy - r * 1.2);
        cairo_line_to(cr, cx + r * 0.4, cy - r * 0.75);
        cairo_line_to(cr, cx + r * 0.8, cy - r * 1.0);
        cairo_line_to(cr, cx + r * 0.85, cy - r * 0.5);
        cairo_curve_to(cr, cx + r * 0.4, cy - r * 0.85, cx - r * 0.4, cy - r * 0.85, cx - r * 0.8, cy - r * 0.55);
        cairo_close_path(cr);
        setColor(cr, hex(0x2a2a22));
        cairo_fill(cr);
    }
    // Eyes: dark sockets with red glow.
    for (int s = -1; s <= 1; s += 2) {
        double ex = cx + s * r * 0.38, ey = cy - r * 0.1;
        ellipsePath(cr, ex, ey, r * 0.3, r * 0.26);
        setColor(cr, hex(0x1a1410));
        cairo_fill(cr);
        // From band 4 the right eye keeps only its dark socket.
        bool lost = band >= 4 && s == 1;
        if (!lost) {
            cairo_arc(cr, ex, ey, r * 0.15, 0, 2 * kPi);
            setColor(cr, hex(0xff4a3a));
            cairo_fill(cr);
            cairo_arc(cr, ex - r * 0.05, ey - r * 0.06, r * 0.06, 0, 2 * kPi);
            setColor(cr, hex(0xffd0c0));
            cairo_fill(cr);
        }
    }
    // Brow.
    cairo_move_to(cr, cx - r * 0.7, cy - r * 0.42);
    cairo_line_to(cr, cx - r * 0.1, cy - r * 0.3);
    cairo_move_to(cr, cx + r * 0.7, cy - r * 0.42);
    cairo_line_to(cr, cx + r * 0.1, cy - r * 0.3);
    setColor(cr, kSkinLine);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    // Mouth with teeth.
    double mh = mouthOpen ? r * 0.42 : r * 0.22;
    ellipsePath(cr, cx, cy + r * 0.55, r * 0.45, mh);
    setColor(cr, hex(0x3a0d10));
    cairo_fill(cr);
    for (int k = -1; k <= 1; ++k) {
        // Three teeth, 0.22r apart and 0.14r wide, hang from the top of the mouth ellipse at cy +
        // 0.55r - mh. With r = 7.2 each tooth is about 1.0 by 1.3.
        cairo_rectangle(cr, cx + k * r * 0.22 - r * 0.07, cy + r * 0.55 - mh, r * 0.14, r * 0.18);
        setColor(cr, hex(0xf0ead0));
        cairo_fill(cr);
    }
    if (band >= 1) {  // scratch across the cheek
        cairo_move_to(cr, cx - r * 0.85, cy + r * 0.15);
        cairo_line_to(cr, cx - r * 0.45, cy + r * 0.5);
        setColor(cr, kBlood);
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
    }
    if (band >= 2) bloodDrop(cr, cx + r * 0.55, cy - r * 0.7, r * 0.18);
    if (skull) {  // cracks and bare teeth
        cairo_move_to(cr, cx - r * 0.2, cy - r * 0.95);
        cairo_line_to(cr, cx, cy - r * 0.6);
        cairo_line_to(cr, cx - r * 0.15, cy - r * 0.4);
        setColor(cr, hex(0x5a5040));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
}
}  // namespace

// Parts are drawn in a fixed order: legs, arms, torso, belt, head. Each later part covers the
// roots of the earlier ones, so reordering changes which part shows on top. Everything goes into
// one group that is painted once at the end, and the save/restore keeps the pose transform from
// leaking to the caller.
void drawZombie(cairo_t* cr, const ZombiePose& p) {
    const int band = p.band;
    cairo_save(cr);
    // Translate to the pivot, rotate, scale, then translate back, so that tilt and squash act
    // about (23.5, 24) near the cell centre. squash = 1 scales x by 1.08 and y by 0.92, and a
    // negative squash does the reverse.
    cairo_translate(cr, 23.5 + p.dx, 24 + p.dy);
    cairo_rotate(cr, p.tilt);
    cairo_scale(cr, 1 + p.squash * 0.08, 1 - p.squash * 0.08);
    cairo_translate(cr, -23.5, -24);
    cairo_push_group(cr);

    Color shirt = kShirtA;
    Color skinArm = band >= 6 ? mix(kBone, kSkin, 0.3) : kSkin;
    // Legs hang from the hips and kick.
    double kl = p.kick * 0.45, kr = -p.kick * 0.4;
    auto leg = [&](double hx, double ang, bool missing) {
        // The knee lies 6 units from the hip at angle ang from straight down. The foot is 6 lower
        // again and swings by sin(0.4 ang). For kick = 1 the left leg's knee is at (22.6, 37.4)
        // and its foot at (23.7, 43.4).
        double kx = hx + std::sin(ang) * 6, ky = 32 + std::cos(ang) * 6;
        double fx = kx + std::sin(ang * 0.4) * 6, fy = ky + 6;
        // A missing leg becomes a short trouser stub with a blood drop and a bone tip, and returns
        // before a shoe is drawn.
        if (missing) {
            limb(cr, {{hx, 32}, {hx + std::sin(ang) * 3, 35}}, 4.4, kPants);
            bloodDrop(cr, hx + std::sin(ang) * 3, 36.5, 1.8);
            cairo_move_to(cr, hx + std::sin(ang) * 3, 36);
            cairo_line_to(cr, hx + std::sin(ang) * 3.5, 38.5);
            setColor(cr, kBone);
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
            return;
        }
        limb(cr, {{hx, 32}, {kx, ky}, {fx, fy}}, 4.4, kPants);
        // Skulls show a bare shin bone. From band 2 a strip of skin shows through the torn trouser
        // leg between knee and foot.
        if (band >= 6) limb(cr, {{kx, ky + 1}, {fx, fy}}, 2.2, kBone);
        else if (band >= 2) limb(cr, {{kx + 0.3, ky + 2}, {fx, fy - 1}}, 2.4, skinArm);
        // Shoe.
        ellipsePath(cr, fx + 1.2, fy + 1.2, 3.0, 1.8);
        fillOutline(cr, hex(0x2a2220), 1.0);
    };
    leg(20, kl, false);
    // Only the right leg is ever lost, from band 5 on.
    leg(27, kr, band >= 5);

    // Arms reach up to the cords.
    double sw = p.sway * 1.6;
    auto arm = [&](double sx, double hx, bool missing) {
        // The elbow sits at the shoulder-to-hand midpoint pushed 2.5 units outward, and hx < 23
        // picks the side. Both hands start at least 8 units from 23 and sway moves them at most
        // 1.6, so neither arm ever switches side. For the left arm at sway 0 the elbow is at
        // (13.25, 13).
        double ex = (sx + hx) / 2 + (hx < 23 ? -2.5 : 2.5), ey = 13;
        // A missing arm keeps only a sleeve stub and a blood drop. There is no hand, so no cord
        // end is met on that side.
        if (missing) {
            limb(cr, {{sx, 22}, {sx + (hx < 23 ? -2.5 : 2.5), 18.5}}, 4.6, shirt);
            bloodDrop(cr, sx + (hx < 23 ? -3 : 3), 17.5, 2.0);
            return;
        }
        limb(cr, {{sx, 22}, {ex, ey}, {hx, 5}}, 3.6, skinArm);
        // The right arm always has its sleeve; the left arm loses it from band 2. The sleeve ends
        // 40% of the way from the elbow back toward the shoulder.
        if (band < 2 || hx > 23) limb(cr, {{sx, 22}, {ex * 0.6 + sx * 0.4, 18}}, 4.4, shirt);
        // Hand.
        cairo_arc(cr, hx, 4.5, 2.3, 0, 2 * kPi);
        fillOutline(cr, skinArm, 1.0);
        if (band >= 6) {
            cairo_move_to(cr, sx, 21);
            cairo_line_to(cr, ex, ey);
            setColor(cr, kBone);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
    };
    // Shoulders sit at x 17 and 30. The base hand positions 14.5 and 32.5, plus the hand height of
    // 5, must match kHandX and kHandY, which the parachute cords aim at.
    arm(17, 14.5 + sw, band >= 3);
    arm(30, 32.5 + sw, false);

    // Torso with a torn shirt.
    cairo_new_path(cr);
    cairo_move_to(cr, 16.5, 23);
    cairo_curve_to(cr, 16.5, 19.5, 30.5, 19.5, 30.5, 23);
    cairo_line_to(cr, 31, 31);
    cairo_line_to(cr, 29, 33.5);
    cairo_line_to(cr, 27, 31.5);
    cairo_line_to(cr, 24.5, 34);
    cairo_line_to(cr, 22, 31.5);
    cairo_line_to(cr, 19.5, 33.5);
    cairo_line_to(cr, 16, 31);
    cairo_close_path(cr);
    setColor(cr, shirt);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // Darkens the torso right of x 26, kept inside the torso by the clip set just before.
    cairo_rectangle(cr, 26, 18, 8, 18);
    setColor(cr, alpha(shade(shirt, 0.6), 0.8));
    cairo_fill(cr);
    if (band >= 1) {  // rip showing green skin
        cairo_move_to(cr, 19, 24);
        cairo_line_to(cr, 22, 26);
        cairo_line_to(cr, 20, 28);
        cairo_close_path(cr);
        setColor(cr, kSkin);
        cairo_fill(cr);
    }
    if (band >= 2) {
        bloodDrop(cr, 26, 25, 2.2);
        bloodDrop(cr, 28, 28.5, 1.4);
    }
    if (band >= 3) {
        bloodDrop(cr, 18, 22.5, 2.5);
        bloodDrop(cr, 22, 30, 1.6);
    }
    // The three rib curves, at y 24, 26.2 and 28.4, are collected into one path and stroked in a
    // single call.
    if (band >= 4) {  // exposed ribs
        ellipsePath(cr, 23.5, 26.5, 5, 4.2);
        setColor(cr, hex(0x4a0a0e));
        cairo_fill(cr);
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, 19.5, 24 + k * 2.2);
            cairo_curve_to(cr, 22, 23 + k * 2.2, 25, 23 + k * 2.2, 27.5, 24 + k * 2.2);
        }
        setColor(cr, kBone);
        cairo_set_line_width(cr, 1.1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    setColor(cr, kSkinLine);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Belt.
    cairo_rectangle(cr, 17, 30.8, 13.5, 1.8);
    setColor(cr, hex(0x2a2220));
    cairo_fill(cr);

    // The head goes last so it overlaps the collar and the upper arms.
    drawHead(cr, 23.5, 14, 7.2, band, p.mouthOpen);

    // The finished zombie is painted once, still under the pose transform, before the restore
    // returns the caller's matrix.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

// In the sheet the zombie is drawn a little smaller and lower than drawZombie draws it, so that
// its raised hands and its feet stay inside the cell in every pose (a frame shows no cut); the
// chute pictures' cords end at its hands there.
constexpr double kSheetScale = 0.88, kSheetDrop = 1.0;
// These copy the unswayed hand positions from drawZombie's arm calls. If those calls change, these
// must change too, or the chute cords will miss the hands.
constexpr double kHandY = 5, kHandX[2] = {14.5, 32.5};  // drawZombie's hands in its cell

// Draws an 8 by 8 grid of 47 by 46 cells, giving a 376 by 368 sheet. The row sets the damage band,
// clamped to 6, so the poses in rows 6 and 7 come out the same. Columns 0 to 3 sample one cycle of
// a sine loop. Columns 4 to 7 take hand-set values from the tables.
static void zombieSheet(const Output& out) {
    const int cw = 47, ch = 46;
    Canvas c(cw * 8, ch * 8);
    for (int row = 0; row < 8; ++row) {
        int band = std::min(row, 6);
        for (int col = 0; col < 8; ++col) {
            ZombiePose p;
            p.band = band;
            if (col < 4) {
                // a is 0, π/2, π and 3π/2. The columns then give kick 0, 1, 0, -1 and sway 1, 0,
                // -1, 0. dy = 0.6 cos 2a alternates +0.6 and -0.6, so the body bobs twice per
                // loop.
                double a = 2 * kPi * col / 4;
                p.kick = std::sin(a);
                p.sway = std::cos(a);
                p.tilt = 0.05 * std::sin(a);
                p.dy = 0.6 * std::cos(2 * a);
                p.mouthOpen = col == 2;
            } else {
                int h = col - 4;
                // The tables are indexed by h from 0 to 3, for columns 4 to 7. Only h = 0 gets a
                // white flash, at 0.75.
                static const double tilt[4] = {0.0, 0.28, -0.14, 0.05};
                static const double dy[4] = {-1.0, -0.5, 1.0, 0.3};
                static const double sq[4] = {1.0, 0.4, -0.3, 0.1};
                p.tilt = tilt[h];
                p.dy = dy[h];
                p.dx = h == 1 ? 1.5 : 0;
                p.squash = sq[h];
                p.kick = h == 1 ? 0.9 : (h == 2 ? -0.6 : 0.2);
                p.sway = h == 1 ? -1 : 0.5;
                p.mouthOpen = h <= 2;
                p.flash = h == 0 ? 0.75 : 0;
            }
            cairo_save(c);
            // The clip keeps a tilted or shifted pose from painting into neighbouring cells. The
            // translate lets drawZombie work in cell-local coordinates.
            cairo_rectangle(c, col * cw, row * ch, cw, ch);
            cairo_clip(c);
            cairo_translate(c, col * cw, row * ch);
            // The cell is drawn into its own group, so the ATOP flash below sees only this zombie.
            // ATOP paints where the destination already has alpha, so the white tint lands on the
            // figure and not on the transparent background.
            cairo_push_group(c);
            cairo_save(c);
            // The scale is about (23.5, kHandY), followed by a drop of kSheetDrop. The left hand
            // moves from (14.5, 5) to (15.58, 6). chute() repeats this same mapping to place its
            // cord ends.
            cairo_translate(c, 23.5, kHandY + kSheetDrop);
            cairo_scale(c, kSheetScale, kSheetScale);
            cairo_translate(c, -23.5, -kHandY);
            drawZombie(c, p);
            cairo_restore(c);
            if (p.flash > 0) {
                cairo_set_operator(c, CAIRO_OPERATOR_ATOP);
                setColor(c, alpha(pal::white, p.flash));
                cairo_paint(c);
                cairo_set_operator(c, CAIRO_OPERATOR_OVER);
            }
            cairo_pop_group_to_source(c);
            cairo_paint(c);
            cairo_restore(c);
        }
    }
    out.png("zombie1_10096.png", c);
}

// t must be 0 to 4, since it indexes the five-entry table directly. addZombieJobs passes exactly
// that range.
Color chuteColor(int t) {
    static const uint32_t c[5] = {0xd9463b, 0xf0953a, 0xf2d04b, 0x3f7fd9, 0x8e5bd0};
    return hex(c[t]);
}

// top is the crown's y, h is the dome height down to the rim at top + h, and w is the full width,
// split into six equal gores. The dome path is built in a lambda because the clip consumes it and
// the final outline needs it again.
void drawCanopy(cairo_t* cr, double cx, double top, double w, double h, Color c, bool item) {
    const int gores = 6;
    double left = cx - w / 2, rim = top + h;
    auto dome = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, left, rim);
        cairo_curve_to(cr, left, top - h * 0.05, cx + w / 2, top - h * 0.05, cx + w / 2, rim);
        // Scalloped rim between the gores, bulging upward.
        for (int g = gores; g > 0; --g) {
            double x1 = left + w * g / gores, x0 = left + w * (g - 1) / gores;
            cairo_curve_to(cr, x1 - (x1 - x0) * 0.2, rim - h * 0.22, x0 + (x1 - x0) * 0.2, rim - h * 0.22, x0, rim);
        }
        cairo_close_path(cr);
    };
    dome();
    setColor(cr, c);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // The plain clip consumes the dome path. Panels, shading and seams all stay inside the canopy.
    cairo_clip(cr);
    // Alternating panels.
    for (int g = 0; g < gores; ++g) {
        double x0 = left + w * g / gores, x1 = left + w * (g + 1) / gores;
        cairo_new_path(cr);
        // Each panel is a triangle from just above the crown to 1 below the rim. It overhangs the
        // clip, so no edge of the dome is left unpainted.
        cairo_move_to(cr, cx, top - 2);
        cairo_line_to(cr, x0, rim + 1);
        cairo_line_to(cr, x1, rim + 1);
        cairo_close_path(cr);
        // Item canopies ignore c for their panels and alternate two fixed colours. Others darken
        // every odd panel.
        Color pc = item ? ((g % 2) ? hex(0xf2c230) : hex(0xfaf6ea)) : ((g % 2) ? shade(c, 0.82) : c);
        setColor(cr, pc);
        cairo_fill(cr);
    }
    // Light from upper left, shade to the lower right and the underside.
    setLightShade(cr, cairo_pattern_create_radial(cx - w * 0.2, top + h * 0.2, 1, cx, top + h * 0.4, w * 0.6), 0.35,
                  0.5, 0.35);
    cairo_paint(cr);
    // Darkens a band from 0.3h above the rim to 0.1h below it, clipped to the dome, for the
    // underside.
    cairo_rectangle(cr, left - 1, rim - h * 0.3, w + 2, h * 0.4);
    setColor(cr, alpha(pal::inkSolid, 0.25));
    cairo_fill(cr);
    // Seams.
    for (int g = 1; g < gores; ++g) {
        double x = left + w * g / gores;
        cairo_move_to(cr, cx + (x - cx) * 0.1, top);
        cairo_curve_to(cr, cx + (x - cx) * 0.6, top + h * 0.1, x, top + h * 0.5, x, rim);
    }
    setColor(cr, alpha(pal::inkSolid, 0.35));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The dome path is rebuilt because the clip above used it up.
    dome();
    strokeOutline(cr, 1.5);
    // Vent on top.
    ellipsePath(cr, cx, top + h * 0.08, w * 0.06, h * 0.05);
    setColor(cr, alpha(pal::inkSolid, 0.5));
    cairo_fill(cr);
}

// Uses the same geometry as chute(): a centre of 28, a crown at 3, a width of 54 and a height of
// 25. Six cords, skipping the middle one, run from rim points 9 apart at y 27 to fixed ends at
// (19, 40) and (37, 40). cordAlpha sets only the cords' opacity.
void drawHangingChute(cairo_t* cr, Color c, bool item, double cordAlpha) {
    for (int g = 0; g <= 6; ++g) {
        if (g == 3) continue;
        cairo_move_to(cr, 1 + 54 * g / 6.0, 27);
        cairo_line_to(cr, g < 3 ? 19 : 37, 40);
    }
    setColor(cr, hex(0xe8e0c8, cordAlpha));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    drawCanopy(cr, 28, 3, 54, 25, c, item);
}

// Parachute pictures: canopy above, cords converging on the zombie's hands. The zombie's cell
// centre sits 4 px left of and 10 px below the picture's centre, so its top-left corner is at
// (4.5, 35) here and the hands of the sheet's zombie a little below y 40.
static void chute(const Output& out, const std::string& name, Color c, bool item) {
    Canvas cv(64, 96);
    cairo_t* cr = cv;
    const double cx = 28, top = 3, w = 54, h = 25, rim = top + h;
    // Maps the sheet's hand positions into this picture with the same scale about x 23.5 that
    // zombieSheet uses. That gives hl = 28 - 9 × 0.88 ≈ 20.08, hr ≈ 35.92, and hy = 35 + 5 + 1 =
    // 41.
    const double hl = 4.5 + 23.5 + (kHandX[0] - 23.5) * kSheetScale, hr = 4.5 + 23.5 + (kHandX[1] - 23.5) * kSheetScale;
    const double hy = 35 + kHandY + kSheetDrop;
    // Cords first (behind the rim).
    for (int g = 0; g <= 6; ++g) {
        double x = cx - w / 2 + w * g / 6;
        double tx = g < 3 ? hl : (g > 3 ? hr : (hl + hr) / 2);
        if (g == 3) continue;
        cairo_move_to(cr, x, rim - 1);
        cairo_line_to(cr, tx, hy);
    }
    strokeTwice(cr, alpha(pal::inkSolid, 0.6), 1.6, hex(0xe8e0c8), 0.8);
    drawCanopy(cr, cx, top, w, h, c, item);
    // The crate hangs on a single line from under the rim to its top at y 29. The star sits at the
    // crate's centre, (28, 34).
    if (item) {
        // Star crate hanging from the middle cords.
        cairo_move_to(cr, cx, rim - 2);
        cairo_line_to(cr, cx, 30);
        setColor(cr, hex(0xe8e0c8));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        roundRect(cr, cx - 6, 29, 12, 10, 1.5);
        fillVGradient(cr, 29, hex(0xc8904a), 39, hex(0x8a5a2a));
        strokeOutline(cr, 1.2);
        drawStar(cr, cx, 34, 4.2, 1.8, 5, 0);
        setColor(cr, hex(0xffe27a));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x8a5a10));
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
    }
    out.png(name, cv);
}

static void iceZombie(const Output& out) {
    // Shares the 47 by 46 size of a zombie sheet cell.
    Canvas c(47, 46);
    cairo_t* cr = c;
    cairo_new_path(cr);
    cairo_move_to(cr, 12, 4);
    cairo_line_to(cr, 34, 2);
    cairo_line_to(cr, 40, 10);
    cairo_line_to(cr, 38, 36);
    cairo_line_to(cr, 31, 45);
    cairo_line_to(cr, 13, 44);
    cairo_line_to(cr, 7, 34);
    cairo_line_to(cr, 8, 11);
    cairo_close_path(cr);
    fillVGradient(cr, 2, hex(0xeafcff, 0.7), 45, hex(0x8fdcf5, 0.55));
    strokeTwice(cr, hex(0xffffff, 0.95), 1.6, hex(0x2a6f9a, 0.7), 0.7);
    // Facets.
    cairo_move_to(cr, 12, 4);
    cairo_line_to(cr, 20, 16);
    cairo_line_to(cr, 34, 2);
    cairo_move_to(cr, 20, 16);
    cairo_line_to(cr, 13, 44);
    cairo_move_to(cr, 20, 16);
    cairo_line_to(cr, 38, 36);
    cairo_move_to(cr, 8, 11);
    cairo_line_to(cr, 20, 16);
    setColor(cr, hex(0xffffff, 0.6));
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    cairo_move_to(cr, 11, 8);
    cairo_line_to(cr, 15, 14);
    cairo_line_to(cr, 11, 24);
    cairo_close_path(cr);
    setColor(cr, hex(0xffffff, 0.45));
    cairo_fill(cr);
    drawStar(cr, 35, 8, 3.5, 0.8, 4, 0);
    setColor(cr, pal::white);
    cairo_fill(cr);
    out.png("iceZombie.png", c);
}

// The landing: a flash and a puff of dust, a splash of green goo and blood that spreads flat on
// the roof while its drops arc out as streaks, then a stain that fades away.
static void zombieSplat(const Output& out) {
    // Five 55 by 55 frames in one strip. t runs 0, 0.25, 0.5, 0.75, 1.
    const int s = 55;
    Canvas c(s * 5, s);
    Rng rng("splat");
    struct Drop { double ang, speed, size; bool blood; };
    std::vector<Drop> drops;
    // Nine drops fan over angles π × 1.1 to π × 1.9, about 198° to 342°, with ±0.12 rad of jitter.
    // On the y-down canvas these all point upward. Drops 1, 4 and 7 are blood and the other six
    // are goo. The drops are made once, so each one follows the same arc in every frame.
    for (int i = 0; i < 9; ++i)
        drops.push_back({kPi * (1.1 + 0.8 * i / 8.0) + rng.range(-0.12, 0.12), rng.range(0.7, 1.0), rng.range(1.6, 2.6),
                         i % 3 == 1});
    // The roof line sits at 36.3, two thirds of the way down the frame.
    const double groundY = s * 0.66;
    for (int f = 0; f < 5; ++f) {
        cairo_t* cr = c;
        const double cx = f * s + s / 2.0, t = f / 4.0;
        cairo_save(cr);
        cairo_rectangle(cr, f * s, 0, s, s);
        cairo_clip(cr);
        // fade falls from 1 at t = 0 to 0.1^1.5 ≈ 0.03 at t = 1, so the last frame is almost gone.
        const double fade = std::pow(1 - t * 0.9, 1.5);
        auto gooFill = [&](Color col, double lineWidth) {
            setColor(cr, alpha(col, 0.95 * fade));
            cairo_fill_preserve(cr);
            setColor(cr, alpha(kSkinLine, 0.8 * fade));
            cairo_set_line_width(cr, lineWidth);
            cairo_stroke(cr);
        };
        // Dust kicked up on both sides, rising and thinning.
        for (int side = -1; side <= 1; side += 2) {
            // The dust radius grows from 7 to 17 as it drifts outward and up.
            double r = 7 + 10 * std::sqrt(t);
            radialGlow(cr, cx + side * (5 + 12 * t), groundY - 3 - 7 * t, r, hex(0xa89c90, 0.75 * fade),
                       hex(0x8a8078, 0));
        }
        // Impact flash.
        if (f < 2) {
            // The flash shows in frames 0 and 1 only, dropping to 45% strength in frame 1.
            double k = 1 - f * 0.55;
            radialGlow(cr, cx, groundY - 2, 16 + 6 * f, hex(0xfff4c0, 0.95 * k), hex(0xff9a2e, 0));
            drawStar(cr, cx, groundY - 3, 13 + 5 * f, 4, 8, 0.2);
            setColor(cr, hex(0xfff4c0, 0.8 * k));
            cairo_fill(cr);
        }
        // Goo puddle spreading flat, its rim splashing up.
        double pw = 6 + 16 * std::sqrt(t), ph = 2.5 + 2 * std::sqrt(t);
        cairo_new_path(cr);
        int lobes = 9;
        // Eighteen points alternate between full and 0.82 radius, giving nine lobes. The first
        // line_to, made with no current point, acts as a move_to. The loop runs to k = 18, which
        // repeats the first point.
        for (int k = 0; k <= lobes * 2; ++k) {
            double a = 2 * kPi * k / (lobes * 2);
            double rr = (k % 2 ? 0.82 : 1.0);
            cairo_line_to(cr, cx + std::cos(a) * pw * rr, groundY + std::sin(a) * ph * rr);
        }
        cairo_close_path(cr);
        gooFill(kSkinDark, 1.0);
        ellipsePath(cr, cx - pw * 0.15, groundY - ph * 0.2, pw * 0.55, ph * 0.5);
        setColor(cr, alpha(kSkin, fade));
        cairo_fill(cr);
        ellipsePath(cr, cx + pw * 0.2, groundY + ph * 0.1, pw * 0.25, ph * 0.4);
        setColor(cr, alpha(kBlood, 0.9 * fade));
        cairo_fill(cr);
        // A crown of goo in the first frames.
        if (f >= 1 && f <= 2) {
            double ch = f == 1 ? 9 : 6, cw = pw * 0.9;
            cairo_new_path(cr);
            cairo_move_to(cr, cx - cw, groundY);
            for (int k = 0; k <= 6; ++k) {
                double x = cx - cw + 2 * cw * k / 6.0;
                // Seven tips: odd k is full height and even k reaches 0.45. All are tapered by 1 -
                // |k - 3| / 5, so the centre tip stands tallest and the end tips reach 0.18 of ch.
                double tip = (k % 2 ? 1.0 : 0.45) * ch * (1 - std::abs(k - 3) / 5.0);
                cairo_line_to(cr, x, groundY - tip);
            }
            cairo_line_to(cr, cx + cw, groundY);
            cairo_close_path(cr);
            gooFill(kSkin, 0.9);
        }
        // Drops flying out on arcs, drawn as short streaks along their path.
        if (f >= 1) {
            for (const Drop& d : drops) {
                // Out along a parabola: up to its peak halfway, back down to the roof at the end.
                auto pos = [&](double tt) {
                    // up is positive for every drop because the angles point upward. At tt = 0.5
                    // the drop peaks 20 × speed × up above groundY - 2, and at tt = 1 it is back
                    // on the roof. A straight-up drop at speed 1 reaches y 14.3.
                    double up = -std::sin(d.ang);
                    return std::pair<double, double>(cx + std::cos(d.ang) * 24 * d.speed * tt,
                                                     groundY - 2 - 4 * tt * (1 - tt) * 20 * d.speed * up);
                };
                double tt = t;
                auto [x1, y1] = pos(tt);
                // The streak runs from the position 0.12 earlier in time to the current one,
                // clamped at launch.
                auto [x0, y0] = pos(std::max(0.0, tt - 0.12));
                // At t = 1 every drop has landed, so the last frame draws no streaks.
                if (f == 4) continue;  // landed
                double a = f == 3 ? 0.7 : 1.0;
                cairo_move_to(cr, x0, y0);
                cairo_line_to(cr, x1, y1);
                Color col = d.blood ? kBlood : kSkin;
                strokeTwice(cr, alpha(kSkinLine, 0.8 * a), d.size + 1.4, alpha(col, a), d.size);
            }
        }
        fadeEdges(cr, f * s, 0, s, s, 4);
        cairo_restore(cr);
    }
    out.png("zombieEx_5555.png", c);
}

// Body parts for the blood splash, drawn big (120 x 120).
static void piece(const Output& out, int k) {
    // The origin moves to the canvas centre, so each part is laid out around (0, 0). k picks head,
    // arm, hand or leg, and any k above 2 draws the leg.
    Canvas c(120, 120);
    cairo_t* cr = c;
    cairo_translate(cr, 60, 60);
    // Like limb, but with a 5-wider outline for the large scale. The stroke clears the path, so
    // the second move_to starts afresh.
    auto fat = [&](const Pts& p, double w, Color col) {
        cairo_new_path(cr);
        cairo_move_to(cr, p[0].first, p[0].second);
        for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].first, p[i].second);
        setColor(cr, kSkinLine);
        cairo_set_line_width(cr, w + 5);
        cairo_stroke(cr);
        cairo_move_to(cr, p[0].first, p[0].second);
        for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].first, p[i].second);
        setColor(cr, col);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    };
    // A wound ellipse with a bone core and two drops falling below and to the right.
    auto stump = [&](double x, double y, double r) {
        ellipsePath(cr, x, y, r, r * 0.8);
        fillOutline(cr, hex(0xb8242a), 2.5);
        ellipsePath(cr, x, y, r * 0.4, r * 0.35);
        setColor(cr, kBone);
        cairo_fill(cr);
        bloodDrop(cr, x + r * 0.9, y + r * 1.2, r * 0.35);
        bloodDrop(cr, x + r * 0.2, y + r * 1.6, r * 0.25);
    };
    if (k == 0) {  // head
        // At a scale of 6.5 the 7.2 head radius becomes about 46.8 px, so the chin lands near y
        // 49. band 3 gives the scratch and the blood drop but keeps both eyes and the skin.
        cairo_scale(cr, 6.5, 6.5);
        drawHead(cr, 0, 0, 7.2, 3, true);
        // The matrix is reset and re-centred so the stump is drawn in plain pixels, just under the
        // chin at y 50.
        cairo_identity_matrix(cr);
        cairo_translate(cr, 60, 60);
        stump(0, 50, 10);
    } else if (k == 1) {  // arm with torn sleeve and bone
        cairo_translate(cr, 2, 8);
        fat({{-36, 30}, {-5, 12}, {24, -26}}, 22, kSkin);
        fat({{-36, 30}, {-14, 18}}, 30, kShirtA);
        fat({{-2, 14}, {22, -20}}, 7, alpha(kSkinDark, 0.8));
        for (int f = 0; f < 4; ++f) fat({{30 + f * 4 - 8, -34}, {30 + f * 6 - 14, -50}}, 6, kSkin);
        cairo_arc(cr, 30, -32, 13, 0, 2 * kPi);
        fillOutline(cr, kSkin, 2.5);
        bloodDrop(cr, -14, 8, 4);
        stump(-42, 34, 15);
    } else if (k == 2) {  // clawed hand
        ellipsePath(cr, 0, 10, 24, 20);
        fillOutline(cr, kSkin, 2.5);
        ellipsePath(cr, 8, 16, 14, 10);
        setColor(cr, alpha(kSkinDark, 0.8));
        cairo_fill(cr);
        for (int f = 0; f < 4; ++f) {
            double x = -18 + f * 12;
            fat({{x, -2}, {x - 2, -26}, {x + 2, -36}}, 8, kSkin);
            cairo_move_to(cr, x + 2, -40);
            cairo_line_to(cr, x + 6, -46);
            cairo_line_to(cr, x - 1, -41);
            setColor(cr, hex(0x3a3020));
            cairo_fill(cr);
        }
        fat({{-22, 14}, {-38, 0}, {-44, -10}}, 8, kSkin);
        stump(6, 34, 12);
    } else {  // leg with shoe
        const Color pants = hex(0x4a5a8a);
        fat({{-18, -38}, {-6, 0}, {-10, 30}}, 30, pants);
        fat({{-10, 0}, {-12, 30}}, 12, kSkin);
        fat({{-4, -34}, {2, -4}}, 6, alpha(shade(pants, 1.3), 0.8));
        ellipsePath(cr, -2, 40, 24, 10);
        fillOutline(cr, hex(0x2a2220), 2.5);
        ellipsePath(cr, -8, 37, 9, 3);
        setColor(cr, alpha(pal::white, 0.2));
        cairo_fill(cr);
        // The stump goes at the hip end of the leg.
        stump(-18, -42, 16);
    }
    out.png("zombie_piece_" + std::to_string(k) + ".png", c);
}

static void blood(const Output& out) {
    Canvas c(260, 260);
    cairo_t* cr = c;
    Rng rng("blood");
    // The red shapes are drawn opaque into a group, which is then painted at 90%. Overlapping
    // spikes, dots and drips therefore do not darken where they stack.
    cairo_push_group(cr);
    // Central splat with spikes.
    cairo_new_path(cr);
    const int n = 22;
    std::vector<double> rad(n);
    // Each of the 22 spokes becomes a long spike of 85 to 118 when rng.uni() falls below 0.45, and
    // a short lobe of 52 to 72 otherwise. All draws come from one rng in a fixed order, so adding
    // or moving a draw changes every shape after it.
    for (int i = 0; i < n; ++i) rad[i] = rng.uni() < 0.45 ? rng.range(85, 118) : rng.range(52, 72);
    auto pt = [&](int i, double r) {
        double a = 2 * kPi * i / n;
        return std::make_pair(130 + std::cos(a) * r, 130 + std::sin(a) * r);
    };
    auto p0 = pt(0, rad[0]);
    cairo_move_to(cr, p0.first, p0.second);
    // i runs up to n, and k = i % n wraps the last segment back to spoke 0 to close the outline.
    for (int i = 1; i <= n; ++i) {
        int k = i % n;
        // Rounded lobes: the curve bulges out between valleys.
        auto c1 = pt(i - 1, rad[i - 1] * 1.05), c2 = pt(i, rad[k] * 1.05);
        auto e = pt(i, rad[k]);
        double am = 2 * kPi * (i - 0.5) / n;
        // The middle control point is pulled in to 0.8 of the shorter neighbouring radius,
        // pinching a valley between lobes. For neighbours of 100 and 60 it sits at radius 48.
        double rm = std::min(rad[i - 1], rad[k]) * 0.8;
        cairo_curve_to(cr, c1.first, c1.second, 130 + std::cos(am) * rm, 130 + std::sin(am) * rm, e.first, e.second);
        (void)c2;
    }
    cairo_close_path(cr);
    setColor(cr, kBlood);
    cairo_fill(cr);
    // The solid disc of radius 66 fills the centre over the valleys, because the preceding fill
    // already cleared the spiky path.
    cairo_arc(cr, 130, 130, 66, 0, 2 * kPi);
    cairo_fill(cr);
    for (int i = 0; i < 34; ++i) {
        // Dot size shrinks with distance by a factor of 1.3 - d/150: 0.9 at d = 60 and about 0.47
        // at d = 125, with a 2-unit floor.
        double a = rng.range(0, 2 * kPi), d = rng.range(60, 125), r = rng.range(3, 12) * (1.3 - d / 150);
        cairo_arc(cr, 130 + std::cos(a) * d, 130 + std::sin(a) * d, std::max(2.0, r), 0, 2 * kPi);
        cairo_fill(cr);
    }
    // Drips below.
    for (int i = 0; i < 5; ++i) {
        double x = rng.range(80, 180), l = rng.range(20, 50);
        // Each drip is a 6-wide bar from y 160 with a 4.5-radius bulb at its end.
        cairo_rectangle(cr, x - 3, 160, 6, l);
        cairo_arc(cr, x, 160 + l, 4.5, 0, 2 * kPi);
        cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.9);
    // Wet highlights.
    for (int i = 0; i < 8; ++i) {
        double a = rng.range(0, 2 * kPi), d = rng.range(10, 50);
        ellipsePath(cr, 130 + std::cos(a) * d, 130 + std::sin(a) * d, rng.range(4, 9), rng.range(2, 4));
        setColor(cr, hex(0xd8404a, 0.6));
        cairo_fill(cr);
    }
    radialGlow(cr, 130, 130, 60, hex(0x5a0008, 0.5), hex(0x5a0008, 0));
    out.png("blood.png", c);
}

void addZombieJobs(Jobs& jobs) {
    jobs.push_back({"zombie sheet", 5, zombieSheet});
    // The five coloured chutes are written as chute_01.png to chute_05.png from t + 1.
    jobs.push_back({"chutes", 2, [](const Output& o) {
                        for (int t = 0; t < 5; ++t)
                            chute(o, "chute_0" + std::to_string(t + 1) + ".png", chuteColor(t), false);
                        chute(o, "chute_item.png", hex(0xfaf6ea), true);
                    }});
    jobs.push_back({"ice zombie", 1, iceZombie});
    jobs.push_back({"zombie splat", 1, zombieSplat});
    jobs.push_back({"zombie pieces", 2, [](const Output& o) {
                        for (int k = 0; k < 4; ++k) piece(o, k);
                    }});
    jobs.push_back({"blood", 1, blood});
}

}  // namespace ag
