#pragma once
// A fixed number of zeroed elements, allocated at their first use. A large
// zeroed allocation comes as pages the system zeroes when each is first
// touched, so only the parts in use ever cost time or memory; zeroing the
// whole array up front would touch all of it at once.

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

namespace vorlet {

template <class T, std::size_t N>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T>, "elements must be plain data, zero when all bytes are");

public:
    static constexpr std::size_t size() { return N; }
    bool allocated() const { return data_ != nullptr; }
    // The elements, allocated on the first call.
    T* get() {
        if (!data_) {
            data_.reset(static_cast<T*>(std::calloc(N, sizeof(T))));
            if (!data_) throw std::bad_alloc();
        }
        return data_.get();
    }
    // Null until allocated.
    const T* find() const { return data_.get(); }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T, Free> data_;
};

}  // namespace vorlet
