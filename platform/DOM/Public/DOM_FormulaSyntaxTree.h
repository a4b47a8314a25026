#pragma once

#include "Utils/Public/Callable/CallableRef.h"
#include "Utils/Public/Clonable/Clonable.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>
#include <boost/variant.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The parsed form of a cell formula. Expressions own their operands; a tree
// is copied deeply and compared by content.

namespace Vorn
{
namespace DOM
{
namespace FormulaSyntaxTree
{
// The table a reference points into: named by its text as typed, or by the
// UUID of a table of the workbook. A reference without one points into the
// formula's own table.
using TableAddress = boost::variant<std::string, UUID>;

class Number;
class String;
class Boolean;
class Label;
class CellAddress;
class CellRange;
class Function;
class Operator;
class Other;

// Every visit does nothing unless overridden.
class ExprVisitor
{
public:
    virtual ~ExprVisitor() = default;
    virtual void visit(Number&) {}
    virtual void visit(String&) {}
    virtual void visit(Boolean&) {}
    virtual void visit(Label&) {}
    virtual void visit(CellAddress&) {}
    virtual void visit(CellRange&) {}
    virtual void visit(Function&) {}
    virtual void visit(Operator&) {}
    virtual void visit(Other&) {}
};

class ConstExprVisitor
{
public:
    virtual ~ConstExprVisitor() = default;
    virtual void visit(Number const&) {}
    virtual void visit(String const&) {}
    virtual void visit(Boolean const&) {}
    virtual void visit(Label const&) {}
    virtual void visit(CellAddress const&) {}
    virtual void visit(CellRange const&) {}
    virtual void visit(Function const&) {}
    virtual void visit(Operator const&) {}
    virtual void visit(Other const&) {}
};

class Expr;
using ExprPtr = std::unique_ptr<Expr>;

class Expr : public Clonable<Expr>
{
public:
    ~Expr() override = default;

    virtual void accept(ExprVisitor& visitor) = 0;
    virtual void accept(ConstExprVisitor& visitor) const = 0;

    // The operands, in order; none for a value or a reference.
    virtual std::vector<Expr const*> getChildren() const { return {}; }
    // A copy of this expression alone, holding the given operands in place of
    // its own; they must be as many ("children.size() == getChildren().size()").
    virtual ExprPtr cloneWithChildren(std::vector<ExprPtr> children) const = 0;

    // The printed form, as a formula would show it (without the leading '=').
    virtual std::string toString() const = 0;

    // Equal when of the same class with equal members and equal operands.
    friend bool operator==(Expr const& a, Expr const& b);
    friend bool operator!=(Expr const& a, Expr const& b) { return !(a == b); }

protected:
    Expr() = default;
    Expr(Expr const&) = default;
    Expr& operator=(Expr const&) = default;

    // Called with an expression of the same class only; operands are compared
    // by the caller.
    virtual bool hasEqualMembers(Expr const& other) const = 0;
};

namespace Details
{
// Clone, visits and member comparison of one expression class.
template <typename Derived>
class ExprImpl : public Expr
{
public:
    void clone(std::unique_ptr<Expr>& destination) const override
    {
        destination = std::make_unique<Derived>(static_cast<Derived const&>(*this));
    }
    using Expr::clone;
    void accept(ExprVisitor& visitor) override { visitor.visit(static_cast<Derived&>(*this)); }
    void accept(ConstExprVisitor& visitor) const override { visitor.visit(static_cast<Derived const&>(*this)); }

protected:
    bool hasEqualMembers(Expr const& other) const override
    {
        return static_cast<Derived const&>(*this).sameMembers(static_cast<Derived const&>(other));
    }
};

// An expression without operands.
template <typename Derived>
class LeafExpr : public ExprImpl<Derived>
{
public:
    ExprPtr cloneWithChildren(std::vector<ExprPtr> children) const override;
};

std::string printTableAddress(boost::optional<TableAddress> const& table);
std::string printCell(unsigned long row, unsigned long column);
} // namespace Details

class Number final : public Details::LeafExpr<Number>
{
public:
    explicit Number(double value)
        : _value(value)
    {
    }
    double getValue() const { return _value; }
    std::string toString() const override;
    // NaN equals NaN, so a tree equals its copy.
    bool sameMembers(Number const& other) const;

private:
    double _value;
};

class String final : public Details::LeafExpr<String>
{
public:
    explicit String(std::string value)
        : _value(std::move(value))
    {
    }
    std::string const& getValue() const { return _value; }
    std::string toString() const override;
    bool sameMembers(String const& other) const { return _value == other._value; }

private:
    std::string _value;
};

class Boolean final : public Details::LeafExpr<Boolean>
{
public:
    explicit Boolean(bool value)
        : _value(value)
    {
    }
    bool getValue() const { return _value; }
    std::string toString() const override { return _value ? "TRUE" : "FALSE"; }
    bool sameMembers(Boolean const& other) const { return _value == other._value; }

private:
    bool _value;
};

// A name: a defined name, or a column of a table.
class Label final : public Details::LeafExpr<Label>
{
public:
    explicit Label(std::string name, boost::optional<TableAddress> table = boost::none)
        : _name(std::move(name))
        , _table(std::move(table))
    {
    }
    std::string const& getName() const { return _name; }
    boost::optional<TableAddress> const& getTableAddress() const { return _table; }
    void setTableAddress(boost::optional<TableAddress> table) { _table = std::move(table); }
    std::string toString() const override;
    bool sameMembers(Label const& other) const { return _name == other._name && _table == other._table; }

private:
    std::string _name;
    boost::optional<TableAddress> _table;
};

// The catch-all: an expression the tree does not break down, kept as its
// text (an error literal such as #REF!, an array constant such as {1,2;3,4}).
class Other final : public Details::LeafExpr<Other>
{
public:
    explicit Other(std::string text)
        : _text(std::move(text))
    {
    }
    std::string const& getText() const { return _text; }
    std::string toString() const override { return _text; }
    bool sameMembers(Other const& other) const { return _text == other._text; }

private:
    std::string _text;
};

} // namespace FormulaSyntaxTree

// The persistent identity of a row or column of a table, which stays with
// it while rows and columns are inserted or removed around it.
struct RowIDTag
{
};
struct ColumnIDTag
{
};
using RowID = TaggedValue<std::size_t, RowIDTag>;
using ColumnID = TaggedValue<std::size_t, ColumnIDTag>;

namespace FormulaSyntaxTree
{
// One end of a reference along rows or along columns: a live index, or the
// persistent ID of a row or column; the largest index the axis allows; and
// whether the end stays put when the formula is copied elsewhere.
class Axis
{
public:
    using Value = boost::variant<unsigned long, RowID, ColumnID>;
    static constexpr unsigned long rowLimit = 1048575;
    static constexpr unsigned long columnLimit = 16383;

    Axis(Value value, unsigned long limit, bool absolute = false)
        : _value(value)
        , _limit(limit)
        , _absolute(absolute)
    {
    }

    Value const& getValue() const { return _value; }
    // The live index; null for an end given by ID.
    unsigned long const* getIndex() const { return boost::get<unsigned long>(&_value); }
    RowID const* getRowID() const { return boost::get<RowID>(&_value); }
    ColumnID const* getColumnID() const { return boost::get<ColumnID>(&_value); }
    unsigned long getLimit() const { return _limit; }
    bool isAbsolute() const { return _absolute; }

    friend bool operator==(Axis const& a, Axis const& b)
    {
        return a._value == b._value && a._limit == b._limit && a._absolute == b._absolute;
    }
    friend bool operator!=(Axis const& a, Axis const& b) { return !(a == b); }

private:
    Value _value;
    unsigned long _limit;
    bool _absolute;
};

// One cell, by live row and column, or by the IDs of its row and column.
class CellAddress final : public Details::LeafExpr<CellAddress>
{
public:
    CellAddress(unsigned long row, unsigned long column, boost::optional<TableAddress> table = boost::none)
        : _row(row, Axis::rowLimit)
        , _column(column, Axis::columnLimit)
        , _table(std::move(table))
    {
    }
    CellAddress(Axis row, Axis column, boost::optional<TableAddress> table = boost::none)
        : _row(std::move(row))
        , _column(std::move(column))
        , _table(std::move(table))
    {
    }
    // The live row and column; 0 for an end given by ID (see the axes).
    unsigned long getRow() const { return _row.getIndex() ? *_row.getIndex() : 0; }
    unsigned long getColumn() const { return _column.getIndex() ? *_column.getIndex() : 0; }
    Axis const& getRowAxis() const { return _row; }
    Axis const& getColumnAxis() const { return _column; }
    boost::optional<TableAddress> const& getTableAddress() const { return _table; }
    void setTableAddress(boost::optional<TableAddress> table) { _table = std::move(table); }
    std::string toString() const override;
    bool sameMembers(CellAddress const& other) const
    {
        return _row == other._row && _column == other._column && _table == other._table;
    }

private:
    Axis _row;
    Axis _column;
    boost::optional<TableAddress> _table;
};

// The rectangle between two cells, ends included; each end may name a
// table of its own.
class CellRange final : public Details::LeafExpr<CellRange>
{
public:
    CellRange(CellAddress first, CellAddress second)
        : _first(std::move(first))
        , _second(std::move(second))
    {
    }
    CellAddress const& getFirst() const { return _first; }
    CellAddress const& getSecond() const { return _second; }
    boost::optional<TableAddress> const& getFirstTableAddress() const { return _first.getTableAddress(); }
    boost::optional<TableAddress> const& getSecondTableAddress() const { return _second.getTableAddress(); }
    void setFirstTableAddress(boost::optional<TableAddress> table) { _first.setTableAddress(std::move(table)); }
    void setSecondTableAddress(boost::optional<TableAddress> table) { _second.setTableAddress(std::move(table)); }
    std::string toString() const override;
    bool sameMembers(CellRange const& other) const
    {
        return _first.sameMembers(other._first) && _second.sameMembers(other._second);
    }

private:
    CellAddress _first;
    CellAddress _second;
};

namespace Details
{
// An expression over operands it owns.
template <typename Derived>
class CompositeExpr : public ExprImpl<Derived>
{
public:
    CompositeExpr(CompositeExpr const& other);
    CompositeExpr& operator=(CompositeExpr const& other);
    CompositeExpr(CompositeExpr&&) noexcept = default;
    CompositeExpr& operator=(CompositeExpr&&) noexcept = default;
    ~CompositeExpr() override = default;

    std::vector<ExprPtr> const& getOperands() const { return _operands; }
    std::vector<Expr const*> getChildren() const override;
    ExprPtr cloneWithChildren(std::vector<ExprPtr> children) const override;

protected:
    explicit CompositeExpr(std::vector<ExprPtr> operands);

private:
    std::vector<ExprPtr> _operands;
};
} // namespace Details

// A call of a function by name: SUM(A1:B2).
class Function final : public Details::CompositeExpr<Function>
{
public:
    Function(std::string name, std::vector<ExprPtr> arguments);
    std::string const& getName() const { return _name; }
    std::string toString() const override;
    bool sameMembers(Function const& other) const { return _name == other._name; }
    // The same call without arguments, for copies that take new ones.
    Function withoutOperands() const;

private:
    std::string _name;
};

// A unary (one operand: "-", "%") or binary operator ("+", "&", "<=", ...).
class Operator final : public Details::CompositeExpr<Operator>
{
public:
    Operator(std::string symbol, ExprPtr operand);
    Operator(std::string symbol, ExprPtr left, ExprPtr right);
    std::string const& getSymbol() const { return _symbol; }
    std::string toString() const override;
    bool sameMembers(Operator const& other) const { return _symbol == other._symbol; }
    Operator withoutOperands() const;

private:
    explicit Operator(std::string symbol);

    std::string _symbol;
};

// Every expression of the tree, operands before the expression that holds
// them (the root last): the order in which cloneToSyntaxTree rebuilds it.
std::vector<Expr const*> toExprStack(Expr const& root);

// A copy of the tree given as toExprStack gives it. Each copied expression,
// its operands already copied and passed on, goes through the callable,
// whose result takes its place. A vector that is not a whole tree in that
// order violates "operands.size() >= count" or "operands.size() == 1".
ExprPtr cloneToSyntaxTree(std::vector<Expr const*> const& expressions, CallableRef<ExprPtr(ExprPtr)> const& onCopy);
} // namespace FormulaSyntaxTree
} // namespace DOM
} // namespace Vorn
