// Choosing the engine from the database address.
#include "storage.h"

namespace server {

std::unique_ptr<Storage> open_storage(const std::string& url, size_t connections) {
    if (url.rfind("sqlite:", 0) == 0) {
        std::string path = url.substr(7);
        if (path.empty()) throw StorageError("sqlite: needs a file path, as in sqlite:data/runner.db");
        return open_sqlite(path);
    }
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        return open_postgres(url, connections);
    }
    throw StorageError("unknown database address (use sqlite:PATH or postgresql://...)");
}

std::string describe_database(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return url;
    std::string out = url;
    // Query parameters may carry a password too; the ready line does not need them.
    size_t query = out.find('?');
    if (query != std::string::npos) out.erase(query);
    size_t host_start = scheme + 3;
    size_t at = out.find('@', host_start);
    if (at != std::string::npos) {
        size_t colon = out.find(':', host_start);
        if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
    }
    return out;
}

}  // namespace server
