#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Identification of the processor for the log header: its brand string and the instruction-set extensions it
// offers, read with the CPUID instruction.

// Index of each flag in TCPUFeatures. The first two are gathered but have no text of their own.
enum TCPUFeature : std::size_t {
    cfCX8,    // leaf 1, EDX bit 8
    cfCMOV,   // leaf 1, EDX bit 15
    cfMMX,    // leaf 1, EDX bit 23
    cfMMX2,   // extended leaf 1, EDX bit 22
    cfSSE,    // leaf 1, EDX bit 25
    cfSSE2,   // leaf 1, EDX bit 26
    cf3DNow,  // extended leaf 1, EDX bit 31
    cf3DNow2, // extended leaf 1, EDX bit 30
};

using TCPUFeatures = std::bitset<8>;

constexpr uint32_t ExtendedLeafBase = 0x80000000u;

// The CPUID results the feature set is made of.
struct TCPUIDFeatureLeaves {
    uint32_t HighestStandardLeaf; // leaf 0, EAX
    uint32_t StandardEdx;         // leaf 1, EDX
    uint32_t HighestExtendedLeaf; // extended leaf 0, EAX
    uint32_t ExtendedEdx;         // extended leaf 1, EDX
};

// The feature set from the leaves: empty when no standard leaf is reported; the extended flags only when the
// processor reports an extended leaf above the base.
TCPUFeatures CPUFeaturesFrom(const TCPUIDFeatureLeaves& leaves);

// The brand string from EAX, EBX, ECX, EDX of extended leaves 2, 3 and 4 in that order, up to the first zero
// byte; empty when the highest extended leaf is below extended leaf 4.
std::string BrandStringFrom(uint32_t highestExtendedLeaf, const std::array<uint32_t, 12>& brandRegisters);

// "Name (MMX SSE SSE2)": the trimmed name, then the texts of the set flags in parentheses whenever any flag
// is set (an empty pair when only the flags without text are).
std::string ProcessorText(std::string_view name, const TCPUFeatures& features);

// The processor's brand string; empty when it has none or the processor cannot be identified.
std::string CPUName();
// The processor's feature set; empty when the processor cannot be identified.
TCPUFeatures CPUFeatures();
