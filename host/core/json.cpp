/*
 * Reads strict JSON text into a tree of values and writes strings out as JSON literals. The reader
 * is a recursive-descent parser with a single cursor: a step that succeeds leaves the cursor just
 * past what it read, and one that fails returns nothing, which its callers pass straight up, so
 * there is no recovery and no error position. Reading and quoting share one UTF-8 decoder, but
 * malformed bytes fail a parse while quoting replaces them.
 */
#include "json.hpp"

#include <cstdint>
#include <cstdlib>

namespace orlo::json {

namespace {

// Picks the shortest encoding for the code point: 0xE9 needs two bytes, 0xC0 | 3 and 0x80 | 0x29,
// giving C3 A9. It checks nothing itself, so the caller must pass no surrogate and nothing past
// 0x10FFFF.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when it is malformed
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t utf8_length(std::string_view text, std::size_t i, std::uint32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  std::size_t len;
  // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80 decodes
  // to 0, which is below 0x80.
  std::uint32_t min;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // This comes before the loop so that a sequence cut off by the end of the text is never read
  // past it.
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<Value> document() {
    auto v = value(0);
    if (!v) return std::nullopt;
    skip_ws();
    // Leftover text fails the whole parse. This is also what rejects "01" and "truex", where the
    // value itself ends early and a character remains.
    if (pos_ != text_.size()) return std::nullopt;
    return v;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;

  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }

  void skip_ws() {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
      ++pos_;
    }
  }

  bool literal(std::string_view word) {
    // substr stops at the end of the text, so a shortened word compares unequal instead of reading
    // too far.
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  std::optional<Value> value(int depth) {
    // Bounds the recursion, and with it the stack. The outermost value has depth 0, so 64 nested
    // arrays parse only if the innermost is empty; an element in it would have depth 64.
    if (depth >= kMaxDepth) return std::nullopt;
    skip_ws();
    if (at_end()) return std::nullopt;
    const char c = peek();
    if (c == '{') return object(depth);
    if (c == '[') return array(depth);
    if (c == '"') {
      auto s = string();
      if (!s) return std::nullopt;
      return Value{std::move(*s)};
    }
    if (literal("true")) return Value{true};
    if (literal("false")) return Value{false};
    if (literal("null")) return Value{Null{}};
    // Anything unrecognised ends up here too, and number() refuses it unless it starts with a
    // digit or a minus sign.
    return number();
  }

  std::optional<Value> object(int depth) {
    ++pos_;
    auto obj = std::make_shared<Object>();
    skip_ws();
    if (!at_end() && peek() == '}') {
      ++pos_;
      return Value{obj};
    }
    while (true) {
      skip_ws();
      // A key is required after every comma as well, so {"a":1,} fails here.
      if (at_end() || peek() != '"') return std::nullopt;
      auto key = string();
      if (!key) return std::nullopt;
      skip_ws();
      if (at_end() || peek() != ':') return std::nullopt;
      ++pos_;
      auto v = value(depth + 1);
      if (!v) return std::nullopt;
      // emplace reports false when the key is already present, so {"a":1,"a":2} is refused as a
      // whole.
      if (!obj->emplace(std::move(*key), std::move(*v)).second) return std::nullopt;
      skip_ws();
      if (at_end()) return std::nullopt;
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == '}') {
        ++pos_;
        return Value{obj};
      }
      return std::nullopt;
    }
  }

  std::optional<Value> array(int depth) {
    ++pos_;
    auto arr = std::make_shared<Array>();
    skip_ws();
    if (!at_end() && peek() == ']') {
      ++pos_;
      return Value{arr};
    }
    while (true) {
      // After a comma a value must follow; in "[1,]" this call meets the bracket and fails.
      auto v = value(depth + 1);
      if (!v) return std::nullopt;
      arr->push_back(std::move(*v));
      skip_ws();
      if (at_end()) return std::nullopt;
      if (peek() == ',') {
        ++pos_;
        continue;
      }
      if (peek() == ']') {
        ++pos_;
        return Value{arr};
      }
      return std::nullopt;
    }
  }

  std::optional<std::uint32_t> hex4() {
    if (pos_ + 4 > text_.size()) return std::nullopt;
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9') {
        v |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        v |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        v |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    return v;
  }

  std::optional<std::string> string() {
    // Callers have already seen the opening quote, so it is skipped unchecked.
    ++pos_;
    std::string out;
    while (true) {
      if (at_end()) return std::nullopt;
      const char c = peek();
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        std::uint32_t cp;
        const std::size_t len = utf8_length(text_, pos_, cp);
        if (len == 0) return std::nullopt;
        out.append(text_.substr(pos_, len));
        pos_ += len;
        continue;
      }
      ++pos_;
      if (at_end()) return std::nullopt;
      const char e = text_[pos_++];
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          auto hi = hex4();
          if (!hi) return std::nullopt;
          std::uint32_t cp = *hi;
          // A low surrogate is valid only as the second half of a pair, which is read below.
          if (cp >= 0xDC00 && cp <= 0xDFFF) return std::nullopt;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u") return std::nullopt;
            pos_ += 2;
            auto lo = hex4();
            if (!lo || *lo < 0xDC00 || *lo > 0xDFFF) return std::nullopt;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
          }
          append_utf8(out, cp);
          break;
        }
        default:
          return std::nullopt;
      }
    }
  }

  std::optional<Value> number() {
    const std::size_t start = pos_;
    if (!at_end() && peek() == '-') ++pos_;
    if (at_end()) return std::nullopt;
    if (peek() == '0') {
      ++pos_;
    } else if (peek() >= '1' && peek() <= '9') {
      while (!at_end() && peek() >= '0' && peek() <= '9') ++pos_;
    } else {
      return std::nullopt;
    }
    if (!at_end() && peek() == '.') {
      ++pos_;
      if (at_end() || peek() < '0' || peek() > '9') return std::nullopt;
      while (!at_end() && peek() >= '0' && peek() <= '9') ++pos_;
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      ++pos_;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
      if (at_end() || peek() < '0' || peek() > '9') return std::nullopt;
      while (!at_end() && peek() >= '0' && peek() <= '9') ++pos_;
    }
    // strtod needs a terminated string, which a view does not promise. Checking the grammar first
    // keeps out forms strtod would accept by itself, such as "0x10" or "inf".
    const std::string digits(text_.substr(start, pos_ - start));
    return Value{std::strtod(digits.c_str(), nullptr)};
  }
};

}  // namespace

std::optional<Value> parse(std::string_view text) {
  return Parser(text).document();
}

std::string quote(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint32_t cp;
    const std::size_t len = utf8_length(text, i, cp);
    if (len == 0) {
      out += "\\ufffd";
      // Only one byte is skipped, so decoding resumes at the next byte and valid text after a bad
      // one is kept.
      ++i;
      continue;
    }
    if (cp == '"') {
      out += "\\\"";
    } else if (cp == '\\') {
      out += "\\\\";
    } else if (cp == '\n') {
      out += "\\n";
    } else if (cp == '\r') {
      out += "\\r";
    } else if (cp == '\t') {
      out += "\\t";
    } else if (cp < 0x20 || cp == 0x7F || cp == 0x2028 || cp == 0x2029) {
      out += "\\u";
      // Four digits are enough because every code point escaped here is below 0x10000; the shifts
      // 12, 8, 4 and 0 write 0x7F as 007f.
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(cp >> shift) & 0xF];
    } else {
      out.append(text.substr(i, len));
    }
    i += len;
  }
  out += '"';
  return out;
}

}  // namespace orlo::json
