// A fixed array indexed Lo..Hi, as the game's data is numbered (characters 1..12, switches 0..1024, ...).
// An index outside the range raises ERangeError instead of touching memory.
#pragma once

#include "rtl/Exceptions.h"

#include <array>
#include <string>

namespace rtl {

template <typename T, int Lo, int Hi> class Array1 {
    static_assert(Hi >= Lo, "empty range");

public:
    static constexpr int Low = Lo;
    static constexpr int High = Hi;
    static constexpr int Count = Hi - Lo + 1;

    T& operator[](int index) { return Items[Checked(index)]; }
    const T& operator[](int index) const { return Items[Checked(index)]; }
    static constexpr bool InRange(int index) { return index >= Lo && index <= Hi; }

    void Fill(const T& value) { Items.fill(value); }
    auto begin() { return Items.begin(); }
    auto end() { return Items.end(); }
    auto begin() const { return Items.begin(); }
    auto end() const { return Items.end(); }

    std::array<T, Count> Items{};

private:
    static size_t Checked(int index) {
        if (!InRange(index))
            throw ERangeError("Range check error: index " + std::to_string(index) + " outside " + std::to_string(Lo) +
                              ".." + std::to_string(Hi));
        return static_cast<size_t>(index - Lo);
    }
};

} // namespace rtl
