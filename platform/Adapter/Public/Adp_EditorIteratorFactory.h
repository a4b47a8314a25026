#pragma once

namespace Vorn
{
namespace Adapter
{
// Makes the editor's character iterators over a document. The controller
// only borrows it.
class EditorIteratorFactory
{
};
} // namespace Adapter
} // namespace Vorn
