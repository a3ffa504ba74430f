// Asynchronous results of the platform services, delivered as events of the frame loop.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace rt {

enum class AsyncKind {
    Http,      // "id", "status" (0 completed, anything else failed), "result"
    Dialog,    // "type" = "GetStringAndroidFinished", "id", "String" (absent on cancel), "cancelled"
    Advert,    // "type" = the advert event, "request" = the request it answers, ...
    Push,      // "type" = the push event, "status", ...
    WebView,   // "type" = "WebView", "event" = "onButtonPressed" | "onCloseWindow"
    System,    // anything else a service reports (store review closed, ...)
};

// A map of named fields, as the services report them. Numbers are kept as text and read with num().
struct AsyncEvent {
    AsyncKind kind = AsyncKind::System;
    std::map<std::string, std::string, std::less<>> fields;

    bool has(std::string_view key) const { return fields.find(key) != fields.end(); }
    const std::string& str(std::string_view key) const;
    double num(std::string_view key, double fallback = 0) const;
    AsyncEvent& set(std::string key, std::string value) {
        fields[std::move(key)] = std::move(value);
        return *this;
    }
    AsyncEvent& set(std::string key, int64_t value) { return set(std::move(key), std::to_string(value)); }
};

// The event's fields as one JSON object of strings, keys in order ({"event":"onCloseWindow",...}),
// with quotes, backslashes and control characters escaped: for the debug log.
std::string to_json(const AsyncEvent& e);

}  // namespace rt
