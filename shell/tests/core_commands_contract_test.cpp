// The shell's command parser against the bridge's declaration file, which the
// document reads too: every declared command is accepted with its arguments,
// a missing or mistyped argument is refused, and no other command exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "core/commands.hpp"

namespace quorvo::core {
namespace {

using nlohmann::json;

// Neither failure throws: a file that cannot be opened gives null, and malformed JSON gives a
// discarded value because exceptions are turned off in parse. Neither is an object, so SetUp
// reports both with the path.
json load_contract() {
  std::ifstream in(QUORVO_BRIDGE_CONTRACT);
  if (!in) return nullptr;
  return json::parse(in, nullptr, false);
}

// One value of a declared type.
json sample_of(const std::string& type) {
  if (type == "texto") return "a";
  if (type == "numero") return 1.5;
  if (type == "nulo") return nullptr;
  if (type == "objeto") return json::object();
  if (type == "lista") return json::array();
  if (type == "texto-json") return "{}";
  if (type == "booleano") return true;
  if (type == "endereco-web") return "https://a.example/v";
  // A type the file starts using without a sample here fails the test instead of passing as null.
  ADD_FAILURE() << "undeclared argument type " << type;
  return nullptr;
}

// The counterpart of sample_of, but a value can be of several types at once: "{}" is both texto
// and texto-json.
bool is_of(const json& value, const std::string& type) {
  if (type == "texto") return value.is_string();
  if (type == "numero") return value.is_number();
  if (type == "nulo") return value.is_null();
  if (type == "objeto") return value.is_object();
  if (type == "lista") return value.is_array();
  if (type == "booleano") return value.is_boolean();
  if (type == "endereco-web") {
    return value.is_string() && (value.get<std::string>().starts_with("http:") ||
                                 value.get<std::string>().starts_with("https:"));
  }
  if (type == "texto-json") {
    // Text that does not parse gives a discarded value, for which is_object is false, so "a" is
    // refused without an exception.
    return value.is_string() && json::parse(value.get<std::string>(), nullptr, false).is_object();
  }
  return false;
}

// Values of every JSON kind, some of them of no declared type at all.
const std::vector<json>& any_values() {
  // The app: address is a string but no endereco-web, which shows that such an argument is checked
  // by its scheme and not just as text.
  static const std::vector<json> kValues{
      "a", "{}",    "https://a.example/v", "app://panel/index.html",
      1.5, nullptr, json::object(),        json::array(),
      true};
  return kValues;
}

bool accepts(const json& request) { return parse_command(request).ok(); }

class BridgeContract : public ::testing::Test {
 protected:
  void SetUp() override {
    contract_ = load_contract();
    ASSERT_TRUE(contract_.is_object()) << "cannot read " << QUORVO_BRIDGE_CONTRACT;
    // A failed assertion here keeps the test body from running. The tests rely on that, since
    // commands() indexes a const json, where the key must exist.
    ASSERT_TRUE(contract_.contains("comandos") && contract_["comandos"].is_object());
    ASSERT_FALSE(contract_["comandos"].empty());
  }
  const json& commands() const { return contract_["comandos"]; }
  const json& types() const { return contract_["tipos"]; }

  // Every argument with its first declared type; optional ones only when asked.
  static json args_for(const json& declared, bool with_optional) {
    json args = json::object();
    for (const auto& [name, arg] : declared["args"].items()) {
      // An argument that does not mention "opcional" counts as required.
      if (with_optional || !arg.value("opcional", false)) {
        args[name] = sample_of(arg["tipos"][0].get<std::string>());
      }
    }
    return args;
  }

 private:
  json contract_;
};

TEST_F(BridgeContract, EachDeclarationIsWellFormed) {
  const std::set<std::string> vias{"pedido", "aviso"};
  for (const auto& [name, declared] : commands().items()) {
    EXPECT_TRUE(vias.contains(declared.value("via", ""))) << name;
    ASSERT_TRUE(declared.contains("args") && declared["args"].is_object()) << name;
    for (const auto& [arg_name, arg] : declared["args"].items()) {
      ASSERT_TRUE(arg.contains("tipos") && arg["tipos"].is_array() && !arg["tipos"].empty())
          << name << ' ' << arg_name;
      for (const auto& type : arg["tipos"]) {
        EXPECT_TRUE(types().contains(type.get<std::string>())) << name << ' ' << type;
      }
    }
  }
}

TEST_F(BridgeContract, TheParserKnowsExactlyTheDeclaredCommands) {
  std::set<std::size_t> kinds;
  for (const auto& [name, declared] : commands().items()) {
    for (const bool with_optional : {false, true}) {
      const json request{{"cmd", name}, {"args", args_for(declared, with_optional)}};
      const auto parsed = parse_command(request);
      ASSERT_TRUE(parsed.ok()) << request.dump() << ": " << parsed.error().message;
      // The index tells which alternative of Command was built. Both passes of one command should
      // land on the same index, and two declared names sharing an alternative would leave the set
      // smaller than the file's list.
      kinds.insert(parsed.value().index());
    }
    // For a name such as "a.b" these are "a.bx", "a.", the name inside quotes and the name after a
    // space. A name without a dot gives an empty string for the second, as npos + 1 wraps to 0.
    // The arguments are complete, so the name is what gets refused.
    for (const auto& undeclared : {name + "x", name.substr(0, name.find('.') + 1),
                                   json(name).dump(), std::string(" ") + name}) {
      EXPECT_FALSE(accepts({{"cmd", undeclared}, {"args", args_for(declared, true)}}))
          << undeclared;
    }
  }
  // One command of the shell per declaration: a command the shell has and the
  // file does not declare leaves one of the shell's kinds unreached.
  EXPECT_EQ(kinds.size(), commands().size());
  // With three declared commands and four alternatives in Command, the check above passes with 3
  // and this one fails.
  EXPECT_EQ(kinds.size(), std::variant_size_v<Command>);
  EXPECT_FALSE(accepts({{"cmd", "sistema.executar"}}));
}

TEST_F(BridgeContract, EachArgumentIsCheckedAsDeclared) {
  for (const auto& [name, declared] : commands().items()) {
    for (const auto& [arg_name, arg] : declared["args"].items()) {
      // The other arguments keep good values throughout, so each result below depends on arg_name
      // alone.
      json args = args_for(declared, true);
      for (const auto& type : arg["tipos"]) {
        args[arg_name] = sample_of(type.get<std::string>());
        EXPECT_TRUE(accepts({{"cmd", name}, {"args", args}})) << name << ' ' << args.dump();
      }
      for (const auto& value : any_values()) {
        const bool declared_type = std::any_of(arg["tipos"].begin(), arg["tipos"].end(),
                                               [&](const json& t) { return is_of(value, t); });
        // For an argument declared as texto, the four strings are skipped, and 1.5, null, the
        // object, the list and true must be refused.
        if (declared_type) continue;
        args[arg_name] = value;
        EXPECT_FALSE(accepts({{"cmd", name}, {"args", args}})) << name << ' ' << args.dump();
      }
      // Checked in both directions: leaving out a required argument must be refused, and leaving
      // out an optional one must be accepted.
      args.erase(arg_name);
      EXPECT_EQ(accepts({{"cmd", name}, {"args", args}}), arg.value("opcional", false))
          << name << " without " << arg_name;
    }
  }
}

// The shell's table of arguments names exactly what the file declares: an
// argument added on one side only fails here.
TEST_F(BridgeContract, TheParserDeclaresTheSameArguments) {
  std::map<std::string, std::set<std::string>, std::less<>> from_file;
  for (const auto& [name, declared] : commands().items()) {
    // Indexing creates the entry even when the command has no arguments, so such commands are
    // compared by name too.
    auto& names = from_file[name];
    for (const auto& [arg_name, arg] : declared["args"].items()) names.insert(arg_name);
  }
  EXPECT_EQ(declared_arguments(), from_file);
}

TEST_F(BridgeContract, AnUndeclaredArgumentIsRefused) {
  for (const auto& [name, declared] : commands().items()) {
    json args = args_for(declared, true);
    // Everything declared is present and well typed, so the extra name is the one reason left for
    // a refusal, and the exact message confirms it.
    args["naoDeclarado"] = true;
    const auto parsed = parse_command({{"cmd", name}, {"args", args}});
    ASSERT_FALSE(parsed.ok()) << name;
    EXPECT_EQ(parsed.error().message, "argumento não declarado: naoDeclarado") << name;
  }
}

}  // namespace
}  // namespace quorvo::core
