#pragma once

#include <string>
#include <vector>

#include "foundation/TextConversions.h"
#include "render/TexSurface.h"

// The picture descriptions of the Textures section of the script lines: the lines after the one that follows
// "-- START Textures.lua", up to "-- END Textures.lua" (or the last line), that begin with "{". Each holds
// its fields in a fixed order, each ended by ";":
//   {name="a.png";Texture="atlas";PosX=0;PosY=0;Width=32;Height=32;Rotate=False;Compress=False;
// Throws ETexturesLineError for Rotate or Compress text that is not a boolean.
// With problems, a line of the section that is skipped though it looks meant as a picture, and a picture
// line whose fields are not all there in that order (so that it is read wrong), are listed there; so is a
// missing end line, at the start line, and then nothing after the line that closes the table.
struct TSectionProblem {
    // The index of the line in the lines.
    size_t Line = 0;
    std::string Text;
};
// The conversion error of a description line, and the index of the line in the lines.
class ETexturesLineError : public EConvertError {
public:
    ETexturesLineError(const std::string& what, size_t line) : EConvertError(what), Line(line) {}
    size_t Line;
};

TPictureList ReadTexturesSection(const std::vector<std::string>& lines,
                                 std::vector<TSectionProblem>* problems = nullptr);
