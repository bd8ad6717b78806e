#pragma once
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A small document tree of our own, read through the Xerces-C scanner: UTF-8
// std::string in and out, errors as zalb::Failure. Parsing is safe on outside files: a document type
// declaration is refused (so no DTD, no external or declared entities, no
// entity expansion bombs); predefined and character references are expanded.
// Documents are written in ISO-8859-1 with the XML declaration; a character
// beyond Latin-1 is written as a character reference ("&#x20AC;") and so
// reads back unchanged. No document is nested deeper than maxDepth elements:
// parsing refuses a deeper one, and no element is added below that level.
namespace zalb::xml {

// Far beyond any file the store writes; every walk over a tree stays this shallow.
inline constexpr int maxDepth = 256;

namespace detail {
struct Node;
}

// An element of a Document, valid while its document lives. A null Element
// (from a search that found nothing) is false; reading it gives empty texts
// and null elements, changing it raises zalb::Failure.
class Element {
public:
    Element() = default;
    explicit Element(detail::Node* element) : element_(element) {}

    explicit operator bool() const { return element_ != nullptr; }

    std::string tagName() const;

    bool hasAttribute(std::string_view name) const;
    // The empty text for a missing attribute.
    std::string attribute(std::string_view name) const;
    void setAttribute(std::string_view name, std::string_view value);

    // The text of all descendant text nodes, joined in document order.
    std::string text() const;
    // Replaces the children by one text node, even an empty one ("<tag></tag>").
    void setText(std::string_view text);

    // Child elements (only direct children), optionally only those named `tag`.
    Element firstChild(std::string_view tag = {}) const;
    Element nextSibling(std::string_view tag = {}) const;
    std::vector<Element> children(std::string_view tag = {}) const;

    // The first descendant element named `tag`, in document order.
    Element firstDescendant(std::string_view tag) const;
    // The same for several names in one walk: found[k] becomes
    // firstDescendant(tags[k]). `found` holds at least tags.size() elements.
    void firstDescendants(std::span<const std::string_view> tags, std::span<Element> found) const;

    // Appends a new child element named `tag` and returns it; raises
    // zalb::Failure when it would lie deeper than maxDepth.
    Element appendChild(std::string_view tag);
    // Appends a child element `tag` holding `text`, and returns it.
    Element appendTextChild(std::string_view tag, std::string_view text);

private:
    void requireElement(const char* what, std::string_view name) const;
    detail::Node* element_ = nullptr;
};

class Document {
public:
    // Raise zalb::Failure naming the file (or `name`) with the parser's reason
    // and its line and column.
    static Document parseFile(const std::filesystem::path& path);
    static Document parseMemory(std::string_view bytes, std::string_view name = "memory");

    // A new document holding only its root element `rootTag`.
    static Document create(std::string_view rootTag);

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

    Element root() const;

    // The document as ISO-8859-1 bytes, XML declaration first.
    std::string serialize() const;
    // serialize(), then writeFileAtomically(); raises zalb::Failure naming the file.
    void save(const std::filesystem::path& path) const;

private:
    Document();
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zalb::xml
