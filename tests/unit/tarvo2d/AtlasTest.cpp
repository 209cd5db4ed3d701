// The texture atlas's quad bookkeeping and the atlas sprite manager's child/slot bookkeeping,
// without GL: textures here are descriptions only (GL name 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "AtlasSprite.h"
#include "AtlasSpriteManager.h"
#include "Exception.h"
#include "TestSupport.h"
#include "TextureAtlas.h"

namespace {

// Builds a texture from a description only, with GL name 0, so atlases can be tested without GL.
// Its pixel size and content size match.
tv::RefPtr<Texture2D> fakeTexture(uint32_t pw, uint32_t ph, bool premultiplied) {
    TextureData d;
    d.format = TexturePixelFormatRGBA8888;
    d.pixelsWide = pw;
    d.pixelsHigh = ph;
    d.contentSize = tv::Size(static_cast<float>(pw), static_cast<float>(ph));
    d.premultipliedAlpha = premultiplied;
    return Texture2D::createWithName(0, d);
}

// A quad recognisable by its tag in every corner's x.
tvV3F_C4B_T2F_Quad tagged(float tag) {
    // The colours and the y of 1 are nonzero, so even the quad tagged 0 never compares equal to an
    // all-zero slot.
    tvV3F_C4B_T2F_Quad q{};
    for (tvV3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
        v->vertices = {tag, 1, 0};
        v->colors = {1, 2, 3, 4};
    }
    return q;
}

// Reads tl.x of each quad in use, giving the tags in slot order.
std::vector<float> tagsOf(const TextureAtlas& a) {
    std::vector<float> out;
    for (uint32_t i = 0; i < a.totalQuads(); ++i) out.push_back(a.quads()[i].tl.vertices.x);
    return out;
}

// Each updateQuad at index i lands one past the last quad and grows totalQuads by one, so slots
// 0..n−1 hold tags 0..n−1.
tv::RefPtr<TextureAtlas> atlasWith(uint32_t capacity, int quads) {
    auto a = TextureAtlas::create(fakeTexture(64, 64, true).get(), capacity);
    for (int i = 0; i < quads; ++i) {
        auto q = tagged(static_cast<float>(i));
        a->updateQuad(&q, static_cast<uint32_t>(i));
    }
    return a;
}

// Compares raw bytes against a value-initialised quad.
bool slotIsZero(const TextureAtlas& a, uint32_t i) {
    static const tvV3F_C4B_T2F_Quad zero{};
    return std::memcmp(&a.quads()[i], &zero, sizeof zero) == 0;
}

// Each slot owns six consecutive entries of the index buffer.
std::vector<uint16_t> indicesOfSlot(const TextureAtlas& a, uint32_t slot) {
    return std::vector<uint16_t>(a.indices() + slot * 6, a.indices() + slot * 6 + 6);
}

// Slot i must name vertices 4i to 4i+3 as two triangles, (v, v+1, v+2) and (v+3, v+2, v+1); slot 2
// gives 8, 9, 10, 11, 10, 9. The whole capacity is checked, not only the quads in use.
void expectIndexRule(const TextureAtlas& a) {
    for (uint32_t i = 0; i < a.capacity(); ++i) {
        const auto v = static_cast<uint16_t>(4 * i);
        ASSERT_EQ(indicesOfSlot(a, i),
                  (std::vector<uint16_t>{v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 3), uint16_t(v + 2),
                                         uint16_t(v + 1)}))
            << "slot " << i;
    }
}

// Runs f and checks it fails the consistency check at that file and line.
void expectAssertion(const std::function<void()>& f, const std::string& file, int line, const std::string& what) {
    // Only the file and the position of the failure are compared, not its text.
    try {
        f();
        ADD_FAILURE() << what << ": no assertion";
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.file(), file) << what;
        EXPECT_EQ(e.line(), line) << what;
    }
}

}  // namespace

// --- TextureAtlas ---

TEST(TextureAtlas, MovingAQuadShiftsTheOnesBetween) {
    // Moving one quad shifts the quads between by one slot. From 2 to 5, tags 3, 4 and 5 move down
    // into slots 2–4 and tag 2 lands in slot 5; the other direction moves them up; a move to the
    // same slot changes nothing.
    struct Case {
        uint32_t from, to;
        std::vector<float> order;
    } cases[] = {
        {2, 5, {0, 1, 3, 4, 5, 2, 6, 7}},
        {5, 2, {0, 1, 5, 2, 3, 4, 6, 7}},
        {3, 3, {0, 1, 2, 3, 4, 5, 6, 7}},
        {0, 7, {1, 2, 3, 4, 5, 6, 7, 0}},
        {7, 0, {7, 0, 1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        auto a = atlasWith(10, 8);
        a->insertQuadFromIndex(c.from, c.to);
        EXPECT_EQ(tagsOf(*a), c.order) << c.from << " to " << c.to;
        // A move never changes how many quads are in use.
        EXPECT_EQ(a->totalQuads(), 8u);
    }
}

TEST(TextureAtlas, InsertUpdateAndRemoveKeepUnusedSlotsZero) {
    auto a = atlasWith(29, 0);
    EXPECT_EQ(a->totalQuads(), 0u);
    auto q = tagged(50);
    // An update past the end takes in the slots before it; they hold zeros, not stale bytes.
    a->updateQuad(&q, 5);
    EXPECT_EQ(a->totalQuads(), 6u);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(slotIsZero(*a, i)) << i;

    a = atlasWith(29, 3);
    q = tagged(10);
    a->insertQuad(&q, 3);  // at the end: appends
    EXPECT_EQ(tagsOf(*a), (std::vector<float>{0, 1, 2, 10}));
    q = tagged(11);
    a->insertQuad(&q, 0);  // at the front: moves every quad up
    EXPECT_EQ(tagsOf(*a), (std::vector<float>{11, 0, 1, 2, 10}));

    a->removeQuadAtIndex(4);  // the last: nothing moves
    EXPECT_EQ(tagsOf(*a), (std::vector<float>{11, 0, 1, 2}));
    // The freed slot is cleared, not left holding tag 10.
    EXPECT_TRUE(slotIsZero(*a, 4));
    // Removing slot 1 shifts tags 1 and 2 down, and the vacated slot 3 is cleared.
    a->removeQuadAtIndex(1);
    EXPECT_EQ(tagsOf(*a), (std::vector<float>{11, 1, 2}));
    EXPECT_TRUE(slotIsZero(*a, 3));

    a->removeAllQuads();
    EXPECT_EQ(a->totalQuads(), 0u);
    // Removing everything keeps the capacity and clears every slot.
    EXPECT_EQ(a->capacity(), 29u);
    for (uint32_t i = 0; i < a->capacity(); ++i) EXPECT_TRUE(slotIsZero(*a, i)) << i;
}

// Calls outside the buffers or the quads in use are refused before anything changes.
TEST(TextureAtlas, RefusedCallsChangeNothing) {
    const char* file = "tarvo2d/TextureAtlas";
    // Each case pre-fills an atlas of capacity 4, and its call must be refused by the atlas's
    // check at the given position.
    struct Case {
        const char* what;
        int quads;  // in a capacity-4 atlas
        std::function<void(TextureAtlas&)> call;
        int line;
    } cases[] = {
        {"update at the capacity", 3, [](TextureAtlas& a) { auto q = tagged(9); a.updateQuad(&q, 4); }, 131},
        {"insert at the capacity", 3, [](TextureAtlas& a) { auto q = tagged(9); a.insertQuad(&q, 4); }, 141},
        {"insert into a full atlas", 4, [](TextureAtlas& a) { auto q = tagged(9); a.insertQuad(&q, 0); }, 142},
        {"insert at the last slot of a full atlas", 4,
         [](TextureAtlas& a) { auto q = tagged(9); a.insertQuad(&q, 3); }, 142},
        {"insert past the last quad", 1, [](TextureAtlas& a) { auto q = tagged(9); a.insertQuad(&q, 3); }, 143},
        {"move to a slot not in use", 3, [](TextureAtlas& a) { a.insertQuadFromIndex(0, 3); }, 159},
        {"move from a slot not in use", 3, [](TextureAtlas& a) { a.insertQuadFromIndex(3, 0); }, 160},
        {"remove a slot not in use", 3, [](TextureAtlas& a) { a.removeQuadAtIndex(3); }, 181},
        {"remove from an empty atlas", 0, [](TextureAtlas& a) { a.removeQuadAtIndex(0); }, 181},
    };
    for (const auto& c : cases) {
        auto a = atlasWith(4, c.quads);
        // A byte snapshot of every slot, in use or not, so any write made before the refusal would
        // show.
        std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(a->quads()),
                                    reinterpret_cast<const uint8_t*>(a->quads() + a->capacity()));
        expectAssertion([&] { c.call(*a); }, file, c.line, c.what);
        EXPECT_EQ(a->totalQuads(), static_cast<uint32_t>(c.quads)) << c.what;
        // The refusal happened before a single byte of the buffer moved.
        EXPECT_EQ(std::memcmp(before.data(), a->quads(), before.size()), 0) << c.what;
    }
}

// Growing from 29 to 40 keeps the 29 quads, zeroes the 11 new slots and extends the index pattern,
// so slot 39 starts at 4·39 = 156.
TEST(TextureAtlas, ResizingKeepsQuadsAndExtendsTheIndexPattern) {
    auto a = atlasWith(29, 29);
    ASSERT_TRUE(a->resizeCapacity(40));
    EXPECT_EQ(a->capacity(), 40u);
    EXPECT_EQ(a->totalQuads(), 29u);
    EXPECT_EQ(tagsOf(*a)[28], 28);
    EXPECT_EQ(indicesOfSlot(*a, 39), (std::vector<uint16_t>{156, 157, 158, 159, 158, 157}));
    for (uint32_t i = 29; i < 40; ++i) EXPECT_TRUE(slotIsZero(*a, i)) << i;
    expectIndexRule(*a);

    const tvV3F_C4B_T2F_Quad* buffer = a->quads();
    // Asking for the current capacity returns true without reallocating, so the buffer pointer
    // stays the same.
    EXPECT_TRUE(a->resizeCapacity(40));  // the same capacity: nothing happens
    EXPECT_EQ(a->quads(), buffer);

    // Shrinking to 10 drops quads 10 to 28 and trims totalQuads to the new capacity.
    ASSERT_TRUE(a->resizeCapacity(10));  // below the quads in use: they are cut
    EXPECT_EQ(a->totalQuads(), 10u);
    EXPECT_EQ(a->capacity(), 10u);
    expectIndexRule(*a);
}

// 16-bit indices address 65536 vertices, 16384 quads; beyond that they would wrap onto other
// quads, so such a capacity is refused.
TEST(TextureAtlas, CapacityStopsWhereIndicesWouldWrap) {
    // The log capture counts messages: none for the largest capacity, one for each refusal.
    testing_support::LogCapture log;
    auto largest = TextureAtlas::create(static_cast<Texture2D*>(nullptr), kTextureAtlasMaxCapacity);
    ASSERT_TRUE(largest);
    // The last slot allowed starts at 65532, and its highest index, 65535, is the top of uint16_t.
    EXPECT_EQ(indicesOfSlot(*largest, kTextureAtlasMaxCapacity - 1),
              (std::vector<uint16_t>{65532, 65533, 65534, 65535, 65534, 65533}));
    EXPECT_TRUE(log.lines().empty());

    // One slot more is refused: create returns null and logs once.
    EXPECT_FALSE(TextureAtlas::create(static_cast<Texture2D*>(nullptr), kTextureAtlasMaxCapacity + 1));
    EXPECT_EQ(log.lines().size(), 1u);

    auto a = atlasWith(8, 5);
    // The refused resize leaves capacity 8 and the five quads as they were, and logs the second
    // message.
    EXPECT_FALSE(a->resizeCapacity(kTextureAtlasMaxCapacity + 1));
    EXPECT_EQ(a->capacity(), 8u);
    EXPECT_EQ(tagsOf(*a), (std::vector<float>{0, 1, 2, 3, 4}));
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(TextureAtlas, Description) {
    auto a = atlasWith(4, 3);
    // The address appears as eight uppercase hex digits, and two spaces come before the count.
    EXPECT_TRUE(std::regex_match(a->description(), std::regex("<TextureAtlas = [0-9A-F]{8} \\| totalQuads =  3>")))
        << a->description();
}

// --- AtlasSpriteManager and AtlasSprite ---

namespace {

// A 256×128 texture, whose sizes are the divisors for u and v in the texture-coordinate test. The
// default capacity is 29, as the growth test shows.
tv::RefPtr<AtlasSpriteManager> manager(bool premultiplied = true, uint32_t capacity = kSpriteManagerDefaultCapacity) {
    return AtlasSpriteManager::createWithTexture(fakeTexture(256, 128, premultiplied).get(), capacity);
}

// The static_cast relies on every child being an AtlasSprite, which addChild enforces by refusing
// other nodes.
AtlasSprite* childAt(AtlasSpriteManager& m, size_t j) { return static_cast<AtlasSprite*>(m.children()[j].get()); }

// Child j sits in slot j, and slot j holds child j's quad.
void expectInStep(AtlasSpriteManager& m) {
    // The counts of sprites, quads in use and children must agree before the slots are compared
    // byte for byte.
    ASSERT_EQ(m.totalSprites(), m.children().size());
    ASSERT_EQ(m.textureAtlas()->totalQuads(), m.children().size());
    for (size_t j = 0; j < m.children().size(); ++j) {
        AtlasSprite* s = childAt(m, j);
        EXPECT_EQ(s->atlasIndex(), j);
        EXPECT_EQ(std::memcmp(&m.textureAtlas()->quads()[j], &s->quad(), sizeof(tvV3F_C4B_T2F_Quad)), 0) << j;
    }
}

// Sprites told apart by their texture rectangle's x.
tv::RefPtr<AtlasSprite> spriteAt(AtlasSpriteManager& m, float x) { return m.createSpriteWithRect({x, 0, 8, 8}); }

}  // namespace

// The 30th sprite finds the atlas full. The expected capacities fit (count + 1) · 4 / 3 in integer
// division: (29 + 1) · 4 / 3 = 40, and at the 41st sprite, (40 + 1) · 4 / 3 = 54.
TEST(AtlasSpriteManager, GrowsByAThirdWhenFull) {
    auto m = manager();
    EXPECT_EQ(m->textureAtlas()->capacity(), 29u);
    for (int i = 0; i < 29; ++i) m->addChild(spriteAt(*m, static_cast<float>(i)));
    EXPECT_EQ(m->textureAtlas()->capacity(), 29u);
    m->addChild(spriteAt(*m, 29));
    EXPECT_EQ(m->textureAtlas()->capacity(), 40u);
    EXPECT_EQ(indicesOfSlot(*m->textureAtlas(), 39), (std::vector<uint16_t>{156, 157, 158, 159, 158, 157}));
    for (int i = 30; i < 41; ++i) m->addChild(spriteAt(*m, static_cast<float>(i)));
    EXPECT_EQ(m->textureAtlas()->capacity(), 54u);
    EXPECT_EQ(indicesOfSlot(*m->textureAtlas(), 53), (std::vector<uint16_t>{212, 213, 214, 215, 214, 213}));
    expectIndexRule(*m->textureAtlas());
    expectInStep(*m);
    EXPECT_EQ(m->totalSprites(), 41u);
}

// Lower z goes first, and equal z keeps the order of adding, so third (z −1) leads and first,
// second and fourth follow it.
TEST(AtlasSpriteManager, ZOrderDecidesTheSlot) {
    auto m = manager();
    auto first = spriteAt(*m, 1), second = spriteAt(*m, 2), third = spriteAt(*m, 3), fourth = spriteAt(*m, 4);
    m->addChild(first, 0);
    m->addChild(second, 0);
    m->addChild(third, -1);
    m->addChild(fourth, 0);
    ASSERT_EQ(m->children().size(), 4u);
    EXPECT_EQ(childAt(*m, 0), third.get());
    EXPECT_EQ(childAt(*m, 1), first.get());
    EXPECT_EQ(childAt(*m, 2), second.get());
    EXPECT_EQ(childAt(*m, 3), fourth.get());
    expectInStep(*m);
}

// Building a manager sprite by sprite (each made by the manager, then added) puts nothing in
// order on the way: the quads are put in order once, when the atlas is next read, so n sprites
// cost one pass over n children, not a pass after every add (n squared over two).
TEST(AtlasSpriteManager, MakingAndAddingSpritesOrdersTheQuadsOnce) {
    // 400 sprites under two z patterns, counting the work the manager spends ordering its quads.
    constexpr int n = 400;
    struct Case {
        const char* what;
        int (*z)(int i);
    } cases[] = {
        {"rising z", [](int i) { return i / 10; }},
        {"mixed z", [](int i) { return static_cast<int>((static_cast<uint32_t>(i) * 2654435761u) >> 28) - 8; }},
    };
    // Rising z gives ten sprites per value. The mixed pattern takes the top four bits of a
    // scrambled product, so z runs from −8 to 7 in no particular order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = manager();
        // The counter is cumulative, so only the difference over this case counts.
        const uint64_t before = m->quadOrderVisits();
        for (int i = 0; i < n; ++i) m->addChild(spriteAt(*m, static_cast<float>(i)), c.z(i));
        // Reading the atlas is what triggers the deferred ordering.
        m->textureAtlas();
        // At most one visit per child for all 400 adds together.
        EXPECT_LE(m->quadOrderVisits() - before, uint64_t{n});
        // In z order, equal z in order of addition, and the quads with them.
        for (size_t j = 1; j < n; ++j) {
            AtlasSprite* a = childAt(*m, j - 1);
            AtlasSprite* b = childAt(*m, j);
            // A sprite's rect x is its index of addition, so x breaks ties between equal z.
            EXPECT_TRUE(a->zOrder() < b->zOrder() ||
                        (a->zOrder() == b->zOrder() && a->textureRect().origin.x < b->textureRect().origin.x))
                << j;
        }
        expectInStep(*m);
    }
}

TEST(AtlasSpriteManager, RemovingAndReorderingRenumber) {
    auto m = manager();
    std::vector<tv::RefPtr<AtlasSprite>> s;
    for (int i = 0; i < 4; ++i) s.push_back(spriteAt(*m, static_cast<float>(i)));
    for (int i = 0; i < 3; ++i) m->addChild(s[static_cast<size_t>(i)]);

    // Removing the child in slot 0 renumbers the others down and resets the removed sprite's
    // index.
    m->removeChild(s[0], true);
    EXPECT_EQ(m->totalSprites(), 2u);
    EXPECT_EQ(s[0]->atlasIndex(), kAtlasIndexNone);
    expectInStep(*m);
    // Out of the atlas, a colour change only marks the sprite.
    std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(m->textureAtlas()->quads()),
                                reinterpret_cast<const uint8_t*>(m->textureAtlas()->quads() + 29));
    // Outside the atlas the sprite only marks itself dirty; the snapshot above shows the atlas
    // bytes untouched.
    s[0]->setColor({1, 2, 3});
    EXPECT_TRUE(s[0]->dirty());
    EXPECT_EQ(std::memcmp(before.data(), m->textureAtlas()->quads(), before.size()), 0);

    // A sprite that is no longer a child, and a null pointer, are both ignored.
    m->removeChild(s[0], true);  // not a child any more
    m->removeChild(nullptr, true);
    EXPECT_EQ(m->totalSprites(), 2u);

    m->addChild(s[0]);
    m->addChild(s[3]);  // children now 1, 2, 0, 3
    // Reordering to z 5 moves s[1] to the end, and its quad follows it to slot 3.
    m->reorderChild(s[1], 5);
    EXPECT_EQ(childAt(*m, 3), s[1].get());
    EXPECT_EQ(m->textureAtlas()->quads()[3].tl.texCoords.u, s[1]->quad().tl.texCoords.u);
    expectInStep(*m);
    // z −5 brings it to slot 0, and the rest are renumbered.
    m->reorderChild(s[1], -5);
    EXPECT_EQ(childAt(*m, 0), s[1].get());
    expectInStep(*m);

    // With four children, index 4 is out of range. The exception is checked for its name and
    // thrown on, so that EXPECT_THROW sees it.
    EXPECT_THROW(
        {
            try {
                m->removeChildAtIndex(4, true);
            } catch (const tv::Exception& e) {
                EXPECT_EQ(e.name(), kRangeException);
                throw;
            }
        },
        tv::Exception);
    m->removeChildAtIndex(1, true);
    expectInStep(*m);

    // Clearing empties the atlas and resets every sprite's index, including those removed earlier.
    m->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(m->totalSprites(), 0u);
    EXPECT_EQ(m->textureAtlas()->totalQuads(), 0u);
    for (auto& sp : s) EXPECT_EQ(sp->atlasIndex(), kAtlasIndexNone);
}

// A refused child leaves the manager, its atlas and the child as they were.
TEST(AtlasSpriteManager, RefusesChildrenItCannotDraw) {
    auto m = manager();
    // A second manager with its own texture supplies the foreign sprite.
    auto other = manager();
    auto mine = spriteAt(*m, 1);
    m->addChild(spriteAt(*m, 0));
    m->addChild(mine);
    auto foreign = spriteAt(*other, 2);
    auto plain = TarvoNode::node();
    const char* file = "tarvo2d/AtlasSpriteManager";
    struct Case {
        const char* what;
        TarvoNode* child;
        const char* file;
        int line;
    } cases[] = {
        {"nothing", nullptr, file, 176},
        {"a plain node", plain.get(), file, 177},
        {"a sprite of another manager", foreign.get(), file, 178},
        {"a sprite already added", mine.get(), "tarvo2d/TarvoNode", 271},
    };
    for (const auto& c : cases) {
        // Each refused add must leave the manager's children, slots and count of two as they were.
        expectAssertion([&] { m->addChild(c.child, 0, 3); }, c.file, c.line, c.what);
        expectInStep(*m);
        EXPECT_EQ(m->totalSprites(), 2u) << c.what;
    }
    // The foreign sprite was not placed in its own manager's atlas either.
    EXPECT_EQ(foreign->atlasIndex(), kAtlasIndexNone);
    EXPECT_EQ(other->textureAtlas()->totalQuads(), 0u);
}

// An atlas that cannot grow (memory runs out) keeps its quads and capacity; the manager refuses
// the child that did not fit and stays in step, and grows normally once memory is there again.
TEST(AtlasSpriteManager, AnAtlasThatCannotGrowKeepsItsQuadsAndTheChildIsRefused) {
    // Capacity 2, filled by two sprites, so a third add must grow the atlas.
    auto m = manager(true, 2);
    m->addChild(spriteAt(*m, 0));
    m->addChild(spriteAt(*m, 1));
    auto extra = spriteAt(*m, 2);
    testing_support::LogCapture log;
    // Makes every atlas allocation fail until it is switched off again.
    TextureAtlas::failAllocationsForTesting(true);
    try {
        m->addChild(extra);
        ADD_FAILURE() << "no assertion";
    } catch (const tv::AssertionFailure& e) {
        EXPECT_EQ(e.file(), "tarvo2d/AtlasSpriteManager");
        EXPECT_EQ(e.line(), 315);
        EXPECT_EQ(e.text(), "XXX: AltasSpriteManager#resizeAtlas SHALL handle this assert");
    }
    // Switched back before the checks, so the later add can grow the atlas.
    TextureAtlas::failAllocationsForTesting(false);
    EXPECT_TRUE(log.contains("TextureAtlas: not enough memory"));
    // The atlas kept its size, its index pattern and its quads.
    EXPECT_EQ(m->textureAtlas()->capacity(), 2u);
    expectIndexRule(*m->textureAtlas());
    expectInStep(*m);
    EXPECT_EQ(extra->parent(), nullptr);
    EXPECT_EQ(extra->atlasIndex(), kAtlasIndexNone);

    // With memory available again, the same sprite is accepted: (2 + 1) · 4 / 3 = 4.
    m->addChild(extra);
    EXPECT_EQ(m->textureAtlas()->capacity(), 4u);
    expectInStep(*m);
}

// The sprite holds its own reference to the atlas: once the manager is gone, changing the
// sprite writes nowhere it should not.
TEST(AtlasSprite, OutlivesItsManager) {
    auto m = manager();
    auto s = spriteAt(*m, 0);
    m->addChild(s);
    m->addChild(spriteAt(*m, 1));
    TextureAtlas* atlas = m->textureAtlas();
    // Dropping the only reference destroys the manager, which detaches its children.
    m = nullptr;
    EXPECT_EQ(s->parent(), nullptr);
    EXPECT_EQ(s->textureAtlas(), atlas);
    EXPECT_EQ(s->atlasIndex(), kAtlasIndexNone);
    s->setColor({9, 9, 9});
    s->setOpacity(10);
    s->setTextureRect({4, 4, 16, 16});
    s->setPosition({5, 5});
    // The setters now only mark the sprite dirty, since it has no slot to write into.
    EXPECT_TRUE(s->dirty());
    auto again = manager();
    // The sprite still points at the old atlas, so a new manager refuses it as it would another
    // manager's sprite.
    expectAssertion([&] { again->addChild(s); }, "tarvo2d/AtlasSpriteManager", 178, "a new manager");
}

// u is x over the texture's 256 pixels and v is y over its 128, with v growing from top to bottom.
// A 32×32 rect at the origin therefore reaches u 0.125 and v 0.25.
TEST(AtlasSprite, TextureCoordinatesWithFlips) {
    struct UV {
        float u, v;
    };
    struct Case {
        const char* what;
        tv::Rect rect;
        bool flipX, flipY;
        UV tl, bl, tr, br;
    } cases[] = {
        {"plain", {0, 0, 32, 32}, false, false, {0, 0}, {0, 0.25f}, {0.125f, 0}, {0.125f, 0.25f}},
        {"flipX", {0, 0, 32, 32}, true, false, {0.125f, 0}, {0.125f, 0.25f}, {0, 0}, {0, 0.25f}},
        {"flipY", {0, 0, 32, 32}, false, true, {0, 0.25f}, {0, 0}, {0.125f, 0.25f}, {0.125f, 0}},
        {"both", {0, 0, 32, 32}, true, true, {0.125f, 0.25f}, {0.125f, 0}, {0, 0.25f}, {0, 0}},
        {"inside the sheet", {64, 32, 16, 8}, false, false, {0.25f, 0.25f}, {0.25f, 0.3125f}, {0.3125f, 0.25f},
         {0.3125f, 0.3125f}},
    };
    // For the rect inside the sheet, (64/256, 32/128) = (0.25, 0.25) to (80/256, 40/128) =
    // (0.3125, 0.3125).
    for (const auto& c : cases) {
        auto m = manager();
        auto s = m->createSpriteWithRect(c.rect);
        m->addChild(s);
        // flipX swaps the left and right u values; flipY swaps the top and bottom v values.
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        // Flips are written into the atlas at once.
        const tvV3F_C4B_T2F_Quad& q = m->textureAtlas()->quads()[0];
        auto expectUV = [&](const tvV3F_C4B_T2F& v, UV e, const char* corner) {
            EXPECT_FLOAT_EQ(v.texCoords.u, e.u) << c.what << " " << corner;
            EXPECT_FLOAT_EQ(v.texCoords.v, e.v) << c.what << " " << corner;
        };
        expectUV(q.tl, c.tl, "tl");
        expectUV(q.bl, c.bl, "bl");
        expectUV(q.tr, c.tr, "tr");
        expectUV(q.br, c.br, "br");
    }
}

TEST(AtlasSprite, FramesAndRefusedChildren) {
    auto m = manager();
    auto s = m->createSpriteWithRect({0, 0, 16, 16});
    m->addChild(s);
    // A sprite in the manager takes no children of its own.
    expectAssertion([&] { s->addChild(TarvoNode::node()); }, "tarvo2d/AtlasSprite", 315, "a child");

    auto walk = AtlasAnimation::create("walk", 0.1f);
    walk->addFrameWithRect({0, 0, 16, 16});
    walk->addFrameWithRect({16, 0, 16, 16});
    s->addAnimation(walk.get());
    // The null frame is dropped, leaving one frame. Adding an animation under a name already used
    // replaces the old one.
    auto replaced = AtlasAnimation::create("walk", 0.2f, {AtlasSpriteFrame::create({32, 0, 8, 8}).get(), nullptr});
    s->addAnimation(replaced.get());
    EXPECT_EQ(s->animationByName("walk"), static_cast<TarvoAnimation*>(replaced.get()));
    EXPECT_EQ(replaced->frames().size(), 1u);
    // Puts the two-frame walk back before frames are shown from it.
    s->addAnimation(walk.get());

    // Frame 1's rect becomes the texture rect, and its u, 16/256, is written to the atlas at once.
    s->setDisplayFrame("walk", 1);
    EXPECT_EQ(s->textureRect(), tv::Rect(16, 0, 16, 16));
    EXPECT_FLOAT_EQ(m->textureAtlas()->quads()[0].tl.texCoords.u, 16.0f / 256);
    // A frame counts as displayed when its rect matches, even if it is a different object; walk's
    // frame 0 has another rect.
    EXPECT_TRUE(s->isFrameDisplayed(AtlasSpriteFrame::create({16, 0, 16, 16}).get()));
    EXPECT_FALSE(s->isFrameDisplayed(walk->frames()[0].get()));
    auto shown = s->displayFrame();
    EXPECT_EQ(static_cast<AtlasSpriteFrame*>(shown.get())->rect(), tv::Rect(16, 0, 16, 16));

    expectAssertion([&] { s->setDisplayFrame("run", 0); }, "tarvo2d/AtlasSprite", 394, "unknown animation");
    // Indices past the last frame or below 0 raise the range exception and leave the rect as frame
    // 1 set it.
    for (int index : {2, -1}) {
        try {
            s->setDisplayFrame("walk", index);
            ADD_FAILURE() << index;
        } catch (const tv::Exception& e) {
            EXPECT_EQ(e.name(), kRangeException) << index;
        }
    }
    EXPECT_EQ(s->textureRect(), tv::Rect(16, 0, 16, 16));

    s->setTag(7);
    s->setTextureRect({1, 2, 3, 4});
    // The rect is printed with two decimals.
    EXPECT_TRUE(std::regex_match(s->description(),
                                 std::regex("<AtlasSprite = [0-9A-F]{8} \\| Rect = \\(1.00,2.00,3.00,4.00\\) \\| tag = 7>")))
        << s->description();
}

// Children are appended and put in z order when next read. Whatever the reads in between, a node
// and a manager must end up as if each child had been inserted in place after its equal-z
// siblings, and a manager's quads and indices must follow, also when children are added and
// removed from inside another child's entry or exit. Each case runs on both (running, so that
// children enter and exit), against that model, checking at every 'c' (a read) and at the end.
namespace {

// One step of a scenario, applied to both parents and to the model.
struct OrderOp {
    char kind;  // 'a' add child a at z b; 'r' reorder child a to z b; 'x' remove child a; 'c' read
    int a;
    int b;
    // Run from inside the step: an added child's onEnter, a removed child's onExit.
    std::vector<OrderOp> during = {};
};

// What a child runs when it enters or exits, once.
struct Steps {
    std::function<void()> onEnterDo, onExitDo;
    // The hook is cleared before it runs, so each fires at most once, and a nested enter or exit
    // of the same child finds nothing left to run.
    static void run(std::function<void()>& f) {
        if (auto g = std::exchange(f, nullptr)) g();
    }
};

template <class Base>
class SteppedChild : public Base, public Steps {
public:
    using Base::Base;
    // The base call runs first, so the child has fully entered or exited before its hook changes
    // the parent's children.
    void onEnter() override {
        Base::onEnter();
        run(onEnterDo);
    }
    void onExit() override {
        Base::onExit();
        run(onExitDo);
    }
};

// n adds with z of `spread` values, `step` apart, in a scrambled order.
std::vector<OrderOp> scrambledAdds(int n, bool readsBetween, uint32_t spread = 8, int step = 1) {
    // z = (h mod spread − spread/2) · step, so spread 8 gives −4 to 3, and spread 3 with step 1e9
    // gives −1e9, 0 and 1e9. With reads on, one read follows every third add.
    std::vector<OrderOp> ops;
    for (int i = 0; i < n; ++i) {
        const uint32_t h = (static_cast<uint32_t>(i) * 2654435761u) >> 8;
        ops.push_back({'a', i, (static_cast<int>(h % spread) - static_cast<int>(spread / 2)) * step});
        if (readsBetween && i % 3 == 2) ops.push_back({'c', 0, 0});
    }
    return ops;
}

}  // namespace

TEST(ChildOrder, DeferredOrderMatchesInsertingInPlace) {
    struct Case {
        const char* what;
        std::vector<OrderOp> ops;
    };
    std::vector<Case> cases = {
        {"mixed z, one read at the end", scrambledAdds(200, false)},
        {"mixed z, reads between adds", scrambledAdds(200, true)},
        {"z spread far wider than the children", scrambledAdds(200, false, 2000000000u)},
        {"z spread a little wider than the children", scrambledAdds(100, false, 700)},
        {"many equal z far apart", scrambledAdds(200, false, 3, 1000000000)},
        {"equal z keeps arrival order", {{'a', 0, 3}, {'a', 1, 3}, {'a', 2, 3}, {'a', 3, 3}}},
        {"falling z, each read", {{'a', 0, 3}, {'c', 0, 0}, {'a', 1, 2}, {'c', 0, 0}, {'a', 2, 1}, {'c', 0, 0}}},
        {"reorder to an equal z goes after its siblings, pending adds too",
         {{'a', 0, 1}, {'a', 1, 1}, {'c', 0, 0}, {'a', 2, 1}, {'r', 0, 1}, {'c', 0, 0}, {'r', 2, 0}, {'a', 3, 0}}},
        {"reorder to the end of an ordered list", {{'a', 0, 0}, {'a', 1, 0}, {'a', 2, 0}, {'c', 0, 0}, {'r', 0, 9}}},
        {"remove a child not yet in order",
         {{'a', 0, 5}, {'a', 1, 1}, {'c', 0, 0}, {'a', 2, 3}, {'a', 3, -2}, {'x', 2, 0}, {'c', 0, 0}, {'x', 3, 0}}},
        {"remove from the ordered part with adds pending",
         {{'a', 0, 1}, {'a', 1, 2}, {'c', 0, 0}, {'a', 2, 0}, {'x', 0, 0}, {'a', 3, 1}}},
        {"adds and removals from inside an exiting or entering child",
         {{'a', 0, 1}, {'a', 1, 2}, {'a', 2, 0}, {'c', 0, 0},
          {'x', 1, 0, {{'a', 3, 1}}},
          {'c', 0, 0},
          {'x', 0, 0, {{'a', 4, 5}, {'x', 2, 0}, {'a', 5, -1}}},
          {'a', 6, 0, {{'x', 3, 0}, {'a', 7, 0, {{'r', 4, -2}}}}},
          {'c', 0, 0},
          {'x', 7, 0, {{'x', 6, 0}}}}},
    };
    // A long mix of everything.
    std::vector<OrderOp> mix;
    // A fixed linear congruential sequence, so the mix is the same on every run.
    uint32_t r = 12345;
    auto next = [&r] { return (r = r * 1103515245u + 12345u) >> 16; };
    std::vector<int> alive;
    for (int id = 0; id < 300;) {
        const uint32_t k = next() % 10;
        // An add takes 6 draws out of 10, and every draw while no child is alive; a reorder takes
        // 1, a removal 1 and a read 2. Every z lies from −3 to 3.
        if (k < 6 || alive.empty()) {
            mix.push_back({'a', id, static_cast<int>(next() % 7) - 3});
            alive.push_back(id++);
        } else if (k == 6) {
            mix.push_back({'r', alive[next() % alive.size()], static_cast<int>(next() % 7) - 3});
        } else if (k == 7) {
            const size_t at = next() % alive.size();
            mix.push_back({'x', alive[at], 0});
            // Removed ids leave the pool, so later reorders and removals only pick children still
            // present.
            alive.erase(alive.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            mix.push_back({'c', 0, 0});
        }
    }
    cases.push_back({"a long mix of adds, reorders, removals and reads", mix});

    // A parent, plain or a manager, and the children made for it (tag: the id).
    struct Side {
        tv::RefPtr<TarvoNode> parent;
        std::function<tv::RefPtr<TarvoNode>(int id)> make;
        // 400 slots indexed by id hold every child ever made, removed ones included, so hooks and
        // casts can still reach them.
        std::vector<tv::RefPtr<TarvoNode>> kids = std::vector<tv::RefPtr<TarvoNode>>(400);
    };
    // The function captures itself by reference so that nested steps are applied recursively to
    // the same side.
    std::function<void(Side&, const OrderOp&)> apply = [&apply](Side& side, const OrderOp& op) {
        const auto id = static_cast<size_t>(op.a);
        // ops is copied into the hook, so the hook does not depend on the op it came from.
        auto during = [&apply, &side, ops = op.during] {
            for (const OrderOp& o : ops) apply(side, o);
        };
        switch (op.kind) {
            case 'a':
                side.kids[id] = side.make(op.a);
                // Set before adding, because the running parent calls the child's onEnter inside
                // addChild.
                dynamic_cast<Steps&>(*side.kids[id]).onEnterDo = during;
                // The tag is the id; check and getChildByTag rely on it.
                side.parent->addChild(side.kids[id].get(), op.b, op.a);
                break;
            case 'r':
                side.parent->reorderChild(side.kids[id].get(), op.b);
                break;
            case 'x':
                // Set before removal, for the same reason, since onExit runs inside removeChild.
                dynamic_cast<Steps&>(*side.kids[id]).onExitDo = during;
                side.parent->removeChild(side.kids[id].get(), true);
                // A removed sprite must give up its slot at once.
                if (auto* s = dynamic_cast<AtlasSprite*>(side.kids[id].get())) {
                    EXPECT_EQ(s->atlasIndex(), kAtlasIndexNone);
                }
                break;
            default:
                break;
        }
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = manager();
        // Plain children are told apart by their tag, sprites by the x of their texture rect.
        Side node{TarvoNode::node(), [](int) { return tv::RefPtr<TarvoNode>(new SteppedChild<TarvoNode>()); }};
        Side atlas{m, [&m](int id) {
                       return tv::RefPtr<TarvoNode>(
                           new SteppedChild<AtlasSprite>(tv::Rect(static_cast<float>(id), 0, 8, 8), m.get()));
                   }};
        // Both parents are made running, so adds and removals call onEnter and onExit.
        node.parent->onEnter();
        m->onEnter();
        std::vector<std::pair<int, int>> model;  // (id, z), in order
        // For a reorder or a removal, the model drops the old entry first. It then inserts after
        // the last sibling with z ≤ the new z (upper_bound), and applies the nested steps after
        // the outer one, as the hooks run them.
        std::function<void(const OrderOp&)> follow = [&model, &follow](const OrderOp& op) {
            auto drop = [&model](int id) {
                model.erase(std::find_if(model.begin(), model.end(), [id](const auto& e) { return e.first == id; }));
            };
            if (op.kind == 'r' || op.kind == 'x') drop(op.a);
            if (op.kind == 'a' || op.kind == 'r') {
                auto at = std::upper_bound(model.begin(), model.end(), op.b,
                                           [](int zz, const auto& e) { return zz < e.second; });
                model.insert(at, {op.a, op.b});
            }
            for (const OrderOp& o : op.during) follow(o);
        };
        // Reading children() and the atlas here is the read that the deferred ordering waits for.
        auto check = [&] {
            ASSERT_EQ(node.parent->children().size(), model.size());
            ASSERT_EQ(m->children().size(), model.size());
            for (size_t j = 0; j < model.size(); ++j) {
                EXPECT_EQ(node.parent->children()[j]->tag(), model[j].first) << j;
                EXPECT_EQ(childAt(*m, j)->textureRect().origin.x, static_cast<float>(model[j].first)) << j;
            }
            expectInStep(*m);
        };
        for (const OrderOp& op : c.ops) {
            if (op.kind == 'c') {
                check();
                continue;
            }
            // The same op goes to both sides and then to the model.
            apply(node, op);
            apply(atlas, op);
            follow(op);
        }
        check();
        // A tag look-up finds the first child in order with that tag.
        if (!model.empty()) {
            EXPECT_EQ(node.parent->getChildByTag(model.front().first)->tag(), model.front().first);
        }
    }
}

// A walk starts on the ordered list: children added out of order enter in z order.
TEST(ChildOrder, WalksSeeTheOrderedList) {
    struct Recorder : TarvoNode {
        explicit Recorder(std::vector<int>* log) : log_(log) {}
        // Logs the z of each child as it enters.
        void onEnter() override {
            TarvoNode::onEnter();
            log_->push_back(zOrder());
        }
        std::vector<int>* log_;
    };
    std::vector<int> log;
    auto parent = TarvoNode::node();
    // The parent is not running, so nothing enters while the children are added.
    for (int z : {3, -1, 2, 0, -5}) parent->addChild(tv::RefPtr<Recorder>(new Recorder(&log)).get(), z);
    // Entering walks the children, so they enter in ascending z.
    parent->onEnter();
    EXPECT_EQ(log, (std::vector<int>{-5, -1, 0, 2, 3}));
    // Exits to balance the enter above.
    parent->onExit();
}
