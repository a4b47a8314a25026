/*
 * Finds and replaces table references in formula syntax trees, and builds cell content from
 * values. Both reference functions flatten the tree with toExprStack, so their visitors deal with
 * one expression at a time. Replacement works on the copies made while cloning and leaves the
 * given formula as it was. Content is built by two functions, one for errors and booleans and one
 * for texts and numbers; plain texts and formula results reach the second through
 * makeContentOrEmptyCell, which handles the empty text that it does not accept.
 */
#include "Controller/Ctrl_Utils.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "OfficeUtils/Public/OU_FormulaValueCast.h"
#include "Utils/Public/Assert/Assert.h"

namespace Vorn
{
namespace Controller
{
namespace FST = DOM::FormulaSyntaxTree;

namespace
{
bool namesTable(boost::optional<FST::TableAddress> const& address, UUID const& table)
{
    if (!address)
        return false;
    // The pointer form of boost::get gives null when the address holds something other than a
    // UUID, so a table named by text never matches.
    auto const* uuid = boost::get<UUID>(&*address);
    return uuid != nullptr && *uuid == table;
}

// Answers for a single expression. Each visit overwrites the flag instead of adding to it, so a
// finder used for several expressions would forget an earlier hit. It keeps only a reference to
// the UUID, which must outlive it.
class ReferenceFinder final : public FST::ConstExprVisitor
{
public:
    explicit ReferenceFinder(UUID const& table)
        : _table(table)
    {
    }

    bool isFound() const { return _found; }

    void visit(FST::Label const& label) override { _found = namesTable(label.getTableAddress(), _table); }
    void visit(FST::CellAddress const& cell) override { _found = namesTable(cell.getTableAddress(), _table); }
    void visit(FST::CellRange const& range) override
    {
        _found = namesTable(range.getFirstTableAddress(), _table) || namesTable(range.getSecondTableAddress(), _table);
    }

private:
    UUID const& _table;
    bool _found = false;
};

// Changes the expression it visits in place, so it must be given copies. The two ends of a cell
// range are handled separately: if only the first names the old table, only the first changes.
class ReferenceReplacer final : public FST::ExprVisitor
{
public:
    ReferenceReplacer(UUID const& oldTable, UUID const& newTable)
        : _oldTable(oldTable)
        , _newTable(newTable)
    {
    }

    void visit(FST::Label& label) override { label.setTableAddress(replaced(label.getTableAddress())); }
    void visit(FST::CellAddress& cell) override { cell.setTableAddress(replaced(cell.getTableAddress())); }
    void visit(FST::CellRange& range) override
    {
        range.setFirstTableAddress(replaced(range.getFirstTableAddress()));
        range.setSecondTableAddress(replaced(range.getSecondTableAddress()));
    }

private:
    boost::optional<FST::TableAddress> replaced(boost::optional<FST::TableAddress> const& address) const
    {
        // An address that does not match is returned as it is, including none, so writing it back
        // has no effect on the reference.
        return namesTable(address, _oldTable) ? boost::optional<FST::TableAddress>(_newTable) : address;
    }

    UUID const& _oldTable;
    UUID const& _newTable;
};

std::unique_ptr<DOM::FieldBlock> makeValueField(DOM::FieldInfo info, std::shared_ptr<DOM::Hyperlink const> hyperlink)
{
    auto field = std::make_unique<DOM::FieldBlock>(std::move(info));
    if (hyperlink)
        field->setHyperlink(std::move(hyperlink));
    return field;
}

// Wraps the value in a BlockValue of its own type, so that an error and a boolean remain different
// kinds of field.
struct ValueToField : boost::static_visitor<DOM::FieldInfo>
{
    DOM::FieldInfo operator()(DOM::FormulaErrorType error) const { return DOM::BlockValue<DOM::FormulaErrorType>{error}; }
    DOM::FieldInfo operator()(bool value) const { return DOM::BlockValue<bool>{value}; }
};

// A number is never empty text, not even 0.
bool isEmptyText(boost::variant<std::string, FloatNumber> const& value)
{
    auto const* text = boost::get<std::string>(&value);
    return text != nullptr && text->empty();
}
} // namespace

bool hasReferenceToTable(DOM::Formula const& formula, UUID const& table)
{
    FST::Expr const* const root = formula.getSyntaxTree();
    if (root == nullptr)
        return false;
    // The flattened tree also brings up references nested inside other expressions. Each one gets
    // a new finder, and the search ends at the first hit.
    for (FST::Expr const* expression : FST::toExprStack(*root))
    {
        ReferenceFinder finder(table);
        expression->accept(finder);
        if (finder.isFound())
            return true;
    }
    return false;
}

DOM::Formula replaceReferenceToTable(DOM::Formula const& formula, UUID const& oldTable, UUID const& newTable)
{
    FST::Expr const* const root = formula.getSyntaxTree();
    if (root == nullptr)
        return formula;
    ReferenceReplacer replacer(oldTable, newTable);
    // Runs on the copied expressions during cloning: it takes over a copy, rewrites its references
    // and hands it back for the new tree. It captures the replacer by reference, which is fine as
    // the cloning ends within this function.
    auto onCopy = [&replacer](FST::ExprPtr copy) {
        copy->accept(replacer);
        return copy;
    };
    DOM::Formula result(
        FST::cloneToSyntaxTree(FST::toExprStack(*root), makeCallableRef<FST::ExprPtr(FST::ExprPtr)>(onCopy)),
        formula.isForceFormula());
    // An array formula stays one: its result area does not depend on which
    // table it reads.
    result.setArrayFormulaSize(formula.getArrayFormulaSize());
    return result;
}

CellContentWithProps makeCellContentWithProps(boost::variant<DOM::FormulaErrorType, bool> const& value,
                                              boost::optional<std::shared_ptr<DOM::CellFormat const>> format,
                                              std::shared_ptr<DOM::Hyperlink const> hyperlink)
{
    CellContentWithProps content;
    content.blocks.push_back(makeValueField(boost::apply_visitor(ValueToField(), value), std::move(hyperlink)));
    content.format = std::move(format);
    return content;
}

CellContentWithProps makeCellContentWithProps(boost::variant<std::string, FloatNumber> value,
                                              boost::optional<std::shared_ptr<DOM::CellFormat const>> format,
                                              std::shared_ptr<DOM::Hyperlink const> hyperlink)
{
    CellContentWithProps content;
    // The pointer leads into the local value, so the text can be moved into the run without
    // touching anything of the caller's.
    if (auto* textPtr = boost::get<std::string>(&value))
    {
        std::string& text = *textPtr;
        VORN_ASSERT(!text.empty());
        DOM::RunVector runs;
        runs.push_back(std::make_unique<DOM::TextRun>(std::move(text)));
        content.blocks.push_back(std::make_unique<DOM::Paragraph>(std::move(runs)));
    }
    else
    {
        content.blocks.push_back(
            makeValueField(DOM::BlockValue<FloatNumber>{boost::get<FloatNumber>(value)}, std::move(hyperlink)));
    }
    content.format = std::move(format);
    return content;
}

namespace
{
// An empty text is an empty cell with the format, not a broken precondition:
// the text comes from the host or from a calculation.
CellContentWithProps makeContentOrEmptyCell(boost::variant<std::string, FloatNumber> value,
                                            std::shared_ptr<DOM::CellFormat const> format,
                                            std::shared_ptr<DOM::Hyperlink const> hyperlink)
{
    if (isEmptyText(value))
    {
        CellContentWithProps content;
        // Assigning the pointer sets the optional even when the pointer is null. An empty text
        // with a null format thus gives no blocks and a format that is set but holds null, which
        // differs from no format at all.
        content.format = std::move(format);
        return content;
    }
    // The wrapping in make_optional has the same effect for content that is not empty: the format
    // counts as set, null or not.
    return makeCellContentWithProps(std::move(value), boost::make_optional(std::move(format)), std::move(hyperlink));
}
} // namespace

CellContentWithProps makeCellContentWithProps(OfficeUtils::TextWithCellProps const& text,
                                              std::shared_ptr<DOM::Hyperlink const> hyperlink)
{
    return makeContentOrEmptyCell(text.text, text.format, std::move(hyperlink));
}

CellContentWithProps makeCellContentWithProps(FormulaResult const& value, OfficeUtils::LocaleContext const& locale,
                                              std::shared_ptr<DOM::Hyperlink const> hyperlink)
{
    // The format comes from the formula value itself, because the conversion below yields just a
    // text or a number. A result that reads as "" therefore still passes its format on to the
    // empty cell.
    std::shared_ptr<DOM::CellFormat const> format = FormulaModel::getPropsFromFormulaValue(value).getFormatProps();
    // A boolean or an error has become a text or a number by this point, so it does not end up as
    // the typed value field that the first overload makes.
    return makeContentOrEmptyCell(OfficeUtils::FormulaValueCast::toStringOrNumber(value, locale), std::move(format),
                                  std::move(hyperlink));
}
} // namespace Controller
} // namespace Vorn
