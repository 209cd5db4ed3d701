// The alert panel the game draws over its screens: panel slices, button faces and the
// two glyph sheets its texts are set in (the game's outlined bold font).
#include "common.h"

#include <string>

namespace ag {

namespace {

// Glyph sheets: characters 32 to 127, 16 to a row, in two layers of six rows each: first the
// outline (the glyph stroked and filled in the outline colour), then the fill alone in white, so
// a text can lay every outline under every fill and tint the fills as it likes. The glyph's
// origin sits `pad` points from the cell's left edge, its baseline `baseline` points from the top.
// The game's alert text reads the same layout (Classes/Engine/GlyphFont.cpp).
struct GlyphSheet {
    const char* name;
    double size, outline;
    int cw, ch;
    double pad, baseline;
};

const GlyphSheet kSheets[] = {
    {"alertTextFont.png", 13, 1.5, 20, 20, 2, 15},
    {"alertBigFont.png", 18, 2.5, 28, 28, 3, 21},
};

void glyphSheet(const Output& out, const GlyphSheet& g) {
    const int perRow = 16, rows = 6;
    Canvas c(g.cw * perRow, g.ch * rows * 2);
    const double capH = g.size * 0.729;  // drawText centres the cap height on its y
    for (int i = 0; i < perRow * rows; ++i) {
        const int code = 32 + i;
        if (code == 32 || code == 127) continue;
        const std::string s(1, char(code));
        for (int layer = 0; layer < 2; ++layer) {
            const double x0 = (i % perRow) * g.cw, y0 = (i / perRow + layer * rows) * g.ch;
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
