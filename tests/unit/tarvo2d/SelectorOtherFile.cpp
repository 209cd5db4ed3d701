// The other half of the selector test: a class of the same name in this file's anonymous
// namespace, laid out differently so that calling the wrong one would show.
#include <string>

#include "Selector.h"

namespace {
class Probe : public tv::Ref {
public:
    void hit(float dt) { seen = "other file " + std::to_string(static_cast<int>(dt)); }
    int padding[8] = {};
    std::string seen;
};
}  // namespace

std::string callProbeOfOtherFile() {
    tv::RefPtr<Probe> p(new Probe());
    tv::SEL_SCHEDULE s = TV_SEL(Probe, hit);
    s(p.get(), 4);
    return p->seen;
}
