/*
 * Asks fontconfig which installed face it would use for a bold sans-serif request, after the
 * configuration's and the default substitutions. It returns that face's file, its index in the
 * file and whether its weight reaches bold. Every fontconfig object is destroyed before returning,
 * and the file name is copied into the result first.
 */
#include "platform/gpu/SystemFontFace.h"

#include <fontconfig/fontconfig.h>

namespace platform {

std::optional<FaceMatch> MatchBoldSans() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::optional<FaceMatch> face;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        face = FaceMatch{reinterpret_cast<const char*>(file), 0, false};
        FcPatternGetInteger(match, FC_INDEX, 0, &face->Index);
        // A match that names no weight counts as regular.
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        face->Bold = weight >= FC_WEIGHT_BOLD;
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return face;
}

} // namespace platform
