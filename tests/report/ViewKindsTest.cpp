// The remembered classification of report objects gives what the chain of
// dynamic_casts it replaces gives, for every object class, seen first or again.
#include "report/frepCorrelView.h"
#include "report/frepCosinorView.h"
#include "report/frepHistogramView.h"
#include "report/frepSeriesView.h"
#include "report/frepZALBView.h"
#include "reportengine/FR_Class.h"
#include "reportengine/FR_Rich.h"
#include "reportengine/FR_Shape.h"
#include "reportengine/FR_ViewKinds.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Made {
    std::string name;
    std::function<std::unique_ptr<TfrView>()> make;
};

const std::vector<Made>& everyClass()
{
    static const std::vector<Made> table = {
        {"memo", [] { return std::make_unique<TfrMemoView>(); }},
        {"band", [] { return std::make_unique<TfrBandView>(); }},
        {"picture", [] { return std::make_unique<TfrPictureView>(); }},
        {"line", [] { return std::make_unique<TfrLineView>(); }},
        {"rich", [] { return std::make_unique<TfrRichView>(); }},
        {"shape", [] { return std::make_unique<TfrShapeView>(); }},
        {"series", [] { return std::make_unique<TfrSeriesView>(); }},
        {"main chart", [] { return std::make_unique<TfrZALBView>(); }},
        {"histogram", [] { return std::make_unique<TfrHistogramView>(); }},
        {"correlation", [] { return std::make_unique<TfrCorrelView>(); }},
        {"cosinor", [] { return std::make_unique<TfrCosinorView>(); }},
    };
    return table;
}

// The casts in order, the first that holds.
template <class... Classes>
int castChain(TfrView& view, void*& as)
{
    int index = 0, found = -1;
    const auto attempt = [&](auto* cast) {
        if (found < 0 && cast) {
            found = index;
            as = cast;
        }
        ++index;
    };
    (attempt(dynamic_cast<Classes*>(&view)), ...);
    return found;
}

template <class Kinds, std::size_t... K>
void* asKind(TfrView& view, int kind, std::index_sequence<K...>)
{
    void* as = nullptr;
    ((kind == static_cast<int>(K) ? void(as = &Kinds::template As<K>(view)) : void()), ...);
    return as;
}

template <class... Classes>
void expectSameAsCasts(const char* order)
{
    using Kinds = TfrViewKinds<TfrView, Classes...>;
    Kinds kinds;
    std::vector<std::unique_ptr<TfrView>> views;
    // Each class three times, interleaved: the first meeting and the remembered ones.
    for (int round = 0; round < 3; ++round)
        for (const Made& m : everyClass())
            views.push_back(m.make());
    for (std::size_t i = 0; i < views.size(); ++i) {
        TfrView& view = *views[i];
        const std::string row = std::string(order) + ", " + everyClass()[i % everyClass().size()].name + ", round " +
                                std::to_string(i / everyClass().size());
        void* cast = nullptr;
        const int expected = castChain<Classes...>(view, cast);
        const int kind = kinds.Of(view);
        ASSERT_EQ(kind, expected) << row;
        if (kind >= 0) {
            EXPECT_EQ(asKind<Kinds>(view, kind, std::index_sequence_for<Classes...>{}), cast) << row;
        }
    }
}

TEST(ViewKinds, GiveWhatTheCastsInOrderGive)
{
    // The export's order and the chart set-up's, where a main chart is also a series chart.
    expectSameAsCasts<TfrPictureView, TfrRichView, TfrShapeView, TfrCustomGraphicView>("export");
    expectSameAsCasts<TfrZALBView, TfrSeriesView, TfrHistogramView, TfrCorrelView>("charts");
    // A base before its derived class takes it.
    expectSameAsCasts<TfrSeriesView, TfrZALBView, TfrStretcheable, TfrMemoView>("bases first");
}

} // namespace
