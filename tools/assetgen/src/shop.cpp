// Shop: background, message, exit, the 36 missile cards and the locked card; game-over panel.
#include "art.h"

#include <string>

namespace ag {

namespace {

// Next price for type t at level l (0 = buy price, 5 = none).
int price(int t, int l) {
    // Rows are types and columns levels, e.g. price(1, 0) = 500 to buy and price(1, 2) = 800; any
    // l of 5 or more returns 0.
    static const int P[6][5] = {{0, 200, 600, 1000, 1500},     {500, 300, 800, 1200, 1800},
                                {800, 500, 1000, 1500, 2000},  {1000, 800, 1200, 1800, 2500},
                                {1500, 1000, 1500, 2000, 3000}, {2500, 1500, 2000, 3000, 5000}};
    return l >= 5 ? 0 : P[t][l];
}

// Background for a 106×50 card, grey when locked, with a translucent well on the left where the
// missile sits.
void cardFrame(cairo_t* cr, Color accent, bool grey) {
    roundRect(cr, 1.5, 1.5, 103, 47, 8);
    Color top = grey ? hex(0x4a4a55) : mix(hex(0x24305a), accent, 0.25);
    fillVGradient(cr, 1.5, top, 48.5, hex(grey ? 0x26262e : 0x141a34));
    setColor(cr, grey ? hex(0x7a7a88) : accent);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // Missile well on the left.
    roundRect(cr, 5, 5, 38, 40, 6);
    setColor(cr, hex(0x05060c, 0.55));
    cairo_fill(cr);
}

// One card for type t at level l from 0 to 5. Level 0 shows BUY and the missile has no flame,
// levels 1–5 show pips, and level 5 shows MAX instead of a price. Here t is written unpadded from
// 0, unlike the missile_NN sheets.
void card(const Output& out, int t, int l) {
    Canvas c(106, 50);
    cairo_t* cr = c;
    Color acc = missileAccent(t);
    cardFrame(cr, acc, false);
    radialGlow(cr, 24, 25, 22, alpha(acc, 0.35), alpha(acc, 0));
    drawMissileAt(cr, t, 24, 25, t == 5 ? 38 : 34, kPi / 4, l > 0);
    TextStyle name;
    name.size = 10;
    name.fill = shade(acc, 1.3);
    name.outlineWidth = 1.3;
    name.align = Align::Left;
    drawText(cr, missileName(t), 48, 10, name);
    // Five level pips; a card not yet bought shows a BUY tag in their place.
    if (l == 0) {
        roundRect(cr, 47, 17.5, 34, 13, 4);
        setColor(cr, hex(0x4cbf5a));
        cairo_fill_preserve(cr);
        strokeOutline(cr, 1);
        TextStyle buy;
        buy.size = 10;
        buy.outlineWidth = 1.2;
        drawText(cr, "BUY", 64, 24, buy);
    } else {
        for (int k = 0; k < 5; ++k) {
            double x = 52 + k * 10.5, y = 24;
            cairo_arc(cr, x, y, 3.8, 0, 2 * kPi);
            // The first l pips get the gradient, the rest a flat fill, e.g. l = 3 fills three and
            // leaves two.
            if (k < l) {
                fillVGradient(cr, y - 4, hex(0xffe88a), y + 4, hex(0xf0b020));
            } else {
                setColor(cr, hex(0x2a2a3a));
                cairo_fill_preserve(cr);
            }
            strokeOutline(cr, 1.2);
        }
    }
    TextStyle tag;
    tag.outlineWidth = 1.5;
    if (l >= 5) {
        tag.size = 13;
        tag.fill = hex(0xffe27a);
        tag.fill2 = hex(0xff9a2e);
        drawText(cr, "MAX", 74, 39, tag);
    } else {
        // The price to buy (level 0) or of the next level.
        std::string p = std::to_string(price(t, l));
        double coinX = 53;
        drawCoin(cr, coinX, 38.5, 5);
        TextStyle pr;
        // The price starts at x 59 and fitSize keeps it within 41 units so it ends before x 100.
        pr.size = fitSize(p, 11.5, 100 - coinX - 6);
        pr.fill = hex(0xffd34a);
        pr.outlineWidth = 1.3;
        pr.align = Align::Left;
        drawText(cr, p, coinX + 6, 38.5, pr);
    }
    out.png("missile_" + std::to_string(t) + "_" + std::to_string(l) + ".png", c);
}

void lockedCard(const Output& out) {
    Canvas c(106, 50);
    cairo_t* cr = c;
    cardFrame(cr, hex(0x7a7a88), true);
    // The missile is drawn into a group and painted at 25% opacity, so overlapping parts do not
    // stack their alpha.
    cairo_push_group(cr);
    drawMissileAt(cr, 0, 24, 25, 34, kPi / 4, false);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.25);
    // Padlock.
    double x = 74, y = 27;
    // The arc from kPi to 2kPi is the upper half, since y grows downward, and forms the shackle.
    cairo_arc(cr, x, y - 6, 7, kPi, 2 * kPi);
    strokeTwice(cr, pal::inkSolid, 5, hex(0xb0b0c0), 2.8);
    roundRect(cr, x - 11, y - 6, 22, 17, 3);
    fillVGradient(cr, y - 6, hex(0xffd34a), y + 11, hex(0xb0801a));
    strokeOutline(cr, 1.6);
    cairo_arc(cr, x, y + 1, 2.2, 0, 2 * kPi);
    cairo_rectangle(cr, x - 1, y + 1, 2, 5);
    setColor(cr, pal::inkSolid);
    cairo_fill(cr);
    TextStyle ts;
    ts.size = 8;
    ts.fill = hex(0xb0b0c0);
    ts.outlineWidth = 1;
    drawText(cr, "LOCKED", 74, 44, ts);
    out.png("notBuy.png", c);
}

void shopBack(const Output& out) {
    Canvas c(320, 480);
    cairo_t* cr = c;
    // The HUD's bottom strip and coin counter stay visible under the shop.
    drawPanel(cr, 6, 40, 308, 350, 16, 0.92);
    // Title plate above the panel.
    roundRect(cr, 60, 6, 200, 40, 12);
    fillVGradient(cr, 6, hex(0xd9463b), 46, hex(0x8a1f1a));
    strokeOutline(cr, 2);
    TextStyle ts;
    ts.size = 22;
    ts.fill = hex(0xffe27a);
    ts.fill2 = hex(0xff9a2e);
    ts.outlineWidth = 2.5;
    drawText(cr, "MISSILE SHOP", 160, 26, ts);
    // Card slots: centres x 90 / 230, y 132 / 202 / 272 (top-down).
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 2; ++s) {
            // Slots are 116×60 around each centre, leaving a 5-unit margin around a 106×50 card.
            double cx = s ? 230 : 90, cy = 132 + r * 70;
            roundRect(cr, cx - 58, cy - 30, 116, 60, 10);
            setColor(cr, hex(0x05060c, 0.5));
            cairo_fill_preserve(cr);
            setColor(cr, hex(0x9fb3ff, 0.35));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    // A row of coins as decoration at the bottom of the panel.
    for (int k = 0; k < 5; ++k) drawCoin(cr, 120 + k * 20, 346 + (k % 2) * 3, 8);
    TextStyle hint;
    hint.size = 10;
    hint.fill = hex(0xc8d4ff);
    hint.outlineWidth = 1.2;
    drawText(cr, "UPGRADES RAISE SPEED, POWER AND RELOAD", 160, 372, hint);
    out.png("shopBack.png", c);
}

}  // namespace

// Six jobs, each writing levels 0 to 5 of one type, give the 36 cards.
void addShopJobs(Jobs& jobs) {
    for (int t = 0; t < 6; ++t)
        jobs.push_back({"cards " + std::to_string(t), 2, [t](const Output& o) {
                            for (int l = 0; l <= 5; ++l) card(o, t, l);
                        }});
    jobs.push_back({"shop frame", 2, [](const Output& o) {
                        shopBack(o);
                        lockedCard(o);
                        // 186 wide so it ends before the EXIT button to its right.
                        Canvas msg(186, 40);
                        roundRect(msg, 2, 6, 182, 28, 14);
                        setColor(msg, hex(0x24305a, 0.9));
                        cairo_fill(msg);
                        TextStyle ts;
                        // The text is fitted to 170 units so it stays inside the 182-wide plate.
                        ts.size = fitSize("Tap a missile to buy or upgrade", 13, 170);
                        ts.outlineWidth = 1.5;
                        drawText(msg, "Tap a missile to buy or upgrade", 93, 20, ts);
                        o.png("shopMsg.png", msg);
                        ButtonStyle st;
                        st.top = hex(0xd9463b);
                        st.bottom = hex(0x8a1f1a);
                        st.border = hex(0xffb0a0);
                        st.textSize = 16;
                        buttonPair(o, "shopExit_1.png", "shopExit_2.png", 70, 40, "EXIT", st);
                    }});
    jobs.push_back({"game over", 2, [](const Output& o) {
                        Canvas c(260, 200);
                        cairo_t* cr = c;
                        drawPanel(cr, 0, 0, 260, 200, 16, 0.9);
                        TextStyle ts;
                        ts.size = 30;
                        ts.fill = hex(0xff8a7a);
                        ts.fill2 = hex(0xd9261b);
                        ts.outlineWidth = 3;
                        ts.shadow = true;
                        drawText(cr, "GAME OVER", 130, 30, ts);
                        // Score well: digits sit at screen y 252..272, i.e. 74..94 from the top here.
                        roundRect(cr, 40, 70, 180, 28, 8);
                        setColor(cr, hex(0x05060c, 0.6));
                        cairo_fill(cr);
                        TextStyle sc;
                        sc.size = 9;
                        sc.fill = hex(0x9fb3ff);
                        sc.outlineWidth = 1;
                        drawText(cr, "SCORE", 130, 61, sc);
                        o.png("gameoverPopupBack.png", c);
                        ButtonStyle st;
                        st.textSize = 16;
                        buttonPair(o, "gameoverBack_0.png", "gameoverBack_1.png", 140, 34, "MAIN MENU", st);
                        // A copy of st keeps its text size while taking its own colours.
                        ButtonStyle go = st;
                        go.top = hex(0x4cbf5a);
                        go.bottom = hex(0x2a7a34);
                        go.border = hex(0xbff5c5);
                        buttonPair(o, "gameoverReady_0.png", "gameoverReady_1.png", 140, 34, "RETRY", go);
                    }});
}

}  // namespace ag
