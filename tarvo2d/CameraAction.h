#pragma once
// Interval actions that work on the target node's camera instead of its plain properties.
#include "IntervalAction.h"

class CameraAction : public IntervalAction {
public:
    static tv::RefPtr<CameraAction> actionWithDuration(float d);
    using IntervalAction::IntervalAction;

    tv::RefPtr<Action> copy() const override;
    // Saves the camera's centre, eye and up.
    void start() override;
    // A ReverseTime over this very action (not a copy): the two are one action run both ways.
    tv::RefPtr<FiniteTimeAction> reverse() override;

protected:
    float centerXOrig_ = 0, centerYOrig_ = 0, centerZOrig_ = 0;
    float eyeXOrig_ = 0, eyeYOrig_ = 0, eyeZOrig_ = 0;
    float upXOrig_ = 0, upYOrig_ = 0, upZOrig_ = 0;
};

// Moves the camera's eye over a sphere around the camera's centre: radius (in units of the default
// eye distance, Camera::getZEye), zenith angle from the +z axis and azimuth in the x-y plane from
// +x towards +y, each running linearly from its start by its delta. A start value of NaN is
// measured from the camera at start (and then kept). The eye stays where the last update put it.
class OrbitCamera : public CameraAction {
public:
    static tv::RefPtr<OrbitCamera> actionWithDuration(float d, float radius, float deltaRadius, float angleZ,
                                                      float deltaAngleZ, float angleX, float deltaAngleX);
    OrbitCamera(float d, float radius, float deltaRadius, float angleZ, float deltaAngleZ, float angleX,
                float deltaAngleX);

    tv::RefPtr<Action> copy() const override;
    void start() override;
    void update(float t) override;

    // The eye's present position relative to the centre: radius in units of the default eye
    // distance, zenith and azimuth in radians.
    void sphericalRadius(float* newRadius, float* zenith, float* azimuth);

    float radius() const { return radius_; }
    float deltaRadius() const { return deltaRadius_; }
    float angleZ() const { return angleZ_; }
    float deltaAngleZ() const { return deltaAngleZ_; }
    float angleX() const { return angleX_; }
    float deltaAngleX() const { return deltaAngleX_; }

private:
    float radius_, deltaRadius_;
    float angleZ_, deltaAngleZ_;
    float angleX_, deltaAngleX_;
    float radZ_ = 0, radDeltaZ_;
    float radX_ = 0, radDeltaX_;
};
