#pragma once

#include <string_view>

namespace platform {

// The file name of a path: what follows its last slash.
inline std::string_view baseName(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace platform
