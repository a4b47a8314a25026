/*
 * Copies, compares and prints formula syntax trees whose nodes own their children. Equality and
 * the flattening in toExprStack walk a tree through getChildren, while toString recurses from a
 * node into its operands and joins the pieces. toExprStack lists a tree with operands before their
 * parent, and cloneToSyntaxTree reads a list in that order to build a new tree, passing every
 * copied node through a callback that may swap it. For that it uses cloneWithChildren, which
 * copies a node's own members and takes ready children.
 */
#include "DOM/Public/DOM_FormulaSyntaxTree.h"

#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/NumberEquality.h"

#include <sstream>
#include <typeinfo>

namespace Vorn
{
namespace DOM
{
namespace FormulaSyntaxTree
{
bool operator==(Expr const& a, Expr const& b)
{
    if (&a == &b)
        return true;
    // The type check comes first, so hasEqualMembers meets just nodes of one type. The children
    // are compared afterwards and in order, so 1+2 differs from 2+1.
    if (!CastDetails::sameType(typeid(a), typeid(b)) || !a.hasEqualMembers(b))
        return false;
    std::vector<Expr const*> const left = a.getChildren();
    std::vector<Expr const*> const right = b.getChildren();
    if (left.size() != right.size())
        return false;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (*left[i] != *right[i])
            return false;
    return true;
}

namespace Details
{
template <typename Derived>
ExprPtr LeafExpr<Derived>::cloneWithChildren(std::vector<ExprPtr> children) const
{
    // A leaf has no place for children, so a caller must pass none and gets a plain clone.
    VORN_ASSERT(children.empty());
    return this->cloneUnique();
}

// The member template is defined in this source file, so a leaf type must be listed here before
// other files can link to it.
template class LeafExpr<Number>;
template class LeafExpr<String>;
template class LeafExpr<Boolean>;
template class LeafExpr<Label>;
template class LeafExpr<CellAddress>;
template class LeafExpr<CellRange>;
template class LeafExpr<Other>;

// The address holds a name or a UUID: a table named T gives 'T'! and a UUID stands in brackets.
// Without an address the prefix is empty.
std::string printTableAddress(boost::optional<TableAddress> const& table)
{
    if (!table)
        return {};
    if (auto const* name = boost::get<std::string>(&*table))
        return "'" + *name + "'!";
    return "[" + boost::get<UUID>(*table).toString() + "]!";
}

std::string printCell(unsigned long row, unsigned long column)
{
    // Column letters count in base 26 without a zero, so 1 is taken off before each division.
    // Column 27 starts with rest 28: digit 1 gives B, rest becomes 1, and digit 0 puts A in front,
    // so row 0 prints as AB1.
    std::string letters;
    unsigned long rest = column + 1;
    while (rest > 0)
    {
        unsigned long const digit = (rest - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + digit));
        rest = (rest - 1) / 26;
    }
    return letters + std::to_string(row + 1);
}

template <typename Derived>
CompositeExpr<Derived>::CompositeExpr(std::vector<ExprPtr> operands)
    : _operands(std::move(operands))
{
    // Later code calls through the operands unchecked, so null is refused here.
    for (auto const& operand : _operands)
        VORN_ASSERT(operand != nullptr);
}

template <typename Derived>
CompositeExpr<Derived>::CompositeExpr(CompositeExpr const& other)
    : ExprImpl<Derived>(other)
{
    _operands.reserve(other._operands.size());
    for (auto const& operand : other._operands)
        _operands.push_back(operand->cloneUnique());
}

template <typename Derived>
CompositeExpr<Derived>& CompositeExpr<Derived>::operator=(CompositeExpr const& other)
{
    if (this != &other)
    {
        // The clones are gathered aside and moved in at the end, so a throw while cloning leaves
        // the old operands in place.
        std::vector<ExprPtr> operands;
        operands.reserve(other._operands.size());
        for (auto const& operand : other._operands)
            operands.push_back(operand->cloneUnique());
        _operands = std::move(operands);
    }
    return *this;
}

template <typename Derived>
std::vector<Expr const*> CompositeExpr<Derived>::getChildren() const
{
    std::vector<Expr const*> children;
    children.reserve(_operands.size());
    for (auto const& operand : _operands)
        children.push_back(operand.get());
    return children;
}

template <typename Derived>
ExprPtr CompositeExpr<Derived>::cloneWithChildren(std::vector<ExprPtr> children) const
{
    // The new children stand in for the old ones by position, so their number must not change.
    VORN_ASSERT(children.size() == _operands.size());
    // Copy the members without copying the operands that are replaced.
    Derived copy(static_cast<Derived const&>(*this).withoutOperands());
    static_cast<CompositeExpr&>(copy)._operands = std::move(children);
    return std::make_unique<Derived>(std::move(copy));
}

template class CompositeExpr<Function>;
template class CompositeExpr<Operator>;
} // namespace Details

std::string Number::toString() const
{
    std::ostringstream stream;
    stream << _value;
    return stream.str();
}

bool Number::sameMembers(Number const& other) const
{
    return areNumbersEqual(_value, other._value);
}

std::string String::toString() const
{
    std::string result = "\"";
    for (char const c : _value)
    {
        // A quote inside the text is doubled, so a"b prints as "a""b".
        if (c == '"')
            result += '"';
        result += c;
    }
    return result + '"';
}

std::string Label::toString() const
{
    return Details::printTableAddress(_table) + _name;
}

std::string CellAddress::toString() const
{
    // An end given by ID prints as the ID after a '#', which no index form
    // takes: A1, #7#3, B#3.
    std::string column = _column.getIndex() ? Details::printCell(0, *_column.getIndex())
                                            : "#" + std::to_string(_column.getColumnID() ? _column.getColumnID()->get()
                                                                                          : _column.getRowID()->get());
    // printCell was asked for row 0, so its text ends in the single digit 1, which is cut off to
    // leave the letters: column 1 gives B1, then B.
    if (_column.getIndex())
        column.pop_back();
    // An end without an index must hold one of the two IDs, since the last alternative is read
    // without a check.
    std::string const row =
        _row.getIndex() ? std::to_string(*_row.getIndex() + 1)
                        : "#" + std::to_string(_row.getRowID() ? _row.getRowID()->get() : _row.getColumnID()->get());
    return Details::printTableAddress(_table) + column + row;
}

std::string CellRange::toString() const
{
    return _first.toString() + ":" + _second.toString();
}

Function::Function(std::string name, std::vector<ExprPtr> arguments)
    : CompositeExpr(std::move(arguments))
    , _name(std::move(name))
{
}

Function Function::withoutOperands() const
{
    return Function(_name, {});
}

std::string Function::toString() const
{
    std::string result = _name + "(";
    bool first = true;
    for (auto const& argument : getOperands())
    {
        if (!first)
            result += ",";
        first = false;
        result += argument->toString();
    }
    return result + ")";
}

namespace
{
std::vector<ExprPtr> operandsOf(ExprPtr first, ExprPtr second = nullptr)
{
    std::vector<ExprPtr> operands;
    operands.push_back(std::move(first));
    // A missing second operand is left out, not stored as null, so the size assertion of the
    // two-operand constructor catches it.
    if (second)
        operands.push_back(std::move(second));
    return operands;
}
} // namespace

Operator::Operator(std::string symbol, ExprPtr operand)
    : CompositeExpr(operandsOf(std::move(operand)))
    , _symbol(std::move(symbol))
{
}

Operator::Operator(std::string symbol, ExprPtr left, ExprPtr right)
    : CompositeExpr(operandsOf(std::move(left), std::move(right)))
    , _symbol(std::move(symbol))
{
    VORN_ASSERT(getOperands().size() == 2);
}

// Makes the shell without operands that cloneWithChildren fills. It must not be printed before
// that, as toString reads at least one operand.
Operator::Operator(std::string symbol)
    : CompositeExpr(std::vector<ExprPtr>())
    , _symbol(std::move(symbol))
{
}

Operator Operator::withoutOperands() const
{
    return Operator(_symbol);
}

std::string Operator::toString() const
{
    // A percent sign follows its operand, other unary symbols precede it. Binary operators are put
    // in parentheses so the text keeps the nesting: the product of 1+2 and 3 prints as ((1+2)*3).
    auto const& operands = getOperands();
    if (operands.size() == 1)
        return _symbol == "%" ? operands[0]->toString() + _symbol : _symbol + operands[0]->toString();
    return "(" + operands[0]->toString() + _symbol + operands[1]->toString() + ")";
}

namespace
{
void pushPostOrder(Expr const& expression, std::vector<Expr const*>& stack)
{
    // Children go first, so 1+2 becomes 1, 2, +.
    for (Expr const* child : expression.getChildren())
        pushPostOrder(*child, stack);
    stack.push_back(&expression);
}
} // namespace

// The list points into the tree and owns nothing, so root must outlive it.
std::vector<Expr const*> toExprStack(Expr const& root)
{
    std::vector<Expr const*> stack;
    pushPostOrder(root, stack);
    return stack;
}

ExprPtr cloneToSyntaxTree(std::vector<Expr const*> const& expressions, CallableRef<ExprPtr(ExprPtr)> const& onCopy)
{
    // Holds finished subtrees that still wait for a parent. For 1, 2, + the two numbers are pushed
    // first; + then takes both, and its copy is the one entry left.
    std::vector<ExprPtr> operands;
    for (Expr const* expression : expressions)
    {
        VORN_ASSERT(expression != nullptr);
        std::size_t const count = expression->getChildren().size();
        VORN_ASSERT(operands.size() >= count);
        // The last count entries are this node's children in left-to-right order. They are moved
        // out, and resize drops the emptied slots.
        std::vector<ExprPtr> children(std::make_move_iterator(operands.end() - static_cast<std::ptrdiff_t>(count)),
                                      std::make_move_iterator(operands.end()));
        operands.resize(operands.size() - count);
        // onCopy gets the node with its children in place and may return another one, but not
        // null.
        ExprPtr copy = onCopy(expression->cloneWithChildren(std::move(children)));
        VORN_ASSERT(copy != nullptr);
        operands.push_back(std::move(copy));
    }
    // Several subtrees left would mean a list with more than one root; none would mean an empty
    // list.
    VORN_ASSERT(operands.size() == 1);
    return std::move(operands.front());
}
} // namespace FormulaSyntaxTree
} // namespace DOM
} // namespace Vorn
