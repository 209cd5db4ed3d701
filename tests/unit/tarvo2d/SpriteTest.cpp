// Texture nodes, sprites and their animations, and the label classes' refusals, without GL:
// textures here are descriptions only (GL name 0).
#include <gtest/gtest.h>

#include <functional>

#include "AtlasNode.h"
#include "Exception.h"
#include "Label.h"
#include "Paths.h"
#include "Sprite.h"
#include "TestSupport.h"
#include "TextureMgr.h"

namespace {

// The texture's pixel size is rounded up to a power of two, while the content size keeps the
// requested size; no GL texture exists behind it.
tv::RefPtr<Texture2D> fakeTexture(float w, float h, bool premultiplied) {
    TextureData d;
    d.format = TexturePixelFormatRGBA8888;
    d.pixelsWide = texturePowerOfTwo(static_cast<uint32_t>(w));
    d.pixelsHigh = texturePowerOfTwo(static_cast<uint32_t>(h));
    d.contentSize = tv::Size(w, h);
    d.premultipliedAlpha = premultiplied;
    return Texture2D::createWithName(0, d);
}

// These helpers compare a blend function with the straight-alpha constant and with the default
// constant.
bool isStraight(tvBlendFunc b) { return sameBlendFunc(b, kBlendFuncStraightAlpha); }
bool isDefault(tvBlendFunc b) { return sameBlendFunc(b, kBlendFuncDefault); }

// Returns the name of the tv::Exception that f throws, or an empty string when f returns normally;
// other exception types pass through.
std::string exceptionName(const std::function<void()>& f) {
    try {
        f();
    } catch (const tv::Exception& e) {
        return e.name();
    }
    return "";
}

}  // namespace

TEST(TextureNode, BlendAndOpacityFollowTheTexturesAlpha) {
    auto premultiplied = fakeTexture(10, 10, true);
    auto straight = fakeTexture(10, 10, false);

    auto s = Sprite::createWithTexture(premultiplied);
    EXPECT_TRUE(isDefault(s->blendFunc()));
    EXPECT_TRUE(s->doesOpacityModifyRGB());
    // With a premultiplied texture, opacity scales the colour, so opacity 128 turns white into
    // grey 128.
    s->setOpacity(128);
    EXPECT_EQ(s->color(), (tvColor3B{128, 128, 128}));
    s->setColor({10, 20, 30});  // a tint after the opacity replaces the grey
    EXPECT_EQ(s->color(), (tvColor3B{10, 20, 30}));
    s->setOpacity(200);  // and the opacity replaces the tint again
    EXPECT_EQ(s->color(), (tvColor3B{200, 200, 200}));

    auto t = Sprite::createWithTexture(straight);
    EXPECT_TRUE(isStraight(t->blendFunc()));
    EXPECT_FALSE(t->doesOpacityModifyRGB());
    t->setOpacity(128);
    // With straight alpha, opacity is kept apart and the colour stays white.
    EXPECT_EQ(t->color(), tvWHITE);
    EXPECT_EQ(t->opacity(), 128);

    // The same texture again keeps it alive and applies the rules again.
    t->setBlendFunc({GL_ONE, GL_ONE});
    Texture2D* raw = straight.get();
    // After this the sprite holds the only reference to the texture, so setting the same texture
    // again must not release it first.
    straight = nullptr;
    t->setTexture(raw);
    EXPECT_EQ(t->texture(), raw);
    EXPECT_EQ(raw->retainCount(), 1);
    // Setting the texture again reapplies the straight blend, which replaces the custom blend set
    // above.
    EXPECT_TRUE(isStraight(t->blendFunc()));

    // A premultiplied texture after a straight one leaves the straight blend.
    t->setTexture(premultiplied);
    EXPECT_TRUE(isStraight(t->blendFunc()));
    EXPECT_TRUE(t->doesOpacityModifyRGB());

    t->setTexture(nullptr);
    // Without a texture the content size drops to zero.
    EXPECT_EQ(t->contentSize(), tv::SizeZero);
}

TEST(Sprite, PlacedByItsCentre) {
    auto s = Sprite::createWithTexture(fakeTexture(100, 60, true));
    EXPECT_EQ(s->contentSize(), tv::Size(100, 60));
    // The transform anchor is half the content size, (100, 60) / 2 = (50, 30).
    EXPECT_EQ(s->transformAnchor(), tv::Point(50, 30));
    EXPECT_TRUE(s->relativeAnchorPoint());
}

TEST(Sprite, FramesAreTextures) {
    auto small = fakeTexture(10, 20, true), large = fakeTexture(30, 40, true), twin = fakeTexture(30, 40, true);
    auto s = Sprite::createWithTexture(small);

    auto first = Animation::createWithTextures("button", 0.1f, {small.get(), nullptr, large.get()});
    // The null entry is skipped, so only two frames are kept.
    EXPECT_EQ(first->frames().size(), 2u);
    auto second = Animation::create("button", 0.5f);
    second->addFrameWithTexture(large);
    second->addFrameWithTexture(small);
    s->addAnimation(first.get());
    s->addAnimation(second.get());
    // The second animation, with the same name, replaces the first.
    EXPECT_EQ(s->animationByName("button"), static_cast<TarvoAnimation*>(second.get()));
    EXPECT_EQ(s->animationByName("other"), nullptr);

    // Frame 0 of the second animation is the large texture, so the content size follows it.
    s->setDisplayFrame("button", 0);
    EXPECT_EQ(s->texture(), large.get());
    EXPECT_EQ(s->contentSize(), tv::Size(30, 40));
    s->setDisplayFrame("button", 1);
    EXPECT_EQ(s->contentSize(), tv::Size(10, 20));
    EXPECT_TRUE(s->isFrameDisplayed(small.get()));
    EXPECT_EQ(s->displayFrame().get(), static_cast<tv::Ref*>(small.get()));
    s->setDisplayFrame(large.get());
    EXPECT_FALSE(s->isFrameDisplayed(twin.get()));  // equal-looking is not the same

    // An unknown animation name is refused by an assertion from Sprite rather than by a range
    // exception.
    try {
        s->setDisplayFrame("missing", 0);
        ADD_FAILURE();
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.file(), "tarvo2d/Sprite");
    }
    // With two frames, indices 2 and -1 are both out of range, and the refused calls leave the
    // last frame that was set.
    EXPECT_EQ(exceptionName([&] { s->setDisplayFrame("button", 2); }), kRangeException);
    EXPECT_EQ(exceptionName([&] { s->setDisplayFrame("button", -1); }), kRangeException);
    EXPECT_EQ(s->texture(), large.get());
}

// Files the cache cannot load give a sprite without a texture and animations without a frame for
// them; the abstract and refused constructors raise their named exceptions.
TEST(Sprite, MissingFilesAndRefusedConstructors) {
    testing_support::TempDir dir;
    const std::string savedRoot = platform::resourceRoot();
    // Pointing the resource root at an empty temporary folder makes every file missing; the old
    // root is restored at the end.
    platform::setResourceRoot(dir.path());
    testing_support::LogCapture log;
    auto s = Sprite::create("missing.png");
    EXPECT_EQ(s->texture(), nullptr);
    EXPECT_EQ(s->contentSize(), tv::SizeZero);
    auto a = Animation::createWithImages("walk", 0.1f, {"missing.png", "gone.png"});
    EXPECT_TRUE(a->frames().empty());

    // Label cannot be made through the plain constructor, and AtlasNode leaves updateAtlasValues
    // for its subclasses.
    EXPECT_EQ(exceptionName([] { Label::node(); }), "LabelInit");
    auto node = AtlasNode::create("missing.png", 8, 8, 4);
    ASSERT_TRUE(node);
    EXPECT_EQ(exceptionName([&] { node->updateAtlasValues(); }), "AtlasNode:Abstract");
    // The shared texture manager is dropped before the old root comes back, so the next test
    // starts with an empty cache.
    TextureMgr::releaseShared();
    platform::setResourceRoot(savedRoot);
}
