#pragma once

#include <string>
#include <string_view>
#include <vector>

// The script bundle "AllLua.luac": the script text, each line followed by CR LF, scrambled as a whole with
// the single-key block scrambler under the bundle pass word. No header, length or checksum: the bundle is as
// long as the text.

// The pass word of the setting "bundle_password"; "talvim" unless an operator changed it.
std::string BundlePassWord();

// Scrambling and unscrambling are the same operation.
std::string ScrambleBundle(std::string bytes, std::string_view passWord);

// Each line followed by CR LF.
std::string JoinScriptLines(const std::vector<std::string>& lines);
