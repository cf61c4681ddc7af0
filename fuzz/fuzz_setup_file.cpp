// The setup-file reader, then ApplyLayoutCode and CollectLayoutCode, on any
// bytes. Each step may stop on a text that is not a number, as in the program;
// nothing else may go wrong. Then the setup is saved and loaded again into a
// fresh page setup: the nine lines are the same, and the option letters, the
// ticks and the spin box come back as they were.
#include "FuzzSupport.h"
#include "core/setup/PageSetup.h"
#include "system/Errors.h"

#include <string>

namespace {

using namespace quillon;
using fuzzsupport::Check;

template <typename Step> void Run(Step step) {
    try {
        step();
    } catch (const NotAnIntegerError &) {
        // "'%s' is not a valid integer value": the step stops there.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const std::string path = fuzzsupport::PutFile("s.THS", bytes);

    PageSetup setup;
    Run([&] { setup.LoadSetup(path); });
    Check(setup.LayoutCode().size() >= 10, "LayoutCode shorter than ten letters after a load");
    Run([&] { setup.ApplyLayoutCode(); });
    const std::string code = setup.LayoutCode();
    Run([&] { setup.CollectLayoutCode(); });
    Check(setup.LayoutCode().size() == code.size(), "CollectLayoutCode changed the length");
    for (std::size_t i = 10; i < code.size(); ++i)
        Check(setup.LayoutCode()[i] == code[i], "CollectLayoutCode wrote past letter 10");
    Check(setup.RemarkColumn() >= 0 && setup.RemarkColumn() <= 100, "the spin box left 0 to 100");

    const std::string savedPath = fuzzsupport::ScratchFolder() + "/saved.THS";
    setup.SaveSetup(savedPath);
    const auto lines = setup.SetupLines();
    Check(lines.size() == 9, "a setup is not nine lines");

    PageSetup again;
    Run([&] { again.LoadSetup(savedPath); });
    Check(again.SetupLines() == lines, "a setup saved and loaded again has other lines");
    Check(again.LayoutCode() == setup.LayoutCode(), "the option letters changed on the way");
    return 0;
}
