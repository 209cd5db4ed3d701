// Pictures that several subjects share: missiles, zombies, canopies, buildings, skies.
#pragma once

#include "common.h"

namespace ag {

// ---- missiles ----
Color missileColor(int type);  // body colour
Color missileAccent(int type); // icon and card accent
const char* missileName(int type);
// Missile pointing up, nose at top, body of height bodyH; the fins end at top+bodyH. With
// finReach > 0 the fins, outline included, reach no further than that from cx.
void drawMissileBody(cairo_t*, int type, double cx, double top, double bodyH, double width, double finReach = 0);
// Exhaust flame pointing down from y, of given length; phase 0..1 makes it flicker.
void drawFlame(cairo_t*, double cx, double y, double len, double width, double phase);
// Missile tilted (radians, 0 = up) with its centre at (cx, cy) and total body length len.
void drawMissileAt(cairo_t*, int type, double cx, double cy, double len, double angle, bool flame);

// ---- zombies ----
struct ZombiePose {
    int band = 0;         // wounds 0..6
    double kick = 0;      // -1..1 leg swing
    double sway = 0;      // -1..1 arm sway
    double tilt = 0;      // radians
    double dx = 0, dy = 0;
    double squash = 0;    // hit recoil
    double flash = 0;     // 0..1 white flash
    bool mouthOpen = false;
};
// Draws the zombie in a 47x46 cell whose top-left is the current origin.
void drawZombie(cairo_t*, const ZombiePose&);
// Canopy colours of zombie types 0..4.
Color chuteColor(int type);
// Canopy of a parachute centred at cx with its top at y.
void drawCanopy(cairo_t*, double cx, double top, double w, double h, Color c, bool item);
// A small canopy with its cords running down to hands at y 40, in the frame whose zombie cell
// starts at (4.5, 35); for scenes that show a zombie hanging under its chute.
void drawHangingChute(cairo_t*, Color c, bool item, double cordAlpha = 1.0);

// ---- city ----
struct CityStyle {
    const char* name;
    Color wall, wallDark, window, roof, detail;
    Color skyTop, skyMid, skyLow, ground;
};
const CityStyle& city(int map);
// Building picture of map m, index i (0..8) into the w x h box at the origin.
void drawBuilding(cairo_t*, int map, int index, int w, int h);
// Night sky with moon and stars over the whole w x h area, horizon glow at horizonY.
void drawSky(cairo_t*, int w, int h, double horizonY, int map, Rng& rng, bool stars = true);
// Distant skyline silhouettes of a city from baseY upwards.
void drawSkyline(cairo_t*, int w, double baseY, int map, Rng& rng, double scale = 1.0);
// The nine buildings of map m at their play positions (for previews); y measured down.
void drawCityScene(cairo_t*, int map, double scale, double offX, double offY);

// ---- items ----
void drawItem(cairo_t*, int kind, double cx, double cy, double size);
void drawCoin(cairo_t*, double cx, double cy, double r);
void drawStar(cairo_t*, double cx, double cy, double r1, double r2, int points = 5, double rot = 0);

}  // namespace ag
