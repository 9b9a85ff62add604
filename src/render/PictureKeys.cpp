#include "render/PictureKeys.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace {

static_assert(std::endian::native == std::endian::little, "key words are read in little-endian order");

// The first Length bytes of a key (at most eight) as one word, byte 0 lowest, bytes past Length zero. Read
// with whole-word loads, two overlapping ones where Length is not a load's size.
template <size_t Length> uint64_t KeyWord(const char* text) {
    auto load = [text]<class TWord>(size_t at) {
        TWord word;
        std::memcpy(&word, text + at, sizeof word);
        return uint64_t(word);
    };
    if constexpr (Length == 1)
        return uint8_t(text[0]);
    else if constexpr (Length == 2)
        return load.template operator()<uint16_t>(0);
    else if constexpr (Length == 3)
        return load.template operator()<uint16_t>(0) | uint64_t(uint8_t(text[2])) << 16;
    else
        return load.template operator()<uint32_t>(0) | load.template operator()<uint32_t>(Length - 4)
                                                           << (8 * (Length - 4));
}

constexpr uint64_t NameWord(std::string_view name) {
    uint64_t word = 0;
    for (size_t i = 0; i < name.size() && i < 8; ++i)
        word |= uint64_t(uint8_t(name[i])) << (8 * i);
    return word;
}

// Keys are letters only. Setting bit 5 of a byte turns a capital into its small letter, leaves a small letter
// as it is, and turns no other byte into a small letter; so the word of a key's first Length bytes with bit 5
// set in each matches a key's small-letter word exactly when the texts match regardless of case.
template <size_t Length> uint64_t LoweredWord(const char* text) {
    constexpr uint64_t Bit5 = 0x2020202020202020ull >> (8 * (8 - std::min<size_t>(Length, 8)));
    return KeyWord<Length>(text) | Bit5;
}

struct TKeyName {
    uint64_t Word;
    TPictureKey Key;
};

// The keys by length, as small-letter words made when the program is compiled. "colorpower" and "outputmode"
// are told by their first eight letters here and by their last two below.
constexpr TKeyName OneLetter[] = {{NameWord("x"), TPictureKey::X}, {NameWord("y"), TPictureKey::Y}};
constexpr TKeyName ThreeLetters[] = {{NameWord("src"), TPictureKey::Src}};
constexpr TKeyName FourLetters[] = {{NameWord("rect"), TPictureKey::Rect},
                                   {NameWord("dest"), TPictureKey::Dest},
                                   {NameWord("bump"), TPictureKey::Bump}};
constexpr TKeyName FiveLetters[] = {{NameWord("alpha"), TPictureKey::Alpha},
                                    {NameWord("color"), TPictureKey::Color},
                                    {NameWord("angle"), TPictureKey::Angle}};
constexpr TKeyName SixLetters[] = {
    {NameWord("scalex"), TPictureKey::ScaleX}, {NameWord("scaley"), TPictureKey::ScaleY},
    {NameWord("transx"), TPictureKey::TransX}, {NameWord("transy"), TPictureKey::TransY},
    {NameWord("splash"), TPictureKey::Splash}, {NameWord("filter"), TPictureKey::Filter}};
constexpr TKeyName TenLetters[] = {{NameWord("colorpow"), TPictureKey::ColorPower},
                                   {NameWord("outputmo"), TPictureKey::OutputMode}};
constexpr uint64_t ColorPowerEnd = NameWord("er"), OutputModeEnd = NameWord("de");

TPictureKey Pick(uint64_t word, std::span<const TKeyName> names) {
    for (const TKeyName& name : names)
        if (word == name.Word) return name.Key;
    return TPictureKey::Other;
}

} // namespace

TPictureKey PictureKeyOf(const char* text, size_t length) {
    switch (length) {
    case 1:
        return Pick(LoweredWord<1>(text), OneLetter);
    case 3:
        return Pick(LoweredWord<3>(text), ThreeLetters);
    case 4:
        return Pick(LoweredWord<4>(text), FourLetters);
    case 5:
        return Pick(LoweredWord<5>(text), FiveLetters);
    case 6:
        return Pick(LoweredWord<6>(text), SixLetters);
    case 10: {
        const TPictureKey key = Pick(LoweredWord<8>(text), TenLetters);
        const uint64_t end = LoweredWord<2>(text + 8);
        if (key == TPictureKey::ColorPower ? end == ColorPowerEnd : end == OutputModeEnd) return key;
        return TPictureKey::Other;
    }
    default:
        return TPictureKey::Other;
    }
}
