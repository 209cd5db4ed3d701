#pragma once
// Target callbacks. A Selector names a method of some Ref-derived class and knows how to call it
// on a target; two selectors are the same when their names are equal, so "scheduled twice" and
// "not scheduled" checks compare the way callers name them.
//
//   node->schedule(TV_SEL(SceneGame, run));      // void SceneGame::run(float dt)
//   Selector<Ref*> cb = TV_SEL(SceneMenu, callBackMenu1);
#include <cstring>
#include <string>

#include "Ref.h"

namespace tv {

template <class... A>
struct Selector {
    using Thunk = void (*)(Ref* target, A...);
    const char* name = nullptr;
    Thunk thunk = nullptr;

    constexpr Selector() = default;
    constexpr Selector(std::nullptr_t) {}
    constexpr Selector(const char* n, Thunk t) : name(n), thunk(t) {}

    explicit operator bool() const { return thunk != nullptr; }
    void operator()(Ref* target, A... a) const { thunk(target, a...); }
    std::string str() const { return name ? name : ""; }

    friend bool operator==(const Selector& x, const Selector& y) {
        if (!x.name || !y.name) return x.name == y.name;
        return std::strcmp(x.name, y.name) == 0;
    }
};

using SEL_SCHEDULE = Selector<float>;  // called with the elapsed seconds
using SEL_MenuHandler = Selector<Ref*>;  // called with the sender
using SEL_CallFunc = Selector<>;

namespace detail {
template <class M>
struct MemberTraits;
template <class C, class... A>
struct MemberTraits<void (C::*)(A...)> {
    using Class = C;
    using Sel = Selector<A...>;
};
template <auto M, class C, class... A>
void callMember(Ref* target, A... a) {
    (static_cast<C*>(target)->*M)(a...);
}
template <auto M, class C, class... A>
constexpr Selector<A...> makeSelector(const char* name, void (C::*)(A...)) {
    return Selector<A...>(name, &callMember<M, C, A...>);
}
}  // namespace detail

template <auto M>
constexpr auto selector(const char* name) {
    return detail::makeSelector<M>(name, M);
}

}  // namespace tv

#define TV_SEL(Class, method) ::tv::selector<&Class::method>(#method)
