#include "foundation/BrimParser.h"

#include <iterator>
#include <system_error>
#include <utility>

#include "foundation/TextLines.h"
#include "platform/files/FileSystem.h"

namespace {

constexpr std::string_view kCommentNeverEnded =
    "[TBrimXMLTag.MakeTypifiedLines] Comments started, but never ended!";
constexpr std::string_view kHeadNeverEnded =
    "[TBrimXMLTag.MakeTypifiedLines] XML Head started, but never ended!";
constexpr std::string_view kEmptyTag = "[TBrimXMLTag.MakeTypifiedLines] Empty tag found!";

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view Trim(std::string_view s) {
    size_t first = 0;
    while (first < s.size() && IsBlank(s[first]))
        ++first;
    size_t last = s.size();
    while (last > first && IsBlank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
    std::string result;
    result.reserve(s.size());
    size_t pos = 0;
    while (true) {
        size_t found = s.find(from, pos);
        if (found == std::string_view::npos) break;
        result.append(s, pos, found - pos);
        result.append(to);
        pos = found + from.size();
    }
    result.append(s, pos);
    return result;
}

// Every CR LF pair becomes one space, then every TAB one space.
std::string Flatten(std::string_view s) {
    std::string result = ReplaceAll(s, "\r\n", " ");
    for (char& c : result)
        if (c == '\t') c = ' ';
    return result;
}

// "&amp;" is decoded before "&apos;" and "&quot;", so "&amp;quot;" ends up as a double quote.
std::string DecodeEntities(std::string_view s) {
    std::string result = ReplaceAll(s, "&lt;", "<");
    result = ReplaceAll(result, "&gt;", ">");
    result = ReplaceAll(result, "&amp;", "&");
    result = ReplaceAll(result, "&apos;", "'");
    return ReplaceAll(result, "&quot;", "\"");
}

std::string Typified(char type, std::string_view content) {
    std::string line(1, type);
    line += content;
    return line;
}

} // namespace

std::vector<std::string> TypifyMarkup(std::string_view text) {
    std::vector<std::string> items;
    auto addText = [&items](std::string_view piece) {
        piece = Trim(piece);
        if (!piece.empty()) items.push_back(Typified('0', DecodeEntities(Flatten(piece))));
    };
    // Once no ">" follows a "<", none follows any later one either; knowing where the last ">" is spares the
    // search that would otherwise run to the end of the text for every such "<".
    const size_t lastClose = text.rfind('>');
    size_t pos = 0;
    while (pos < text.size()) {
        size_t open = text.find('<', pos);
        if (open == std::string_view::npos) {
            addText(text.substr(pos));
            break;
        }
        addText(text.substr(pos, open - pos));
        std::string_view rest = text.substr(open);
        if (rest.starts_with("<!--")) {
            size_t end = text.find("-->", open + 4);
            if (end == std::string_view::npos) throw EBrimParserError(std::string(kCommentNeverEnded));
            pos = end + 3;
        } else if (rest.starts_with("<?")) {
            size_t end = text.find("?>", open + 2);
            if (end == std::string_view::npos) throw EBrimParserError(std::string(kHeadNeverEnded));
            items.push_back(Typified('4', Flatten(text.substr(open + 2, end - open - 2))));
            pos = end + 2;
        } else if (lastClose == std::string_view::npos || lastClose < open) {
            // A "<" that no ">" follows is dropped; what comes after it is text.
            pos = open + 1;
        } else {
            // Quotes do not protect a ">": the first one ends the tag.
            size_t close = text.find('>', open + 1);
            std::string_view item = text.substr(open + 1, close - open - 1);
            pos = close + 1;
            if (item.empty()) throw EBrimParserError(std::string(kEmptyTag));
            if (item.front() == '/')
                items.push_back(Typified('1', Flatten(item.substr(1))));
            else if (item.back() == '/')
                items.push_back(Typified('2', Flatten(Trim(item.substr(0, item.size() - 1)))));
            else
                items.push_back(Typified('3', Flatten(Trim(item))));
        }
    }
    return items;
}

void ReadTagString(TBrimXMLTag& tag, std::string_view content) {
    size_t space = content.find(' ');
    if (space == std::string_view::npos) {
        tag.SetName(std::string(content));
        return;
    }
    tag.SetName(std::string(content.substr(0, space)));
    size_t pos = space;
    while (pos < content.size()) {
        size_t equals = content.find('=', pos);
        if (equals == std::string_view::npos)
            throw EBrimParserError(
                "[TBrimXMLTag.AddTagByString] Expected Attribute name but found nothing! Tag name: \"" +
                tag.Name() + "\".");
        std::string name(Trim(content.substr(pos, equals - pos)));
        size_t open = content.find('"', equals);
        if (open == std::string_view::npos)
            throw EBrimParserError("[TBrimXMLTag.AddTagByString] Expected open \" in Attribute value but "
                                   "found nothing! Tag name: \"" +
                                   tag.Name() + "\", Attribute name: \"" + name + "\".");
        size_t close = content.find('"', open + 1);
        if (close == std::string_view::npos)
            throw EBrimParserError("[TBrimXMLTag.AddTagByString] Expected closed \" in Attribute value but "
                                   "found nothing! Tag name: \"" +
                                   tag.Name() + "\", Attribute name: \"" + name + "\".");
        tag.AddAttribute(std::move(name), DecodeEntities(content.substr(open + 1, close - open - 1)));
        pos = close + 1;
    }
}

TBrimXMLTag::TBrimXMLTag(std::string name, std::string text, TBrimXMLTag* parent)
    : FName(std::move(name)), FText(std::move(text)), FParent(parent) {}

TBrimXMLTag::~TBrimXMLTag() {
    ClearChildren();
}

TBrimParserAttribute* TBrimXMLTag::AddAttribute(std::string name, std::string value) {
    FAttributes.push_back(
        std::make_unique<TBrimParserAttribute>(TBrimParserAttribute{std::move(name), std::move(value)}));
    return FAttributes.back().get();
}

TBrimXMLTag* TBrimXMLTag::AddChild(std::string name, std::string text) {
    FChildren.push_back(std::make_unique<TBrimXMLTag>(std::move(name), std::move(text), this));
    return FChildren.back().get();
}

void TBrimXMLTag::ClearChildren() {
    // Each tag is stripped of its children before it dies, so a deeply nested tree (markup of any shape can
    // nest tags without end) is freed without a recursion as deep as the tree.
    std::vector<std::unique_ptr<TBrimXMLTag>> pending = std::move(FChildren);
    FChildren.clear();
    while (!pending.empty()) {
        std::unique_ptr<TBrimXMLTag> tag = std::move(pending.back());
        pending.pop_back();
        for (auto& child : tag->FChildren)
            pending.push_back(std::move(child));
        tag->FChildren.clear();
    }
}

void TBrimXMLTag::ClearAttributes() {
    FAttributes.clear();
}

TBrimXMLTag* TBrimXMLTag::FindChild(std::string_view name) const {
    for (const auto& child : FChildren)
        if (child->FName == name) return child.get();
    return nullptr;
}

TBrimParserAttribute* TBrimXMLTag::FindAttribute(std::string_view name) const {
    for (const auto& attribute : FAttributes)
        if (attribute->Name == name) return attribute.get();
    return nullptr;
}

TBrimXMLTag* TBrimXMLTag::LastChild() const {
    if (FChildren.empty())
        throw std::out_of_range("TBrimXMLTag.LastChild: the tag " + FName + " has no children");
    return FChildren.back().get();
}

void TBrimXMLTag::Assign(const TBrimXMLTag* source) {
    if (!source) return;
    // Copied level by level with a work list rather than by recursion, for the same reason as ClearChildren.
    TBrimXMLTag copy(source->FName, source->FText, nullptr);
    std::vector<std::pair<const TBrimXMLTag*, TBrimXMLTag*>> work{{source, &copy}};
    while (!work.empty()) {
        auto [from, to] = work.back();
        work.pop_back();
        for (const auto& attribute : from->FAttributes)
            to->AddAttribute(attribute->Name, attribute->Value);
        for (const auto& child : from->FChildren)
            work.emplace_back(child.get(), to->AddChild(child->FName, child->FText));
    }
    FName = std::move(copy.FName);
    FText = std::move(copy.FText);
    FAttributes = std::move(copy.FAttributes);
    // The old children go to the copy, which frees them when it goes.
    FChildren.swap(copy.FChildren);
    for (auto& child : FChildren)
        child->FParent = this;
}

void TBrimXMLTag::AddTagByString(std::string_view content) {
    TBrimXMLTag* tag = AddChild("", "");
    try {
        ReadTagString(*tag, content);
    } catch (const EBrimParserError&) {
        // The tag keeps its name and the attributes read so far.
    }
}

TBrimParser::TBrimParser() : TBrimXMLTag("root", "", nullptr) {}

void TBrimParser::LoadFromFile(std::string_view fileName) {
    LoadFromText(platform::ReadWholeFileOrThrow(fileName));
}

void TBrimParser::LoadFromStream(std::istream& stream) {
    std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    LoadFromText(text);
}

void TBrimParser::LoadFromText(std::string_view text) {
    Lines = SplitTextLines(text);
    MakeTypifiedLines();
    BuildTree();
}

void TBrimParser::MakeTypifiedLines() {
    std::string text;
    for (const std::string& line : Lines) {
        text += line;
        text += "\r\n";
    }
    try {
        Lines = TypifyMarkup(text);
    } catch (const EBrimParserError&) {
        Lines.clear();
    }
}

void TBrimParser::BuildTree() {
    ClearChildren();
    ClearAttributes();
    TBrimXMLTag* current = this;
    for (const std::string& line : Lines) {
        if (line.empty()) continue;
        std::string_view rest = std::string_view(line).substr(1);
        switch (line.front()) {
        case '0':
            current->SetText(std::string(rest));
            break;
        case '1':
            // Any closing tag closes the current tag; one at the outermost level ends the building.
            if (current == this) return;
            current = current->Parent();
            break;
        case '2':
            current->AddTagByString(rest);
            break;
        case '3':
            current->AddTagByString(rest);
            current = current->LastChild();
            break;
        case '4': {
            // A processing instruction such as the usual XML head renames the root, gives it the
            // instruction's attributes and drops everything built so far.
            TBrimXMLTag head("", "", this);
            head.AddTagByString(rest);
            Assign(head.LastChild());
            current = this;
            break;
        }
        default:
            break;
        }
    }
}
