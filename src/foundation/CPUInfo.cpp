/*
 * Decodes CPUID register values into the processor's feature flags, brand string and log text.
 * CPUFeaturesFrom and BrandStringFrom only decode values handed to them. CPUName and CPUFeatures
 * execute the instruction on x86 builds and pass their results to those decoders; on other builds
 * they return empty values. ProcessorText joins a name with the flags, in a fixed order of its own
 * rather than the enum's.
 */
#include "foundation/CPUInfo.h"

#include <utility>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define BRIM_HAS_CPUID 1
#endif

namespace {

bool Bit(uint32_t value, int bit) {
    return (value >> bit) & 1u;
}

// Space and all control characters count as blank; the unsigned compare keeps bytes above 127 from
// counting.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

TCPUFeatures CPUFeaturesFrom(const TCPUIDFeatureLeaves& leaves) {
    TCPUFeatures features;
    if (leaves.HighestStandardLeaf == 0) return features;
    features[cfCX8] = Bit(leaves.StandardEdx, 8);
    features[cfCMOV] = Bit(leaves.StandardEdx, 15);
    features[cfMMX] = Bit(leaves.StandardEdx, 23);
    features[cfSSE] = Bit(leaves.StandardEdx, 25);
    features[cfSSE2] = Bit(leaves.StandardEdx, 26);
    // Extended leaf 1 exists only when the highest extended leaf lies above the base; otherwise
    // the three extended flags stay false.
    if (leaves.HighestExtendedLeaf > ExtendedLeafBase) {
        features[cfMMX2] = Bit(leaves.ExtendedEdx, 22);
        features[cf3DNow] = Bit(leaves.ExtendedEdx, 31);
        features[cf3DNow2] = Bit(leaves.ExtendedEdx, 30);
    }
    return features;
}

std::string BrandStringFrom(uint32_t highestExtendedLeaf, const std::array<uint32_t, 12>& brandRegisters) {
    std::string brand;
    // The string spans extended leaves 2 to 4, so all three must be reported.
    if (highestExtendedLeaf < ExtendedLeafBase + 4) return brand;
    // Each register holds four characters, the first in its lowest byte.
    for (uint32_t word : brandRegisters) {
        for (int shift = 0; shift < 32; shift += 8) {
            char c = static_cast<char>((word >> shift) & 0xFFu);
            // The first zero byte ends the text; when there is none, all 48 bytes are kept.
            if (c == '\0') return brand;
            brand += c;
        }
    }
    return brand;
}

std::string ProcessorText(std::string_view name, const TCPUFeatures& features) {
    std::string text(Trimmed(name));
    if (features.none()) return text;
    text += " (";
    static constexpr std::pair<TCPUFeature, const char*> named[] = {
        {cfMMX, "MMX"},   {cfSSE, "SSE"},     {cfSSE2, "SSE2"},
        {cfMMX2, "MMX2"}, {cf3DNow, "3DNow"}, {cf3DNow2, "3DNow2"},
    };
    // Every label gets a trailing space, which the final trim removes: the name "  Foo  " with MMX
    // and SSE gives "Foo (MMX SSE)".
    for (const auto& [flag, label] : named) {
        if (features[flag]) {
            text += label;
            text += ' ';
        }
    }
    return std::string(Trimmed(text)) + ")";
}

#ifdef BRIM_HAS_CPUID

std::string CPUName() {
    // 0 when the instruction is missing (the ID flag cannot be toggled), which leaves the name empty.
    uint32_t highestExtended = __get_cpuid_max(ExtendedLeafBase, nullptr);
    std::array<uint32_t, 12> registers{};
    if (highestExtended >= ExtendedLeafBase + 4) {
        // Leaf index 0 to 2 fills registers 0-3, 4-7 and 8-11 with EAX to EDX of extended leaves 2
        // to 4; when those leaves are not reported, the registers stay zero.
        for (std::size_t leaf = 0; leaf < 3; ++leaf) {
            uint32_t* r = &registers[leaf * 4];
            __cpuid(ExtendedLeafBase + 2 + static_cast<uint32_t>(leaf), r[0], r[1], r[2], r[3]);
        }
    }
    return BrandStringFrom(highestExtended, registers);
}

TCPUFeatures CPUFeatures() {
    TCPUIDFeatureLeaves leaves{};
    // 0 also when the instruction is missing.
    leaves.HighestStandardLeaf = __get_cpuid_max(0, nullptr);
    // Leaf 1 is not queried; the empty set is also what CPUFeaturesFrom returns for a zero leaf
    // count.
    if (leaves.HighestStandardLeaf == 0) return {};
    uint32_t eax = 0, ebx = 0, ecx = 0;
    __cpuid(1, eax, ebx, ecx, leaves.StandardEdx);
    leaves.HighestExtendedLeaf = __get_cpuid_max(ExtendedLeafBase, nullptr);
    if (leaves.HighestExtendedLeaf > ExtendedLeafBase) {
        __cpuid(ExtendedLeafBase + 1, eax, ebx, ecx, leaves.ExtendedEdx);
    }
    return CPUFeaturesFrom(leaves);
}

#else

// Processors without the CPUID instruction are not identified.
std::string CPUName() {
    return {};
}
TCPUFeatures CPUFeatures() {
    return {};
}

#endif
