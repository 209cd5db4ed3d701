// Text textures without GL: sizes, wrapping, alignment and bounds; and resource paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FileUtils.h"
#include "Paths.h"
#include "TestSupport.h"
#include "Texture2D.h"

namespace {

// Rows and columns with ink in an A8 buffer, within the content box.
struct Ink {
    std::vector<bool> rows, cols;
    int firstCol() const {
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i]) return static_cast<int>(i);
        return -1;
    }
    int lastCol() const {
        for (size_t i = cols.size(); i-- > 0;)
            if (cols[i]) return static_cast<int>(i);
        return -1;
    }
    // Separate runs of inked rows: the lines of text.
    int lineCount() const {
        int n = 0;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] && (i == 0 || !rows[i - 1])) ++n;
        return n;
    }
};

Ink inkOf(const TextureData& d) {
    Ink ink{std::vector<bool>(d.pixelsHigh), std::vector<bool>(d.pixelsWide)};
    for (uint32_t y = 0; y < d.pixelsHigh; ++y) {
        for (uint32_t x = 0; x < d.pixelsWide; ++x) {
            if (d.levels[0][static_cast<size_t>(y) * d.pixelsWide + x] > 64) ink.rows[y] = ink.cols[x] = true;
        }
    }
    return ink;
}

}  // namespace

TEST(TextureText, BoxSizesAndWrapping) {
    TextureData d;
    ASSERT_TRUE(Texture2D::prepareText("Hi", tv::Size(100, 20), TextAlignmentLeft, "DejaVu Sans", 14, &d));
    EXPECT_EQ(d.format, TexturePixelFormatA8);
    EXPECT_EQ(d.pixelsWide, 128u);
    EXPECT_EQ(d.pixelsHigh, 32u);
    EXPECT_EQ(d.contentSize, tv::Size(100, 20));
    EXPECT_FALSE(d.premultipliedAlpha);
    Ink one = inkOf(d);
    EXPECT_EQ(one.lineCount(), 1);
    EXPECT_LT(one.firstCol(), 5);  // left aligned, drawn from the top rows
    EXPECT_TRUE(std::find(one.rows.begin(), one.rows.begin() + 20, true) != one.rows.begin() + 20);

    // Too long for the width: wraps at the spaces, one word to a line, nothing beyond the box.
    TextureData wrapped;
    ASSERT_TRUE(Texture2D::prepareText("alpha beta gamma", tv::Size(60, 100), TextAlignmentLeft, "DejaVu Sans", 14,
                                       &wrapped));
    Ink ink = inkOf(wrapped);
    EXPECT_EQ(ink.lineCount(), 3);
    EXPECT_LT(ink.lastCol(), 60);
    // One line per explicit line break when measured.
    tv::Size twoLines = Texture2D::measureText("ab\ncd", "DejaVu Sans", 14);
    tv::Size oneLine = Texture2D::measureText("ab", "DejaVu Sans", 14);
    EXPECT_EQ(twoLines.height, 2 * oneLine.height);
    EXPECT_EQ(twoLines.width, oneLine.width);
}

TEST(TextureText, AlignmentAndFontFallback) {
    auto inkFor = [](int32_t alignment, const char* font) {
        TextureData d;
        EXPECT_TRUE(Texture2D::prepareText("HH", tv::Size(120, 30), alignment, font, 16, &d));
        return inkOf(d);
    };
    Ink left = inkFor(TextAlignmentLeft, "DejaVu Sans"), centre = inkFor(TextAlignmentCenter, "DejaVu Sans"),
        right = inkFor(TextAlignmentRight, "DejaVu Sans");
    EXPECT_LT(left.firstCol(), 10);
    EXPECT_GT(centre.firstCol(), 40);
    EXPECT_LT(centre.lastCol(), 80);
    EXPECT_NEAR(centre.firstCol() + centre.lastCol(), 120, 4);
    EXPECT_GT(right.firstCol(), 85);
    EXPECT_LT(right.lastCol(), 120);
    // A family this machine lacks still draws, in the font the system falls back to.
    EXPECT_EQ(inkFor(TextAlignmentLeft, "Marker Felt").lineCount(), 1);
}

TEST(TextureText, BoundedLikeImages) {
    struct Case {
        const char* what;
        tv::Size box;
        float fontSize;
    } cases[] = {
        {"box wider than any texture", {1025, 20}, 12},
        {"negative box", {-5, 20}, 12},
        {"huge font", {100, 20}, 1e9f},
        {"zero font", {100, 20}, 0},
    };
    for (const auto& c : cases) {
        testing_support::LogCapture log;
        TextureData d;
        EXPECT_FALSE(Texture2D::prepareText("x", c.box, TextAlignmentLeft, "DejaVu Sans", c.fontSize, &d)) << c.what;
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
    }
    // A huge string measured to fit: the measuring stops early and the texture is refused.
    std::string huge(4u << 20, 'W');
    tv::Size s = Texture2D::measureText(huge, "DejaVu Sans", 12);
    EXPECT_GT(s.width, 1024);
    EXPECT_LT(s.width, 1100);
    TextureData d;
    EXPECT_FALSE(Texture2D::prepareText(huge, s, TextAlignmentCenter, "DejaVu Sans", 12, &d));
    // A huge string in a small box: only what fits is laid out.
    ASSERT_TRUE(Texture2D::prepareText(std::string(1u << 20, 'a') + " b", tv::Size(64, 16), TextAlignmentLeft,
                                       "DejaVu Sans", 12, &d));
    EXPECT_EQ(d.pixelsWide, 64u);
}

TEST(FileUtils, ResolvesInsideTheResourceRootOnly) {
    testing_support::TempDir dir;
    std::string saved = platform::resourceRoot();
    platform::setResourceRoot(dir.path());
    std::filesystem::create_directories(dir.path() + "/ui");
    std::ofstream(dir.path() + "/ui/button.png") << "x";
    std::ofstream(dir.path() + "/top.png") << "x";
    struct Case {
        std::string in, out;
        bool logs;
    } cases[] = {
        {"top.png", dir.path() + "/top.png", false},
        {"ui/button.png", dir.path() + "/ui/button.png", false},
        {"missing.png", "missing.png", false},  // unchanged when not there
        {dir.path() + "/top.png", dir.path() + "/top.png", false},
        {"../escape.png", "", true},
        {"ui/../../escape.png", "", true},
        {"/etc/passwd", "", true},
    };
    for (const auto& c : cases) {
        testing_support::LogCapture log;
        EXPECT_EQ(FileUtils::fullPathFromRelativePath(c.in), c.out) << c.in;
        EXPECT_EQ(log.lines().size(), c.logs ? 1u : 0u) << c.in;
        // The one-look-up form gives the same full path and the file openablePath gives.
        std::string openable = "stale";
        EXPECT_EQ(FileUtils::fullPathFromRelativePath(c.in, &openable), c.out) << c.in;
        EXPECT_EQ(openable, FileUtils::openablePath(c.in)) << c.in;
    }
    EXPECT_EQ(FileUtils::openablePath("missing.png"), dir.path() + "/missing.png");
    EXPECT_EQ(FileUtils::openablePath("/etc/passwd"), "");
    platform::setResourceRoot(saved);
}

// Symbolic links are judged by where they really lead: out of the root is refused, inside it works,
// and a root that is itself reached through a link is judged by its real place.
TEST(FileUtils, SymbolicLinksMustStayInsideTheResourceRoot) {
    namespace fs = std::filesystem;
    testing_support::TempDir dir;
    const std::string res = dir.path() + "/res";
    fs::create_directories(res + "/ui");
    fs::create_directories(dir.path() + "/elsewhere");
    std::ofstream(res + "/ui/button.png") << "x";
    std::ofstream(dir.path() + "/outside.png") << "secret";
    fs::create_symlink("../outside.png", res + "/link.png");
    fs::create_symlink(dir.path() + "/outside.png", res + "/absolute-link.png");
    fs::create_symlink("../elsewhere", res + "/outdir");
    fs::create_symlink("ui/button.png", res + "/inner.png");
    fs::create_symlink("ui", res + "/skins");
    fs::create_symlink("res", dir.path() + "/res-link");
    const std::string saved = platform::resourceRoot();
    struct Case {
        std::string in, out;  // out "" = refused
    } cases[] = {
        {"link.png", ""},
        {"absolute-link.png", ""},
        {"outdir/missing.png", ""},  // a folder link that leaves the root, even for a missing file
        {"inner.png", res + "/inner.png"},
        {"skins/button.png", res + "/skins/button.png"},
        {"skins/missing.png", "skins/missing.png"},
    };
    for (const std::string& root : {res, dir.path() + "/res-link"}) {
        platform::setResourceRoot(root);
        for (const auto& c : cases) {
            SCOPED_TRACE(root + " " + c.in);
            std::string out = c.out;
            if (out.rfind(res, 0) == 0) out = root + out.substr(res.size());
            testing_support::LogCapture log;
            EXPECT_EQ(FileUtils::fullPathFromRelativePath(c.in), out);
            EXPECT_EQ(log.lines().size(), c.out.empty() ? 1u : 0u);
            EXPECT_EQ(FileUtils::openablePath(c.in).empty(), c.out.empty());
        }
    }
    platform::setResourceRoot(saved);
}
