// The camera orbit action's parts that need no camera (the orbit itself is tested on a real
// camera among the rendering tests).
#include <cmath>
#include <limits>

#include "ActionTestSupport.h"
#include "CameraAction.h"

namespace {

TEST(ActionCamera, ReverseIsTheSameActionRunBackwards) {
    auto orbit = OrbitCamera::actionWithDuration(2, 1, 0, 0, -90, 0, 0);
    auto r = tv::dynamic_pointer_cast<ReverseTime>(orbit->reverse());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->innerAction(), orbit.get());
    EXPECT_FLOAT_EQ(r->duration(), 2);
}

TEST(ActionCamera, CopyCarriesTheParameters) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto orbit = OrbitCamera::actionWithDuration(0, nan, 0.5f, 90, -90, 45, 10);
    auto c = tv::dynamic_pointer_cast<OrbitCamera>(orbit->copy());
    ASSERT_TRUE(c);
    EXPECT_FLOAT_EQ(c->duration(), 1e-8f);
    EXPECT_TRUE(std::isnan(c->radius()));
    EXPECT_FLOAT_EQ(c->deltaRadius(), 0.5f);
    EXPECT_FLOAT_EQ(c->angleZ(), 90);
    EXPECT_FLOAT_EQ(c->deltaAngleZ(), -90);
    EXPECT_FLOAT_EQ(c->angleX(), 45);
    EXPECT_FLOAT_EQ(c->deltaAngleX(), 10);
}

}  // namespace
