// Command-line options and the document address they produce.
#include <gtest/gtest.h>

#include "core/options.hpp"

namespace quorvo::core {
namespace {

// Passes argument lists to parse_options through one helper, so each test can write them as a
// braced list, then checks the options read and the address document_address builds from them.
Result<Options> parse(const std::vector<std::string_view>& args) { return parse_options(args); }

TEST(Options, NoneMeansThePlainKiosk) {
  const auto o = parse({});
  ASSERT_TRUE(o.ok());
  EXPECT_FALSE(o.value().windowed);
  EXPECT_FALSE(o.value().data_dir || o.value().api_base || o.value().document_dir);
  EXPECT_EQ(document_address(o.value()), "app://panel/index.html");
}

TEST(Options, EveryOptionInBothForms) {
  // Both forms are mixed in one list: a value in the next argument, and a value after an equals
  // sign.
  const auto o =
      parse({"--data-dir", "/d", "--api-base=http://127.0.0.1:8080", "--windowed", "--cliente",
             "sao-jose", "--painel=recepção 1", "--env", "test", "--document-dir", "/docs"});
  ASSERT_TRUE(o.ok()) << o.error().message;
  const auto& v = o.value();
  EXPECT_EQ(v.data_dir, std::filesystem::path("/d"));
  EXPECT_EQ(v.api_base, "http://127.0.0.1:8080");
  EXPECT_TRUE(v.windowed);
  EXPECT_EQ(v.document_dir, std::filesystem::path("/docs"));
  // Values are percent-encoded as UTF-8 bytes: ç becomes %C3%A7, ã becomes %C3%A3, and a space
  // becomes %20, not a plus sign.
  EXPECT_EQ(document_address(v),
            "app://panel/index.html?cliente=sao-jose&painel=recep%C3%A7%C3%A3o%201&env=test");
  EXPECT_TRUE(parse({"--help"}).value().help);
  EXPECT_TRUE(parse({"--version"}).value().version);
}

TEST(Options, QueryValuesCannotAddParameters) {
  const auto o = parse({"--cliente", "a&painel=x#y"});
  ASSERT_TRUE(o.ok());
  // Left as it is, the & would start a second painel parameter and the # would cut the query
  // short.
  EXPECT_EQ(document_address(o.value()), "app://panel/index.html?cliente=a%26painel%3Dx%23y");
}

TEST(Options, RefusesBadArguments) {
  // A value that is missing, one that is empty and one given to a plain switch are each refused.
  const std::vector<std::vector<std::string_view>> bad{
      {"--nope"},
      {"stray"},
      {"-h"},
      {"--data-dir"},
      {"--data-dir="},
      {"--env", "staging"},
      {"--api-base", "ftp://x"},
      {"--api-base", "javascript:alert(1)"},
      {"--api-base", "https://a b"},
      {"--windowed=yes"},
      {"--cliente", ""},
  };
  for (const auto& args : bad) {
    const auto o = parse(args);
    EXPECT_FALSE(o.ok()) << args.front();
    if (!o.ok()) {
      EXPECT_FALSE(o.error().message.empty());
    }
  }
}

}  // namespace
}  // namespace quorvo::core
