#include "pdf/PdfTypes.h"

#include "tests/pdf/PdfTestUtil.h"

#include <gtest/gtest.h>

#include <locale>

namespace {

std::string written(TPdfObject& object)
{
    TPdfByteStream out;
    object.WriteToStream(out);
    return out;
}

// A manager over a plain list, as the cross-reference table numbers objects.
class ListMgr : public TPdfObjectMgr {
public:
    void AddObject(TPdfObject* object) override
    {
        objects.emplace_back(object);
        object->SetObjectNumber(static_cast<int>(objects.size()));
    }
    TPdfObject* GetObject(std::int32_t n) const override
    {
        return n >= 1 && n <= static_cast<int>(objects.size()) ? objects[static_cast<std::size_t>(n - 1)].get()
                                                                : nullptr;
    }
    std::vector<std::unique_ptr<TPdfObject>> objects;
};

TEST(PdfTypes, ScalarKindsWriteTheirExactBytes)
{
    struct Row {
        std::unique_ptr<TPdfObject> object;
        std::string expected;
    };
    Row rows[] = {
        {std::make_unique<TPdfNull>(), "null"},
        {std::make_unique<TPdfBoolean>(true), "true"},
        {std::make_unique<TPdfBoolean>(false), "false"},
        {std::make_unique<TPdfNumber>(-5), "-5"},
        {std::make_unique<TPdfNumber>(0), "0"},
        {std::make_unique<TPdfReal>(0.25), "0.25"},
        {std::make_unique<TPdfReal>(1.0), "1"},
        {std::make_unique<TPdfReal>(-0.0), "0"},
        {std::make_unique<TPdfReal>(0.0000001), "0.0000001"},
        {std::make_unique<TPdfReal>(1e20), "100000000000000000000"},
        {std::make_unique<TPdfString>("a(b)c\\d"), "(a\\(b\\)c\\\\d)"},
        {std::make_unique<TPdfString>("x\r\ny\t\b\f"), "(x\\r\\ny\\t\\b\\f)"},
        {std::make_unique<TPdfString>("Presi\xF3n"), "(Presi\xF3n)"},
        {std::make_unique<TPdfText>("Informe"), "(Informe)"},
        // Above 127: UTF-16BE with a byte-order mark; 0x80 is the euro sign in WinAnsi.
        {std::make_unique<TPdfText>("\xF1\x80"), "<FEFF00F120AC>"},
        {std::make_unique<TPdfName>("FlateDecode"), "/FlateDecode"},
        {std::make_unique<TPdfName>("a b#c"), "/a#20b#23c"},
        {std::make_unique<TPdfName>("(x)/"), "/#28x#29#2F"},
        {std::make_unique<TPdfVirtualObject>(5), "5 0 R"},
    };
    for (auto& row : rows)
        EXPECT_EQ(written(*row.object), row.expected) << "expected " << row.expected;
}

TEST(PdfTypes, ContainersWriteSpacingAndLineEnds)
{
    TPdfArray empty;
    EXPECT_EQ(written(empty), "[]");
    TPdfArray numbers(nullptr, {0, 0, 596, 842});
    EXPECT_EQ(written(numbers), "[0 0 596 842 ]");

    TPdfDictionary dictionary;
    EXPECT_EQ(written(dictionary), "<<\r\n>>");
    dictionary.AddInternalItem("_Font", new TPdfName("Arial"));
    EXPECT_EQ(written(dictionary), "<<\r\n>>") << "internal elements are never written";
    EXPECT_NE(dictionary.PdfNameByName("_Font"), nullptr) << "but they are found";
    dictionary.AddNameItem("Type", "Page");
    dictionary.AddNumberItem("Count", 2);
    EXPECT_EQ(written(dictionary), "<<\r\n/Type /Page\r\n/Count 2\r\n>>");
    dictionary.AddNumberItem("Type", 7);
    EXPECT_EQ(written(dictionary), "<<\r\n/Count 2\r\n/Type 7\r\n>>") << "a stored key moves to the end";
    EXPECT_EQ(dictionary.PdfNameByName("Type"), nullptr) << "typed lookups check the kind";
    EXPECT_EQ(dictionary.PdfNumberByName("Type")->Value(), 7);
    dictionary.RemoveItem("Count");
    EXPECT_EQ(dictionary.ValueByName("Count"), nullptr);
    EXPECT_THROW(dictionary.AddItem("X", nullptr), EPdfInvalidValue);
    TPdfObject* count = dictionary.ValueByName("Type");
    EXPECT_THROW(dictionary.AddItem("Other", count), EPdfInvalidValue) << "one direct value, one owner";
    dictionary.AddItem("Type", count);
    EXPECT_EQ(written(dictionary), "<<\r\n/Type 7\r\n>>") << "storing the held value keeps it";
}

TEST(PdfTypes, IndirectObjectsAreStoredAsReferences)
{
    ListMgr mgr;
    auto* target = new TPdfDictionary(&mgr);
    mgr.AddObject(target);
    EXPECT_EQ(target->ObjectType(), otIndirectObject);

    TPdfArray array(&mgr);
    auto* direct = new TPdfNumber(3);
    EXPECT_EQ(array.AddItem(direct), 0);
    EXPECT_EQ(array.AddItem(direct), 0) << "the same direct object is kept once";
    EXPECT_EQ(array.AddItem(target), 1);
    EXPECT_EQ(array.AddItem(target), 2) << "an indirect object is referred to each time";
    EXPECT_EQ(written(array), "[3 1 0 R 1 0 R ]");
    EXPECT_EQ(array.Items(1), target) << "references resolve through the manager";

    TPdfArray names(&mgr);
    names.AddItem(new TPdfName("PDF"));
    names.AddItem(new TPdfName("Text"));
    EXPECT_TRUE(names.RemoveName("PDF"));
    EXPECT_FALSE(names.RemoveName("pdf"));
    EXPECT_EQ(written(names), "[/Text ]");

    TPdfDictionary holder(&mgr);
    holder.AddItem("Pages", target);
    EXPECT_EQ(written(holder), "<<\r\n/Pages 1 0 R\r\n>>");
    EXPECT_EQ(holder.PdfDictionaryByName("Pages"), target);

    TPdfByteStream body;
    target->WriteValueToStream(body);
    EXPECT_EQ(body, "1 0 obj\r\n<<\r\n>>\r\nendobj\r\n");
    TPdfNumber loose(1);
    EXPECT_THROW(loose.WriteValueToStream(body), EPdfInvalidOperation);
}

TEST(PdfTypes, StreamsCompressOnlyWithFlateDecode)
{
    TPdfStream plain;
    plain.Stream() = "BT\n(Hi) Tj\nET\n";
    EXPECT_EQ(written(plain), "<<\r\n/Length 14\r\n/Filter []\r\n>>\r\nstream\r\nBT\n(Hi) Tj\nET\n\nendstream");

    TPdfStream flate;
    const std::string data(5000, 'a');
    flate.Stream() = data;
    flate.Attributes().PdfArrayByName("Filter")->AddItem(new TPdfName("FlateDecode"));
    const std::string first = written(flate);
    EXPECT_EQ(first, written(flate)) << "writing twice gives the same bytes";
    const std::size_t start = first.find("stream\r\n") + 8;
    const std::size_t end = first.rfind("\nendstream");
    const std::string compressed = first.substr(start, end - start);
    EXPECT_EQ(static_cast<unsigned char>(compressed[0]), 0x78) << "zlib header";
    EXPECT_EQ(static_cast<unsigned char>(compressed[1]), 0xDA) << "level 9";
    EXPECT_EQ(pdftest::inflate(compressed), data);
    EXPECT_NE(first.find("/Length " + std::to_string(compressed.size()) + "\r\n/Filter [/FlateDecode ]"),
              std::string::npos)
        << first.substr(0, 60);
}

TEST(PdfTypes, ShortRealFormKeepsTwoDecimals)
{
    const std::pair<double, const char*> rows[] = {
        {595.2756, "595.28"}, {0.5, "0.5"},       {2.0, "2"},     {-1.236, "-1.24"}, {-0.004, "0"},
        {-0.006, "-0.01"},    {10.006, "10.01"},  {0.1, "0.1"},   {-3.5, "-3.5"},    {-1.0, "-1"},
        {1234567.891, "1234567.89"}, {1e-9, "0"}, {-1e-9, "0"}, {1e16, "10000000000000000"},
    };
    for (const auto& [value, expected] : rows)
        EXPECT_EQ(pdf::FloatToStrR(value), expected) << "value " << value;
    EXPECT_EQ(pdf::FloatToStrR(static_cast<float>(10.006)), "10.01") << "single-precision argument";
}

TEST(PdfTypes, NumbersIgnoreACommaDecimalLocale)
{
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    TPdfReal real(1234.25);
    const std::string realText = written(real);
    const std::string shortText = pdf::FloatToStrR(1234.256);
    std::locale::global(previous);
    EXPECT_EQ(realText, "1234.25");
    EXPECT_EQ(shortText, "1234.26");
}

TEST(PdfTypes, TextFunctions)
{
    EXPECT_EQ(pdf::StrToHex("A\xFF"), "41FF");
    EXPECT_EQ(pdf::StrToUnicodeHex("A\x80\xE9"), "004120AC00E9");
    EXPECT_EQ(pdf::GetUnicodeHeader(), "FEFF001B656E001B");
    EXPECT_FALSE(pdf::HasMultiByteString("\xE1\xE9\xED"));
    EXPECT_EQ(pdf::GetCharCount("\xBF" "Qu\xE9?"), 5);
    TPdfDictionary page;
    EXPECT_EQ(pdf::GetTypeOf(page), "");
    page.AddNameItem("Type", "Page");
    EXPECT_EQ(pdf::GetTypeOf(page), "Page");
    const TPdfRect rect = pdf::PdfRect(1, 2, 3, 4);
    EXPECT_EQ(rect.Left + rect.Top + rect.Right + rect.Bottom, 10);
    EXPECT_EQ(rect.Left, 1);
    EXPECT_EQ(rect.Top, 2);
    EXPECT_EQ(rect.Right, 3);
    EXPECT_EQ(rect.Bottom, 4);
}

TEST(PdfTypes, DatesReadBackToTheSecond)
{
    const TDateTime moment = zalb::datetime::encodeDateTime(2024, 2, 29, 23, 59, 58);
    const std::string text = pdf::DateTimeToPdfDate(moment);
    EXPECT_EQ(text, "D:20240229235958");
    EXPECT_DOUBLE_EQ(pdf::PdfDateToDateTime(text), moment);
    EXPECT_THROW(pdf::PdfDateToDateTime("D:2024022923595"), zalb::Failure);
    EXPECT_THROW(pdf::PdfDateToDateTime("D:2024023023595x"), zalb::Failure);
    EXPECT_THROW(pdf::PdfDateToDateTime("D:20240230235958"), zalb::Failure) << "30 February";
    EXPECT_DOUBLE_EQ(pdf::PdfDateToDateTime("xx20240229235958"), moment) << "the first two characters are skipped";
}

} // namespace
