#pragma once

// Source styles for the tests of saving related styles: named text and table
// styles known by name and chained as the constructor says, and block styles
// that name them.

#include "Support/DocumentBuilders.h"

#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/variant/get.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace VornTest
{
class RelatedStyles
{
public:
    using UUID = Vorn::UUID;
    using Names = std::set<std::string>;

    RelatedStyles()
    {
        // Text styles. P: parent G, next N. N is its own next. L1 and L2 are
        // each other's parent, X1 and X2 each other's next. M's parent is
        // missing from the source. D (parent DP) serves as the default.
        text("P", "G", "N");
        text("G");
        text("N", "", "N");
        text("L1", "L2");
        text("L2", "L1");
        text("X1", "", "X2");
        text("X2", "", "X1");
        text("M", "missing");
        text("T");
        text("R");
        text("D", "DP");
        text("DP");
        text("U");
        // Table styles. TA: parent TB. TD (the default cell style of a row
        // style): parent TE. TX is its own parent. DT (parent DT2) and DC
        // serve as the defaults.
        table("TA", "TB");
        table("TB");
        table("TR");
        table("TD", "TE");
        table("TE");
        table("TK");
        table("TC");
        table("TX", "TX");
        table("DC");
        table("DT", "DT2");
        table("DT2");
        table("TU");
    }

    // The identifier of a name; a name no style has gets one of its own.
    UUID const& operator[](std::string const& name)
    {
        auto const found = _ids.find(name);
        return found != _ids.end() ? found->second : _ids.emplace(name, UUID::generate()).first->second;
    }

    Names textNames(Vorn::DOM::Styles const& saved) const { return namesOf(saved.getTextStyles()); }
    Names tableNames(Vorn::DOM::Styles const& saved) const { return namesOf(saved.getTableStyles()); }

    Vorn::DOM::ParentUUID parent(std::string const& name)
    {
        return Vorn::DOM::ParentUUID(name.empty() ? UUID() : (*this)[name]);
    }

    std::shared_ptr<Vorn::DOM::TrackedParent const> tracked(std::string const& name)
    {
        if (name.empty())
            return nullptr;
        return std::make_shared<Vorn::DOM::TrackedParent const>(boost::none, (*this)[name]);
    }

    // Block styles naming the styles of those names; an empty name names none.
    Vorn::DOM::SharedStylePtr<Vorn::DOM::ParagraphStyle> paragraphStyle(std::string const& parentName,
                                                                        std::string const& trackedName = "")
    {
        Vorn::DOM::ParagraphStyle style;
        style.setParentUUID(parent(parentName));
        style.setTrackedParent(tracked(trackedName));
        return Documents::factory().create(style);
    }
    Vorn::DOM::SharedStylePtr<Vorn::DOM::RunStyle> runStyle(std::string const& parentName,
                                                            std::string const& trackedName = "")
    {
        Vorn::DOM::RunStyle style;
        style.setParentUUID(parent(parentName));
        style.setTrackedParent(tracked(trackedName));
        return Documents::factory().create(style);
    }
    Vorn::DOM::SharedStylePtr<Vorn::DOM::TableStyle> tableStyle(std::string const& parentName)
    {
        Vorn::DOM::TableStyle style;
        style.setParentUUID(parent(parentName));
        return Documents::factory().create(style);
    }
    Vorn::DOM::SharedStylePtr<Vorn::DOM::CellStyle> cellStyle(std::string const& parentName)
    {
        Vorn::DOM::CellStyle style;
        style.setParentUUID(parent(parentName));
        return Documents::factory().create(style);
    }
    template <typename Line>
    Vorn::DOM::SharedStylePtr<Line> lineStyle(std::string const& parentName, std::string const& cellParentName = "")
    {
        Line style;
        style.setParentUUID(parent(parentName).get());
        if (!cellParentName.empty())
            style.setCellStyle(cellStyle(cellParentName));
        return Documents::factory().create(style);
    }

    Vorn::DOM::Styles styles;

private:
    void text(std::string const& name, std::string const& parentName = "", std::string const& nextName = "")
    {
        Vorn::DOM::ParagraphStyle style;
        style.setParentUUID(parent(parentName));
        Vorn::DOM::NamedTextStyle named((*this)[name], name, style);
        if (!nextName.empty())
            named.setNextParagraphStyleUUID((*this)[nextName]);
        styles.getTextStyles().insert(std::move(named));
    }

    void table(std::string const& name, std::string const& parentName = "")
    {
        Vorn::DOM::NamedTableStyle named((*this)[name], name);
        named.setParentUUID(parent(parentName));
        styles.getTableStyles().insert(std::move(named));
    }

    template <typename Container>
    static Names namesOf(Container const& container)
    {
        Names names;
        for (auto const& entry : container)
            names.insert(boost::get<std::string>(entry.second.getName()));
        return names;
    }

    std::map<std::string, UUID> _ids;
};
} // namespace VornTest
