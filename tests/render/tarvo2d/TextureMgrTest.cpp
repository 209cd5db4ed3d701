// The texture cache over a temporary resource root, with a headless GL context.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "Exception.h"
#include "FileUtils.h"
#include "Image.h"
#include "Paths.h"
#include "RunLoop.h"
#include "TextureGLFixture.h"
#include "TextureMgr.h"
#include "../../unit/tarvo2d/TextureTestData.h"

namespace {

using RGBA = std::array<int, 4>;

// The target of asynchronous loads: records every call-back.
class Receiver : public tv::Ref {
public:
    void loaded(Texture2D* t) {
        textures.emplace_back(t);
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<tv::RefPtr<Texture2D>> textures;
    std::vector<std::thread::id> threads;
};

void writePicture(const std::string& path, uint32_t w, uint32_t h, std::array<uint8_t, 4> rgba) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) std::copy(rgba.begin(), rgba.end(), px.begin() + static_cast<long>(i));
    ASSERT_TRUE(platform::writePNG(path, static_cast<int>(w), static_cast<int>(h), px));
}

}  // namespace

class TextureMgrTest : public TextureGLTest {
protected:
    void SetUp() override {
        TextureGLTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        savedRoot_ = platform::resourceRoot();
        root_ = outer_.path() + "/res";
        std::filesystem::create_directories(root_ + "/ui");
        platform::setResourceRoot(root_);
        writePicture(root_ + "/red.png", 4, 4, {255, 0, 0, 255});
        writePicture(root_ + "/ui/green.png", 4, 4, {0, 255, 0, 255});
        writePicture(outer_.path() + "/outside.png", 4, 4, {0, 0, 255, 255});
    }
    void TearDown() override {
        TextureMgr::releaseShared();
        platform::RunLoop::main().runPosted();
        if (!savedRoot_.empty()) platform::setResourceRoot(savedRoot_);
        TextureGLTest::TearDown();
    }

    // Runs the main thread's posted work until the condition holds (or half a minute passes).
    bool pumpUntil(const std::function<bool()>& done) {
        return testing_support::pollUntil(
            [&] {
                if (done()) return true;
                platform::RunLoop::main().runPosted();
                return false;
            },
            std::chrono::seconds(30), std::chrono::milliseconds(1));
    }

    RGBA drawnColour(Texture2D* t) {
        clear();
        drawFilling(t);
        return pixelAt(32, 32);
    }

    testing_support::TempDir outer_;
    std::string root_, savedRoot_;
};

TEST_F(TextureMgrTest, SameKeySameTextureAndKeysAsGiven) {
    TextureMgr* cache = TextureMgr::sharedTextureMgr();
    tv::RefPtr<Texture2D> a = cache->addImage("red.png");
    ASSERT_TRUE(a);
    std::filesystem::remove(root_ + "/red.png");  // the second request loads nothing
    EXPECT_EQ(cache->addImage("red.png"), a);
    EXPECT_EQ(a->retainCount(), 2);  // the cache's and ours
    EXPECT_EQ(drawnColour(a), (RGBA{255, 0, 0, 255}));

    // A relative name and its full path are two keys, two textures.
    tv::RefPtr<Texture2D> g1 = cache->addImage("ui/green.png");
    tv::RefPtr<Texture2D> g2 = cache->addImage(root_ + "/ui/green.png");
    ASSERT_TRUE(g1 && g2);
    EXPECT_NE(g1, g2);
    EXPECT_EQ(cache->count(), 3u);
}

TEST_F(TextureMgrTest, FailedLoadsCacheNothingAndLaterLoadsWork) {
    TextureMgr* cache = TextureMgr::sharedTextureMgr();
    std::ofstream(root_ + "/broken.png") << "not a picture";
    std::filesystem::create_directory(root_ + "/folder.png");
    // A header claiming 65535 x 65535 (RGBA, valid CRCs), a few bytes of data, the end.
    const std::string giant = std::string("\x89PNG\r\n\x1a\n", 8) +
                              std::string("\0\0\0\x0dIHDR\0\0\xff\xff\0\0\xff\xff\x08\x06\0\0\0\xb6\x05\xd9\x50", 25) +
                              std::string("\0\0\0\x0bIDAT\x78\x9c\x63\x60\x40\x05\0\0\x10\0\x01\x39\xbd\x8f\x65", 23) +
                              std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    std::ofstream(root_ + "/giant.png", std::ios::binary) << giant;
    struct Case {
        const char* name;
        const char* logged;
    } cases[] = {
        {"missing.png", "Image is Null: \"missing.png\" is missing"},
        {"broken.png", "Image is Null: \"broken.png\" is not a PNG picture"},
        {"folder.png", "Image is Null: \"folder.png\" is not a regular file"},
        {"giant.png", "\"giant.png\" is 65535 x 65535, larger than the supported 1024 x 1024"},
        {"../outside.png", "resource root"},
        {"ui/../../outside.png", "resource root"},
        {nullptr, "resource root"},  // the outside file by its absolute path
    };
    std::string outside = outer_.path() + "/outside.png";
    for (const auto& c : cases) {
        std::string name = c.name ? c.name : outside;
        testing_support::LogCapture log;
        EXPECT_FALSE(cache->addImage(name)) << name;
        EXPECT_EQ(log.lines().size(), 1u) << name;
        EXPECT_TRUE(log.contains(c.logged)) << name;
        // The cache is still usable afterwards (nothing left locked).
        EXPECT_TRUE(cache->addImage("red.png")) << name;
    }
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_THROW(cache->addImage(""), tv::AssertionFailure);
    // Handed to a texture directly, the oversized picture still meets the texture's own check.
    tv::RefPtr<Image> image = Image::createWithContentsOfFile(root_ + "/giant.png");
    ASSERT_TRUE(image);
    EXPECT_THROW(Texture2D::create(image.get()), tv::AssertionFailure);
}

TEST_F(TextureMgrTest, RemovingTexturesKeepsThoseInUse) {
    TextureMgr* cache = TextureMgr::sharedTextureMgr();
    // What a sprite showing the texture would hold.
    tv::RefPtr<Texture2D> shown = cache->addImage("red.png");
    ASSERT_TRUE(cache->addImage("ui/green.png"));
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_EQ(cache->addImage("red.png"), shown);

    // The memory warning: the cache forgets everything, the shown texture keeps drawing, and a
    // new request loads the file again.
    cache->removeAllTextures();
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_EQ(shown->retainCount(), 1);
    EXPECT_TRUE(glIsTexture(shown->name()));
    EXPECT_EQ(drawnColour(shown), (RGBA{255, 0, 0, 255}));
    tv::RefPtr<Texture2D> fresh = cache->addImage("red.png");
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, shown);

    // removeTexture forgets every key of that texture.
    tv::RefPtr<Image> image = Image::createWithContentsOfFile(root_ + "/red.png");
    tv::RefPtr<Texture2D> byKey = cache->addCGImage(image.get(), "k1");
    EXPECT_EQ(cache->addCGImage(image.get(), "k1"), byKey);
    EXPECT_EQ(cache->addCGImage(image.get()), cache->addCGImage(image.get()));  // the address key
    cache->removeTexture(nullptr);
    EXPECT_EQ(cache->count(), 3u);
    cache->removeTexture(byKey);
    EXPECT_EQ(cache->count(), 2u);
}

// However the cache is emptied, the next load of a packed picture packs again the pictures it
// no longer holds; one still cached (shown by a sprite) keeps its one texture, and a picture of
// the pack that cannot be read is read, and reported, once a request.
TEST_F(TextureMgrTest, AnEmptiedPackPacksAgain) {
    // 6 x 6 with a clear top row: each joins a sheet.
    for (const char* name : {"p1.png", "p2.png", "p3.png"}) {
        std::vector<uint8_t> px(6 * 6 * 4, 0);
        for (size_t i = 6 * 4; i < px.size(); i += 4) px[i] = 255, px[i + 3] = 255;
        ASSERT_TRUE(platform::writePNG(root_ + "/" + name, 6, 6, px));
    }
    TextureMgr* cache = TextureMgr::sharedTextureMgr();
    cache->packTogether({"p1.png", "p2.png", "missing.png", "p3.png"});
    struct Case {
        const char* what;
        bool removeAll;
        bool firstShown;
    } cases[] = {
        {"removeAllTextures", true, false},
        {"removeUnusedTextures", false, false},
        {"removeUnusedTextures while the first is shown", false, true},
    };
    for (const auto& c : cases) {
        cache->removeAllTextures();
        tv::RefPtr<Texture2D> first = cache->addImage("p1.png");
        ASSERT_TRUE(first && first->sheet()) << c.what;
        if (!c.firstShown) first = nullptr;
        if (c.removeAll) {
            cache->removeAllTextures();
        } else {
            cache->removeUnusedTextures();
        }
        tv::RefPtr<Texture2D> second = cache->addImage("p2.png"), third = cache->addImage("p3.png");
        ASSERT_TRUE(second && third) << c.what;
        EXPECT_NE(second->sheet(), nullptr) << c.what << ": packed again";
        EXPECT_EQ(second->sheet(), third->sheet()) << c.what;
        if (first) {
            EXPECT_EQ(cache->addImage("p1.png"), first) << c.what;
            EXPECT_NE(first->sheet(), second->sheet()) << c.what;
        } else {
            EXPECT_EQ(cache->addImage("p1.png")->sheet(), second->sheet()) << c.what;
        }
        EXPECT_EQ(cache->count(), 3u) << c.what;
        EXPECT_EQ(drawnColour(second), (RGBA{255, 0, 0, 255})) << c.what;
    }
    testing_support::LogCapture log;
    EXPECT_FALSE(cache->addImage("missing.png"));
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(TextureMgrTest, PVRFilesAreKeptUnderTheirFullPath) {
    std::vector<uint8_t> file = texture_test::quadrantsPVRFile();
    {
        std::ofstream out(root_ + "/q.PVR", std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    TextureMgr* cache = TextureMgr::sharedTextureMgr();
    tv::RefPtr<Texture2D> t = cache->addImage("q.PVR");
    ASSERT_TRUE(t);
    EXPECT_EQ(cache->count(), 1u);
    EXPECT_EQ(cache->addPVRTCImage(root_ + "/q.PVR"), t);
    EXPECT_EQ(cache->addImage("q.PVR"), t);

    // Raw PVRTC: the first level of the same bytes after the header.
    {
        std::ofstream out(root_ + "/raw.pvrtc", std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data() + 52), 32);
    }
    tv::RefPtr<Texture2D> raw = cache->addPVRTCImage("raw.pvrtc", 4, true, 8);
    ASSERT_TRUE(raw);
    EXPECT_EQ(cache->addPVRTCImage("raw.pvrtc", 4, true, 8), raw);
    std::filesystem::copy_file(root_ + "/raw.pvrtc", root_ + "/short.pvrtc");
    testing_support::LogCapture log;
    EXPECT_FALSE(cache->addPVRTCImage("short.pvrtc", 4, true, 16));  // fewer bytes than a 16 x 16 level
    EXPECT_FALSE(cache->addPVRTCImage("nothing.pvrtc", 2, false, 8));
    EXPECT_EQ(log.lines().size(), 2u);
    try {
        cache->addPVRTCImage("raw.pvrtc", 3, true, 8);
        FAIL();
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.line(), 202);
        EXPECT_EQ(e.text(), "TextureMgr: bpp must be either 2 or 4");
    }
}

TEST_F(TextureMgrTest, OneInstanceAtATime) {
    TextureMgr* cache = TextureMgr::sharedTextureMgr();
    EXPECT_EQ(TextureMgr::sharedTextureMgr(), cache);
    EXPECT_EQ(TextureMgr::instanceIfExists(), cache);
    try {
        tv::make<TextureMgr>();
        FAIL() << "a second cache was made";
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.file(), "tarvo2d/TextureMgr");
        EXPECT_EQ(e.line(), 72);
        EXPECT_EQ(e.text(), "Attempted to allocate a second instance of a singleton.");
    }
    tv::RefPtr<Texture2D> kept = cache->addImage("red.png");
    TextureMgr::releaseShared();
    EXPECT_EQ(TextureMgr::instanceIfExists(), nullptr);
    TextureMgr::releaseShared();  // nothing left to release
    EXPECT_EQ(TextureMgr::sharedTextureMgr()->count(), 0u);
    EXPECT_EQ(drawnColour(kept), (RGBA{255, 0, 0, 255}));
}

TEST_F(TextureMgrTest, AsyncLoadsCallBackOnTheMainThread) {
    TextureMgr* cache = TextureMgr::sharedTextureMgr();
    tv::RefPtr<Receiver> r = tv::make<Receiver>();
    const auto mainThread = std::this_thread::get_id();

    // Cached: called back at once.
    tv::RefPtr<Texture2D> red = cache->addImage("red.png");
    cache->addImageAsync("red.png", r, TV_SEL(Receiver, loaded));
    ASSERT_EQ(r->textures.size(), 1u);
    EXPECT_EQ(r->textures[0], red);

    // Not cached: answered later, in order, on the main thread; a file that cannot be served
    // still calls back, with no texture.
    cache->addImageAsync("ui/green.png", r, TV_SEL(Receiver, loaded));
    cache->addImageAsync("missing.png", r, TV_SEL(Receiver, loaded));
    cache->addImageAsync("../outside.png", r, TV_SEL(Receiver, loaded));
    EXPECT_EQ(r->textures.size(), 1u);
    EXPECT_EQ(r->retainCount(), 4);  // each pending request keeps its target
    ASSERT_TRUE(pumpUntil([&] { return r->textures.size() == 4; }));
    for (auto id : r->threads) EXPECT_EQ(id, mainThread);
    ASSERT_TRUE(r->textures[1]);
    EXPECT_FALSE(r->textures[2]);
    EXPECT_FALSE(r->textures[3]);
    EXPECT_EQ(r->retainCount(), 1);
    EXPECT_EQ(cache->addImage("ui/green.png"), r->textures[1]);  // it was cached
    EXPECT_EQ(drawnColour(r->textures[1]), (RGBA{0, 255, 0, 255}));
}

TEST_F(TextureMgrTest, AsyncLoadWithoutASharedContextUploadsOnTheMainThread) {
    TextureMgr* cache = TextureMgr::sharedTextureMgr();
    tv::RefPtr<Receiver> r = tv::make<Receiver>();
    // No context current when asked: no loading context can share with it.
    platform::GLContext::setCurrentContext(nullptr);
    cache->addImageAsync("red.png", r, TV_SEL(Receiver, loaded));
    platform::GLContext::setCurrentContext(ctx_);
    ASSERT_TRUE(pumpUntil([&] { return r->textures.size() == 1; }));
    ASSERT_TRUE(r->textures[0]);
    EXPECT_EQ(drawnColour(r->textures[0]), (RGBA{255, 0, 0, 255}));
}

TEST_F(TextureMgrTest, PendingRequestsAreAnsweredWhenTheCacheGoes) {
    tv::RefPtr<Receiver> r = tv::make<Receiver>();
    for (int i = 0; i < 5; ++i) TextureMgr::sharedTextureMgr()->addImageAsync("red.png", r, TV_SEL(Receiver, loaded));
    TextureMgr::releaseShared();
    ASSERT_TRUE(pumpUntil([&] { return r->textures.size() == 5; }));
    EXPECT_EQ(r->retainCount(), 1);
    // A picture too big for a texture is left out with its name, as a direct load leaves it.
    writePicture(root_ + "/wide.png", 1025, 1, {1, 2, 3, 255});
    testing_support::LogCapture log;
    TextureMgr::sharedTextureMgr()->addImageAsync("wide.png", r, TV_SEL(Receiver, loaded));
    ASSERT_TRUE(pumpUntil([&] { return r->textures.size() == 6; }));
    EXPECT_FALSE(r->textures[5]);
    EXPECT_TRUE(log.contains("\"wide.png\" is 1025 x 1, larger than the supported 1024 x 1024")) << log.lines().size();
    EXPECT_EQ(r->retainCount(), 1);
}
