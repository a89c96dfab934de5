#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orlo::json {

struct Value;
using Object = std::map<std::string, Value, std::less<>>;
using Array = std::vector<Value>;

struct Null {};

// A parsed JSON value. Numbers are kept as double: the bridge never needs exact numbers.
struct Value {
  std::variant<Null, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>>
      data;

  const std::string* as_string() const { return std::get_if<std::string>(&data); }
  const Object* as_object() const {
    const auto* p = std::get_if<std::shared_ptr<Object>>(&data);
    return p ? p->get() : nullptr;
  }
};

// Strict RFC 8259 parsing of UTF-8 text: one value, nothing but whitespace around it, no
// duplicate keys, well-formed UTF-8 and surrogate pairs, nesting at most kMaxDepth deep.
inline constexpr int kMaxDepth = 64;
std::optional<Value> parse(std::string_view text);

// A JSON string literal (quotes included). Control characters, quotes, backslashes and the
// line/paragraph separators are escaped; invalid UTF-8 bytes become U+FFFD.
std::string quote(std::string_view text);

}  // namespace orlo::json
