// The camera orbit action on a real camera (its radius unit, the default eye distance, comes from
// the attached view).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ActionManager.h"
#include "Camera.h"
#include "CameraAction.h"
#include "Director.h"
#include "Scheduler.h"
#include "TarvoNode.h"
#include "TestSupport.h"
#include "View.h"

namespace {

class ActionCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testing_support::ensureHeadlessGL(&why)) GTEST_SKIP() << why;
        window = new platform::Window(tv::Rect(0, 0, 320, 480));
        ASSERT_TRUE(Director::sharedDirector()->attachInWindow(window));
        zEye = Camera::getZEye();
        ASSERT_GT(zEye, 0);
        // The centre is cached once so that expectEye compares the eye relative to it, which keeps
        // each case independent of where the centre itself sits.
        n->camera()->getCenter(&cx, &cy, &cz);
    }
    void TearDown() override {
        n = nullptr;
        if (Director* d = Director::instanceIfExists()) {
            if (d->isOpenGLAttached()) d->end();
            Director::purgeSharedDirector();
        }
        // These two shared objects are released whether or not a director existed, so a test
        // skipped in SetUp still leaves no singletons behind.
        Scheduler::releaseShared();
        ActionManager::releaseShared();
    }
    // The eye relative to the centre.
    void expectEye(float x, float y, float z) {
        float ex, ey, ez;
        n->camera()->getEye(&ex, &ey, &ez);
        EXPECT_NEAR(ex - cx, x, 1e-3);
        EXPECT_NEAR(ey - cy, y, 1e-3);
        EXPECT_NEAR(ez - cz, z, 1e-3);
    }

    tv::RefPtr<platform::Window> window;
    // The node is created when the fixture is constructed, before SetUp runs; each test works on
    // this node's camera.
    tv::RefPtr<TarvoNode> n = TarvoNode::node();
    float zEye = 0, cx = 0, cy = 0, cz = 0;
};

TEST_F(ActionCameraTest, OrbitTurnsTheEyeAboutTheCentre) {
    const float s45 = std::sin(tv::kPI / 4);
    struct Case {
        const char* name;
        float angleX;
        float t;
        float x, y, z;  // in units of zEye
    } cases[] = {
        {"start", 0, 0, 0, 0, 1},
        {"half way in x-z", 0, 0.5f, s45, 0, s45},
        {"edge-on along x", 0, 1, 1, 0, 0},
        {"half way in y-z", 90, 0.5f, 0, s45, s45},
        {"edge-on along y", 90, 1, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // restore puts the eye back at its default before each case, so one case's orbit does not
        // carry into the next.
        n->camera()->restore();
        // The start radius is 1 (one zEye), angleZ starts at 0 and turns by 90 over the action,
        // and angleX is fixed per case. For example, at t 0.5 angleZ is 45, so the eye sits
        // sin45·zEye along x (angleX 0) or along y (angleX 90), and cos45·zEye along z.
        auto orbit = OrbitCamera::actionWithDuration(1, 1, 0, 0, 90, c.angleX, 0);
        orbit->setTarget(n);
        orbit->start();
        orbit->update(c.t);
        expectEye(c.x * zEye, c.y * zEye, c.z * zEye);
        EXPECT_TRUE(n->camera()->dirty());
    }
}

TEST_F(ActionCameraTest, MissingStartValuesAreMeasuredFromTheCamera) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto orbit = OrbitCamera::actionWithDuration(1, nan, 0, nan, 0, nan, 0);
    orbit->setTarget(n);
    orbit->start();
    // With every start value NaN, start measures them from the camera: the default eye is one zEye
    // out along z, so the radius is 1 and both angles are 0.
    EXPECT_NEAR(orbit->radius(), 1, 1e-6);
    EXPECT_NEAR(orbit->angleZ(), 0, 1e-6);
    EXPECT_NEAR(orbit->angleX(), 0, 1e-6);
    orbit->update(0.5f);
    expectEye(0, 0, zEye);  // no deltas: the eye stays put

    // A camera turned to the side is measured where it is.
    n->camera()->setEye(cx, cy + zEye * 2, cz);
    auto side = OrbitCamera::actionWithDuration(1, nan, 0, nan, 0, nan, 0);
    side->setTarget(n);
    side->start();
    EXPECT_NEAR(side->radius(), 2, 1e-5);
    EXPECT_NEAR(side->angleZ(), 90, 1e-3);
    EXPECT_NEAR(side->angleX(), 90, 1e-3);
}

TEST_F(ActionCameraTest, AnEyeOnTheCentreIsMeasuredWithoutDividingByZero) {
    // An eye placed on the centre gives a zero-length offset; the measurement still yields angleZ
    // 90, angleX exactly 0 and a finite radius.
    n->camera()->setEye(cx, cy, cz);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto orbit = OrbitCamera::actionWithDuration(1, nan, 0, nan, 0, nan, 0);
    orbit->setTarget(n);
    orbit->start();
    EXPECT_NEAR(orbit->angleZ(), 90, 1e-3);
    EXPECT_EQ(orbit->angleX(), 0);
    EXPECT_TRUE(std::isfinite(orbit->radius()));
}

}  // namespace
