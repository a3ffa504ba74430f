// Object kinds: the runtime's type information for instance classes, with parents.
//
// Every object kind is a C++ class derived from rt::Instance (or from its parent kind) that names
// itself with RT_KIND(Name, Parent). A kind query ("does any Piso exist", "for each BtnSkinBase")
// matches the kind and all of its descendants.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace rt {

class Kind {
public:
    // Registers a kind on first use. Kinds are program-wide type information, not game state.
    static const Kind& make(const char* name, const Kind* parent);
    static const Kind& root();

    const std::string& name() const { return name_; }
    const Kind* parent() const { return parent_; }
    int id() const { return id_; }
    // This kind and its ancestors, nearest first (self at index 0).
    std::span<const Kind* const> lineage() const { return lineage_; }
    bool is_a(const Kind& other) const;

    static int count();

private:
    Kind(std::string name, const Kind* parent, int id);
    std::string name_;
    const Kind* parent_;
    int id_;
    std::vector<const Kind*> lineage_;
};

}  // namespace rt

// Declares an object kind inside its class body. Use it once per class:
//   class Moneda : public rt::Instance { RT_KIND(Moneda, rt::Instance) ... };
#define RT_KIND(Name, Parent)                                                      \
public:                                                                            \
    using Base = Parent;                                                           \
    static const ::rt::Kind& static_kind() {                                       \
        static const ::rt::Kind& k = ::rt::Kind::make(#Name, &Parent::static_kind()); \
        return k;                                                                  \
    }                                                                              \
    const ::rt::Kind& kind() const override { return static_kind(); }              \
                                                                                   \
private:

// Declares the kinds whose overlap raises this kind's collision event (onCollision), in order.
#define RT_COLLIDES_WITH(...)                                                        \
public:                                                                              \
    std::span<const ::rt::Kind* const> collision_kinds() const override {            \
        static const ::rt::Kind* const kinds[] = {RT_DETAIL_KIND_PTRS(__VA_ARGS__)}; \
        return kinds;                                                                \
    }                                                                                \
                                                                                     \
private:

#define RT_DETAIL_KP(T) &T::static_kind()
#define RT_DETAIL_KIND_PTRS_1(a) RT_DETAIL_KP(a)
#define RT_DETAIL_KIND_PTRS_2(a, b) RT_DETAIL_KP(a), RT_DETAIL_KP(b)
#define RT_DETAIL_KIND_PTRS_3(a, b, c) RT_DETAIL_KP(a), RT_DETAIL_KP(b), RT_DETAIL_KP(c)
#define RT_DETAIL_KIND_PTRS_4(a, b, c, d) RT_DETAIL_KP(a), RT_DETAIL_KP(b), RT_DETAIL_KP(c), RT_DETAIL_KP(d)
#define RT_DETAIL_KIND_PTRS_5(a, b, c, d, e) \
    RT_DETAIL_KP(a), RT_DETAIL_KP(b), RT_DETAIL_KP(c), RT_DETAIL_KP(d), RT_DETAIL_KP(e)
#define RT_DETAIL_KIND_PTRS_6(a, b, c, d, e, f) \
    RT_DETAIL_KP(a), RT_DETAIL_KP(b), RT_DETAIL_KP(c), RT_DETAIL_KP(d), RT_DETAIL_KP(e), RT_DETAIL_KP(f)
#define RT_DETAIL_PICK(_1, _2, _3, _4, _5, _6, NAME, ...) NAME
#define RT_DETAIL_KIND_PTRS(...)                                                                   \
    RT_DETAIL_PICK(__VA_ARGS__, RT_DETAIL_KIND_PTRS_6, RT_DETAIL_KIND_PTRS_5, RT_DETAIL_KIND_PTRS_4, \
                   RT_DETAIL_KIND_PTRS_3, RT_DETAIL_KIND_PTRS_2, RT_DETAIL_KIND_PTRS_1)(__VA_ARGS__)
