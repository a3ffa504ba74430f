// The catalogue report tool runs, prints each section and finds every figure on target.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "chunks/cifras.h"

namespace {

// Runs the report tool as a separate process and checks its exit status and printed headings, then
// goes through the figures of comparar() inside the test process.
TEST(InformeCatalogo, ToolPrintsEverySectionAndExitsCleanly) {
    std::string salida;
    FILE* p = popen(CHUNKS_INFORME, "r");
    ASSERT_NE(p, nullptr);
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) salida.append(buf.data(), n);
    // The output has been read to its end by now, so the tool is not cut off while writing.
    int estado = pclose(p);
    // The exit code means something only after a normal exit.
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0) << salida;
    for (const char* s : {"== catalogue ==", "== placements per kind ==", "== chunks holding the kind ==",
                          "== chunks by size ==", "== single designs ==", "== variant runs ==",
                          "== cannon stacks ==", "== late set ==", "figures off target"}) {
        EXPECT_NE(salida.find(s), std::string::npos) << s;
    }
}

TEST(InformeCatalogo, EveryFigureIsOnTargetOrKeptOffByARule) {
    for (const auto& f : chunks::informe::comparar()) {
        SCOPED_TRACE(f.seccion + ": " + f.nombre);
        // A figure outside its tolerance passes only when it carries a note.
        EXPECT_TRUE(f.dentro() || !f.nota.empty())
            << f.valor << " against " << f.objetivo << " +- " << f.tolerancia;
    }
}

}  // namespace
