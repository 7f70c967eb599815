/*
 * Serves documents by request path from one of two sources: a table of Brotli-compressed files in
 * memory, or a folder. `fetch` checks the path and adds the content type, while each source only
 * supplies the bytes for a name that has already passed. Nothing is cached, so each fetch decodes
 * or reads again.
 */
#include "core/document_source.hpp"

#include <brotli/decode.h>

#include <fstream>
#include <iterator>
#include <system_error>

#include "core/content_type.hpp"
#include "core/document_path.hpp"

namespace quorvo::core {

Result<Document> DocumentSource::fetch(std::string_view path) const {
  const auto name = document_name_from_path(path);
  // A malformed path gets the same error text as a missing document.
  if (!name) return failure("not found");
  auto bytes = read_impl(*name);
  if (!bytes) return bytes.error();
  // The type comes from the name, not the bytes. Its view points at a string literal, so it may
  // outlive `name`.
  return Document{std::move(bytes).value(), content_type_for(*name)};
}

Result<std::string> decode_embedded(const EmbeddedFile& file) {
  std::string out(file.decoded_size, '\0');
  std::size_t out_size = out.size();
  // `out_size` goes in as the buffer's capacity and comes back as the bytes written. A stream
  // longer than the recorded size fails in the decoder; a shorter one shows only in `out_size`,
  // hence both checks.
  const auto status = BrotliDecoderDecompress(file.size, file.data, &out_size,
                                              reinterpret_cast<std::uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || out_size != file.decoded_size) {
    return failure("corrupt carried file: " + std::string(file.name));
  }
  return out;
}

// The result points into the caller's table and is valid only as long as that table; null means no
// such name.
const EmbeddedFile* find_embedded(std::span<const EmbeddedFile> files, std::string_view name) {
  for (const auto& file : files) {
    if (file.name == name) return &file;
  }
  return nullptr;
}

namespace {

class EmbeddedSource final : public DocumentSource {
 public:
  explicit EmbeddedSource(std::span<const EmbeddedFile> files) : files_(files) {}

 protected:
  Result<std::string> read_impl(const std::string& name) const override {
    const auto* file = find_embedded(files_, name);
    if (file == nullptr) return failure("not found");
    return decode_embedded(*file);
  }

 private:
  // A view, not a copy: the table must outlive the source.
  std::span<const EmbeddedFile> files_;
};

class DirectorySource final : public DocumentSource {
 public:
  explicit DirectorySource(std::filesystem::path root) : root_(std::move(root)) {}

 protected:
  // The name has passed the name rules, so it has no "..", no absolute part
  // and no backslash; symbolic links inside the development folder are
  // followed on purpose.
  Result<std::string> read_impl(const std::string& name) const override {
    const auto path = root_ / std::filesystem::path(name);
    std::error_code ec;
    // Folders are refused here, and the error code overload makes a failed lookup "not found"
    // instead of an exception.
    if (!std::filesystem::is_regular_file(path, ec)) return failure("not found");
    std::ifstream in(path, std::ios::binary);
    if (!in) return failure("not found");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path root_;
};

}  // namespace

std::unique_ptr<DocumentSource> make_embedded_source(std::span<const EmbeddedFile> files) {
  return std::make_unique<EmbeddedSource>(files);
}

std::unique_ptr<DocumentSource> make_directory_source(std::filesystem::path root) {
  return std::make_unique<DirectorySource>(std::move(root));
}

}  // namespace quorvo::core
