// Links the installed controller and checks that the platform libraries exist
// once in the program: the process-wide empty block list of the document model
// has one address whether the consumer asks for it or the controller does, the
// controller carries no copy of the document model of its own, and the
// container log sink the consumer sets is the one the controller's container
// reports to.

#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "DOM/Public/DOM_Block.h"
#include "Hypodermic/Public/Hyp_Log.h"

#include <dlfcn.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
int failures = 0;

void check(bool condition, char const* what)
{
    std::printf("%s: %s\n", condition ? "ok" : "FAILED", what);
    if (!condition)
        ++failures;
}

#ifdef VORN_CONTROLLER_SHARED_FILE
using GetEmptyBlocks = Vorn::DOM::BlockVector const& (*)();

// The controller library's own binding of the function: dlsym on its handle
// searches the library and then its dependencies, so a copy of the document
// model linked into the controller is found before the shared one.
GetEmptyBlocks controllersGetEmptyBlocks()
{
    void* controller = dlopen(VORN_CONTROLLER_SHARED_FILE, RTLD_NOW | RTLD_NOLOAD);
    if (controller == nullptr)
        return nullptr;
    void* symbol = dlsym(controller, "_ZN4Vorn3DOM14getEmptyBlocksEv");
    return reinterpret_cast<GetEmptyBlocks>(symbol);
}
#endif
} // namespace

int main()
{
    std::vector<std::string> logged;
    Hypodermic::setLogSink([&logged](std::string const& message) { logged.push_back(message); });
    auto const container = Vorn::Controller::prepareClientServerContainer(nullptr, 1, nullptr, true);
    Hypodermic::setLogSink(nullptr);
    check(container != nullptr, "the controller builds a container");
    check(!logged.empty() && logged.front() == "Building container",
          "the controller's container reports to the consumer's log sink");

    Vorn::DOM::BlockVector const* const consumerView = &Vorn::DOM::getEmptyBlocks();
#ifdef VORN_CONTROLLER_SHARED_FILE
    GetEmptyBlocks const controllers = controllersGetEmptyBlocks();
    check(controllers != nullptr, "the controller library is loaded and binds the document model");
    if (controllers != nullptr)
    {
        check(&controllers() == consumerView, "one empty block list, seen from the consumer and the controller");
        Dl_info info{};
        check(dladdr(reinterpret_cast<void*>(controllers), &info) != 0 && info.dli_fname != nullptr &&
                  std::string(info.dli_fname).find(VORN_CONTROLLER_SHARED_FILE) == std::string::npos,
              "the document model's code lives in its own library, not in the controller's");
    }
#else
    // A static controller brings the platform archives as its link
    // dependencies: the program links each of them once.
    check(consumerView->empty(), "the empty block list of the one document model");
#endif
    return failures == 0 ? 0 : 1;
}
