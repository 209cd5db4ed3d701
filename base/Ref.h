#pragma once
// Intrusive reference counting for every engine object.
//
// Owners hold RefPtr<T>; back pointers (a child's parent, an action's target) are raw pointers.
// Destruction happens the moment the last RefPtr lets go, which keeps the order in which screens
// die (and save progress) deterministic and observable.
#include <cstdint>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <utility>

namespace tv {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    void release() {
        if (--refCount_ == 0) delete this;
    }
    int32_t retainCount() const { return refCount_; }

    // The class name shown in descriptions and log lines.
    virtual std::string className() const;

private:
    int32_t refCount_ = 0;
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    template <class U>
    RefPtr(RefPtr<U>&& o) noexcept : p_(o.detach()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    template <class U>
    RefPtr& operator=(const RefPtr<U>& o) {
        RefPtr(o).swap(*this);
        return *this;
    }
    template <class U>
    RefPtr& operator=(RefPtr<U>&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* p) {
        RefPtr(p).swap(*this);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Lets go of the object; the pointer is cleared before the release so that code running
    // in the destructor never sees a dangling value here.
    void reset() {
        T* p = p_;
        p_ = nullptr;
        if (p) p->release();
    }
    // Gives up ownership without releasing; the caller takes over the reference.
    T* detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

private:
    T* p_ = nullptr;
};

// Convenience constructor: makes a new object and hands out the only reference.
template <class T, class... A>
RefPtr<T> make(A&&... a) {
    return RefPtr<T>(new T(std::forward<A>(a)...));
}

template <class T, class U>
RefPtr<T> dynamic_pointer_cast(const RefPtr<U>& p) {
    return RefPtr<T>(dynamic_cast<T*>(p.get()));
}

}  // namespace tv
