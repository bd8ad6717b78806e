// Letterheads ("HEADINGS") and the six auxiliary lists ("AUXTABLES").
#include "study/ZALBDatabase.h"

#include "platform/Errors.h"
#include "platform/Folders.h"
#include "platform/Xml.h"
#include "study/StoreInternals.h"

#include <filesystem>

namespace fs = std::filesystem;
using zalb::xml::Document;
using zalb::xml::Element;

namespace {

struct AuxTable {
    const char* table;
    const char* item;
};

// In file order; the plans table alone only takes its own item elements.
constexpr AuxTable auxTables[6] = {
    {"PlansTable", "Plan"},           {"DoctorsTable", "Doctors"},     {"RefersTable", "Refers"},
    {"TreatmentTable", "Treatment"}, {"MedicationTable", "Medication"}, {"CommentsTable", "Comments"},
};

} // namespace

// An unreadable file is kept for the user rather than overwritten by the
// next save; when even that fails the store still starts, with a warning.
void TRawFileZALBDatabase::keepAsideQuietly(const std::string& path, const zalb::Message& reason) {
    try {
        keepAside(path, reason);
    } catch (const zalb::Failure& failure) {
        warnings.push_back(zalb::Message(N_("%s; %s"), {reason, failure.message()}));
    }
}

void TRawFileZALBDatabase::loadHeadings() {
    std::string path = pathOf("HEADINGS");
    if (!fs::exists(path))
        createHeadingsFile();
    headings.clear();
    try {
        std::string bytes = zalb::readFile(path);
        Document doc = Document::parseMemory(bytes, path);
        for (Element heading = doc.root().firstChild("heading"); heading; heading = heading.nextSibling("heading")) {
            HeadingData data;
            data.name = heading.firstDescendant("name").text();
            data.department = heading.firstDescendant("department").text();
            data.logo = heading.firstDescendant("logo").text();
            data.data0 = heading.firstDescendant("data0").text();
            data.data1 = heading.firstDescendant("data1").text();
            data.selected = heading.firstDescendant("selected").text();
            headings.push_back(std::move(data));
        }
    } catch (const zalb::Failure& failure) {
        headings.clear();
        keepAsideQuietly(path, failure.message());
        if (!fs::exists(path))
            createHeadingsFile();
    }
}

void TRawFileZALBDatabase::createHeadingsFile() {
    std::vector<HeadingData> none;
    std::swap(none, headings);
    zalb::store::saveOrUndo([&] { saveHeadings(); }, [&] { std::swap(none, headings); });
    std::swap(none, headings);
}

void TRawFileZALBDatabase::saveHeadings() {
    Document doc = Document::create("headingTable");
    Element root = doc.root();
    root.setAttribute("version", "1");
    for (const HeadingData& data : headings) {
        Element heading = root.appendChild("heading");
        heading.appendTextChild("name", data.name);
        heading.appendTextChild("department", data.department);
        heading.appendTextChild("logo", data.logo);
        heading.appendTextChild("data0", data.data0);
        heading.appendTextChild("data1", data.data1);
        heading.appendTextChild("selected", data.selected);
    }
    doc.save(pathOf("HEADINGS"));
}

void TRawFileZALBDatabase::loadAuxTables() {
    std::vector<std::string>* lists[6] = {&plans, &doctors, &refers, &treatments, &medications, &comments};
    for (auto* list : lists)
        list->clear();
    std::string path = pathOf("AUXTABLES");
    if (!fs::exists(path))
        return;
    try {
        std::string bytes = zalb::readFile(path);
        Document doc = Document::parseMemory(bytes, path);
        Element root = doc.root();
        for (int i = 0; i < 6; ++i) {
            std::string_view itemTag = i == 0 ? std::string_view(auxTables[i].item) : std::string_view();
            for (Element table = root.firstChild(auxTables[i].table); table;
                 table = table.nextSibling(auxTables[i].table)) {
                for (Element item = table.firstChild(itemTag); item; item = item.nextSibling(itemTag))
                    lists[i]->push_back(item.text());
            }
        }
    } catch (const zalb::Failure& failure) {
        for (auto* list : lists)
            list->clear();
        keepAsideQuietly(path, failure.message());
    }
}

void TRawFileZALBDatabase::saveAuxTables() {
    const std::vector<std::string>* lists[6] = {&plans, &doctors, &refers, &treatments, &medications, &comments};
    Document doc = Document::create("AuxiliarTables");
    Element root = doc.root();
    root.setAttribute("version", "1");
    for (int i = 0; i < 6; ++i) {
        Element table = root.appendChild(auxTables[i].table);
        for (const std::string& entry : *lists[i])
            table.appendTextChild(auxTables[i].item, entry);
    }
    doc.save(pathOf("AUXTABLES"));
}
