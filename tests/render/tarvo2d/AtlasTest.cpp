// Atlas sprites and the texture atlas drawn headlessly: stacking order within one manager, the
// GL state around the manager's single draw, the corners its draw writes, draws asked for more
// quads than the atlas has, and atlases (and the other users of a whole texture: grids and the
// frame grabber) of a picture packed onto a sheet.
#include <cstring>

#include "AtlasSpriteManager.h"
#include "Grabber.h"
#include "GridBase.h"
#include "LabelAtlas.h"
#include "Sprite.h"
#include "SpriteRenderFixture.h"
#include "TextureAtlas.h"

using namespace sprite_render;

namespace {

class AtlasRender : public SpriteRenderTest {
protected:
    // A 96 x 32 sheet of three 32 x 32 cells: red, green, blue.
    void writeSheet() {
        writeImage("sheet.png", 96, 32, [](int x, int) -> std::array<uint8_t, 4> {
            if (x < 32) return {255, 0, 0, 255};
            if (x < 64) return {0, 255, 0, 255};
            return {0, 0, 255, 255};
        });
    }
    // a.png red and b.png green, 15 x 15 with a clear top row, so that both join one sheet
    // (packTogether): a above, b below it.
    void writePackablePair() {
        for (auto [name, colour] : {std::pair{"a.png", std::array<uint8_t, 4>{255, 0, 0, 255}},
                                    {"b.png", std::array<uint8_t, 4>{0, 255, 0, 255}}}) {
            writeImage(name, 15, 15, [colour](int, int y) { return y == 0 ? std::array<uint8_t, 4>{} : colour; });
        }
    }
    // A manager of a 256 x 128 texture in the scene; only its quads are looked at (the texture
    // has no picture).
    tv::RefPtr<AtlasSpriteManager> quadManager(bool premultiplied = true) {
        TextureData d;
        d.format = TexturePixelFormatRGBA8888;
        d.pixelsWide = 256;
        d.pixelsHigh = 128;
        d.contentSize = tv::Size(256, 128);
        d.premultipliedAlpha = premultiplied;
        auto m = AtlasSpriteManager::createWithTexture(Texture2D::createWithName(0, d).get());
        scene->addChild(m);
        return m;
    }
};

// Draws an atlas's quads directly, asking for more than it holds.
class AtlasDrawer : public TarvoNode {
public:
    explicit AtlasDrawer(TextureAtlas* a, uint32_t n) : atlas(a), count(n) {}
    void draw() override {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        atlas->drawNumberOfQuads(count);
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    tv::RefPtr<TextureAtlas> atlas;
    uint32_t count;
};

tvV3F_C4B_T2F_Quad quadAt(float x, float y, float size, float u0, float u1) {
    tvV3F_C4B_T2F_Quad q{};
    q.tl = {{x, y + size, 0}, {255, 255, 255, 255}, {u0, 0}};
    q.bl = {{x, y, 0}, {255, 255, 255, 255}, {u0, 1}};
    q.tr = {{x + size, y + size, 0}, {255, 255, 255, 255}, {u1, 0}};
    q.br = {{x + size, y, 0}, {255, 255, 255, 255}, {u1, 1}};
    return q;
}
}  // namespace

// Red and green at z 0 added in that order, blue at z -1 added last: green lies on red, and
// blue under both (it shows only where it alone covers).
TEST_F(AtlasRender, EqualZInOrderOfAdditionLowerZBelow) {
    writeSheet();
    auto m = AtlasSpriteManager::create("sheet.png");
    ASSERT_TRUE(m);
    auto red = m->createSpriteWithRect({0, 0, 32, 32});
    auto green = m->createSpriteWithRect({32, 0, 32, 32});
    auto blue = m->createSpriteWithRect({64, 0, 32, 32});
    red->setPosition({100, 100});    // x 84..116, y 84..116
    green->setPosition({116, 100});  // x 100..132
    blue->setPosition({108, 120});   // x 92..124, y 104..136
    m->addChild(red, 0);
    m->addChild(green, 0);
    m->addChild(blue, -1);
    scene->addChild(m);
    // An empty manager draws nothing and touches no state.
    scene->addChild(AtlasSpriteManager::create("sheet.png"), 5);
    frame();

    struct Sample {
        const char* what;
        int x, y;
        RGB expected;
    } samples[] = {
        {"red alone", 88, 90, kRed},
        {"green, added later, on red", 108, 90, kGreen},
        {"green alone", 128, 90, kGreen},
        {"red above blue", 96, 110, kRed},
        {"green above blue", 120, 110, kGreen},
        {"blue alone", 108, 125, kBlue},
        {"nothing", 140, 90, kBlack},
    };
    for (const auto& s : samples) EXPECT_TRUE(near(at(s.x, s.y), s.expected)) << s.what << ": " << at(s.x, s.y);
    EXPECT_TRUE(stateAfterDraws().isEngineDefault()) << stateAfterDraws();

    // Moving and turning only marks the sprites; the next draw puts them in place.
    green->setRotation(90);
    green->setPosition({200, 200});
    frame();
    EXPECT_TRUE(near(at(200, 200), kGreen)) << at(200, 200);
    EXPECT_TRUE(near(at(128, 90), kBlack)) << at(128, 90);
}

TEST_F(AtlasRender, AtlasSpriteOpacityBlendsInTheManagersDraw) {
    writeSheet();
    auto m = AtlasSpriteManager::create("sheet.png");
    auto blue = m->createSpriteWithRect({64, 0, 32, 32});
    auto red = m->createSpriteWithRect({0, 0, 32, 32});
    blue->setPosition({100, 100});
    red->setPosition({100, 100});
    red->setOpacity(128);  // premultiplied sheet: colour and alpha both 128
    m->addChild(blue);
    m->addChild(red);
    scene->addChild(m);
    frame();
    EXPECT_TRUE(near(at(100, 100), {128, 0, 128})) << at(100, 100);
    EXPECT_TRUE(stateAfterDraws().isEngineDefault()) << stateAfterDraws();
}

// The manager's draw recomputes the corners of the sprites that moved.
TEST_F(AtlasRender, CornersFollowPlacement) {
    struct Case {
        const char* what;
        tv::Point anchor;
        float scaleX, scaleY, rotation;
        tv::Point bl, br, tl, tr;
    } cases[] = {
        {"plain", {0.5f, 0.5f}, 1, 1, 0, {90, 95}, {110, 95}, {90, 105}, {110, 105}},
        {"turned 90 clockwise", {0.5f, 0.5f}, 1, 1, 90, {95, 110}, {95, 90}, {105, 110}, {105, 90}},
        {"turned 180 about its corner, scaled 2", {0, 0}, 2, 2, 180, {100, 100}, {60, 100}, {100, 80}, {60, 80}},
        {"stretched about its top-right", {1, 1}, 2, 0.5f, 0, {60, 95}, {100, 95}, {60, 100}, {100, 100}},
    };
    for (const auto& c : cases) {
        auto m = quadManager();
        auto s = m->createSpriteWithRect({0, 0, 20, 10});
        m->addChild(s);
        s->setPosition({100, 100});
        s->setAnchorPoint(c.anchor);
        s->setScaleX(c.scaleX);
        s->setScaleY(c.scaleY);
        s->setRotation(c.rotation);
        s->setVertexZ(3);
        EXPECT_TRUE(s->dirty());
        frame();
        EXPECT_FALSE(s->dirty());
        const tvV3F_C4B_T2F_Quad& q = m->textureAtlas()->quads()[0];
        auto expectAt = [&](const tvV3F_C4B_T2F& v, tv::Point p, const char* corner) {
            EXPECT_NEAR(v.vertices.x, p.x, 1e-4) << c.what << " " << corner;
            EXPECT_NEAR(v.vertices.y, p.y, 1e-4) << c.what << " " << corner;
            EXPECT_EQ(v.vertices.z, 3) << c.what << " " << corner;
        };
        expectAt(q.bl, c.bl, "bl");
        expectAt(q.br, c.br, "br");
        expectAt(q.tl, c.tl, "tl");
        expectAt(q.tr, c.tr, "tr");
        scene->removeChild(m.get(), true);
    }
}

TEST_F(AtlasRender, InvisibleKeepsItsSlotAndCoversNothing) {
    auto m = quadManager();
    auto s = m->createSpriteWithRect({0, 0, 20, 10});
    m->addChild(s);
    s->setPosition({100, 100});
    s->setVisible(false);
    frame();
    EXPECT_EQ(s->atlasIndex(), 0u);
    const tvV3F_C4B_T2F_Quad& q = m->textureAtlas()->quads()[0];
    for (const tvV3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
        EXPECT_EQ(v->vertices.x, 0);
        EXPECT_EQ(v->vertices.y, 0);
        EXPECT_EQ(v->colors, (tvColor4B{255, 255, 255, 255}));
    }
}

// While a sprite has a slot its corners are written only there: a colour change keeps them, and
// a sprite that leaves the atlas takes them along into its own quad and back into a new slot.
TEST_F(AtlasRender, CornersGoWithTheSpriteInAndOutOfTheAtlas) {
    auto m = quadManager();
    m->addChild(m->createSpriteWithRect({0, 0, 8, 8}));
    auto s = m->createSpriteWithRect({0, 0, 20, 10});
    m->addChild(s);
    s->setPosition({100, 100});
    frame();
    m->removeChild(s.get(), false);
    EXPECT_EQ(s->quad().bl.vertices.x, 90);
    EXPECT_EQ(s->quad().tr.vertices.y, 105);
    m->addChild(s, -1);  // before the other sprite: slot 0 once the atlas is read
    EXPECT_EQ(m->textureAtlas()->quads()[0].bl.vertices.x, 90);
    EXPECT_EQ(m->textureAtlas()->quads()[0].tr.vertices.y, 105);
    EXPECT_EQ(s->atlasIndex(), 0u);

    s->setPosition({200, 100});
    frame();
    s->setColor({1, 2, 3});
    const tvV3F_C4B_T2F_Quad& q = m->textureAtlas()->quads()[0];
    EXPECT_EQ(q.bl.vertices.x, 190);
    EXPECT_EQ(q.bl.colors, (tvColor4B{1, 2, 3, 255}));
    EXPECT_EQ(std::memcmp(&q, &s->quad(), sizeof q), 0);
    for (size_t j = 0; j < m->children().size(); ++j) {
        EXPECT_EQ(static_cast<AtlasSprite*>(m->children()[j].get())->atlasIndex(), j);
    }
}

TEST_F(AtlasRender, ColourAndRectangleGoIntoTheAtlasAtOnce) {
    auto m = quadManager(true);
    auto s = m->createSpriteWithRect({0, 0, 32, 32});
    m->addChild(s);
    frame();
    const tvV3F_C4B_T2F_Quad& q = m->textureAtlas()->quads()[0];

    s->setTextureRect({32, 0, 32, 32});  // same size: written now, geometry untouched
    EXPECT_FALSE(s->dirty());
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 0.125f);
    s->setTextureRect({0, 0, 64, 16});  // new size: the corners must be recomputed
    EXPECT_TRUE(s->dirty());
    EXPECT_EQ(s->contentSize(), tv::Size(64, 16));
    EXPECT_EQ(s->transformAnchor(), tv::Point(32, 8));
    frame();

    s->setPosition({50, 50});
    EXPECT_TRUE(s->dirty());
    EXPECT_EQ(q.bl.vertices.x, -32);  // not before the next draw

    // Premultiplied texture: opacity scales the colour too.
    s->setOpacity(128);
    EXPECT_EQ(s->color(), (tvColor3B{128, 128, 128}));
    for (const tvV3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br}) EXPECT_EQ(v->colors, (tvColor4B{128, 128, 128, 128}));
    s->setColor({10, 20, 30});
    EXPECT_EQ(q.br.colors, (tvColor4B{10, 20, 30, 128}));

    auto straight = quadManager(false);
    EXPECT_EQ(straight->blendFunc().src, static_cast<uint32_t>(GL_SRC_ALPHA));
    auto t = straight->createSpriteWithRect({0, 0, 32, 32});
    straight->addChild(t);
    t->setOpacity(128);
    EXPECT_EQ(t->color(), tvWHITE);
    EXPECT_EQ(straight->textureAtlas()->quads()[0].tl.colors, (tvColor4B{255, 255, 255, 128}));
}

// Asking for more quads than the atlas has draws only the ones it has.
TEST_F(AtlasRender, DrawingMoreQuadsThanTheAtlasHolds) {
    writeSheet();
    auto atlas = TextureAtlas::create("sheet.png", 2);
    ASSERT_TRUE(atlas);
    auto q = quadAt(50, 50, 20, 0, 0.25f);
    atlas->updateQuad(&q, 0);
    q = quadAt(100, 50, 20, 0.25f, 0.5f);
    atlas->updateQuad(&q, 1);
    scene->addChild(tv::RefPtr<AtlasDrawer>(new AtlasDrawer(atlas, 100000)));
    frame();
    EXPECT_TRUE(near(at(60, 60), kRed)) << at(60, 60);
    EXPECT_TRUE(near(at(110, 60), kGreen)) << at(110, 60);
    EXPECT_TRUE(near(at(150, 60), kBlack)) << at(150, 60);
}

// A picture packed onto a sheet with another, shown through each kind of texture atlas from a
// cell of it: the atlas must show that picture (green), not the sheet-mate above it (red) that
// the same coordinates address on the sheet. The sheet-mate itself draws as before.
TEST_F(AtlasRender, AtlasesOfAPackedPictureShowThatPicture) {
    writePackablePair();
    TextureMgr* cache = TextureMgr::sharedTextureMgr();
    cache->packTogether({"a.png", "b.png"});

    // Each shows the cell (1, 2, 12, 12) of b.png, or its first 12 x 12 cell, four times as
    // large around (160, 240).
    struct Case {
        const char* what;
        std::function<tv::RefPtr<TarvoNode>()> make;
    };
    const Case cases[] = {
        {"atlas sprites",
         [] {
             auto m = AtlasSpriteManager::create("b.png");
             auto s = m->createSpriteWithRect({1, 2, 12, 12});
             s->setPosition({160, 240});
             s->setScale(4);
             m->addChild(s);
             return tv::RefPtr<TarvoNode>(m);
         }},
        {"a label on an atlas node",
         [] {
             auto label = LabelAtlas::create("0", "b.png", 12, 12, '0');
             label->setAnchorPoint({0.5f, 0.5f});
             label->setPosition({160, 240});
             label->setScale(4);
             return tv::RefPtr<TarvoNode>(label);
         }},
        {"an atlas of the cached texture, drawn by hand",
         [] {
             auto atlas = TextureAtlas::create(TextureMgr::sharedTextureMgr()->addImage("b.png").get(), 1);
             const float w = static_cast<float>(atlas->texture()->pixelsWide());
             const float h = static_cast<float>(atlas->texture()->pixelsHigh());
             tvV3F_C4B_T2F_Quad q = quadAt(136, 216, 48, 1 / w, 13 / w);
             q.tl.texCoords.v = q.tr.texCoords.v = 2 / h;
             q.bl.texCoords.v = q.br.texCoords.v = 14 / h;
             atlas->updateQuad(&q, 0);
             return tv::RefPtr<TarvoNode>(tv::make<AtlasDrawer>(atlas.get(), 1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache->removeAllTextures();
        auto mate = Sprite::create("a.png");
        ASSERT_TRUE(mate->texture() && mate->texture()->sheet()) << "a.png is packed";
        mate->setPosition({60, 60});
        mate->setScale(4);
        scene->addChild(mate);
        tv::RefPtr<TarvoNode> shown = c.make();
        ASSERT_TRUE(shown);
        scene->addChild(shown);
        frame();
        EXPECT_TRUE(near(at(160, 240), kGreen)) << at(160, 240);
        EXPECT_TRUE(near(at(60, 60), kRed)) << "the sheet-mate: " << at(60, 60);
        EXPECT_EQ(cache->addImage("b.png")->sheet(), nullptr) << "b.png left the sheet, as the same texture";
        scene->removeChild(shown.get(), true);
        scene->removeChild(mate.get(), true);
    }
}

// Drawing into a packed picture (a grid's render texture, through the frame grabber) clears and
// draws over that picture only: its sheet-mate still draws. A grid given one takes it off its
// sheet too.
TEST_F(AtlasRender, DrawingIntoAPackedPictureLeavesItsSheetMateAlone) {
    writePackablePair();
    TextureMgr* cache = TextureMgr::sharedTextureMgr();
    cache->packTogether({"a.png", "b.png"});
    auto mate = Sprite::create("a.png");
    tv::RefPtr<Texture2D> b = cache->addImage("b.png");
    ASSERT_TRUE(mate->texture() && b && b->sheet());
    ASSERT_EQ(b->sheet(), mate->texture()->sheet());
    mate->setPosition({160, 240});
    mate->setScale(4);
    scene->addChild(mate);

    auto grabber = Grabber::create();
    grabber->grab(b.get());
    grabber->beforeRender(b.get());  // clears what it draws into
    grabber->afterRender(b.get());
    EXPECT_EQ(b->sheet(), nullptr);
    frame();
    EXPECT_TRUE(near(at(160, 240), kRed)) << "the sheet-mate: " << at(160, 240);

    auto grid = TiledGrid3D::gridWithSize({2, 2});
    tv::RefPtr<Texture2D> a = cache->addImage("a.png");
    grid->setTexture(a.get());
    EXPECT_EQ(grid->texture(), a.get());
    EXPECT_EQ(a->sheet(), nullptr);
}
