// The reader of outside JSON: what each read gives for each kind of value, the path and the first
// failure it notes, and that nothing it reads can throw.
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "game/core/object/JsonReader.h"

namespace pairora {
namespace {

using nlohmann::json;

// Pins each read at its edges. integer() holds 64 signed bits: -9223372036854775808 is the lowest
// value that fits, while 18446744073709551615 does not. The int form ends at 2147483647. A number
// written 7.0 counts as whole, 7.5 does not, and no read turns a string into a number or a number
// into a flag.
TEST(JsonReaderTest, EachReadGivesItsTypeOrNoneWithTheReason) {
  struct Case {
    const char* member;  // the value of "v" as JSON text; null: "v" is absent
    const char* read;    // text, integer, int32, number, flag, object, list
    bool ok;
    const char* failure;  // what failure() says when not ok
  } cases[] = {
      {R"("seven")", "text", true, ""},
      {"7", "text", false, "the answer: v is a number, not a string"},
      {nullptr, "text", false, "the answer: v is missing"},
      {"null", "text", false, "the answer: v is missing"},
      {"7", "integer", true, ""},
      {"7.0", "integer", true, ""},
      {"7.5", "integer", false, "the answer: v is not a whole number"},
      {"1e300", "integer", false, "the answer: v is out of range"},
      {"-9223372036854775808", "integer", true, ""},
      {"18446744073709551615", "integer", false, "the answer: v is out of range"},
      {"true", "integer", false, "the answer: v is a boolean, not a whole number"},
      {R"("7")", "integer", false, "the answer: v is a string, not a whole number"},
      {"2147483647", "int32", true, ""},
      {"2147483648", "int32", false, "the answer: v is out of range"},
      {"0.25", "number", true, ""},
      {R"({})", "number", false, "the answer: v is an object, not a number"},
      {"true", "flag", true, ""},
      {"1", "flag", false, "the answer: v is a number, not a boolean"},
      {R"({"a":1})", "object", true, ""},
      {"[1]", "object", false, "the answer: v is a list, not an object"},
      {"[1,2]", "list", true, ""},
      {R"("[1,2]")", "list", false, "the answer: v is a string, not a list"},
  };
  for (const Case& c : cases) {
    json value = json::object();
    // A null `member` leaves the object empty, while the text "null" stores a JSON null under v.
    // Both must be reported as missing.
    if (c.member) value["v"] = json::parse(c.member);
    JsonReader read(value, "the answer");
    // Made a std::string so that the comparisons below compare text; == on two const char pointers
    // would compare addresses.
    const std::string r = c.read;
    bool got = false;
    if (r == "text") got = read.text("v").has_value();
    if (r == "integer") got = read.integer("v").has_value();
    if (r == "int32") got = read.integer<int>("v").has_value();
    if (r == "number") got = read.number("v").has_value();
    if (r == "flag") got = read.flag("v").has_value();
    // object() gives a reader and not an optional, so success shows in isObject().
    if (r == "object") got = read.object("v").isObject();
    // list() shows failure as an empty list. A good case therefore needs at least one element, as
    // in [1,2]; an empty but valid list would look refused here.
    if (r == "list") got = !read.list("v").empty();
    EXPECT_EQ(got, c.ok) << (c.member ? c.member : "(absent)") << " as " << r;
    // The reader is new for each case, so its state reflects this one read and has to agree with
    // what the read returned.
    EXPECT_EQ(read.ok(), c.ok) << (c.member ? c.member : "(absent)") << " as " << r;
    EXPECT_EQ(read.failure(), c.failure) << (c.member ? c.member : "(absent)") << " as " << r;
  }
}

TEST(JsonReaderTest, FallbacksStandForWhatIsAbsentButNotForWhatHasAnotherType) {
  // Covers the kinds a fallback can meet: a right value, a wrong type, and a member that is
  // present but null. "absent" is not in it at all.
  const json value = {{"n", 3}, {"s", "x"}, {"wrong", "3"}, {"gone", nullptr}};
  JsonReader read(value, "a record");
  EXPECT_EQ(read.integerOr("n", 0), 3);
  EXPECT_EQ(read.integerOr("absent", 9), 9);
  EXPECT_EQ(read.integerOr("gone", 9), 9) << "null counts as absent";
  EXPECT_EQ(read.textOr("s", "y"), "x");
  // Checked before the wrong type is read: two fallbacks were used by now and neither counts as a
  // failure.
  EXPECT_TRUE(read.ok());
  // The caller gets 9 here just as for an absent member. Only ok() and failure() tell the two
  // apart, so code that cares must ask them afterwards.
  EXPECT_EQ(read.integerOr("wrong", 9), 9);
  EXPECT_FALSE(read.ok());
  EXPECT_EQ(read.failure(), "a record: wrong is a string, not a whole number");
  // Only the first failure is kept.
  EXPECT_FALSE(read.text("n"));
  EXPECT_EQ(read.failure(), "a record: wrong is a string, not a whole number");
}

// Readers obtained from another one report to it: the failure arises in an element of a list
// inside `result`, yet it is `read`, the outermost reader, that is asked.
TEST(JsonReaderTest, NestedReadersShareOneFailureNamedByItsPath) {
  const json answer = json::parse(R"({"result":{"gifts":[{"receiver":"a","sent_at":1},
                                                          {"receiver":"b","sent_at":"soon"}]}})");
  JsonReader read(answer, "the heartGiftTimes answer");
  JsonReader result = read.object("result");
  std::vector<long long> times;
  // A failed element does not end the loop. The first gives 1, the second has text where a number
  // belongs and gives -1, so the list keeps one entry for each gift.
  for (JsonReader g : result.list("gifts")) times.push_back(g.integer("sent_at").value_or(-1));
  EXPECT_EQ(times, (std::vector<long long>{1, -1}));
  EXPECT_FALSE(read.ok());
  // List positions in the path count from 0, so gifts[1] is the second gift.
  EXPECT_EQ(read.failure(),
            "the heartGiftTimes answer: result.gifts[1].sent_at is a string, not a whole number");

  // A member object that is not there reads as missing everything, noted once.
  JsonReader none(answer, "the answer");
  JsonReader missing = none.object("absent");
  EXPECT_FALSE(missing.text("x"));
  // The read of x failed as well, but the message stays with the cause: "absent is missing", not
  // "absent.x is missing".
  EXPECT_EQ(none.failure(), "the answer: absent is missing");
  // An optional one that is not there gives every fallback, and no failure.
  JsonReader optional(answer, "the answer");
  EXPECT_EQ(optional.objectOr("absent").integerOr("x", 4), 4);
  EXPECT_TRUE(optional.ok());
}

TEST(JsonReaderTest, ValuesThatAreNotObjectsAndTextsThatAreNotJsonFailWithoutThrowing) {
  // The first four texts are valid JSON but no objects. The last two are not JSON, and parsing
  // them with exceptions off gives a discarded value, which the reader must also take.
  for (const char* text : {"[]", "5", "\"x\"", "null", "{", ""}) {
    const json value = json::parse(text, nullptr, false);
    JsonReader read(value, "the answer");
    EXPECT_FALSE(read.text("a")) << text;
    // The chain goes on through two objects that are not there; each step gives a usable reader,
    // so callers need no check in between.
    EXPECT_FALSE(read.object("b").object("c").integer("d")) << text;
    EXPECT_TRUE(read.list("e").empty()) << text;
    EXPECT_EQ(read.integerOr("f", 1), 1) << text;
    EXPECT_FALSE(read.ok()) << text;
  }
  const json broken = json::parse("{", nullptr, false);
  // The failure is there before a member is read: a discarded value is noted as soon as the reader
  // is made.
  EXPECT_EQ(JsonReader(broken, "the answer").failure(), "the answer: the value is not JSON");
}

TEST(JsonReaderTest, IdsAreTextsOrDigitsAndAnswersItCannotUseItsCallerNotes) {
  // 18446744073709551615 is the largest unsigned 64-bit value and does not fit a signed one. An id
  // of that size must come out with all its digits, not negative or rounded.
  const json graph = {{"id", 1001}, {"big", 18446744073709551615ULL}, {"name", "Ann"}, {"n", 1.5}};
  JsonReader read(graph, "a profile");
  EXPECT_EQ(read.idOr("id", ""), "1001");
  EXPECT_EQ(read.idOr("big", ""), "18446744073709551615");
  EXPECT_EQ(read.idOr("name", ""), "Ann");
  EXPECT_TRUE(read.ok());
  // 1.5 is neither a text nor a whole number, so it gives the fallback and, unlike an absent
  // member, is noted as a failure.
  EXPECT_EQ(read.idOr("n", "none"), "none");
  EXPECT_FALSE(read.ok());

  // A new reader is needed because `read` has already noted a failure, and only the first is kept.
  JsonReader caller(graph, "a profile");
  caller.fail("the profile has no picture");
  EXPECT_EQ(caller.failure(), "a profile: the profile has no picture");
  // Reads go on working after fail(), and the fallback comes back unchanged even at the upper end
  // of int.
  EXPECT_EQ(caller.integerOr("absent", std::numeric_limits<int>::max()),
            std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace pairora
