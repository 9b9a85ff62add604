#include "render/PictureKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KeyCase {
    std::string text;
    TPictureKey key;
};

TEST(PictureKeysTest, EveryKeyInAnyCase) {
    for (const KeyCase& c :
         {KeyCase{"src", TPictureKey::Src}, KeyCase{"X", TPictureKey::X}, KeyCase{"y", TPictureKey::Y},
          KeyCase{"Alpha", TPictureKey::Alpha}, KeyCase{"COLOR", TPictureKey::Color},
          KeyCase{"ColorPower", TPictureKey::ColorPower}, KeyCase{"outputMODE", TPictureKey::OutputMode},
          KeyCase{"angle", TPictureKey::Angle}, KeyCase{"ScaleX", TPictureKey::ScaleX},
          KeyCase{"scaleY", TPictureKey::ScaleY}, KeyCase{"TRANSX", TPictureKey::TransX},
          KeyCase{"transy", TPictureKey::TransY}, KeyCase{"Filter", TPictureKey::Filter},
          KeyCase{"rECT", TPictureKey::Rect}, KeyCase{"splash", TPictureKey::Splash},
          KeyCase{"Dest", TPictureKey::Dest}, KeyCase{"BUMP", TPictureKey::Bump}})
        EXPECT_EQ(PictureKeyOf(c.text.data(), c.text.size()), c.key) << c.text;
}

// Texts that differ from a key in one byte, in length, by a byte one bit 5 away from a letter, or that mix
// the ends of the two ten-letter keys, are none.
TEST(PictureKeysTest, NearMissesAreNoKey) {
    for (const std::string& text :
         {std::string(""), std::string("xx"), std::string("z"), std::string("sr"), std::string("srcs"),
          std::string("alphb"), std::string("scalez"), std::string("colorpowde"), std::string("outputmoer"),
          std::string("colorpowers"), std::string("colo\x12"), std::string("\x18"), std::string("x\0", 2),
          std::string("rect\0", 5), std::string("desk"), std::string("bumps"), std::string("transx transy x"), std::string(17, 'x')})
        EXPECT_EQ(PictureKeyOf(text.data(), text.size()), TPictureKey::Other) << text;
}

} // namespace
