#include <gtest/gtest.h>

#include <string>

#include "Selector.h"

// Two files each have their own class "Probe" in an anonymous namespace with a method of the same
// name; a selector made in one file must call that file's class, never the other one.
std::string callProbeOfOtherFile();

namespace {
class Probe : public tv::Ref {
public:
    void hit(float dt) { seen = "this file " + std::to_string(static_cast<int>(dt)); }
    std::string seen;
};
}  // namespace

TEST(Selector, CallsTheMethodOfItsOwnClass) {
    tv::RefPtr<Probe> p(new Probe());
    tv::SEL_SCHEDULE s = TV_SEL(Probe, hit);
    s(p.get(), 3);
    EXPECT_EQ(p->seen, "this file 3");
    EXPECT_EQ(callProbeOfOtherFile(), "other file 4");
    EXPECT_EQ(s, TV_SEL(Probe, hit));
    EXPECT_EQ(s.str(), "hit");
    EXPECT_FALSE(static_cast<bool>(tv::SEL_SCHEDULE()));
}
