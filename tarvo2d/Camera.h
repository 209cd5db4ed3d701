#pragma once
// A node's camera: eye, center and up. Clean, it changes nothing; once changed it replaces the
// modelview matrix each time its node applies its transform.
#include <string>

#include "Ref.h"

class Camera : public tv::Ref {
public:
    static tv::RefPtr<Camera> create();
    Camera();

    void restore();
    static float getZEye();

    void setEye(float x, float y, float z);
    void setCenter(float x, float y, float z);
    void setUp(float x, float y, float z);
    void getEye(float* x, float* y, float* z) const;
    void getCenter(float* x, float* y, float* z) const;
    void getUp(float* x, float* y, float* z) const;

    bool dirty() const { return dirty_; }
    void setDirty(bool d) { dirty_ = d; }

    void locate();
    std::string description() const;

private:
    float eyeX_ = 0, eyeY_ = 0, eyeZ_ = 0;
    float centerX_ = 0, centerY_ = 0, centerZ_ = 0;
    float upX_ = 0, upY_ = 0, upZ_ = 0;
    bool dirty_ = false;
};

// Multiply a viewing and a perspective matrix onto the current OpenGL matrix.
void gluLookAt(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ, float upX,
               float upY, float upZ);
void gluPerspective(float fovy, float aspect, float zNear, float zFar);
