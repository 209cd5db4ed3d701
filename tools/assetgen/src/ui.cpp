// Screens' pictures: splash, title, menus, help, options, map choice, play HUD and pause overlay.
#include "art.h"

#include <memory>
#include <string>
#include <vector>

namespace ag {

namespace {

void caption(const Output& out, const std::string& name, int w, int h, const std::string& text, double size,
             Color fill = pal::white, Color fill2 = {0, 0, 0, 0}, Align align = Align::Center) {
    // Renders one line of text into its own w x h picture, shrunk by fitSize until it fits w - 6.
    // That leaves the same 3-unit margin each side that the left and right anchors below use.
    Canvas c(w, h);
    TextStyle ts;
    ts.size = fitSize(text, size, w - 6);
    ts.fill = fill;
    ts.fill2 = fill2;
    // The outline width is chosen from the requested size, not the fitted one. A long caption
    // asked for at 14 or more keeps the 2-unit outline even if fitSize shrinks it below 14.
    ts.outlineWidth = size >= 14 ? 2 : 1.5;
    ts.align = align;
    // The anchor follows the alignment: the middle for Center, and 3 units in from the right or
    // left edge otherwise. With w 164 and Align::Right, the text ends at x 161.
    const double x = align == Align::Center ? w / 2.0 : align == Align::Right ? w - 3.0 : 3.0;
    drawText(c, text, x, h / 2.0, ts);
    out.png(name, c);
}

// A button face with an icon drawn by the callback (content shifted when pressed).
template <class F>
void iconButton(const Output& out, const std::string& n0, const std::string& n1, int w, int h, F icon,
                ButtonStyle st = ButtonStyle()) {
    // Pass 0 draws the released face and saves it as n0. Pass 1 draws the pressed face and saves
    // it as n1. The icon callback is told which pass it is in.
    for (int p = 0; p < 2; ++p) {
        Canvas c(w, h);
        drawButton(c, w, h, "", p == 1, st);
        // The save/restore pair limits the 2-unit downward shift to the icon alone. drawButton has
        // already drawn the face, and the darkening paint below must cover the unshifted canvas.
        cairo_save(c);
        cairo_translate(c, 0, p ? 2 : 0);
        icon(c.cr(), p == 1);
        cairo_restore(c);
        if (p) {  // pressed: the whole face a shade darker
            // With ATOP, the paint lands only where the canvas already has coverage. The button's
            // shape is darkened, and its transparent corners and surroundings stay transparent.
            cairo_set_operator(c, CAIRO_OPERATOR_ATOP);
            setColor(c, hex(0x000000, 0.12));
            cairo_paint(c);
        }
        out.png(p ? n1 : n0, c);
    }
}

// A screen title: large gradient letters with a shadow, 240 x 50.
std::unique_ptr<Canvas> titleCanvas(const std::string& text) {
    // Returns a heap canvas so callers can pass *titleCanvas(...) straight to out.png. The
    // temporary lives until the end of that full expression. The text is fitted to 230 of the 240
    // width and centred at x 120.
    auto c = std::make_unique<Canvas>(240, 50);
    TextStyle ts;
    ts.size = fitSize(text, 30, 230);
    ts.fill = hex(0xffe27a);
    ts.fill2 = hex(0xff9a2e);
    ts.outlineWidth = 3;
    ts.shadow = true;
    drawText(*c, text, 120, 24, ts);
    return c;
}

// The loading line's word, digits and percent sign.
TextStyle loadingStyle() {
    // Shared by the loading digits' character map and by the "LOADING" word and percent sign drawn
    // in addUiJobs. All three pieces therefore use the same size and outline.
    TextStyle ts;
    ts.size = 16;  // the widest digit with its outline just inside its 14-point cell
    ts.outlineWidth = 1.3;
    return ts;
}

void chevron(cairo_t* cr, double cx, double cy, double s, bool left) {
    // d mirrors the shape: the tip lies 0.6 s toward d and the two ends 0.4 s back. With cx 20 and
    // s 9, the right chevron spans x 16.4 to 25.4 and the left one 14.6 to 23.6, mirror images
    // about x 20.
    double d = left ? -1 : 1;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - d * s * 0.4, cy - s);
    cairo_line_to(cr, cx + d * s * 0.6, cy);
    cairo_line_to(cr, cx - d * s * 0.4, cy + s);
    strokeTwice(cr, pal::inkSolid, s * 0.55 + 2.5, pal::white, s * 0.55);
}

void toggle(const Output& out, const std::string& name, int w, int h, bool on) {
    // Draws an on/off switch: a pill track, a knob at one end and the label in the space the knob
    // leaves free. The knob sits at the right when on and at the left when off.
    Canvas c(w, h);
    cairo_t* cr = c;
    Color col = on ? hex(0x4cbf5a) : hex(0x6a6a7a);
    // The corner radius is half the track's height, so both ends are full semicircles.
    roundRect(cr, 2, 3, w - 4, h - 6, (h - 6) / 2.0);
    fillVGradient(cr, 3, shade(col, 1.2), h - 3, shade(col, 0.7));
    setColor(cr, on ? hex(0xbff5c5) : hex(0xb0b0c0));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // With h 40, the knob radius is 14. On a 100-wide switch, its centre is at x 80 when on and x
    // 20 when off.
    double r = (h - 12) / 2.0;
    double kx = on ? w - 6 - r : 6 + r;
    // A translucent dark disc one unit lower than the knob is filled first, so it shows as a
    // shadow under the knob drawn next.
    cairo_arc(cr, kx, h / 2.0 + 1, r, 0, 2 * kPi);
    setColor(cr, alpha(pal::inkSolid, 0.4));
    cairo_fill(cr);
    cairo_arc(cr, kx, h / 2.0, r, 0, 2 * kPi);
    fillVGradient(cr, h / 2.0 - r, hex(0xffffff), h / 2.0 + r, hex(0xc8c8d8));
    strokeOutline(cr, 1.5);
    TextStyle ts;
    ts.size = h * 0.42;
    ts.outlineWidth = 1.5;
    // The label is centred in the track beside the knob. For w 100 and r 14, the free span is 60
    // wide, so "ON" centres at 36 and "OFF" at 64.
    double tx = on ? (6 + (w - 12 - 2 * r) / 2.0) : (w - 6 - (w - 12 - 2 * r) / 2.0);
    drawText(cr, on ? "ON" : "OFF", tx, h / 2.0, ts);
    out.png(name, c);
}

void oriel(const Output& out) {
    // The logo keeps to the upper 86 rows of its 100, so the loading line below it has room.
    Canvas c(200, 100);
    // The glow, the star and the star's gradient share the centre (100, 25). The outer radius of
    // 22 makes the star span y 3 to 47, exactly the rows the vertical gradient runs over.
    cairo_t* cr = c;
    radialGlow(cr, 100, 25, 30, hex(0xffe27a, 0.35), hex(0xffe27a, 0));
    drawStar(cr, 100, 25, 22, 10, 5, 0);
    fillVGradient(cr, 3, hex(0xffe27a), 47, hex(0xff9a2e));
    strokeOutline(cr, 2.5);
    // A small inner star filled with translucent white over the large one, as a highlight.
    drawStar(cr, 100, 25, 9, 3.7, 5, 0);
    setColor(cr, alpha(pal::white, 0.7));
    cairo_fill(cr);
    TextStyle ts;
    ts.size = 24;
    ts.fill = hex(0xffffff);
    ts.fill2 = hex(0xb8c8ff);
    // The two text lines sit at y 61 and 80, inside the upper 86 rows noted above.
    drawText(cr, "STARWICK", 100, 61, ts);
    ts.size = 10;
    ts.fill2 = {0, 0, 0, 0};
    ts.fill = hex(0x9fb3ff);
    ts.outlineWidth = 1.5;
    drawText(cr, "G  A  M  E  S", 100, 80, ts);
    out.png("oriel.png", c);
}

void introLogo(const Output& out) {
    Canvas c(280, 160);
    cairo_t* cr = c;
    // A missile streaking up on the left.
    cairo_move_to(cr, 18, 160);
    cairo_curve_to(cr, 22, 120, 30, 80, 46, 46);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 160, 0, 46);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.85, 0.6, 0.75);
    cairo_set_source(cr, p);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // cairo_set_source keeps its own reference to the pattern, so the pattern can be released here
    // once the stroke is done.
    cairo_pattern_destroy(p);
    drawMissileAt(cr, 1, 50, 34, 30, 0.45, true);
    // A zombie drifting down on the right.
    cairo_save(cr);
    // Everything in the save/restore block is drawn in a frame moved to (196, 2) and scaled by
    // 1.15. The second translate hangs the zombie under the chute in that scaled frame.
    cairo_translate(cr, 196, 2);
    cairo_scale(cr, 1.15, 1.15);
    drawHangingChute(cr, chuteColor(0), false);
    cairo_translate(cr, 4.5, 35);
    ZombiePose zp;
    zp.kick = 0.6;
    zp.mouthOpen = true;
    drawZombie(cr, zp);
    cairo_restore(cr);
    // Title.
    TextStyle ts;
    ts.size = 50;
    ts.fill = hex(0xffe27a);
    ts.fill2 = hex(0xff9a2e);
    ts.outlineWidth = 3.5;
    ts.shadow = true;
    // The title is fitted to 264 of the 280 width and centred at x 140, leaving 8 units each side.
    ts.size = fitSize("CRAGMOOR", 50, 264);
    drawText(cr, "CRAGMOOR", 140, 104, ts);
    // Subtitle ribbon.
    roundRect(cr, 52, 128, 176, 24, 6);
    fillVGradient(cr, 128, hex(0xd9463b), 152, hex(0x8a1f1a));
    strokeOutline(cr, 2);
    TextStyle sub;
    sub.size = 13;
    sub.outlineWidth = 1.5;
    drawText(cr, "ZOMBIES FROM THE SKY", 140, 140, sub);
    out.png("introLogo.png", c);
}

// One card of a help page: icon selects a drawing in helpIcon; l1 is the headline and l2 the
// smaller line under it.
struct HelpRow {
    int icon;
    const char* l1;
    const char* l2;
};

void helpIcon(cairo_t* cr, int icon, double cx, double cy) {
    // Values 0 to 7 are the card icons used by helpPage. Value 10 is a tap ripple that cases 0 and
    // 1 reuse. Any other value draws nothing.
    switch (icon) {
    case 0: {  // missile icon with a finger tap
        cairo_save(cr);
        cairo_translate(cr, cx - 16, cy - 16);
        roundRect(cr, 1, 1, 30, 30, 6);
        fillVGradient(cr, 1, shade(missileAccent(1), 0.55), 31, shade(missileAccent(1), 0.25));
        setColor(cr, shade(missileAccent(1), 1.25));
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        drawMissileAt(cr, 1, 16, 16.5, 23, kPi / 4, false);
        cairo_restore(cr);
        // Case 0 draws the tile and then falls through into the ripple case. The ripple is then
        // placed at the tile's lower right (cx + 12, cy + 12) instead of the centre.
        [[fallthrough]];
    }
    case 10: {  // tap ripple
        double tx = icon == 0 ? cx + 12 : cx, ty = icon == 0 ? cy + 12 : cy;
        for (int k = 0; k < 2; ++k) {
            // Two rings of radius 5 and 10, the outer one fainter, with a solid dot of radius 3 at
            // their centre.
            cairo_arc(cr, tx, ty, 5 + k * 5, 0, 2 * kPi);
            setColor(cr, hex(0xffe27a, 0.9 - k * 0.4));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        cairo_arc(cr, tx, ty, 3, 0, 2 * kPi);
        setColor(cr, pal::white);
        cairo_fill(cr);
        break;
    }
    case 1:  // missile launching
        drawMissileAt(cr, 0, cx - 6, cy - 2, 28, 0, true);
        // This recursive call with icon 10 reuses the ripple, placed below and to the right of the
        // missile.
        helpIcon(cr, 10, cx + 14, cy + 10);
        break;
    case 2: {  // steering: the arrow keys, with a tilt arrow over them
        const double k = 12;
        // The key offsets form an inverted T: one key above the middle, then left, middle and
        // right in a row, 13.5 units apart. arrowRot turns the upward triangle to point up, left,
        // down and right respectively.
        const double keys[4][2] = {{0, -1}, {-1, 0}, {0, 0}, {1, 0}};
        const double arrowRot[4] = {0, -kPi / 2, kPi, kPi / 2};
        for (int i = 0; i < 4; ++i) {
            double kx = cx + keys[i][0] * (k + 1.5), ky = cy + 6 + keys[i][1] * (k + 1.5);
            roundRect(cr, kx - k / 2, ky - k / 2, k, k, 2.5);
            fillVGradient(cr, ky - k / 2, hex(0xe8ecff), ky + k / 2, hex(0x9aa4c8));
            strokeOutline(cr, 1.3);
            cairo_save(cr);
            cairo_translate(cr, kx, ky);
            cairo_rotate(cr, arrowRot[i]);
            cairo_move_to(cr, 0, -3.2);
            cairo_line_to(cr, 3, 1.8);
            cairo_line_to(cr, -3, 1.8);
            cairo_close_path(cr);
            // The fill comes after restore. Cairo keeps the path in device space, so the rotated
            // triangle still lands on its key.
            cairo_restore(cr);
            setColor(cr, hex(0x24305a));
            cairo_fill(cr);
        }
        // Cairo angles grow clockwise on screen, so 1.3 pi to 1.7 pi is a short arc centred
        // straight up. Its top is at cy - 16, above the keys.
        cairo_arc(cr, cx, cy + 10, 26, kPi * 1.3, kPi * 1.7);
        setColor(cr, hex(0xffe27a));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        break;
    }
    case 3:  // explosion
        // Three stars, each smaller than the last, drawn from the outside in so each covers the
        // centre of the one before. Each is also turned 0.2 further.
        for (int k = 0; k < 3; ++k) {
            static const uint32_t cols[3] = {0xd2381f, 0xff9a2e, 0xfff4c0};
            drawStar(cr, cx, cy, 20 - k * 6, 11 - k * 3.5, 10, k * 0.2);
            setColor(cr, hex(cols[k]));
            cairo_fill(cr);
        }
        break;
    case 4: {  // building with its energy bar
        cairo_save(cr);
        cairo_translate(cr, cx - 21, cy - 12);
        cairo_scale(cr, 0.5, 0.5);
        drawBuilding(cr, 0, 3, 86, 62);
        cairo_restore(cr);
        // The bar's track is 40 wide and its fill 24, so the icon shows the building's energy at
        // 60%.
        cairo_rectangle(cr, cx - 20, cy - 22, 40, 5);
        fillOutline(cr, hex(0x333344), 1);
        cairo_rectangle(cr, cx - 20, cy - 22, 24, 5);
        setColor(cr, hex(0xf0b030));
        cairo_fill(cr);
        break;
    }
    case 5: {  // item carrier
        cairo_save(cr);
        cairo_translate(cr, cx - 22, cy - 26);
        cairo_scale(cr, 0.75, 0.75);
        drawHangingChute(cr, hex(0xfaf6ea), true);
        roundRect(cr, 22, 29, 12, 10, 1.5);
        fillOutline(cr, hex(0xc8904a), 1.2);
        cairo_translate(cr, 4.5, 35);
        ZombiePose zp;
        drawZombie(cr, zp);
        cairo_restore(cr);
        break;
    }
    case 6:  // coins and shop
        drawCoin(cr, cx - 10, cy + 6, 9);
        drawCoin(cr, cx + 2, cy - 2, 9);
        drawMissileAt(cr, 3, cx + 14, cy + 4, 22, 0.5, false);
        break;
    case 7: {  // waves: a row of chutes
        // Three canopies 16 apart, the middle one 8 units lower, with a small filled star below
        // them.
        for (int k = 0; k < 3; ++k) drawCanopy(cr, cx - 16 + k * 16, cy - 14 + (k % 2) * 8, 15, 8, chuteColor(k + 1), false);
        drawStar(cr, cx, cy + 12, 7, 3, 5, 0);
        fillOutline(cr, hex(0xffd34a), 1.2);
        break;
    }
    }
}

// Splits text into as few lines as fit width at the given size, breaking between words. Of the
// ways to break it into that many lines, the one with the fewest words left alone on a line
// wins, and then the most even one (its widest line the narrowest).
std::vector<std::string> wrapWords(const std::string& text, double size, double width) {
    // Words are split on single spaces only. Runs of spaces add no empty words, and other
    // whitespace stays inside a word.
    std::vector<std::string> words;
    std::string word;
    for (char ch : text) {
        if (ch != ' ') word += ch;
        else if (!word.empty()) words.push_back(word), word.clear();
    }
    if (!word.empty()) words.push_back(word);
    auto join = [&](size_t a, size_t b) {
        std::string line;
        for (size_t k = a; k < b; ++k) line += (k > a ? " " : "") + words[k];
        return line;
    };
    const size_t n = words.size();
    // Zero or one word: the text is returned unchanged as one line, even if it is wider than
    // width.
    if (n < 2) return {text};
    // Line counts are tried from 1 upward, and the first count with any fitting arrangement is
    // returned. Fewer lines always beat a better-balanced layout with more lines.
    for (size_t lines = 1; lines <= n; ++lines) {
        // Every choice of lines - 1 breaks among the n - 1 gaps (help text has a handful of words).
        std::vector<size_t> breaks, best;
        bool found = false;
        int bestLone = 0;
        double bestWidest = 0;
        // Scores the current break set. Any line wider than width rejects it. Otherwise the set
        // replaces the best one if it leaves fewer one-word lines, or as many but a narrower
        // widest line. Ties keep the first set found.
        auto score = [&] {
            size_t a = 0;
            int lone = 0;
            double widest = 0;
            for (size_t k = 0; k <= breaks.size(); ++k) {
                size_t b = k < breaks.size() ? breaks[k] : n;
                widest = std::max(widest, textWidth(join(a, b), size));
                lone += b - a == 1;
                a = b;
            }
            if (widest > width) return;
            // For "TO LOAD THE LAUNCHER" on two lines, breaking after "TO" or after "THE" leaves
            // one word alone. "TO LOAD | THE LAUNCHER" has none and wins whenever it fits.
            if (!found || lone < bestLone || (lone == bestLone && widest < bestWidest))
                found = true, best = breaks, bestLone = lone, bestWidest = widest;
        };
        // Recursively picks lines - 1 break gaps in increasing order from 1 to n - 1, so no line
        // is empty. This tries all C(n - 1, lines - 1) choices.
        auto choose = [&](auto&& self, size_t from) -> void {
            if (breaks.size() == lines - 1) return score();
            for (size_t g = from; g < n; ++g) {
                breaks.push_back(g);
                self(self, g + 1);
                breaks.pop_back();
            }
        };
        choose(choose, 1);
        if (!found) continue;
        std::vector<std::string> out;
        size_t a = 0;
        for (size_t k = 0; k <= best.size(); ++k) {
            size_t b = k < best.size() ? best[k] : n;
            out.push_back(join(a, b));
            a = b;
        }
        return out;
    }
    // Reached only when even one word per line fails, because some word alone is wider than width.
    // The words are then returned one per line anyway.
    return words;  // a word wider than the line: one word a line
}

void helpPage(const Output& out, int page) {
    // Draws one of two help pages, page 0 or 1, each with four numbered cards taken from
    // rows[page].
    Canvas c(220, 360);
    cairo_t* cr = c;
    static const HelpRow rows[2][4] = {
        {{0, "TAP A MISSILE ICON", "TO LOAD THE LAUNCHER"},
         {1, "TAP THE SCREEN", "TO FIRE THE MISSILE"},
         {2, "STEER THE MISSILE", "ARROW KEYS, A GAMEPAD STICK OR A TILT SENSOR"},
         {3, "TAP AGAIN", "TO DETONATE"}},
        {{4, "ZOMBIES THAT LAND", "DRAIN THE CITY'S ENERGY"},
         {5, "HIT CRATE CARRIERS", "FOR COINS, BOMBS, REPAIRS"},
         {6, "SPEND YOUR COINS", "ON BETTER MISSILES IN THE SHOP"},
         {7, "SURVIVE ALL WAVES", "TO CLEAR THE STAGE"}},
    };
    TextStyle title;
    title.size = 22;
    title.fill = hex(0xffe27a);
    title.fill2 = hex(0xff9a2e);
    title.outlineWidth = 2.5;
    drawText(cr, page == 0 ? "HOW TO PLAY" : "THE RULES", 110, 20, title);
    // Four cards, the last ending well above the page counter at the foot of the page.
    const double cardH = 68, pitch = 74;
    // The text takes the card from just right of the icons (at most 28 points either side of
    // x 42) to its right edge, wide enough for every headline on one line.
    const double textX = 72, textW = 142.5;
    for (int i = 0; i < 4; ++i) {
        // Cards start at y 46, 74 apart and 68 tall, leaving 6 units between them. The last one
        // ends at y 336, above the counter drawn at y 353.
        double y = 46 + i * pitch;
        roundRect(cr, 2, y, 216, cardH, 8);
        setColor(cr, hex(0x24305a, 0.6));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x9fb3ff, 0.5));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // Step number.
        cairo_arc(cr, 14, y + 12, 8, 0, 2 * kPi);
        fillOutline(cr, hex(0xf08a2c), 1.2);
        TextStyle num;
        num.size = 10;
        num.outlineWidth = 0;
        drawText(cr, std::to_string(i + 1), 14, y + 12, num);
        // The icon's centre is x 42, two units below the card's middle.
        helpIcon(cr, rows[page][i].icon, 42, y + cardH / 2 + 2);
        // Headline and its line below, both wrapped at word breaks rather than shrunk, so every
        // card reads the same way at 1x: big line first, smaller line after.
        TextStyle ts;
        ts.align = Align::Left;
        ts.outlineWidth = 1.5;
        ts.size = 12;
        std::vector<std::string> l1 = wrapWords(rows[page][i].l1, ts.size, textW);
        TextStyle ts2 = ts;
        ts2.size = 10;
        ts2.fill = hex(0xc8d4ff);
        std::vector<std::string> l2 = wrapWords(rows[page][i].l2, ts2.size, textW);
        const double h1 = 15, h2 = 12.5, gap = 4;
        // Height of the whole text block: 15 per headline line, a gap of 4, and 12.5 per second
        // line. The block is centred on the card, and ly starts at the centre of its first line.
        double block = l1.size() * h1 + gap + l2.size() * h2;
        // Example with one headline line and two second lines: block is 44 and ly starts at y +
        // 19.5. After the headline, the step below lands at y + 37.25, the centre of the first
        // small line.
        double ly = y + cardH / 2 - block / 2 + h1 / 2;
        for (const std::string& line : l1) {
            drawText(cr, line, textX, ly, ts);
            ly += h1;
        }
        // The loop left ly where another headline line would be centred. This step backs up half a
        // headline, crosses the gap and goes down half a small line.
        ly += gap - h1 / 2 + h2 / 2;
        for (const std::string& line : l2) {
            drawText(cr, line, textX, ly, ts2);
            ly += h2;
        }
    }
    TextStyle pg;
    pg.size = 10;
    pg.fill = hex(0x9fb3ff);
    pg.outlineWidth = 1;
    drawText(cr, page == 0 ? "1 / 2" : "2 / 2", 110, 353, pg);
    out.png("help_" + std::to_string(page) + ".png", c);
}

void panelImage(const Output& out, const std::string& name, int w, int h, const std::string& title) {
    // Draws a background panel covering the whole picture. An empty title skips the heading, as
    // menuBack.png does.
    Canvas c(w, h);
    drawPanel(c, 0, 0, w, h, 14);
    if (!title.empty()) {
        TextStyle ts;
        ts.size = 18;
        ts.fill = hex(0xffe27a);
        ts.fill2 = hex(0xff9a2e);
        ts.outlineWidth = 3;
        ts.shadow = true;
        drawText(c, title, w / 2.0, 20, ts);
    }
    out.png(name, c);
}

void hudFrame(const Output& out) {
    // A full 320 x 480 overlay: a top strip 32 high, a coin pill, and a bottom bar from y 436
    // holding five missile slots.
    Canvas c(320, 480);
    cairo_t* cr = c;
    // Top strip behind the energy bar and the score.
    cairo_rectangle(cr, 0, 0, 320, 32);
    fillVGradient(cr, 0, hex(0x101428, 0.92), 32, hex(0x101428, 0.55));
    cairo_move_to(cr, 0, 32);
    cairo_line_to(cr, 320, 32);
    setColor(cr, hex(0x9fb3ff, 0.7));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Energy bar track.
    cairo_rectangle(cr, 1, 0, 318, 5);
    setColor(cr, hex(0x05060c, 0.95));
    cairo_fill(cr);
    // Coin pill above the bottom bar.
    roundRect(cr, 112, 414, 86, 20, 10);
    setColor(cr, hex(0x101428, 0.7));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xffd34a, 0.6));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Bottom bar behind the missile strip.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 436);
    cairo_line_to(cr, 320, 436);
    cairo_line_to(cr, 320, 480);
    cairo_line_to(cr, 0, 480);
    cairo_close_path(cr);
    fillVGradient(cr, 436, hex(0x24305a, 0.95), 480, hex(0x101428, 0.98));
    cairo_move_to(cr, 0, 436);
    cairo_line_to(cr, 320, 436);
    setColor(cr, hex(0x9fb3ff));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int s = 0; s < 5; ++s) {
        // Slot centres are x 71, 115, 159, 203 and 247 at y 460. Each slot is 38 square, so
        // neighbours are 6 apart. The row spans x 52 to 266.
        double x = 71 + 44 * s;
        roundRect(cr, x - 19, 460 - 19, 38, 38, 7);
        setColor(cr, hex(0x05060c, 0.9));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0x9fb3ff, 0.8));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    out.png("gameUIBack.png", c);
}

void energyBar(const Output& out) {
    Canvas c(316, 9);
    static const uint32_t cols[3] = {0x4cd95a, 0xf0b030, 0xe83a2a};
    // Three bands, one per colour, each 3 rows tall: a row at shade 1.4, the base colour, then a
    // row at shade 0.7, for a raised look.
    for (int r = 0; r < 3; ++r) {
        Color k = hex(cols[r]);
        cairo_rectangle(c, 0, r * 3, 316, 1);
        setColor(c, shade(k, 1.4));
        cairo_fill(c);
        cairo_rectangle(c, 0, r * 3 + 1, 316, 1);
        setColor(c, k);
        cairo_fill(c);
        cairo_rectangle(c, 0, r * 3 + 2, 316, 1);
        setColor(c, shade(k, 0.7));
        cairo_fill(c);
    }
    out.png("energyBar.png", c);
}

void cartIcon(cairo_t* cr, double cx, double cy) {
    // The open polyline is the handle and basket, stroked dark and wide under a thinner bright
    // line. The two wheels are at x cx - 3 and cx + 7, 8 below centre.
    cairo_move_to(cr, cx - 12, cy - 8);
    cairo_line_to(cr, cx - 8, cy - 8);
    cairo_line_to(cr, cx - 5, cy + 4);
    cairo_line_to(cr, cx + 9, cy + 4);
    cairo_line_to(cr, cx + 11, cy - 4);
    cairo_line_to(cr, cx - 6.5, cy - 4);
    strokeTwice(cr, pal::inkSolid, 4, hex(0xffe27a), 2);
    for (int s = 0; s < 2; ++s) {
        cairo_arc(cr, cx - 3 + s * 10, cy + 8, 2.2, 0, 2 * kPi);
        fillOutline(cr, hex(0xffe27a), 1.2);
    }
}

}  // namespace

void addUiJobs(Jobs& jobs) {
    // Each job is a name, a number and a callback that writes its files through the Output it is
    // given.
    jobs.push_back({"char maps", 1, [](const Output& o) {
                        TextStyle ts;
                        ts.size = 20;
                        ts.fill = hex(0xd8d8e0);
                        ts.outlineWidth = 1.5;
                        // The same TextStyle is edited between maps, so each later map keeps any
                        // field not reset. fill2 is first set only before gameoverNum.png.
                        drawCharMap(o, "fps_images.png", "./0123456789", 16, 24, ts);
                        // Cells 14 wide, matching the 14-point cell that loadingStyle is sized
                        // for.
                        drawCharMap(o, "loading_num.png", "0123456789", 14, 18, loadingStyle());
                        ts.fill = pal::white;
                        ts.size = 19;
                        ts.outlineWidth = 2;
                        drawCharMap(o, "006_2220.png", "0123456789", 22, 20, ts, true);
                        ts.size = 14.5;
                        ts.fill = hex(0xffd34a);
                        ts.outlineWidth = 1.5;
                        drawCharMap(o, "008_1616.png", "0123456789", 16, 16, ts, true);
                        ts.size = 20;
                        ts.fill = hex(0xffe27a);
                        ts.fill2 = hex(0xff9a2e);
                        ts.outlineWidth = 2;
                        drawCharMap(o, "gameoverNum.png", "0123456789", 24, 20, ts, true);
                    }});
    jobs.push_back({"splash", 1, [](const Output& o) {
                        oriel(o);
                        caption(o, "intro_copy.png", 300, 16, "(C) STARWICK GAMES. ALL RIGHTS RESERVED.", 10,
                                hex(0xb8c0e0));
                        // The loading line is one caption set from three pictures at fixed places:
                        // the word ends at the right edge of its picture and the percent sign
                        // starts at the left of its own, next to the digits; all three in one
                        // style, centred on the digits' middle row (screen y 219).
                        TextStyle ls = loadingStyle();
                        ls.align = Align::Right;
                        Canvas lc(100, 20);
                        // The word is right-aligned at 99.3 of a 100-wide picture, and the percent
                        // sign left-aligned at 0.8. Each is one unit below its picture's middle
                        // row (10 of 20, 9 of 18).
                        drawText(lc, "LOADING", 99.3, 11, ls);
                        o.png("loading.png", lc);
                        ls.align = Align::Left;
                        Canvas pc(18, 18);
                        drawText(pc, "%", 0.8, 10, ls);
                        o.png("percent.png", pc);
                    }});
    jobs.push_back({"title", 2, [](const Output& o) {
                        introLogo(o);
                        caption(o, "copyright.png", 300, 14, "(C) STARWICK GAMES. ALL RIGHTS RESERVED.", 9,
                                hex(0xb8c0e0));
                        // A two-colour fill for the start prompt, fitted to 194 of its 200 width.
                        caption(o, "touch.png", 200, 30, "TOUCH TO START", 20, hex(0xffffff), hex(0xffd34a));
                    }});
    jobs.push_back({"main menu buttons", 2, [](const Output& o) {
                        ButtonStyle st;
                        st.textSize = 22;
                        // buttonPair writes the released and pressed faces under the two names
                        // given.
                        buttonPair(o, "start_0.png", "start_1.png", 200, 60, "NEW GAME", st);
                        buttonPair(o, "continue_0.png", "continue_1.png", 200, 60, "CONTINUE", st);
                        buttonPair(o, "btn_option_0.png", "btn_option_1.png", 200, 60, "OPTIONS", st);
                        buttonPair(o, "about_0.png", "about_1.png", 200, 60, "HELP", st);
                        buttonPair(o, "score_0.png", "score_1.png", 200, 60, "RANKING", st);
                    }});
    jobs.push_back({"panels", 2, [](const Output& o) {
                        // No title, so only the bare panel is drawn.
                        panelImage(o, "menuBack.png", 300, 400, "");
                        panelImage(o, "optionBack.png", 260, 260, "OPTIONS");
                    }});
    jobs.push_back({"help", 3, [](const Output& o) {
                        helpPage(o, 0);
                        helpPage(o, 1);
                    }});
    jobs.push_back({"arrows and back", 1, [](const Output& o) {
                        // The icon lambdas ignore the pressed flag, because iconButton already
                        // moves the icon down 2 when pressed. The chevron tips sit 0.6 s from cx,
                        // so left and right shapes are mirror images about cx.
                        iconButton(o, "left_0.png", "left_1.png", 40, 60,
                                   [](cairo_t* cr, bool) { chevron(cr, 20, 27, 9, true); });
                        iconButton(o, "right_0.png", "right_1.png", 40, 60,
                                   [](cairo_t* cr, bool) { chevron(cr, 20, 27, 9, false); });
                        ButtonStyle st;
                        st.textSize = 18;
                        buttonPair(o, "backMenu_0.png", "backMenu_1.png", 140, 36, "BACK", st);
                        // With s 7, the left chevron at 17 spans x 12.8 to 19.8 and the right one
                        // at 19 spans 16.2 to 23.2. They are mirror images about x 18, the middle
                        // of the 36-wide button.
                        iconButton(o, "btn_left_1.png", "btn_left_2.png", 36, 36,
                                   [](cairo_t* cr, bool) { chevron(cr, 17, 15, 7, true); });
                        iconButton(o, "btn_right_1.png", "btn_right_2.png", 36, 36,
                                   [](cairo_t* cr, bool) { chevron(cr, 19, 15, 7, false); });
                    }});
    jobs.push_back({"options", 1, [](const Output& o) {
                        const double wordSize = 22;
                        // Both captions ask for wordSize. caption fits "SOUND EFFECTS" to 194
                        // wide, so it may come out smaller than "MUSIC".
                        caption(o, "OptionBgm.png", 200, 30, "MUSIC", wordSize, hex(0xffffff), hex(0xc8d4ff));
                        caption(o, "OptionEffect.png", 200, 30, "SOUND EFFECTS", wordSize, hex(0xffffff),
                                hex(0xc8d4ff));
                        toggle(o, "SoundOff.png", 100, 40, false);
                        toggle(o, "SoundOn.png", 100, 40, true);
                        // The pause overlay's captions say what the options screen says, in its
                        // style, each on one line left of its switch: both at the options screen's
                        // size or, if smaller, the one at which "SOUND EFFECTS" fits its picture,
                        // and set flush right, so each word ends next to the switch it names.
                        const int spW = 164;
                        // spW - 6 is the width caption itself fits to, so both pause captions are
                        // handed one size that already fits "SOUND EFFECTS".
                        const double spSize = fitSize("SOUND EFFECTS", wordSize, spW - 6);
                        caption(o, "spBgm.png", spW, 40, "MUSIC", spSize, hex(0xffffff), hex(0xc8d4ff), Align::Right);
                        caption(o, "spEffect.png", spW, 40, "SOUND EFFECTS", spSize, hex(0xffffff), hex(0xc8d4ff),
                                Align::Right);
                        // On the 80-wide switches the knob centre is 60 when on and 20 when off.
                        // The label centres at 26 or 54.
                        toggle(o, "off_1.png", 80, 40, false);
                        toggle(o, "on_1.png", 80, 40, true);
                    }});
    jobs.push_back({"map choice", 1, [](const Output& o) {
                        o.png("selectTitle.png", *titleCanvas("SELECT MAP"));
                        for (int m = 0; m < 4; ++m) {
                            // One 240 x 40 name plate per city index 0 to 3. The border and the
                            // text gradient are taken from that city's window colour.
                            Canvas n(240, 40);
                            roundRect(n, 20, 6, 200, 28, 14);
                            setColor(n, hex(0x101428, 0.75));
                            cairo_fill_preserve(n);
                            setColor(n, alpha(city(m).window, 0.9));
                            cairo_set_line_width(n, 2);
                            cairo_stroke(n);
                            TextStyle t2;
                            t2.size = 22;
                            t2.fill = shade(city(m).window, 1.3);
                            t2.fill2 = city(m).window;
                            t2.outlineWidth = 2;
                            drawText(n, city(m).name, 120, 20, t2);
                            o.png("mapName_" + std::to_string(m) + ".png", n);
                        }
                        ButtonStyle st;
                        st.top = hex(0x4cbf5a);
                        st.bottom = hex(0x2a7a34);
                        st.border = hex(0xbff5c5);
                        st.textSize = 20;
                        buttonPair(o, "gameStart_0.png", "gameStart_1.png", 120, 40, "START", st);
                    }});
    jobs.push_back({"hud", 2, [](const Output& o) {
                        hudFrame(o);
                        energyBar(o);
                        caption(o, "score.png", 70, 20, "SCORE", 16, hex(0xffffff), hex(0xc8d4ff));
                        Canvas coin(32, 20);
                        // The coin is centred in a 32 x 20 picture with radius 8.2.
                        drawCoin(coin, 16, 10, 8.2);
                        o.png("coin.png", coin);
                        // Both HUD buttons use the default ButtonStyle. Their icons sit at y 14
                        // and their labels at y 29 in a 40-high face.
                        ButtonStyle st;
                        iconButton(o, "btn_shop.png", "btn_shop_push.png", 56, 40, [](cairo_t* cr, bool) {
                            cartIcon(cr, 28, 14);
                            TextStyle ts;
                            ts.size = 9;
                            ts.outlineWidth = 1.2;
                            drawText(cr, "SHOP", 28, 29, ts);
                        }, st);
                        iconButton(o, "btn_menu.png", "btn_menu_push.png", 56, 40, [](cairo_t* cr, bool) {
                            for (int s = 0; s < 2; ++s) {
                                // Two upright bars 8 apart, each 5 wide and 15 tall.
                                roundRect(cr, 22 + s * 8, 6, 5, 15, 1.5);
                                fillOutline(cr, pal::white, 1.3);
                            }
                            TextStyle ts;
                            ts.size = 9;
                            ts.outlineWidth = 1.2;
                            drawText(cr, "MENU", 28, 29, ts);
                        }, st);
                        Canvas st33(33, 33);
                        // A single flat translucent dark square covering the whole 33 x 33
                        // picture.
                        cairo_rectangle(st33, 0, 0, 33, 33);
                        setColor(st33, hex(0x05060c, 0.62));
                        cairo_fill(st33);
                        o.png("missile_iconstate.png", st33);
                    }});
    jobs.push_back({"pause overlay", 1, [](const Output& o) {
                        ButtonStyle st;
                        st.textSize = 20;
                        buttonPair(o, "resume_0.png", "resume_1.png", 160, 48, "RESUME", st);
                        buttonPair(o, "option_0.png", "option_1.png", 160, 48, "OPTIONS", st);
                        Canvas mm(160, 48);
                        // Only the released face is drawn here, written as mainmenu_1.png.
                        drawButton(mm, 160, 48, "MAIN MENU", false, st);
                        o.png("mainmenu_1.png", mm);
                        buttonPair(o, "back_1.png", "back_2.png", 160, 48, "BACK", st);
                        // Both titles come from titleCanvas, so they share its size, gradient and
                        // shadow.
                        o.png("pausedTitle.png", *titleCanvas("PAUSED"));
                        o.png("optionsTitle.png", *titleCanvas("OPTIONS"));
                    }});
}

}  // namespace ag
