#pragma once

// Included ahead of every source of the browser build: Emscripten 3.1.6 ships
// the libc++ of LLVM 14, which lacks a few C++20 library pieces the core uses.
// Each is what the standard specifies, and only where the library has none.
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {

template <class T>
requires is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t count) {
    return unique_ptr<T>(new remove_extent_t<T>[count]);
}

template <class T>
requires(!is_array_v<T>) unique_ptr<T> make_unique_for_overwrite() { return unique_ptr<T>(new T); }

}  // namespace std
#endif

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 15000
namespace std::ranges {

// ranges::equal over two sized ranges with a predicate, without projections.
struct EqualCompat {
    template <class A, class B, class Predicate = std::equal_to<>>
    constexpr bool operator()(A&& a, B&& b, Predicate predicate = {}) const {
        return std::equal(std::begin(a), std::end(a), std::begin(b), std::end(b), predicate);
    }
};
inline constexpr EqualCompat equal{};

// ranges::find_if, all_of, any_of, sort and stable_sort over a range with a predicate, without
// projections.
struct FindIfCompat {
    template <class R, class Predicate>
    constexpr auto operator()(R&& r, Predicate predicate) const {
        return std::find_if(std::begin(r), std::end(r), predicate);
    }
};
inline constexpr FindIfCompat find_if{};

struct AllOfCompat {
    template <class R, class Predicate>
    constexpr bool operator()(R&& r, Predicate predicate) const {
        return std::all_of(std::begin(r), std::end(r), predicate);
    }
};
inline constexpr AllOfCompat all_of{};

struct AnyOfCompat {
    template <class R, class Predicate>
    constexpr bool operator()(R&& r, Predicate predicate) const {
        return std::any_of(std::begin(r), std::end(r), predicate);
    }
};
inline constexpr AnyOfCompat any_of{};

struct SortCompat {
    template <class R, class Compare = std::less<>>
    void operator()(R&& r, Compare compare = {}) const {
        std::sort(std::begin(r), std::end(r), compare);
    }
};
inline constexpr SortCompat sort{};

struct StableSortCompat {
    template <class R, class Compare = std::less<>>
    void operator()(R&& r, Compare compare = {}) const {
        std::stable_sort(std::begin(r), std::end(r), compare);
    }
};
inline constexpr StableSortCompat stable_sort{};

}  // namespace std::ranges
#endif
