/*
 * Checks a visiting helper that picks a handler by the exact class of an object. A shape calls
 * back into a visitor through accept, the handler for its class runs if there is one, and
 * otherwise the catch-all does. When a value is expected, some handler must have run, or the
 * process ends.
 */
#include "Utils/Public/Visitor.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class Circle;
class Square;
class Blank;

class ShapeVisitor
{
public:
    virtual ~ShapeVisitor() = default;
    virtual void visit(Circle const& shape) = 0;
    virtual void visit(Square const& shape) = 0;
    virtual void visit(Blank const& shape) = 0;
};

class Shape
{
public:
    virtual ~Shape() = default;
    virtual void accept(ShapeVisitor& visitor) const = 0;
};

class Circle final : public Shape
{
public:
    // Here *this has the static type Circle, which selects the matching visit overload. That is
    // why the body is repeated in Square and not inherited.
    void accept(ShapeVisitor& visitor) const override { visitor.visit(*this); }
    int radius = 2;
};

class Square final : public Shape
{
public:
    void accept(ShapeVisitor& visitor) const override { visitor.visit(*this); }
};

// Visits nothing: what a hierarchy whose accept forgets its visit does.
class Blank final : public Shape
{
public:
    void accept(ShapeVisitor&) const override {}
};

using ShapeTypes = Vorn::TypeList<Circle const, Square const, Blank const>;

// Gives circles their own handler and leaves other shapes to the catch-all, which ignores its
// argument.
std::string name(Shape const& shape)
{
    return Vorn::visitWith<ShapeVisitor, ShapeTypes, std::string>(
        shape, [](Circle const& circle) { return "circle " + std::to_string(circle.radius); },
        Vorn::eatParams([] { return std::string("other"); }));
}
} // namespace

TEST(Visitor, TheHandlerOfTheExactClassRunsElseTheCatchAll)
{
    EXPECT_EQ(name(Circle()), "circle 2");
    EXPECT_EQ(name(Square()), "other");

    int squares = 0;
    Square const square;
    // The catch-all would also accept a Square, so the count of 1 shows that the specific handler
    // won.
    Vorn::visitWith<ShapeVisitor, ShapeTypes, void>(
        square, [&](Square const&) { ++squares; }, Vorn::eatParams([] {}));
    EXPECT_EQ(squares, 1);
}

TEST(VisitorDeathTest, AValueVisitThatRanNoHandlerIsFatal)
{
    // Blank never calls visit, so no string is produced to return.
    EXPECT_DEATH(name(Blank()), "Utils/Public/Visitor:194: condition \"result\"");
}
