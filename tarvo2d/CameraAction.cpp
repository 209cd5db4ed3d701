/*
 * Actions that drive a node's camera. CameraAction's start records the camera's centre, eye and
 * up. OrbitCamera then reads the eye as spherical coordinates around the centre and fills in any
 * NaN start values from that reading. On each update it places the eye on a sphere around the
 * centre recorded at start. Its radius and angles come from that start state, so start must run
 * before update.
 */
#include "CameraAction.h"

#include <cmath>

#include "Camera.h"
#include "TarvoNode.h"

// CameraAction

tv::RefPtr<CameraAction> CameraAction::actionWithDuration(float d) { return tv::make<CameraAction>(d); }
// Only the duration is carried over. The recorded camera state is filled in again by the copy's
// own start.
tv::RefPtr<Action> CameraAction::copy() const { return tv::make<CameraAction>(duration_); }

void CameraAction::start() {
    IntervalAction::start();
    target_->camera()->getCenter(&centerXOrig_, &centerYOrig_, &centerZOrig_);
    target_->camera()->getEye(&eyeXOrig_, &eyeYOrig_, &eyeZOrig_);
    target_->camera()->getUp(&upXOrig_, &upYOrig_, &upZOrig_);
}

tv::RefPtr<FiniteTimeAction> CameraAction::reverse() { return ReverseTime::actionWithAction(this); }

// OrbitCamera

tv::RefPtr<OrbitCamera> OrbitCamera::actionWithDuration(float d, float radius, float deltaRadius, float angleZ,
                                                        float deltaAngleZ, float angleX, float deltaAngleX) {
    return tv::make<OrbitCamera>(d, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX);
}

OrbitCamera::OrbitCamera(float d, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                         float deltaAngleX)
    : CameraAction(d),
      radius_(radius),
      deltaRadius_(deltaRadius),
      angleZ_(angleZ),
      deltaAngleZ_(deltaAngleZ),
      angleX_(angleX),
      deltaAngleX_(deltaAngleX),
      radDeltaZ_(tv::degreesToRadians(deltaAngleZ)),
      radDeltaX_(tv::degreesToRadians(deltaAngleX)) {}

// This passes the present fields. A copy made after start therefore carries the measured values,
// not the NaN that asked for them.
tv::RefPtr<Action> OrbitCamera::copy() const {
    return tv::make<OrbitCamera>(duration_, radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_, deltaAngleX_);
}

// The zero guards keep acos and asin from dividing by zero. asin covers only [-π/2, π/2], so an
// eye with x < 0 is reflected to π − asin. For example, relative eye (−1,0,0) gives azimuth π.
// With the default eye straight above the centre, x = y = 0 and z = r, so the zenith is 0, the
// azimuth is 0 and the radius is 1.
void OrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth) {
    float ex, ey, ez, cx, cy, cz;
    Camera* camera = target_->camera();
    camera->getEye(&ex, &ey, &ez);
    camera->getCenter(&cx, &cy, &cz);
    float x = ex - cx, y = ey - cy, z = ez - cz;
    float r = std::sqrt(x * x + y * y + z * z);
    float s = std::sqrt(x * x + y * y);
    if (s == 0) s = 1e-8f;
    if (r == 0) r = 1e-8f;
    *zenith = std::acos(z / r);
    *azimuth = x < 0 ? tv::kPI - std::asin(y / s) : std::asin(y / s);
    *newRadius = r / Camera::getZEye();
}

void OrbitCamera::start() {
    CameraAction::start();
    float r, zenith, azimuth;
    sphericalRadius(&r, &zenith, &azimuth);
    // Measured radians are turned to degrees so they can be stored like the constructor's
    // arguments, then turned back to radians below.
    if (std::isnan(radius_)) radius_ = r;
    if (std::isnan(angleZ_)) angleZ_ = zenith / tv::kPI * 180;
    if (std::isnan(angleX_)) angleX_ = azimuth / tv::kPI * 180;
    radZ_ = tv::degreesToRadians(angleZ_);
    radX_ = tv::degreesToRadians(angleX_);
}

void OrbitCamera::update(float t) {
    // t runs the values linearly from their start. For example, radius 1, deltaRadius 1 and t =
    // 0.5 give 1.5·getZEye. The sphere is centred on the centre recorded at start, and the up
    // vector is never touched.
    float r = (radius_ + t * deltaRadius_) * Camera::getZEye();
    float za = radZ_ + t * radDeltaZ_;
    float xa = radX_ + t * radDeltaX_;
    float i = std::sin(za) * std::cos(xa) * r + centerXOrig_;
    float j = std::sin(za) * std::sin(xa) * r + centerYOrig_;
    float k = std::cos(za) * r + centerZOrig_;
    target_->camera()->setEye(i, j, k);
}
