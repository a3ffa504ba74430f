// Asynchronous events: their fields written as JSON for the debug log.
#include "runtime/async.h"

#include <gtest/gtest.h>

namespace {

TEST(AsyncEvent, ComoJson) {
    struct Case {
        const char* name;
        rt::AsyncEvent event;
        const char* json;
    };
    rt::AsyncEvent web;
    web.set("type", "WebView").set("event", "onButtonPressed");
    rt::AsyncEvent raro;
    raro.set("text", "a \"b\" \\ c\n\x01 ñ");
    const Case cases[] = {
        {"no fields", rt::AsyncEvent{}, "{}"},
        {"keys in order", web, R"({"event":"onButtonPressed","type":"WebView"})"},
        {"quotes, backslash and control characters escaped, UTF-8 kept", raro,
         "{\"text\":\"a \\\"b\\\" \\\\ c\\u000a\\u0001 ñ\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::to_json(c.event), c.json);
    }
}

}  // namespace
