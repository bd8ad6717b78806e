#pragma once
#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TSource;
namespace zalb::xml {
class Element;
}

// The measurement series of a study: one record per cuff inflation, in time
// order, reached by column name and sample index. Column names compare
// exactly, case included:
//   "PS", "PD", "FC"              systolic, diastolic (mmHg), heart rate (bpm), possibly edited
//   "PS_ADQ", "PD_ADQ", "FC_ADQ"  the same as acquired
//   "PAM", "PP", "DP"             derived: mean arterial pressure, pulse pressure, double product
//   "Modo", "Rejected", "Error", "Note", "id", "Marca"; texts only: "PA", "date", "time"
// Indexes must lie in 0 .. size() - 1; they are not checked.
class TSignal {
public:
    // Modo bit values.
    static constexpr std::uint8_t MODE_MANUAL = 1;
    static constexpr std::uint8_t MODE_REPEATED = 2;
    static constexpr std::uint8_t MODE_REJECTED = 4;

    // One measurement.
    struct dataStruct {
        std::int32_t id = 0;     // "id": 1 for the first
        std::uint16_t mark = 0;  // "Marca": set through setValue only, never stored
        std::uint16_t PS = 0;
        std::uint16_t PD = 0;
        std::uint16_t FC = 0;
        std::uint16_t PAM = 0;   // floor(PD + (PS - PD) / 3 + 0.5)
        std::int32_t PP = 0;     // PS - PD, signed: may be negative
        std::int32_t DP = 0;     // PS x FC, not cut to 16 bits
        TDateTime time = 0;
        std::uint8_t Error = 0;  // recorder error bits
        std::string Note;        // free note of the user, UTF-8
        std::uint8_t Modo = 0;   // MODE_* bits
        std::uint16_t PS_ADQ = 0;
        std::uint16_t PD_ADQ = 0;
        std::uint16_t FC_ADQ = 0;
    };

    // The derived values, shared by the series and the editors. PAM rounds
    // half up (floor of x + 0.5) in double; PP and DP are 32-bit signed (a
    // double product beyond 2^31 - 1, out of any real range, saturates).
    static std::uint16_t meanArterialPressure(int ps, int pd);
    static std::int32_t pulsePressure(int ps, int pd);
    static std::int32_t doubleProduct(int ps, int fc);
    // Sets PAM, PP and DP of the record from its PS, PD and FC.
    static void computeDerived(dataStruct& record);

    virtual ~TSignal();
    TSignal(const TSignal&) = delete;
    TSignal& operator=(const TSignal&) = delete;

    // "PS" .. "FC_ADQ", "PAM": the unsigned 16-bit field; "PP", "DP": the
    // signed value; "Modo", "Error": the byte; "Rejected": 4 when rejected,
    // else 0; "id", "Marca": the field. The base series answers 0.
    virtual std::int32_t getValue(std::string_view column, int index) const;
    // Display texts: "PA" "%3d/%3d"; "PS", "PD", "PAM", "PP", "PS_ADQ",
    // "PD_ADQ" "%3d"; "FC", "FC_ADQ" "%2d"; "DP" "%5d"; "Modo" "Manual",
    // "Repetida", "Repetida - Manual" for the bytes 1, 2, 3, else empty;
    // "time" "hh:mm"; "date" "dd/mm/yyyy"; "Error" the texts of the set
    // error bits; "Note"; "Rejected" "x" or empty; anything else empty.
    virtual std::string getText(std::string_view column, int index) const;
    virtual int size() const;
    virtual TDateTime getTime(int index) const;
    // "Note" only.
    virtual void setText(std::string_view column, int index, std::string_view text);
    // "id" the value; "Marca", "PS", "PS_ADQ", "PD", "PD_ADQ", "FC",
    // "FC_ADQ", "PAM" its low 16 bits; "PP", "DP" the 32-bit value; "Modo",
    // "Error" its low 8 bits; "Rejected" sets (non-zero) or clears the
    // rejected bit and keeps the others. Never recomputes derived values.
    virtual void setValue(std::string_view column, int index, std::int32_t value);

    // The text of the error bits of an Error byte (bit 32 has none).
    static std::string errorText(std::uint8_t error);

protected:
    TSignal() = default;

    std::vector<dataStruct> data;
};

// The series of a study, read from and written to the "resultSet" element of
// its study file, or filled from an acquisition source.
template <typename T>
class TRawFileSignal : public TSignal {
public:
    TRawFileSignal() = default;
    ~TRawFileSignal() override;

    std::int32_t getValue(std::string_view column, int index) const override;
    std::string getText(std::string_view column, int index) const override;
    int size() const override;
    TDateTime getTime(int index) const override;
    void setText(std::string_view column, int index, std::string_view text) override;
    void setValue(std::string_view column, int index, std::int32_t value) override;

    // Appends one record per "event" child, in document order, from the first
    // "event" child on; a null element appends nothing. Raises zalb::Failure
    // on a number, date or time that does not read.
    void readXml(const zalb::xml::Element& resultSet);
    // Appends one "event" per record to an empty "resultSet": attributes "id"
    // (position + 1) and "modo", children "date" ("yyyy/mm/dd"), "time"
    // ("hh:mm"), "ps", "ps_adq", "pd", "pd_adq", "fc", "fc_adq", "error",
    // "note". Separators are always '/' and ':'.
    void writeXml(zalb::xml::Element& resultSet) const;
    // Appends one record per acquired measurement (ids from 1).
    void loadFromSource(TSource* source);

    // Appends a record as it is (tests, tools); derived values are not computed.
    void append(const dataStruct& record);
    const dataStruct& record(int index) const { return data[index]; }
};

extern template class TRawFileSignal<signed char>;

// XML helpers shared by the series and the store.
// The text content of the first descendant element `tag`, or "".
std::string elementText(const zalb::xml::Element& element, std::string_view tag);
// 0 when there is no such descendant or its text is empty, else the text as
// a decimal integer; raises zalb::Failure when it is not one.
std::int32_t elementInteger(const zalb::xml::Element& element, std::string_view tag);
// Appends the element `tag` holding `text` to `parent` and returns it.
zalb::xml::Element childTextElement(zalb::xml::Element& parent, std::string_view tag, std::string_view text);
