// Which bytes are a well-formed UTF-8 character: what the JSON and HTML
// writers keep as it is, and what they write as a character of its own.
#include "view/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace quorlance::view {
namespace {

TEST(Utf8, WellFormedCharactersAndEverythingElse) {
  struct Case {
    std::string bytes;
    std::size_t length;  // of the character at the start, 0: none
  };
  const Case cases[] = {
      {"a", 1},
      {"\xc3\xa9", 2},              // é
      {"\xe2\x80\xa8", 3},          // U+2028
      {"\xef\xbf\xbd", 3},          // U+FFFD
      {"\xf0\x9f\x98\x80", 4},      // U+1F600
      {"\xf4\x8f\xbf\xbf", 4},      // U+10FFFF
      {"\xe9", 0},                  // é in Latin-1
      {"\xe9t\xe9", 0},             // a Latin-1 byte before ASCII
      {"\x80", 0},                  // a stray continuation byte
      {"\xc0\x80", 0},              // overlong NUL
      {"\xc1\xbf", 0},              // overlong
      {"\xe0\x9f\xbf", 0},          // overlong three bytes
      {"\xf0\x8f\xbf\xbf", 0},      // overlong four bytes
      {"\xed\xa0\x80", 0},          // a surrogate
      {"\xf4\x90\x80\x80", 0},      // above U+10FFFF
      {"\xf5\x80\x80\x80", 0},
      {"\xff", 0},
      {"\xe2\x80", 0},              // cut short
      {"\xf0\x9f\x98", 0},
      {"\xc3(", 0},                 // a continuation byte missing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(utf8_length(c.bytes, 0), c.length);
  }
  std::string out;
  append_json_byte(out, 0xe9);
  EXPECT_EQ(out, "\\u00e9");
}

}  // namespace
}  // namespace quorlance::view
