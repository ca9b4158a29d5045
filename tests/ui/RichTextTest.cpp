/*
 * Checks the parser that turns label markup into runs of text with one colour and weight, the
 * cache a label keeps of its runs, and the UTF-8 helpers. Tables give exact runs for good and
 * malformed markup; random and very long inputs then test rules that hold for whatever is passed
 * in. The common rule is that only complete, matched tags disappear, while anything else stays
 * visible as typed. No application or scene is needed, so these are plain tests without a fixture.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/ui/RichText.hpp"
#include "platform/ui/Text.hpp"

using namespace isl;

namespace {

const Color W = Color::White();
const Color kRed = Color::FromBytes(255, 0, 0);
// The tag name green stands for half-bright green, 128 rather than 255.
const Color kGreen = Color::FromBytes(0, 128, 0);

TEST(RichTextTest, TagsAsTheGameWritesThem) {
  struct Case {
    const char* input;
    // Text, colour and bold of each run. Neighbouring pieces with the same style are joined, so
    // the nested bold case gives the single run "xyz"; a closing colour tag brings back the colour
    // around it, as in a, b, c. Empty input gives no runs, not one empty run.
    std::vector<TextRun> expected;
  };
  const Case cases[] = {
      {"plain", {{"plain", W, false}}},
      {"Health: <color=green>100</color>", {{"Health: ", W, false}, {"100", kGreen, false}}},
      {"ZONE SHRINKS IN: \n<b><color=red>42</color></b>",
       {{"ZONE SHRINKS IN: \n", W, false}, {"42", kRed, true}}},
      {"<color=red>ZONE SHRINKING: \n <b>7</b></color>",
       {{"ZONE SHRINKING: \n ", kRed, false}, {"7", kRed, true}}},
      {"<color=#00ff0080>half</color>", {{"half", Color::FromBytes(0, 255, 0, 128), false}}},
      {"<color=\"red\">q</color>", {{"q", kRed, false}}},
      {"<color=green>a<color=red>b</color>c</color>",
       {{"a", kGreen, false}, {"b", kRed, false}, {"c", kGreen, false}}},
      {"<b>x<b>y</b>z</b>", {{"xyz", W, true}}},
      {"", {}},
  };
  for (auto& k : cases) EXPECT_EQ(ParseRichText(k.input, W), k.expected) << k.input;
}

TEST(RichTextTest, MalformedMarkupIsShownAsText) {
  struct Case {
    const char* input;
    std::vector<TextRun> expected;
  };
  // A tag that is not understood also leaves its closing tag as text, since there is nothing for
  // that to close. In "<<b>x</b>" only the first bracket is text; the tag right after it still
  // counts.
  const Case cases[] = {
      {"<b>never closed", {{"<b>never closed", W, false}}},
      {"stray</b> close", {{"stray</b> close", W, false}}},
      {"<color=nope>x</color>", {{"<color=nope>x</color>", W, false}}},
      {"<color=#12345>x</color>", {{"<color=#12345>x</color>", W, false}}},
      {"<color=#gg0000>x</color>", {{"<color=#gg0000>x</color>", W, false}}},
      {"a < b > c", {{"a < b > c", W, false}}},
      {"<<b>x</b>", {{"<", W, false}, {"x", W, true}}},
      {"<b", {{"<b", W, false}}},
      {"<>", {{"<>", W, false}}},
      {"<i>italic</i>", {{"<i>italic</i>", W, false}}},
      // A crossed pair: the inner closing tag closes nothing, so it and the
      // outer opening tag stay text.
      {"<b><color=red>x</b></color>", {{"<b>", W, false}, {"x</b>", kRed, false}}},
  };
  for (auto& k : cases) EXPECT_EQ(ParseRichText(k.input, W), k.expected) << k.input;
}

TEST(RichTextTest, RandomMarkupNeverBreaksAndKeepsEveryCharacter) {
  // Whole tags, fragments of tags, a two-byte character and a byte that is not valid UTF-8, so
  // that joins can form or spoil tags by chance.
  const char* pieces[] = {"<b>", "</b>",    "<color=red>", "</color>", "<",        ">",    "x",
                          " ",   "<color=", "#ff",         "\n",       "\xC3\xA9", "\xFF", "</"};
  // The fixed seed makes each run use the same 2000 strings, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int n = 0; n < 2000; ++n) {
    std::string s;
    int len = static_cast<int>(rng() % 12);
    for (int i = 0; i < len; ++i) s += pieces[rng() % std::size(pieces)];
    auto runs = ParseRichText(s, W);
    // Only whole tags are left out: the visible text is the input with some
    // pieces removed, in order.
    std::string joined;
    for (auto& r : runs) joined += r.text;
    size_t at = 0;
    // Looks for each byte after the previous match. Taking the earliest match is enough to decide
    // whether the order is kept: for "<b>x</b>" the x is found at 3 and the search goes on from 4.
    for (char ch : joined) {
      at = s.find(ch, at);
      ASSERT_NE(at, std::string::npos) << s;
      ++at;
    }
    // Without an opening bracket there can be no tag, so nothing at all may be dropped.
    if (s.find('<') == std::string::npos) {
      EXPECT_EQ(joined, s);
    }
  }
}

TEST(RichTextTest, UnclosedAngleBracketsInBulk) {
  // Long runs of '<' with no '>' after them, or a '>' only at the very end:
  // the scan looks at each character a bounded number of times.
  const std::string lt(300000, '<');
  std::vector<TextRun> runs = ParseRichText(lt, W);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, lt);
  runs = ParseRichText(lt + "b>x</b>", W);
  ASSERT_EQ(runs.size(), 2u);
  // The last bracket joins "b>" to form a real tag, so one fewer than 300000 remain as text.
  EXPECT_EQ(runs[0].text, lt.substr(1));
  EXPECT_EQ(runs[1], (TextRun{"x", W, true}));
  EXPECT_EQ(ParseRichText("<<b>x</b>>", W),
            (std::vector<TextRun>{{"<", W, false}, {"x", W, true}, {">", W, false}}));
  EXPECT_EQ(StripRichText("<<b>>"), "<<b>>");  // the unclosed <b> is text too
  EXPECT_EQ(StripRichText("a<b>c"), "a<b>c");
  EXPECT_EQ(StripRichText("<color=red>x" + std::string(1000, '<')),
            "<color=red>x" + std::string(1000, '<'));
}

TEST(TextTest, TheParseIsKeptUntilTheLabelChanges) {
  Text t;
  t.text = "<b>bold</b> plain";
  // Both the vector's address and its buffer are noted, as a new parse could refill the same
  // vector.
  const std::vector<TextRun>* first = &t.Runs();
  const TextRun* firstData = t.Runs().data();
  EXPECT_EQ(&t.Runs(), first);
  EXPECT_EQ(t.Runs().data(), firstData) << "asked again with nothing changed: no new parse";
  ASSERT_EQ(t.Runs().size(), 2u);
  EXPECT_TRUE(t.Runs()[0].bold);
  // Each change is seen.
  t.text = "<b>x</b>";
  EXPECT_EQ(t.Runs(), (std::vector<TextRun>{{"x", W, true}}));
  // The label's own colour is the base for text outside colour tags, so changing it must renew the
  // runs though the text is the same.
  t.color = kRed;
  EXPECT_EQ(t.Runs(), (std::vector<TextRun>{{"x", kRed, true}}));
  t.supportRichText = false;
  EXPECT_EQ(t.Runs(), (std::vector<TextRun>{{"<b>x</b>", kRed, false}}));
  t.bold = true;
  EXPECT_EQ(t.Runs(), (std::vector<TextRun>{{"<b>x</b>", kRed, true}}));
  // The text is emptied in place, with no call that tells the label, so Runs has to notice the
  // change itself.
  t.text.clear();
  EXPECT_TRUE(t.Runs().empty());
}

TEST(RichTextTest, Utf8Helpers) {
  std::string s = "na\xC3\xAFve \xE2\x9C\x94";
  // Ten bytes, seven characters: the i with two dots takes two bytes and the tick at the end
  // three, which PopCodePoint must remove together.
  EXPECT_EQ(CodePointCount(s), 7u);
  PopCodePoint(s);
  EXPECT_EQ(s, "na\xC3\xAFve ");
  size_t i = 2;
  // Bytes C3 AF at index 2 decode to EF, and the index moves past both.
  EXPECT_EQ(NextCodePoint(s, i), 0xEFu);
  EXPECT_EQ(i, 4u);
  std::string bad = "\xC3";  // cut in the middle of a character
  i = 0;
  EXPECT_EQ(NextCodePoint(bad, i), 0xFFFDu);
  // The index moves on even after a bad byte, or a loop over the string would never end.
  EXPECT_EQ(i, 1u);
}

}  // namespace
