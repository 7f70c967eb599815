// Build tool: compresses files with Brotli and writes a C++ source holding
// them as a table of quorvo::core::EmbeddedFile (name, bytes, decoded size).
//
//   quorvo_embed --output OUT.cpp --function NAME
//                [--manifest FILE]        lines of "name<TAB>source path"
//                [--file NAME=PATH]...    one more file
//                [--servers PROD TEST]    replace lib/servidores.js with the
//                                         build's server addresses
#include <brotli/encode.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Args {
  std::string output;
  std::string function;
  std::vector<std::string> manifests;
  std::vector<std::pair<std::string, std::string>> files;
  std::optional<std::pair<std::string, std::string>> servers;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), {}};
}

Args parse_args(int argc, char** argv) {
  Args a;
  const std::vector<std::string> v(argv + 1, argv + argc);
  for (std::size_t i = 0; i < v.size(); ++i) {
    const auto need = [&](std::size_t n) {
      if (i + n >= v.size())
        throw std::runtime_error(v[i] + " needs " + std::to_string(n) + " value(s)");
    };
    if (v[i] == "--output") {
      need(1);
      a.output = v[++i];
    } else if (v[i] == "--function") {
      need(1);
      a.function = v[++i];
    } else if (v[i] == "--manifest") {
      need(1);
      a.manifests.push_back(v[++i]);
    } else if (v[i] == "--file") {
      need(1);
      const auto& spec = v[++i];
      const auto eq = spec.find('=');
      if (eq == std::string::npos) throw std::runtime_error("--file wants NAME=PATH");
      a.files.emplace_back(spec.substr(0, eq), spec.substr(eq + 1));
    } else if (v[i] == "--servers") {
      need(2);
      a.servers = std::pair{v[i + 1], v[i + 2]};
      i += 2;
    } else {
      throw std::runtime_error("unknown argument " + v[i]);
    }
  }
  if (a.output.empty() || a.function.empty())
    throw std::runtime_error("--output and --function are required");
  return a;
}

void check_server(const std::string& address) {
  const bool http = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
  if (!http) throw std::runtime_error("server address must be http(s): " + address);
}

// The same shape as panel/lib/servidores.js, with the build's addresses.
std::string servers_module(const std::pair<std::string, std::string>& servers) {
  check_server(servers.first);
  check_server(servers.second);
  return "// Base addresses of the cloud service's two environments, set by the build.\n"
         "export const SERVIDORES = {\n"
         "  prod: " +
         nlohmann::json(servers.first).dump() +
         ",\n"
         "  test: " +
         nlohmann::json(servers.second).dump() +
         ",\n"
         "};\n";
}

std::string compress(const std::string& data) {
  std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 16, '\0');
  std::size_t size = out.size();
  if (BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                            data.size(), reinterpret_cast<const uint8_t*>(data.data()), &size,
                            reinterpret_cast<uint8_t*>(out.data())) == BROTLI_FALSE) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

// A C++ string literal for a file name: anything unusual as an octal escape.
std::string cpp_literal(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                       c == '.' || c == '/' || c == '-' || c == '_' || c == '@';
    if (plain) {
      out.push_back(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", u);
      out += buf;
    }
  }
  return out + "\"";
}

std::map<std::string, std::string> collect(const Args& a) {
  std::map<std::string, std::string> sources;  // name -> path, sorted by name
  const auto add = [&](const std::string& name, const std::string& path) {
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) {
      throw std::runtime_error("bad name in set: " + name);
    }
    if (!sources.emplace(name, path).second) throw std::runtime_error("duplicate name " + name);
  };
  for (const auto& manifest : a.manifests) {
    std::istringstream lines(read_file(manifest));
    std::string line;
    while (std::getline(lines, line)) {
      if (line.empty()) continue;
      const auto tab = line.find('\t');
      if (tab == std::string::npos) throw std::runtime_error("bad manifest line: " + line);
      add(line.substr(0, tab), line.substr(tab + 1));
    }
  }
  for (const auto& [name, path] : a.files) add(name, path);
  return sources;
}

void write_source(const Args& a) {
  const auto sources = collect(a);
  if (a.servers && sources.find("lib/servidores.js") == sources.end()) {
    throw std::runtime_error("--servers given but the set has no lib/servidores.js");
  }
  std::ostringstream out;
  out << "// Generated by quorvo_embed. Do not edit.\n#include \"core/embedded.hpp\"\n\n"
      << "namespace quorvo::generated {\nnamespace {\n\n";
  std::ostringstream table;
  std::size_t index = 0;
  for (const auto& [name, path] : sources) {
    const auto content =
        (a.servers && name == "lib/servidores.js") ? servers_module(*a.servers) : read_file(path);
    const auto packed = compress(content);
    out << "// " << name << "\nconst unsigned char k" << index << "[] = {";
    for (std::size_t i = 0; i < packed.size(); ++i) {
      out << (i % 24 == 0 ? "\n" : "")
          << static_cast<unsigned>(static_cast<unsigned char>(packed[i])) << ',';
    }
    out << "\n};\n";
    table << "    {" << cpp_literal(name) << ", k" << index << ", sizeof k" << index << ", "
          << content.size() << "u},\n";
    ++index;
  }
  out << "\nconst quorvo::core::EmbeddedFile kFiles[] = {\n"
      << table.str() << "};\n\n}  // namespace\n\n"
      << "std::span<const quorvo::core::EmbeddedFile> " << a.function << "() { return kFiles; }\n\n"
      << "}  // namespace quorvo::generated\n";
  const auto temp = a.output + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file << out.str();
    if (!file.flush()) throw std::runtime_error("cannot write " + temp);
  }
  if (std::rename(temp.c_str(), a.output.c_str()) != 0)
    throw std::runtime_error("cannot write " + a.output);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    write_source(parse_args(argc, argv));
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "quorvo_embed: " << e.what() << '\n';
    return 1;
  }
}
