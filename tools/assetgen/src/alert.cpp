// The alert panel the game draws over its screens: panel slices, button faces and the
// two glyph sheets its texts are set in (the game's outlined bold font).
#include "common.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace ag {

namespace {

// Glyph sheets: characters 32 to 127, 16 to a row, in two layers of six rows each: first the
// outline (the glyph stroked and filled in the outline colour), then the fill alone in white, so
// a text can lay every outline under every fill and tint the fills as it likes. The glyph's
// origin sits `pad` points from the cell's left edge, its baseline `baseline` points from the top.
// Beside each sheet goes a text file of its metrics (the layout, the font's size and cap height,
// the spacing of a line, and the ink columns of every fill), which the game's alert texts read.
struct GlyphSheet {
    const char* name;
    const char* metrics;
    double size, outline;
    int cw, ch;
    double pad;
    int baseline;
    int gap, space;  // a line's spacing: between two glyphs' fills, and a blank's advance
};

const GlyphSheet kSheets[] = {
    {"alertTextFont.png", "alertTextFont.txt", 13, 1.5, 20, 20, 2, 15, 1, 4},
    {"alertBigFont.png", "alertBigFont.txt", 18, 2.5, 28, 28, 3, 21, 1, 6},
};

constexpr int kPerRow = 16, kRows = 6, kFirstChar = 32;
// Fill pixels at least this opaque count as ink.
constexpr unsigned kInk = 48;

// The metrics file: one "key values" a line, then "glyph CODE LEFT WIDTH" for every cell, its
// ink columns in the fill layer (LEFT from the cell's left edge; 0 0 for a blank cell).
std::string sheetMetrics(const GlyphSheet& g, cairo_surface_t* s) {
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    auto alphaAt = [&](int x, int y) {
        uint32_t px;
        std::memcpy(&px, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
        return px >> 24;
    };
    char line[160];
    std::string t = "# Metrics of the glyph sheet beside this file, written with it by the generator.\n";
    auto add = [&](const char* fmt, auto... v) {
        std::snprintf(line, sizeof line, fmt, v...);
        t += line;
    };
    add("sheet %s %d %d\n", g.name, g.cw * kPerRow, g.ch * kRows * 2);
    add("grid %d %d %d\n", kPerRow, kRows, kFirstChar);
    add("cell %d %d\n", g.cw, g.ch);
    add("size %g\n", g.size);
    add("capHeight %g\n", kCapHeight);
    add("baseline %d\n", g.baseline);
    add("gap %d\n", g.gap);
    add("space %d\n", g.space);
    for (int i = 0; i < kPerRow * kRows; ++i) {
        const int x0 = (i % kPerRow) * g.cw, y0 = (kRows + i / kPerRow) * g.ch;
        int first = -1, last = -1;
        for (int x = 0; x < g.cw; ++x) {
            for (int y = 0; y < g.ch; ++y) {
                if (alphaAt(x0 + x, y0 + y) >= kInk) {
                    if (first < 0) first = x;
                    last = x;
                    break;
                }
            }
        }
        add("glyph %d %d %d\n", kFirstChar + i, first < 0 ? 0 : first, first < 0 ? 0 : last - first + 1);
    }
    return t;
}

void glyphSheet(const Output& out, const GlyphSheet& g) {
    Canvas c(g.cw * kPerRow, g.ch * kRows * 2);
    const double capH = g.size * kCapHeight;  // drawText centres the cap height on its y
    for (int i = 0; i < kPerRow * kRows; ++i) {
        const int code = kFirstChar + i;
        if (code == 32 || code == 127) continue;
        const std::string s(1, char(code));
        for (int layer = 0; layer < 2; ++layer) {
            const double x0 = (i % kPerRow) * g.cw, y0 = (i / kPerRow + layer * kRows) * g.ch;
            cairo_save(c);
            cairo_rectangle(c, x0, y0, g.cw, g.ch);
            cairo_clip(c);
            TextStyle ts;
            ts.size = g.size;
            ts.align = Align::Left;
            if (layer == 0) {
                ts.fill = pal::inkSolid;
                ts.outline = pal::inkSolid;
                ts.outlineWidth = g.outline;
            } else {
                ts.fill = pal::white;
                ts.outlineWidth = 0;
            }
            drawText(c, s, x0 + g.pad, y0 + g.baseline - capH / 2, ts);
            cairo_restore(c);
        }
    }
    out.png(g.name, c);
    const std::string metrics = sheetMetrics(g, c.surface());
    out.file(g.metrics, std::vector<uint8_t>(metrics.begin(), metrics.end()));
}

// The panel in three slices: the top and bottom with the rounded corners, and a middle band the
// engine stretches to the height of the content.
void panelSlices(const Output& out) {
    const int w = 260, cap = 24, band = 8;
    Canvas whole(w, cap * 2 + band);
    drawPanel(whole, 0, 0, w, cap * 2 + band, 16, 1.0);
    auto slice = [&](const char* name, int y, int h) {
        Canvas part(w, h);
        cairo_set_source_surface(part, whole.surface(), 0, -y);
        cairo_paint(part);
        out.png(name, part);
    };
    slice("alertPanelTop.png", 0, cap);
    slice("alertPanelMiddle.png", cap, band);
    slice("alertPanelBottom.png", cap + band, cap);
}

// Button faces without captions (the engine sets them): green for the first of several
// buttons, like the game's RETRY and START, blue for the others, like BACK.
void buttonFaces(const Output& out) {
    ButtonStyle go;
    go.top = hex(0x4cbf5a);
    go.bottom = hex(0x2a7a34);
    go.border = hex(0xbff5c5);
    buttonPair(out, "alertButtonGo_0.png", "alertButtonGo_1.png", 104, 40, "", go);
    buttonPair(out, "alertButton_0.png", "alertButton_1.png", 104, 40, "", ButtonStyle());
}

}  // namespace

void addAlertJobs(Jobs& jobs) {
    for (const GlyphSheet& g : kSheets) jobs.push_back({std::string("alert font ") + g.name, 2, [g](const Output& o) { glyphSheet(o, g); }});
    jobs.push_back({"alert panel", 1, [](const Output& o) {
                        panelSlices(o);
                        buttonFaces(o);
                    }});
}

}  // namespace ag
