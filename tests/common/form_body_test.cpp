// Form bodies: the split at "&" and at each pair's first "=", with base64 values left as they stand.
#include "common/form_body.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Copies the parsed fields into owned strings, keeping their order and duplicates, so that a whole
// body can be compared with a literal list in one EXPECT_EQ.
Pairs pairs_of(std::string_view body) {
    Pairs out;
    for (const auto& f : common::parse_form_body(body))
        out.emplace_back(std::string(f.name), std::string(f.value));
    return out;
}

TEST(FormBody, SplitsAtAmpersandAndFirstEquals) {
    struct Case {
        const char* name;
        const char* body;
        Pairs fields;
    };
    // An & separates two pairs even when one is empty: a=1&&b=2& has three of them and gives four
    // fields, two of them blank. An empty body is the exception and gives none. For x=Zg== the
    // split at the first = leaves Zg== whole as the value.
    const Case cases[] = {
        {"empty body has no fields", "", {}},
        {"login body",
         "password=secret&ID=0&Moneda=150&Version=1.0.10",
         {{"password", "secret"}, {"ID", "0"}, {"Moneda", "150"}, {"Version", "1.0.10"}}},
        {"base64 padding stays in the value",
         "password=p&NombreDeJugador=RGlubyAgICAgICAgICAg&Accesorio1=3&x=Zg==",
         {{"password", "p"},
          {"NombreDeJugador", "RGlubyAgICAgICAgICAg"},
          {"Accesorio1", "3"},
          {"x", "Zg=="}}},
        {"plus and slash are not decoded", "n=+/+/&m=a%2Bb", {{"n", "+/+/"}, {"m", "a%2Bb"}}},
        {"a space stays a space", "n=ab cd", {{"n", "ab cd"}}},
        {"pair without equals is a name with no value", "password&ID=1", {{"password", ""}, {"ID", "1"}}},
        {"empty pairs are kept", "a=1&&b=2&", {{"a", "1"}, {"", ""}, {"b", "2"}, {"", ""}}},
        {"empty name and empty value", "=x&y=", {{"", "x"}, {"y", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pairs_of(c.body), c.fields);
    }
}

TEST(FormBody, FindsTheFirstFieldOfAName) {
    // ID appears twice and the earlier value, 7, must win. A name that is absent gives no value at
    // all rather than an empty string.
    auto fields = common::parse_form_body("ID=7&Tabla=Skins&ID=8");
    EXPECT_EQ(common::form_value(fields, "ID"), "7");
    EXPECT_EQ(common::form_value(fields, "Tabla"), "Skins");
    EXPECT_FALSE(common::form_value(fields, "Moneda").has_value());
}

}  // namespace
