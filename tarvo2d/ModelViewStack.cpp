#include "ModelViewStack.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "GLES.h"
#include "GLWalk.h"
#include "QuadBatch.h"

namespace tv::glcache {
namespace {

using detail::inWalk;

// Each matrix value carries a serial number, so that GL is handed a matrix only when it does
// not hold that value already, and the product with the projection is made once per value.
struct Matrix {
    float m[16];
    uint32_t serial;
};
struct Matrices {
    Matrices() { stack.reserve(64); }
    std::vector<Matrix> stack;
    uint32_t nextSerial = 1;
    uint32_t inGL = 0;  // the serial of the model-view matrix GL holds; 0 for none known
    float projection[16] = {};
    // projection x top of the stack, for the top's serial; 0 for none
    float mvp[16] = {};
    uint32_t mvpSerial = 0;
};
Matrices mv;

Matrix& top() { return mv.stack.back(); }

void changed() { top().serial = mv.nextSerial++; }

// a x b, with the terms added in the order GL's own matrix product adds them, so that a batched
// corner lands on the very pixel GL would have put it on.
void multiplyInto(float* p, const float* a, const float* b) {
    for (int i = 0; i < 4; ++i) {
        const float ai0 = a[i], ai1 = a[4 + i], ai2 = a[8 + i], ai3 = a[12 + i];
        for (int j = 0; j < 4; ++j) {
            p[j * 4 + i] = ai0 * b[j * 4] + ai1 * b[j * 4 + 1] + ai2 * b[j * 4 + 2] + ai3 * b[j * 4 + 3];
        }
    }
}

// The walk's stack starts from the matrices GL holds.
void takeMatricesFromGL(Matrix* top) {
    glGetFloatv(GL_MODELVIEW_MATRIX, top->m);
    top->serial = mv.nextSerial++;
    mv.inGL = top->serial;
    glGetFloatv(GL_PROJECTION_MATRIX, mv.projection);
    mv.mvpSerial = 0;
}

}  // namespace

// Outside a walk GL keeps the matrices itself; inside one they are kept here, with GL's own
// arithmetic, and handed to GL only when a draw needs them.

void pushMatrix() {
    if (!inWalk()) return glPushMatrix();
    mv.stack.push_back(top());
}

void popMatrix() {
    if (!inWalk()) return glPopMatrix();
    if (mv.stack.size() > 1) mv.stack.pop_back();
}

void loadIdentity() {
    if (!inWalk()) return glLoadIdentity();
    static constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(top().m, kIdentity, sizeof kIdentity);
    changed();
}

void translate(float x, float y, float z) {
    if (!inWalk()) return glTranslatef(x, y, z);
    float* m = top().m;
    m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
    m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
    m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
    m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
    changed();
}

void scale(float x, float y) {
    if (!inWalk()) return glScalef(x, y, 1);
    float* m = top().m;
    m[0] *= x, m[4] *= y;
    m[1] *= x, m[5] *= y;
    m[2] *= x, m[6] *= y;
    m[3] *= x, m[7] *= y;
    changed();
}

void rotate(float degrees) {
    if (!inWalk()) return glRotatef(degrees, 0, 0, 1);
    const float s = std::sin(static_cast<float>(degrees * M_PI / 180.0));
    const float c = std::cos(static_cast<float>(degrees * M_PI / 180.0));
    const float r[16] = {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    multiply(r);
}

void multiply(const float b[16]) {
    if (!inWalk()) return glMultMatrixf(b);
    float p[16];
    multiplyInto(p, top().m, b);
    std::memcpy(top().m, p, sizeof p);
    changed();
}

void loadMatrix() {
    // The caller draws with GL next: the quads gathered before it are drawn first.
    flush();
    if (!inWalk() || mv.inGL == top().serial) return;
    glLoadMatrixf(top().m);
    mv.inGL = top().serial;
}

namespace detail {

size_t stackSize() { return mv.stack.size(); }

void beginStack() {
    mv.stack.emplace_back();
    takeMatricesFromGL(&top());
}

void endStack(size_t base) {
    mv.stack.resize(base + 1);
    loadMatrix();
    mv.stack.pop_back();
}

void retakeFromGL() { takeMatricesFromGL(&top()); }

void forgetGLMatrix() { mv.inGL = 0; }

const float* clipMatrix() {
    if (!inWalk()) {
        float modelview[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        glGetFloatv(GL_PROJECTION_MATRIX, mv.projection);
        multiplyInto(mv.mvp, mv.projection, modelview);
        mv.mvpSerial = 0;
    } else if (mv.mvpSerial != top().serial) {
        multiplyInto(mv.mvp, mv.projection, top().m);
        mv.mvpSerial = top().serial;
    }
    return mv.mvp;
}

const float* projection() { return mv.projection; }

}  // namespace detail

}  // namespace tv::glcache
