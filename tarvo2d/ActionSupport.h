#pragma once
// Helpers shared by the action classes (not part of the engine's interface).
#include <cmath>
#include <cstdint>

#include "Exception.h"
#include "IntervalAction.h"
#include "TarvoNode.h"
#include "TarvoNodeProtocols.h"

namespace actions_support {

// The target's colour and opacity operations; a target without them is a programming error.
inline TarvoNodeRGBA* rgba(TarvoNode* target) {
    auto* p = dynamic_cast<TarvoNodeRGBA*>(target);
    TV_ASSERT(p != nullptr, "the action's target must adopt TarvoNodeRGBA");
    return p;
}

// The target's frame operations.
inline TarvoNodeFrames* frames(TarvoNode* target) {
    auto* p = dynamic_cast<TarvoNodeFrames*>(target);
    TV_ASSERT(p != nullptr, "the action's target must adopt TarvoNodeFrames");
    return p;
}

// Float to unsigned, truncating towards zero and saturating: negative values and NaN give 0,
// values past the range give the largest unsigned.
inline uint32_t toUnsigned(float v) {
    if (!(v > 0)) return 0;
    if (v >= 4294967296.0f) return UINT32_MAX;
    return static_cast<uint32_t>(v);
}

// Float to an 8-bit channel, truncating towards zero and kept within 0..255 (a value past the
// ends, as an easing curve that overshoots can give, stays at the end instead of wrapping).
inline uint8_t toByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 255.0f) return 255;
    return static_cast<uint8_t>(v);
}

// A wrapper's copy of its inner interval action.
inline tv::RefPtr<IntervalAction> copiedInner(const IntervalAction* inner) {
    return tv::dynamic_pointer_cast<IntervalAction>(inner->copy());
}

// The reverse of a wrapper's inner interval action, which the wrapper needs to be an interval
// action too.
inline tv::RefPtr<IntervalAction> reversedInner(IntervalAction* inner) {
    auto r = tv::dynamic_pointer_cast<IntervalAction>(inner->reverse());
    TV_ASSERT(r, "the reverse of the inner action is not an interval action");
    return r;
}

}  // namespace actions_support
