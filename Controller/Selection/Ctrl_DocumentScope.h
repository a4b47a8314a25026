#pragma once

// Which part of a document a cursor is in: the main text, the header or the
// footer of one header/footer pair, one worksheet, or none a cursor can live
// in. Scopes are small polymorphic values, copied, compared by class and
// UUID, visited by their class, and written as polymorphic smart pointers
// into cereal's JSON archives under the names registered in
// Ctrl_DocumentScope.cpp. A file that writes or reads them includes
// <cereal/archives/json.hpp> (and cereal/types/memory.hpp) itself.

#include "Utils/Public/Clonable/Clonable.h"
#include "Utils/Public/UUID/UUID.h"
#include "Utils/Public/UUID/UUIDSerialization.h"
#include "Utils/Public/Visitor.h"

#include <cereal/types/base_class.hpp>

#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
struct MainTextTag
{
};
struct HeaderTag
{
};
struct FooterTag
{
};
struct WorksheetTag
{
};
struct UndefinedTag
{
};

template <typename Tag>
class SimpleDocumentScope;
template <typename Tag>
class UUIDableDocumentScope;

using MainTextScope = SimpleDocumentScope<MainTextTag>;
using HeaderScope = UUIDableDocumentScope<HeaderTag>;
using FooterScope = UUIDableDocumentScope<FooterTag>;
using WorksheetScope = UUIDableDocumentScope<WorksheetTag>;
using UndefinedScope = SimpleDocumentScope<UndefinedTag>;

using DocumentScopeTypes = TypeList<MainTextScope, HeaderScope, FooterScope, WorksheetScope, UndefinedScope>;
using ConstDocumentScopeTypes =
    TypeList<MainTextScope const, HeaderScope const, FooterScope const, WorksheetScope const, UndefinedScope const>;
using DocumentScopeVisitor = Visitor<DocumentScopeTypes, void>;
using ConstDocumentScopeVisitor = Visitor<ConstDocumentScopeTypes, void>;

class DocumentScope : public Clonable<DocumentScope>
{
public:
    ~DocumentScope() override = default;

    // The shared copy is made with make_shared; both replace what the
    // destination held.
    virtual void cloneTo(std::shared_ptr<DocumentScope>& destination) const = 0;
    virtual void cloneTo(std::unique_ptr<DocumentScope>& destination) const = 0;
    virtual void accept(DocumentScopeVisitor& visitor) = 0;
    virtual void accept(ConstDocumentScopeVisitor& visitor) const = 0;
    // Same concrete class and, for the UUIDable scopes, an equal UUID.
    virtual bool isEqual(DocumentScope const& other) const = 0;

    std::unique_ptr<DocumentScope> clone() const
    {
        std::unique_ptr<DocumentScope> copy;
        cloneTo(copy);
        return copy;
    }
    void clone(std::shared_ptr<DocumentScope>& destination) const final { cloneTo(destination); }
    void clone(std::unique_ptr<DocumentScope>& destination) const final { cloneTo(destination); }

    // The base part holds no fields.
    template <typename Archive>
    void serialize(Archive&)
    {
    }

protected:
    DocumentScope() = default;
    DocumentScope(DocumentScope const&) = default;
    DocumentScope& operator=(DocumentScope const&) = default;
};

namespace DocumentScopeDetails
{
template <typename Derived>
class DocumentScopeImpl : public DocumentScope
{
public:
    void cloneTo(std::shared_ptr<DocumentScope>& destination) const final
    {
        destination = std::make_shared<Derived>(self());
    }
    void cloneTo(std::unique_ptr<DocumentScope>& destination) const final
    {
        destination.reset(new Derived(self()));
    }
    void accept(DocumentScopeVisitor& visitor) final { visitor.visit(static_cast<Derived&>(*this)); }
    void accept(ConstDocumentScopeVisitor& visitor) const final { visitor.visit(self()); }

private:
    Derived const& self() const { return static_cast<Derived const&>(*this); }
};
} // namespace DocumentScopeDetails

template <typename Tag>
class SimpleDocumentScope final : public DocumentScopeDetails::DocumentScopeImpl<SimpleDocumentScope<Tag>>
{
public:
    SimpleDocumentScope() = default;

    bool isEqual(DocumentScope const& other) const override { return typeid(other) == typeid(*this); }

    template <typename Archive>
    void serialize(Archive& archive)
    {
        archive(cereal::base_class<DocumentScope>(this));
    }
};

template <typename Tag>
class UUIDableDocumentScope final : public DocumentScopeDetails::DocumentScopeImpl<UUIDableDocumentScope<Tag>>
{
public:
    UUIDableDocumentScope() = default;
    explicit UUIDableDocumentScope(UUID uuid)
        : _uuid(std::move(uuid))
    {
    }

    UUID const& getUUID() const { return _uuid; }

    bool isEqual(DocumentScope const& other) const override
    {
        return typeid(other) == typeid(*this) && static_cast<UUIDableDocumentScope const&>(other)._uuid == _uuid;
    }

    template <typename Archive>
    void serialize(Archive& archive)
    {
        archive(cereal::base_class<DocumentScope>(this));
        archive(_uuid);
    }

private:
    UUID _uuid;
};

// Constructing one links Ctrl_DocumentScope.cpp, and with it the JSON
// registration of the five scopes, into a program that otherwise would not
// pull it in.
class DocumentScopeDynamicInitEnforcer
{
public:
    DocumentScopeDynamicInitEnforcer();
};
} // namespace Controller
} // namespace Vorn
