#pragma once
// Target callbacks. A Selector names a method of some Ref-derived class and knows how to call it
// on a target; two selectors are the same when their names are equal, so "scheduled twice" and
// "not scheduled" checks compare the way callers name them.
//
//   node->schedule(TV_SEL(SceneGame, run));      // void SceneGame::run(float dt)
//   Selector<Ref*> cb = TV_SEL(SceneMenu, callBackMenu1);
//
// The method is kept as a pointer to member converted to the base class, not as a generated
// function per method: such functions would share one mangled name between classes of the same
// name in different files' anonymous namespaces, and the linker could call the wrong one.
#include <cstring>
#include <type_traits>
#include <string>

#include "Ref.h"

namespace tv {

template <class... A>
struct Selector {
    using Method = void (Ref::*)(A...);
    const char* name = nullptr;
    Method method = nullptr;

    constexpr Selector() = default;
    constexpr Selector(std::nullptr_t) {}
    constexpr Selector(const char* n, Method m) : name(n), method(m) {}

    explicit operator bool() const { return method != nullptr; }
    void operator()(Ref* target, A... a) const { (target->*method)(a...); }
    std::string str() const { return name ? name : ""; }

    friend bool operator==(const Selector& x, const Selector& y) {
        if (!x.name || !y.name) return x.name == y.name;
        return std::strcmp(x.name, y.name) == 0;
    }
};

using SEL_SCHEDULE = Selector<float>;    // called with the elapsed seconds
using SEL_MenuHandler = Selector<Ref*>;  // called with the sender
using SEL_CallFunc = Selector<>;

// The class must derive from Ref (the target a selector is called on is always one of its kind).
template <class C, class... A>
constexpr Selector<A...> selector(const char* name, void (C::*m)(A...)) {
    static_assert(std::is_base_of_v<Ref, C>, "a selector's class must derive from tv::Ref");
    return Selector<A...>(name, static_cast<void (Ref::*)(A...)>(m));
}

}  // namespace tv

#define TV_SEL(Class, method) ::tv::selector(#method, &Class::method)
