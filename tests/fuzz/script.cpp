// The headless runner's input scripts: any text either parses into actions in frame order from frame
// 1, or is refused with its line; what parses plays into the touch model and its gestures.
#include "runtime/script.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runtime/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    rt::InputScript script;
    if (auto error = script.parse(text)) {
        if (error->rfind("line ", 0) != 0 || !script.actions().empty()) std::abort();
        return 0;
    }
    const auto& actions = script.actions();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (actions[i].frame < 1) std::abort();
        if (i > 0 && actions[i].frame < actions[i - 1].frame) std::abort();
    }

    // Plays the frames that carry actions (a script may name frames far apart), with a dialog that
    // takes every other answer.
    rt::Input input;
    const rt::View view;
    std::size_t answers = 0, asked = 0;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (i + 1 < actions.size() && actions[i + 1].frame == actions[i].frame) continue;
        script.feed(actions[i].frame, input,
                    [&](const std::string&) { return ++asked % 2 == 0 && ++answers; });
        input.begin_frame(view, 60);
    }
    script.feed(UINT64_MAX, input, [](const std::string&) { return true; });
    if (!script.finished()) std::abort();
    return 0;
}
