// Atlas sprites and the texture atlas drawn headlessly: stacking order within one manager, the
// GL state around the manager's single draw, and draws asked for more quads than the atlas has.
#include "AtlasSpriteManager.h"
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
