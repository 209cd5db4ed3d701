#include "Action.h"

#include <cstdio>

#include "Log.h"

tv::RefPtr<Action> Action::copy() const {
    tv::RefPtr<Action> a(new Action());
    a->target_ = target_;
    a->tag_ = tag_;
    return a;
}

void Action::step(float) { tv::log("[Action step]. override me"); }
void Action::update(float) { tv::log("[Action update]. override me"); }

std::string Action::description() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, " = %08X | Tag = %i>", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)),
                  tag_);
    return "<" + className() + buf;
}
