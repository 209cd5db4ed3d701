#include "GLWalk.h"

#include "GLCheckedMode.h"
#include "GLStateRecord.h"
#include "ModelViewStack.h"

namespace tv::glcache {

namespace detail {
int walkDepth = 0;
}  // namespace detail

using detail::walkDepth;

void drawDone() {
    check("a cached draw");
    if (walkDepth == 0) rest();
}

Walk::Walk() : stackBase_(detail::stackSize()) {
    if (walkDepth++ != 0) return;
    detail::beginStack();
}

Walk::~Walk() {
    if (walkDepth == 1) {
        rest();
        detail::endStack(stackBase_);
    }
    --walkDepth;
}

Direct::Direct(const char* what) : savedDepth_(walkDepth), what_(what) {
    rest();
    if (savedDepth_ != 0) loadMatrix();
    walkDepth = 0;
}

Direct::~Direct() {
    colorUnknown();
    check(what_);
    rest();
    walkDepth = savedDepth_;
    // The code may have moved GL's matrices on purpose (a grid draws in its own projection):
    // the walk carries on from where it left them.
    if (savedDepth_ != 0) detail::retakeFromGL();
}

}  // namespace tv::glcache
