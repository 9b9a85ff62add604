#pragma once

#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A small parser for XML-like markup: comments, processing instructions, double-quoted attribute values and
// the five entities &lt; &gt; &amp; &apos; &quot;, nothing else. It works on 8-bit text and decodes no
// character set. Closing tags are not matched against the open tag: any closing tag closes the current one.

// The failure that ends a scan. The parser's own operations catch it; it reaches a caller only through the
// scanning functions TypifyMarkup and ReadTagString.
class EBrimParserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TBrimParserAttribute {
    std::string Name;
    std::string Value;
};

class TBrimXMLTag {
public:
    TBrimXMLTag(std::string name, std::string text, TBrimXMLTag* parent);
    TBrimXMLTag(const TBrimXMLTag&) = delete;
    TBrimXMLTag& operator=(const TBrimXMLTag&) = delete;
    ~TBrimXMLTag();

    const std::string& Name() const { return FName; }
    const std::string& Text() const { return FText; }
    TBrimXMLTag* Parent() const { return FParent; }
    const std::vector<std::unique_ptr<TBrimXMLTag>>& Children() const { return FChildren; }
    const std::vector<std::unique_ptr<TBrimParserAttribute>>& Attributes() const { return FAttributes; }

    void SetName(std::string name) { FName = std::move(name); }
    void SetText(std::string text) { FText = std::move(text); }

    TBrimParserAttribute* AddAttribute(std::string name, std::string value);
    TBrimXMLTag* AddChild(std::string name, std::string text);
    void ClearChildren();
    void ClearAttributes();

    // The first child, respectively attribute, whose name equals the given one exactly; nullptr when none
    // does.
    TBrimXMLTag* FindChild(std::string_view name) const;
    TBrimParserAttribute* FindAttribute(std::string_view name) const;
    // The last child; throws std::out_of_range when the tag has none.
    TBrimXMLTag* LastChild() const;

    // Makes this tag a deep copy of the source (name, text, attributes, children); the parent stays. The copy
    // is made before anything is replaced, so the source may be this tag or one of its descendants. A null
    // source does nothing.
    void Assign(const TBrimXMLTag* source);

    // Parses one tag's content ("name attr = "value" ...") into a new child. The child is added first and
    // keeps its name and the attributes read before the first malformed one; the rest of the text is ignored.
    void AddTagByString(std::string_view content);

private:
    std::string FName;
    std::string FText;
    TBrimXMLTag* FParent;
    std::vector<std::unique_ptr<TBrimXMLTag>> FChildren;
    std::vector<std::unique_ptr<TBrimParserAttribute>> FAttributes;
};

// The parser is the root of the tree it builds: a new parser is a tag named "root" without text or parent.
class TBrimParser : public TBrimXMLTag {
public:
    TBrimParser();

    // First the raw lines of the input; after MakeTypifiedLines one line per markup item, each prefixed by
    // its type character: 0 text, 1 closing tag, 2 empty-element tag, 3 opening tag, 4 processing
    // instruction.
    std::vector<std::string> Lines;

    // Reads the file's lines (split at CR LF, LF or CR), then typifies them and builds the tree. A file that
    // cannot be read throws std::system_error (or std::runtime_error when the system gives no reason) and
    // leaves the parser untouched.
    void LoadFromFile(std::string_view fileName);
    // The same with the lines read from the rest of the stream.
    void LoadFromStream(std::istream& stream);

    // Replaces Lines by its typified lines; a malformed input (unterminated comment or processing
    // instruction, empty tag pair) leaves Lines empty, so the following BuildTree builds an empty tree.
    void MakeTypifiedLines();
    // Rebuilds the tree under this parser from the typified lines; the parser's name and text stay unless a
    // processing instruction replaces them. Building the same lines again gives the same tree.
    void BuildTree();

private:
    void LoadFromText(std::string_view text);
};

// The scanning steps behind MakeTypifiedLines and AddTagByString, which throw EBrimParserError with the
// message of the failure instead of swallowing it.
std::vector<std::string> TypifyMarkup(std::string_view text);
void ReadTagString(TBrimXMLTag& tag, std::string_view content);
