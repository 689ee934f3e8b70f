// A snapshot of the environment variables the program consults (QUARTOCFG, PATH, TMPDIR, the
// "%NAME" items of directory lists). Passed by reference so tests can supply their own.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace quarto {

class Environment {
 public:
  Environment() = default;
  explicit Environment(std::map<std::string, std::string, std::less<>> variables)
      : variables_(std::move(variables)) {}

  // The value, or empty when the variable is not set.
  std::string Get(std::string_view name) const {
    auto it = variables_.find(name);
    return it == variables_.end() ? std::string() : it->second;
  }
  void Set(std::string name, std::string value) { variables_[std::move(name)] = std::move(value); }

 private:
  std::map<std::string, std::string, std::less<>> variables_;
};

}  // namespace quarto
