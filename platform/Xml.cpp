#include "platform/Xml.h"

#include "platform/Errors.h"
#include "platform/Folders.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/internal/XMLScanner.hpp>
#include <xercesc/parsers/DOMLSParserImpl.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <utility>

namespace zalb::xml {

// The tree: Xerces builds a DOM whose every step goes through dynamic_cast,
// which made reading a week of measurements slow; ours is plain pointers.
namespace detail {

enum class Kind : std::uint8_t { Document, Element, Text, CData, Comment, Instruction };

struct Node;

// Nodes live, at fixed addresses, until their document goes; allocated in
// blocks, as a week of measurements makes some 60,000 of them.
class Arena {
public:
    Node& make();

private:
    static constexpr std::size_t blockSize = 512;
    std::vector<std::unique_ptr<Node[]>> blocks_;
    std::size_t used_ = blockSize;
};

// Kept small: the node count of a week of measurements makes its size
// the cost of reading one.
struct Node {
    Node* parent = nullptr;
    Node* first = nullptr;
    Node* last = nullptr;
    Node* next = nullptr;
    // The tag of an element; the characters of a text, CDATA or comment.
    std::string data;
    // Of an element; an instruction keeps its target and data as its one pair.
    std::vector<std::pair<std::string, std::string>> attributes;
    Kind kind = Kind::Element;

    Node* add(Arena& arena, Kind childKind)
    {
        Node& child = arena.make();
        child.kind = childKind;
        child.parent = this;
        if (last != nullptr)
            last->next = &child;
        else
            first = &child;
        last = &child;
        return &child;
    }
    Node* add(Kind childKind);
};

// The root of every tree, the only node without a parent, and the one that
// knows where its nodes live.
struct DocumentNode : Node {
    Arena* arena = nullptr;
};

inline Node* Node::add(Kind childKind)
{
    Node* top = this;
    while (top->parent != nullptr)
        top = top->parent;
    return add(*static_cast<DocumentNode*>(top)->arena, childKind);
}

inline Node& Arena::make()
{
    if (used_ == blockSize) {
        blocks_.push_back(std::make_unique<Node[]>(blockSize));
        used_ = 0;
    }
    return blocks_.back()[used_++];
}

} // namespace detail

using detail::Arena;
using detail::DocumentNode;
using detail::Kind;
using detail::Node;

namespace {

namespace xc = xercesc;

// Xerces is started once, on first use, and left running until the process
// ends: terminating it while any document might still live would be unsafe.
void ensureInitialised()
{
    static std::once_flag once;
    std::call_once(once, [] {
        try {
            xc::XMLPlatformUtils::Initialize();
        } catch (const xc::XMLException&) {
            throw Failure("Cannot start the XML library");
        }
    });
}

// ---- Text conversions ----------------------------------------------------------

void appendUtf8(std::string& out, const XMLCh* text, std::size_t length)
{
    std::size_t ascii = 0;
    while (ascii < length && text[ascii] < 0x80)
        ++ascii;
    const std::size_t start = out.size();
    out.resize(start + ascii);
    for (std::size_t i = 0; i < ascii; ++i)
        out[start + i] = static_cast<char>(text[i]);
    for (std::size_t i = ascii; i < length; ++i) {
        std::uint32_t c = text[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string toUtf8(const XMLCh* text)
{
    std::string out;
    if (text != nullptr)
        appendUtf8(out, text, xc::XMLString::stringLen(text));
    return out;
}

// The code point starting at `pos` of well-formed UTF-8 (RFC 3629: no
// overlong forms, no surrogates, nothing beyond U+10FFFF); -1 when there is none.
std::int32_t decodeAt(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    std::size_t length = 0;
    std::uint32_t c = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return -1;
    }
    if (pos + length > text.size())
        return -1;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = byte(pos + k);
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
            return -1;
        c = (c << 6) | (b & 0x3F);
    }
    pos += length;
    return static_cast<std::int32_t>(c);
}

// A UTF-8 string as the tree keeps it: checked whole, cut at a NUL (the XML
// library reads its strings up to one).
std::string checkedText(std::string_view utf8)
{
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            ++pos;
            continue;
        }
        if (decodeAt(utf8, pos) < 0)
            throw Failure("Text is not valid UTF-8: \"" + std::string(utf8) + "\"");
    }
    return std::string(utf8.substr(0, std::min(utf8.find('\0'), utf8.size())));
}

// XMLCh text of a UTF-8 string (already checked).
std::u16string toXmlCh(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const std::int32_t c = decodeAt(utf8, pos);
        if (c < 0) {
            ++pos; // unreachable for checked text
            continue;
        }
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

const XMLCh* xmlCh(const std::u16string& text)
{
    return reinterpret_cast<const XMLCh*>(text.c_str());
}

bool isAsciiNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool isAsciiNameChar(char c)
{
    return isAsciiNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// An XML 1.0 name, by the library's own tables beyond ASCII.
bool isValidName(const std::string& name)
{
    if (name.empty())
        return false;
    if (isAscii(name))
        return isAsciiNameStart(name[0]) && std::all_of(name.begin() + 1, name.end(), isAsciiNameChar);
    const std::u16string wide = toXmlCh(name);
    return xc::XMLChar1_0::isValidName(xmlCh(wide), wide.size());
}

const char* const invalidCharacter = "invalid or illegal XML character";
const char* const namespaceMisuse =
    "attempt is made to create or change an object in a way which is incorrect with respect to namespaces";

// A name checked as the library checks it before making an element or attribute.
// "Cannot <action> "<name>": ..." on failure; the message is built only then,
// as writing a study makes some 20,000 names.
std::string checkedName(std::string_view name, std::string_view action)
{
    if (!name.empty() && isAsciiNameStart(name[0]) && std::all_of(name.begin() + 1, name.end(), isAsciiNameChar))
        return std::string(name); // the usual case, valid as it stands
    std::string checked = checkedText(name);
    if (!isValidName(checked))
        throw Failure("Cannot " + std::string(action) + " \"" + std::string(name) + "\": " + invalidCharacter);
    return checked;
}

bool hasName(const Node* element, std::string_view tag)
{
    return tag.empty() || element->data == tag;
}

Node* nextElement(Node* node, std::string_view tag)
{
    for (; node != nullptr; node = node->next) {
        if (node->kind == Kind::Element && hasName(node, tag))
            return node;
    }
    return nullptr;
}

// Walks the tree without recursion, so no depth of document can exhaust the stack.
void appendText(const Node* top, std::string& out)
{
    const Node* node = top->first;
    while (node != nullptr) {
        if (node->kind == Kind::Text || node->kind == Kind::CData)
            out += node->data;
        if (node->kind == Kind::Element && node->first != nullptr) {
            node = node->first;
            continue;
        }
        while (node != top && node->next == nullptr)
            node = node->parent;
        if (node == top)
            break;
        node = node->next;
    }
}

// The number of elements from the root down to `node`, both counted.
int depthOf(const Node* node)
{
    int depth = 0;
    for (; node != nullptr; node = node->parent) {
        if (node->kind == Kind::Element)
            ++depth;
    }
    return depth;
}

std::string describeError(const xc::DOMError& error)
{
    std::string text = toUtf8(error.getMessage());
    if (const xc::DOMLocator* where = error.getLocation(); where != nullptr) {
        text += " (line " + std::to_string(where->getLineNumber()) + ", column " +
                std::to_string(where->getColumnNumber()) + ")";
    }
    return text;
}

// Keeps the first error; parsing and writing stop at it.
class ErrorCollector : public xc::DOMErrorHandler {
public:
    bool handleError(const xc::DOMError& error) override
    {
        if (error.getSeverity() == xc::DOMError::DOM_SEVERITY_WARNING)
            return true;
        if (message_.empty())
            message_ = describeError(error);
        return false;
    }
    const std::string& message() const { return message_; }

private:
    std::string message_;
};

// Refuses every external resource (there should be none: a document type
// declaration is already refused).
class NoResources : public xc::DOMLSResourceResolver {
public:
    xc::DOMLSInput* resolveResource(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh* systemId,
                                    const XMLCh*) override
    {
        throw Failure("External resource refused: \"" + toUtf8(systemId) + "\"");
    }
};

xc::DOMImplementationLS* implementation()
{
    ensureInitialised();
    static const XMLCh features[] = {'L', 'S', 0};
    auto* impl = xc::DOMImplementationRegistry::getDOMImplementation(features);
    if (impl == nullptr)
        throw Failure("The XML library has no DOM implementation");
    return static_cast<xc::DOMImplementationLS*>(impl);
}

template <typename T>
struct Releaser {
    void operator()(T* object) const { object->release(); }
};
template <typename T>
using Owned = std::unique_ptr<T, Releaser<T>>;

// The library's parser with all its checks, whose content events fill our
// tree instead of its DOM (the DOM it starts stays an empty document).
class TreeBuilder : public xc::DOMLSParserImpl {
public:
    TreeBuilder(Node* document, Arena& arena) : current_(document), arena_(arena) {}

    void startElement(const xc::XMLElementDecl& decl, const unsigned int, const XMLCh* const,
                      const xc::RefVectorOf<xc::XMLAttr>& attributes, const XMLSize_t count, const bool isEmpty,
                      const bool) override
    {
        // The scanner keeps its own stack, but the tree's writers recurse per level.
        if (depth_ >= maxDepth)
            throw Failure("elements nested deeper than " + std::to_string(maxDepth) + " levels (line " +
                          std::to_string(getScanner()->getLocator()->getLineNumber()) + ")");
        Node* element = current_->add(arena_, Kind::Element);
        element->data = toUtf8(decl.getFullName());
        element->attributes.reserve(count);
        for (XMLSize_t i = 0; i < count; ++i) {
            const xc::XMLAttr* attribute = attributes.elementAt(i);
            element->attributes.emplace_back(toUtf8(attribute->getQName()), toUtf8(attribute->getValue()));
        }
        if (!isEmpty) {
            current_ = element;
            ++depth_;
        }
    }
    void endElement(const xc::XMLElementDecl&, const unsigned int, const bool, const XMLCh* const) override
    {
        if (current_->parent != nullptr) {
            current_ = current_->parent;
            --depth_;
        }
    }
    void docCharacters(const XMLCh* const chars, const XMLSize_t length, const bool cdata) override
    {
        if (current_->kind == Kind::Document)
            return; // blanks around the root element are no content
        // Adjacent character runs make one text node, as in the DOM.
        Node* text = current_->last;
        if (cdata || text == nullptr || text->kind != Kind::Text)
            text = current_->add(arena_, cdata ? Kind::CData : Kind::Text);
        appendUtf8(text->data, chars, length);
    }
    void ignorableWhitespace(const XMLCh* const chars, const XMLSize_t length, const bool cdata) override
    {
        docCharacters(chars, length, cdata);
    }
    void docComment(const XMLCh* const comment) override
    {
        current_->add(arena_, Kind::Comment)->data = toUtf8(comment);
    }
    void docPI(const XMLCh* const target, const XMLCh* const data) override
    {
        current_->add(arena_, Kind::Instruction)->attributes.emplace_back(toUtf8(target), toUtf8(data));
    }
    // Declared entities cannot occur (no document type declaration); the
    // text of any reference arrives as characters.
    void startEntityReference(const xc::XMLEntityDecl&) override {}
    void endEntityReference(const xc::XMLEntityDecl&) override {}

private:
    Node* current_;
    Arena& arena_;
    int depth_ = 0; // open elements
};

// ---- Writing ---------------------------------------------------------------------

const char* const declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n";

bool isXmlChar(std::int32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Writes text in ISO-8859-1 with the library's escapes; false on a character
// XML cannot hold (the library's writer then reports it).
bool writeEscaped(std::string& out, std::string_view text, bool attribute)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::int32_t c = decodeAt(text, pos);
        if (c < 0 || !isXmlChar(c))
            return false;
        switch (c) {
        case '&': out += "&amp;"; continue;
        case '<': out += "&lt;"; continue;
        case '\r': out += "&#xD;"; continue;
        default: break;
        }
        if (attribute) {
            if (c == '"') {
                out += "&quot;";
                continue;
            }
            if (c == '\t' || c == '\n') {
                out += c == '\t' ? "&#x9;" : "&#xA;";
                continue;
            }
        } else if (c == '>') {
            out += "&gt;";
            continue;
        }
        if (c < 0x100) {
            out += static_cast<char>(c);
        } else {
            char reference[16];
            std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(c));
            out += reference;
        }
    }
    return true;
}

bool isBlankWithLineBreak(const std::string& text)
{
    bool lineBreak = false;
    for (char c : text) {
        if (c == '\n' || c == '\r')
            lineBreak = true;
        else if (c != ' ' && c != '\t')
            return false;
    }
    return lineBreak;
}

// The library's pretty printing for the shapes our files have: elements
// holding elements only, one text, or nothing. false for anything else
// (mixed content, comments, instructions, CDATA, names beyond ASCII), which
// the library's own writer then handles.
bool writeElement(std::string& out, const Node* element, int depth)
{
    if (!isAscii(element->data))
        return false;
    out += '<';
    out += element->data;
    std::vector<const std::pair<std::string, std::string>*> attributes;
    attributes.reserve(element->attributes.size());
    for (const auto& attribute : element->attributes) {
        if (!isAscii(attribute.first))
            return false;
        attributes.push_back(&attribute);
    }
    if (attributes.size() > 1)
        std::sort(attributes.begin(), attributes.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    for (const auto* attribute : attributes) {
        out += ' ';
        out += attribute->first;
        out += "=\"";
        if (!writeEscaped(out, attribute->second, true))
            return false;
        out += '"';
    }
    const Node* child = element->first;
    if (child == nullptr) {
        out += "/>";
        return true;
    }
    out += '>';
    if (child->kind == Kind::Text && child->next == nullptr) {
        if (isBlankWithLineBreak(child->data) || !writeEscaped(out, child->data, false))
            return false;
    } else {
        for (; child != nullptr; child = child->next) {
            if (child->kind != Kind::Element)
                return false;
            out += '\n';
            out.append(static_cast<std::size_t>(2 * (depth + 1)), ' ');
            if (!writeElement(out, child, depth + 1))
                return false;
        }
        out += '\n';
        out.append(static_cast<std::size_t>(2 * depth), ' ');
    }
    out += "</";
    out += element->data;
    out += '>';
    return true;
}

// The tree as a library DOM, for the library's writer.
void copyChildren(const Node* from, xc::DOMNode* to, xc::DOMDocument* document)
{
    for (const Node* child = from->first; child != nullptr; child = child->next) {
        const std::u16string value = child->kind == Kind::Element ? std::u16string() : toXmlCh(child->data);
        switch (child->kind) {
        case Kind::Element: {
            xc::DOMElement* element = document->createElement(xmlCh(toXmlCh(child->data)));
            for (const auto& [name, text] : child->attributes)
                element->setAttribute(xmlCh(toXmlCh(name)), xmlCh(toXmlCh(text)));
            to->appendChild(element);
            copyChildren(child, element, document);
            break;
        }
        case Kind::Text: to->appendChild(document->createTextNode(xmlCh(value))); break;
        case Kind::CData: to->appendChild(document->createCDATASection(xmlCh(value))); break;
        case Kind::Comment: to->appendChild(document->createComment(xmlCh(value))); break;
        case Kind::Instruction: {
            const auto& [target, data] = child->attributes.front();
            to->appendChild(document->createProcessingInstruction(xmlCh(toXmlCh(target)), xmlCh(toXmlCh(data))));
            break;
        }
        case Kind::Document: break;
        }
    }
}

std::string serializeWithLibrary(const Node* documentNode)
{
    xc::DOMImplementationLS* impl = implementation();
    ErrorCollector errors;
    xc::MemBufFormatTarget target;
    try {
        Owned<xc::DOMDocument> document(static_cast<xc::DOMImplementation*>(impl)->createDocument());
        copyChildren(documentNode, document.get(), document.get());
        Owned<xc::DOMLSSerializer> serializer(impl->createLSSerializer());
        xc::DOMConfiguration* config = serializer->getDomConfig();
        config->setParameter(xc::XMLUni::fgDOMErrorHandler, static_cast<xc::DOMErrorHandler*>(&errors));
        config->setParameter(xc::XMLUni::fgDOMWRTFormatPrettyPrint, true);
        config->setParameter(xc::XMLUni::fgDOMWRTXercesPrettyPrint, false); // no blank lines between elements
        Owned<xc::DOMLSOutput> output(impl->createLSOutput());
        output->setByteStream(&target);
        const std::u16string encoding = u"ISO-8859-1";
        output->setEncoding(xmlCh(encoding));
        const bool written = serializer->write(document.get(), output.get());
        if (!written || !errors.message().empty())
            throw Failure("Cannot write the XML document: " + (errors.message().empty() ? "unknown error" : errors.message()));
    } catch (const xc::XMLException& e) {
        throw Failure("Cannot write the XML document: " + toUtf8(e.getMessage()));
    } catch (const xc::DOMException& e) {
        throw Failure("Cannot write the XML document: " + toUtf8(e.getMessage()));
    }
    return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

} // namespace

struct Document::State {
    Arena nodes;
    DocumentNode root;
    Node* document = &root;

    State()
    {
        root.kind = Kind::Document;
        root.arena = &nodes;
    }
    State(const State&) = delete; // the tree points at its root
    State& operator=(const State&) = delete;
};

Document::Document() : state_(std::make_unique<State>()) {}
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Document Document::parseFile(const std::filesystem::path& path)
{
    // The file is read here and parsed from memory, so the parser never opens a file itself.
    return parseMemory(readFile(path), path.string());
}

Document Document::parseMemory(std::string_view bytes, std::string_view name)
{
    implementation();
    const std::string fail = "Cannot read the XML document \"" + std::string(name) + "\": ";
    ErrorCollector errors;
    NoResources resolver;
    xc::SecurityManager security;
    security.setEntityExpansionLimit(1000);
    Document result;
    try {
        TreeBuilder parser(result.state_->document, result.state_->nodes);
        xc::DOMConfiguration* config = parser.getDomConfig();
        config->setParameter(xc::XMLUni::fgDOMDisallowDoctype, true);
        config->setParameter(xc::XMLUni::fgXercesLoadExternalDTD, false);
        config->setParameter(xc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
        config->setParameter(xc::XMLUni::fgXercesSecurityManager, static_cast<void*>(&security));
        config->setParameter(xc::XMLUni::fgDOMResourceResolver, static_cast<xc::DOMLSResourceResolver*>(&resolver));
        config->setParameter(xc::XMLUni::fgDOMErrorHandler, static_cast<xc::DOMErrorHandler*>(&errors));
        config->setParameter(xc::XMLUni::fgDOMEntities, false); // expand entity references
        config->setParameter(xc::XMLUni::fgDOMNamespaces, false);
        config->setParameter(xc::XMLUni::fgDOMValidate, false);
        config->setParameter(xc::XMLUni::fgXercesSchema, false);
        config->setParameter(xc::XMLUni::fgXercesUserAdoptsDOMDocument, true);

        const std::u16string systemId = toXmlCh(checkedText(name));
        xc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), xmlCh(systemId),
                                     false);
        xc::Wrapper4InputSource input(&source, false);
        Owned<xc::DOMDocument> unused(parser.parse(&input));
    } catch (const Failure& e) {
        throw Failure(fail + e.what());
    } catch (const xc::XMLException& e) {
        throw Failure(fail + toUtf8(e.getMessage()) + " (line " + std::to_string(e.getSrcLine()) + ")");
    } catch (const xc::DOMException& e) {
        throw Failure(fail + toUtf8(e.getMessage()));
    } catch (const xc::OutOfMemoryException&) {
        throw Failure(fail + "out of memory");
    }
    if (!errors.message().empty())
        throw Failure(fail + errors.message());
    if (!result.root())
        throw Failure(fail + "no root element");
    return result;
}

Document Document::create(std::string_view rootTag)
{
    implementation();
    const std::string fail = "Cannot create the XML document \"" + std::string(rootTag) + "\": ";
    Document result;
    std::string name = checkedName(rootTag, "create the XML document");
    // A prefix needs a namespace, and the root is made without one.
    if (name.find(':') != std::string::npos)
        throw Failure(fail + namespaceMisuse);
    result.state_->document->add(Kind::Element)->data = std::move(name);
    return result;
}

Element Document::root() const
{
    return Element(nextElement(state_->document->first, {}));
}

std::string Document::serialize() const
{
    std::string out = declaration;
    bool simple = true;
    for (const Node* child = state_->document->first; child != nullptr && simple; child = child->next)
        simple = child->kind == Kind::Element;
    if (simple) {
        const Node* rootNode = state_->document->first;
        if (rootNode != nullptr && writeElement(out, rootNode, 0)) {
            out += '\n';
            return out;
        }
    }
    return serializeWithLibrary(state_->document);
}

void Document::save(const std::filesystem::path& path) const
{
    std::string bytes;
    try {
        bytes = serialize();
    } catch (const Failure& e) {
        throw Failure("Cannot write file \"" + path.string() + "\": " + e.what());
    }
    writeFileAtomically(path, bytes);
}

void Element::requireElement(const char* what, std::string_view name) const
{
    if (element_ == nullptr)
        throw Failure(std::string("Cannot ") + what + " \"" + std::string(name) + "\": no such element");
}

std::string Element::tagName() const
{
    if (element_ == nullptr)
        return {};
    return element_->data;
}

namespace {

// Lookups take their name as the library would: checked, cut at a NUL.
std::string lookupName(std::string_view name)
{
    if (isAscii(name) && name.find('\0') == std::string_view::npos)
        return std::string(name);
    return checkedText(name);
}

const std::pair<std::string, std::string>* findAttribute(const Node* element, std::string_view name)
{
    for (const auto& attribute : element->attributes) {
        if (attribute.first == name)
            return &attribute;
    }
    return nullptr;
}

} // namespace

bool Element::hasAttribute(std::string_view name) const
{
    if (element_ == nullptr)
        return false;
    return findAttribute(element_, lookupName(name)) != nullptr;
}

std::string Element::attribute(std::string_view name) const
{
    if (element_ == nullptr)
        return {};
    const auto* found = findAttribute(element_, lookupName(name));
    return found != nullptr ? found->second : std::string();
}

void Element::setAttribute(std::string_view name, std::string_view value)
{
    requireElement("set the XML attribute", name);
    std::string checked = checkedText(name);
    std::string text = checkedText(value);
    if (!isValidName(checked))
        throw Failure("Cannot set the XML attribute \"" + std::string(name) + "\": " + invalidCharacter);
    for (auto& attribute : element_->attributes) {
        if (attribute.first == checked) {
            attribute.second = std::move(text);
            return;
        }
    }
    if (element_->attributes.empty())
        element_->attributes.reserve(2); // an event has two
    element_->attributes.emplace_back(std::move(checked), std::move(text));
}

std::string Element::text() const
{
    if (element_ == nullptr)
        return {};
    const Node* child = element_->first;
    if (child != nullptr && child->next == nullptr && (child->kind == Kind::Text || child->kind == Kind::CData))
        return child->data;
    std::string out;
    appendText(element_, out);
    return out;
}

void Element::setText(std::string_view text)
{
    requireElement("set the text of", "");
    std::string checked = checkedText(text);
    // Even an empty text stays a child: the element is written "<tag></tag>".
    element_->first = element_->last = nullptr;
    element_->add(Kind::Text)->data = std::move(checked);
}

Element Element::firstChild(std::string_view tag) const
{
    if (element_ == nullptr)
        return Element();
    return Element(nextElement(element_->first, tag));
}

Element Element::nextSibling(std::string_view tag) const
{
    if (element_ == nullptr)
        return Element();
    return Element(nextElement(element_->next, tag));
}

std::vector<Element> Element::children(std::string_view tag) const
{
    std::vector<Element> result;
    for (Element child = firstChild(tag); child; child = child.nextSibling(tag))
        result.push_back(child);
    return result;
}

void Element::firstDescendants(std::span<const std::string_view> tags, std::span<Element> found) const
{
    if (found.size() < tags.size())
        throw Failure("Cannot look up XML elements: fewer places than names");
    std::size_t missing = tags.size();
    for (std::size_t k = 0; k < tags.size(); ++k)
        found[k] = Element();
    if (element_ == nullptr)
        return;
    const Node* node = element_->first;
    while (node != nullptr && missing > 0) {
        if (node->kind == Kind::Element) {
            for (std::size_t k = 0; k < tags.size(); ++k) {
                if (!found[k] && node->data == tags[k]) {
                    found[k] = Element(const_cast<Node*>(node));
                    --missing;
                }
            }
        }
        // Document order: down first, then along, then back up; a match does not stop the walk below it.
        if (node->first != nullptr) {
            node = node->first;
            continue;
        }
        while (node != nullptr && node != element_ && node->next == nullptr)
            node = node->parent;
        if (node == nullptr || node == element_)
            break;
        node = node->next;
    }
}

Element Element::firstDescendant(std::string_view tag) const
{
    Element found;
    firstDescendants(std::span<const std::string_view>(&tag, 1), std::span<Element>(&found, 1));
    return found;
}

Element Element::appendChild(std::string_view tag)
{
    requireElement("add the XML element", tag);
    std::string name = checkedName(tag, "add the XML element");
    if (depthOf(element_) >= maxDepth)
        throw Failure("Cannot add the XML element \"" + std::string(tag) + "\": elements nested deeper than " +
                      std::to_string(maxDepth) + " levels");
    Node* child = element_->add(Kind::Element);
    child->data = std::move(name);
    return Element(child);
}

Element Element::appendTextChild(std::string_view tag, std::string_view text)
{
    Element child = appendChild(tag);
    std::string checked = checkedText(text);
    child.element_->add(Kind::Text)->data = std::move(checked); // kept even when empty, as "<tag></tag>"
    return child;
}

} // namespace zalb::xml
