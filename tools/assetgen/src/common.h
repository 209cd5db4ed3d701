// Shared drawing and output helpers of the art and sound generator.
#pragma once

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ag {

constexpr double kPi = 3.14159265358979323846;

// Small deterministic generator (splitmix64) so every run draws the same pictures.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed ^ 0x9e3779b97f4a7c15ull) {}
    explicit Rng(const std::string& name);
    uint64_t next() {
        uint64_t z = (s_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double uni() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double a, double b) { return a + (b - a) * uni(); }
    int below(int n) { return int(next() % uint64_t(n)); }

private:
    uint64_t s_;
};

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};
Color hex(uint32_t rgb, double a = 1.0);
Color mix(Color x, Color y, double t);
Color shade(Color c, double f);  // f < 1 darker, > 1 lighter (towards white)
Color alpha(Color c, double a);

// Palette shared by every picture.
namespace pal {
inline const Color ink = {0x14 / 255.0, 0x12 / 255.0, 0x1f / 255.0, 0.85};
inline const Color inkSolid = {0x14 / 255.0, 0x12 / 255.0, 0x1f / 255.0, 1.0};
inline const Color white = {1, 1, 1, 1};
}  // namespace pal

// A picture being drawn: an ARGB32 surface and its context.
class Canvas {
public:
    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return s_; }
    int w() const { return w_; }
    int h() const { return h_; }
    operator cairo_t*() const { return cr_; }

private:
    int w_, h_;
    cairo_surface_t* s_;
    cairo_t* cr_;
};

// Output: every file goes through here so the contact sheet and the stamp know what was made.
class Output {
public:
    explicit Output(std::string dir) : dir_(std::move(dir)) {}
    void png(const std::string& name, const Canvas& c) const;
    void png(const std::string& name, cairo_surface_t* s) const;
    void file(const std::string& name, const std::vector<uint8_t>& bytes) const;

    const std::vector<std::string>& written() const { return written_; }

private:
    std::string dir_;
    mutable std::vector<std::string> written_;  // one Output per job, so no locking
};

// A unit of work: draws one or more files. Weight orders the queue, heaviest first.
struct Job {
    std::string name;
    double weight;
    std::function<void(const Output&)> run;
};
using Jobs = std::vector<Job>;

void addUiJobs(Jobs&);
void addCityJobs(Jobs&);
void addZombieJobs(Jobs&);
void addMissileJobs(Jobs&);
void addEffectJobs(Jobs&);
void addShopJobs(Jobs&);
void addAlertJobs(Jobs&);
void addSoundJobs(Jobs&);

// ---- drawing helpers -------------------------------------------------------------------------
void setColor(cairo_t*, Color);
void roundRect(cairo_t*, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t*, double cx, double cy, double rx, double ry);
// Fill the current path with a colour and stroke the standard dark outline.
void fillOutline(cairo_t*, Color fill, double lineWidth = 1.8);
void strokeOutline(cairo_t*, double lineWidth = 1.8);
// Strokes the current path wide in one colour and then narrow in another over it: a line with
// its own outline.
void strokeTwice(cairo_t*, Color under, double underWidth, Color over, double overWidth);
// Vertical two-colour gradient fill of the current path (preserved).
void fillVGradient(cairo_t*, double y0, Color top, double y1, Color bottom);
void radialGlow(cairo_t*, double cx, double cy, double r, Color inner, Color outer);
// Fades what is already drawn in the rectangle (a sheet's frame, in user space) to transparent
// towards its edges over `margin` points, reaching zero on the outermost pixels, so no glow or
// debris that runs off a frame shows the frame's rectangle on the screen.
void fadeEdges(cairo_t*, double x, double y, double w, double h, double margin);
// Makes the gradient p (linear or radial, already placed) the source as light over shade: white
// at `light` alpha where it starts, clear by `mid`, black at `dark` alpha where it ends. Takes
// over p; the caller then fills or paints.
void setLightShade(cairo_t*, cairo_pattern_t* p, double light, double mid, double dark);

enum class Align { Left, Center, Right };
struct TextStyle {
    double size = 16;
    Color fill = pal::white;
    Color fill2 = {0, 0, 0, 0};  // when alpha > 0: vertical gradient from fill to fill2
    Color outline = pal::inkSolid;
    double outlineWidth = 2.0;
    Align align = Align::Center;
    bool shadow = false;
};
// The font's capital letters stand this many of its size tall.
constexpr double kCapHeight = 0.729;
// Draws text with its baseline centred vertically on y (cap-height centred), returns width.
double drawText(cairo_t*, const std::string& text, double x, double y, const TextStyle& st);
// Width of text (its advance) at the given size.
double textWidth(const std::string& text, double size);
// Largest size <= maxSize at which text fits in width.
double fitSize(const std::string& text, double maxSize, double width);

// Standard UI button: rounded rectangle with caption; pressed variant darker and shifted.
struct ButtonStyle {
    Color top = hex(0x3b4a7a), bottom = hex(0x24305a), border = hex(0x9fb3ff);
    double radius = 8;
    double textSize = 20;
};
void drawButton(cairo_t*, int w, int h, const std::string& caption, bool pressed,
                const ButtonStyle& st = ButtonStyle());
// The button's two files: n0 drawn as it stands, n1 pressed.
void buttonPair(const Output&, const std::string& n0, const std::string& n1, int w, int h,
                const std::string& caption, const ButtonStyle& st = ButtonStyle());
void drawPanel(cairo_t*, double x, double y, double w, double h, double radius, double alpha = 0.85);

// Character map of digits (or given characters) in cells; with fillCell every glyph is stretched
// to fill its cell (st.size is then unused).
void drawCharMap(const Output&, const std::string& name, const std::string& chars, int cw, int ch,
                 const TextStyle& st, bool fillCell = false);

// The view draws into an RGB565 framebuffer, where a smooth gradient falls into visible rings.
// This spreads every opaque pixel's colour over the neighbouring 565 levels with an 8 x 8 ordered
// dither, so a picture drawn opaque and unscaled keeps its gradients; the result holds 565
// levels only, which the framebuffer then shows exactly. Translucent pixels stay as they are.
void ditherTo565(cairo_surface_t*);

double clamp01(double v);
double smooth(double a, double b, double x);  // smoothstep

}  // namespace ag
