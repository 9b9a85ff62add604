/*
 * Tests how processor feature flags and the brand string are decoded from CPUID register values,
 * and how the two are combined into display text. The pure functions CPUFeaturesFrom,
 * BrandStringFrom and ProcessorText get hand-built inputs. A final test runs CPUFeatures and
 * CPUName on the host and compares the name with the kernel's model name.
 */
#include "foundation/CPUInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

// Sets one bit per listed position, e.g. {8, 15} gives 0x8100.
constexpr uint32_t Bits(std::initializer_list<int> bits) {
    uint32_t value = 0;
    for (int bit : bits)
        value |= 1u << bit;
    return value;
}

TCPUFeatures Flags(std::initializer_list<TCPUFeature> flags) {
    TCPUFeatures features;
    for (TCPUFeature flag : flags)
        features.set(flag);
    return features;
}

// Packs text into the twelve brand registers the way the processor does: four characters per register, the
// first in the lowest byte, zero-filled.
std::array<uint32_t, 12> BrandRegisters(std::string_view text) {
    std::array<uint8_t, 48> bytes{};
    // Input longer than 48 bytes is cut. Shorter input leaves the remaining bytes zero.
    std::memcpy(bytes.data(), text.data(), std::min(text.size(), bytes.size()));
    std::array<uint32_t, 12> registers{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        registers[i / 4] |= uint32_t{bytes[i]} << (8 * (i % 4));
    return registers;
}

} // namespace

// Leaves are given as highest standard leaf, standard feature bits, highest extended leaf,
// extended feature bits. Standard bits 8, 15, 23, 25 and 26 give CX8, CMOV, MMX, SSE and SSE2.
// Extended bits 22, 31 and 30 give MMX2, 3DNow and 3DNow2. Other bits are ignored, and with every
// bit set exactly these eight flags appear.
TEST(CPUInfo, FeatureFlagsComeFromTheirRegisterBits) {
    struct Case {
        TCPUIDFeatureLeaves leaves;
        TCPUFeatures expected;
    };
    const Case cases[] = {
        {{1, Bits({8}), 0, 0}, Flags({cfCX8})},
        {{1, Bits({15}), 0, 0}, Flags({cfCMOV})},
        {{1, Bits({23, 25, 26}), 0, 0}, Flags({cfMMX, cfSSE, cfSSE2})},
        {{1, Bits({0, 1, 2, 24, 27, 28, 29, 30, 31}), 0, 0}, Flags({})},
        {{1, 0, ExtendedLeafBase + 1, Bits({22})}, Flags({cfMMX2})},
        {{1, 0, ExtendedLeafBase + 1, Bits({31})}, Flags({cf3DNow})},
        {{1, 0, ExtendedLeafBase + 1, Bits({30})}, Flags({cf3DNow2})},
        {{0x16, 0xFFFFFFFFu, 0x80000008u, 0xFFFFFFFFu},
         Flags({cfCX8, cfCMOV, cfMMX, cfMMX2, cfSSE, cfSSE2, cf3DNow, cf3DNow2})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPUFeaturesFrom(c.leaves), c.expected) << c.expected;
}

TEST(CPUInfo, NoStandardLeafLeavesTheSetEmpty) {
    // With highest standard leaf 0, even all-set bits yield nothing.
    EXPECT_TRUE(CPUFeaturesFrom({0, 0xFFFFFFFFu, 0x80000008u, 0xFFFFFFFFu}).none());
}

TEST(CPUInfo, ExtendedFlagsNeedAnExtendedLeafAboveTheBase) {
    // The extended base itself, or a processor that answers the base query with a standard leaf number.
    for (uint32_t highest : {ExtendedLeafBase, 0u, 0x16u, 0x7FFFFFFFu})
        EXPECT_EQ(CPUFeaturesFrom({1, Bits({23}), highest, 0xFFFFFFFFu}), Flags({cfMMX})) << highest;
}

TEST(CPUInfo, BrandStringEndsAtTheFirstZeroByte) {
    EXPECT_EQ(BrandStringFrom(0x80000008u, BrandRegisters("Intel(R) Xeon(R) Processor")),
              "Intel(R) Xeon(R) Processor");
    EXPECT_EQ(BrandStringFrom(0x80000004u, BrandRegisters("")), "");
    // Registers are read in order; a zero in the middle of one cuts the rest.
    auto registers = BrandRegisters("AMD Athlon");
    // "AMD Athlon" fills bytes 0 to 9, so register 2 holds its last two characters and two zeros.
    // The 'Z' in register 5 lies past that zero and is never read.
    registers[5] = 'Z';
    EXPECT_EQ(BrandStringFrom(0x80000004u, registers), "AMD Athlon");
}

TEST(CPUInfo, BrandStringOfFortyEightCharactersIsWhole) {
    std::string full(48, 'x');
    // Marking the first and last bytes checks that none of the 48 bytes is lost.
    full.front() = 'A';
    full.back() = 'Z';
    EXPECT_EQ(BrandStringFrom(0x80000004u, BrandRegisters(full)), full);
}

TEST(CPUInfo, NoBrandStringBelowExtendedLeafFour) {
    auto registers = BrandRegisters("Genuine brand");
    // A highest extended leaf of 0x80000003 or below gives an empty name even when the registers
    // hold text.
    for (uint32_t highest : {0u, 0x0000000Du, ExtendedLeafBase, 0x80000003u})
        EXPECT_EQ(BrandStringFrom(highest, registers), "") << highest;
}

// The name is trimmed. MMX, SSE, SSE2, MMX2, 3DNow and 3DNow2 are listed in that fixed order,
// whatever the input order. CX8 and CMOV are never named, yet any non-empty set still adds
// parentheses, even empty ones. An empty set adds nothing, and an empty name leaves no leading
// space.
TEST(CPUInfo, ProcessorTextListsTheNamedFlagsInTheirOrder) {
    struct Case {
        std::string_view name;
        TCPUFeatures features;
        std::string_view expected;
    };
    const Case cases[] = {
        {"Intel(R) Pentium(R) 4 CPU 3.00GHz", Flags({cfCX8, cfCMOV, cfMMX, cfSSE, cfSSE2}),
         "Intel(R) Pentium(R) 4 CPU 3.00GHz (MMX SSE SSE2)"},
        {"      Intel(R) Pentium(R) 4 CPU  ", Flags({cfMMX}), "Intel(R) Pentium(R) 4 CPU (MMX)"},
        {"AMD Athlon(tm)", Flags({cf3DNow2, cf3DNow, cfMMX2, cfSSE2, cfSSE, cfMMX}),
         "AMD Athlon(tm) (MMX SSE SSE2 MMX2 3DNow 3DNow2)"},
        {"", Flags({cfMMX, cfSSE}), "(MMX SSE)"},
        {"Old CPU", Flags({cfCX8, cfCMOV}), "Old CPU ()"},
        {"Old CPU", Flags({}), "Old CPU"},
        {"  ", Flags({}), ""},
        {"", Flags({cfCX8}), "()"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProcessorText(c.name, c.features), c.expected) << c.name;
}

TEST(CPUInfo, ThisProcessorIsDescribed) {
#if defined(__x86_64__)
    // Every x86-64 processor has MMX, SSE and SSE2 and a CPUID instruction.
    TCPUFeatures features = CPUFeatures();
    EXPECT_TRUE(features.test(cfMMX) && features.test(cfSSE) && features.test(cfSSE2)) << features;
    std::string name = CPUName();
    EXPECT_EQ(name.find('\0'), std::string::npos);
    // The kernel shows the same brand string, trimmed, as the model name.
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line)) {
        if (!line.starts_with("model name")) continue;
        // Skips the field name and the ": " separator.
        std::string model = line.substr(line.find(':') + 2);
        if (!name.empty()) {
            // An empty feature set gives no parentheses, so this compares only the trimmed name.
            EXPECT_EQ(ProcessorText(name, {}), model);
        }
        break;
    }
    EXPECT_NE(ProcessorText(name, features).find("(MMX SSE SSE2"), std::string::npos);
#else
    GTEST_SKIP() << "identifies x86-64 processors only";
#endif
}
