// Contact sheet: every generated picture on one page with its name and size, for review.
#include "common.h"

#include <stdexcept>

namespace ag {

// Loads each named PNG from dir, lays them out twelve to a row under a title line, and writes the
// page to file; it throws std::runtime_error if any picture cannot be read or the page cannot be
// written.
void writeContactSheet(const std::string& dir, const std::vector<std::string>& names, const std::string& file) {
    const int cols = 12, cellW = 176, thumbH = 150, labelH = 26, pad = 8;
    // Rounds up, so 13 names give (13 + 11) / 12 = 2 rows.
    const int rows = (int(names.size()) + cols - 1) / cols;
    // The extra 30 is the title strip above the first row.
    const int W = cols * cellW + pad * 2, H = rows * (thumbH + labelH) + pad * 2 + 30;
    Canvas c(W, H);
    cairo_t* cr = c;
    setColor(cr, hex(0x202028));
    cairo_paint(cr);
    TextStyle title;
    title.size = 18;
    title.align = Align::Left;
    drawText(cr, "Cragmoor generated art: " + std::to_string(names.size()) + " images", pad, pad + 12, title);
    for (size_t i = 0; i < names.size(); ++i) {
        int col = int(i) % cols, row = int(i) / cols;
        double x0 = pad + col * cellW, y0 = pad + 30 + row * (thumbH + labelH);
        cairo_surface_t* img = cairo_image_surface_create_from_png((dir + "/" + names[i]).c_str());
        if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(img);
            throw std::runtime_error("cannot read " + names[i]);
        }
        int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
        // Fits the picture inside the cell's margins but never enlarges it past 2x; e.g. a 40x30
        // picture gives min(4.2, 4.8, 2) = 2, drawn 80x60.
        double s = std::min({double(cellW - 8) / w, double(thumbH - 6) / h, 2.0});
        double tw = w * s, th = h * s;
        double tx = x0 + (cellW - tw) / 2, ty = y0 + (thumbH - th) / 2;
        // Checkerboard behind the picture so transparency shows.
        cairo_save(cr);
        cairo_rectangle(cr, tx, ty, tw, th);
        cairo_clip(cr);
        // The squares are counted from the thumbnail's corner, and the clip trims the last partial
        // row and column.
        for (int yy = 0; yy < th; yy += 8)
            for (int xx = 0; xx < tw; xx += 8) {
                setColor(cr, ((xx / 8 + yy / 8) & 1) ? hex(0x3a3a48) : hex(0x55556a));
                cairo_rectangle(cr, tx + xx, ty + yy, 8, 8);
                cairo_fill(cr);
            }
        cairo_translate(cr, tx, ty);
        cairo_scale(cr, s, s);
        cairo_set_source_surface(cr, img, 0, 0);
        // Enlarged pictures are sampled nearest so their pixels stay sharp instead of blurring.
        cairo_pattern_set_filter(cairo_get_source(cr), s >= 1.5 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(img);
        TextStyle ts;
        // The name shrinks below 11 only when it would overflow the cell.
        ts.size = fitSize(names[i], 11, cellW - 6);
        ts.outlineWidth = 0;
        ts.fill = hex(0xe8e8f0);
        drawText(cr, names[i], x0 + cellW / 2.0, y0 + thumbH + 6, ts);
        ts.size = 9;
        ts.fill = hex(0x9a9ab0);
        drawText(cr, std::to_string(w) + "x" + std::to_string(h), x0 + cellW / 2.0, y0 + thumbH + 18, ts);
    }
    cairo_surface_flush(c.surface());
    if (cairo_surface_write_to_png(c.surface(), file.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + file);
}

}  // namespace ag
