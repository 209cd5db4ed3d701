// Text textures: a string drawn in a font (FreeType; family names resolved through fontconfig,
// which falls back to a font it has) into an 8-bit alpha buffer, top line first, word wrapped.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

#include "Log.h"
#include "Texture2D.h"

namespace {

// FreeType objects are not thread-safe; every use holds this lock.
std::mutex& fontLock() {
    // A function-local static, shared by measureText and prepareText.
    static std::mutex m;
    return m;
}

// Returns the font file fontconfig matches for a family, after the configuration's and the default
// substitutions. The result is empty if fontconfig cannot start, the pattern cannot be made or the
// match names no file. *index is written only when the match has a face index, so callers set it
// first.
std::string fontFileFor(const std::string& family, int* index) {
    static bool fcReady = FcInit() == FcTrue;
    if (!fcReady) return {};
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return {};
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* f = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &f) == FcResultMatch && f) file = reinterpret_cast<char*>(f);
        int i = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch) *index = i;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

// The face for a family name, resolved once and kept for the process.
FT_Face faceFor(const std::string& family) {
    // Both statics are used only under fontLock, which every caller holds.
    static FT_Library library = nullptr;
    static std::map<std::string, FT_Face> faces;
    if (!library && FT_Init_FreeType(&library) != 0) return nullptr;
    auto it = faces.find(family);
    if (it != faces.end()) return it->second;
    FT_Face face = nullptr;
    // Tries the family first, then sans-serif; a failed FT_New_Face resets face to null before the
    // next try.
    for (const std::string& candidate : {family, std::string("sans-serif")}) {
        int index = 0;
        std::string file = fontFileFor(candidate, &index);
        if (!file.empty() && FT_New_Face(library, file.c_str(), index, &face) == 0) break;
        face = nullptr;
    }
    // A family without a usable face is cached as null, so it is looked up and logged only once.
    faces[family] = face;
    if (!face) tv::log("Texture2D: no font for \"%s\"", family.c_str());
    return face;
}

// Reads the sequence length from the lead byte (0xxxxxxx, 110xxxxx, 1110xxxx, 11110xxx). A bad
// lead, a sequence cut short by the end, or a byte that is not 10xxxxxx yields U+FFFD and moves on
// one byte, so the next byte is read as a lead. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
std::vector<uint32_t> decodeUTF8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + static_cast<size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

// A font at one size, with cached advances (points).
class SizedFont {
public:
    // Sets the size on the shared cached face in 26.6 fixed point at 72 dpi, so one point is one
    // pixel (12 becomes 768). The face keeps whichever size was set last, so callers build and use
    // each SizedFont inside fontLock. Without a face, 10 gives an ascender of 10 and a line height
    // of 12.
    SizedFont(FT_Face face, float size) : face_(face) {
        if (face_) {
            FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(size * 64.0f)), 72, 72);
            ascender_ = std::ceil(static_cast<float>(face_->size->metrics.ascender) / 64.0f);
            lineHeight_ = std::ceil(static_cast<float>(face_->size->metrics.height) / 64.0f);
        } else {
            ascender_ = std::ceil(size);
            lineHeight_ = std::ceil(size * 1.2f);
        }
    }
    // Advance in pixels, loaded without rendering, once per code point per SizedFont; a glyph that
    // fails to load is cached as 0.
    float advance(uint32_t cp) {
        if (!face_) return 0;
        auto it = advances_.find(cp);
        if (it != advances_.end()) return it->second;
        float a = 0;
        if (FT_Load_Char(face_, cp, FT_LOAD_DEFAULT) == 0) a = static_cast<float>(face_->glyph->advance.x) / 64.0f;
        advances_[cp] = a;
        return a;
    }
    float ascender() const { return ascender_; }
    float lineHeight() const { return lineHeight_; }
    FT_Face face() const { return face_; }

private:
    FT_Face face_;
    float ascender_ = 0, lineHeight_ = 0;
    std::unordered_map<uint32_t, float> advances_;
};

// A half-open range into the decoded code points, with its width minus trailing spaces, which
// alignment uses.
struct Line {
    size_t begin, end;  // code points [begin, end)
    float width;
};

// Word-wrapped lines of the text within maxWidth, stopping once maxLines lines are made.
std::vector<Line> layoutLines(const std::vector<uint32_t>& cps, SizedFont& font, float maxWidth, size_t maxLines) {
    std::vector<Line> lines;
    auto widthOf = [&](size_t b, size_t e) {
        while (e > b && cps[e - 1] == ' ') --e;  // trailing spaces take no room
        float w = 0;
        for (size_t i = b; i < e; ++i) w += font.advance(cps[i]);
        return w;
    };
    size_t start = 0;
    // Each pass lays out one paragraph, up to the next '\n' or the end. The <= lets text ending in
    // '\n' give a final empty line: "a\n" gives [0,1) and [2,2).
    while (start <= cps.size() && lines.size() < maxLines) {
        size_t paragraphEnd = start;
        while (paragraphEnd < cps.size() && cps[paragraphEnd] != '\n') ++paragraphEnd;
        size_t s = start;
        // Runs at least once, so an empty paragraph still gives one empty line.
        do {
            size_t end = s, lastSpace = SIZE_MAX;
            float w = 0;
            bool overflow = false;
            while (end < paragraphEnd) {
                if (cps[end] == ' ') lastSpace = end;
                float a = font.advance(cps[end]);
                // A space never overflows, and the first code point of a line is always taken (end
                // > s), so every pass makes progress.
                if (cps[end] != ' ' && w + a > maxWidth && end > s) {
                    overflow = true;
                    break;
                }
                w += a;
                ++end;
            }
            if (!overflow) {
                lines.push_back({s, paragraphEnd, widthOf(s, paragraphEnd)});
                s = paragraphEnd;
                break;
            }
            // Breaks at the last space, leaving it out of the line. With advances of 10 and
            // maxWidth 50, "aaa bbb" reaches exactly 50 at the first b, and the second b
            // overflows, giving [0,3) of width 30. lastSpace > s keeps a paragraph's leading
            // spaces from making an empty line.
            if (lastSpace != SIZE_MAX && lastSpace > s) {
                lines.push_back({s, lastSpace, widthOf(s, lastSpace)});
                s = lastSpace;
            } else {
                lines.push_back({s, end, widthOf(s, end)});  // a word longer than the line
                s = end;
            }
            while (s < paragraphEnd && cps[s] == ' ') ++s;
        } while (s < paragraphEnd && lines.size() < maxLines);
        if (paragraphEnd >= cps.size()) break;
        start = paragraphEnd + 1;
    }
    return lines;
}

bool finiteNonNegative(float v) { return std::isfinite(v) && v >= 0; }

}  // namespace

// Measures without wrapping: one line height per line, width from the widest line's advances
// rounded up. Empty text gives width 0 and one line height. A bad font size gives 0 × 0.
tv::Size Texture2D::measureText(const std::string& text, const std::string& fontName, float fontSize) {
    if (!std::isfinite(fontSize) || fontSize <= 0 || fontSize > static_cast<float>(kMaxTextureSize)) {
        return tv::Size(0, 0);
    }
    std::lock_guard<std::mutex> lock(fontLock());
    SizedFont font(faceFor(fontName), fontSize);
    // One line per line break; the measuring stops as soon as the text outgrows any texture.
    const float limit = static_cast<float>(kMaxTextureSize) + 1;
    // A size past the limit is returned as is, which prepareText then rejects.
    float width = 0, line = 0, height = font.lineHeight();
    for (uint32_t cp : decodeUTF8(text)) {
        if (cp == '\n') {
            line = 0;
            height += font.lineHeight();
            if (height > limit) break;
            continue;
        }
        line += font.advance(cp);
        width = std::max(width, line);
        if (width > limit) break;
    }
    return tv::Size(std::ceil(width), height);
}

bool Texture2D::prepareText(const std::string& text, tv::Size dimensions, int32_t alignment,
                            const std::string& fontName, float fontSize, TextureData* out) {
    // Rejects kMaxTextureSize + 1 or more; a fraction below that passes, because the cast below
    // truncates it.
    if (!finiteNonNegative(dimensions.width) || !finiteNonNegative(dimensions.height) ||
        dimensions.width >= static_cast<float>(kMaxTextureSize) + 1 ||
        dimensions.height >= static_cast<float>(kMaxTextureSize) + 1) {
        tv::log("Texture2D: text box %gx%g is beyond the %u x %u texture limit", static_cast<double>(dimensions.width),
                static_cast<double>(dimensions.height), kMaxTextureSize, kMaxTextureSize);
        return false;
    }
    if (!std::isfinite(fontSize) || fontSize <= 0 || fontSize > static_cast<float>(kMaxTextureSize)) {
        tv::log("Texture2D: font size %g is beyond the texture limit", static_cast<double>(fontSize));
        return false;
    }
    // Truncated to whole pixels; the result is checked against the limit again.
    const uint32_t width = texturePowerOfTwo(static_cast<uint32_t>(dimensions.width));
    const uint32_t height = texturePowerOfTwo(static_cast<uint32_t>(dimensions.height));
    if (width > kMaxTextureSize || height > kMaxTextureSize) {
        tv::log("Texture2D: text box %gx%g is beyond the %u x %u texture limit", static_cast<double>(dimensions.width),
                static_cast<double>(dimensions.height), kMaxTextureSize, kMaxTextureSize);
        return false;
    }
    // Row-major with width bytes per row and row 0 at the top, all transparent at first; with no
    // face it is returned blank.
    std::vector<uint8_t> buffer(static_cast<size_t>(width) * height, 0);
    {
        std::lock_guard<std::mutex> lock(fontLock());
        SizedFont font(faceFor(fontName), fontSize);
        if (FT_Face face = font.face()) {
            std::vector<uint32_t> cps = decodeUTF8(text);
            // Only lines that start inside the box are laid out and drawn.
            size_t maxLines = static_cast<size_t>(std::ceil(dimensions.height / std::max(1.0f, font.lineHeight())));
            // The 0.01 lets a line that passes the box by less than that still fit.
            std::vector<Line> lines = layoutLines(cps, font, dimensions.width + 0.01f, maxLines);
            const int clipW = static_cast<int>(std::min<float>(dimensions.width, static_cast<float>(width)));
            const int clipH = static_cast<int>(std::min<float>(dimensions.height, static_cast<float>(height)));
            for (size_t li = 0; li < lines.size(); ++li) {
                const Line& line = lines[li];
                float pen = 0;
                // Any other alignment is left. With a box of 100 and a line of 60, the pen starts
                // at 20 centered or 40 right; a line wider than the box starts at a negative pen
                // and is clipped.
                if (alignment == TextAlignmentCenter) {
                    pen = (dimensions.width - line.width) / 2;
                } else if (alignment == TextAlignmentRight) {
                    pen = dimensions.width - line.width;
                }
                const int baseline = static_cast<int>(static_cast<float>(li) * font.lineHeight() + font.ascender());
                for (size_t i = line.begin; i < line.end; ++i) {
                    if (FT_Load_Char(face, cps[i], FT_LOAD_RENDER) != 0) continue;
                    const FT_GlyphSlot g = face->glyph;
                    const FT_Bitmap& bm = g->bitmap;
                    // Only gray bitmaps are drawn, but the pen still advances for other modes; a
                    // glyph that fails to load moves nothing.
                    if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                        const int x0 = static_cast<int>(std::lround(pen)) + g->bitmap_left;
                        const int y0 = baseline - g->bitmap_top;
                        for (int by = 0; by < static_cast<int>(bm.rows); ++by) {
                            const int y = y0 + by;
                            if (y < 0 || y >= clipH) continue;
                            const unsigned char* src = bm.buffer + static_cast<long>(by) * bm.pitch;
                            for (int bx = 0; bx < static_cast<int>(bm.width); ++bx) {
                                const int x = x0 + bx;
                                if (x < 0 || x >= clipW) continue;
                                uint8_t& d = buffer[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
                                // Source over destination, never past 255: 128 over 128 gives 128
                                // + 128 × 127 / 255 = 191.
                                d = static_cast<uint8_t>(src[bx] + d * (255 - src[bx]) / 255);
                            }
                        }
                    }
                    pen += static_cast<float>(g->advance.x) / 64.0f;
                }
            }
        }
    }
    out->format = TexturePixelFormatA8;
    out->pixelsWide = width;
    out->pixelsHigh = height;
    // contentSize keeps the requested box, while pixelsWide and pixelsHigh give the buffer's size.
    out->contentSize = dimensions;
    out->premultipliedAlpha = false;
    out->compressedFormat = 0;
    out->bpp = 0;
    out->firstLevel = 0;
    out->levels.clear();
    out->levels.push_back(std::move(buffer));
    return true;
}
