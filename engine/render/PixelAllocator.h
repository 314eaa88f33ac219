// Allocation for pixel buffers, which are written whole right after they are
// made (decoded, filled or drawn into): construction without a value leaves
// the pixels unset, and a large buffer has its pages mapped in one call instead
// of one page fault per 4 KB on the first write.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace engine {

// Maps the whole pages inside [start, start + bytes) for writing, where the
// system can; elsewhere, and for small buffers, it does nothing.
void prefaultPixelMemory(void* start, size_t bytes);

template <typename T> class PixelAllocator : public std::allocator<T> {
public:
    template <typename U> struct rebind { using other = PixelAllocator<U>; };

    PixelAllocator() noexcept = default;
    template <typename U>
    PixelAllocator(const PixelAllocator<U>& other) noexcept : std::allocator<T>(other) {}

    T* allocate(size_t count) {
        T* memory = std::allocator<T>::allocate(count);
        prefaultPixelMemory(memory, count * sizeof(T));
        return memory;
    }

    // resize(n) and vector(n) construct through here with no arguments.
    template <typename U> void construct(U* place) noexcept(noexcept(::new (place) U)) {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Args> void construct(U* place, Args&&... args) {
        std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this),
                                                            place, std::forward<Args>(args)...);
    }
};

} // namespace engine
