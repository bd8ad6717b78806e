#include "pdf/PdfDoc.h"

#include "pdf/PdfFlate.h"
#include "pdf/PdfFonts.h"
#include "pdf/PdfImages.h"
#include "platform/Folders.h"
#include "platform/TextCodec.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace {

std::string toWinAnsi(std::string_view utf8) { return zalb::codec::utf8ToCp1252(utf8); }

// A negative value is written as zeros; a longer one whole.
void appendZeroPadded(std::string& out, long long value, int digits)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value < 0 ? 0 : value);
    const auto length = static_cast<int>(result.ptr - buffer);
    if (length < digits)
        out.append(static_cast<std::size_t>(digits - length), '0');
    out.append(buffer, result.ptr);
}

template <std::size_t N>
int indexOfName(const std::array<const char*, N>& table, const TPdfName* name)
{
    if (!name)
        return -1;
    for (std::size_t i = 0; i < N; ++i)
        if (name->Value() == table[i])
            return static_cast<int>(i);
    return -1;
}

void setOrAddName(TPdfDictionary& dictionary, std::string_view key, const char* value)
{
    if (TPdfName* existing = dictionary.PdfNameByName(key)) {
        existing->SetValue(value);
        return;
    }
    dictionary.AddNameItem(key, value);
}

TPdfDictionary* newRegisteredDictionary(TPdfXref* xref)
{
    auto* dictionary = new TPdfDictionary(xref);
    xref->AddObject(dictionary);
    return dictionary;
}

} // namespace

// ---------------------------------------------------------------- cross-reference table

std::string TPdfXrefEntry::GetAsString() const
{
    std::string line;
    line.reserve(18);
    appendZeroPadded(line, ByteOffset, 10);
    line += ' ';
    appendZeroPadded(line, GenerationNumber, 5);
    line += ' ';
    line += EntryType;
    return line;
}

TPdfXref::TPdfXref()
{
    auto head = std::make_unique<TPdfXrefEntry>();
    head->EntryType = "f";
    head->GenerationNumber = 65535;
    FEntries.push_back(std::move(head));
}

TPdfXref::~TPdfXref() = default;

void TPdfXref::AddObject(TPdfObject* object)
{
    if (object == nullptr || object->ObjectType() != otDirectObject)
        throw EPdfInvalidOperation("AddObject --wrong object type.");
    auto entry = std::make_unique<TPdfXrefEntry>();
    entry->GenerationNumber = object->GenerationNumber();
    entry->Value.reset(object);
    object->SetObjectNumber(static_cast<std::int32_t>(FEntries.size()));
    FEntries.push_back(std::move(entry));
}

TPdfObject* TPdfXref::GetObject(std::int32_t objectNumber) const
{
    if (objectNumber < 0 || objectNumber >= static_cast<std::int32_t>(FEntries.size()))
        return nullptr;
    return FEntries[static_cast<std::size_t>(objectNumber)]->Value.get();
}

void TPdfXref::WriteToStream(TPdfByteStream& out) const
{
    out.reserve(out.size() + 16 + FEntries.size() * 20);
    out += "xref\r\n0 ";
    pdf::AppendInt(out, static_cast<long long>(FEntries.size()));
    out += "\r\n";
    for (const auto& entry : FEntries) {
        appendZeroPadded(out, entry->ByteOffset, 10);
        out += ' ';
        appendZeroPadded(out, entry->GenerationNumber, 5);
        out += ' ';
        out += entry->EntryType;
        out += "\r\n";
    }
}

void TPdfHeader::WriteToStream(TPdfByteStream& out) const { out += "%PDF-1.2 \r\n"; }

TPdfTrailer::TPdfTrailer(TPdfObjectMgr* objectMgr) : FAttributes(std::make_unique<TPdfDictionary>(objectMgr))
{
    FAttributes->AddNumberItem("Size", 0);
}

void TPdfTrailer::WriteToStream(TPdfByteStream& out)
{
    out += "trailer\r\n";
    FAttributes->WriteToStream(out);
    out += "\r\nstartxref\r\n";
    pdf::AppendInt(out, XrefAddress);
    out += "\r\n%%EOF\r\n";
}

// ---------------------------------------------------------------- information

void TPdfInfo::setText(std::string_view key, std::string_view utf8)
{
    FData->AddItem(key, new TPdfText(toWinAnsi(utf8)));
}

std::string TPdfInfo::getText(std::string_view key) const
{
    TPdfText* text = FData->PdfTextByName(key);
    return text ? zalb::codec::cp1252ToUtf8(text->Value()) : std::string();
}

TDateTime TPdfInfo::getDate(std::string_view key) const
{
    TPdfText* text = FData->PdfTextByName(key);
    if (!text)
        return 0;
    try {
        return pdf::PdfDateToDateTime(text->Value());
    } catch (const std::exception&) {
        return 0;
    }
}

void TPdfInfo::SetAuthor(std::string_view utf8) { setText("Author", utf8); }
void TPdfInfo::SetCreator(std::string_view utf8) { setText("Creator", utf8); }
void TPdfInfo::SetTitle(std::string_view utf8) { setText("Title", utf8); }
void TPdfInfo::SetSubject(std::string_view utf8) { setText("Subject", utf8); }
void TPdfInfo::SetKeywords(std::string_view utf8) { setText("Keywords", utf8); }
void TPdfInfo::SetCreationDate(TDateTime value)
{
    FData->AddItem("CreationDate", new TPdfText(pdf::DateTimeToPdfDate(value)));
}
void TPdfInfo::SetModDate(TDateTime value) { FData->AddItem("ModDate", new TPdfText(pdf::DateTimeToPdfDate(value))); }
std::string TPdfInfo::GetAuthor() const { return getText("Author"); }
std::string TPdfInfo::GetCreator() const { return getText("Creator"); }
std::string TPdfInfo::GetTitle() const { return getText("Title"); }
std::string TPdfInfo::GetSubject() const { return getText("Subject"); }
std::string TPdfInfo::GetKeywords() const { return getText("Keywords"); }
TDateTime TPdfInfo::GetCreationDate() const { return getDate("CreationDate"); }
TDateTime TPdfInfo::GetModDate() const { return getDate("ModDate"); }

// ---------------------------------------------------------------- catalog

const std::array<const char*, 4> PDF_PAGE_LAYOUT_NAMES = {"SinglePage", "OneColumn", "TwoColumnLeft",
                                                           "TwoColumnRight"};
const std::array<const char*, 4> PDF_PAGE_MODE_NAMES = {"UseNone", "UseOutlines", "UseThumbs", "FullScreen"};
const std::array<const char*, 8> PDF_DESTINATION_TYPE_NAMES = {"XYZ",  "Fit",   "FitH",  "FitV",
                                                                "FitR", "FitB", "FitBH", "FitBV"};
const std::array<const char*, 13> PDF_ANNOTATION_TYPE_NAMES = {
    "Text",      "Link",      "Sound", "FreeText", "Stamp",          "Square", "Circle",
    "StrikeOut", "Highlight", "Underline", "Ink", "FileAttachment", "Popup"};

namespace {
const std::array<std::pair<TPdfViewerPreference, const char*>, 5> viewerPreferenceKeys = {{
    {vpHideToolbar, "HideToolbar"},
    {vpHideMenubar, "HideMenubar"},
    {vpHideWindowUI, "HideWindowUI"},
    {vpFitWindow, "FitWindow"},
    {vpCenterWindow, "CenterWindow"},
}};
} // namespace

void TPdfCatalog::SetPages(TPdfDictionary* pages)
{
    if (pages && pdf::GetTypeOf(*pages) == "Pages")
        FData->AddItem("Pages", pages);
}

TPdfDictionary* TPdfCatalog::GetPages() const
{
    TPdfDictionary* pages = FData->PdfDictionaryByName("Pages");
    if (!pages)
        throw EPdfInvalidOperation("GetPages --page object is null..");
    return pages;
}

void TPdfCatalog::SetPageLayout(TPdfPageLayout layout)
{
    setOrAddName(*FData, "PageLayout", PDF_PAGE_LAYOUT_NAMES[layout]);
}

TPdfPageLayout TPdfCatalog::GetPageLayout() const
{
    const int index = indexOfName(PDF_PAGE_LAYOUT_NAMES, FData->PdfNameByName("PageLayout"));
    return index < 0 ? plSinglePage : static_cast<TPdfPageLayout>(index);
}

void TPdfCatalog::SetPageMode(TPdfPageMode mode) { setOrAddName(*FData, "PageMode", PDF_PAGE_MODE_NAMES[mode]); }

TPdfPageMode TPdfCatalog::GetPageMode() const
{
    const int index = indexOfName(PDF_PAGE_MODE_NAMES, FData->PdfNameByName("PageMode"));
    return index < 0 ? pmUseNone : static_cast<TPdfPageMode>(index);
}

void TPdfCatalog::SetNonFullScreenPageMode(TPdfPageMode mode)
{
    TPdfDictionary* preferences = FData->PdfDictionaryByName("ViewerPreferences");
    if (!preferences) {
        preferences = new TPdfDictionary(FData->ObjectMgr());
        FData->AddItem("ViewerPreferences", preferences);
    }
    if (mode == pmUseOutlines || mode == pmUseThumbs)
        setOrAddName(*preferences, "NonFullScreenPageMode", PDF_PAGE_MODE_NAMES[mode]);
    else
        preferences->RemoveItem("NonFullScreenPageMode");
}

TPdfPageMode TPdfCatalog::GetNonFullScreenPageMode() const
{
    TPdfDictionary* preferences = FData->PdfDictionaryByName("ViewerPreferences");
    if (!preferences)
        return pmUseNone;
    const int index = indexOfName(PDF_PAGE_MODE_NAMES, preferences->PdfNameByName("NonFullScreenPageMode"));
    return index < 0 ? pmUseNone : static_cast<TPdfPageMode>(index);
}

void TPdfCatalog::SetViewerPreference(TPdfViewerPreferences preferences)
{
    TPdfDictionary* dictionary = FData->PdfDictionaryByName("ViewerPreferences");
    if (!dictionary) {
        if (preferences == 0)
            return;
        dictionary = new TPdfDictionary(FData->ObjectMgr());
        FData->AddItem("ViewerPreferences", dictionary);
    }
    for (const auto& [bit, key] : viewerPreferenceKeys) {
        if (preferences & bit)
            dictionary->AddItem(key, new TPdfBoolean(true));
        else
            dictionary->RemoveItem(key);
    }
}

TPdfViewerPreferences TPdfCatalog::GetViewerPreference() const
{
    TPdfDictionary* dictionary = FData->PdfDictionaryByName("ViewerPreferences");
    TPdfViewerPreferences result = 0;
    if (!dictionary)
        return result;
    for (const auto& [bit, key] : viewerPreferenceKeys) {
        TPdfBoolean* value = dictionary->PdfBooleanByName(key);
        if (value && value->Value())
            result |= bit;
    }
    return result;
}

void TPdfCatalog::SaveOpenAction()
{
    if (OpenAction)
        FData->AddItem("OpenAction", OpenAction->GetValue());
    else
        FData->RemoveItem("OpenAction");
}

// ---------------------------------------------------------------- fonts

TPdfFont::TPdfFont(TPdfXref* xref, std::string name) : FXref(xref), FName(std::move(name)) {}

int TPdfFont::GetCharWidth(std::string_view, int) const { return 0; }

void TPdfFont::AddStrElements(TPdfDictionary& dictionary, const TPDF_STR_TBL_ROW* rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        dictionary.AddNameItem(rows[i].Key, rows[i].Value);
}

void TPdfFont::AddIntElements(TPdfDictionary& dictionary, const TPDF_INT_TBL_ROW* rows, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        dictionary.AddNumberItem(rows[i].Key, rows[i].Value);
}

// ---------------------------------------------------------------- destinations and outlines

TPdfDestination::TPdfDestination(TPdfDoc* doc) : FDoc(doc), FPage(nullptr)
{
    if (!doc || !doc->HasDoc())
        throw EPdfInvalidOperation("TPdfDestination --cannot destination object.");
    FPage = doc->GetCanvas()->GetPage();
}

void TPdfDestination::SetElement(int index, std::int32_t value)
{
    if (value < 0)
        value = -1;
    FElements.at(static_cast<std::size_t>(index)) = value;
}

void TPdfDestination::SetZoom(float zoom)
{
    if (zoom == FZoom)
        return;
    if (zoom < 0)
        throw EPdfInvalidValue("Zoom property cannot set to under 0.");
    if (zoom > 10)
        throw EPdfInvalidValue("Zoom property cannot set to over 10.");
    FZoom = zoom;
}

int TPdfDestination::GetPageWidth() const
{
    TPdfArray* box = FPage->PdfArrayByName("MediaBox");
    auto* width = box ? dynamic_cast<TPdfNumber*>(box->Items(2)) : nullptr;
    return width ? width->Value() : FDoc->DefaultPageWidth;
}

int TPdfDestination::GetPageHeight() const
{
    TPdfArray* box = FPage->PdfArrayByName("MediaBox");
    auto* height = box ? dynamic_cast<TPdfNumber*>(box->Items(3)) : nullptr;
    return height ? height->Value() : FDoc->DefaultPageHeight;
}

TPdfArray* TPdfDestination::GetValue() const
{
    auto value = std::make_unique<TPdfArray>(FDoc->Xref());
    value->AddItem(FPage);
    value->AddItem(new TPdfName(PDF_DESTINATION_TYPE_NAMES[DestinationType]));
    const auto number = [&](int index) { value->AddItem(new TPdfNumber(FElements[static_cast<std::size_t>(index)])); };
    switch (DestinationType) {
    case dtXYZ:
        number(0);
        number(1);
        value->AddItem(new TPdfReal(FZoom < 0 ? 0 : FZoom));
        break;
    case dtFitH:
    case dtFitBH: number(1); break;
    case dtFitV:
    case dtFitBV: number(0); break;
    case dtFitR:
        number(0);
        number(3);
        number(2);
        number(1);
        break;
    case dtFit:
    case dtFitB: break;
    }
    return value.release();
}

TPdfOutlineEntry::TPdfOutlineEntry(TPdfOutlineEntry* parent)
{
    if (!parent)
        throw zalb::Failure("CreateEntry --invalid parent.");
    Parent = parent;
    Doc = parent->Doc;
    SetData(newRegisteredDictionary(Doc->Xref()));
}

TPdfOutlineEntry* TPdfOutlineEntry::AddChild()
{
    for (TPdfOutlineEntry* entry = this; entry; entry = entry->Parent)
        entry->Count += 1;
    auto owned = std::unique_ptr<TPdfOutlineEntry>(new TPdfOutlineEntry(this));
    TPdfOutlineEntry* child = owned.get();
    Doc->registerOutlineEntry(std::move(owned));
    if (!First)
        First = child;
    if (Last)
        Last->Next = child;
    child->Prev = Last;
    Last = child;
    return child;
}

void TPdfOutlineEntry::Save()
{
    FData->AddNumberItem("Count", Opened ? Count : -Count);
    FData->AddItem("Title", new TPdfText(toWinAnsi(Title)));
    if (Dest)
        FData->AddItem("Dest", Dest->GetValue());
    if (First) {
        FData->AddItem("First", First->Data());
        First->Save();
    }
    if (Last)
        FData->AddItem("Last", Last->Data());
    if (Prev)
        FData->AddItem("Prev", Prev->Data());
    if (Next) {
        FData->AddItem("Next", Next->Data());
        Next->Save();
    }
}

TPdfOutlineRoot::TPdfOutlineRoot(TPdfDoc* doc)
{
    Doc = doc;
    Opened = true;
    SetData(newRegisteredDictionary(doc->Xref()));
    FData->AddNameItem("Type", "Outlines");
}

void TPdfOutlineRoot::Save()
{
    FData->AddNumberItem("Count", Opened ? Count : -Count);
    if (First) {
        FData->AddItem("First", First->Data());
        First->Save();
    }
    if (Last)
        FData->AddItem("Last", Last->Data());
}

// ---------------------------------------------------------------- document

TPdfDoc::TPdfDoc() : FCanvas(std::make_unique<TPdfCanvas>(this)) {}

TPdfDoc::~TPdfDoc()
{
    FWorkers.reset();
    FreeDoc();
}

TPdfWorkers& TPdfDoc::Workers()
{
    if (!FWorkers)
        FWorkers = std::make_unique<TPdfWorkers>(WorkerCount);
    return *FWorkers;
}

void TPdfDoc::encodeStreams()
{
    std::vector<TPdfStream*> streams;
    std::size_t bytes = 0;
    for (int n = 1; n < FXref->GetItemCount(); ++n) {
        auto* stream = dynamic_cast<TPdfStream*>(FXref->GetItem(n).Value.get());
        if (!stream || stream->IsEncoded())
            continue;
        streams.push_back(stream);
        bytes += stream->Data().size();
    }
    // Less than a piece in all: not worth waking the workers.
    TPdfWorkers* workers = bytes < pdf::TFlatePieces::PieceSize ? nullptr : &Workers();
    TPdfWorkers::TGroup group(workers);
    for (TPdfStream* stream : streams)
        group.Run([stream, workers] { stream->Encode(workers); });
    group.Wait();
}

void TPdfDoc::registerOutlineEntry(std::unique_ptr<TPdfOutlineEntry> entry)
{
    FOutlineEntries.push_back(std::move(entry));
}

void TPdfDoc::NewDoc()
{
    FreeDoc();
    FXref = std::make_unique<TPdfXref>();
    FHeader = std::make_unique<TPdfHeader>();
    FTrailer = std::make_unique<TPdfTrailer>(FXref.get());
    FXObjectList = std::make_unique<TPdfArray>(FXref.get());
    FXObjectNames.clear();

    TPdfDictionary* catalog = newRegisteredDictionary(FXref.get());
    catalog->AddNameItem("Type", "Catalog");
    FTrailer->Attributes().AddItem("Root", catalog);
    FRoot = std::make_unique<TPdfCatalog>();
    FRoot->SetData(catalog);

    if (UseOutlines) {
        auto root = std::make_unique<TPdfOutlineRoot>(this);
        FOutlineRoot = root.get();
        FOutlineEntries.push_back(std::move(root));
        catalog->AddItem("Outlines", FOutlineRoot->Data());
    }

    TPdfDictionary* info = newRegisteredDictionary(FXref.get());
    info->AddItem("Producer", new TPdfText("ZALB PDF version 0.9"));
    FTrailer->Attributes().AddItem("Info", info);
    FInfo = std::make_unique<TPdfInfo>();
    FInfo->SetData(info);
    FInfo->SetCreationDate(zalb::datetime::now());

    FCurrentPages = CreatePages(nullptr);
    FHasDoc = true;
}

TPdfDictionary* TPdfDoc::CreatePages(TPdfDictionary* parent)
{
    TPdfDictionary* pages = newRegisteredDictionary(FXref.get());
    pages->AddNameItem("Type", "Pages");
    pages->AddItem("Kids", new TPdfArray(FXref.get()));
    pages->AddNumberItem("Count", 0);
    if (!parent || pdf::GetTypeOf(*parent) != "Pages") {
        FRoot->SetPages(pages);
    } else {
        TPdfArray* kids = parent->PdfArrayByName("Kids");
        kids->AddItem(pages);
        parent->AddNumberItem("Count", kids->ItemCount());
    }
    return pages;
}

void TPdfDoc::AddPage()
{
    if (!FCurrentPages)
        throw EPdfInvalidOperation("AddPage --current pages null.");
    TPdfDictionary* page = newRegisteredDictionary(FXref.get());
    TPdfArray* kids = FCurrentPages->PdfArrayByName("Kids");
    kids->AddItem(page);
    FCurrentPages->AddNumberItem("Count", kids->ItemCount());

    page->AddNameItem("Type", "Page");
    page->AddItem("Parent", FCurrentPages);
    page->AddItem("MediaBox", new TPdfArray(FXref.get(), {0, 0, DefaultPageWidth, DefaultPageHeight}));
    auto* resources = new TPdfDictionary(FXref.get());
    page->AddItem("Resources", resources);
    resources->AddItem("Font", new TPdfDictionary(FXref.get()));
    resources->AddItem("XObject", new TPdfDictionary(FXref.get()));
    auto* procSet = new TPdfArray(FXref.get());
    resources->AddItem("ProcSet", procSet);
    procSet->AddItem(new TPdfName("PDF"));
    procSet->AddItem(new TPdfName("Text"));
    procSet->AddItem(new TPdfName("ImageC"));

    auto* contents = new TPdfStream(FXref.get());
    FXref->AddObject(contents);
    if (CompressionMethod == cmFlateDecode)
        contents->Attributes().PdfArrayByName("Filter")->AddItem(new TPdfName("FlateDecode"));
    page->AddItem("Contents", contents);

    FCanvas->SetPage(page);
}

void TPdfDoc::SaveToStream(TPdfByteStream& out)
{
    if (!FHasDoc)
        throw EPdfInvalidOperation("SaveToStream --there is no document to save.");
    FCanvas->GetPage();
    FInfo->SetModDate(zalb::datetime::now());
    FRoot->SaveOpenAction();
    if (UseOutlines && FOutlineRoot)
        FOutlineRoot->Save();
    encodeStreams();

    out.clear();
    FHeader->WriteToStream(out);
    for (int n = 1; n < FXref->GetItemCount(); ++n) {
        TPdfXrefEntry& entry = FXref->GetItem(n);
        if (out.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw zalb::Failure("SaveToStream --the document is too large");
        entry.ByteOffset = static_cast<std::int32_t>(out.size());
        entry.Value->WriteValueToStream(out);
    }
    if (out.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw zalb::Failure("SaveToStream --the document is too large");
    FTrailer->XrefAddress = static_cast<std::int32_t>(out.size());
    FXref->WriteToStream(out);
    FTrailer->Attributes().PdfNumberByName("Size")->SetValue(FXref->GetItemCount());
    FTrailer->WriteToStream(out);
}

void TPdfDoc::SaveToFile(const std::filesystem::path& path)
{
    TPdfByteStream bytes;
    SaveToStream(bytes);
    zalb::writeFileAtomically(path, bytes);
}

void TPdfDoc::FreeDoc()
{
    if (!FHasDoc)
        return;
    FCanvas->detach();
    FXObjectList.reset();
    FXObjectNames.clear();
    while (!FFontList.empty())
        FFontList.pop_back();
    FDestinations.clear();
    while (!FOutlineEntries.empty())
        FOutlineEntries.pop_back();
    FOutlineRoot = nullptr;
    FInfo.reset();
    FRoot.reset();
    FCurrentPages = nullptr;
    FXref.reset();
    FHeader.reset();
    FTrailer.reset();
    FHasDoc = false;
}

TPdfCanvas* TPdfDoc::GetCanvas() const
{
    if (!FHasDoc)
        throw EPdfInvalidOperation("GetCanvas --Document is null");
    return FCanvas.get();
}

TPdfInfo* TPdfDoc::GetInfo() const
{
    if (!FHasDoc)
        throw EPdfInvalidOperation("GetInfo --this method can not use this state..");
    return FInfo.get();
}

TPdfCatalog* TPdfDoc::GetRoot() const
{
    if (!FHasDoc)
        throw EPdfInvalidOperation("GetRoot --this method can not use this state..");
    return FRoot.get();
}

TPdfOutlineRoot* TPdfDoc::GetOutlineRoot() const
{
    if (!FHasDoc)
        throw EPdfInvalidOperation("GetOutlineRoot --document is null..");
    if (!UseOutlines || !FOutlineRoot)
        throw EPdfInvalidOperation("GetOutlineRoot --not use outline mode..");
    return FOutlineRoot;
}

TPdfFont* TPdfDoc::GetFont(std::string_view name)
{
    if (!FHasDoc)
        throw EPdfInvalidOperation("GetFont --document is null.");
    for (const auto& font : FFontList)
        if (font->Name() == name)
            return font.get();
    const TPdfFontFactory factory = pdf::FindFontClass(std::string(name));
    std::unique_ptr<TPdfFont> font = factory(FXref.get(), std::string(name));
    font->Data()->AddNameItem("Name", "F" + std::to_string(FFontList.size()));
    FFontList.push_back(std::move(font));
    return FFontList.back().get();
}

void TPdfDoc::AddXObject(std::string_view name, TPdfImage* image)
{
    // The document owns a direct image from here on, even when it refuses it.
    std::unique_ptr<TPdfImage> owned(image && image->ObjectType() == otDirectObject ? image : nullptr);
    if (!FHasDoc)
        throw EPdfInvalidOperation("AddImage --document is null.");
    if (GetXObject(name))
        throw zalb::Failure("AddImage --the image named " + std::string(name) + " is already exists..");
    if (!image || pdf::GetTypeOf(image->Attributes()) != "XObject" ||
        [&] {
            TPdfName* subtype = image->Attributes().PdfNameByName("Subtype");
            return !subtype || subtype->Value() != "Image";
        }())
        throw zalb::Failure("AddImage --the image is not valid TPdfImage..");
    FXref->AddObject(image); // an indirect image fails here, and stays its owner's
    owned.release();
    RegisterXObject(image, name);
}

void TPdfDoc::RegisterXObject(TPdfXObject* xobject, std::string_view name)
{
    if (!FHasDoc)
        throw EPdfInvalidOperation("RegisterXObject --document is null.");
    if (!xobject)
        throw EPdfInvalidValue("RegisterXObject --AObject is null");
    if (pdf::GetTypeOf(xobject->Attributes()) != "XObject")
        throw EPdfInvalidValue("RegisterXObject --not XObject");
    if (xobject->ObjectType() == otDirectObject)
        FXref->AddObject(xobject);
    if (xobject->Attributes().ValueByName("Name"))
        return;
    if (GetXObject(name))
        throw EPdfInvalidValue("RegisterXObject --dupulicate name: " + std::string(name));
    FXObjectList->AddItem(xobject);
    xobject->Attributes().AddNameItem("Name", name);
    FXObjectNames.emplace(std::string(name), xobject);
}

void TPdfDoc::ReplaceXObject(std::string_view name, std::unique_ptr<TPdfImage> image)
{
    const auto found = FXObjectNames.find(name);
    if (found == FXObjectNames.end())
        throw EPdfInvalidValue("ReplaceXObject --no image named " + std::string(name));
    if (!image || image->ObjectType() != otDirectObject || pdf::GetTypeOf(image->Attributes()) != "XObject")
        throw EPdfInvalidValue("ReplaceXObject --the image is not valid TPdfImage..");
    const std::int32_t number = found->second->ObjectNumber();
    image->SetObjectNumber(number);
    image->Attributes().AddNameItem("Name", name);
    found->second = image.get();
    FXref->GetItem(number).Value = std::move(image);
}

TPdfXObject* TPdfDoc::GetXObject(std::string_view name) const
{
    const auto found = FXObjectNames.find(name);
    return found == FXObjectNames.end() ? nullptr : found->second;
}

TPdfDestination* TPdfDoc::CreateDestination()
{
    FDestinations.push_back(std::make_unique<TPdfDestination>(this));
    return FDestinations.back().get();
}

TPdfDictionary* TPdfDoc::CreateAnnotation(TPdfAnnotationSubType subtype, const TPdfRect& rect)
{
    if (!FHasDoc)
        throw EPdfInvalidOperation("AddAnotation --document is null.");
    TPdfDictionary* page = FCanvas->GetPage();
    TPdfDictionary* annotation = newRegisteredDictionary(FXref.get());
    annotation->AddNameItem("Type", "Annot");
    annotation->AddNameItem("Subtype", PDF_ANNOTATION_TYPE_NAMES[subtype]);
    auto* box = new TPdfArray(FXref.get());
    annotation->AddItem("Rect", box);
    for (float v : {rect.Left, rect.Top, rect.Right, rect.Bottom})
        box->AddItem(new TPdfReal(v));
    TPdfArray* annots = page->PdfArrayByName("Annots");
    if (!annots) {
        annots = new TPdfArray(FXref.get());
        page->AddItem("Annots", annots);
    }
    annots->AddItem(annotation);
    return annotation;
}

void TPdfDoc::SetVirtualMode()
{
    NewDoc();
    AddPage();
    FCanvas->IsVirtual = true;
}

// ---------------------------------------------------------------- class registry

namespace {

struct ClassRegistry {
    std::map<std::string, TPdfFontFactory> fonts;
    std::map<std::string, TPdfImageCreatorFactory> imageCreators;
};

ClassRegistry& registry()
{
    static ClassRegistry instance;
    return instance;
}

} // namespace

namespace pdf {

void RegisterFontClass(const std::string& name, TPdfFontFactory factory) { registry().fonts[name] = factory; }

TPdfFontFactory FindFontClass(const std::string& name)
{
    const auto it = registry().fonts.find(name);
    if (it == registry().fonts.end())
        throw EPdfClassNotFound("Class " + name + " not found");
    return it->second;
}

void RegisterImageCreator(const std::string& name, TPdfImageCreatorFactory factory)
{
    registry().imageCreators[name] = factory;
}

TPdfImageCreatorFactory FindImageCreator(const std::string& name)
{
    const auto it = registry().imageCreators.find(name);
    if (it == registry().imageCreators.end())
        throw EPdfClassNotFound("Class " + name + " not found");
    return it->second;
}

} // namespace pdf

void pdfStartup()
{
    pdf::RegisterStandardFonts();
    pdf::RegisterImageCreators();
}
