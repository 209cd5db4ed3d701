// The four cities: skies, skylines, building pictures, ruin tiles, play backgrounds, previews.
#include "art.h"

#include <string>

namespace ag {

// Draws the art of four cities, indexed 0 to 3, from one table of styles: city() returns the entry
// for map m, which must lie in 0..3, in the order old town, harbor, downtown, foundry.
// drawBuilding builds each of nine building pictures from the helpers window, wallBlock, chimney
// and launcher, gives index 4 the launcher bay on every map, and seeds its random numbers from the
// map and index alone. drawSky, drawMoon, clouds, drawSkyline and drawGround are layered back to
// front by playBackground, introBack and mapInfo, and drawCityScene places the nine buildings at
// the same sizes that buildingPictures writes. addCityJobs registers every picture as a job, with
// the ruins, intro and oriel backgrounds shared by all maps.
const CityStyle& city(int m) {
    static const CityStyle s[4] = {
        {"OLD TOWN", hex(0x8c3b2e), hex(0x6e2c24), hex(0xffcf6b), hex(0x3b2a2a), hex(0x5a4a48),
         hex(0x0b1026), hex(0x232a55), hex(0x4a3562), hex(0x1d1a24)},
        {"HARBOR", hex(0x4f6275), hex(0x3a4a5a), hex(0xbfe3ff), hex(0x2e3a48), hex(0xc9a03a),
         hex(0x08142a), hex(0x1c3354), hex(0x3a4a6e), hex(0x1a1e26)},
        {"DOWNTOWN", hex(0x2f5d7c), hex(0x24465e), hex(0x7ff0ff), hex(0x1e2e40), hex(0x9aa8b8),
         hex(0x0a0e24), hex(0x24285a), hex(0x5a3a72), hex(0x1b1a26)},
        {"FOUNDRY", hex(0x8a5a2b), hex(0x6b4321), hex(0xffb347), hex(0x3a2a22), hex(0x6a6a70),
         hex(0x140c1e), hex(0x3a2238), hex(0x7a3a3a), hex(0x221a1c)},
    };
    return s[m];
}

// ---- building pictures ------------------------------------------------------------------------

namespace {

// Draws one w x h window at (x, y) in map m's style: old town gets an arch whose straight sides
// rise to y + w/2 before the half circle, other maps a plain rectangle. Lit panes get a gradient
// from a brightened window colour down to the plain one, dark panes a fixed night blue.
void window(cairo_t* cr, double x, double y, double w, double h, bool lit, const CityStyle& st, int m) {
    if (m == 0) {  // arched
        cairo_new_path(cr);
        cairo_move_to(cr, x, y + h);
        cairo_line_to(cr, x, y + w / 2);
        // From kPi to 2 kPi the arc runs over the top in cairo's y-down space, joining the left
        // jamb to the right one.
        cairo_arc(cr, x + w / 2, y + w / 2, w / 2, kPi, 2 * kPi);
        cairo_line_to(cr, x + w, y + h);
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, x, y, w, h);
    }
    if (lit) {
        fillVGradient(cr, y, shade(st.window, 1.35), y + h, st.window);
    } else {
        fillVGradient(cr, y, hex(0x2a3350), y + h, hex(0x161a2c));
    }
    setColor(cr, alpha(pal::inkSolid, 0.75));
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
    // The cross needs room: downtown never gets one, harbor's 7 x 4.5 wall windows fail h >= 5,
    // while old town's 6 x 8 and foundry's 7 x 6 panes pass. On arches the upright starts at the
    // spring line y + w/2 so it stays under the round top.
    if (lit && m != 2 && w >= 4 && h >= 5) {  // window cross
        cairo_move_to(cr, x + w / 2, y + (m == 0 ? w / 2 : 0.5));
        cairo_line_to(cr, x + w / 2, y + h);
        cairo_move_to(cr, x, y + h * 0.55);
        cairo_line_to(cr, x + w, y + h * 0.55);
        setColor(cr, alpha(shade(st.window, 0.55), 0.8));
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
    } else if (!lit) {
        cairo_move_to(cr, x + 1, y + h - 1);
        cairo_line_to(cr, x + w - 1, y + 1);
        setColor(cr, alpha(pal::white, 0.12));
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
}

// Wall block with shading and windows.
void wallBlock(cairo_t* cr, double x0, double y0, double x1, double y1, const CityStyle& st, int m, Rng& rng,
               double winW, double winH, double gapX, double gapY, double litP, bool door) {
    // The wall rectangle becomes the clip, so the shading, texture, windows and door below stay
    // inside x0..x1, y0..y1 until the restore before the final outline.
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    setColor(cr, st.wall);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Shading band on the right, light edge on the left.
    cairo_rectangle(cr, x1 - (x1 - x0) * 0.26, y0, (x1 - x0) * 0.26 + 1, y1 - y0);
    // The band covers the right 26% plus one point past x1, which the clip trims off.
    setColor(cr, st.wallDark);
    cairo_fill(cr);
    cairo_rectangle(cr, x0, y0, 2.2, y1 - y0);
    setColor(cr, alpha(pal::white, 0.16));
    cairo_fill(cr);
    // Texture: bricks, panels, glass mullions, rust streaks.
    if (m == 0) {
        // Old town: faint brick courses every 4 points, starting 3 below the top.
        for (double y = y0 + 3; y < y1; y += 4) {
            cairo_move_to(cr, x0, y);
            cairo_line_to(cr, x1, y);
        }
        setColor(cr, alpha(pal::inkSolid, 0.12));
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
    } else if (m == 1) {
        // Harbor: vertical panel seams every 5 points.
        for (double x = x0 + 4; x < x1; x += 5) {
            cairo_move_to(cr, x, y0);
            cairo_line_to(cr, x, y1);
        }
        setColor(cr, alpha(pal::inkSolid, 0.14));
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
    } else if (m == 2) {
        // Downtown glass: a linear pattern running corner to corner across the block, painted
        // through the clip.
        setLightShade(cr, cairo_pattern_create_linear(x0, y0, x1, y1), 0.10, 0.5, 0.15);
        cairo_paint(cr);
    } else {
        // Foundry: five rust streaks 1.5 wide and 5 to 12 long, each starting at least 10 above
        // the bottom; each streak takes four draws from rng.
        for (int i = 0; i < 5; ++i) {
            double x = rng.range(x0, x1), y = rng.range(y0, y1 - 10);
            cairo_rectangle(cr, x, y, 1.5, rng.range(5, 12));
            setColor(cr, alpha(hex(0x3a2010), 0.35));
            cairo_fill(cr);
        }
    }
    // Windows.
    double w = x1 - x0, h = y1 - y0;
    // Columns are as many as fit in w - gapX at winW + gapX each, never fewer than one, centred by
    // ox; rows keep 10 extra points at the bottom when there is a door. Example, old town building
    // 0: wall x 2..78 (w 76), y 18.4..57 (h 38.6), 6 x 8 windows, gaps 5 and 4, so cols = int(71 /
    // 11) = 6, rows = int(24.6 / 12) = 2, ox = 2 + (76 - 61) / 2 = 9.5.
    int cols = std::max(1, int((w - gapX) / (winW + gapX)));
    int rows = std::max(1, int((h - gapY - (door ? 10 : 0)) / (winH + gapY)));
    double ox = x0 + (w - (cols * winW + (cols - 1) * gapX)) / 2;
    double oy = y0 + gapY;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            double wx = ox + c * (winW + gapX), wy = oy + r * (winH + gapY);
            // In the bottom row, windows whose centre is within one window width of the block's
            // centre make way for the door; in the example the centres 34.5 and 45.5 lie 5.5 from
            // 40, so both are skipped, and a skipped window takes no draw from rng.
            if (door && r == rows - 1 && std::abs(wx + winW / 2 - (x0 + x1) / 2) < winW) continue;
            // Each window is lit with probability litP.
            bool lit = rng.uni() < litP;
            window(cr, wx, wy, winW, winH, lit, st, m);
        }
    // Darken windows under the shading band again so the right side reads as turned away.
    cairo_rectangle(cr, x1 - (x1 - x0) * 0.26, y0, (x1 - x0) * 0.26 + 1, y1 - y0);
    setColor(cr, alpha(pal::inkSolid, 0.18));
    cairo_fill(cr);
    if (door) {
        // The door is at most 14 wide and 12 high, or 18% of the width and 30% of the height when
        // smaller: w 76 and h 38.6 give 13.68 by 11.58. Its rectangle reaches one point past y1,
        // where the clip cuts it off.
        double dw = std::min(14.0, w * 0.18), dh = std::min(12.0, h * 0.3);
        double dx = (x0 + x1) / 2 - dw / 2;
        cairo_rectangle(cr, dx, y1 - dh, dw, dh + 1);
        fillVGradient(cr, y1 - dh, m == 1 ? hex(0x6a7a8a) : hex(0x3a2a22), y1, hex(0x1a1418));
        strokeOutline(cr, 1.0);
        // Harbor doors get horizontal slats every 2 points, stroked together by the lines below.
        if (m == 1)
            for (double y = y1 - dh + 2; y < y1; y += 2) {
                cairo_move_to(cr, dx, y);
                cairo_line_to(cr, dx + dw, y);
            }
        setColor(cr, alpha(pal::inkSolid, 0.3));
        cairo_set_line_width(cr, 0.6);
        cairo_stroke(cr);
        // A glow of the window colour just above the door reads as a lamp over it.
        radialGlow(cr, (x0 + x1) / 2, y1 - dh - 2, 5, alpha(st.window, 0.7), alpha(st.window, 0));
    }
    cairo_restore(cr);
    // Outlined after the restore, so the 1.6 stroke is no longer halved by the clip.
    cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
    strokeOutline(cr, 1.6);
}

// A chimney of colour c, y down h points, with a shadow on its right part, two optional pale bands
// 2.2 high at y + 2 and y + 7, and a cap 2 points wider than the shaft; callers draw it before the
// roof, which hides its base.
void chimney(cairo_t* cr, double x, double y, double w, double h, Color c, bool stripes) {
    cairo_rectangle(cr, x, y, w, h);
    setColor(cr, c);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_rectangle(cr, x + w * 0.65, y, w, h);
    setColor(cr, alpha(pal::inkSolid, 0.3));
    cairo_fill(cr);
    if (stripes)
        for (int k = 0; k < 2; ++k) {
            cairo_rectangle(cr, x, y + 2 + k * 5, w, 2.2);
            setColor(cr, hex(0xe8e0c8));
            cairo_fill(cr);
        }
    cairo_restore(cr);
    strokeOutline(cr, 1.3);
    cairo_rectangle(cr, x - 1, y - 1.5, w + 2, 2.5);
    fillOutline(cr, shade(c, 0.7), 1.0);
}

// A smoke puff is a radial glow of a fixed grey whose centre alpha a fades to nothing at radius r.
void smokePuff(cairo_t* cr, double x, double y, double r, double a) {
    radialGlow(cr, x, y, r, hex(0x6a6470, a), hex(0x6a6470, 0));
}

// The launcher bay on the centre building: open hatch, shaft with hazard rails, pad at y 49.
void launcher(cairo_t* cr, double cx, double roofY) {
    // padY is an image y, not relative to roofY, so roofY must lie above 49; the callers pass 6
    // (old town and harbor), 9 (downtown) and about 15.1 (foundry), giving shafts from 43 down to
    // about 34 deep. hw is the shaft's half width.
    const double padY = 49, hw = 12;
    // Shaft.
    cairo_rectangle(cr, cx - hw, roofY, hw * 2, padY - roofY);
    fillVGradient(cr, roofY, hex(0x0e1018), padY, hex(0x262a36));
    strokeOutline(cr, 1.4);
    // Rails with hazard stripes.
    for (int s = -1; s <= 1; s += 2) {
        // The 4-wide rails sit just inside the shaft walls, their left edges at cx - 11.5 and cx +
        // 7.5.
        double x = cx + s * (hw - 2.5) - 2;
        cairo_rectangle(cr, x, roofY, 4, padY - roofY);
        setColor(cr, hex(0xf2c230));
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        // Stripes are slanted bands every 6 points, starting 4 above the roof so the top one is
        // already cut by the rail's clip.
        for (double y = roofY - 4; y < padY; y += 6) {
            cairo_move_to(cr, x - 1, y);
            cairo_line_to(cr, x + 5, y + 4);
            cairo_line_to(cr, x + 5, y + 7);
            cairo_line_to(cr, x - 1, y + 3);
            cairo_close_path(cr);
        }
        setColor(cr, hex(0x1a1a1a));
        cairo_fill(cr);
        cairo_restore(cr);
        strokeOutline(cr, 1.0);
    }
    // Pad and its light.
    cairo_rectangle(cr, cx - hw - 3, padY, hw * 2 + 6, 4);
    fillOutline(cr, hex(0x8a93a3), 1.2);
    radialGlow(cr, cx, padY - 3, 9, hex(0xff5a3a, 0.5), hex(0xff5a3a, 0));
    // Hatch doors flung open on the roof.
    for (int s = -1; s <= 1; s += 2) {
        // Each door is a thin quadrilateral hinged at the shaft edge and swung outward and up; s
        // mirrors it for the left and right sides.
        cairo_new_path(cr);
        cairo_move_to(cr, cx + s * hw, roofY);
        cairo_line_to(cr, cx + s * (hw + 9), roofY - 6);
        cairo_line_to(cr, cx + s * (hw + 11), roofY - 4);
        cairo_line_to(cr, cx + s * (hw + 2), roofY + 1.5);
        cairo_close_path(cr);
        fillOutline(cr, hex(0x7a8494), 1.2);
    }
    // Warning lamps.
    for (int s = -1; s <= 1; s += 2) {
        // Two red lamps 6 points outside the shaft and 4 below the roof line, each with its own
        // glow.
        cairo_arc(cr, cx + s * (hw + 6), roofY + 4, 1.6, 0, 2 * kPi);
        setColor(cr, hex(0xff4a3a));
        cairo_fill(cr);
        radialGlow(cr, cx + s * (hw + 6), roofY + 4, 5, hex(0xff4a3a, 0.5), hex(0xff4a3a, 0));
    }
}

}  // namespace

// Draws building idx (0..8) of map m into a w x h box; the centre, idx 4, swaps the map's usual
// roof for a flat top with the launcher bay. Walls keep 2 points clear of the side edges so roof
// overhangs and outlines still fit.
void drawBuilding(cairo_t* cr, int m, int idx, int w, int h) {
    // Neighbouring buildings overlap on screen: vary their wall tone so each one reads on its own.
    CityStyle st = city(m);
    // Tones above 1 are softened to 60% of their lift (1.12 becomes 1.072) while darker tones
    // apply in full; wallDark is only ever darkened.
    static const double tone[9] = {0.86, 1.08, 0.94, 1.12, 1.0, 0.9, 1.05, 0.96, 1.14};
    st.wall = tone[idx] > 1 ? shade(st.wall, 1 + (tone[idx] - 1) * 0.6) : shade(st.wall, tone[idx]);
    st.wallDark = shade(st.wallDark, std::min(1.0, tone[idx]));
    // The seed depends only on m and idx, e.g. map 2, building 4 gives 205 * 7919.
    Rng rng(uint64_t(m * 100 + idx + 1) * 7919);
    const bool centre = idx == 4;
    double x0 = 2, x1 = w - 2;
    if (m == 0) {
        // Old town: brick houses under pitched roofs with chimneys.
        double roofH = h * 0.3, bodyTop = roofH + 1;
        // Old town chimneys stand from y 4 down to the roof's height; the centre gets none so its
        // flat top stays clear.
        if (!centre) {
            double cxm = rng.range(0.25, 0.75) * w;
            chimney(cr, cxm - 4, 4, 7, roofH, st.detail, false);
            smokePuff(cr, cxm - 1, 2, 5, 0.35);
        }
        cairo_new_path(cr);
        // The flat top lies at y 6, where launcher() below opens its bay.
        if (centre) {  // mansard roof with a flat top for the launcher bay
            cairo_move_to(cr, x0 - 1, bodyTop);
            cairo_line_to(cr, x0 + 10, 6);
            cairo_line_to(cr, x1 - 10, 6);
            cairo_line_to(cr, x1 + 1, bodyTop);
        } else {
            cairo_move_to(cr, x0 - 1, bodyTop);
            cairo_line_to(cr, x0 + w * 0.22, 3);
            cairo_line_to(cr, x1 - w * 0.22, 3);
            cairo_line_to(cr, x1 + 1, bodyTop);
        }
        cairo_close_path(cr);
        fillVGradient(cr, 3, shade(st.roof, 1.3), bodyTop, st.roof);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        // Slate lines every 3.5 points from y 6, clipped to the roof.
        for (double y = 6; y < bodyTop; y += 3.5) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, w, y);
        }
        setColor(cr, alpha(pal::inkSolid, 0.3));
        cairo_set_line_width(cr, 0.7);
        cairo_stroke(cr);
        cairo_restore(cr);
        strokeOutline(cr, 1.6);
        // Only buildings wider than 84 get a dormer, so building 0 (80 wide) and the centre have
        // none.
        if (!centre && w > 84) {  // dormer
            double dx = w * 0.5 - 5;
            cairo_rectangle(cr, dx, bodyTop - 11, 10, 10);
            fillOutline(cr, st.wall, 1.2);
            window(cr, dx + 2.5, bodyTop - 9, 5, 7, true, st, 0);
        }
        // Windows 6 x 8 with gaps 5 and 4, lit with probability 0.55.
        wallBlock(cr, x0, bodyTop, x1, h - 1, st, m, rng, 6, 8, 5, 4, 0.55, true);
        if (centre) launcher(cr, w / 2.0, 6);
    } else if (m == 1) {
        // Harbor: slate warehouses, sawtooth or barrel roofs, water tanks, a crane.
        double roofH = h * 0.24, bodyTop = roofH;
        // Roof kind by idx % 3: 0 and 1 are sawtooth (buildings 0, 1, 3, 6, 7), 2 is a barrel roof
        // (2, 5, 8); the centre counts as kind 0 but draws no teeth and gets a flat top at y 6.
        int kind = centre ? 0 : (idx % 3);
        if (kind == 1 || kind == 0) {  // sawtooth
            int teeth = centre ? 0 : 3;
            if (teeth) {
                cairo_new_path(cr);
                cairo_move_to(cr, x0, bodyTop + 1);
                // Three teeth share the width; each stands up at its left edge to y 4 and slopes
                // down to the wall top at its right edge.
                double tw = (x1 - x0) / teeth;
                for (int t = 0; t < teeth; ++t) {
                    cairo_line_to(cr, x0 + t * tw, 4);
                    cairo_line_to(cr, x0 + (t + 1) * tw, bodyTop + 1);
                }
                cairo_close_path(cr);
                fillVGradient(cr, 4, shade(st.roof, 1.5), bodyTop, st.roof);
                strokeOutline(cr, 1.5);
                for (int t = 0; t < teeth; ++t) {
                    // A skylight strip of window colour in each tooth, just right of its upright
                    // edge.
                    cairo_rectangle(cr, x0 + t * tw + 1.5, 6, 2.5, bodyTop - 6);
                    setColor(cr, alpha(st.window, 0.8));
                    cairo_fill(cr);
                }
            } else {
                bodyTop = 6;
            }
        } else {  // barrel roof
            cairo_new_path(cr);
            cairo_move_to(cr, x0, bodyTop + 1);
            // One curve with both control points at y 2 gives the barrel vault.
            cairo_curve_to(cr, x0 + 4, 2, x1 - 4, 2, x1, bodyTop + 1);
            cairo_close_path(cr);
            fillVGradient(cr, 2, shade(st.roof, 1.6), bodyTop, st.roof);
            cairo_save(cr);
            cairo_clip_preserve(cr);
            for (double x = x0 + 4; x < x1; x += 5) {
                cairo_move_to(cr, x, 0);
                cairo_line_to(cr, x, bodyTop + 2);
            }
            setColor(cr, alpha(pal::inkSolid, 0.3));
            cairo_set_line_width(cr, 0.7);
            cairo_stroke(cr);
            cairo_restore(cr);
            strokeOutline(cr, 1.5);
        }
        // Harbor windows are wide and low, 7 x 4.5, lit with probability 0.5.
        wallBlock(cr, x0, bodyTop, x1, h - 1, st, m, rng, 7, 4.5, 5, 6, 0.5, true);
        // Company stripe.
        cairo_rectangle(cr, x0, bodyTop + 1.5, x1 - x0, 2.5);
        setColor(cr, alpha(st.detail, 0.85));
        cairo_fill(cr);
        // Water tanks go on the odd non-centre buildings, 1, 3, 5 and 7, at 55% to 70% of the
        // width; the legs run from the tank's bottom down to the roof line.
        if (!centre && idx % 2 == 1) {  // water tank on stilts
            double tx = rng.range(0.55, 0.7) * w;
            double ty = bodyTop > 8 ? 2 : 1;
            cairo_move_to(cr, tx - 5, ty + 12);
            cairo_line_to(cr, tx - 6, bodyTop + 1);
            cairo_move_to(cr, tx + 5, ty + 12);
            cairo_line_to(cr, tx + 6, bodyTop + 1);
            setColor(cr, pal::inkSolid);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            cairo_rectangle(cr, tx - 6, ty + 2, 12, 10);
            fillOutline(cr, hex(0x7a5a3a), 1.2);
            cairo_move_to(cr, tx - 7, ty + 2.5);
            cairo_line_to(cr, tx, ty - 1);
            cairo_line_to(cr, tx + 7, ty + 2.5);
            cairo_close_path(cr);
            fillOutline(cr, hex(0x5a4030), 1.2);
        }
        // Cranes on buildings 2 and 6, drawn wide and dark, then narrower in the detail colour so
        // the arm reads outlined; a thin light cable hangs 8 points from near the arm's tip.
        if (idx == 2 || idx == 6) {  // small dock crane on the roof
            double bx = w * 0.22, by = bodyTop;
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, bx, 2);
            cairo_line_to(cr, bx + 22, 2);
            setColor(cr, pal::inkSolid);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, bx, 2);
            cairo_line_to(cr, bx + 22, 2);
            setColor(cr, st.detail);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
            cairo_move_to(cr, bx + 18, 2);
            cairo_line_to(cr, bx + 18, 10);
            setColor(cr, hex(0xcccccc));
            cairo_set_line_width(cr, 0.7);
            cairo_stroke(cr);
        }
        if (centre) launcher(cr, w / 2.0, bodyTop);
    } else if (m == 2) {
        // Downtown: glass towers with setbacks and antennas.
        double tierTop = h * 0.18, setback = w * 0.16;
        // Downtown centre: a plain tower from y 8 with a cornice band from y 5 to 9 and the
        // launcher at 9.
        if (centre) {
            wallBlock(cr, x0, 8, x1, h - 1, st, m, rng, 4, 5, 3, 3, 0.6, true);
            cairo_rectangle(cr, x0 - 1, 5, x1 - x0 + 2, 4);
            fillOutline(cr, st.detail, 1.2);
            launcher(cr, w / 2.0, 9);
        } else {
            // Other towers get an antenna at a random x, drawn dark and wide then thin in the
            // detail colour, with a red glow at its tip.
            double ax = rng.range(0.35, 0.65) * w;
            cairo_move_to(cr, ax, tierTop);
            cairo_line_to(cr, ax, 1);
            setColor(cr, pal::inkSolid);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            cairo_move_to(cr, ax, tierTop);
            cairo_line_to(cr, ax, 2);
            setColor(cr, st.detail);
            cairo_set_line_width(cr, 0.9);
            cairo_stroke(cr);
            radialGlow(cr, ax, 2.5, 4, hex(0xff3a3a, 0.9), hex(0xff3a3a, 0));
            // The upper tier is narrowed by setback (16% of the width) on each side down to 42% of
            // the height; the lower tier takes the full width and the door, and a ledge marks the
            // top of each tier.
            wallBlock(cr, x0 + setback, tierTop, x1 - setback, h * 0.42, st, m, rng, 4, 5, 3, 3, 0.6, false);
            wallBlock(cr, x0, h * 0.42, x1, h - 1, st, m, rng, 4, 5, 3, 3, 0.6, true);
            cairo_rectangle(cr, x0 + setback - 1, tierTop - 2, x1 - x0 - 2 * setback + 2, 3);
            fillOutline(cr, st.detail, 1.0);
            cairo_rectangle(cr, x0 - 1, h * 0.42 - 2, x1 - x0 + 2, 3);
            fillOutline(cr, st.detail, 1.0);
        }
    } else {
        // Foundry: rusty halls with smokestacks, pipes and gantries.
        double bodyTop = h * 0.32;
        if (!centre) {
            // Even idx get one smokestack at 70% of the width, odd ones two at 20% and 78%.
            int stacks = 1 + idx % 2;
            for (int s = 0; s < stacks; ++s) {
                double sx = w * (stacks == 1 ? 0.7 : (s == 0 ? 0.2 : 0.78)) - 4;
                chimney(cr, sx, 3, 8, bodyTop, hex(0x8a8a90), true);
                smokePuff(cr, sx + 4, 2, 7, 0.5);
            }
        }
        // Angled hall roof.
        cairo_new_path(cr);
        cairo_move_to(cr, x0, bodyTop + 1);
        // The hall roof rises 7 points above bodyTop with 6-point slopes at both ends.
        cairo_line_to(cr, x0 + 6, bodyTop - 7);
        cairo_line_to(cr, x1 - 6, bodyTop - 7);
        cairo_line_to(cr, x1, bodyTop + 1);
        cairo_close_path(cr);
        fillVGradient(cr, bodyTop - 7, shade(st.roof, 1.5), bodyTop, st.roof);
        strokeOutline(cr, 1.5);
        wallBlock(cr, x0, bodyTop, x1, h - 1, st, m, rng, 7, 6, 5, 6, 0.5, true);
        // Pipe along the wall.
        double py = bodyTop + (h - bodyTop) * 0.45;
        cairo_move_to(cr, x0 - 1, py);
        cairo_line_to(cr, x1 + 1, py);
        setColor(cr, pal::inkSolid);
        cairo_set_line_width(cr, 4.2);
        cairo_stroke(cr);
        cairo_move_to(cr, x0 - 1, py);
        cairo_line_to(cr, x1 + 1, py);
        setColor(cr, hex(0x9a9aa2));
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
        for (double x = x0 + 8; x < x1; x += 18) {
            cairo_rectangle(cr, x, py - 2.5, 2, 5);
            setColor(cr, hex(0x5a5a60));
            cairo_fill(cr);
        }
        // roofY at bodyTop - 6 puts the hatch one point below the ridge at bodyTop - 7.
        if (centre) launcher(cr, w / 2.0, bodyTop - 6);
        else {
            // Gantry walkway under the roof line.
            cairo_rectangle(cr, x0 + 2, bodyTop + 2, x1 - x0 - 4, 2);
            setColor(cr, hex(0x2a2a2e));
            cairo_fill(cr);
            for (double x = x0 + 4; x < x1 - 2; x += 4) {
                cairo_move_to(cr, x, bodyTop + 4);
                cairo_line_to(cr, x + 2, bodyTop + 7);
            }
            setColor(cr, alpha(hex(0x2a2a2e), 0.8));
            cairo_set_line_width(cr, 0.7);
            cairo_stroke(cr);
        }
    }
}

// ---- skies and scenes -------------------------------------------------------------------------

void drawSky(cairo_t* cr, int w, int h, double horizonY, int m, Rng& rng, bool stars) {
    // The three-stop gradient ends at horizonY; cairo pads gradients by default, so everything
    // below the horizon is filled with skyLow.
    const CityStyle& st = city(m);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, horizonY);
    cairo_pattern_add_color_stop_rgb(p, 0, st.skyTop.r, st.skyTop.g, st.skyTop.b);
    cairo_pattern_add_color_stop_rgb(p, 0.6, st.skyMid.r, st.skyMid.g, st.skyMid.b);
    cairo_pattern_add_color_stop_rgb(p, 1, st.skyLow.r, st.skyLow.g, st.skyLow.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (stars) {
        // The star count grows with the sky's area: 320 wide with the horizon at 330 gives
        // int(105600 / 900) = 117.
        int n = int(w * horizonY / 900);
        for (int i = 0; i < n; ++i) {
            // Stars stay in the top 80% of the sky and fade toward the horizon; the factor 1 -
            // y/horizonY is at least 0.2 there.
            double x = rng.range(0, w), y = rng.range(0, horizonY * 0.8);
            // About 15% are larger and get a four-point sparkle.
            double r = rng.uni() < 0.15 ? 1.1 : 0.55;
            double a = rng.range(0.35, 0.95) * (1 - y / horizonY);
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
            setColor(cr, alpha(hex(0xfff8e0), a));
            cairo_fill(cr);
            if (r > 1) {
                cairo_move_to(cr, x - 3, y);
                cairo_line_to(cr, x + 3, y);
                cairo_move_to(cr, x, y - 3);
                cairo_line_to(cr, x, y + 3);
                setColor(cr, alpha(hex(0xfff8e0), a * 0.5));
                cairo_set_line_width(cr, 0.5);
                cairo_stroke(cr);
            }
        }
    }
    // Horizon glow.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, horizonY - 80, 0, horizonY);
    // The glow fills the 80 points above the horizon, clear at its top; the foundry's is orange
    // and stronger (0.45 against 0.3).
    Color gl = m == 3 ? hex(0xff7a3a) : hex(0x8a5a8a);
    cairo_pattern_add_color_stop_rgba(g, 0, gl.r, gl.g, gl.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, gl.r, gl.g, gl.b, m == 3 ? 0.45 : 0.3);
    cairo_rectangle(cr, 0, horizonY - 80, w, 80);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// A moon of radius r: a halo out to 3.2 r, a shaded disc and four craters placed and sized in
// units of r.
static void drawMoon(cairo_t* cr, double x, double y, double r) {
    radialGlow(cr, x, y, r * 3.2, hex(0xf4f1c9, 0.22), hex(0xf4f1c9, 0));
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    fillVGradient(cr, y - r, hex(0xfffce0), y + r, hex(0xe8e2b0));
    // Clears the path so the first crater arc does not start with a line from a leftover current
    // point.
    cairo_new_path(cr);
    const double craters[4][3] = {{-0.3, -0.2, 0.22}, {0.35, 0.1, 0.16}, {0.0, 0.45, 0.14}, {0.4, -0.45, 0.1}};
    for (auto& c : craters) {
        cairo_arc(cr, x + c[0] * r, y + c[1] * r, c[2] * r, 0, 2 * kPi);
        setColor(cr, hex(0xd8d2a0, 0.8));
        cairo_fill(cr);
    }
}

// A soft night cloud: a few wide, feathered lobes, no hard rim.
static void cloud(cairo_t* cr, double x, double y, double s, Color c) {
    // Lobe offsets and radii scale with s, and because the gradient and arc are set up after
    // cairo_scale each lobe comes out 1.7 times as wide as high; save and restore undo the
    // transform for each lobe.
    const double lobes[4][3] = {{0, 0, 11}, {12, -5, 14}, {27, 0, 11}, {13, 4, 16}};
    for (auto& l : lobes) {
        cairo_save(cr);
        cairo_translate(cr, x + l[0] * s, y + l[1] * s);
        cairo_scale(cr, 1.7, 1.0);
        double r = l[2] * s;
        cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
        cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a * 0.7);
        cairo_pattern_add_color_stop_rgba(p, 0.6, c.r, c.g, c.b, c.a * 0.45);
        cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
        cairo_set_source(cr, p);
        cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }
}

// Clouds placed at random, each kept clear of the moon (a cloud edge across the moon reads as a
// bite taken out of it).
static void clouds(cairo_t* cr, Rng& rng, int n, double x0, double x1, double y0, double y1, double s0, double s1,
                   double moonX, double moonY, double moonR, Color c) {
    // n clouds, each with position and scale drawn from the given ranges; moonR is the moon's
    // radius.
    for (int i = 0; i < n; ++i) {
        double x = rng.range(x0, x1);
        double y = rng.range(y0, y1);
        double s = rng.range(s0, s1);
        // cx approximates the cloud's middle (its lobes sit from 0 to 27 s) and halfW its half
        // width once stretched.
        double cx = x + 13 * s, halfW = 40 * s;
        // A cloud whose box comes within 2.2 moon radii of the moon is pushed sideways, away from
        // it, by exactly the overlap. Example: moon at (250, 95) with radius 22, cloud at x 200, y
        // 100, s 1: cx 213 lies 37 from the moon, under 88.4, so x moves left by 51.4 to 148.6.
        // Only x changes, and other clouds are not considered.
        if (std::abs(y - moonY) < moonR * 2.2 + 14 * s && std::abs(cx - moonX) < halfW + moonR * 2.2)
            x += (cx < moonX ? -1 : 1) * (halfW + moonR * 2.2 - std::abs(cx - moonX));
        cloud(cr, x, y, s, c);
    }
}

// Two passes across the width: a far row, 1.3 times taller and closer to the sky colour, then a
// darker near row. Downtown's silhouettes are 1.6 times taller, the harbor's 0.7.
void drawSkyline(cairo_t* cr, int w, double baseY, int m, Rng& rng, double sc) {
    const CityStyle& st = city(m);
    Color far = mix(st.skyLow, hex(0x0a0a14), 0.55);
    Color nearC = mix(st.skyLow, hex(0x0a0a14), 0.75);
    for (int layer = 0; layer < 2; ++layer) {
        Color col = layer == 0 ? far : nearC;
        // Each row starts up to 10 points left of the edge so nothing gaps at x 0; each step adds
        // the width plus -4..3, so neighbours overlap or leave at most a 3-point gap.
        double x = -rng.range(0, 10);
        while (x < w) {
            double bw = rng.range(14, 30) * sc, bh = rng.range(20, 55) * sc * (layer == 0 ? 1.3 : 1.0);
            if (m == 2) bh *= 1.6;
            if (m == 1) bh *= 0.7;
            double top = baseY - bh;
            cairo_new_path(cr);
            // Half the old town silhouettes get a gable peaking 6 * sc above top.
            if (m == 0 && rng.uni() < 0.5) {
                cairo_move_to(cr, x, baseY);
                cairo_line_to(cr, x, top + 6 * sc);
                cairo_line_to(cr, x + bw / 2, top - 6 * sc);
                cairo_line_to(cr, x + bw, top + 6 * sc);
                cairo_line_to(cr, x + bw, baseY);
            } else {
                // The rectangle reaches one point past baseY so each silhouette meets what is
                // drawn below it.
                cairo_rectangle(cr, x, top, bw, bh + 1);
            }
            setColor(cr, col);
            cairo_fill(cr);
            // Spire and crane use the source col still set by the silhouette fill.
            if (m == 0 && rng.uni() < 0.15) {  // church spire
                cairo_move_to(cr, x + bw / 2 - 3, top);
                cairo_line_to(cr, x + bw / 2, top - 22 * sc);
                cairo_line_to(cr, x + bw / 2 + 3, top);
                cairo_fill(cr);
            }
            if (m == 1 && rng.uni() < 0.25) {  // harbour crane
                cairo_move_to(cr, x + 4, top);
                cairo_line_to(cr, x + 4, top - 30 * sc);
                cairo_line_to(cr, x + 4 + 30 * sc, top - 30 * sc);
                cairo_set_line_width(cr, 2 * sc);
                cairo_stroke(cr);
            }
            if (m == 2 && rng.uni() < 0.3) {  // antenna
                cairo_move_to(cr, x + bw / 2, top);
                cairo_line_to(cr, x + bw / 2, top - 14 * sc);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
                cairo_arc(cr, x + bw / 2, top - 14 * sc, 1.2, 0, 2 * kPi);
                setColor(cr, hex(0xff3a3a, 0.9));
                cairo_fill(cr);
            }
            // A smokestack 30 * sc tall on the roof, with five glows drifting up and to the right
            // as its plume.
            if (m == 3 && rng.uni() < 0.4) {  // smokestack with plume
                double sx = x + bw * 0.5;
                cairo_rectangle(cr, sx - 2.5 * sc, top - 28 * sc, 5 * sc, 30 * sc);
                setColor(cr, col);
                cairo_fill(cr);
                for (int k = 0; k < 5; ++k)
                    radialGlow(cr, sx + k * 6 * sc, top - 32 * sc - k * 5 * sc, (6 + k * 2.5) * sc,
                               hex(0x5a4a52, 0.35), hex(0x5a4a52, 0));
            }
            // A few lit windows.
            int nw = int(bw * bh / 120);
            // Window attempts grow with the silhouette's area, one per 120 square points (20 x 40
            // gives 6), and about half are skipped; positions are floored to whole points and
            // sizes grow with sc.
            for (int i = 0; i < nw; ++i) {
                if (rng.uni() < 0.5) continue;
                double wx = x + rng.range(2, bw - 4), wy = rng.range(top + 3, baseY - 4);
                cairo_rectangle(cr, std::floor(wx), std::floor(wy), 1.6 * sc + 0.4, 2 * sc + 0.4);
                setColor(cr, alpha(st.window, layer == 0 ? 0.35 : 0.6));
                cairo_fill(cr);
            }
            x += bw + rng.range(-4, 3);
        }
    }
}

// Placement of the nine buildings: image-space top-left corners (y down) of their pictures.
static const int kBx[9] = {120, 66, 168, 5, 114, 223, 52, 174, 103};
// kBw and kBh hold the same sizes as buildingPictures' W and H tables, so the scene shows each
// building at the size of its picture. The lowest bottom is building 8's, at 344 + 76 = 420.
static const int kBy[9] = {274, 281, 281, 302, 302, 302, 309, 306, 344};
static const int kBw[9] = {80, 86, 86, 92, 92, 92, 98, 98, 106};
static const int kBh[9] = {58, 68, 68, 66, 66, 66, 82, 82, 76};

// Buildings are drawn in index order, later ones over earlier; each corner is scaled and then
// offset, so scale 0.6 with offY 114 - 420 * 0.6 puts the lowest bottom at 114.
void drawCityScene(cairo_t* cr, int m, double scale, double offX, double offY) {
    for (int i = 0; i < 9; ++i) {
        cairo_save(cr);
        cairo_translate(cr, offX + kBx[i] * scale, offY + kBy[i] * scale);
        cairo_scale(cr, scale, scale);
        drawBuilding(cr, m, i, kBw[i], kBh[i]);
        cairo_restore(cr);
    }
}

// Ground from y0 to y1, with four kerb lines at y0 + 8 + 9k², i.e. 8, 17, 44 and 89 below y0,
// spreading out toward the viewer.
static void drawGround(cairo_t* cr, int w, double y0, double y1, int m) {
    const CityStyle& st = city(m);
    cairo_rectangle(cr, 0, y0, w, y1 - y0);
    // The ground's own dark colours, far to near; the kerb lines are a touch lighter so they
    // still show on it.
    fillVGradient(cr, y0, st.ground, y1, hex(0x2b2533));
    cairo_new_path(cr);
    for (int k = 0; k < 4; ++k) {
        double y = y0 + 8 + k * k * 9;
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    setColor(cr, alpha(hex(0x8a80a0), 0.12));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

// The 320 x 480 play background of map m, layered sky, moon, clouds, map extras, skyline, ground
// and lamps, written as gameBack1.png to gameBack4.png for m 0 to 3.
static void playBackground(const Output& out, int m) {
    Canvas c(320, 480);
    cairo_t* cr = c;
    // Each map has its own seed, and the sky, clouds, sea and skyline all draw from this rng in
    // that order.
    Rng rng("back" + std::to_string(m));
    const double horizon = 330;
    drawSky(cr, 320, 480, horizon, m, rng);
    // The moon radius (16 downtown, 22 elsewhere) is passed again to clouds so they keep clear of
    // the disc actually drawn.
    static const double moonX[4] = {250, 70, 240, 90}, moonY[4] = {95, 110, 80, 100};
    drawMoon(cr, moonX[m], moonY[m], m == 2 ? 16 : 22);
    clouds(cr, rng, 3, -20, 260, 60, 220, 0.9, 1.6, moonX[m], moonY[m], m == 2 ? 16 : 22, alpha(city(m).skyMid, 0.55));
    // Two searchlight beams rise from the horizon as thin triangles, fading out at y 40.
    if (m == 2)  // searchlights over downtown
        for (int s = 0; s < 2; ++s) {
            double bx = s ? 250 : 60;
            cairo_move_to(cr, bx, horizon);
            cairo_line_to(cr, bx + (s ? -90 : 70), 40);
            cairo_line_to(cr, bx + (s ? -60 : 100), 40);
            cairo_close_path(cr);
            cairo_pattern_t* p = cairo_pattern_create_linear(0, horizon, 0, 40);
            cairo_pattern_add_color_stop_rgba(p, 0, 0.7, 0.9, 1, 0.16);
            cairo_pattern_add_color_stop_rgba(p, 1, 0.7, 0.9, 1, 0.0);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
    // The sea band from y 292 to 332, with a moon reflection of 14 short strokes under the moon's
    // x, each jittered by up to 12 points and narrowing as they go down.
    if (m == 1) {  // the sea behind the harbour
        cairo_rectangle(cr, 0, 292, 320, 40);
        fillVGradient(cr, 292, hex(0x1a2c4a), 332, hex(0x0e1a30));
        cairo_new_path(cr);
        for (int i = 0; i < 14; ++i) {
            double y = 296 + i * 2.6, x = moonX[m] + rng.range(-12, 12);
            cairo_move_to(cr, x - 8 + i, y);
            cairo_line_to(cr, x + 8 - i * 0.5, y);
        }
        setColor(cr, hex(0xf4f1c9, 0.45));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // The harbor skyline stands at 294, near the top of the sea band, so water shows below it; the
    // others stand at 318, just below the ground's top at 316, which hides their bases.
    drawSkyline(cr, 320, m == 1 ? 294 : 318, m, rng);
    drawGround(cr, 320, 316, 480, m);
    // Street lamps along the front.
    for (int i = 0; i < 4; ++i) {
        // Four lamps 93 apart at x 20, 113, 206 and 299, posts from y 430 up to 410.
        double x = 20 + i * 93;
        radialGlow(cr, x, 412, 16, alpha(city(m).window, 0.35), alpha(city(m).window, 0));
        cairo_move_to(cr, x, 430);
        cairo_line_to(cr, x, 410);
        setColor(cr, pal::inkSolid);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_arc(cr, x, 410, 2, 0, 2 * kPi);
        setColor(cr, shade(city(m).window, 1.3));
        cairo_fill(cr);
    }
    ditherTo565(c.surface());
    out.png("gameBack" + std::to_string(m + 1) + ".png", c);
}

// The nine building pictures of map m; the digits after each name's underscore repeat its width
// and height, and maps after the first append _2 to _4.
static void buildingPictures(const Output& out, int m) {
    static const char* names[9] = {"01_8058", "02_8668", "03_8668", "04_9266", "05_9266",
                                   "06_9266", "07_9882", "08_9882", "09_10676"};
    // These sizes are the same as kBw and kBh.
    static const int W[9] = {80, 86, 86, 92, 92, 92, 98, 98, 106};
    static const int H[9] = {58, 68, 68, 66, 66, 66, 82, 82, 76};
    for (int i = 0; i < 9; ++i) {
        Canvas c(W[i], H[i]);
        drawBuilding(c, m, i, W[i], H[i]);
        std::string n = names[i];
        if (m > 0) n += "_" + std::to_string(m + 1);
        out.png(n + ".png", c);
    }
}

// Nine ruin tiles shared by all maps, one per building slot, as wide as the buildings but lower,
// each with its own seed.
static void ruins(const Output& out) {
    static const char* names[9] = {"01_8034", "02_8638", "03_8638", "04_9242", "05_9242",
                                   "06_9242", "07_9848", "08_9848", "09_10654"};
    static const int W[9] = {80, 86, 86, 92, 92, 92, 98, 98, 106};
    static const int H[9] = {34, 38, 38, 42, 42, 42, 48, 48, 54};
    for (int i = 0; i < 9; ++i) {
        int w = W[i], h = H[i];
        Canvas c(w, h);
        cairo_t* cr = c;
        Rng rng("ruin" + std::to_string(i));
        // A broken wall stub at the back.
        double sx = rng.range(0.15, 0.45) * w;
        cairo_new_path(cr);
        cairo_move_to(cr, sx, h - 6);
        cairo_line_to(cr, sx, h * 0.25);
        cairo_line_to(cr, sx + 6, h * 0.12);
        cairo_line_to(cr, sx + 10, h * 0.3);
        cairo_line_to(cr, sx + 15, h * 0.22);
        cairo_line_to(cr, sx + 18, h - 6);
        cairo_close_path(cr);
        fillOutline(cr, hex(0x6e4a40), 1.4);
        cairo_rectangle(cr, sx + 5, h * 0.4, 5, 6);
        setColor(cr, hex(0x161a2c));
        cairo_fill(cr);
        // Beams sticking out.
        for (int b = 0; b < 3; ++b) {
            // Three beams from random points, tilted up to 0.9 radians either side of vertical.
            double bx = rng.range(0.2, 0.8) * w, by = rng.range(0.45, 0.7) * h;
            double a = rng.range(-0.9, 0.9);
            cairo_move_to(cr, bx, by + 8);
            cairo_line_to(cr, bx + std::sin(a) * h * 0.5, by - std::cos(a) * h * 0.4);
            strokeTwice(cr, pal::inkSolid, 3.2, hex(0x5a4a3a), 1.6);
        }
        // The heap.
        cairo_new_path(cr);
        cairo_move_to(cr, 1, h - 1);
        int n = 9;
        // The heap's top follows a sine envelope, zero at both ends and highest in the middle,
        // over 10 points; each point rises 45% to 72% of h times the envelope, and never lies
        // lower than h - 2. Example: h 34 and k 4 give an envelope of about 0.985, so y falls
        // between about 7.9 and 16.9.
        for (int k = 0; k <= n; ++k) {
            double x = 1 + (w - 2) * k / double(n);
            double env = std::sin(kPi * k / n);
            double y = h - 2 - env * h * rng.range(0.45, 0.72);
            cairo_line_to(cr, x, std::min(y, h - 2.0));
        }
        cairo_line_to(cr, w - 1, h - 1);
        cairo_close_path(cr);
        fillVGradient(cr, h * 0.3, hex(0x7a7078), h, hex(0x3a3440));
        cairo_save(cr);
        cairo_clip_preserve(cr);
        // Chunks of brick and concrete.
        for (int k = 0; k < w / 3; ++k) {
            double x = rng.range(0, w), y = rng.range(h * 0.3, h), s = rng.range(2.5, 6);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, rng.range(0, kPi));
            cairo_rectangle(cr, -s, -s * 0.6, s * 2, s * 1.2);
            static const uint32_t cols[4] = {0x8c3b2e, 0x8a8590, 0x5a5460, 0xa0988a};
            setColor(cr, hex(cols[rng.below(4)]));
            cairo_fill_preserve(cr);
            setColor(cr, alpha(pal::inkSolid, 0.6));
            cairo_set_line_width(cr, 0.7);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        cairo_restore(cr);
        strokeOutline(cr, 1.5);
        // Embers and a little smoke.
        for (int k = 0; k < 3; ++k) {
            // Three ember glows in the lower part of the heap, then one smoke glow near the top
            // right.
            double x = rng.range(0.2, 0.8) * w, y = rng.range(0.6, 0.9) * h;
            radialGlow(cr, x, y, 4, hex(0xff9a2e, 0.8), hex(0xff5a1a, 0));
        }
        radialGlow(cr, w * 0.6, h * 0.2, h * 0.25, hex(0x8a8490, 0.4), hex(0x8a8490, 0));
        out.png(std::string(names[i]) + ".png", c);
    }
}

// The title backdrop in old town style: sky down to a horizon at 360, a warm dusk band, moon,
// clouds, skyline, ground and the full city scene, then zombies under chutes and a dark veil over
// it all.
static void introBack(const Output& out) {
    Canvas c(320, 480);
    cairo_t* cr = c;
    Rng rng("intro");
    drawSky(cr, 320, 480, 360, 0, rng);
    // Dusk: warm band at the horizon.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 230, 0, 370);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.5, 0.3, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.45, 0.25, 0.45);
    cairo_rectangle(cr, 0, 230, 320, 140);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    drawMoon(cr, 240, 70, 26);
    clouds(cr, rng, 3, -20, 260, 40, 200, 1.0, 1.7, 240, 70, 26, hex(0x2a2a55, 0.6));
    drawSkyline(cr, 320, 372, 0, rng, 1.2);
    drawGround(cr, 320, 370, 480, 0);
    // offY 60 puts the lowest building's bottom (420) at 480, the canvas's bottom edge.
    drawCityScene(cr, 0, 1.0, 0, 60);
    // Zombies dropping in from the sky, small and far away.
    const double zs[5][3] = {{40, 150, 0.55}, {120, 90, 0.45}, {280, 170, 0.6}, {200, 230, 0.5}, {70, 270, 0.4}};
    // Each zombie has an x, y and scale; the frame then moves by (-28, -58), and kick sin(i * 1.7)
    // gives each a different leg swing.
    for (int i = 0; i < 5; ++i) {
        cairo_save(cr);
        cairo_translate(cr, zs[i][0], zs[i][1]);
        cairo_scale(cr, zs[i][2], zs[i][2]);
        cairo_translate(cr, -28, -58);
        drawHangingChute(cr, chuteColor(i), false, 0.8);
        // (4.5, 35) is where drawHangingChute's frame places the zombie cell, so the zombie hangs
        // from the cords' hands.
        cairo_translate(cr, 4.5, 35);
        ZombiePose p;
        p.kick = std::sin(i * 1.7);
        drawZombie(cr, p);
        cairo_restore(cr);
    }
    // Darken the city a little so menus over it stay readable.
    cairo_rectangle(cr, 0, 0, 320, 480);
    setColor(cr, hex(0x0b1026, 0.15));
    cairo_fill(cr);
    ditherTo565(c.surface());
    out.png("introBack.png", c);
}

// A plain starfield backdrop: a vertical gradient, a soft central glow and 70 stars, about a fifth
// of them larger, from their own seed.
static void orielBack(const Output& out) {
    Canvas c(320, 480);
    cairo_t* cr = c;
    cairo_rectangle(cr, 0, 0, 320, 480);
    fillVGradient(cr, 0, hex(0x0b1026), 480, hex(0x1a1430));
    radialGlow(cr, 160, 280, 220, hex(0x3a3a7a, 0.55), hex(0x3a3a7a, 0));
    Rng rng("oriel");
    for (int i = 0; i < 70; ++i) {
        cairo_arc(cr, rng.range(0, 320), rng.range(0, 480), rng.uni() < 0.2 ? 1.0 : 0.5, 0, 2 * kPi);
        setColor(cr, hex(0xfff8e0, rng.range(0.2, 0.7)));
        cairo_fill(cr);
    }
    ditherTo565(c.surface());
    out.png("orielBack.png", c);
}

static void mapInfo(const Output& out, int m) {
    // 118 high so that the map name above it stays clear of the preview.
    Canvas c(200, 118);
    cairo_t* cr = c;
    Rng rng("mapinfo" + std::to_string(m));
    roundRect(cr, 2, 2, 196, 114, 10);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // Horizon at 85, skyline standing at 74 and ground from 72, so the ground's top edge hides the
    // skyline's base.
    drawSky(cr, 200, 118, 85, m, rng);
    static const double moonX[4] = {160, 40, 150, 50};
    drawMoon(cr, moonX[m], 22, 9);
    drawSkyline(cr, 200, 74, m, rng, 0.6);
    cairo_rectangle(cr, 0, 72, 200, 50);
    fillVGradient(cr, 72, city(m).ground, 118, hex(0x2b2533));
    cairo_new_path(cr);
    // 114 - 420 * 0.6 = -138 puts the lowest building's bottom at 114, inside the card's lower
    // edge at 116.
    drawCityScene(cr, m, 0.6, 4, 114 - 420 * 0.6);
    cairo_restore(cr);
    setColor(cr, hex(0x9fb3ff));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    out.png("mapInfo_" + std::to_string(m) + ".png", c);
}

// Three jobs per map, each lambda capturing its own copy of m, then three shared jobs.
void addCityJobs(Jobs& jobs) {
    for (int m = 0; m < 4; ++m) {
        jobs.push_back({"background " + std::to_string(m), 3, [m](const Output& o) { playBackground(o, m); }});
        jobs.push_back({"buildings " + std::to_string(m), 3, [m](const Output& o) { buildingPictures(o, m); }});
        jobs.push_back({"map info " + std::to_string(m), 2, [m](const Output& o) { mapInfo(o, m); }});
    }
    jobs.push_back({"ruins", 2, ruins});
    jobs.push_back({"intro back", 3, introBack});
    jobs.push_back({"oriel back", 1, orielBack});
}

}  // namespace ag
