// Files carried inside the program, Brotli-compressed at build time by
// quorvo_embed (shell/tools/embed_files.cpp), which generates the tables.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace quorvo::core {

struct EmbeddedFile {
  std::string_view name;
  const unsigned char* data;  // Brotli stream
  std::size_t size;           // bytes of the Brotli stream
  std::size_t decoded_size;   // bytes once decoded
};

}  // namespace quorvo::core

namespace quorvo::generated {

// The panel document set, served under app://panel/.
std::span<const quorvo::core::EmbeddedFile> document_set();

// The shell's own files: the scripts injected into the document (bridge.js,
// link-opener.js, api-override.js) and the window icon (icon.png).
std::span<const quorvo::core::EmbeddedFile> shell_resources();

}  // namespace quorvo::generated
