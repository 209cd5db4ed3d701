// Character-map labels and text labels drawn headlessly, and the Director's frame counter label.
#include "Label.h"
#include "LabelAtlas.h"
#include "SpriteRenderFixture.h"

using namespace sprite_render;

namespace {

// Ten 8 x 12 cells for '0'..'9', each its own colour.
const std::array<std::array<uint8_t, 4>, 10> kDigitColours = {{
    {255, 0, 0, 255},
    {0, 255, 0, 255},
    {0, 0, 255, 255},
    {255, 255, 0, 255},
    {0, 255, 255, 255},
    {255, 0, 255, 255},
    {255, 255, 255, 255},
    {255, 128, 0, 255},
    {128, 0, 255, 255},
    {0, 128, 255, 255},
}};

// Looks up a digit's cell colour by index digit - '0', so only '0'..'9' are valid; for example '3'
// gives index 3, {255, 255, 0}.
RGB rgbOf(char digit) {
    auto c = kDigitColours[static_cast<size_t>(digit - '0')];
    return {c[0], c[1], c[2]};
}

class LabelRender : public SpriteRenderTest {
protected:
    void writeDigits() {
        // The colour depends only on x, and each 8-pixel column band is one cell: x = 35 gives
        // cell 35 / 8 = 4, so all twelve rows of a cell share its colour.
        writeImage("digits.png", 80, 12, [](int x, int) { return kDigitColours[static_cast<size_t>(x / 8)]; });
    }
    // The colour in the middle of cell i of a label at (20, 100).
    RGB cell(int i) const { return at(20 + 8 * i + 4, 106); }
};

}  // namespace

// The atlas grows when the string grows, but does not shrink when it shrinks. After "7", capacity
// stays at 8 (the longest string so far), while only the live character is drawn and sized.
TEST_F(LabelRender, ShowsItsDigitsInOrderAndKeepsItsCapacity) {
    writeDigits();
    // The arguments are the string, the map image, the cell width and height, and the character
    // that maps to cell 0.
    auto label = LabelAtlas::create("0", "digits.png", 8, 12, '0');
    ASSERT_TRUE(label);
    EXPECT_EQ(label->contentSize(), tv::Size(8, 12));
    EXPECT_EQ(label->textureAtlas()->capacity(), 1u);
    label->setPosition({20, 100});
    scene->addChild(label);

    label->setString("31415926");
    // Eight characters of 8 pixels each give a width of 64, and the height stays one cell, 12.
    EXPECT_EQ(label->contentSize(), tv::Size(64, 12));
    frame();
    const std::string digits = "31415926";
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(near(cell(i), rgbOf(digits[static_cast<size_t>(i)]))) << "cell " << i << ": " << cell(i);
    }
    // Cell 8 would be centred at x = 20 + 64 + 4 = 88, past the label's right edge at 84, so only
    // the background shows there.
    EXPECT_TRUE(near(cell(8), kBlack)) << cell(8);
    // The probe draws after the label, so it sees the GL state the label left behind.
    EXPECT_TRUE(stateAfterDraws().isEngineDefault()) << stateAfterDraws();

    label->setString("75");
    frame();
    label->setString("7");
    frame();
    EXPECT_EQ(label->contentSize(), tv::Size(8, 12));
    // The capacity is 8, from "31415926", and not 2 from "75" or 1 from "7".
    EXPECT_EQ(label->textureAtlas()->capacity(), 8u);
    EXPECT_TRUE(near(cell(0), rgbOf('7'))) << cell(0);
    for (int i = 1; i < 8; ++i) EXPECT_TRUE(near(cell(i), kBlack)) << "cell " << i << ": " << cell(i);
}

// A character before the map's first one, one past its last cell, or any cell of a map whose
// cell size is zero draws nothing; the other characters keep their places.
TEST_F(LabelRender, CellsOutsideTheMapDrawNothing) {
    writeDigits();
    // With '0' as the start character, '/' falls at index -1 and ':' at index 10, one past the
    // last of the ten cells. '0', '1' and '2' still land in slots 0, 2 and 4.
    auto label = LabelAtlas::create("0/1:2", "digits.png", 8, 12, '0');
    label->setPosition({20, 100});
    scene->addChild(label);
    // A zero cell height gives zero items per column, and a zero cell width gives zero items per
    // row, so neither map has a drawable cell.
    auto flat = LabelAtlas::create("123", "digits.png", 8, 0, '0');
    auto narrow = LabelAtlas::create("123", "digits.png", 0, 12, '0');
    ASSERT_TRUE(flat && narrow);
    EXPECT_EQ(flat->itemsPerColumn(), 0);
    EXPECT_EQ(narrow->itemsPerRow(), 0);
    // The content width is three characters times a 0-pixel cell, and the height is still the 12
    // passed in.
    EXPECT_EQ(narrow->contentSize(), tv::Size(0, 12));
    flat->setPosition({20, 200});
    narrow->setPosition({20, 300});
    scene->addChild(flat);
    scene->addChild(narrow);
    frame();
    EXPECT_TRUE(near(cell(0), rgbOf('0'))) << cell(0);
    EXPECT_TRUE(near(cell(1), kBlack)) << "'/' " << cell(1);
    EXPECT_TRUE(near(cell(2), rgbOf('1'))) << cell(2);
    EXPECT_TRUE(near(cell(3), kBlack)) << "':' " << cell(3);
    EXPECT_TRUE(near(cell(4), rgbOf('2'))) << cell(4);
    // These rows sample mid-height of the two extra labels, at y 200 + 5 and 300 + 5, across the
    // span their characters would cover.
    for (int x = 20; x < 60; x += 4) {
        EXPECT_TRUE(near(at(x, 205), kBlack)) << x;
        EXPECT_TRUE(near(at(x, 305), kBlack)) << x;
    }
    EXPECT_TRUE(stateAfterDraws().isEngineDefault()) << stateAfterDraws();
}

// Because opacity modifies RGB, setting opacity 128 scales the stored white colour down to 128 per
// channel, and the white cell draws grey. A later setColor of red is expected to draw full red.
TEST_F(LabelRender, TintAndOpacityOfACharacterMap) {
    writeDigits();
    auto label = LabelAtlas::create("6", "digits.png", 8, 12, '0');  // a white cell
    label->setPosition({20, 100});
    scene->addChild(label);
    EXPECT_TRUE(label->doesOpacityModifyRGB());
    label->setOpacity(128);
    EXPECT_EQ(label->color(), (tvColor3B{128, 128, 128}));
    frame();
    EXPECT_TRUE(near(cell(0), {128, 128, 128})) << cell(0);
    label->setColor({255, 0, 0});
    frame();
    EXPECT_TRUE(near(cell(0), {255, 0, 0})) << cell(0);
    EXPECT_TRUE(stateAfterDraws().isEngineDefault()) << stateAfterDraws();
}

// The counter's map starts at '.': '.' is cell 0 and '0' cell 2.
TEST_F(LabelRender, FrameCounterLabel) {
    // This is the Director's own counter label, with 16 x 24 cells starting at '.'.
    LabelAtlas* fps = director->FPSLabel();
    ASSERT_NE(fps, nullptr);
    EXPECT_EQ(fps->string(), "00.0");
    EXPECT_EQ(fps->itemWidth(), 16);
    EXPECT_EQ(fps->itemHeight(), 24);
    EXPECT_EQ(fps->mapStartChar(), '.');

    // The map is twelve 16-pixel cells with red = 20 * cell index, so cell k has red 20k.
    writeImage("counter.png", 16 * 12, 24, [](int x, int) -> std::array<uint8_t, 4> {
        return {static_cast<uint8_t>(x / 16 * 20), 0, 0, 255};
    });
    auto label = LabelAtlas::create(".0", "counter.png", 16, 24, '.');
    const tvV3F_C4B_T2F_Quad* q = label->textureAtlas()->quads();
    EXPECT_FLOAT_EQ(q[0].tl.texCoords.u, 0);
    // Quad 1 is '0', which sits two characters after '.', so its left u is two steps in.
    EXPECT_FLOAT_EQ(q[1].tl.texCoords.u, 2 * label->texStepX());
    // The step is the cell width over 256, not over the image's 192-pixel width.
    EXPECT_FLOAT_EQ(label->texStepX(), 16.0f / 256);

    director->setDisplayFPS(true);
    // Seven frames, each after 0.02 seconds of virtual time, give the counter time to update its
    // text once display is on.
    for (int i = 0; i < 7; ++i) {
        platform::advanceVirtualClock(0.02);
        frame();
    }
    EXPECT_NE(director->fpsText(), "0.0");
    EXPECT_EQ(fps->string(), director->fpsText());
    EXPECT_TRUE(stateAfterDraws().isEngineDefault()) << stateAfterDraws();
}

// A fitted label takes its size from the rendered text. A boxed label takes exactly the box it was
// given, whatever the text's size.
TEST_F(LabelRender, TextLabelFitsItsTextOrItsBox) {
    auto fitted = Label::create("Cragmoor", "DejaVu Sans", 24);
    EXPECT_GT(fitted->contentSize().width, 50);
    EXPECT_GT(fitted->contentSize().height, 10);
    EXPECT_LT(fitted->contentSize().height, 60);
    auto boxed = Label::create("Cragmoor", tv::Size(200, 40), TextAlignmentLeft, "DejaVu Sans", 24);
    EXPECT_EQ(boxed->contentSize(), tv::Size(200, 40));
    EXPECT_TRUE(sameBlendFunc(boxed->blendFunc(), kBlendFuncStraightAlpha));
    // The box is centred at (160, 240), so it covers x 60..260 and y 220..260, which is the region
    // the loops scan for bright red.
    boxed->setPosition({160, 240});
    scene->addChild(boxed);
    frame();
    int lit = 0;
    for (int y = 220; y < 260; ++y) {
        for (int x = 60; x < 260; ++x) lit += at(x, y).r > 128 ? 1 : 0;
    }
    EXPECT_GT(lit, 50);
    EXPECT_TRUE(stateAfterDraws().isEngineDefault()) << stateAfterDraws();
}
