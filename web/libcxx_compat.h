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

}  // namespace std::ranges
#endif
