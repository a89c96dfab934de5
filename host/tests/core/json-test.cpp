/*
 * Checks a strict JSON reader and its counterpart, which writes a string as a quoted literal. The
 * tests cover what parse decodes, what it refuses and where its depth limit lies, then what quote
 * escapes. The last test joins the two by reading back what quote wrote.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/json.hpp"

namespace {

using orlo::json::parse;
using orlo::json::quote;

// White space around the value is accepted. The array is there to be parsed, with its exponent and
// negative zero, though only the strings are compared.
TEST(Json, ParsesObjectsWithStrings) {
  const auto v =
      parse(R"( {"command":"vanta_window","args":{"action":"drag","n":[1,2.5e3,-0,true,null]}} )");
  ASSERT_TRUE(v);
  // as_object gives a pointer, so it is asserted before the lines below dereference it.
  const auto* obj = v->as_object();
  ASSERT_TRUE(obj);
  EXPECT_EQ(*obj->at("command").as_string(), "vanta_window");
  EXPECT_EQ(*obj->at("args").as_object()->at("action").as_string(), "drag");
}

TEST(Json, DecodesEscapesAndSurrogatePairs) {
  const auto v = parse(R"("a\"b\\c\/d\n\u00e9\ud83d\ude00\u0000")");
  ASSERT_TRUE(v);
  // The length is explicit because the text ends in a NUL, which would otherwise end the literal
  // early. The bytes are 8 up to the newline, 2 for U+00E9, 4 for the surrogate pair joined into
  // U+1F600, and 1 NUL.
  EXPECT_EQ(*v->as_string(), std::string("a\"b\\c/d\n\xc3\xa9\xf0\x9f\x98\x80\0", 15));
}

TEST(Json, RefusesMalformedAndHostileText) {
  // These brackets are never closed, so the text is malformed whatever the depth limit is.
  // NestingLimitIsExact measures the limit itself.
  const std::string deep(200, '[');
  // Spelling out the element type lets deep sit beside the literals. Among the refused texts are
  // lone surrogates, a raw tab inside a string, a repeated key, and bytes that are not UTF-8: an
  // overlong form, an encoded surrogate and a code point above U+10FFFF.
  for (const std::string& bad : std::initializer_list<std::string>{"",
                                                                   " ",
                                                                   "{",
                                                                   "}",
                                                                   "{\"a\":1,}",
                                                                   "[1,]",
                                                                   "{\"a\" 1}",
                                                                   "{a:1}",
                                                                   "'x'",
                                                                   "\"\\x41\"",
                                                                   "\"\\ud800\"",
                                                                   "\"\\udc00\"",
                                                                   "\"\\ud800\\u0041\"",
                                                                   "\"tab\there\"",
                                                                   "01",
                                                                   "1.",
                                                                   "-",
                                                                   "1e",
                                                                   "+1",
                                                                   "NaN",
                                                                   "Infinity",
                                                                   "tru",
                                                                   "nul",
                                                                   "\"a\" \"b\"",
                                                                   "{\"a\":1}x",
                                                                   "{\"a\":1,\"a\":2}",
                                                                   "\"\xff\"",
                                                                   "\"\xc0\xaf\"",
                                                                   "\"\xed\xa0\x80\"",
                                                                   "\"\xf4\x90\x80\x80\"",
                                                                   "\"unterminated",
                                                                   deep}) {
    EXPECT_FALSE(parse(bad)) << bad;
  }
}

TEST(Json, NestingLimitIsExact) {
  const std::string ok =
      std::string(orlo::json::kMaxDepth, '[') + std::string(orlo::json::kMaxDepth, ']');
  // One more balanced pair keeps the text well formed, so depth is the only reason left to refuse
  // it.
  const std::string over = "[" + ok + "]";
  EXPECT_TRUE(parse(ok));
  EXPECT_FALSE(parse(over));
}

TEST(Json, QuoteEscapesWhatJavaScriptNeeds) {
  EXPECT_EQ(quote("Orlo Money"), "\"Orlo Money\"");
  EXPECT_EQ(quote("a\"b\\c\n\r\t"), "\"a\\\"b\\\\c\\n\\r\\t\"");
  EXPECT_EQ(quote(std::string("\0\x01\x1f\x7f", 4)), "\"\\u0000\\u0001\\u001f\\u007f\"");
  // JavaScript engines before ES2019 end a line at these two characters even inside a string
  // literal, so they are escaped although JSON allows them raw.
  EXPECT_EQ(quote("\xe2\x80\xa8\xe2\x80\xa9"), "\"\\u2028\\u2029\"");  // line/paragraph separators
  EXPECT_EQ(quote("</script>"), "\"</script>\"");
  EXPECT_EQ(quote("caf\xc3\xa9"), "\"caf\xc3\xa9\"");
  // A byte that is not valid UTF-8 turns into the escape for U+FFFD, so such input does not
  // survive a round trip. The text in the next test is valid UTF-8 for that reason.
  EXPECT_EQ(quote("bad\xff"), "\"bad\\ufffd\"");
}

TEST(Json, QuoteRoundTripsThroughParse) {
  const std::string text = std::string("x\"\\\n\x01\xe2\x80\xa8 \xf0\x9f\x98\x80 end");
  const auto back = parse(quote(text));
  ASSERT_TRUE(back);
  EXPECT_EQ(*back->as_string(), text);
}

}  // namespace
