#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/gpu/GpuDevice.h"

// One cached line (2 vertices) or filled rectangle (4 vertices).
struct TLine {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    uint8_t Alpha = 0;
    uint32_t Colour = 0;
    std::array<platform::GpuVertex, 4> Vertices{};
    bool Filled = false;
};

// The lines and filled rectangles drawn lately, found through a hash of their exact parameters (corners,
// alpha, colour, fill). It holds at most Capacity of them: a new one takes the place of the one drawn least
// recently, so shapes that move every frame cost as much on the thousandth frame as on the first and the
// cache's memory stays the same, while the shapes of a static scene are found again frame after frame.
class TLineCache {
public:
    static constexpr size_t Capacity = 4096;

    // Position of the cached line with the parameters of `line` (its vertices are not compared), which
    // becomes the most recently drawn; -1 when there is none. Corners are compared as numbers: a corner that
    // is not a number matches nothing.
    int32_t Find(const TLine& line);
    // Keeps the line as the most recently drawn, in the place of the least recently drawn one when the cache
    // is full; its position.
    int32_t Add(const TLine& line);

    // Positions count from 0 in the order the lines were added until the cache is full; then a new line
    // takes the position of the one it replaces.
    const TLine& operator[](size_t position) const { return Slots[position].Line; }
    size_t size() const { return Slots.size(); }
    bool empty() const { return Slots.empty(); }
    void clear();

private:
    struct TKey {
        double X1, Y1, X2, Y2;
        uint32_t Colour;
        uint8_t Alpha;
        bool Filled;
        bool operator==(const TKey&) const = default;
    };
    struct TKeyHash {
        size_t operator()(const TKey& key) const;
    };
    static constexpr uint32_t None = UINT32_MAX;
    // A slot in the list of slots from the most to the least recently drawn.
    struct TSlot {
        TLine Line;
        uint32_t Newer = None, Older = None;
    };

    static TKey KeyOf(const TLine& line);
    void Unlink(uint32_t slot);
    void MakeNewest(uint32_t slot);

    std::vector<TSlot> Slots;
    std::unordered_map<TKey, uint32_t, TKeyHash> Index;
    uint32_t Newest = None, Oldest = None;
};
