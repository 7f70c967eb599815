// Where the documents of the app's scheme come from: the set carried in the
// program, or a folder on disk (development). Both apply the same name rules.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/embedded.hpp"
#include "core/result.hpp"

namespace quorvo::core {

struct Document {
  std::string bytes;
  std::string_view content_type;
};

class DocumentSource {
 public:
  virtual ~DocumentSource() = default;

  // `path` is the raw path of the request ("/lib/x.js"). Fails for names
  // outside the set and for paths that break the name rules.
  Result<Document> fetch(std::string_view path) const;

 protected:
  virtual Result<std::string> read_impl(const std::string& name) const = 0;
};

// Decodes one carried file; fails when the stream is corrupt or its decoded
// size differs from the recorded one.
Result<std::string> decode_embedded(const EmbeddedFile& file);

// Looks a name up in a carried table.
const EmbeddedFile* find_embedded(std::span<const EmbeddedFile> files, std::string_view name);

std::unique_ptr<DocumentSource> make_embedded_source(std::span<const EmbeddedFile> files);
std::unique_ptr<DocumentSource> make_directory_source(std::filesystem::path root);

}  // namespace quorvo::core
