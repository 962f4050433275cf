#pragma once
// Marks memory that the program holds but nothing may touch, so that a build
// with AddressSanitizer reports any access to it; without AddressSanitizer
// both calls are nothing. clang tells by __has_feature, GCC by
// __SANITIZE_ADDRESS__.

#include <cstddef>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VORLET_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(VORLET_ADDRESS_SANITIZER)
#define VORLET_ADDRESS_SANITIZER 1
#endif

#ifdef VORLET_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace vorlet {

#ifdef VORLET_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Whole 8-byte granules only: the last bytes of a region whose size is not a
// multiple of 8 may stay open.
inline void poisonMemory([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t size) {
#ifdef VORLET_ADDRESS_SANITIZER
    ASAN_POISON_MEMORY_REGION(p, size);
#endif
}

inline void unpoisonMemory([[maybe_unused]] const void* p, [[maybe_unused]] std::size_t size) {
#ifdef VORLET_ADDRESS_SANITIZER
    ASAN_UNPOISON_MEMORY_REGION(p, size);
#endif
}

}  // namespace vorlet
