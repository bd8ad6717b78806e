#pragma once
#include <cstddef>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

// Which of a few classes an object is, found by dynamic_cast once per dynamic
// type and remembered: a report holds thousands of objects of a handful of
// classes, and each failed dynamic_cast walks the class tree comparing names.
// Of() gives the index in `Classes` of the first class the object is, or -1,
// exactly as trying the casts in that order would.
template <class Base, class... Classes>
class TfrViewKinds {
public:
    int Of(const Base& object)
    {
        const std::type_info* type = &typeid(object);
        for (const auto& [seen, kind] : seen_)
            if (seen == type)
                return kind;
        const int kind = classify(object);
        seen_.emplace_back(type, kind);
        return kind;
    }

    // The object as the class of index `Kind`, when Of() gave that index.
    template <std::size_t Kind>
    static auto& As(Base& object)
    {
        using Class = std::tuple_element_t<Kind, std::tuple<Classes...>>;
        return static_cast<Class&>(object);
    }

    static int classify(const Base& object)
    {
        int index = 0, found = -1;
        ((found < 0 && dynamic_cast<const Classes*>(&object) ? void(found = index) : void(), ++index), ...);
        return found;
    }

private:
    std::vector<std::pair<const std::type_info*, int>> seen_;
};
