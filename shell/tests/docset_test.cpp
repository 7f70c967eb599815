// The document set carried in the program: every file of the manifest comes
// back byte for byte with its content type; names outside the set and
// escaping paths get nothing, from the carried set and from a folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/document_source.hpp"
#include "core/embedded.hpp"

namespace quorvo::core {
namespace {

// Binary mode keeps line endings untouched for the byte comparison. A file that cannot be opened
// reads as an empty string.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each manifest line holds a name, a tab and the path of the source file. The split is at the
// first tab, and lines without one are skipped.
std::vector<std::pair<std::string, std::string>> manifest() {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream lines(read_file(QUORVO_DOCSET_MANIFEST));
  std::string line;
  while (std::getline(lines, line)) {
    const auto tab = line.find('\t');
    if (tab != std::string::npos) out.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  return out;
}

TEST(CarriedSet, EveryFileRoundTripsWithItsContentType) {
  const auto files = manifest();
  // An unread or nearly empty manifest would let the loop below pass without checking anything.
  ASSERT_GT(files.size(), 10u);
  // The loop only walks the manifest, so comparing the counts is what catches a carried file that
  // the manifest does not name.
  EXPECT_EQ(generated::document_set().size(), files.size());
  const auto source = make_embedded_source(generated::document_set());
  for (const auto& [name, path] : files) {
    const auto doc = source->fetch("/" + name);
    ASSERT_TRUE(doc.ok()) << name;
    // This is the generic type for unknown content, so getting it means a file's extension has no
    // type of its own.
    EXPECT_NE(doc.value().content_type, "application/octet-stream") << name;
    if (name == "lib/servidores.js") continue;  // replaced by the build, below
    EXPECT_EQ(doc.value().bytes, read_file(path)) << name;
  }
  const auto index = std::find_if(files.begin(), files.end(),
                                  [](const auto& f) { return f.first == "index.html"; });
  ASSERT_NE(index, files.end());
  // The root path must give the same bytes as index.html.
  EXPECT_EQ(source->fetch("/").value().bytes, read_file(index->second));
}

TEST(CarriedSet, ServersModuleCarriesTheBuildsAddresses) {
  const auto source = make_embedded_source(generated::document_set());
  const auto doc = source->fetch("/lib/servidores.js");
  ASSERT_TRUE(doc.ok());
  const auto& text = doc.value().bytes;
  EXPECT_NE(text.find("export const SERVIDORES = {"), std::string::npos) << text;
  // The quotes are part of the search, so a longer address that merely contains the configured one
  // does not match.
  EXPECT_NE(text.find(std::string("prod: \"") + QUORVO_API_PROD + "\""), std::string::npos) << text;
  EXPECT_NE(text.find(std::string("test: \"") + QUORVO_API_TEST + "\""), std::string::npos) << text;
  EXPECT_EQ(doc.value().content_type, "text/javascript");
}

TEST(CarriedSet, ShellScriptsAreCarriedButNotServed) {
  EXPECT_NE(find_embedded(generated::shell_resources(), "bridge.js"), nullptr);
  EXPECT_NE(find_embedded(generated::shell_resources(), "link-opener.js"), nullptr);
  // The source is built from the document set alone, so scripts held in the shell resources stay
  // out of reach of a page's request.
  const auto source = make_embedded_source(generated::document_set());
  EXPECT_FALSE(source->fetch("/bridge.js").ok());
}

TEST(CarriedSet, CorruptStreamIsAnError) {
  const unsigned char junk[] = {0xff, 0x00, 0x13, 0x37};
  // Four bytes that claim to decode to 10.
  EXPECT_FALSE(decode_embedded({"x", junk, sizeof junk, 10}).ok());
  const auto* real = find_embedded(generated::document_set(), "index.html");
  ASSERT_NE(real, nullptr);
  // The stream here is good but the stated size is one byte too large, so decoding must check the
  // length as well as the data.
  EXPECT_FALSE(decode_embedded({"x", real->data, real->size, real->decoded_size + 1}).ok());
}

// Requests that must find nothing, whatever the source.
const std::vector<std::string> kOutside{
    "/no-such-file.html",
    "/../secret.txt",
    "/%2e%2e/secret.txt",
    "/%2E%2E/secret.txt",
    "/lib/../../secret.txt",
    "/..%2fsecret.txt",
    "/..%5csecret.txt",
    "/..\\secret.txt",
    "//secret.txt",
    "/etc/passwd",
    "/lib",
    "/lib/",
    "",
    "index.html",
    "/./index.html",
    "/%69ndex.html/",
};

TEST(CarriedSet, NamesOutsideTheSetAreNotFound) {
  const auto source = make_embedded_source(generated::document_set());
  for (const auto& path : kOutside) EXPECT_FALSE(source->fetch(path).ok()) << path;
  EXPECT_TRUE(source->fetch("/%69ndex.html").ok());  // a harmless escape is decoded
}

// Runs the same outside requests against a real folder, where a path that slips through would find
// a file.
TEST(DirectorySet, ServesTheFolderAndNothingOutsideIt) {
  const auto base =
      std::filesystem::temp_directory_path() / ("quorvo-docdir-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left.
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base / "docs" / "lib");
  // Placed beside the served folder, so "/../secret.txt" names a file that exists. Its refusal
  // then shows that escaping is blocked, not just that nothing was there.
  std::ofstream(base / "secret.txt") << "secret";
  std::ofstream(base / "docs" / "index.html") << "<p>ok</p>";
  std::ofstream(base / "docs" / "lib" / "x.js") << "export {};";
  const auto source = make_directory_source(base / "docs");
  EXPECT_EQ(source->fetch("/index.html").value().bytes, "<p>ok</p>");
  EXPECT_EQ(source->fetch("/").value().content_type, "text/html");
  EXPECT_EQ(source->fetch("/lib/x.js").value().content_type, "text/javascript");
  // Here "/lib" is an existing folder and "/./index.html" leads to an existing file, yet both must
  // be refused.
  for (const auto& path : kOutside) EXPECT_FALSE(source->fetch(path).ok()) << path;
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace quorvo::core
