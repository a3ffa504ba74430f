// Kind registry.
#include "runtime/kind.h"

#include <deque>
#include <mutex>

namespace rt {
namespace {

// Builds and registers kinds, each holding its whole ancestor chain so that a kind query is a scan
// of pointers. The function-local statics exist from first use, so kinds can register during
// static initialization.
std::deque<Kind*>& registry() {
    static std::deque<Kind*> kinds;
    return kinds;
}
std::mutex& registry_mutex() {
    static std::mutex m;
    return m;
}

}  // namespace

Kind::Kind(std::string name, const Kind* parent, int id) : name_(std::move(name)), parent_(parent), id_(id) {
    lineage_.push_back(this);
    for (const Kind* k = parent; k; k = k->parent_) lineage_.push_back(k);
}

const Kind& Kind::make(const char* name, const Kind* parent) {
    std::lock_guard lock(registry_mutex());
    auto& reg = registry();
    // The id is the registry size before the push, so ids run 0, 1, 2 in registration order, all
    // below count().
    auto* k = new Kind(name, parent, static_cast<int>(reg.size()));  // lives for the program
    reg.push_back(k);
    return *k;
}

const Kind& Kind::root() {
    static const Kind& k = make("Instance", nullptr);
    return k;
}

bool Kind::is_a(const Kind& other) const {
    for (const Kind* k : lineage_)
        if (k == &other) return true;
    return false;
}

int Kind::count() {
    std::lock_guard lock(registry_mutex());
    return static_cast<int>(registry().size());
}

}  // namespace rt
