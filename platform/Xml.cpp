#include "platform/Xml.h"

#include "platform/Errors.h"
#include "platform/Folders.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <mutex>

namespace zalb::xml {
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

std::string toUtf8(const XMLCh* text)
{
    if (text == nullptr || *text == 0)
        return {};
    xc::TranscodeToStr utf8(text, "UTF-8");
    return std::string(reinterpret_cast<const char*>(utf8.str()), utf8.length());
}

// XMLCh text of a UTF-8 string, through the library's UTF-8 transcoder (never
// the process locale).
class XmlText {
public:
    explicit XmlText(std::string_view utf8)
    {
        if (utf8.empty())
            return;
        try {
            transcoded_ = std::make_unique<xc::TranscodeFromStr>(reinterpret_cast<const XMLByte*>(utf8.data()), utf8.size(), "UTF-8");
        } catch (const xc::XMLException&) {
            throw Failure("Text is not valid UTF-8: \"" + std::string(utf8) + "\"");
        }
    }
    const XMLCh* get() const { return transcoded_ ? transcoded_->str() : empty_; }
    operator const XMLCh*() const { return get(); }

private:
    std::unique_ptr<xc::TranscodeFromStr> transcoded_;
    XMLCh empty_[1] = {0};
};

bool hasName(const xc::DOMElement* element, std::string_view tag, const XmlText& xtag)
{
    return tag.empty() || xc::XMLString::equals(element->getTagName(), xtag.get());
}

Element nextElement(xc::DOMNode* node, std::string_view tag)
{
    const XmlText xtag(tag);
    for (; node != nullptr; node = node->getNextSibling()) {
        if (node->getNodeType() != xc::DOMNode::ELEMENT_NODE)
            continue;
        auto* element = static_cast<xc::DOMElement*>(node);
        if (hasName(element, tag, xtag))
            return Element(element);
    }
    return Element();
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

} // namespace

struct Document::State {
    xc::DOMDocument* document = nullptr;
    ~State()
    {
        if (document != nullptr)
            document->release();
    }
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
    xc::DOMImplementationLS* impl = implementation();
    const std::string fail = "Cannot read the XML document \"" + std::string(name) + "\": ";
    ErrorCollector errors;
    NoResources resolver;
    xc::SecurityManager security;
    security.setEntityExpansionLimit(1000);
    Document result;
    try {
        Owned<xc::DOMLSParser> parser(impl->createLSParser(xc::DOMImplementationLS::MODE_SYNCHRONOUS, nullptr));
        xc::DOMConfiguration* config = parser->getDomConfig();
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

        const XmlText systemId(name);
        xc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), systemId.get(),
                                     false);
        xc::Wrapper4InputSource input(&source, false);
        result.state_->document = parser->parse(&input);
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
    if (result.state_->document == nullptr || result.state_->document->getDocumentElement() == nullptr)
        throw Failure(fail + "no root element");
    return result;
}

Document Document::create(std::string_view rootTag)
{
    xc::DOMImplementationLS* impl = implementation();
    Document result;
    try {
        result.state_->document =
            static_cast<xc::DOMImplementation*>(impl)->createDocument(nullptr, XmlText(rootTag), nullptr);
    } catch (const xc::DOMException& e) {
        throw Failure("Cannot create the XML document \"" + std::string(rootTag) + "\": " + toUtf8(e.getMessage()));
    }
    return result;
}

Element Document::root() const
{
    return Element(state_->document->getDocumentElement());
}

std::string Document::serialize() const
{
    xc::DOMImplementationLS* impl = implementation();
    ErrorCollector errors;
    xc::MemBufFormatTarget target;
    try {
        Owned<xc::DOMLSSerializer> serializer(impl->createLSSerializer());
        xc::DOMConfiguration* config = serializer->getDomConfig();
        config->setParameter(xc::XMLUni::fgDOMErrorHandler, static_cast<xc::DOMErrorHandler*>(&errors));
        config->setParameter(xc::XMLUni::fgDOMWRTFormatPrettyPrint, true);
        config->setParameter(xc::XMLUni::fgDOMWRTXercesPrettyPrint, false); // no blank lines between elements
        Owned<xc::DOMLSOutput> output(impl->createLSOutput());
        output->setByteStream(&target);
        output->setEncoding(XmlText("ISO-8859-1"));
        const bool written = serializer->write(state_->document, output.get());
        if (!written || !errors.message().empty())
            throw Failure("Cannot write the XML document: " + (errors.message().empty() ? "unknown error" : errors.message()));
    } catch (const xc::XMLException& e) {
        throw Failure("Cannot write the XML document: " + toUtf8(e.getMessage()));
    } catch (const xc::DOMException& e) {
        throw Failure("Cannot write the XML document: " + toUtf8(e.getMessage()));
    }
    return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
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
    return toUtf8(element_->getTagName());
}

bool Element::hasAttribute(std::string_view name) const
{
    if (element_ == nullptr)
        return false;
    return element_->hasAttribute(XmlText(name));
}

std::string Element::attribute(std::string_view name) const
{
    if (element_ == nullptr)
        return {};
    return toUtf8(element_->getAttribute(XmlText(name)));
}

void Element::setAttribute(std::string_view name, std::string_view value)
{
    requireElement("set the XML attribute", name);
    try {
        element_->setAttribute(XmlText(name), XmlText(value));
    } catch (const xc::DOMException& e) {
        throw Failure("Cannot set the XML attribute \"" + std::string(name) + "\": " + toUtf8(e.getMessage()));
    }
}

std::string Element::text() const
{
    if (element_ == nullptr)
        return {};
    return toUtf8(element_->getTextContent());
}

void Element::setText(std::string_view text)
{
    requireElement("set the text of", "");
    // setTextContent with an empty text leaves no child, as a fresh element.
    element_->setTextContent(XmlText(text));
}

Element Element::firstChild(std::string_view tag) const
{
    if (element_ == nullptr)
        return Element();
    return nextElement(element_->getFirstChild(), tag);
}

Element Element::nextSibling(std::string_view tag) const
{
    if (element_ == nullptr)
        return Element();
    return nextElement(element_->getNextSibling(), tag);
}

std::vector<Element> Element::children(std::string_view tag) const
{
    std::vector<Element> result;
    for (Element child = firstChild(tag); child; child = child.nextSibling(tag))
        result.push_back(child);
    return result;
}

Element Element::firstDescendant(std::string_view tag) const
{
    if (element_ == nullptr)
        return Element();
    const XmlText xtag(tag);
    xc::DOMNode* node = element_->getFirstChild();
    while (node != nullptr) {
        if (node->getNodeType() == xc::DOMNode::ELEMENT_NODE &&
            xc::XMLString::equals(static_cast<xc::DOMElement*>(node)->getTagName(), xtag.get()))
            return Element(static_cast<xc::DOMElement*>(node));
        // Document order: down first, then along, then back up.
        if (node->getFirstChild() != nullptr) {
            node = node->getFirstChild();
            continue;
        }
        while (node != nullptr && node != element_ && node->getNextSibling() == nullptr)
            node = node->getParentNode();
        if (node == nullptr || node == element_)
            break;
        node = node->getNextSibling();
    }
    return Element();
}

Element Element::appendChild(std::string_view tag)
{
    requireElement("add the XML element", tag);
    try {
        xc::DOMElement* child = element_->getOwnerDocument()->createElement(XmlText(tag));
        element_->appendChild(child);
        return Element(child);
    } catch (const xc::DOMException& e) {
        throw Failure("Cannot add the XML element \"" + std::string(tag) + "\": " + toUtf8(e.getMessage()));
    }
}

Element Element::appendTextChild(std::string_view tag, std::string_view text)
{
    Element child = appendChild(tag);
    child.element_->appendChild(element_->getOwnerDocument()->createTextNode(XmlText(text)));
    return child;
}

} // namespace zalb::xml
