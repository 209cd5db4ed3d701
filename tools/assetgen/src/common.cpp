/*
 * Shared drawing toolkit for the asset generator, built on cairo: colour arithmetic, path and fill
 * helpers, text layout, buttons, panels and glyph strips, plus an `Output` that writes PNGs and
 * raw files into one directory and records each name it writes. A `Canvas` owns an ARGB32 surface
 * and its context and is passed wherever a `cairo_t*` is expected; the path helpers add to the
 * current path and the fill or stroke helpers then consume or preserve it, so call order decides
 * what gets painted. `ditherTo565` quantises a finished surface in place, and must run after
 * drawing because it works on the raw pixels.
 */
#include "common.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace ag {

// Seeds the state by hashing the name one byte at a time, xor then multiply, so the same name
// always gives the same sequence and different assets get different ones.
Rng::Rng(const std::string& name) : s_(1469598103934665603ull) {
    for (unsigned char c : name) s_ = (s_ ^ c) * 1099511628211ull;
}

Color hex(uint32_t rgb, double a) {
    return {((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0, a};
}
Color mix(Color x, Color y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
// Factors up to 1 scale toward black; above 1 the excess blends toward white, capped at full
// white: f = 1.5 on r = 0.2 gives 0.2 + 0.8 * 0.5 = 0.6. Alpha is kept either way.
Color shade(Color c, double f) {
    if (f <= 1) return {c.r * f, c.g * f, c.b * f, c.a};
    double t = std::min(f - 1, 1.0);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}
Color alpha(Color c, double a) { return {c.r, c.g, c.b, c.a * a}; }

void ditherTo565(cairo_surface_t* s) {
    // Holds each value 0..63 exactly once, so the per-pixel thresholds (v + 0.5) / 64 spread
    // evenly over (0, 1) within every 8x8 tile.
    static const int bayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
        {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
    };
    // Flush before touching the pixel data and mark it dirty afterwards, so cairo neither holds
    // pending drawing nor keeps stale cached copies.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    // A channel of `bits` bits: the level below or above, chosen by the threshold, widened back to
    // 8 bits the way the framebuffer widens it so it reads back exactly.
    auto channel = [](int v, int bits, double threshold) {
        const int top = (1 << bits) - 1;
        double x = v * top / 255.0;
        int q = int(std::floor(x));
        if (x - q > threshold) ++q;
        q = std::min(q, top);
        // Worked case, v = 200 at 5 bits: x = 200 * 31 / 255 = 24.31, so q is 25 when the
        // threshold is below 0.31, else 24; widening gives 198 or 206.
        return bits == 5 ? (q << 3) | (q >> 2) : (q << 2) | (q >> 4);
    };
    for (int y = 0; y < h; ++y) {
        // Rows are addressed through the stride, which may exceed 4 * w; each ARGB32 pixel is one
        // native-endian 32-bit word, so the shifts below read A, R, G, B directly.
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            // Only fully opaque pixels are dithered; premultiplied partial alpha and transparent
            // pixels are left untouched.
            if ((p >> 24) != 255) continue;
            double t = (bayer[y & 7][x & 7] + 0.5) / 64.0;
            uint32_t r = uint32_t(channel(int((p >> 16) & 255), 5, t));
            uint32_t g = uint32_t(channel(int((p >> 8) & 255), 6, t));
            uint32_t b = uint32_t(channel(int(p & 255), 5, t));
            row[x] = 0xff000000u | (r << 16) | (g << 8) | b;
        }
    }
    cairo_surface_mark_dirty(s);
}

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
double smooth(double a, double b, double x) {
    // Smoothstep: 0 at or below a, 1 at or above b, and an S-curve between them, e.g. x halfway
    // gives 0.5.
    double t = clamp01((x - a) / (b - a));
    return t * t * (3 - 2 * t);
}

Canvas::Canvas(int w, int h) : w_(w), h_(h) {
    s_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr_ = cairo_create(s_);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_font_options_t* fo = cairo_font_options_create();
    // Hinting off for outlines and metrics keeps measured advances unsnapped, so widths taken on a
    // small scratch canvas match what is drawn elsewhere at any size.
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
    cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
}
Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(s_);
}

void Output::png(const std::string& name, const Canvas& c) const { png(name, c.surface()); }
void Output::png(const std::string& name, cairo_surface_t* s) const {
    cairo_surface_flush(s);
    // The name is recorded before writing, so it appears in the list even when the write then
    // throws.
    written_.push_back(name);
    std::string path = dir_ + "/" + name;
    if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}
void Output::file(const std::string& name, const std::vector<uint8_t>& bytes) const {
    written_.push_back(name);
    std::string path = dir_ + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs even after a short write, and a failure of either one is reported as the same
    // error.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) throw std::runtime_error("cannot write " + path);
}

void setColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is capped at half the shorter side so opposite corner arcs never cross: w = 20, h
    // = 10, r = 8 draws with r = 5.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // The scale only shapes the path, which cairo stores in device space; restoring afterwards
    // keeps a later stroke's line width unscaled.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

void strokeOutline(cairo_t* cr, double lw) {
    setColor(cr, pal::ink);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
}

void fillOutline(cairo_t* cr, Color fill, double lw) {
    setColor(cr, fill);
    // The path is preserved so the stroke that follows outlines the same shape; that stroke then
    // consumes it.
    cairo_fill_preserve(cr);
    strokeOutline(cr, lw);
}

void strokeTwice(cairo_t* cr, Color under, double underWidth, Color over, double overWidth) {
    setColor(cr, under);
    cairo_set_line_width(cr, underWidth);
    // The wide stroke goes down first and the narrow one on top, leaving a rim of the under colour
    // on both sides of the over colour.
    cairo_stroke_preserve(cr);
    setColor(cr, over);
    cairo_set_line_width(cr, overWidth);
    cairo_stroke(cr);
}

void fillVGradient(cairo_t* cr, double y0, Color top, double y1, Color bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    // Leaves the path in place for a following stroke; the gradient varies only in y, from y0 to
    // y1.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void radialGlow(cairo_t* cr, double cx, double cy, double r, Color inner, Color outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void fadeEdges(cairo_t* cr, double x, double y, double w, double h, double margin) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // DEST_IN multiplies what is already drawn by the pattern's alpha inside the clip, so the two
    // passes compound and corners fade along both axes.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    for (int axis = 0; axis < 2; ++axis) {
        // Zero over the whole outer pixel, then a smooth rise to full over the margin.
        double a = axis ? y : x, len = axis ? h : w;
        // The ramp starts one pixel in; default pad extension gives the outer pixel stop 0's alpha
        // of zero.
        cairo_pattern_t* p = axis ? cairo_pattern_create_linear(0, a + 1, 0, a + len - 1)
                                  : cairo_pattern_create_linear(a + 1, 0, a + len - 1, 0);
        // m is the margin as a fraction of the ramp, at most half so the two ends meet in the
        // middle: w = 100, margin 10 gives m = 10 / 98, about 0.102.
        double m = std::min(0.5, margin / (len - 2));
        for (int k = 0; k <= 8; ++k) {
            // Nine stops per end trace the smoothstep curve from alpha 0 to 1 at each edge.
            double u = k / 8.0, v = u * u * (3 - 2 * u);
            cairo_pattern_add_color_stop_rgba(p, u * m, 0, 0, 0, v);
            cairo_pattern_add_color_stop_rgba(p, 1 - u * m, 0, 0, 0, v);
        }
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
    }
    cairo_restore(cr);
}

// Takes over the caller's reference to p: the context keeps its own after set_source, so the
// caller must not destroy p again.
void setLightShade(cairo_t* cr, cairo_pattern_t* p, double light, double mid, double dark) {
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, light);
    cairo_pattern_add_color_stop_rgba(p, mid, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, dark);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

static void useFont(cairo_t* cr, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

static double advance(cairo_t* cr, const std::string& text, double size) {
    useFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Returns the pen advance, which includes side bearings, rather than the ink width.
    return e.x_advance;
}

double textWidth(const std::string& text, double size) {
    Canvas c(4, 4);
    return advance(c, text, size);
}

double fitSize(const std::string& text, double maxSize, double width) {
    Canvas c(4, 4);  // one scratch context for every size tried
    double s = maxSize;
    while (s > 6 && advance(c, text, s) > width) s -= 0.5;
    return s;
}

// Strokes the current text path with the style's outline and fills it, with the vertical
// gradient running from top to bottom when the style has one.
static void paintText(cairo_t* cr, const TextStyle& st, double top, double bottom) {
    if (st.outlineWidth > 0) {
        setColor(cr, st.outline);
        // Doubled because the stroke straddles the path and the fill then covers its inner half,
        // leaving outlineWidth showing outside the glyph.
        cairo_set_line_width(cr, st.outlineWidth * 2);
        cairo_stroke_preserve(cr);
    }
    // A visible second fill colour is what switches on the top-to-bottom gradient.
    if (st.fill2.a > 0) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
        cairo_pattern_add_color_stop_rgba(p, 0, st.fill.r, st.fill.g, st.fill.b, st.fill.a);
        cairo_pattern_add_color_stop_rgba(p, 1, st.fill2.r, st.fill2.g, st.fill2.b, st.fill2.a);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    } else {
        setColor(cr, st.fill);
        cairo_fill(cr);
    }
}

double drawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& st) {
    cairo_save(cr);
    useFont(cr, st.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    double w = e.x_advance;
    double left = st.align == Align::Left ? x : (st.align == Align::Center ? x - w / 2 : x - w);
    double capH = st.size * kCapHeight;
    // y is the vertical centre of the capital letters, so the baseline sits half a cap height
    // below it.
    double base = y + capH / 2;
    cairo_new_path(cr);
    if (st.shadow) {
        // The shadow is the same text offset 1.5 right and 2 down, stroked at the outline width
        // and filled, before the real text is painted over it.
        cairo_move_to(cr, left + 1.5, base + 2);
        cairo_text_path(cr, text.c_str());
        setColor(cr, alpha(pal::inkSolid, 0.6));
        cairo_set_line_width(cr, st.outlineWidth * 2);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_move_to(cr, left, base);
    cairo_text_path(cr, text.c_str());
    paintText(cr, st, base - capH, base);
    cairo_restore(cr);
    // Returns the advance width, letting callers place following text.
    return w;
}

void drawButton(cairo_t* cr, int w, int h, const std::string& caption, bool pressed, const ButtonStyle& st) {
    // Pressed moves the face 2 down, from 1..h-5 to 3..h-3, closer over the shadow at 4..h-2, and
    // darkens its colours to 0.8.
    double dy = pressed ? 2 : 0;
    double f = pressed ? 0.8 : 1.0;
    // Drop shadow stays put; the face moves down onto it when pressed.
    roundRect(cr, 2, 4, w - 4, h - 6, st.radius);
    setColor(cr, alpha(pal::inkSolid, 0.55));
    cairo_fill(cr);
    roundRect(cr, 2, 1 + dy, w - 4, h - 6, st.radius);
    fillVGradient(cr, 1 + dy, shade(st.top, f), h - 5 + dy, shade(st.bottom, f));
    setColor(cr, shade(st.border, f));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Glossy highlight on the upper half.
    roundRect(cr, 6, 4 + dy, w - 12, (h - 6) * 0.38, st.radius - 3);
    setColor(cr, alpha(pal::white, pressed ? 0.08 : 0.16));
    cairo_fill(cr);
    if (!caption.empty()) {
        TextStyle ts;
        // Fitted to 10 units of padding each side and centred on the face, so it moves down with a
        // pressed button.
        ts.size = fitSize(caption, st.textSize, w - 20);
        ts.fill = pressed ? hex(0xd8d8e0) : pal::white;
        drawText(cr, caption, w / 2.0, 1 + dy + (h - 6) / 2.0, ts);
    }
}

void buttonPair(const Output& out, const std::string& n0, const std::string& n1, int w, int h,
                const std::string& caption, const ButtonStyle& st) {
    // Pass 0 draws the released button into n0 and pass 1 the pressed one into n1, each on a fresh
    // canvas.
    for (int p = 0; p < 2; ++p) {
        Canvas c(w, h);
        drawButton(c, w, h, caption, p == 1, st);
        out.png(p ? n1 : n0, c);
    }
}

void drawPanel(cairo_t* cr, double x, double y, double w, double h, double radius, double a) {
    // Inset by 1 so the 2-wide border stays inside the rectangle; the inner line sits 5 in, with a
    // radius 4 smaller but never below 1.
    roundRect(cr, x + 1, y + 1, w - 2, h - 2, radius);
    setColor(cr, hex(0x101428, a));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0x9fb3ff));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    roundRect(cr, x + 5, y + 5, w - 10, h - 10, std::max(1.0, radius - 4));
    setColor(cr, hex(0x9fb3ff, 0.25));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void drawCharMap(const Output& out, const std::string& name, const std::string& chars, int cw, int ch,
                 const TextStyle& st, bool fillCell) {
    // One strip, one cell of width cw per character, left to right in string order.
    Canvas c(cw * int(chars.size()), ch);
    if (!fillCell) {
        for (size_t i = 0; i < chars.size(); ++i) {
            TextStyle s = st;
            s.align = Align::Center;
            // Each glyph is clipped to its own cell so wide glyphs or outlines cannot spill into a
            // neighbour.
            cairo_save(c);
            cairo_rectangle(c, cw * double(i), 0, cw, ch);
            cairo_clip(c);
            drawText(c, std::string(1, chars[i]), cw * (i + 0.5), ch / 2.0, s);
            cairo_restore(c);
        }
        out.png(name, c);
        return;
    }
    // Each glyph stretched so that, with its outline, it fills its cell: a number then reads as
    // one number and not as spaced-out digits. One scale for every glyph keeps them one font.
    // The scale comes from the digits' ink; a map without digits takes it from all of its
    // characters, and one with no ink at all (only blanks) stays empty.
    useFont(c, 100);
    auto ink = [&](bool digitsOnly, double* w, double* h) {
        for (char ch1 : chars) {
            if (digitsOnly && (ch1 < '0' || ch1 > '9')) continue;
            cairo_text_extents_t e;
            cairo_text_extents(c, std::string(1, ch1).c_str(), &e);
            *w = std::max(*w, e.width);
            *h = std::max(*h, e.height);
        }
    };
    double inkW = 0, inkH = 0;
    ink(true, &inkW, &inkH);
    if (inkW <= 0 || inkH <= 0) ink(false, &inkW, &inkH);
    if (inkW <= 0 || inkH <= 0) {
        out.png(name, c);
        return;
    }
    const double ow = st.outlineWidth;
    // Worked case: cw = 20, ch = 30, outline 2 and digit ink 60 by 72 give sx = 14.5 / 60, about
    // 0.24, and sy = 24.5 / 72, about 0.34; the 1.5 keeps a little clear of the cell edge.
    const double sx = (cw - 2 * ow - 1.5) / inkW, sy = (ch - 2 * ow - 1.5) / inkH;
    for (size_t i = 0; i < chars.size(); ++i) {
        std::string g(1, chars[i]);
        cairo_text_extents_t e;
        cairo_text_extents(c, g.c_str(), &e);
        cairo_save(c);
        cairo_rectangle(c, cw * double(i), 0, cw, ch);
        cairo_clip(c);
        // Build the path stretched, then stroke and fill it unstretched so the outline stays even.
        cairo_new_path(c);
        cairo_save(c);
        cairo_translate(c, cw * (i + 0.5), ch / 2.0);
        cairo_scale(c, sx, sy);
        // Centres each glyph's own ink horizontally; the baseline goes half the shared ink height
        // below centre, so digits resting on it span the middle of the cell.
        cairo_move_to(c, -(e.x_bearing + e.width / 2), inkH / 2);
        cairo_text_path(c, g.c_str());
        cairo_restore(c);
        // The gradient runs over the scaled ink height, so every glyph gets the same colour ramp
        // whatever its own height.
        paintText(c, st, ch / 2.0 - inkH * sy / 2, ch / 2.0 + inkH * sy / 2);
        cairo_restore(c);
    }
    out.png(name, c);
}

}  // namespace ag
