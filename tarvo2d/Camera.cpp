/*
 * Holds a camera's eye, centre and up vector, and turns them into a modelview matrix. restore puts
 * the eye on the display's centre at distance getZEye, looking at z = 0 with +y up. Each setter
 * marks the camera dirty. locate acts only when the camera is dirty: it resets the matrix, turns
 * it for the device orientation, applies gluLookAt and, in landscape, a fixed shift. gluLookAt and
 * gluPerspective multiply their matrices onto the current GL matrix through tv::glcache or
 * glFrustumf.
 */
#include "Camera.h"

#include <cmath>
#include <cstdio>

#include "Director.h"
#include "GLCache.h"
#include "GLES.h"
#include "Types.h"

tv::RefPtr<Camera> Camera::create() { return tv::RefPtr<Camera>(new Camera()); }

Camera::Camera() { restore(); }

// When no view is attached, displaySize is zero, so this returns 0 and every distance scaled by it
// collapses.
float Camera::getZEye() { return Director::sharedDirector()->displaySize().height / 1.1566f; }

void Camera::restore() {
    tv::Size s = Director::sharedDirector()->displaySize();
    eyeX_ = s.width / 2;
    eyeY_ = s.height / 2;
    eyeZ_ = getZEye();
    centerX_ = s.width / 2;
    centerY_ = s.height / 2;
    centerZ_ = 0;
    upX_ = 0;
    upY_ = 1;
    upZ_ = 0;
    // This is cleared last, so a restored camera counts as unchanged and locate leaves the matrix
    // alone until a setter runs.
    dirty_ = false;
}

void Camera::setEye(float x, float y, float z) {
    eyeX_ = x;
    eyeY_ = y;
    eyeZ_ = z;
    dirty_ = true;
}
void Camera::setCenter(float x, float y, float z) {
    centerX_ = x;
    centerY_ = y;
    centerZ_ = z;
    dirty_ = true;
}
void Camera::setUp(float x, float y, float z) {
    upX_ = x;
    upY_ = y;
    upZ_ = z;
    dirty_ = true;
}
void Camera::getEye(float* x, float* y, float* z) const {
    *x = eyeX_;
    *y = eyeY_;
    *z = eyeZ_;
}
void Camera::getCenter(float* x, float* y, float* z) const {
    *x = centerX_;
    *y = centerY_;
    *z = centerZ_;
}
void Camera::getUp(float* x, float* y, float* z) const {
    *x = upX_;
    *y = upY_;
    *z = upZ_;
}

void Camera::locate() {
    if (!dirty_) return;
    // Loading the identity discards any transform applied before. The orientation turn goes in
    // before the look-at, so the view follows the device.
    tv::glcache::loadIdentity();
    int o = Director::sharedDirector()->deviceOrientation();
    switch (o) {
        case DeviceOrientationLandscapeLeft: tv::glcache::rotate(-90); break;
        case DeviceOrientationLandscapeRight: tv::glcache::rotate(90); break;
        case DeviceOrientationPortraitUpsideDown: tv::glcache::rotate(-180); break;
        default: break;
    }
    gluLookAt(eyeX_, eyeY_, eyeZ_, centerX_, centerY_, centerZ_, upX_, upY_, upZ_);
    if (o == DeviceOrientationLandscapeLeft || o == DeviceOrientationLandscapeRight) tv::glcache::translate(-80, 80, 0);
}

std::string Camera::description() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, " = %08X | center = (%.2f,%.2f,%.2f)>",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), centerX_, centerY_, centerZ_);
    return "<" + className() + buf;
}

void gluLookAt(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ, float upX,
               float upY, float upZ) {
    // f points from the centre to the eye, s = up × f, and v = f × s. For example, eye (0,0,10),
    // centre at the origin and up (0,1,0) give f=(0,0,1), s=(1,0,0) and v=(0,1,0): no rotation,
    // then a shift of (0,0,-10). A zero-length vector is left as it is.
    float fx = eyeX - centerX, fy = eyeY - centerY, fz = eyeZ - centerZ;
    float len = std::sqrt(fx * fx + fy * fy + fz * fz);
    if (len != 0) {
        fx /= len;
        fy /= len;
        fz /= len;
    }
    float sx = upY * fz - upZ * fy, sy = upZ * fx - upX * fz, sz = upX * fy - upY * fx;
    float vx = fy * sz - fz * sy, vy = fz * sx - fx * sz, vz = fx * sy - fy * sx;
    len = std::sqrt(sx * sx + sy * sy + sz * sz);
    if (len != 0) {
        sx /= len;
        sy /= len;
        sz /= len;
    }
    len = std::sqrt(vx * vx + vy * vy + vz * vz);
    if (len != 0) {
        vx /= len;
        vy /= len;
        vz /= len;
    }
    // The array is column-major, so s, v and f are the matrix's rows and map world directions into
    // camera axes.
    const GLfloat m[16] = {sx, vx, fx, 0, sy, vy, fy, 0, sz, vz, fz, 0, 0, 0, 0, 1};
    tv::glcache::multiply(m);
    tv::glcache::translate(-eyeX, -eyeY, -eyeZ);
}

void gluPerspective(float fovy, float aspect, float zNear, float zFar) {
    // fovy·π/360 is half the vertical angle in radians. For example, 60° with zNear 0.5 gives ymax
    // = tan(30°)·0.5 ≈ 0.289, and xmax = ymax·aspect.
    float ymax = std::tan(fovy * tv::kPI / 360.0f) * zNear;
    float xmax = ymax * aspect;
    glFrustumf(-xmax, xmax, -ymax, ymax, zNear, zFar);
}
