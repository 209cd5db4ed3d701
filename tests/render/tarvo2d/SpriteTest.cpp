// Sprites drawn headlessly: where a sprite lands, how opacity and tint blend for premultiplied
// and straight-alpha textures, and that every draw leaves the GL state as it found it.
#include <cstdlib>
#include <utility>

#include "GLCache.h"
#include "Image.h"
#include "Layer.h"
#include "Paths.h"
#include "Sprite.h"
#include "SpriteRenderFixture.h"
#include "TextureMgr.h"
#include "TextureNode.h"

using namespace sprite_render;

namespace {
class SpriteRender : public SpriteRenderTest {
protected:
    // a.png and b.png: 16 x 16 colour ramps, told apart by their blue, inside a clear border so
    // that both join a sheet. Magnified, another picture or other sampling shows on most pixels.
    void writeRamps() {
        for (auto [name, blue] : {std::pair{"a.png", 40}, {"b.png", 220}}) {
            writeImage(name, 16, 16, [blue = static_cast<uint8_t>(blue)](int x, int y) {
                if (x == 0 || y == 0 || x == 15 || y == 15) return std::array<uint8_t, 4>{0, 0, 0, 0};
                return std::array<uint8_t, 4>{static_cast<uint8_t>(x * 16), static_cast<uint8_t>(y * 16), blue, 255};
            });
        }
    }
};
}  // namespace

TEST_F(SpriteRender, SpriteCoversExactlyItsRectangle) {
    writeSolid("box.png", 100, 60, {255, 0, 0, 255});
    auto s = Sprite::create("box.png");
    s->setPosition({160, 240});
    scene->addChild(s);
    frame();
    // x 110 to 210, y 210 to 270: one pixel inside every edge is red, one outside is not.
    for (int x : {111, 160, 208}) {
        for (int y : {211, 240, 268}) EXPECT_TRUE(near(at(x, y), kRed)) << x << ", " << y << " " << at(x, y);
    }
    for (auto [x, y] : {std::pair{108, 240}, {211, 240}, {160, 208}, {160, 271}}) {
        EXPECT_TRUE(near(at(x, y), kBlack)) << x << ", " << y << " " << at(x, y);
    }
    EXPECT_TRUE(stateAfterDraws().isEngineDefault()) << stateAfterDraws();
}

// Over a blue backdrop: a premultiplied texture fades by scaling its colour with the blend
// (ONE, ONE_MINUS_SRC_ALPHA); a straight-alpha one blends (SRC_ALPHA, ONE_MINUS_SRC_ALPHA); a
// half-transparent premultiplied texel would come out half as red under the wrong blend.
TEST_F(SpriteRender, OpacityAndTintBlendByTheTexturesAlpha) {
    writeSolid("backdrop.png", 64, 64, {0, 0, 255, 255});
    writeSolid("red.png", 32, 32, {255, 0, 0, 255});
    writeSolid("halfred.png", 32, 32, {255, 0, 0, 128});
    writeSolid("white.png", 32, 32, {255, 255, 255, 255});
    // An image without alpha gives a texture whose alpha is not premultiplied.
    auto opaque = [](std::array<uint8_t, 4> c) {
        std::vector<uint8_t> px(32 * 32 * 4);
        for (size_t i = 0; i < px.size(); i += 4) std::copy(c.begin(), c.end(), px.begin() + static_cast<ptrdiff_t>(i));
        return Image::createWithPixels(32, 32, 8, kImageAlphaNoneSkipLast, ImageColorSpace::RGB, std::move(px));
    };
    auto opaqueRed = opaque({255, 0, 0, 255});
    auto opaqueWhite = opaque({255, 255, 255, 255});

    struct Case {
        const char* what;
        std::function<tv::RefPtr<Sprite>()> make;
        uint8_t opacity;
        tvColor3B tint;
        bool premultiplied;
        RGB expected;
    } cases[] = {
        {"premultiplied, opacity 128", [] { return Sprite::create("red.png"); }, 128, tvWHITE, true, {128, 0, 128}},
        {"premultiplied half-alpha texel", [] { return Sprite::create("halfred.png"); }, 255, tvWHITE, true,
         {128, 0, 128}},
        {"premultiplied half-alpha texel, opacity 128", [] { return Sprite::create("halfred.png"); }, 128, tvWHITE,
         true, {64, 0, 191}},
        {"premultiplied, tinted green", [] { return Sprite::create("white.png"); }, 255, {0, 255, 0}, true,
         {0, 255, 0}},
        {"straight alpha, opacity 128", [&] { return Sprite::createWithCGImage(opaqueRed); }, 128, tvWHITE, false,
         {128, 0, 128}},
        {"straight alpha, tinted red, opacity 128", [&] { return Sprite::createWithCGImage(opaqueWhite); }, 128,
         {255, 0, 0}, false, {128, 0, 128}},
    };
    auto backdrop = Sprite::create("backdrop.png");
    backdrop->setPosition({100, 100});
    scene->addChild(backdrop, 0);
    for (const auto& c : cases) {
        auto s = c.make();
        s->setPosition({100, 100});
        s->setOpacity(c.opacity);
        if (!(c.tint == tvWHITE)) s->setColor(c.tint);
        EXPECT_EQ(s->doesOpacityModifyRGB(), c.premultiplied) << c.what;
        EXPECT_EQ(sameBlendFunc(s->blendFunc(), kBlendFuncDefault), c.premultiplied) << c.what;
        scene->addChild(s, 1);
        frame();
        EXPECT_TRUE(near(at(100, 100), c.expected)) << c.what << ": " << at(100, 100);
        EXPECT_TRUE(near(at(100 + 20, 100), kBlue)) << c.what << ": the backdrop beside it";
        EXPECT_TRUE(stateAfterDraws().isEngineDefault()) << c.what << ": " << stateAfterDraws();
        scene->removeChild(s, true);
    }
}

TEST_F(SpriteRender, FramesOfDifferentSizes) {
    writeSolid("small.png", 10, 10, {255, 0, 0, 255});
    writeSolid("wide.png", 40, 10, {0, 255, 0, 255});
    auto s = Sprite::create("small.png");
    s->addAnimation(Animation::createWithImages("grow", 0.1f, {"small.png", "wide.png"}).get());
    s->setPosition({100, 100});
    scene->addChild(s);
    s->setDisplayFrame("grow", 1);
    EXPECT_EQ(s->contentSize(), tv::Size(40, 10));
    frame();
    EXPECT_TRUE(near(at(82, 100), kGreen)) << at(82, 100);
    EXPECT_TRUE(near(at(117, 100), kGreen)) << at(117, 100);
    EXPECT_TRUE(near(at(122, 100), kBlack)) << at(122, 100);
}

namespace {
// Draws GL itself: through the Director's switches, or behind the GL state cache's back.
class DirectNode : public TarvoNode {
public:
    DirectNode(std::function<void()> body, bool claimsCached) : body_(std::move(body)), claimsCached_(claimsCached) {}
    void draw() override { body_(); }
    bool drawsThroughGLCache() const override { return claimsCached_; }

private:
    std::function<void()> body_;
    bool claimsCached_;
};

// A node the size of the texture, anchored at its centre as a sprite is, that draws the whole
// texture itself through GL's own matrices: what a sprite drew before its corners were placed on
// the CPU.
tv::RefPtr<TarvoNode> drawnThroughGL(Texture2D* texture, tvBlendFunc blend) {
    auto n = tv::make<DirectNode>(
        [texture, blend] {
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnable(GL_TEXTURE_2D);
            glBlendFunc(blend.src, blend.dst);
            texture->drawAtPoint(tv::PointZero);
            glBlendFunc(kBlendFuncDefault.src, kBlendFuncDefault.dst);
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
        },
        false);
    n->setContentSize(texture->contentSize());
    n->setAnchorPoint({0.5f, 0.5f});
    return n;
}
}  // namespace

// In checked mode every draw is followed by a read-back of GL compared with the cache's record.
// A white sprite drawn right after each case must come out white (a colour left over from a
// colour array would tint it), and only a real bypass is reported.
TEST_F(SpriteRender, CodeDrawingBesideTheGLStateCacheKeepsItsRecordTrue) {
    writeSolid("white.png", 16, 16, {255, 255, 255, 255});
    struct Case {
        const char* what;
        std::function<tv::RefPtr<TarvoNode>()> make;
        bool bypass;
    };
    const Case cases[] = {
        {"a colour layer (a colour array)",
         [] { return tv::RefPtr<TarvoNode>(ColorLayer::layerWithColor({255, 0, 0, 255}, 10, 10)); }, false},
        {"a node switching GL_TEXTURE_2D on through the Director",
         [this] { return tv::RefPtr<TarvoNode>(tv::make<DirectNode>([this] { director->setTexture2D(true); }, false)); },
         false},
        {"a node claiming the cache but enabling GL_TEXTURE_2D itself",
         [] { return tv::RefPtr<TarvoNode>(tv::make<DirectNode>([] { glEnable(GL_TEXTURE_2D); }, true)); }, true},
    };
    for (const auto& c : cases) {
        auto before = c.make();
        auto white = Sprite::create("white.png");
        white->setPosition({100, 100});
        scene->addChild(before, 1);
        scene->addChild(white, 2);
        frame();
        const auto found = tv::glcache::takeMismatches();
        EXPECT_EQ(found.size(), c.bypass ? 1u : 0u) << c.what << (found.empty() ? "" : ": " + found[0]);
        EXPECT_TRUE(near(at(100, 100), {255, 255, 255})) << c.what << ": " << at(100, 100);
        EXPECT_TRUE(stateAfterDraws().isEngineDefault()) << c.what << ": " << stateAfterDraws();
        scene->removeChild(before, true);
        scene->removeChild(white, true);
    }
}

// Sprites of one texture are drawn together; whatever draws between them (a colour layer, direct
// GL, a sprite of another texture) must still land between them. Each case stacks two red
// sprites and a green node between them: the green shows over the bottom sprite at (130, 100),
// the top sprite over the green at (100, 100). The top sprite is turned and
// scaled, so its corners are placed off the axes.
TEST_F(SpriteRender, DrawOrderHoldsAcrossWhatBreaksABatch) {
    writeSolid("red.png", 40, 40, {255, 0, 0, 255});
    writeSolid("green.png", 40, 40, {0, 255, 0, 255});
    auto greenQuad = [] {
        const GLfloat v[] = {90, 90, 150, 90, 90, 110, 150, 110};
        glEnableClientState(GL_VERTEX_ARRAY);
        glColor4ub(0, 255, 0, 255);
        glVertexPointer(2, GL_FLOAT, 0, v);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glColor4ub(255, 255, 255, 255);
        glDisableClientState(GL_VERTEX_ARRAY);
    };
    struct Case {
        const char* what;
        std::function<tv::RefPtr<TarvoNode>()> middle;
    };
    const Case cases[] = {
        {"a colour layer",
         [] {
             auto l = ColorLayer::layerWithColor({0, 255, 0, 255}, 60, 20);
             l->setPosition({90, 90});
             return tv::RefPtr<TarvoNode>(l);
         }},
        {"direct GL", [&] { return tv::RefPtr<TarvoNode>(tv::make<DirectNode>(greenQuad, false)); }},
        {"a sprite of another texture",
         [] {
             auto s = Sprite::create("green.png");
             s->setScaleX(1.5f);
             s->setScaleY(0.5f);
             s->setPosition({120, 100});
             return tv::RefPtr<TarvoNode>(s);
         }},
    };
    for (const auto& c : cases) {
        auto bottom = Sprite::create("red.png");
        bottom->setPosition({140, 100});
        auto middle = c.middle();
        auto top = Sprite::create("red.png");
        top->setPosition({100, 100});
        top->setRotation(45);
        top->setScale(0.5f);
        scene->addChild(bottom, 1);
        scene->addChild(middle, 2);
        scene->addChild(top, 3);
        frame();
        EXPECT_TRUE(near(at(100, 100), kRed)) << c.what << ": " << at(100, 100);
        EXPECT_TRUE(near(at(130, 100), kGreen)) << c.what << ": " << at(130, 100);
        // The turned square's corner reaches 14 points up; its bounding box's corner is empty.
        EXPECT_TRUE(near(at(100, 112), kRed)) << c.what << ": " << at(100, 112);
        EXPECT_TRUE(near(at(111, 111), kBlack)) << c.what << ": " << at(111, 111);
        EXPECT_TRUE(stateAfterDraws().isEngineDefault()) << c.what << ": " << stateAfterDraws();
        for (TarvoNode* n : {static_cast<TarvoNode*>(bottom.get()), middle.get(), static_cast<TarvoNode*>(top.get())}) {
            scene->removeChild(n, true);
        }
    }
}

// Batched sprites have their corners placed on the CPU; they must land on exactly the pixels,
// with exactly the texels, that GL's own transform of the same quad gives. Each case is drawn
// once as sprites and once as nodes drawing the texture themselves through GL's matrices, and
// the two pictures must be equal byte for byte. Odd sizes, half-point positions, turns and
// scales put edges and texel boundaries where a rounding difference would show.
TEST_F(SpriteRender, BatchedSpritesLandOnThePixelsOfGLsOwnTransform) {
    writeImage("ramp.png", 37, 23, [](int x, int y) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11),
                                      static_cast<uint8_t>((x * y) & 0xff), static_cast<uint8_t>(128 + x)};
    });
    struct Case {
        tv::Point position;
        float rotation, scaleX, scaleY;
    };
    // Many placements from a fixed sequence: quarter points, any turn, scales either way.
    std::vector<Case> cases;
    uint32_t r = 12345;
    auto next = [&r](int n) {
        r = r * 1664525u + 1013904223u;
        return static_cast<int>((r >> 8) % static_cast<uint32_t>(n));
    };
    for (int i = 0; i < 1000; ++i) {
        cases.push_back({{static_cast<float>(next(1280)) / 4, static_cast<float>(next(1920)) / 4},
                         static_cast<float>(next(720)) / 2 - 180, static_cast<float>(next(40) - 20) / 8,
                         static_cast<float>(next(40) - 20) / 8});
    }
    auto place = [](TarvoNode* n, const Case& c) {
        n->setPosition(c.position);
        n->setRotation(c.rotation);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
    };
    // A parent with its own transform, so the corners go through a stack of matrices.
    auto parent = TarvoNode::node();
    parent->setPosition({3.5f, -2.25f});
    parent->setRotation(2);
    scene->addChild(parent);
    for (const auto& c : cases) {
        auto s = Sprite::create("ramp.png");
        place(s.get(), c);
        parent->addChild(s);
    }
    frame();
    const std::vector<uint8_t> batched = picture();

    parent->removeAllChildrenWithCleanup(true);
    Texture2D* texture = TextureMgr::sharedTextureMgr()->addImage("ramp.png");
    ASSERT_NE(texture, nullptr);
    const tvBlendFunc blend = Sprite::create("ramp.png")->blendFunc();
    for (const auto& c : cases) {
        auto n = drawnThroughGL(texture, blend);
        place(n.get(), c);
        parent->addChild(n);
    }
    frame();
    const std::vector<uint8_t>& direct = picture();
    ASSERT_EQ(batched.size(), direct.size());
    size_t differ = 0;
    for (size_t i = 0; i < direct.size(); ++i) differ += batched[i] != direct[i];
    EXPECT_EQ(differ, 0u) << "bytes that differ between the batched and GL-transformed pictures";
}

// Pictures packed into one sheet and drawn as the quad of their visible texels look as they do
// drawn whole from textures of their own: no channel off by more than one step of the 5-6-5
// view, and only a few pixels off at all. A picture whose top row is not clear stays on its
// own; a missing one leaves the rest packed; emptying the cache packs them again.
TEST_F(SpriteRender, PackedAndTrimmedPicturesDrawAsTheirOwnTexturesDo) {
    auto block = [this](const char* name, int w, int h, int x0, int y0, int x1, int y1) {
        writeImage(name, w, h, [=](int x, int y) {
            if (x < x0 || x >= x1 || y < y0 || y >= y1) return std::array<uint8_t, 4>{0, 0, 0, 0};
            return std::array<uint8_t, 4>{static_cast<uint8_t>(x * 9), static_cast<uint8_t>(y * 5), 180,
                                          static_cast<uint8_t>(x == x0 ? 90 : 255)};
        });
    };
    block("a.png", 40, 50, 6, 8, 30, 26);
    block("b.png", 30, 20, 3, 2, 18, 12);
    block("c.png", 16, 16, 0, 0, 16, 16);
    TextureMgr* cache = TextureMgr::sharedTextureMgr();
    cache->packTogether({"a.png", "missing.png", "b.png", "c.png"});
    const char* files[] = {"a.png", "b.png", "c.png"};
    auto a = Sprite::create("a.png"), b = Sprite::create("b.png"), c = Sprite::create("c.png");
    ASSERT_TRUE(a->texture() && b->texture() && c->texture());
    ASSERT_NE(a->texture()->sheet(), nullptr);
    EXPECT_EQ(a->texture()->sheet(), b->texture()->sheet());
    EXPECT_EQ(a->texture()->name(), b->texture()->name());
    EXPECT_EQ(c->texture()->sheet(), nullptr) << "its top row is not clear";

    struct Place {
        int file;
        tv::Point at;
        float rotation, scale;
    };
    const Place places[] = {{0, {60, 80}, 0, 1},     {1, {150, 90.5f}, 0, 2},   {0, {240, 100}, 30, 1.5f},
                            {2, {60, 220}, 0, 1},    {1, {160, 240}, -45, 1},   {0, {250.5f, 260}, 0, 0.7f},
                            {1, {80, 380}, 90, 3.1f}, {0, {200, 400}, 170, 2.2f}};
    auto place = [](TarvoNode* n, const Place& p) {
        n->setPosition(p.at);
        n->setRotation(p.rotation);
        n->setScale(p.scale);
    };
    std::vector<tv::RefPtr<Sprite>> sprites;
    for (const Place& p : places) {
        sprites.push_back(Sprite::create(files[p.file]));
        place(sprites.back().get(), p);
        scene->addChild(sprites.back());
    }
    frame();
    const std::vector<uint8_t> packed = picture();
    for (auto& s : sprites) scene->removeChild(s.get(), true);

    std::vector<tv::RefPtr<Texture2D>> own;
    for (const char* f : files) {
        own.push_back(Texture2D::create(Image::createWithContentsOfFile(platform::resourceRoot() + "/" + f).get()));
        ASSERT_TRUE(own.back());
    }
    for (const Place& p : places) {
        auto n = drawnThroughGL(own[static_cast<size_t>(p.file)].get(), kBlendFuncDefault);
        place(n.get(), p);
        scene->addChild(n);
    }
    frame();
    const std::vector<uint8_t>& whole = picture();
    ASSERT_EQ(packed.size(), whole.size());
    int differ = 0, beyondAStep = 0;
    for (size_t i = 0; i < whole.size(); i += 4) {
        bool off = false;
        for (size_t ch = 0; ch < 3; ++ch) {
            const int d = std::abs(packed[i + ch] - whole[i + ch]);
            off |= d != 0;
            beyondAStep += d > (ch == 1 ? 5 : 9);
        }
        differ += off;
    }
    EXPECT_EQ(beyondAStep, 0);
    EXPECT_LT(differ, 40) << "pixels that differ at all";

    cache->removeAllTextures();
    tv::RefPtr<Texture2D> again = cache->addImage("b.png");
    ASSERT_TRUE(again);
    EXPECT_NE(again->sheet(), nullptr) << "packed again after the cache was emptied";
}

// Sampling is set per picture: a packed picture set to nearest draws as a texture of its own
// set so, and its sheet-mate, magnified where linear and nearest sampling differ most, keeps
// every pixel. The sprite and the cache keep the one texture object throughout.
TEST_F(SpriteRender, SamplingOfAPackedPictureLeavesItsSheetMatesAlone) {
    writeRamps();
    TextureMgr* cache = TextureMgr::sharedTextureMgr();
    cache->packTogether({"a.png", "b.png"});
    auto a = Sprite::create("a.png"), b = Sprite::create("b.png");
    ASSERT_TRUE(a->texture() && b->texture());
    ASSERT_NE(a->texture()->sheet(), nullptr);
    ASSERT_EQ(a->texture()->sheet(), b->texture()->sheet());
    Texture2D* const aTexture = a->texture();
    // Side by side, 128 x 128 points each: a on the left half, b on the right.
    a->setPosition({80, 240});
    b->setPosition({240, 240});
    for (Sprite* s : {a.get(), b.get()}) {
        s->setScale(8);
        scene->addChild(s);
    }
    frame();
    const std::vector<uint8_t> before = picture();
    auto differ = [this](const std::vector<uint8_t>& other, bool leftHalf) {
        int n = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = leftHalf ? 0 : 160; x < (leftHalf ? 160 : 320); ++x) {
                const auto i = static_cast<ptrdiff_t>((y * 320 + x) * 4);
                n += !std::equal(other.begin() + i, other.begin() + i + 3, picture().begin() + i);
            }
        }
        return n;
    };

    aTexture->setAliasTexParameters();
    frame();
    EXPECT_EQ(differ(before, false), 0) << "pixels of b that changed";
    EXPECT_GT(differ(before, true), 1000) << "pixels of a that changed";
    EXPECT_EQ(a->texture(), aTexture);
    EXPECT_EQ(cache->addImage("a.png").get(), aTexture);
    const std::vector<uint8_t> aliased = picture();

    // What a texture of its own, set to nearest, draws in the same place.
    tv::RefPtr<Texture2D> own =
        Texture2D::create(Image::createWithContentsOfFile(platform::resourceRoot() + "/a.png").get());
    ASSERT_TRUE(own);
    own->setAliasTexParameters();
    a->setTexture(own.get());
    frame();
    EXPECT_EQ(differ(aliased, true), 0) << "pixels of the aliased packed picture unlike its own texture's";

    // Back to linear: b is still as it was.
    a->setTexture(aTexture);
    aTexture->setAntiAliasTexParameters();
    frame();
    EXPECT_EQ(differ(before, false), 0) << "pixels of b that changed";

    // Sampling set on the sheet holds for b, which still samples so once it leaves the sheet.
    Texture2D* const bTexture = b->texture();
    ASSERT_NE(bTexture->sheet(), nullptr);
    bTexture->sheet()->setAliasTexParameters();
    frame();
    EXPECT_GT(differ(before, false), 1000) << "pixels of b that changed with its sheet's sampling";
    const std::vector<uint8_t> sheetAliased = picture();
    ASSERT_TRUE(bTexture->leaveSheet());
    EXPECT_EQ(bTexture->sheet(), nullptr);
    frame();
    EXPECT_EQ(differ(sheetAliased, false), 0) << "pixels of b that changed when it left its sheet";
}

namespace {
// A texture node that, when it is next drawn, first acts on what the walk drew before it, whose
// quads the batch still holds.
class ActsWhenDrawn : public TextureNode {
public:
    std::function<void()> act;
    void draw() override {
        if (act) std::exchange(act, nullptr)();
        TextureNode::draw();
    }
};
}  // namespace

// What a walk has drawn stays drawn when, later in the same walk, its texture is let go or its
// sampling changes: a sprite at z 1, magnified, and at z 2 a texture node that acts on it. The
// frame must be the frame drawn without the act.
TEST_F(SpriteRender, WhatAWalkDrewStaysAsDrawnWhenItsTextureGoesLaterInTheWalk) {
    writeRamps();
    writeSolid("other.png", 16, 16, {0, 255, 0, 255});
    TextureMgr* cache = TextureMgr::sharedTextureMgr();
    auto ownTexture = [](const char* name) {
        return Texture2D::create(Image::createWithContentsOfFile(platform::resourceRoot() + "/" + name).get());
    };

    struct Case {
        const char* what;
        std::function<tv::RefPtr<Sprite>()> make;
        std::function<void(Sprite*)> act;
    };
    const Case cases[] = {
        {"the sprite, the only holder of its texture, is given another",
         [&] { return Sprite::createWithTexture(ownTexture("a.png").get()); },
         [&](Sprite* s) { s->setTexture(ownTexture("other.png").get()); }},
        {"the last picture on a sheet leaves it for sampling of its own",
         [&] {
             cache->packTogether({"a.png", "b.png"});
             auto s = Sprite::create("a.png");
             cache->removeUnusedTextures();  // b goes: a alone holds the sheet
             EXPECT_NE(s->texture()->sheet(), nullptr);
             return s;
         },
         [](Sprite* s) { s->texture()->setAliasTexParameters(); }},
        {"the sprite's own texture is sampled otherwise",
         [&] { return Sprite::createWithTexture(ownTexture("a.png").get()); },
         [](Sprite* s) { s->texture()->setAliasTexParameters(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache->removeAllTextures();
        tv::RefPtr<Sprite> sprite = c.make();
        ASSERT_TRUE(sprite && sprite->texture());
        sprite->setPosition({160, 240});
        sprite->setScale(4);
        auto actor = tv::make<ActsWhenDrawn>();
        scene->addChild(sprite, 1);
        scene->addChild(actor, 2);
        frame();
        const std::vector<uint8_t> drawn = picture();
        actor->act = [s = sprite.get(), &c] { c.act(s); };
        frame();
        EXPECT_FALSE(actor->act) << "acted";
        int differ = 0;
        for (size_t i = 0; i < drawn.size(); i += 4) differ += !std::equal(&drawn[i], &drawn[i] + 3, &picture()[i]);
        EXPECT_EQ(differ, 0) << "pixels unlike the frame drawn without the act; the centre is " << at(160, 240);
        scene->removeChild(actor.get(), true);
        scene->removeChild(sprite.get(), true);
    }
}

// A sprite drawn as the quad of its visible texels looks as it does drawn whole, over a blue
// backdrop: a picture loaded into a format without alpha draws its clear border as opaque black,
// and texels of colour but no alpha (additive light in premultiplied pixels) add to the screen.
TEST_F(SpriteRender, TrimmedPicturesDrawAsWholeOnes) {
    struct FormatGuard {
        TexturePixelFormat saved = Texture2D::defaultAlphaPixelFormat();
        ~FormatGuard() {
            Texture2D::setDefaultAlphaPixelFormat(saved);
            TextureNode::setTrimsClearBorders(true);
        }
    } guard;
    writeSolid("backdrop.png", 320, 480, {0, 0, 255, 255});
    auto backdrop = Sprite::create("backdrop.png");
    backdrop->setPosition({160, 240});
    scene->addChild(backdrop, 0);
    // A 64 x 64 picture: an opaque block from 24 to 40 each way, the rest clear or, with glow,
    // dim green of no alpha.
    auto pixels = [](bool glow) {
        std::vector<uint8_t> px(64 * 64 * 4, 0);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4];
                if (x >= 24 && x < 40 && y >= 24 && y < 40) {
                    p[0] = 255, p[3] = 255;
                } else if (glow && x >= 8 && x < 56 && y >= 8 && y < 56) {
                    p[1] = 80;
                }
            }
        }
        return px;
    };
    const std::vector<uint8_t> bordered = pixels(false);
    writeImage("bordered.png", 64, 64, [&](int x, int y) {
        const uint8_t* p = &bordered[(static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4];
        return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]};
    });
    struct Case {
        const char* what;
        TexturePixelFormat format;
        std::function<tv::RefPtr<Sprite>()> make;
    } cases[] = {
        {"a clear border, loaded as RGB565", TexturePixelFormatRGB565, [] { return Sprite::create("bordered.png"); }},
        {"premultiplied pixels with additive glow", TexturePixelFormatRGBA8888,
         [&] {
             return Sprite::createWithCGImage(Image::createWithPixels(64, 64, 8, kImageAlphaPremultipliedLast,
                                                                      ImageColorSpace::RGB, pixels(true))
                                                  .get());
         }},
    };
    for (const auto& c : cases) {
        Texture2D::setDefaultAlphaPixelFormat(c.format);
        auto s = c.make();
        ASSERT_TRUE(s->texture()) << c.what;
        s->setPosition({160, 240});
        s->setScale(3);
        scene->addChild(s, 1);
        TextureNode::setTrimsClearBorders(true);
        frame();
        const std::vector<uint8_t> trimmed = picture();
        TextureNode::setTrimsClearBorders(false);
        frame();
        int differ = 0;
        for (auto i = trimmed.begin(), j = picture().begin(); i != trimmed.end(); i += 4, j += 4) {
            differ += !std::equal(i, i + 3, j);
        }
        EXPECT_EQ(differ, 0) << c.what << ": pixels that differ between the trimmed and the whole quad";
        scene->removeChild(s.get(), true);
    }
}
