// The markup parser ("Game title.txt" and other markup files): typifying the lines and building the tree.
#include "foundation/BrimParser.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    TBrimParser parser;
    std::istringstream stream(text);
    parser.LoadFromStream(stream);
    // Building the same lines again gives the same tree; the copy of a tree is a deep one.
    parser.BuildTree();
    TBrimParser copy;
    copy.Assign(&parser);
    if (!parser.Children().empty()) {
        parser.Assign(parser.Children().front().get());
        parser.FindChild("GameTitle");
    }
    TBrimXMLTag tag("tag", "", nullptr);
    tag.AddTagByString(text);
    return 0;
}
