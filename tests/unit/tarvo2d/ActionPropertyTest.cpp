// Interval actions that change one node property over time.
#include <functional>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "Exception.h"
#include "IntervalAction.h"

namespace {

using namespace action_test;

// Selects which node property read() returns.
enum class Prop { Position, Rotation, Scale, Visible, Opacity, Color };

// Returns the property as floats so that one comparison fits every case: two values for position
// and scale, three colour channels, and one otherwise, with visibility as 1 or 0.
std::vector<float> read(ColorNode* n, Prop p) {
    switch (p) {
        case Prop::Position: return {n->position().x, n->position().y};
        case Prop::Rotation: return {n->rotation()};
        case Prop::Scale: return {n->scaleX(), n->scaleY()};
        case Prop::Visible: return {n->visible() ? 1.0f : 0.0f};
        case Prop::Opacity: return {static_cast<float>(n->opacity())};
        case Prop::Color: return {float(n->color().r), float(n->color().g), float(n->color().b)};
    }
    // Reached only for a value outside the enum; the empty vector then fails expectNear's size
    // check.
    return {};
}

// The sizes are asserted first, so a mismatch stops before any indexing. Each element must be
// within 1e-3, which is tight enough to tell an opacity of 127 from 128.
void expectNear(const std::vector<float>& got, const std::vector<float>& want, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << what << " [" << i << "]";
}

// Filled in field order by the cases, so {{}, 0, 1.5f} changes only the scale. Fields left out
// keep these defaults: no rotation, scale 1, white and fully opaque.
struct NodeState {
    tv::Point position;
    float rotation = 0;
    float scale = 1;
    tvColor3B color = tvWHITE;
    uint8_t opacity = 255;
};

tv::RefPtr<ColorNode> nodeWith(const NodeState& s) {
    auto n = tv::make<ColorNode>();
    n->setPosition(s.position);
    n->setRotation(s.rotation);
    n->setScale(s.scale);
    n->setColor(s.color);
    n->setOpacity(s.opacity);
    return n;
}

// update is called directly with the normalised time t, and each value follows start + t · change.
// For example, MoveTo from (10, 20) to (50, 50) has a change of (40, 30), so t 0.5 gives (30, 35).
TEST(ActionProperty, UpdatesSetStartPlusTimesChange) {
    tvBezierConfig arc{{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    tvBezierConfig shifted{{10, 10}, {100, 0}, {0, 100}, {100, 100}};
    struct Case {
        const char* name;
        std::function<tv::RefPtr<IntervalAction>()> make;
        NodeState setup;
        Prop prop;
        // The pairs are applied in order, so each later time sees the node as the earlier update
        // left it.
        std::vector<std::pair<float, std::vector<float>>> expected;  // t → property
    } cases[] = {
        {"MoveBy", [] { return MoveBy::actionWithDuration(1, {100, 0}); }, {{10, 20}}, Prop::Position,
         {{0.5f, {60, 20}}, {1, {110, 20}}}},
        {"MoveTo", [] { return MoveTo::actionWithDuration(1, {50, 50}); }, {{10, 20}}, Prop::Position,
         {{0, {10, 20}}, {0.5f, {30, 35}}, {1, {50, 50}}}},
        {"MoveTo where it is", [] { return MoveTo::actionWithDuration(1, {10, 20}); }, {{10, 20}}, Prop::Position,
         {{0.3f, {10, 20}}, {1, {10, 20}}}},
        {"JumpBy", [] { return JumpBy::actionWithDuration(1, {100, 0}, 50, 2); }, {}, Prop::Position,
         {{0.25f, {25, 50}}, {0.5f, {50, 0}}, {1, {100, 0}}}},
        {"JumpTo", [] { return JumpTo::actionWithDuration(1, {100, 40}, 10, 1); }, {{20, 0}}, Prop::Position,
         {{0.5f, {60, 30}}, {1, {100, 40}}}},
        {"BezierBy", [=] { return BezierBy::actionWithDuration(1, arc); }, {}, Prop::Position,
         {{0.5f, {50, 75}}, {1, {100, 0}}}},
        {"BezierBy shifted by its start point", [=] { return BezierBy::actionWithDuration(1, shifted); }, {{5, 5}},
         Prop::Position, {{0, {15, 15}}}},
        {"RotateTo 90 from 0", [] { return RotateTo::actionWithDuration(1, 90); }, {{}, 0}, Prop::Rotation,
         {{0.5f, {45}}, {1, {90}}}},
        {"RotateTo 0 from 270 turns forwards", [] { return RotateTo::actionWithDuration(1, 0); }, {{}, 270},
         Prop::Rotation, {{0.5f, {315}}, {1, {360}}}},
        {"RotateTo 90 from 720", [] { return RotateTo::actionWithDuration(1, 90); }, {{}, 720}, Prop::Rotation,
         {{0, {0}}, {1, {90}}}},
        {"RotateTo 0 from -370", [] { return RotateTo::actionWithDuration(1, 0); }, {{}, -370}, Prop::Rotation,
         {{0, {-10}}, {1, {0}}}},
        {"RotateBy", [] { return RotateBy::actionWithDuration(1, 90); }, {{}, 30}, Prop::Rotation, {{1, {120}}}},
        {"ScaleTo", [] { return ScaleTo::actionWithDuration(1, 2, 3); }, {}, Prop::Scale,
         {{0.5f, {1.5f, 2}}, {1, {2, 3}}}},
        {"ScaleBy", [] { return ScaleBy::actionWithDuration(1, 2); }, {{}, 0, 1.5f}, Prop::Scale, {{1, {3, 3}}}},
        {"Blink 5", [] { return Blink::actionWithDuration(1, 5); }, {}, Prop::Visible,
         {{0.05f, {0}}, {0.15f, {1}}, {0.25f, {0}}, {0.35f, {1}}}},
        {"Blink 4 ends invisible", [] { return Blink::actionWithDuration(1, 4); }, {}, Prop::Visible, {{1, {0}}}},
        {"Blink 3 ends visible", [] { return Blink::actionWithDuration(1, 3); }, {}, Prop::Visible, {{1, {1}}}},
        {"Blink 0 stays invisible", [] { return Blink::actionWithDuration(1, 0); }, {}, Prop::Visible,
         {{0.7f, {0}}, {1, {0}}}},
        {"FadeIn", [] { return FadeIn::actionWithDuration(1); }, {}, Prop::Opacity,
         {{0, {0}}, {0.5f, {127}}, {1, {255}}}},
        {"FadeOut", [] { return FadeOut::actionWithDuration(1); }, {}, Prop::Opacity, {{0, {255}}, {1, {0}}}},
        {"FadeTo", [] { return FadeTo::actionWithDuration(1, 100); }, {{}, 0, 1, tvWHITE, 200}, Prop::Opacity,
         {{0.5f, {150}}, {1, {100}}}},
        {"FadeIn past the ends", [] { return FadeIn::actionWithDuration(1); }, {}, Prop::Opacity,
         {{1.2f, {255}}, {-0.1f, {0}}}},
        {"TintTo", [] { return TintTo::actionWithDuration(1, 0, 100, 255); }, {}, Prop::Color,
         {{0.5f, {127, 177, 255}}, {1, {0, 100, 255}}}},
        {"TintBy below 0", [] { return TintBy::actionWithDuration(1, -50, 0, 0); }, {{}, 0, 1, {20, 0, 0}, 255},
         Prop::Color, {{1, {0, 0, 0}}}},
        // Past 255 a channel stays white instead of wrapping round to 44.
        {"TintBy past 255", [] { return TintBy::actionWithDuration(1, 100, 10, 0); }, {{}, 0, 1, {200, 0, 0}, 255},
         Prop::Color, {{0.5f, {250, 5, 0}}, {1, {255, 10, 0}}}},
    };
    // The BezierBy values fit the second point as the end and the last two as controls. At t 0.5
    // the weights are 1/8, 3/8, 3/8, 1/8, so y = 3/8·100 + 3/8·100 = 75. The shifted case starts
    // at the node's (5, 5) plus the first point (10, 10).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = nodeWith(c.setup);
        // Made fresh for each case, so no state carries over between cases.
        auto a = c.make();
        a->setTarget(n);
        // start records the node's state, so the setup has to come first. RotateTo 0 from 270
        // takes the forward turn, 270 to 360, so t 0.5 gives 315; a start of 720 is first brought
        // to 0.
        a->start();
        for (const auto& [t, want] : c.expected) {
            // JumpBy, 50 high with 2 jumps, is at the top of the first jump at t 0.25 (25, 50) and
            // back on the ground at t 0.5. TintTo from white at t 0.5 gives 255 − 0.5·255 = 127.5,
            // kept as 127. FadeIn clamps t 1.2 to 255 and −0.1 to 0.
            a->update(t);
            expectNear(read(n, c.prop), want, "t = " + num(t));
        }
    }
}

// An action followed by its reverse brings the node back; a copy does what the original does.
TEST(ActionProperty, ReversesUndoAndCopiesRepeat) {
    // Each action runs to its end, then its reverse runs on the same node, and a copy runs on a
    // second node that starts from the same state.
    tvBezierConfig arc{{0, 0}, {100, 0}, {0, 100}, {100, 100}};
    struct Case {
        const char* name;
        std::function<tv::RefPtr<IntervalAction>()> make;
        Prop prop;
        const char* reverseClass;
    } cases[] = {
        {"MoveBy", [] { return MoveBy::actionWithDuration(1, {100, -20}); }, Prop::Position, "MoveBy"},
        {"JumpBy", [] { return JumpBy::actionWithDuration(1, {30, 10}, 20, 3); }, Prop::Position, "JumpBy"},
        {"JumpTo", [] { return JumpTo::actionWithDuration(1, {30, 10}, 20, 3); }, Prop::Position, "JumpBy"},
        {"BezierBy", [=] { return BezierBy::actionWithDuration(1, arc); }, Prop::Position, "BezierBy"},
        {"RotateBy", [] { return RotateBy::actionWithDuration(1, 75); }, Prop::Rotation, "RotateBy"},
        {"ScaleBy", [] { return ScaleBy::actionWithDuration(1, 2, 4); }, Prop::Scale, "ScaleBy"},
        {"TintBy", [] { return TintBy::actionWithDuration(1, -30, 20, -10); }, Prop::Color, "TintBy"},
        {"FadeIn", [] { return FadeIn::actionWithDuration(1); }, Prop::Opacity, "FadeOut"},
        {"FadeOut", [] { return FadeOut::actionWithDuration(1); }, Prop::Opacity, "FadeIn"},
    };
    // Every property starts away from its default, so reverses and copies cannot pass just by
    // landing on defaults.
    NodeState start{{10, 20}, 30, 1.5f, {100, 100, 100}, 255};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = nodeWith(start);
        auto before = read(n, c.prop);
        auto a = c.make();
        // Steps of 0 and then 1 carry a 1 s action to its end and stop it.
        run(a, n, {0, 1});
        auto after = read(n, c.prop);
        auto r = a->reverse();
        // JumpTo reverses into a JumpBy, and each fade reverses into the other.
        EXPECT_EQ(r->className(), c.reverseClass);
        run(r, n, {0, 1});
        // Fades go to fixed opacities: FadeIn followed by its FadeOut ends at 0, not at the
        // starting 255, so opacity is left out of this check.
        if (c.prop != Prop::Opacity) expectNear(read(n, c.prop), before, "after the reverse");

        auto m = nodeWith(start);
        // A copy of a freshly made action, run on the second node, must end where the original
        // did.
        run(c.make()->copy(), m, {0, 1});
        expectNear(read(m, c.prop), after, "the copy");
    }
}

// The absolute "To" actions raise a tv::Exception named ReverseActionNotImplemented from reverse.
TEST(ActionProperty, ActionsWithoutAReverseRaise) {
    std::function<tv::RefPtr<IntervalAction>()> cases[] = {
        [] { return MoveTo::actionWithDuration(1, {}); },
        [] { return RotateTo::actionWithDuration(1, 0); },
        [] { return ScaleTo::actionWithDuration(1, 1); },
        [] { return FadeTo::actionWithDuration(1, 0); },
        [] { return TintTo::actionWithDuration(1, 0, 0, 0); },
    };
    for (auto& make : cases) {
        auto a = make();
        SCOPED_TRACE(a->className());
        try {
            a->reverse();
            ADD_FAILURE() << "no exception";
        } catch (const tv::Exception& e) {
            EXPECT_EQ(e.name(), "ReverseActionNotImplemented");
        }
    }
}

// Each repeat of the MoveBy adds (10, 5) to wherever the node is, so three repeats give (30, 15).
// Deltas left over are never stepped, because run stops once Repeat is done.
TEST(ActionProperty, ByActionsRepeatTheirChangeFromWhereTheNodeIs) {
    auto n = nodeWith({});
    auto rep = Repeat::actionWithAction(MoveBy::actionWithDuration(1, {10, 5}), 3);
    run(rep, n, {0, 1, 1, 1, 1, 1});
    EXPECT_TRUE(rep->isDone());
    EXPECT_EQ(n->position(), tv::Point(30, 15));
}

// A plain Node lacks the colour protocol, so FadeTo's start fails its check instead of running.
TEST(ActionProperty, ColourActionsNeedAColourTarget) {
    auto plain = node();
    auto fade = FadeTo::actionWithDuration(1, 0);
    fade->setTarget(plain);
    EXPECT_THROW(fade->start(), tv::AssertionFailure);
}

}  // namespace
